#pragma once
// Ground paths over the walk grid (8-pixel cells): the map's static walkability plus the cells
// that buildings and resources cover now. A search first finds the corridor of regions the way
// runs through (PathRegions), then runs A* with octile steps, no corner cutting and
// deterministic tie-breaking (lower f, then lower h, then lower cell index) inside it, then
// pulls the path tight into straight legs. A goal in another ground component is known at
// once, and the search heads for the reachable cell nearest it. The search buffers are kept
// between searches, so a search allocates nothing once they have grown to the map's size.
#include "bwsim/PathRegions.h"

#include <cstddef>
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

  // Dynamic blockers (buildings, resources). Boxes may overlap: a cell is free again once every
  // box over it is taken away. Only the sectors a change touches are rebuilt, at the next search.
  void clearBlocked();
  // Blocks the walk cells a pixel box (inclusive edges) overlaps.
  void blockBox(int left, int top, int right, int bottom);
  // Takes away one box blocked before with the same edges.
  void unblockBox(int left, int top, int right, int bottom);
  bool passable(int wx, int wy) const
  {
    return wx >= 0 && wy >= 0 && wx < width_ && wy < height_ && free_[wy * width_ + wx] != 0;
  }
  bool passablePixel(int x, int y) const { return passable(x >> 3, y >> 3); }
  // True when every cell the segment touches is passable.
  bool lineClear(int x0, int y0, int x1, int y1) const;

  // Whether ground units can walk between the two pixels with the blockers as they are now.
  // O(1) once the regions are current.
  bool connected(int x0, int y0, int x1, int y1);

  // A path of pixel waypoints from (sx, sy) toward (gx, gy), the start excluded. When the goal
  // cannot be reached (blocked, walled off, or the search ran out of its node budget) the path
  // leads to the reachable cell nearest the goal and the result is false.
  bool find(int sx, int sy, int gx, int gy, std::vector<PathPoint>& out, int nodeBudget = 1 << 17);
  // Drops the recent routes kept for reuse, so the next search runs in full (benchmarks).
  void forgetRecent();
  // Cells and regions expanded by the last search (for the benchmark and tests).
  int lastExpanded() const { return lastExpanded_; }
  const PathRegions& regions() const { return regions_; }

private:
  int index(int wx, int wy) const { return wy * width_ + wx; }
  bool freeCell(int i) const { return free_[i] != 0; }
  int heuristic(int i, int goal) const;
  void refresh();
  void changeBox(int left, int top, int right, int bottom, int delta);
  // The free cell nearest a blocked one, ring by ring; -1 when none is near.
  int nearestFree(int cx, int cy) const;
  // The cell of the component nearest the goal cell (octile measure, then lower index).
  int nearestInComponent(int goal, int component) const;
  void pull(int sx, int sy, int gx, int gy, bool reached, std::vector<PathPoint>& out);
  // A recent route from near here to the same goal on the same grid, joined from here.
  bool reuse(int sx, int sy, int gx, int gy, std::vector<PathPoint>& out, bool& reached) const;

  struct Node
  {
    uint32_t f;
    uint32_t h;
    int cell;
  };

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> walk_;
  std::vector<uint16_t> blockers_;  // boxes over each cell
  std::vector<uint8_t> free_;       // walkable and no box over it
  PathRegions regions_;
  // Search buffers, reused: a cell's entries are valid only when its stamp equals search_.
  std::vector<uint32_t> stamp_;
  std::vector<uint32_t> g_;
  std::vector<int> parent_;
  std::vector<uint8_t> closed_;
  std::vector<Node> open_;
  std::vector<int> cells_;
  uint32_t search_ = 0;
  int lastExpanded_ = 0;
  // The last few complete searches, for a group ordered to one point: a unit that starts
  // near where one of them started and sees its route takes that route. Any change of the
  // grid ends them.
  static constexpr int kRecent = 8;
  static constexpr int kRecentRange = 96;   // pixels from the route's start, either way
  static constexpr size_t kRecentJoin = 3;  // the route points tried as the join, from the start
  struct Recent
  {
    uint32_t version = 0;
    int sx = 0, sy = 0;
    int gx = 0, gy = 0;
    bool reached = false;
    std::vector<PathPoint> route;
  };
  Recent recent_[kRecent];
  int recentNext_ = 0;
  uint32_t version_ = 1;  // counts the changes of the free cells
};
}  // namespace bwsim
