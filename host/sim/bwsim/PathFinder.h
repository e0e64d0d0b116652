#pragma once
// Ground paths over the walk grid (8-pixel cells): the map's static walkability plus the cells
// that buildings and resources cover now. A* with octile steps, no corner cutting, and
// deterministic tie-breaking (lower f, then lower h, then lower cell index), then the path
// pulled tight into straight legs. The search buffers are kept between searches, so a search
// allocates nothing once the buffers have grown to the map's size.
#include <cstdint>
#include <vector>

namespace bwsim
{
class Terrain;

struct PathPoint
{
  int x = 0;
  int y = 0;
};

class PathFinder
{
public:
  // Takes the static grid of the map.
  void init(const Terrain& terrain);

  int cellsWide() const { return width_; }
  int cellsHigh() const { return height_; }

  // Dynamic blockers: every frame the world clears them and marks its buildings again.
  void clearBlocked();
  // Marks the walk cells a pixel box (inclusive edges) overlaps.
  void blockBox(int left, int top, int right, int bottom);
  bool passable(int wx, int wy) const;
  bool passablePixel(int x, int y) const { return passable(x >> 3, y >> 3); }
  // True when every cell the segment touches is passable.
  bool lineClear(int x0, int y0, int x1, int y1) const;

  // A path of pixel waypoints from (sx, sy) toward (gx, gy), the start excluded. When the goal
  // cannot be reached (blocked, walled off, or the search ran out of its node budget) the path
  // leads to the reachable cell nearest the goal and the result is false.
  bool find(int sx, int sy, int gx, int gy, std::vector<PathPoint>& out, int nodeBudget = 1 << 17);
  // Nodes expanded by the last search (for the benchmark and tests).
  int lastExpanded() const { return lastExpanded_; }

private:
  int index(int wx, int wy) const { return wy * width_ + wx; }
  bool freeCell(int i) const { return static_(i) && blocked_[i] == 0; }
  bool static_(int i) const { return walk_[i] != 0; }
  int heuristic(int i, int goal) const;
  // The free cell nearest a blocked one, ring by ring; -1 when none is near.
  int nearestFree(int cx, int cy) const;
  void pull(int sx, int sy, int gx, int gy, bool reached, std::vector<PathPoint>& out);

  struct Node
  {
    uint32_t f;
    uint32_t h;
    int cell;
  };

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> walk_;
  std::vector<uint8_t> blocked_;
  // Search buffers, reused: a cell's entries are valid only when its stamp equals search_.
  std::vector<uint32_t> stamp_;
  std::vector<uint32_t> g_;
  std::vector<int> parent_;
  std::vector<uint8_t> closed_;
  std::vector<Node> open_;
  std::vector<int> cells_;
  uint32_t search_ = 0;
  int lastExpanded_ = 0;
};
}  // namespace bwsim
