#pragma once
// Fifth pass: one base location per resource cluster (a resource group, split where its
// resources lie more than 8 tiles apart), its depot site, and the start locations.
//
// The depot site is the legal Command Center site (4 x 3 tiles, buildable, clear of static
// neutral buildings, no tile within 3 tiles of any resource, on the resources' own ground)
// whose centre lies nearest to the mean of the group's resource centres. A start location
// takes over the group nearest to its depot and keeps the depot's own tile.

#include "RegionSplit.h"

#include <vector>

namespace BWTA::detail
{

struct BaseData
{
  Point tile;                 // top-left tile of the depot site
  Point position;             // px, the depot's centre
  int region = -1;
  std::vector<int> minerals;  // indices into TerrainInput::resources, in input order
  std::vector<int> geysers;
  bool start = false;
  bool island = false;        // no ground connection to any start location
  bool mineralOnly = true;    // no geyser
};

// Ordered by tile, x then y.
std::vector<BaseData> findBaseLocations(const TerrainInput& input, const Walkability& w,
                                        const RegionGrid& regions);

} // namespace BWTA::detail
