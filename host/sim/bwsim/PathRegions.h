#pragma once
// The coarse layer of the ground path search. The walk grid is cut into square sectors; the
// free cells of a sector that join inside it (side by side, as units step without cutting
// corners) form a region. Regions of neighbouring sectors that touch are linked, and linked
// regions form the ground components. A long search first finds a chain of regions (a
// corridor) on this small graph, then the cell search runs inside the corridor only.
//
// A change of the grid (a building placed, lifted or gone) marks the sectors it touches; they
// and the links to their neighbours are rebuilt at the next refresh, the rest stays.
// Everything is ordered by cell index, so the same grid gives the same regions everywhere.
#include <cstdint>
#include <vector>

namespace bwsim
{
class PathRegions
{
public:
  static constexpr int kSector = 16;  // walk cells a side

  void init(int width, int height);
  // The cells in the box (inclusive) changed: their sectors are rebuilt at the next refresh.
  void touch(int x0, int y0, int x1, int y1);
  void touchAll();
  bool stale() const { return !dirty_.empty(); }
  // Rebuilds what changed from the grid's free cells (1 free, 0 blocked).
  void refresh(const std::vector<uint8_t>& free);

  // -1 on a blocked cell. Valid after refresh.
  int region(int cell) const { return cellRegion_[cell]; }
  int component(int cell) const
  {
    const int r = cellRegion_[cell];
    return r < 0 ? -1 : regions_[r].component;
  }
  int regionCount() const { return static_cast<int>(regions_.size()); }

  // Marks the chain of linked regions the way from the start cell's region to the goal cell's
  // region runs through; both cells free and in one component. Returns the regions expanded.
  int markCorridor(int startCell, int goalCell);
  bool inCorridor(int cell) const
  {
    const int r = cellRegion_[cell];
    return r >= 0 && corridor_[r] == corridorMark_;
  }

private:
  struct Region
  {
    int rep = 0;        // the region's cell nearest its centre of mass
    int component = -1;
  };
  struct Link
  {
    int from = 0;  // region in this sector
    int to = 0;    // region in a neighbouring sector
    int toRep = 0;
    uint32_t cost = 0;
    bool operator<(const Link& o) const { return from != o.from ? from < o.from : toRep < o.toRep; }
    bool operator==(const Link& o) const { return from == o.from && to == o.to; }
  };
  struct Node
  {
    uint32_t f;
    uint32_t h;
    int rep;
    int region;
  };

  int sectorOf(int cell) const { return (cell / width_ / kSector) * sectorsWide_ + (cell % width_) / kSector; }
  uint32_t distance(int cellA, int cellB) const;
  void buildRegions(int sector, const std::vector<uint8_t>& free);
  void buildLinks(int sector, const std::vector<uint8_t>& free);
  // Links the free cell pairs along one side: a (ax, ay) inside, b (bx, by) across, `count` steps.
  void linkSide(int sector, int ax, int ay, int bx, int by, int stepX, int stepY, int count,
                const std::vector<uint8_t>& free);
  void label();

  int width_ = 0;
  int height_ = 0;
  int sectorsWide_ = 0;
  int sectorsHigh_ = 0;
  std::vector<int> cellRegion_;
  std::vector<Region> regions_;
  std::vector<int> spare_;                        // region numbers free for reuse
  std::vector<std::vector<int>> sectorRegions_;   // by sector, in order of their first cell
  std::vector<std::vector<Link>> links_;          // by sector, sorted
  std::vector<char> dirtyFlag_;
  std::vector<int> dirty_;
  std::vector<int> flood_;
  // Search buffers, reused (entries valid when the stamp matches).
  std::vector<uint32_t> stamp_;
  std::vector<uint32_t> g_;
  std::vector<int> parent_;
  std::vector<uint8_t> closed_;
  std::vector<uint32_t> corridor_;
  std::vector<Node> open_;
  uint32_t search_ = 0;
  uint32_t corridorMark_ = 0;
};
}  // namespace bwsim
