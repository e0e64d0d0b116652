#pragma once
// Sites for the module's buildings near its bases, an Extractor's geyser, expansion sites and
// Creep Colony sites on the side facing the enemy; and the walking distances from own depots.
#include "map/Grid.h"

#include <BWAPI.h>

class BuildingPlacement
{
public:
  BuildingPlacement();

  // The top-left tile of a site for type, or (-1,-1).
  BWAPI::TilePosition GetBuildLocation(BWAPI::UnitType type, FlagClass<EBuildPlacement> flags);
  // A new base among the map's base sites, scored as the flags say; (-1,-1) when none.
  BWAPI::TilePosition ChooseExpansion(FlagClass<EBuildPlacement> flags);
  // A Creep Colony site in the band of the enemy's wave around the front tile; (-1,-1) when none.
  BWAPI::TilePosition FindCreepColonySite();

  // An own building appeared, completed, morphed or went away: a depot refreshes both grids.
  void UpdateBaseDistances(BWAPI::Unit* unit);

  int BaseDistanceAt(int x, int y) { return BaseDistance.At(x, y); }
  int CompletedBaseDistanceAt(int x, int y) { return CompletedBaseDistance.At(x, y); }

  Grid<int> BaseDistance;          // from every own depot, completed or not
  Grid<int> CompletedBaseDistance; // from completed own depots only
  Grid<int> LarvaGrid;             // tiles under larvae and eggs, rebuilt by each request

  Grid<int> BuildLarvaGrid();
  // 0 exactly where type's footprint with that top-left tile fits (inside the map, free tiles).
  Grid<int> BuildFitGrid(BWAPI::UnitType type, bool notDepot);
  Grid<int> BuildBaseDistanceGrid(bool includeIncomplete);

  // The free tile predicates of the fit grid.
  bool TileFree(int x, int y, int cell);
  bool CanBuildAt(int x, int y);
  bool CreepColonyFootprintClear(int x, int y);

private:
  BWAPI::TilePosition FindExtractorSite();
  // The rest of TileFree once the tile's buildability is known.
  bool FreeIfBuildable(bool buildable, int x, int y, int cell);
  // 1 under every building that is not lifted.
  Grid<int> BuildBuildingGrid();
};

// The mineral field within 300 pixels of p that is farthest from it; null when none.
BWAPI::Unit* FindFarthestMineral(BWAPI::Position p);
