#pragma once
// First pass: which build tiles the analysis walks on, their ground components, and how far
// each walk cell and tile stands from the nearest wall (the "clearance" that narrow passages
// are found from).

#include "TerrainInput.h"

#include <vector>

namespace BWTA::detail
{

// The eight ground steps: four straight ones first, then the diagonals.
struct StepOffset
{
  int dx, dy;
};
constexpr StepOffset stepOffsets[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

struct Walkability
{
  int width = 0;  // tiles
  int height = 0;
  std::vector<std::uint8_t> tileWalkable; // all 16 walk cells walkable
  std::vector<std::uint8_t> tilePartial;  // some but not all walk cells walkable
  std::vector<int> component;             // 4-connected ground component, -1 when unwalkable
  int componentCount = 0;
  std::vector<float> cellClearance;       // px from a walk cell's centre to the nearest wall
  std::vector<float> tileAltitude;        // px from a tile's centre to the nearest wall, 0 when unwalkable
  // Per tile, bit k: step k leads to a walkable tile, and a diagonal one passes two walkable
  // tiles beside it (it never cuts the corner of a wall).
  std::vector<std::uint8_t> steps;

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  int index(int x, int y) const { return y * width + x; }
  bool walkable(int x, int y) const { return inside(x, y) && tileWalkable[index(x, y)] != 0; }
  float clearance(int wx, int wy) const
  {
    if (wx < 0 || wy < 0 || wx >= 4 * width || wy >= 4 * height)
      return 0.0f;
    return cellClearance[static_cast<std::size_t>(wy) * 4 * width + wx];
  }
};

// Off-map cells count as walls, so the map's edge bounds every passage.
Walkability computeWalkability(const TerrainInput& input);

} // namespace BWTA::detail
