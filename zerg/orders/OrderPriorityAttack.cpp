/*
 * Moves one attacking unit with the army and picks its fights, and holds the target and regroup
 * helpers that other orders use as well. Execute takes the group's attack target and gathering
 * point, ends or regroups the order if needed, replaces a lost or beaten target and then issues
 * the command for the resulting state. Target and TargetScore belong together: a score of 0 means
 * no target, and lower scores win. Timers space out repeated commands.
 */
#include "orders/OrderPriorityAttack.h"

#include "module/Global.h"
#include "orders/UnitQueries.h"
#include "util/Format.h"

#include <limits>

using namespace BWAPI;

namespace
{
const int PrioritySearchRadius = 250;
const int PriorityAttackWait = 15;
const int PriorityAdvanceWait = 20;
const int HoldWait = 20;
// A candidate must beat the current target by more than this, so targets do not flicker.
const int Hysteresis = 16;

bool IsIdle(BWAPI::Unit* unit)
{
  const BWAPI::Order order = unit->getOrder();
  return order == Orders::PlayerGuard || order == Orders::Guard;
}
} // namespace

bool TakeGatherPoint(BWAPI::Position& groupAt)
{
  CombatGroup& group = TheGlobal->Group;
  if (group.State != EGroupState::Regroup)
    return false;
  // The first order to run after a target change recomputes the point for the whole group and
  // clears the flag; the others then only compare their own copy with it.
  if (group.TargetChanged)
  {
    group.UpdateGatherPoint();
    group.TargetChanged = false;
  }
  if (groupAt == group.GatherPoint)
    return false;
  groupAt = group.GatherPoint;
  return true;
}

bool DropLostTarget(BWAPI::Unit* owner, BWAPI::Unit*& target, int& targetScore)
{
  // Having no target is not a loss: false keeps the caller from being thrown back to Start on each
  // call.
  if (target == nullptr || (target->exists() && CanAttackUnit(owner, target)))
    return false;
  target = nullptr;
  targetScore = 0;
  return true;
}

int ScoreTarget(BWAPI::Unit* owner, ::Priority& priority, BWAPI::Unit* unit, int extra)
{
  // The factor puts priority ahead of distance: priority 2 at 300 pixels gives 2300 and beats
  // priority 3 at 10 pixels with 3010.
  const int score = priority.Evaluate(unit) * 1000;
  if (score == 0)
    return 0;
  // A unit out of sight measures the largest distance there is: the sum saturates there.
  const double total = score + owner->getDistance(unit) + extra;
  return total >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(total);
}

int NearbyTargetScore(BWAPI::Unit* owner, ::Priority& priority, BWAPI::Unit* unit, int extra)
{
  if (!Broodwar->self()->isEnemy(unit->getPlayer()) || !CanAttackUnit(owner, unit))
    return 0;
  return ScoreTarget(owner, priority, unit, extra);
}

bool BeatsTarget(int score, int targetScore)
{
  // Against a target score of 2300, a candidate with 2284 is refused (16 better) and one with 2283
  // is taken.
  return targetScore == 0 || (score < targetScore && targetScore - score > Hysteresis);
}

std::string AttackOrderText(const char* name, BWAPI::Unit* target, BWAPI::Position primary, BWAPI::Position groupAt,
                            int state)
{
  std::string text = Format(":{0}\n", Args() << name);
  if (target != nullptr)
    text += Format(" target: {0} at {1}\n", Args() << target->getType().getName() << target->getPosition());
  text += Format(" primary-location: {0}\n", Args() << primary);
  text += Format(" group-at: {0}\n", Args() << groupAt);
  return text + Format(" state: {0}", Args() << state);
}

OrderPriorityAttack::OrderPriorityAttack(BWAPI::Position position, const ::Priority& priority)
    : PrimaryLocation(position), GroupAt(-1, -1), Priority(priority.Clone())
{
}

std::string OrderPriorityAttack::ToString() const
{
  return AttackOrderText("OrderPriorityAttack", Target, PrimaryLocation, GroupAt, State.Value);
}

void OrderPriorityAttack::Execute()
{
  CombatGroup& group = TheGlobal->Group;
  PrimaryLocation = group.GetAttackTarget();
  // Tested before Finished, so a new gathering point puts a finished order back to work.
  if (TakeGatherPoint(GroupAt))
  {
    State = EOrderPriorityAttackState::Regroup;
    Owner->move(GroupAt);
  }
  if (State == EOrderPriorityAttackState::Finished)
    return;
  if (State == EOrderPriorityAttackState::Advance && !PrimaryLocation.isValid())
  {
    // No attack target is known: done until the order assignment has another job.
    Owner->stop();
    State = EOrderPriorityAttackState::Finished;
    return;
  }
  const bool flyer = Owner->getType().isFlyer();
  // Once the unit stands idle the walk to the point is over; Holding also reopens the target
  // search, which is off during Regroup.
  if (State == EOrderPriorityAttackState::Regroup && IsIdle(Owner))
  {
    // Flyers cannot hold position; they are sent back to the point now and then instead.
    if (!flyer)
      Owner->holdPosition();
    State = EOrderPriorityAttackState::Holding;
  }
  if (DropLostTarget(Owner, Target, TargetScore))
    State = EOrderPriorityAttackState::Start;
  if (State != EOrderPriorityAttackState::Regroup)
    for (BWAPI::Unit* unit : Broodwar->getUnitsInRadius(Owner->getPosition(), PrioritySearchRadius))
    {
      // The current target is scored again too. When the unit has come more than 16 pixels closer
      // it beats its own old score, which refreshes TargetScore and repeats the attack command.
      const int score = NearbyTargetScore(Owner, *Priority, unit);
      if (score != 0 && BeatsTarget(score, TargetScore))
      {
        Target = unit;
        TargetScore = score;
        State = EOrderPriorityAttackState::TargetFound;
      }
    }

  switch (State.Value)
  {
  case EOrderPriorityAttackState::Start:
    // Start is also where a unit lands after losing its target, so it rejoins whatever the group
    // is doing now.
    if (group.State == EGroupState::Regroup)
    {
      Owner->move(GroupAt);
      State = EOrderPriorityAttackState::Regroup;
    }
    else
    {
      Owner->move(PrimaryLocation);
      State = EOrderPriorityAttackState::Advance;
    }
    break;
  case EOrderPriorityAttackState::Advance:
    if (!AdvanceTimer.IsRunning())
    {
      Owner->move(PrimaryLocation);
      AdvanceTimer.Start(PriorityAdvanceWait);
    }
    break;
  case EOrderPriorityAttackState::TargetFound:
    Owner->attack(Target);
    State = EOrderPriorityAttackState::Attacking;
    // With the timer stopped, Attacking may repeat the command on the next call without waiting.
    AttackTimer.Stop();
    break;
  case EOrderPriorityAttackState::Attacking:
    // A command given during the attack animation could cancel the shot, so the order waits for it
    // to end.
    if (!Owner->isAttackFrame() && !AttackTimer.IsRunning())
    {
      Owner->attack(Target);
      AttackTimer.Start(PriorityAttackWait);
    }
    break;
  case EOrderPriorityAttackState::Holding:
    // Ground units were told to hold position on arrival and need no further command here.
    if (!HoldTimer.IsRunning() && flyer)
    {
      Owner->move(GroupAt);
      HoldTimer.Start(HoldWait);
    }
    break;
  default:
    break;
  }
}
