#pragma once
// Ground distances on build tiles: 8-connected steps over walkable tiles, 32 px straight and
// 32 * sqrt(2) px diagonal; a diagonal step never cuts the corner of an unwalkable tile.
// Distances are summed in fixed point, so every answer is exact and the same whichever
// direction or cached field produced it.

#include "Walkability.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace BWTA::detail
{

using GroundCost = std::int64_t;
constexpr GroundCost unreachable = -1;
double costToPixels(GroundCost c);

// One source's distances, expanded only as far as the questions asked so far need. Tiles are
// settled by cost, and tiles of one cost by index, so that of two sources equally near a
// tile the one whose path settles first owns it.
class DistanceField
{
public:
  DistanceField(const Walkability& w, std::vector<int> sources);
  // unreachable when target is not walkable or lies in another component.
  GroundCost to(int target);
  // Expands the whole component; afterwards every entry of costs() is final.
  void complete();
  const std::vector<GroundCost>& costs() const { return cost_; }
  // For multi-source fields: which source reached each tile first (-1 when none).
  const std::vector<int>& origins() const { return origin_; }

private:
  // A step's cost is one of two, and tiles settle by cost, so the tiles reached by each kind
  // of step join their queue in cost order: two queues replace a heap.
  struct StepQueue
  {
    std::vector<std::pair<GroundCost, int>> entries;
    std::size_t next = 0;
    bool empty() const { return next == entries.size(); }
  };
  bool settleNextCost();
  void settle(int tile);
  const Walkability& w_;
  std::vector<GroundCost> cost_;
  std::vector<int> origin_;
  std::vector<std::uint8_t> settled_;
  std::vector<int> sources_; // the first cost's tiles, until settled
  StepQueue straight_, diagonal_;
  std::vector<int> level_;
};

class GroundDistances
{
public:
  explicit GroundDistances(const Walkability& w);
  // In pixels; -1 when either tile is off the map or unwalkable, or they are not connected.
  double distance(Point a, Point b);
  // From a to b, both included, one element per step; empty when there is no path.
  std::vector<Point> path(Point a, Point b);
  bool connected(Point a, Point b) const;

private:
  DistanceField& fieldFrom(int source);
  DistanceField* cachedField(int source);
  int recentUses(int tile) const;
  void noteUse(int tile);
  const Walkability& w_;
  std::deque<std::pair<int, std::unique_ptr<DistanceField>>> cache_; // least recently used first
  std::array<int, 32> recent_;  // the endpoints of the last questions
  std::size_t recentNext_ = 0;
};

} // namespace BWTA::detail
