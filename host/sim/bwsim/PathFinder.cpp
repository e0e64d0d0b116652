#include "bwsim/PathFinder.h"

#include "bwsim/Terrain.h"

#include <algorithm>
#include <cstdlib>

namespace bwsim
{
namespace
{
constexpr uint32_t kStraight = 10;
constexpr uint32_t kDiagonal = 14;

// Min-heap order with a total tie-break, so equal paths are chosen the same way everywhere.
struct Worse
{
  template <class N>
  bool operator()(const N& a, const N& b) const
  {
    if (a.f != b.f)
      return a.f > b.f;
    if (a.h != b.h)
      return a.h > b.h;
    return a.cell > b.cell;
  }
};
}  // namespace

void PathFinder::init(const Terrain& terrain)
{
  width_ = terrain.width() * 4;
  height_ = terrain.height() * 4;
  const size_t n = static_cast<size_t>(width_) * height_;
  walk_.assign(n, 0);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      walk_[index(x, y)] = terrain.walkable(x, y) ? 1 : 0;
  blocked_.assign(n, 0);
  stamp_.assign(n, 0);
  g_.assign(n, 0);
  parent_.assign(n, -1);
  closed_.assign(n, 0);
  open_.reserve(4096);
  cells_.reserve(1024);
  search_ = 0;
}

void PathFinder::clearBlocked()
{
  std::fill(blocked_.begin(), blocked_.end(), 0);
}

void PathFinder::blockBox(int left, int top, int right, int bottom)
{
  int x0 = std::max(0, left >> 3), y0 = std::max(0, top >> 3);
  int x1 = std::min(width_ - 1, right >> 3), y1 = std::min(height_ - 1, bottom >> 3);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      blocked_[index(x, y)] = 1;
}

bool PathFinder::passable(int wx, int wy) const
{
  if (wx < 0 || wy < 0 || wx >= width_ || wy >= height_)
    return false;
  return freeCell(index(wx, wy));
}

bool PathFinder::lineClear(int x0, int y0, int x1, int y1) const
{
  // Samples every 4 pixels: finer than a cell, so no cell along the way is skipped over.
  int dx = x1 - x0, dy = y1 - y0;
  int steps = std::max(std::abs(dx), std::abs(dy)) / 4 + 1;
  for (int i = 0; i <= steps; ++i)
  {
    int x = x0 + dx * i / steps, y = y0 + dy * i / steps;
    if (!passablePixel(x, y))
      return false;
  }
  return true;
}

int PathFinder::nearestFree(int cx, int cy) const
{
  constexpr int kMaxRing = 24;
  for (int r = 1; r <= kMaxRing; ++r)
  {
    int best = -1, bestD = 0;
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
      {
        if (std::max(std::abs(x - cx), std::abs(y - cy)) != r || !passable(x, y))
          continue;
        int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (best < 0 || d < bestD)
        {
          best = index(x, y);
          bestD = d;
        }
      }
    if (best >= 0)
      return best;
  }
  return -1;
}

int PathFinder::heuristic(int i, int goal) const
{
  int dx = std::abs(i % width_ - goal % width_), dy = std::abs(i / width_ - goal / width_);
  int lo = std::min(dx, dy), hi = std::max(dx, dy);
  return static_cast<int>(kDiagonal) * lo + static_cast<int>(kStraight) * (hi - lo);
}

bool PathFinder::find(int sx, int sy, int gx, int gy, std::vector<PathPoint>& out, int nodeBudget)
{
  out.clear();
  lastExpanded_ = 0;
  if (width_ == 0)
    return false;
  sx = std::clamp(sx, 0, width_ * 8 - 1);
  sy = std::clamp(sy, 0, height_ * 8 - 1);
  gx = std::clamp(gx, 0, width_ * 8 - 1);
  gy = std::clamp(gy, 0, height_ * 8 - 1);
  // A unit standing on a blocked cell (a trainee beside its producer, a Drone that hatched
  // inside its Hatchery's box) first steps out to the nearest free cell.
  if (!passablePixel(sx, sy))
  {
    int cell = nearestFree(sx >> 3, sy >> 3);
    if (cell < 0)
      return false;
    PathPoint exit{(cell % width_) * 8 + 4, (cell / width_) * 8 + 4};
    bool reached = find(exit.x, exit.y, gx, gy, out, nodeBudget);
    out.insert(out.begin(), exit);
    return reached;
  }
  if (lineClear(sx, sy, gx, gy))
  {
    out.push_back({gx, gy});
    return true;
  }
  if (++search_ == 0)
  {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    search_ = 1;
  }
  const int start = index(sx >> 3, sy >> 3);
  const int goal = index(gx >> 3, gy >> 3);
  open_.clear();
  stamp_[start] = search_;
  g_[start] = 0;
  parent_[start] = -1;
  closed_[start] = 0;
  open_.push_back({static_cast<uint32_t>(heuristic(start, goal)), static_cast<uint32_t>(heuristic(start, goal)), start});
  int best = start;
  uint32_t bestH = open_.front().h;
  bool reached = false;
  static const int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static const int kDy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open_.empty() && lastExpanded_ < nodeBudget)
  {
    std::pop_heap(open_.begin(), open_.end(), Worse());
    Node n = open_.back();
    open_.pop_back();
    if (closed_[n.cell] || n.f != g_[n.cell] + n.h)
      continue;  // a stale entry
    closed_[n.cell] = 1;
    ++lastExpanded_;
    if (n.h < bestH || (n.h == bestH && n.cell < best))
    {
      bestH = n.h;
      best = n.cell;
    }
    if (n.cell == goal)
    {
      reached = true;
      break;
    }
    const int cx = n.cell % width_, cy = n.cell / width_;
    for (int d = 0; d < 8; ++d)
    {
      int nx = cx + kDx[d], ny = cy + kDy[d];
      if (!passable(nx, ny))
        continue;
      if (d >= 4 && (!passable(cx + kDx[d], cy) || !passable(cx, cy + kDy[d])))
        continue;  // no cutting corners
      int ni = index(nx, ny);
      uint32_t g = g_[n.cell] + (d >= 4 ? kDiagonal : kStraight);
      if (stamp_[ni] != search_)
      {
        stamp_[ni] = search_;
        closed_[ni] = 0;
      }
      else if (closed_[ni] || g >= g_[ni])
        continue;
      g_[ni] = g;
      parent_[ni] = n.cell;
      uint32_t h = static_cast<uint32_t>(heuristic(ni, goal));
      open_.push_back({g + h, h, ni});
      std::push_heap(open_.begin(), open_.end(), Worse());
    }
  }
  cells_.clear();
  for (int c = reached ? goal : best; c != -1; c = parent_[c])
    cells_.push_back(c);
  std::reverse(cells_.begin(), cells_.end());
  pull(sx, sy, gx, gy, reached, out);
  return reached;
}

void PathFinder::pull(int sx, int sy, int gx, int gy, bool reached, std::vector<PathPoint>& out)
{
  // Cell centres, the last one replaced by the goal itself when it was reached.
  auto point = [&](size_t k) {
    if (reached && k + 1 == cells_.size())
      return PathPoint{gx, gy};
    return PathPoint{(cells_[k] % width_) * 8 + 4, (cells_[k] / width_) * 8 + 4};
  };
  PathPoint anchor{sx, sy};
  size_t k = 1;
  while (k < cells_.size())
  {
    // The farthest point still in straight sight of the anchor.
    size_t last = k;
    for (size_t j = k + 1; j < cells_.size(); ++j)
    {
      PathPoint p = point(j);
      if (!lineClear(anchor.x, anchor.y, p.x, p.y))
        break;
      last = j;
    }
    anchor = point(last);
    out.push_back(anchor);
    k = last + 1;
  }
}
}  // namespace bwsim
