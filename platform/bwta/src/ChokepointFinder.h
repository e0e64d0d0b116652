#pragma once
// Third pass: a chokepoint for each stretch of border between two regions, with the narrowest
// cross-section across it measured on the walk cells.

#include "RegionSplit.h"

#include <vector>

namespace BWTA::detail
{

struct ChokeData
{
  int regionA = -1; // the lower region index
  int regionB = -1;
  Point side1;      // px: the wall points at either end of the cross-section
  Point side2;
  Point center;     // px: midpoint of the sides
  double width = 0; // px: distance of the sides
  std::vector<int> borderTiles; // tiles of both regions along the border, ascending
};

// Ordered by first region, then centre x, then y.
std::vector<ChokeData> findChokepoints(const Walkability& w, const RegionGrid& regions);

} // namespace BWTA::detail
