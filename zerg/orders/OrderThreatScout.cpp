/*
 * Keeps one unit hovering between its own bases and the enemy by means of two level grids: walking
 * down BaseDistance leads home, walking down Enemy.Distance leads toward the enemy. Each Execute
 * first measures the known armed enemies, which may send the scout back, stop it or finish it, and
 * then steps the state from Start to Moving, Waiting and Moving again. OwnerInitialize and the
 * destructor keep Scouting.ThreatScout in step with the life of the order.
 */
#include "orders/OrderThreatScout.h"

#include "module/Global.h"
#include "orders/UnitQueries.h"
#include "records/Info.h"
#include "util/Format.h"

using namespace BWAPI;

namespace
{
const int WaitFrames = 30;
const int StepBudget = 12;  // levels walked in one move, back home or toward the enemy
const int HomeLevels = 10;  // within this many levels of the own bases the scout stops falling back
const int DangerMargin = 112;
const int CloseMargin = 200;
const int BunkerExtraRange = 32;

// Reads a level grid at a tile; a grid not yet laid out reads 0 (no value).
CellReader GridReader(const Grid<int>& grid)
{
  // Holds the grid by reference, so the reader must not outlive it; Execute makes its readers anew
  // on each call.
  return [&grid](int x, int y) { return grid.Contains(x, y) ? grid.At(x, y) : 0; };
}

// The ground reach of an armed ground fighter; -1 for anything that does not count.
int GroundReach(UnitType type)
{
  if (type.isWorker())
    return -1;
  // Tested before the weapon check because a bunker has no weapon of its own: the Marines inside
  // do the shooting.
  if (type == UnitTypes::Terran_Bunker)
    return UnitTypes::Terran_Marine.groundWeapon().maxRange() + BunkerExtraRange;
  if (!type.canAttack() || type.groundWeapon() == WeaponTypes::None)
    return -1;
  return type.groundWeapon().maxRange();
}

void MoveToTile(BWAPI::Unit* unit, TilePosition tile) { unit->move(Position(tile.x() * 32, tile.y() * 32)); }
} // namespace

OrderThreatScout::~OrderThreatScout()
{
  // An order without an owner never filled the slot in OwnerInitialize, so its end must not clear
  // it.
  if (Owner != nullptr && TheGlobal != nullptr && !TheGlobal->ShuttingDown)
    TheGlobal->Scouting.ThreatScout = nullptr;
}

std::string OrderThreatScout::ToString() const
{
  return ":OrderThreatScout\n" + Format(" state={0}", Args() << State.Value);
}

void OrderThreatScout::OwnerInitialize() { TheGlobal->Scouting.ThreatScout = Owner; }

void OrderThreatScout::Execute()
{
  if (State == EOrderThreatScoutState::Finished)
    return;
  Global& global = *TheGlobal;
  const TileRect& area = global.MapArea;
  const CellReader bases = GridReader(global.Placement.BaseDistance);
  const CellReader enemyDistance = GridReader(global.Enemy.Distance);
  const Position at = Owner->getPosition();
  const TilePosition p(at.x() / 32, at.y() / 32);
  // The scout's own tile may hold no level, so the search goes up to three tiles out; 0 means that
  // nothing was found there either.
  const int own = FindNearestNonZero(bases, area, p.x(), p.y());
  const int enemy = FindNearestNonZero(enemyDistance, area, p.x(), p.y());
  bool threatened = false;

  for (BWAPI::Unit* unit : UnitSetUnion(global.Scouting.EnemyUnits, global.Scouting.EnemyBuildings))
  {
    const EnemyInfo* record = GetInfoAs<EnemyInfo>(unit);
    if (record == nullptr)
      continue;
    const int reach = GroundReach(record->Type);
    if (reach < 0 || !record->LastPosition.isValid())
      continue;
    // Measured to the remembered place, so an enemy that is out of sight still counts.
    const double d = Owner->getDistance(record->LastPosition);
    // With a reach of 128 the scout reacts as in danger below 240 pixels and as merely close below
    // 328.
    if (d < reach + DangerMargin)
    {
      if (own > HomeLevels)
      {
        // The descent needs a start that has a level: from a tile reading 0 no neighbour is lower
        // and the scout would stay put.
        const TilePosition f = FindNearestNonZeroTile(bases, area, p.x(), p.y());
        if (RectContains(area, f.x(), f.y()))
        {
          MoveToTile(Owner, DescendGrid(bases, area, f, StepBudget));
          State = EOrderThreatScoutState::Moving;
        }
      }
      else if (global.Enemy.State == EEnemyState::Near)
        State = EOrderThreatScoutState::Finished;
      break;
    }
    if (d < reach + CloseMargin)
    {
      threatened = true;
      // A scout that already waits is not told to stop again on every frame.
      if (State != EOrderThreatScoutState::Waiting)
        Owner->stop();
      break;
    }
  }

  switch (State.Value)
  {
  case EOrderThreatScoutState::Start:
    ScoutTile = global.Scouting.GetThreatScoutPosition();
    // Without a valid tile the state stays Start, and the next frame asks again.
    if (ScoutTile.isValid())
    {
      MoveToTile(Owner, ScoutTile);
      State = EOrderThreatScoutState::Moving;
    }
    break;
  case EOrderThreatScoutState::Moving:
  {
    const BWAPI::Order order = Owner->getOrder();
    // These orders show that the unit no longer walks, whether it arrived or was stopped above, so
    // the pause before the next move begins.
    if (order == Orders::PlayerGuard || order == Orders::Stop || order == Orders::HoldPosition)
    {
      State = EOrderThreatScoutState::Waiting;
      WaitTimer.Start(WaitFrames);
    }
    break;
  }
  case EOrderThreatScoutState::Waiting:
  {
    // With an enemy close, the scout holds once it is at least twice as many levels from home as
    // from the enemy: own 30 and enemy 15 holds, own 20 and enemy 15 still advances.
    if (WaitTimer.IsRunning() || (threatened && own >= 2 * enemy))
      break;
    const TilePosition f = FindNearestNonZeroTile(enemyDistance, area, p.x(), p.y());
    if (!RectContains(area, f.x(), f.y()))
      break;
    MoveToTile(Owner, DescendGrid(enemyDistance, area, f, StepBudget));
    State = EOrderThreatScoutState::Moving;
    break;
  }
  default: break;
  }
}
