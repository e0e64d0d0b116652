/*
 * Tests and searches building sites against two sources: the game's own view of the map and the
 * tiles reserved here for buildings that do not stand yet. The checks build on each other, from
 * the bare footprint to the footprint with margin and add-on room, and the search applies the
 * strict one to tile after tile. Callers reserve a site themselves after finding it and free it
 * when done.
 */
#include "production/BuildingPlacer.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
// The buildings that take an add-on on their right.
bool takesAddon(UnitType type)
{
  return type == UnitTypes::Terran_Command_Center || type == UnitTypes::Terran_Factory ||
         type == UnitTypes::Terran_Starport || type == UnitTypes::Terran_Science_Facility;
}
} // namespace

BuildingPlacer::BuildingPlacer() : reservedTiles(Broodwar->mapWidth(), Broodwar->mapHeight()) {}

bool BuildingPlacer::canBuildHere(TilePosition tile, UnitType type) const
{
  if (!Broodwar->canBuildHere(nullptr, tile, type, false))
    return false;
  for (int x = tile.x(); x < tile.x() + type.tileWidth(); ++x)
    for (int y = tile.y(); y < tile.y() + type.tileHeight(); ++y)
      if (reservedTiles.isReserved(x, y))
        return false;
  return true;
}

bool BuildingPlacer::canBuildHereWithSpace(TilePosition tile, UnitType type, int distance) const
{
  if (!canBuildHere(tile, type))
    return false;
  const int x = tile.x(), y = tile.y();
  // The add-on's two columns count as part of the width. A Factory (4 by 3) at (10, 20) with
  // distance 1 needs columns 9 to 16 and rows 19 to 23.
  const int width = type.tileWidth() + (takesAddon(type) ? 2 : 0);
  const int height = type.tileHeight();
  const int left = x - distance, top = y - distance;
  const int right = x + width + distance, bottom = y + height + distance;
  if (left < 0 || top < 0 || right > Broodwar->mapWidth() || bottom > Broodwar->mapHeight())
    return false;
  // A refinery stands on a geyser, whose tiles are not buildable, so this test would reject every
  // site for it.
  if (!type.isRefinery())
  {
    for (int ax = left; ax < right; ++ax)
      for (int ay = top; ay < bottom; ++ay)
        if (!buildable(ax, ay) || reservedTiles.isReserved(ax, ay))
          return false;
  }
  if (x > 3)
  {
    // With x 10 and distance 1 these are columns 7 and 8. A Factory ending in column 8 would put
    // its add-on on 9 and 10.
    for (int ax = std::max(0, left - 2); ax < std::max(0, left); ++ax)
      for (int ay = top; ay < bottom; ++ay)
        for (Unit* unit : Broodwar->getUnitsOnTile(ax, ay))
          if (!unit->isLifted() && takesAddon(unit->getType()))
            return false;
  }
  return true;
}

TilePosition BuildingPlacer::getBuildLocation(TilePosition seed, UnitType type, int distance) const
{
  const int width = Broodwar->mapWidth(), height = Broodwar->mapHeight();
  int x = seed.x(), y = seed.y();
  int dx = 0, dy = 1;
  int run = 1, walked = 0;
  bool secondRun = false;
  while (run < width)
  {
    // From (10, 10) the walk goes to (10, 11), (11, 11), (11, 10), (11, 9), (10, 9), (9, 9). Tiles
    // off the map are stepped over without a test, so a seed near the edge still works.
    if (x >= 0 && y >= 0 && x < width && y < height && canBuildHereWithSpace(TilePosition(x, y), type, distance))
      return TilePosition(x, y);
    x += dx;
    y += dy;
    if (++walked == run)
    {
      // Turn: +y, +x, -y, -x; every second turn the runs grow by one.
      walked = 0;
      const int turned = dy;
      dy = -dx;
      dx = turned;
      if (secondRun)
        ++run;
      secondRun = !secondRun;
    }
  }
  return TilePositions::None;
}

bool BuildingPlacer::buildable(int x, int y) const
{
  if (!Broodwar->isBuildable(x, y, false))
    return false;
  // A lifted building leaves the ground free.
  for (Unit* unit : Broodwar->getUnitsOnTile(x, y))
    if (unit->getType().isBuilding() && !unit->isLifted())
      return false;
  return true;
}

void BuildingPlacer::reserveTiles(TilePosition tile, int width, int height)
{
  setTiles(tile, width, height, true);
}

void BuildingPlacer::freeTiles(TilePosition tile, int width, int height)
{
  setTiles(tile, width, height, false);
}

void BuildingPlacer::setTiles(TilePosition tile, int width, int height, bool reserved)
{
  for (int x = tile.x(); x < tile.x() + width; ++x)
    for (int y = tile.y(); y < tile.y() + height; ++y)
      reservedTiles.set(x, y, reserved);
}
