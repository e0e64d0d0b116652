#pragma once
// Fourth pass: each region's outline (a simplified polygon along its tile edges, in pixels)
// and its centre (a tile of the region, nearest to the mean of its tiles).

#include "RegionSplit.h"

#include <vector>

namespace BWTA::detail
{

struct RegionShape
{
  int firstTile = -1;
  int tileCount = 0;        // core tiles
  Point center;             // px, the centre of a core tile
  std::vector<Point> outline; // px, clockwise on screen, first vertex the first tile's top-left
};

std::vector<RegionShape> shapeRegions(const Walkability& w, const RegionGrid& regions);

// The outer outline of the 4-connected tile set that holds `start` (its first tile in row-major
// order), as tile-corner vertices where the outline turns.
std::vector<Point> traceOutline(int width, int height, const std::vector<int>& label, int start);

// Douglas-Peucker on a closed outline; keeps the first vertex.
std::vector<Point> simplifyOutline(const std::vector<Point>& points, double tolerance);

} // namespace BWTA::detail
