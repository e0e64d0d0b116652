#pragma once
// What the analysis reads from a map: static terrain, start locations, resources and the
// static neutral buildings. Filled from BWAPI::Broodwar by readMap(), or built directly by
// tests. The analysis is a pure function of this struct.

#include <cstdint>
#include <vector>

namespace BWTA::detail
{

// A build tile (32 px) or any integer point; ordered x then y like BWAPI's positions.
struct Point
{
  int x = 0;
  int y = 0;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Point& o) const { return !(*this == o); }
  bool operator<(const Point& o) const { return x != o.x ? x < o.x : y < o.y; }
};

struct ResourceInput
{
  bool geyser = false;
  Point tile;           // top-left tile
  int tileWidth = 2;    // minerals 2 x 1, geysers 4 x 2
  int tileHeight = 1;
  int amount = 0;       // initial resources
  int group = 0;        // the map's resource group: one group per base
  int id = 0;           // caller's handle (index of the unit in readMap's list)
};

// A static neutral building: no depot may overlap it.
struct BlockerInput
{
  Point tile;
  int tileWidth = 1;
  int tileHeight = 1;
};

struct TerrainInput
{
  int width = 0;  // build tiles
  int height = 0;
  std::vector<std::uint8_t> walkable;     // (4 * width) x (4 * height) walk cells, row-major
  std::vector<std::uint8_t> buildable;    // width x height
  std::vector<std::uint8_t> groundHeight; // width x height, 0..2
  std::vector<Point> startLocations;      // top-left tiles of the start depots
  std::vector<ResourceInput> resources;
  std::vector<BlockerInput> blockers;

  bool isWalkCell(int wx, int wy) const
  {
    return wx >= 0 && wy >= 0 && wx < 4 * width && wy < 4 * height &&
           walkable[static_cast<std::size_t>(wy) * 4 * width + wx] != 0;
  }
  bool isBuildable(int x, int y) const
  {
    return x >= 0 && y >= 0 && x < width && y < height &&
           buildable[static_cast<std::size_t>(y) * width + x] != 0;
  }
  // Sizes every grid for width x height with everything unwalkable and unbuildable.
  void resize(int w, int h)
  {
    width = w;
    height = h;
    walkable.assign(static_cast<std::size_t>(16) * w * h, 0);
    buildable.assign(static_cast<std::size_t>(w) * h, 0);
    groundHeight.assign(static_cast<std::size_t>(w) * h, 0);
  }
};

} // namespace BWTA::detail
