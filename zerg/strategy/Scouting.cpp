/*
 * Keeps what is known of the enemy and the resources, and picks places from it. Initialize files
 * the start locations and resource records; Scout hands out one place at a time, and its finish
 * callback sends the unit on until an enemy building is known. OnUnitEvent files each enemy by its
 * record's type into one of two sets, and UpdateEnemies runs it again over a whole set. The
 * position queries read those sets together with the level grids of the map, in which 0 means not
 * reached.
 */
#include "strategy/Scouting.h"

#include "module/Global.h"
#include "orders/OrderScout.h"
#include "orders/UnitQueries.h"
#include "records/Factories.h"
#include "util/Random.h"

#include <boost/lambda/bind.hpp>
#include <boost/lambda/lambda.hpp>

#include <cmath>
#include <iterator>

using namespace BWAPI;

namespace
{
// Bounds the history of each field: beyond it Sample drops the oldest entry, so the rate covers
// the last 1000 samples at most.
const int MaxGatherSamples = 1000;
const int ThreatScoutSearch = 10; // levels walked back from the enemy base toward the own

// A level grid's value at a tile; outside the grid, or never reached, 0.
int ScoutLevelAt(const Grid<int>& grid, TilePosition tile)
{
  return grid.Contains(tile.x(), tile.y()) ? grid.At(tile.x(), tile.y()) : 0;
}

// Lower levels are nearer; a level of 0 (never reached by the wave) is no distance at all, so
// a reached place always beats one the ground cannot get to.
bool IsNearer(int value, int best) { return value != 0 && (best == 0 || value < best); }

// Straight-line tiles from the place to the own start, times ten, for flyers.
int FlightValue(TilePosition place)
{
  // The factor ten keeps one decimal of the distance through the cast: 3 tiles across and 4 down
  // give 50, while 1 and 1 give 14.
  const TilePosition own = Broodwar->self()->getStartLocation();
  const double dx = place.x() - own.x();
  const double dy = place.y() - own.y();
  return static_cast<int>(std::sqrt(dx * dx + dy * dy) * 10.0);
}

// Gathered (1), visible and idle (0) or out of sight (-1), for the field's recent rate.
void Sample(BWAPI::Unit* unit, MineralInfo* mineral)
{
  signed char sample = -1;
  if (unit->isVisible())
    sample = unit->isBeingGathered() ? 1 : 0;
  mineral->GatherSamples.push_back(sample);
  if (static_cast<int>(mineral->GatherSamples.size()) > MaxGatherSamples)
    mineral->GatherSamples.pop_front();
}

// Erasing a unit that is not in a set does nothing, so the caller need not know which set holds
// it.
void Unfile(std::set<BWAPI::Unit*>& units, std::set<BWAPI::Unit*>& buildings, BWAPI::Unit* unit)
{
  buildings.erase(unit);
  units.erase(unit);
}
} // namespace

void Scouting::Initialize()
{
  // The own start is no scouting target. Each place lies one tile right and down of the start
  // location, which is the top left corner of the base building, so the scout heads for a tile
  // inside its footprint.
  std::set<TilePosition> starts = Broodwar->getStartLocations();
  starts.erase(Broodwar->self()->getStartLocation());
  for (const TilePosition& start : starts)
    ScoutingTargets.insert(ScoutingDataPtr(new ScoutingData(TilePosition(start.x() + 1, start.y() + 1))));

  // Every resource gets its record before the map's mining area is measured from them.
  for (BWAPI::Unit* unit : Broodwar->getStaticMinerals())
  {
    CreateMineralInfo(unit);
    Resources.insert(unit);
  }
  for (BWAPI::Unit* unit : Broodwar->getStaticGeysers())
  {
    CreateGasInfo(unit);
    Resources.insert(unit);
  }
}

void Scouting::Scout(BWAPI::Unit* unit, bool watch)
{
  UnitInfo* info = GetInfoAs<UnitInfo>(unit);
  if (info == nullptr)
    return;
  const bool flyer = unit->getType().isFlyer();
  const Grid<int>& distance = TheGlobal->Map.StartDistance;

  ScoutingDataPtr chosen;
  int best = 0;
  for (const ScoutingDataPtr& data : ScoutingTargets)
  {
    // The first pass takes only places that are neither claimed nor seen, which spreads several
    // scouts over the map.
    if (data->Watcher != nullptr || data->Explored)
      continue;
    if (flyer)
    {
      const int value = FlightValue(data->Location);
      if (!chosen || value < best)
      {
        chosen = data;
        best = value;
      }
    }
    else
    {
      const int value = ScoutLevelAt(distance, data->Location);
      // The first candidate is taken whatever its level, so a place is found even if the ground
      // wave reached none. With levels 0, 40 and 25 the choice moves from the first to the second
      // and ends at the third.
      if (!chosen || IsNearer(value, best))
      {
        chosen = data;
        best = value;
      }
    }
  }
  // With each unseen place claimed already, a second scout goes to the first of them rather than
  // nowhere.
  if (!chosen)
    for (const ScoutingDataPtr& data : ScoutingTargets)
      if (!data->Explored)
      {
        chosen = data;
        break;
      }
  if (!chosen)
  {
    // Once all places are explored the scout gets a random tile. It is not added to
    // ScoutingTargets, so other scouts are not sent there.
    const int x = RandomIndex(Broodwar->mapWidth());
    const int y = RandomIndex(Broodwar->mapHeight());
    chosen.reset(new ScoutingData(TilePosition(x, y)));
  }

  // The prototype is a temporary: its end, which frees the place's watcher, comes before the
  // claim below.
  SetUnitOrder(unit, OrderScout(chosen));
  if (watch)
    chosen->Watcher = info;
  // Set after SetUnitOrder, so that the callback lands on the order the unit now carries and not
  // on the one it had before.
  info->Order->OnFinished = boost::lambda::bind(&Scouting::OnScoutFinished, this, boost::lambda::_1);
}

void Scouting::OnScoutFinished(CustomOrder* order)
{
  // Goes round again through Scout, this time claiming the place, and stops as soon as one enemy
  // building is filed.
  if (EnemyBuildings.empty() && order->Owner != nullptr)
    Scout(order->Owner, true);
}

void Scouting::OnUnitEvent(BWAPI::Unit* unit)
{
  EnemyInfo* record = GetInfoAs<EnemyInfo>(unit);
  if (record == nullptr)
  {
    if (!Broodwar->self()->isEnemy(unit->getPlayer()))
    {
      Unfile(EnemyUnits, EnemyBuildings, unit);
      return;
    }
    record = CreateEnemyInfo(unit);
  }
  // Both values are copied before Update overwrites them; comparing them afterwards shows whether
  // the unit has to be filed anew.
  const UnitType type = record->Type;
  BWAPI::Player* player = record->Player;
  record->Update();
  // A unit out of sight stays filed as it was last seen.
  if (!unit->isVisible())
    return;
  if (record->Type == type && record->Player == player)
    return;
  if (!unit->exists() || !Broodwar->self()->isEnemy(unit->getPlayer()))
  {
    Unfile(EnemyUnits, EnemyBuildings, unit);
    return;
  }
  if (record->Type.isBuilding())
  {
    // Taken out of one set before it enters the other, so a unit that morphs into a building is
    // never counted in both.
    EnemyUnits.erase(unit);
    EnemyBuildings.insert(unit);
  }
  else
  {
    EnemyBuildings.erase(unit);
    EnemyUnits.insert(unit);
  }
}

void Scouting::UpdateEnemies(std::set<BWAPI::Unit*>& units)
{
  for (auto it = units.begin(); it != units.end();)
  {
    // The iterator moves on first, because OnUnitEvent may erase this very unit from the set being
    // walked, which would invalidate an iterator still pointing at it.
    BWAPI::Unit* unit = *it++;
    if (GetInfoAs<EnemyInfo>(unit) == nullptr)
    {
      // The record is looked up by unit ID and attached again. Without this OnUnitEvent would find
      // none and create a second one for the same enemy.
      const auto found = TheGlobal->FindInfo(unit->getID());
      if (found != TheGlobal->Infos.end() && dynamic_cast<EnemyInfo*>(found->second) != nullptr)
        unit->setClientInfo(found->second);
    }
    OnUnitEvent(unit);
  }
}

bool Scouting::OnResourceDestroyed(BWAPI::Unit* unit)
{
  // A refinery's geyser gets a fresh record of its own.
  if (Resources.count(unit) == 0 || unit->getType().isRefinery() || GetInfoAs<ResourceInfo>(unit) == nullptr)
    return false;
  // From here on the record belongs to scouting, and UpdateResources deletes it once the place is
  // seen empty.
  DeadResources.insert(unit);
  return true;
}

void Scouting::UpdateResources()
{
  for (auto it = Resources.begin(); it != Resources.end();)
  {
    BWAPI::Unit* unit = *it++;
    ResourceInfo* record = GetInfoAs<ResourceInfo>(unit);
    // Not existing is not enough, as that also holds for a resource out of sight; its remembered
    // place must be visible as well.
    if (!unit->exists() && IsLastKnownPlaceVisible(unit))
    {
      if (record != nullptr && !record->Missing)
      {
        // The first sighting of an empty place only sets the mark, and the resource is dropped
        // when the next call finds it empty too. Any call in between that does not find it so
        // clears the mark below.
        record->Missing = true;
        continue;
      }
      Resources.erase(unit);
      // The record of a dead resource was kept for this test only.
      if (record != nullptr && DeadResources.erase(unit) != 0)
      {
        unit->setClientInfo(nullptr);
        delete record;
      }
      continue;
    }
    if (record == nullptr)
      continue;
    record->Missing = false;
    if (MineralInfo* mineral = dynamic_cast<MineralInfo*>(record))
      Sample(unit, mineral);
  }
}

bool Scouting::Contains(BWAPI::UnitType type)
{
  // Only one set is searched, which relies on OnUnitEvent filing by the recorded type.
  const std::set<BWAPI::Unit*>& units = type.isBuilding() ? EnemyBuildings : EnemyUnits;
  for (BWAPI::Unit* unit : units)
    if (const EnemyInfo* record = GetInfoAs<EnemyInfo>(unit))
      if (record->Type.getID() == type.getID())
        return true;
  return false;
}

TilePosition Scouting::GetAttackPosition()
{
  const Grid<int>& distance = TheGlobal->Map.StartDistance;
  TilePosition kept(-1, -1);
  int best = 0;
  for (BWAPI::Unit* unit : EnemyBuildings)
  {
    const EnemyInfo* record = GetInfoAs<EnemyInfo>(unit);
    if (record == nullptr || !record->LastTilePosition.isValid())
      continue;
    const int value = ScoutLevelAt(distance, record->LastTilePosition);
    // The first building with a valid place is kept even at level 0, so one the ground cannot
    // reach is returned only if no other was reached.
    if (!kept.isValid() || IsNearer(value, best))
    {
      kept = record->LastTilePosition;
      best = value;
    }
  }
  return kept;
}

TilePosition Scouting::GetThreatScoutPosition()
{
  const TilePosition target = GetAttackPosition();
  if (!target.isValid())
    return TilePosition(-1, -1);
  Global& global = *TheGlobal;
  const Grid<int>& bases = global.Placement.BaseDistance;
  const CellReader reader = [&bases](int x, int y) { return bases.Contains(x, y) ? bases.At(x, y) : 0; };
  // The attack position may lie on a tile without a base distance, so the walk starts from the
  // nearest tile that has one, and from there goes back at most ten levels.
  const TilePosition near = FindNearestNonZeroTile(reader, global.MapArea, target.x(), target.y());
  if (!RectContains(global.MapArea, near.x(), near.y()))
    return TilePosition(-1, -1);
  return DescendGrid(reader, global.MapArea, near, ThreatScoutSearch);
}

TilePosition Scouting::NearestUnexploredStart()
{
  const Grid<int>& distance = TheGlobal->Map.StartDistance;
  ScoutingDataPtr taken;
  int best = 0;
  for (const ScoutingDataPtr& data : ScoutingTargets)
  {
    const TilePosition place = data->Location;
    if (Broodwar->isExplored(place.x(), place.y()))
      continue;
    const int value = ScoutLevelAt(distance, place);
    // The first unexplored place is taken even when claimed; a later one replaces it only if
    // unclaimed and nearer.
    if (!taken || (data->Watcher == nullptr && IsNearer(value, best)))
    {
      taken = data;
      best = value;
    }
  }
  return taken ? taken->Location : TilePosition(-1, -1);
}
