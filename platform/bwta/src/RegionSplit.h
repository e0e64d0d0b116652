#pragma once
// Second pass: the walkable tiles split into regions at narrow passages.
//
// Tiles are flooded from the highest clearance down. Each local maximum starts an area; where
// two areas meet, they stay apart when both are large and open and the meeting tile is much
// narrower than either (a chokepoint lies there), and merge otherwise.

#include "Walkability.h"

#include <vector>

namespace BWTA::detail
{

struct RegionSplitParams
{
  int minTiles = 24;          // an area smaller than this merges into its neighbour
  float minAltitude = 56.0f;  // px: an area whose widest point is narrower merges
  float maxRatio = 0.72f;     // a passage narrower than this share of both areas splits them
};

struct RegionGrid
{
  int count = 0;
  std::vector<int> core;   // per tile: region of a walkable tile, -1 otherwise
  std::vector<int> lookup; // core, plus partly walkable tiles given their neighbour's region
};

// Regions are numbered by their first tile in row-major order.
RegionGrid splitRegions(const Walkability& w, const RegionSplitParams& params = {});

} // namespace BWTA::detail
