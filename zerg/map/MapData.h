#pragma once
// The module's own tile-level map of the match. Stand-in until the map analysis joins: it
// keeps no tiles yet, and every operation below is the seam the analysis fills.
#include <BWAPI.h>

class MapData
{
public:
  // At Global creation (not in replays): sizes the grids.
  void Initialize() {}
  // At match start, after the resource records exist: classifies tiles, finds the bases.
  void OnStart() {}
  // A building appeared (any owner); marks its footprint.
  void AddBuilding(BWAPI::Unit* unit) {}
  // A building went away; frees its footprint.
  void RemoveBuilding(BWAPI::Unit* unit) {}
  // The site reserved for type at tile is now occupied by the building.
  void Unreserve(BWAPI::UnitType type, BWAPI::TilePosition tile) {}
};
