/*
 * Picks the tile for a new Zerg building and keeps the distance grids that choice rests on.
 * GetBuildLocation sends extractors, creep colonies and expansion hatcheries to searches of their
 * own; other types go through a fit grid, which rules out tiles where the footprint has no room,
 * combined with BaseDistance. That grid starts as all zeros, which rejects every tile, so
 * UpdateBaseDistances must have run for a depot before the general search can succeed. Terrain,
 * reservations and own buildings are read from Broodwar and TheGlobal, so both must be set first.
 */
#include "map/BuildingPlacement.h"

#include "map/GridFill.h"
#include "module/Global.h"
#include "records/Info.h"
#include "util/Format.h"
#include "util/Log.h"

using namespace BWAPI;

namespace
{
// In pixels, a little over nine tiles; used for the geysers around a base and for
// FindFarthestMineral.
const int NearRadius = 300;

// Every tile of each unit's footprint that lies wholly inside the map.
TileSet FloodFromUnits(const std::set<BWAPI::Unit*>& units)
{
  TileSet seeds;
  const int width = Broodwar->mapWidth();
  const int height = Broodwar->mapHeight();
  for (BWAPI::Unit* unit : units)
  {
    const TilePosition tile = unit->getTilePosition();
    const UnitType type = unit->getType();
    const TileRect rect{tile.x(), tile.y(), type.tileWidth(), type.tileHeight()};
    // Compares the last covered tile: on a map 128 wide, a 4-tile building at Left 124 ends on 127
    // and passes, at 125 it is skipped whole, not clipped.
    if (rect.Left < 0 || rect.Top < 0 || rect.Left + rect.Width - 1 >= width || rect.Top + rect.Height - 1 >= height)
      continue;
    for (int y = rect.Top; y < rect.Top + rect.Height; ++y)
      for (int x = rect.Left; x < rect.Left + rect.Width; ++x)
        seeds.insert(TilePosition(x, y));
  }
  return seeds;
}
} // namespace

BuildingPlacement::BuildingPlacement()
    : BaseDistance(Broodwar->mapWidth(), Broodwar->mapHeight(), 0),
      CompletedBaseDistance(Broodwar->mapWidth(), Broodwar->mapHeight(), 0)
{
}

BWAPI::TilePosition BuildingPlacement::GetBuildLocation(BWAPI::UnitType type, FlagClass<EBuildPlacement> flags)
{
  // FreeIfBuildable reads this member, and larvae move, so it is refreshed before any search
  // starts.
  LarvaGrid = BuildLarvaGrid();
  if (type.getRace() != Races::Zerg)
    return TilePosition(-1, -1);
  // A hatchery without the Expansion flag falls through to the general search below.
  if (type == UnitTypes::Zerg_Hatchery && flags.Has(EBuildPlacement::Expansion))
    return ChooseExpansion(flags);
  if (type == UnitTypes::Zerg_Extractor)
    return FindExtractorSite();
  if (type == UnitTypes::Zerg_Creep_Colony)
    return FindCreepColonySite();
  // Only the general search reads the fit grid, so only it builds one.
  const Grid<int> fit = BuildFitGrid(type, !type.isResourceDepot());
  // The closure holds a pointer to the local grid, which spares a copy but means the closure must
  // not be used after this call returns.
  const Grid<int>* fitGrid = &fit;
  SiteTest reject = [this, fitGrid](int x, int y) { return fitGrid->At(x, y) != 0 || BaseDistance.At(x, y) == 0; };
  SiteBonus bonus;
  if (flags.Has(EBuildPlacement::NearStart))
    bonus = [](int x, int y) { return TheGlobal->Map.StartDistanceAt(x, y); };
  return FindFootprint(type, BaseDistance, reject, bonus);
}

Grid<int> BuildingPlacement::BuildLarvaGrid()
{
  Grid<int> g(Broodwar->mapWidth(), Broodwar->mapHeight(), 0);
  for (BWAPI::Unit* unit : Broodwar->getAllUnits())
  {
    const UnitType type = unit->getType();
    if (type != UnitTypes::Zerg_Larva && type != UnitTypes::Zerg_Egg && type != UnitTypes::Zerg_Lurker_Egg)
      continue;
    // Pixel edges become tiles, both ends included: a unit from x 60 to x 70 marks columns 1 and
    // 2.
    for (int y = unit->getTop() / 32; y <= unit->getBottom() / 32; ++y)
      for (int x = unit->getLeft() / 32; x <= unit->getRight() / 32; ++x)
        if (g.Contains(x, y))
          g.At(x, y) = 1;
  }
  return g;
}

bool BuildingPlacement::TileFree(int x, int y, int cell) { return FreeIfBuildable(Broodwar->isBuildable(x, y, true), x, y, cell); }

// The caller supplies buildability, so TileFree can ask the game about a single tile while
// BuildFitGrid uses its prepared building grid. A nonzero cell means the grid being filled has
// already marked the tile, which also makes it not free.
bool BuildingPlacement::FreeIfBuildable(bool buildable, int x, int y, int cell)
{
  MapData& map = TheGlobal->Map;
  return buildable && map.MiningAreaAt(x, y) == 0 && map.ReservedAt(x, y) == 0 && LarvaGrid.At(x, y) == 0 && cell == 0;
}

Grid<int> BuildingPlacement::BuildBuildingGrid()
{
  Grid<int> g(Broodwar->mapWidth(), Broodwar->mapHeight(), 0);
  for (BWAPI::Unit* unit : Broodwar->getAllUnits())
  {
    const UnitType type = unit->getType();
    // A lifted building leaves the ground under it free, so it marks nothing.
    if (!type.isBuilding() || unit->isLifted())
      continue;
    const TilePosition t = unit->getTilePosition();
    for (int y = t.y(); y < t.y() + type.tileHeight(); ++y)
      for (int x = t.x(); x < t.x() + type.tileWidth(); ++x)
        if (g.Contains(x, y))
          g.At(x, y) = 1;
  }
  return g;
}

Grid<int> BuildingPlacement::BuildFitGrid(BWAPI::UnitType type, bool notDepot)
{
  Grid<int> fit(Broodwar->mapWidth(), Broodwar->mapHeight(), 0);
  // TileFree for every tile of the map: the buildings on the tiles (what isBuildable with
  // includeBuildings adds to the static buildability) are read once for the whole grid.
  const Grid<int> buildings = BuildBuildingGrid();
  const Grid<int>* onTile = &buildings;
  TilePredicate free = [this, onTile](int x, int y, int cell) {
    return FreeIfBuildable(Broodwar->isBuildable(x, y, false) && onTile->At(x, y) == 0, x, y, cell);
  };
  // Each step wraps a copy of the previous predicate, as the composition asks.
  if (notDepot)
    free = [free](int x, int y, int cell) { return free(x, y, cell) && Broodwar->hasCreep(x, y); };
  // GetBuildLocation passes notDepot as the opposite of this test, so a type gets exactly one of
  // the two extra rules: creep under the tile, or no hatchery block.
  if (type.isResourceDepot())
    free = [free](int x, int y, int cell) { return free(x, y, cell) && TheGlobal->Map.HatcheryBlockedAt(x, y) == 0; };
  const TilePredicate blocked = [free](int x, int y, int cell) { return !free(x, y, cell); };
  FillLines(fit, EGridMethod::Columns, EGridDirection::Backward, blocked, LimitVisit(fit, type.tileHeight(), 1), true);
  // This pass looks for cells equal to 1, the value given to the column pass, so the two passes
  // cannot be swapped.
  FillLines(fit, EGridMethod::Rows, EGridDirection::Backward, [](int, int, int cell) { return cell == 1; },
            LimitVisit(fit, type.tileWidth(), 2), true);
  return fit;
}

Grid<int> BuildingPlacement::BuildBaseDistanceGrid(bool includeIncomplete)
{
  Grid<int> d(Broodwar->mapWidth(), Broodwar->mapHeight(), 0);
  std::set<BWAPI::Unit*> depots;
  // The class keyword makes the name mean the type even where a member or variable of the same
  // name hides it.
  const class OwnBuildings& own = TheGlobal->OwnBuildings;
  if (includeIncomplete)
    for (BWAPI::Unit* unit : own.Incomplete)
      if (unit->getType().isResourceDepot())
        depots.insert(unit);
  for (BWAPI::Unit* unit : own.Completed)
    if (unit->getType().isResourceDepot())
      depots.insert(unit);
  // All depots seed one flood. A tile is entered only while its cell is still 0, and tiles the
  // flood never visits keep 0, which the general search rejects.
  FloodFill(
      FloodFromUnits(depots), d,
      [](int x, int y, int cell) { return TheGlobal->Map.UnwalkableAt(x, y) == 0 && cell == 0; }, LevelVisit(d));
  return d;
}

// The unit only decides whether a rebuild is needed. Both grids are recomputed from the
// OwnBuildings lists, so those must already reflect the change when this is called.
void BuildingPlacement::UpdateBaseDistances(BWAPI::Unit* unit)
{
  if (!unit->getType().isResourceDepot())
    return;
  BaseDistance = BuildBaseDistanceGrid(true);
  CompletedBaseDistance = BuildBaseDistanceGrid(false);
}

// Returns the first unreserved geyser that still has gas. Failing that, it returns the last
// depleted one it passed, and (-1, -1) when there is no candidate at all.
BWAPI::TilePosition BuildingPlacement::FindExtractorSite()
{
  TilePosition result(-1, -1);
  for (BWAPI::Unit* base : TheGlobal->Bases)
  {
    const std::set<BWAPI::Unit*> nearby = Broodwar->getUnitsInRadius(base->getPosition(), NearRadius);
    for (BWAPI::Unit* unit : nearby)
    {
      if (unit->getType() != UnitTypes::Resource_Vespene_Geyser)
        continue;
      Info* info = GetInfo(unit);
      // The cast of a null pointer gives null, so one check covers both a missing record and one
      // of another kind; the log then tells them apart.
      ResourceInfo* record = dynamic_cast<ResourceInfo*>(info);
      if (record == nullptr)
      {
        if (info == nullptr)
          Log() << Format("!no resource info for geyser at {0}", Args() << unit->getTilePosition()) << std::endl;
        else
          Log() << "!no resource info for geyser: " << info->ToString() << std::endl;
        continue;
      }
      const TilePosition t = record->TilePosition;
      if (!t.isValid() || TheGlobal->Map.ReservedAt(t.x(), t.y()) != 0)
        continue;
      // Kept as the fallback while the search goes on: an empty geyser at the first base loses to
      // one with gas at the second.
      result = t;
      if (unit->getResources() > 0)
        return result;
    }
  }
  return result;
}

// Returns null when no mineral field lies within NearRadius of p.
BWAPI::Unit* FindFarthestMineral(BWAPI::Position p)
{
  BWAPI::Unit* farthest = nullptr;
  double best = 0;
  for (BWAPI::Unit* unit : Broodwar->getUnitsInRadius(p, NearRadius))
  {
    if (!unit->getType().isMineralField())
      continue;
    const double d = unit->getDistance(p);
    // The null test accepts the first field even at distance 0, which d > best alone would refuse;
    // on a tie the earlier field stays.
    if (farthest == nullptr || d > best)
    {
      farthest = unit;
      best = d;
    }
  }
  return farthest;
}
