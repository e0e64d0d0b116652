#pragma once
// The module's own tile-level picture of the map: tile kinds, where a Hatchery may stand,
// ground distance from the own start, the base sites with their mining area, and the
// footprints promised to planned buildings. Built at match start from the host's tile queries.
#include "map/Grid.h"

#include <BWAPI.h>

#include <map>
#include <set>

class EBuildTileType
{
public:
  enum { Buildable = 1, Unbuildable = 2, Resource = 4, Building = 8, ResourceLow = 16, Own = 256, Enemy = 512, Other = 1024 };
};

// The site of one base: one per resource group that has a place for a Hatchery.
class BaseCandidate
{
public:
  Grid<int> Distance; // levels from the Hatchery footprint: 1 on it, 0 where never reached
  int Geysers = 0;    // geysers of at least 200 gas at match start that belong here
  bool IsStartLocation = false;
  bool Unreachable = false; // no ground path from the own start tile
  BWAPI::TilePosition Tile = BWAPI::TilePosition(-1, -1);
};

class MapData
{
public:
  MapData();

  // The four analysis passes (at Global creation, not in replays).
  void Initialize();
  // The mining area, once every resource has its record (at match start, not in replays).
  void OnStart();

  // Footprint operations: building tiles follow the buildings, reservations the plans.
  void AddBuilding(BWAPI::Unit* unit);
  void RemoveBuilding(BWAPI::Unit* unit);
  void Reserve(BWAPI::TilePosition tile, BWAPI::UnitType type);
  void Unreserve(BWAPI::TilePosition tile, BWAPI::UnitType type);

  // The first neighbour of t inside the map that is not reserved; (-1,-1) when none.
  BWAPI::TilePosition FreeTileAround(BWAPI::TilePosition t);

  int HatcheryBlockedAt(int x, int y) { return HatcheryBlocked.At(x, y); }
  int StartDistanceAt(int x, int y) { return StartDistance.At(x, y); }
  int MiningAreaAt(int x, int y) { return MiningArea.At(x, y); }
  int ReservedAt(int x, int y) { return Reserved.At(x, y); }
  int UnwalkableAt(int x, int y) { return Unwalkable.At(x, y); }
  FlagClass<EBuildTileType> TileTypeAt(int x, int y) { return TileTypes.At(x, y); }

  // All 16 walk cells of the build tile are walkable.
  bool IsWalkableTile(int x, int y);
  // Adds the 4-neighbours of (x, y) inside the map with grid value 0 that are walkable.
  void AddWalkableNeighbours(std::set<BWAPI::TilePosition>& next, Grid<int>& grid, int x, int y);
  // The rectangle between a resource and a Hatchery site.
  TileRect MiningRect(BWAPI::Unit* resource, TileRect site);

  Grid<FlagClass<EBuildTileType>> TileTypes;
  Grid<int> HatcheryBlocked;
  Grid<int> StartDistance;
  Grid<int> MiningArea;
  Grid<int> Reserved;
  Grid<int> Unwalkable;
  int Width;
  int Height;
  std::map<int, BaseCandidate> BaseCandidates;
  std::map<int, std::set<BWAPI::Unit*>> ResourceGroups;

  void InitTileTypes();
  void InitStartDistance();
  void InitUnwalkable();
  void InitBaseCandidates();

private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  void SetFootprint(Grid<int>& grid, BWAPI::TilePosition tile, BWAPI::UnitType type, int value);
};

// The sum of the units' distances to p, each truncated.
int SumDistances(const std::set<BWAPI::Unit*>& units, BWAPI::Position p);
