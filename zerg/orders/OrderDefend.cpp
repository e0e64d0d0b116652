/*
 * Runs one defending unit as a state machine. An Execute call first brings the state in line with
 * the world (a moved defend position, arrival, kept tiles, a stale target, a better one) and then
 * issues the commands of the state that results. Target, TargetScore and State change together:
 * Consider sets all three and CheckTarget resets them, so between calls a non-null Target goes
 * with Attacking. A changed defend position is taken up only when the unit is not Attacking.
 */
#include "orders/OrderDefend.h"

#include "module/Global.h"
#include "orders/OrderPriorityAttack.h"
#include "orders/UnitQueries.h"
#include "records/Info.h"
#include "util/Format.h"

#include <cmath>

using namespace BWAPI;

namespace
{
const int DefendSearchRadius = 200;
const int DefendAttackWait = 10;
// A target more levels than this nearer to the enemy than the held position is let go.
const int MaxLevelsAhead = 5;

// The grid's cell at the tile; 0 (no value) off the grid, as before the tracker's first fill.
int LevelAt(const Grid<int>& grid, TilePosition tile)
{
  return grid.Contains(tile.x(), tile.y()) ? grid.At(tile.x(), tile.y()) : 0;
}
} // namespace

OrderDefend::OrderDefend(const ::Priority& priority)
    : PrimaryLocation(-1, -1), Priority(priority.Clone())
{
}

std::string OrderDefend::ToString() const
{
  std::string text = ":OrderDefend\n";
  if (Target != nullptr)
    text += Format(" target: {0} at {1}\n", Args() << Target->getType().getName() << Target->getPosition());
  text += Format(" state: {0}\n", Args() << State.Value);
  return text + Format(" primary-location: {0}", Args() << PrimaryLocation);
}

// A unit holding on tiles kept for a planned building makes room: to the first free
// neighbouring tile, or one tile along its facing when all are kept.
bool OrderDefend::StepAside()
{
  const Grid<int>& reserved = TheGlobal->Map.Reserved;
  for (int y = Owner->getTop() / 32; y <= Owner->getBottom() / 32; ++y)
    for (int x = Owner->getLeft() / 32; x <= Owner->getRight() / 32; ++x)
    {
      const TilePosition tile(x, y);
      if (!tile.isValid() || LevelAt(reserved, tile) == 0)
        continue;
      // The step is the tile difference in pixels: from a kept tile (10, 20) to a free tile (11,
      // 20) it is (32, 0).
      const TilePosition free = TheGlobal->Map.FreeTileAround(tile);
      Position step;
      if (free.isValid())
        step = Position(32 * (free.x() - tile.x()), 32 * (free.y() - tile.y()));
      else
      {
        const double angle = Owner->getAngle();
        step = Position(static_cast<int>(std::cos(angle) * 32), static_cast<int>(std::sin(angle) * 32));
      }
      Owner->move(Owner->getPosition() + step);
      // Moving rather than Move: the unit settles where this step ends and becomes Holding there,
      // instead of being sent to PrimaryLocation again.
      State = EOrderDefendState::Moving;
      return true;
    }
  return false;
}

// Lets go of a target that has no record, that the owner can no longer attack, or that stands too
// far forward. With the held position at level 12, a target at level 6 is 6 ahead and dropped,
// while one at level 7 is 5 ahead and kept. A target on a tile without a value is not judged by
// level.
void OrderDefend::CheckTarget()
{
  const EnemyInfo* info = GetInfoAs<EnemyInfo>(Target);
  int ahead = 0;
  if (PrimaryLocation.isValid() && info != nullptr && info->LastTilePosition.isValid())
  {
    const Grid<int>& distance = TheGlobal->Enemy.Distance;
    const int held = LevelAt(distance, TilePosition(PrimaryLocation.x() / 32, PrimaryLocation.y() / 32));
    const int there = LevelAt(distance, info->LastTilePosition);
    if (there != 0)
      ahead = held - there;
  }
  if (info != nullptr && ahead <= MaxLevelsAhead && CanAttackUnit(Owner, Target))
    return;
  Target = nullptr;
  // BeatsTarget reads 0 as no target, so the next candidate the scorer allows is taken whatever it
  // scores.
  TargetScore = 0;
  State = PrimaryLocation.isValid() ? EOrderDefendState::Move : EOrderDefendState::Start;
}

void OrderDefend::Consider(BWAPI::Unit* unit)
{
  const int score = ScoreTarget(Owner, *Priority, unit);
  if (score == 0 || !BeatsTarget(score, TargetScore))
    return;
  Target = unit;
  TargetScore = score;
  State = EOrderDefendState::TargetFound;
}

// Nearby units must pass CanAttackUnit here; threats may lie outside the radius and meet that test
// in CheckTarget on the next call.
void OrderDefend::FindTarget()
{
  Player* self = Broodwar->self();
  for (BWAPI::Unit* unit : Broodwar->getUnitsInRadius(PrimaryLocation, DefendSearchRadius))
    if (self->isEnemy(unit->getPlayer()) && CanAttackUnit(Owner, unit))
      Consider(unit);
  // A threat that died since the tracker's last update has lost its record.
  for (BWAPI::Unit* unit : TheGlobal->Enemy.Threats)
    if (GetInfoAs<EnemyInfo>(unit) != nullptr)
      Consider(unit);
}

void OrderDefend::Execute()
{
  const EnemyTracker& enemy = TheGlobal->Enemy;
  if (State != EOrderDefendState::Attacking && enemy.DefendPosition != PrimaryLocation)
    State = EOrderDefendState::Start;
  if (State == EOrderDefendState::Moving && Owner->getOrder() == Orders::PlayerGuard)
  {
    State = EOrderDefendState::Holding;
    return;
  }
  if (State == EOrderDefendState::Holding && StepAside())
    return;
  if (Target != nullptr)
    CheckTarget();
  if (PrimaryLocation.isValid())
    FindTarget();

  switch (State.Value)
  {
  case EOrderDefendState::Start:
    PrimaryLocation = enemy.DefendPosition;
    State = EOrderDefendState::Move;
    // fall through
  case EOrderDefendState::Move:
    Owner->move(PrimaryLocation);
    State = EOrderDefendState::Moving;
    break;
  case EOrderDefendState::TargetFound:
    State = EOrderDefendState::Attacking;
    // Stopping the timer lets a new target be attacked in this same call instead of after the rest
    // of the previous wait.
    AttackTimer.Stop();
    // fall through
  case EOrderDefendState::Attacking:
    // A new command during the attack animation could cut the attack short, so none is given then.
    if (Owner->isAttackFrame() || AttackTimer.IsRunning())
      break;
    // A Lurker fights only burrowed.
    if (Owner->getType() == UnitTypes::Zerg_Lurker && !Owner->isBurrowed())
      Owner->burrow();
    Owner->attack(Target);
    AttackTimer.Start(DefendAttackWait);
    break;
  default:
    break;
  }
}
