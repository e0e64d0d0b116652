#pragma once
// Where buildings may go: the tiles the module has reserved for its buildings and the
// placement rules, which keep a free margin around every building and room to the right of
// the buildings that take an add-on.
#include "production/ReservedTileMap.h"

#include <BWAPI.h>

class BuildingPlacer
{
public:
  // Sized to the map, nothing reserved, a margin of 1.
  BuildingPlacer();

  // The game allows the type there (no builder, unexplored tiles allowed) and no tile of its
  // footprint is reserved.
  bool canBuildHere(BWAPI::TilePosition tile, BWAPI::UnitType type) const;
  // canBuildHere, plus: the margin of `distance` tiles (and the add-on's room) lies on the map
  // and, except for a refinery, is buildable and unreserved; and no grounded Command Center,
  // Factory, Starport or Science Facility stands in the two columns left of it, where their
  // add-on would go.
  bool canBuildHereWithSpace(BWAPI::TilePosition tile, BWAPI::UnitType type, int distance) const;
  bool canBuildHereWithSpace(BWAPI::TilePosition tile, BWAPI::UnitType type) const
  {
    return canBuildHereWithSpace(tile, type, buildDistance);
  }
  // The first tile of a square spiral around the seed (the seed first) that passes
  // canBuildHereWithSpace; TilePositions::None when there is none.
  BWAPI::TilePosition getBuildLocation(BWAPI::TilePosition seed, BWAPI::UnitType type, int distance) const;
  BWAPI::TilePosition getBuildLocation(BWAPI::TilePosition seed, BWAPI::UnitType type) const
  {
    return getBuildLocation(seed, type, buildDistance);
  }
  // Statically buildable and no grounded building on the tile.
  bool buildable(int x, int y) const;

  // Tiles off the map are left alone.
  void reserveTiles(BWAPI::TilePosition tile, int width, int height);
  void freeTiles(BWAPI::TilePosition tile, int width, int height);
  bool isReserved(int x, int y) const { return reservedTiles.isReserved(x, y); }

private:
  void setTiles(BWAPI::TilePosition tile, int width, int height, bool reserved);

  ReservedTileMap reservedTiles;
  int buildDistance = 1;
};
