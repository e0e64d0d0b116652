#pragma once
// The analysis of the current match: the terrain passes' results turned into the public
// Region, Chokepoint and BaseLocation objects, each kind in one array in analysis order.

#include "Terrain.h"

#include <BWTA.h>

#include <memory>
#include <set>
#include <vector>

namespace BWTA::detail
{

class Analysis
{
public:
  // units[i] is the game's unit for the resource whose id is i; it may be shorter (tests on
  // hand-made grids), and then those resources have no unit.
  Analysis(const TerrainInput& input, const std::vector<BWAPI::Unit*>& units);
  Analysis(const Analysis&) = delete;
  Analysis& operator=(const Analysis&) = delete;

  Terrain& terrain() { return terrain_; }
  const std::set<Region*>& regions() const { return regionSet_; }
  const std::set<Chokepoint*>& chokepoints() const { return chokepointSet_; }
  const std::set<BaseLocation*>& baseLocations() const { return baseSet_; }
  const std::set<BaseLocation*>& startLocations() const { return startSet_; }

  Region* region(int index) const { return index < 0 ? nullptr : &regions_[index]; }
  Chokepoint* chokepoint(int index) const { return index < 0 ? nullptr : &chokepoints_[index]; }
  BaseLocation* baseLocation(int index) const { return index < 0 ? nullptr : &bases_[index]; }
  BaseLocation* startLocationAt(BWAPI::TilePosition tile) const;

  // The analysis the free functions answer from; null before the first analyze().
  static Analysis* current();
  static void install(std::unique_ptr<Analysis> analysis);

private:
  Terrain terrain_;
  std::unique_ptr<Region[]> regions_;
  std::unique_ptr<Chokepoint[]> chokepoints_;
  std::unique_ptr<BaseLocation[]> bases_;
  std::set<Region*> regionSet_;
  std::set<Chokepoint*> chokepointSet_;
  std::set<BaseLocation*> baseSet_;
  std::set<BaseLocation*> startSet_;
  std::vector<double> baseDistances_;
};

} // namespace BWTA::detail
