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
// The heuristic counts the straight-line cost twice: greedy, so the search does not fill its
// corridor where the way bends; the pulled path stays near the shortest (see the tests).
constexpr uint32_t kGreed = 2;

// Min-heap order with a total tie-break, so equal paths are chosen the same way everywhere.
struct WorseCell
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
  blockers_.assign(n, 0);
  free_ = walk_;
  regions_.init(width_, height_);
  stamp_.assign(n, 0);
  g_.assign(n, 0);
  parent_.assign(n, -1);
  closed_.assign(n, 0);
  open_.reserve(4096);
  cells_.reserve(1024);
  search_ = 0;
  forgetRecent();
}

void PathFinder::clearBlocked()
{
  std::fill(blockers_.begin(), blockers_.end(), 0);
  free_ = walk_;
  regions_.touchAll();
  ++version_;
}

void PathFinder::blockBox(int left, int top, int right, int bottom)
{
  changeBox(left, top, right, bottom, 1);
}

void PathFinder::unblockBox(int left, int top, int right, int bottom)
{
  changeBox(left, top, right, bottom, -1);
}

void PathFinder::changeBox(int left, int top, int right, int bottom, int delta)
{
  const int x0 = std::max(0, left >> 3), y0 = std::max(0, top >> 3);
  const int x1 = std::min(width_ - 1, right >> 3), y1 = std::min(height_ - 1, bottom >> 3);
  bool changed = false;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
    {
      const int i = index(x, y);
      if (delta < 0 && blockers_[i] == 0)
        continue;  // nothing was blocked here
      blockers_[i] = static_cast<uint16_t>(blockers_[i] + delta);
      const uint8_t now = walk_[i] && blockers_[i] == 0;
      changed = changed || now != free_[i];
      free_[i] = now;
    }
  if (changed)
  {
    regions_.touch(x0, y0, x1, y1);
    ++version_;
  }
}

void PathFinder::refresh()
{
  if (regions_.stale())
    regions_.refresh(free_);
}

bool PathFinder::connected(int x0, int y0, int x1, int y1)
{
  if (!passablePixel(x0, y0) || !passablePixel(x1, y1))
    return false;
  refresh();
  return regions_.component(index(x0 >> 3, y0 >> 3)) == regions_.component(index(x1 >> 3, y1 >> 3));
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

int PathFinder::nearestInComponent(int goal, int component) const
{
  // Ring by ring outward; a cell r rings out is at least 10 r away, which ends the rings.
  const int gx = goal % width_, gy = goal / width_;
  int best = -1, bestD = 0;
  for (int r = 0; r <= std::max(width_, height_); ++r)
  {
    if (best >= 0 && static_cast<int>(kStraight) * r > bestD)
      break;
    for (int y = std::max(0, gy - r); y <= std::min(height_ - 1, gy + r); ++y)
    {
      const bool edgeRow = y == gy - r || y == gy + r;
      for (int x = gx - r; x <= gx + r; x += edgeRow || r == 0 ? 1 : 2 * r)
      {
        if (x < 0 || x >= width_)
          continue;
        const int c = index(x, y);
        if (!freeCell(c) || regions_.component(c) != component)
          continue;
        const int d = heuristic(c, goal);
        if (best < 0 || d < bestD || (d == bestD && c < best))
        {
          best = c;
          bestD = d;
        }
      }
    }
  }
  return best;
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
  refresh();
  const int start = index(sx >> 3, sy >> 3);
  const int goal = index(gx >> 3, gy >> 3);
  bool reusedReached = false;
  if (reuse(sx, sy, gx, gy, out, reusedReached))
    return reusedReached;
  // A goal off the start's component is never reached: head for the nearest cell that is.
  const int component = regions_.component(start);
  const bool reachable = freeCell(goal) && regions_.component(goal) == component;
  const int target = reachable ? goal : nearestInComponent(goal, component);
  lastExpanded_ = regions_.markCorridor(start, target);
  if (++search_ == 0)
  {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    search_ = 1;
  }
  open_.clear();
  stamp_[start] = search_;
  g_[start] = 0;
  parent_[start] = -1;
  closed_[start] = 0;
  const uint32_t h0 = static_cast<uint32_t>(heuristic(start, target)) * kGreed;
  open_.push_back({h0, h0, start});
  int best = start;
  uint32_t bestH = h0;
  bool reached = false;
  static const int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static const int kDy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  const int limit = lastExpanded_ + nodeBudget;
  while (!open_.empty() && lastExpanded_ < limit)
  {
    std::pop_heap(open_.begin(), open_.end(), WorseCell());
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
    if (n.cell == target)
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
      if (!regions_.inCorridor(ni))
        continue;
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
      uint32_t h = static_cast<uint32_t>(heuristic(ni, target)) * kGreed;
      open_.push_back({g + h, h, ni});
      std::push_heap(open_.begin(), open_.end(), WorseCell());
    }
  }
  cells_.clear();
  for (int c = reached ? target : best; c != -1; c = parent_[c])
    cells_.push_back(c);
  std::reverse(cells_.begin(), cells_.end());
  reached = reached && reachable;
  pull(sx, sy, gx, gy, reached, out);
  if (lastExpanded_ < limit && !out.empty())
  {
    Recent& r = recent_[recentNext_];
    recentNext_ = (recentNext_ + 1) % kRecent;
    r.version = version_;
    r.sx = sx;
    r.sy = sy;
    r.gx = gx;
    r.gy = gy;
    r.reached = reached;
    r.route.assign(out.begin(), out.end());
  }
  return reached;
}

void PathFinder::forgetRecent()
{
  ++version_;
}

bool PathFinder::reuse(int sx, int sy, int gx, int gy, std::vector<PathPoint>& out, bool& reached) const
{
  for (const Recent& r : recent_)
  {
    if (r.version != version_ || r.gx != gx || r.gy != gy || r.route.empty() ||
        std::abs(r.sx - sx) > kRecentRange || std::abs(r.sy - sy) > kRecentRange)
      continue;
    // Joins the route at the furthest of its first points in straight sight.
    size_t join = kRecentJoin;
    while (join > 0 && (join >= r.route.size() || !lineClear(sx, sy, r.route[join].x, r.route[join].y)))
      --join;
    if (join == 0 && !lineClear(sx, sy, r.route[0].x, r.route[0].y))
      continue;
    out.assign(r.route.begin() + static_cast<std::ptrdiff_t>(join), r.route.end());
    reached = r.reached;
    return true;
  }
  return false;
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
  const size_t n = cells_.size();
  size_t k = 1;
  while (k < n)
  {
    // A far point in straight sight of the anchor: points 1, 2, 4, 8... further on while they
    // are in sight, then halving the gap to the first one that is not. O(log n) checks a leg.
    size_t seen = k, hidden = n;
    size_t step = 1;
    while (seen + 1 < hidden)
    {
      const size_t j = hidden == n ? std::min(seen + step, n - 1) : seen + (hidden - seen) / 2;
      const PathPoint p = point(j);
      if (lineClear(anchor.x, anchor.y, p.x, p.y))
      {
        seen = j;
        step *= 2;
      }
      else
        hidden = j;
    }
    anchor = point(seen);
    out.push_back(anchor);
    k = seen + 1;
  }
}
}  // namespace bwsim
