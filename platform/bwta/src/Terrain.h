#pragma once
// The whole analysis of one map: every pass run in order, its results, and the per-tile
// lookups the queries answer from. Independent of BWAPI, so tests can feed it small grids.

#include "BaseFinder.h"
#include "ChokepointFinder.h"
#include "GroundDistance.h"
#include "RegionShape.h"

#include <vector>

namespace BWTA::detail
{

class Terrain
{
public:
  explicit Terrain(const TerrainInput& input);
  Terrain(const Terrain&) = delete;
  Terrain& operator=(const Terrain&) = delete;

  int width() const { return walk_.width; }
  int height() const { return walk_.height; }
  const Walkability& walkability() const { return walk_; }
  const RegionGrid& regionGrid() const { return regions_; }
  const std::vector<RegionShape>& regions() const { return shapes_; }
  const std::vector<ChokeData>& chokepoints() const { return chokes_; }
  const std::vector<BaseData>& bases() const { return bases_; }
  // Chokepoints and base locations of each region, ascending.
  const std::vector<int>& chokepointsOf(int region) const { return regionChokes_[region]; }
  const std::vector<int>& basesOf(int region) const { return regionBases_[region]; }
  // Ground distance between two base locations' tiles, -1 when not connected.
  double baseDistance(int a, int b) const { return baseDistances_[a * bases_.size() + b]; }

  // Per-tile lookups; -1 off the map and where the answer is none.
  int regionAt(int x, int y) const;
  int nearestChokepointAt(int x, int y) const;
  int nearestBaseAt(int x, int y) const;

  GroundDistances& ground() { return ground_; }

private:
  int lookup(const std::vector<int>& grid, int x, int y) const;
  void computeNearestChokepoints();
  void computeNearestBases();
  void computeBaseDistances();

  Walkability walk_;
  RegionGrid regions_;
  std::vector<RegionShape> shapes_;
  std::vector<ChokeData> chokes_;
  std::vector<BaseData> bases_;
  std::vector<std::vector<int>> regionChokes_;
  std::vector<std::vector<int>> regionBases_;
  std::vector<int> nearestChoke_;
  std::vector<int> nearestBase_;
  std::vector<double> baseDistances_;
  GroundDistances ground_;
};

} // namespace BWTA::detail
