/*
 * Keeps the tile grids up to date as buildings come and go and as plans reserve or release ground,
 * and supplies the walkability tests and distance sums used by the match-start analysis. Building
 * marks go into TileTypes and reservations into Reserved, so neither overwrites the other.
 */
#include "map/MapData.h"

#include <algorithm>

using namespace BWAPI;

MapData::MapData() : Width(Broodwar->mapWidth()), Height(Broodwar->mapHeight()) {}

void MapData::AddBuilding(BWAPI::Unit* unit)
{
  Player* self = Broodwar->self();
  int owner = EBuildTileType::Other;
  if (unit->getPlayer() == self)
    owner = EBuildTileType::Own;
  else if (self->isEnemy(unit->getPlayer()))
    owner = EBuildTileType::Enemy;
  const TilePosition tile = unit->getTilePosition();
  const UnitType type = unit->getType();
  for (int y = tile.y(); y < tile.y() + type.tileHeight(); ++y)
    for (int x = tile.x(); x < tile.x() + type.tileWidth(); ++x)
      TileTypes.At(x, y) = FlagClass<EBuildTileType>(EBuildTileType::Building | owner);
}

// The footprint comes from the unit's present tile and type, so these must still be the ones
// AddBuilding marked.
void MapData::RemoveBuilding(BWAPI::Unit* unit)
{
  const TilePosition tile = unit->getTilePosition();
  const UnitType type = unit->getType();
  for (int y = tile.y(); y < tile.y() + type.tileHeight(); ++y)
    for (int x = tile.x(); x < tile.x() + type.tileWidth(); ++x)
      if (Inside(x, y))
        TileTypes.At(x, y) = FlagClass<EBuildTileType>(EBuildTileType::Buildable);
}

// A footprint reaching off the map makes At throw. Cells hold a plain value and no count, so
// releasing a footprint also frees tiles it shares with another.
void MapData::SetFootprint(Grid<int>& grid, BWAPI::TilePosition tile, BWAPI::UnitType type, int value)
{
  for (int y = tile.y(); y < tile.y() + type.tileHeight(); ++y)
    for (int x = tile.x(); x < tile.x() + type.tileWidth(); ++x)
      grid.At(x, y) = value;
}

void MapData::Reserve(BWAPI::TilePosition tile, BWAPI::UnitType type) { SetFootprint(Reserved, tile, type, 1); }

void MapData::Unreserve(BWAPI::TilePosition tile, BWAPI::UnitType type) { SetFootprint(Reserved, tile, type, 0); }

// Neighbours are tried row by row from the upper left. Only reservations are checked, not
// buildings or terrain.
BWAPI::TilePosition MapData::FreeTileAround(BWAPI::TilePosition t)
{
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
    {
      if (dx == 0 && dy == 0)
        continue;
      const int x = t.x() + dx;
      const int y = t.y() + dy;
      if (Inside(x, y) && Reserved.At(x, y) == 0)
        return TilePosition(x, y);
    }
  return TilePosition(-1, -1);
}

bool MapData::IsWalkableTile(int x, int y)
{
  // A build tile is 4 by 4 walk cells: tile (3, 5) covers cells 12 to 15 across and 20 to 23 down.
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 4; ++dx)
      if (!Broodwar->isWalkable(4 * x + dx, 4 * y + dy))
        return false;
  return true;
}

// The set merges a tile reached from several sides into one entry.
void MapData::AddWalkableNeighbours(std::set<BWAPI::TilePosition>& next, Grid<int>& grid, int x, int y)
{
  static const int dx[4] = {0, -1, 1, 0};
  static const int dy[4] = {-1, 0, 0, 1};
  for (int i = 0; i < 4; ++i)
  {
    const int nx = x + dx[i];
    const int ny = y + dy[i];
    if (Inside(nx, ny) && grid.At(nx, ny) == 0 && IsWalkableTile(nx, ny))
      next.insert(TilePosition(nx, ny));
  }
}

int SumDistances(const std::set<BWAPI::Unit*>& units, BWAPI::Position p)
{
  int sum = 0;
  for (BWAPI::Unit* unit : units)
    sum += static_cast<int>(unit->getDistance(p));
  return sum;
}
