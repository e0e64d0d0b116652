/*
 * Leads one Lurker along with the army and decides when it burrows and comes up. Each Execute call
 * refreshes the attack target and gathering point from the shared combat group, drops a lost
 * target, looks for a better one and then acts on the state. TargetFound lasts while the Lurker
 * closes in, and burrowing in weapon range leads to Attacking. BurrowFrame ties these steps
 * together, as it keeps the Lurker from coming up too soon.
 */
#include "orders/OrderLurkerAttack.h"

#include "module/Global.h"
#include "orders/OrderPriorityAttack.h"

using namespace BWAPI;

namespace
{
const int LurkerSearchRadius = 250;
const int LurkerAttackWait = 20;
const int AdvanceWait = 20;
// A Lurker stays burrowed at least this long once it has burrowed.
const int MinBurrowFrames = 70;
// Out of weapon range a target costs as much as this many pixels more.
const int OutOfRangeCost = 40;
// A burrowed Lurker this close takes the spot, unless the target is nearer than CloseTarget.
const int NeighbourDistance = 32;
const int CloseTarget = 40;
} // namespace

OrderLurkerAttack::OrderLurkerAttack(BWAPI::Position position, const ::Priority& priority)
    : PrimaryLocation(position), GroupAt(-1, -1), Priority(priority.Clone())
{
}

std::string OrderLurkerAttack::ToString() const
{
  return AttackOrderText("OrderLurkerAttack", Target, PrimaryLocation, GroupAt, State.Value);
}

bool OrderLurkerAttack::LongBurrowed() const
{
  // Burrowed on frame 1000, the Lurker may come up from frame 1071 on.
  return Owner->isBurrowed() && Broodwar->getFrameCount() - BurrowFrame > MinBurrowFrames;
}

void OrderLurkerAttack::MoveToGroup()
{
  if (LongBurrowed())
  {
    Owner->unburrow();
    Owner->move(GroupAt, true);
  }
  else
    Owner->move(GroupAt);
}

void OrderLurkerAttack::Execute()
{
  CombatGroup& group = TheGlobal->Group;
  PrimaryLocation = group.GetAttackTarget();
  // A new gathering point overrides whatever the unit is doing, even a finished state, so this
  // comes before the Finished test.
  if (TakeGatherPoint(GroupAt))
  {
    State = EOrderLurkerAttackState::Regroup;
    MoveToGroup();
  }
  if (State == EOrderLurkerAttackState::Finished)
    return;
  if (State == EOrderLurkerAttackState::Advance && !PrimaryLocation.isValid())
  {
    Owner->stop();
    State = EOrderLurkerAttackState::Finished;
    return;
  }
  // An idle order while regrouping means the walk is over. Holding then lets the target search
  // below run again, which Regroup suppresses.
  if (!Owner->isBurrowed() && State == EOrderLurkerAttackState::Regroup &&
      (Owner->getOrder() == Orders::PlayerGuard || Owner->getOrder() == Orders::Guard))
  {
    Owner->holdPosition();
    State = EOrderLurkerAttackState::Holding;
  }
  if (DropLostTarget(Owner, Target, TargetScore))
    State = EOrderLurkerAttackState::Start;
  bool neighbour = false; // a burrowed Lurker stands close by
  if (State != EOrderLurkerAttackState::Regroup)
  {
    Player* self = Broodwar->self();
    for (BWAPI::Unit* unit : Broodwar->getUnitsInRadius(Owner->getPosition(), LurkerSearchRadius))
    {
      // Of two targets with equal priority, one in range at 180 pixels costs 180 and one out of
      // range at 200 costs 240.
      const int score = NearbyTargetScore(Owner, *Priority, unit, Owner->isInWeaponRange(unit) ? 0 : OutOfRangeCost);
      if (score != 0 && BeatsTarget(score, TargetScore))
      {
        Target = unit;
        TargetScore = score;
        State = EOrderLurkerAttackState::TargetFound;
      }
      if (unit->getPlayer() == self && unit != Owner && unit->getType() == UnitTypes::Zerg_Lurker &&
          unit->isBurrowed() && Owner->getDistance(unit) <= NeighbourDistance)
        neighbour = true;
    }
  }

  switch (State.Value)
  {
  case EOrderLurkerAttackState::Start:
    if (group.State == EGroupState::Regroup)
    {
      State = EOrderLurkerAttackState::Regroup;
      MoveToGroup();
    }
    else
    {
      Owner->move(PrimaryLocation);
      State = EOrderLurkerAttackState::Advance;
    }
    break;
  case EOrderLurkerAttackState::Advance:
    if (AdvanceTimer.IsRunning())
      break;
    // A burrowed Lurker cannot walk: it comes up first and is sent on at the next turn.
    if (LongBurrowed())
      Owner->unburrow();
    else
      Owner->move(PrimaryLocation);
    AdvanceTimer.Start(AdvanceWait);
    break;
  case EOrderLurkerAttackState::TargetFound:
  {
    // A burrowed Lurker whose target is out of range comes up first; the walk towards it starts on
    // a later call, once it is no longer burrowed.
    const bool inRange = Owner->isInWeaponRange(Target);
    if (Owner->isBurrowed())
    {
      if (!inRange && LongBurrowed())
        Owner->unburrow();
    }
    else if (inRange && (!neighbour || Owner->getDistance(Target) < CloseTarget))
    {
      Owner->burrow();
      // LongBurrowed counts from this frame, so it must be set with each burrow command.
      BurrowFrame = Broodwar->getFrameCount();
      State = EOrderLurkerAttackState::Attacking;
      AttackTimer.Stop();
    }
    else if (!AdvanceTimer.IsRunning())
    {
      // Advance and TargetFound share this timer, so between them they send at most one move per
      // 20 frames.
      Owner->move(Target->getPosition());
      AdvanceTimer.Start(AdvanceWait);
    }
    break;
  }
  case EOrderLurkerAttackState::Attacking:
    if (!Owner->isAttackFrame() && !AttackTimer.IsRunning())
    {
      Owner->attack(Target);
      AttackTimer.Start(LurkerAttackWait);
    }
    break;
  default:
    break;
  }
}
