/*
 * Cuts the walk grid into sectors, floods each sector's free cells into regions, links regions
 * that touch across sector borders, numbers the connected groups, and runs A* over that small
 * graph to mark a corridor. A change only records dirty sectors; refresh does the rebuilding, so
 * it has to run before regions, components or corridors are read again. It builds regions, then
 * links, then components, because each stage reads the one before. Searches reuse their buffers,
 * where an entry counts only while it carries the current search or corridor number.
 */
#include "bwsim/PathRegions.h"

#include <algorithm>
#include <cstdlib>

namespace bwsim
{
namespace
{
// The order of the open list: lower f, then lower h, then the lower representative cell, so
// the corridor depends on the grid alone, not on how its regions were numbered.
struct WorseRegion
{
  // A template, because the node type is private to PathRegions and cannot be named here. The
  // standard heap keeps the greatest element in front, so answering true for the worse node brings
  // the best one out first.
  template <class N>
  bool operator()(const N& a, const N& b) const
  {
    if (a.f != b.f)
      return a.f > b.f;
    if (a.h != b.h)
      return a.h > b.h;
    return a.rep > b.rep;
  }
};
}  // namespace

void PathRegions::init(int width, int height)
{
  width_ = width;
  height_ = height;
  // Rounded up, so a side that is no multiple of 16 ends in a narrower sector: 100 cells give (100
  // + 15) / 16 = 7 sectors, the last 4 cells wide.
  sectorsWide_ = (width + kSector - 1) / kSector;
  sectorsHigh_ = (height + kSector - 1) / kSector;
  const int sectors = sectorsWide_ * sectorsHigh_;
  cellRegion_.assign(static_cast<size_t>(width) * height, -1);
  regions_.clear();
  spare_.clear();
  sectorRegions_.assign(sectors, {});
  links_.assign(sectors, {});
  dirtyFlag_.assign(sectors, 0);
  dirty_.clear();
  search_ = 0;
  corridorMark_ = 0;
  touchAll();
}

void PathRegions::touch(int x0, int y0, int x1, int y1)
{
  x0 = std::max(0, x0) / kSector;
  y0 = std::max(0, y0) / kSector;
  x1 = std::min(width_ - 1, x1) / kSector;
  y1 = std::min(height_ - 1, y1) / kSector;
  for (int sy = y0; sy <= y1; ++sy)
    for (int sx = x0; sx <= x1; ++sx)
    {
      const int s = sy * sectorsWide_ + sx;
      // The flag keeps a sector in the list once, however many boxes touch it before the next
      // refresh.
      if (!dirtyFlag_[s])
      {
        dirtyFlag_[s] = 1;
        dirty_.push_back(s);
      }
    }
}

void PathRegions::touchAll()
{
  touch(0, 0, width_ - 1, height_ - 1);
}

// Octile distance with 10 for a straight step and 14 for a diagonal one, ignoring blocked cells:
// dx 5 and dy 3 give 14 * 3 + 10 * 2 = 62.
uint32_t PathRegions::distance(int a, int b) const
{
  const int dx = std::abs(a % width_ - b % width_), dy = std::abs(a / width_ - b / width_);
  return static_cast<uint32_t>(14 * std::min(dx, dy) + 10 * (std::max(dx, dy) - std::min(dx, dy)));
}

void PathRegions::refresh(const std::vector<uint8_t>& free)
{
  if (dirty_.empty())
    return;
  // Sorted so that the numbers handed out do not depend on the order in which the boxes were
  // touched.
  std::sort(dirty_.begin(), dirty_.end());
  for (int s : dirty_)
    buildRegions(s, free);
  // The links of a rebuilt sector and those of its neighbours toward it.
  std::vector<int> relink;
  relink.reserve(dirty_.size() * 5);
  // Neighbours are relinked too, since their links hold region numbers, representative cells and
  // costs of the rebuilt sector.
  for (int s : dirty_)
  {
    const int sx = s % sectorsWide_, sy = s / sectorsWide_;
    relink.push_back(s);
    if (sx > 0)
      relink.push_back(s - 1);
    if (sx + 1 < sectorsWide_)
      relink.push_back(s + 1);
    if (sy > 0)
      relink.push_back(s - sectorsWide_);
    if (sy + 1 < sectorsHigh_)
      relink.push_back(s + sectorsWide_);
  }
  std::sort(relink.begin(), relink.end());
  relink.erase(std::unique(relink.begin(), relink.end()), relink.end());
  for (int s : relink)
    buildLinks(s, free);
  for (int s : dirty_)
    dirtyFlag_[s] = 0;
  dirty_.clear();
  label();
  const size_t n = regions_.size();
  // The buffers only grow here. New entries get stamp 0, which no running search uses, so they
  // read as unvisited.
  if (stamp_.size() < n)
  {
    stamp_.resize(n, 0);
    g_.resize(n, 0);
    parent_.resize(n, -1);
    closed_.resize(n, 0);
    corridor_.resize(n, 0);
  }
}

void PathRegions::buildRegions(int s, const std::vector<uint8_t>& free)
{
  const int x0 = (s % sectorsWide_) * kSector, y0 = (s / sectorsWide_) * kSector;
  const int x1 = std::min(width_, x0 + kSector), y1 = std::min(height_, y0 + kSector);
  // The flood takes -1 as not yet visited, so the sector's old numbers must go first.
  for (int y = y0; y < y1; ++y)
    std::fill_n(cellRegion_.begin() + static_cast<size_t>(y) * width_ + x0, x1 - x0, -1);
  // The sector's region numbers are reused first, then spare ones, then new ones.
  std::vector<int> old;
  old.swap(sectorRegions_[s]);
  size_t reused = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
    {
      const int first = y * width_ + x;
      if (!free[first] || cellRegion_[first] >= 0)
        continue;
      int r;
      if (reused < old.size())
        r = old[reused++];
      else if (!spare_.empty())
      {
        r = spare_.back();
        spare_.pop_back();
      }
      else
      {
        r = static_cast<int>(regions_.size());
        regions_.emplace_back();
      }
      sectorRegions_[s].push_back(r);
      // The list is both the queue of the flood and, once it ends, the full set of the region's
      // cells.
      flood_.assign(1, first);
      cellRegion_[first] = r;
      int64_t sumX = 0, sumY = 0;
      for (size_t k = 0; k < flood_.size(); ++k)
      {
        const int c = flood_[k], cx = c % width_, cy = c / width_;
        sumX += cx;
        sumY += cy;
        const int nx[4] = {cx + 1, cx - 1, cx, cx};
        const int ny[4] = {cy, cy, cy + 1, cy - 1};
        for (int d = 0; d < 4; ++d)
        {
          // The flood stops at the sector's edge; ways across it exist only as links.
          if (nx[d] < x0 || nx[d] >= x1 || ny[d] < y0 || ny[d] >= y1)
            continue;
          const int n = ny[d] * width_ + nx[d];
          if (free[n] && cellRegion_[n] < 0)
          {
            cellRegion_[n] = r;
            flood_.push_back(n);
          }
        }
      }
      // The cell nearest the centre of mass, in exact integers; ties to the lower index.
      const int64_t count = static_cast<int64_t>(flood_.size());
      int rep = first;
      int64_t repD = -1;
      for (int c : flood_)
      {
        // Both sides are multiplied by the cell count to avoid a division. For x values 0, 1 and 5
        // the sum is 6 and the count 3, so cell 1 gives 3 - 6 = -3, three times its offset from
        // the mean 2.
        const int64_t dx = (c % width_) * count - sumX, dy = (c / width_) * count - sumY;
        const int64_t d = dx * dx + dy * dy;
        if (repD < 0 || d < repD || (d == repD && c < rep))
        {
          rep = c;
          repD = d;
        }
      }
      regions_[r].rep = rep;
    }
  for (size_t k = reused; k < old.size(); ++k)
    spare_.push_back(old[k]);
}

void PathRegions::linkSide(int s, int ax, int ay, int bx, int by, int stepX, int stepY, int count,
                           const std::vector<uint8_t>& free)
{
  std::vector<Link>& links = links_[s];
  int lastFrom = -1, lastTo = -1;
  for (int k = 0; k < count; ++k)
  {
    const int a = (ay + k * stepY) * width_ + ax + k * stepX;
    const int b = (by + k * stepY) * width_ + bx + k * stepX;
    if (!free[a] || !free[b])
      continue;
    const int from = cellRegion_[a], to = cellRegion_[b];
    // Skips a run of the same pair, also across a blocked gap. A pair that returns after a
    // different one is added again and removed in buildLinks.
    if (from == lastFrom && to == lastTo)
      continue;
    lastFrom = from;
    lastTo = to;
    links.push_back({from, to, regions_[to].rep, distance(regions_[from].rep, regions_[to].rep)});
  }
}

void PathRegions::buildLinks(int s, const std::vector<uint8_t>& free)
{
  links_[s].clear();
  const int sx = s % sectorsWide_, sy = s / sectorsWide_;
  const int x0 = sx * kSector, y0 = sy * kSector;
  // These edges are inclusive, unlike those in buildRegions, as they name the border cells
  // themselves.
  const int x1 = std::min(width_, x0 + kSector) - 1, y1 = std::min(height_, y0 + kSector) - 1;
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (sx + 1 < sectorsWide_)
    linkSide(s, x1, y0, x1 + 1, y0, 0, 1, h, free);
  if (sx > 0)
    linkSide(s, x0, y0, x0 - 1, y0, 0, 1, h, free);
  if (sy + 1 < sectorsHigh_)
    linkSide(s, x0, y1, x0, y1 + 1, 1, 0, w, free);
  if (sy > 0)
    linkSide(s, x0, y0, x0, y0 - 1, 1, 0, w, free);
  std::vector<Link>& links = links_[s];
  // Equal pairs share the same representative cell, so sorting puts them side by side for unique.
  std::sort(links.begin(), links.end());
  links.erase(std::unique(links.begin(), links.end()), links.end());
}

void PathRegions::label()
{
  for (Region& r : regions_)
    r.component = -1;
  int next = 0;
  // Borrows the flood buffer, which is free once the regions are built.
  std::vector<int>& stack = flood_;
  for (const std::vector<int>& list : sectorRegions_)
    for (int start : list)
    {
      if (regions_[start].component >= 0)
        continue;
      regions_[start].component = next;
      stack.assign(1, start);
      while (!stack.empty())
      {
        const int r = stack.back();
        stack.pop_back();
        // Following links one way is enough, because each touching pair is linked from both
        // sectors.
        for (const Link& l : links_[sectorOf(regions_[r].rep)])
          if (l.from == r && regions_[l.to].component < 0)
          {
            regions_[l.to].component = next;
            stack.push_back(l.to);
          }
      }
      ++next;
    }
}

int PathRegions::markCorridor(int startCell, int goalCell)
{
  const int start = cellRegion_[startCell], goal = cellRegion_[goalCell];
  // A new number drops the previous corridor at once, even if this search fails. On wrap-around
  // the marks are cleared and 0 is skipped, since unmarked regions hold it.
  if (++corridorMark_ == 0)
  {
    std::fill(corridor_.begin(), corridor_.end(), 0);
    corridorMark_ = 1;
  }
  if (++search_ == 0)
  {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    search_ = 1;
  }
  if (start < 0 || goal < 0)
    return 0;
  const int goalRep = regions_[goal].rep;
  open_.clear();
  stamp_[start] = search_;
  g_[start] = 0;
  parent_[start] = -1;
  closed_[start] = 0;
  const uint32_t h0 = distance(regions_[start].rep, goalRep);
  open_.push_back({h0, h0, regions_[start].rep, start});
  int expanded = 0;
  bool reached = false;
  while (!open_.empty())
  {
    std::pop_heap(open_.begin(), open_.end(), WorseRegion());
    const Node n = open_.back();
    open_.pop_back();
    // A cheaper way pushes a second entry instead of changing the first. Closed regions need no
    // reopening: link costs and the heuristic are the same octile measure, so the first expansion
    // has the lowest cost.
    if (closed_[n.region] || n.f != g_[n.region] + n.h)
      continue;  // a stale entry
    closed_[n.region] = 1;
    ++expanded;
    if (n.region == goal)
    {
      reached = true;
      break;
    }
    for (const Link& l : links_[sectorOf(n.rep)])
    {
      if (l.from != n.region)
        continue;
      const uint32_t g = g_[n.region] + l.cost;
      // First visit in this search, so the closed flag is left from an earlier one and the old
      // cost is not compared.
      if (stamp_[l.to] != search_)
      {
        stamp_[l.to] = search_;
        closed_[l.to] = 0;
      }
      else if (closed_[l.to] || g >= g_[l.to])
        continue;
      g_[l.to] = g;
      parent_[l.to] = n.region;
      const uint32_t h = distance(l.toRep, goalRep);
      open_.push_back({g + h, h, l.toRep, l.to});
      std::push_heap(open_.begin(), open_.end(), WorseRegion());
    }
  }
  if (!reached)
    return expanded;
  // The start's parent is -1, which ends the walk back.
  for (int r = goal; r != -1; r = parent_[r])
    corridor_[r] = corridorMark_;
  return expanded;
}
}  // namespace bwsim
