#include "ChokepointFinder.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <map>
#include <utility>

namespace BWTA::detail
{
namespace
{

// Border tiles of one region pair grouped into stretches: tiles within two tiles of each other
// belong to the same stretch.
std::vector<std::vector<int>> groupStretches(const Walkability& w, const std::vector<int>& tiles)
{
  std::vector<int> group(tiles.size(), -1);
  std::vector<std::vector<int>> stretches;
  for (std::size_t i = 0; i < tiles.size(); ++i)
  {
    if (group[i] >= 0)
      continue;
    const int g = static_cast<int>(stretches.size());
    stretches.emplace_back();
    std::vector<std::size_t> stack{i};
    group[i] = g;
    while (!stack.empty())
    {
      const std::size_t a = stack.back();
      stack.pop_back();
      stretches[g].push_back(tiles[a]);
      const int ax = tiles[a] % w.width, ay = tiles[a] / w.width;
      for (std::size_t b = 0; b < tiles.size(); ++b)
      {
        if (group[b] >= 0)
          continue;
        const int bx = tiles[b] % w.width, by = tiles[b] / w.width;
        if (std::abs(ax - bx) <= 2 && std::abs(ay - by) <= 2)
        {
          group[b] = g;
          stack.push_back(b);
        }
      }
    }
    std::sort(stretches[g].begin(), stretches[g].end());
  }
  return stretches;
}

bool isWallCell(const Walkability& w, int cx, int cy)
{
  if (cx < 0 || cy < 0 || cx >= 4 * w.width || cy >= 4 * w.height)
    return true;
  return w.clearance(cx, cy) <= 0.0f;
}

struct CrossSection
{
  bool found = false;
  Point side1, side2;
  double width = 0;
  double imbalance = 0; // how far the point stands off the middle of the section
  Point cell;            // the walk cell measured from
};

// A cross-section through a point off the middle of the passage runs slantwise or across a
// mouth's corner; only points near the middle measure the passage.
constexpr double maxImbalance = 12.0;

constexpr int maxRadius = 64; // walk cells searched around a point, at the most

// A walk cell at (dx, dy) cells from the measured one, with the offset in px from the measured
// cell's centre to the point of that cell nearest to it. Whole pixels, so that distances order
// exactly by their squares.
struct CellOffset
{
  std::int8_t dx, dy;
  std::int16_t px, py;
  int squared; // px^2 + py^2
};

// Every offset within maxRadius by distance, then in row order, so that walls found in this
// order at one distance come in the order a row-by-row scan meets them.
const std::vector<CellOffset>& offsetsByDistance()
{
  static const std::vector<CellOffset> offsets = [] {
    auto nearEdge = [](int d) { return d > 0 ? 8 * d - 4 : d < 0 ? 8 * d + 4 : 0; };
    std::vector<CellOffset> all;
    for (int dy = -maxRadius; dy <= maxRadius; ++dy)
      for (int dx = -maxRadius; dx <= maxRadius; ++dx)
      {
        const int px = nearEdge(dx), py = nearEdge(dy);
        all.push_back({static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy), static_cast<std::int16_t>(px),
                       static_cast<std::int16_t>(py), px * px + py * py});
      }
    std::stable_sort(all.begin(), all.end(),
                     [](const CellOffset& a, const CellOffset& b) { return a.squared < b.squared; });
    return all;
  }();
  return offsets;
}

// The first offset at least `squared` px^2 away.
std::vector<CellOffset>::const_iterator firstOffsetFrom(double squared)
{
  const std::vector<CellOffset>& all = offsetsByDistance();
  const int from = squared <= 0 ? 0 : squared >= 1e9 ? 1000000000 : static_cast<int>(squared);
  return std::lower_bound(all.begin(), all.end(), from,
                          [](const CellOffset& o, int v) { return o.squared < v; });
}

// A passage's width from the cross-section of a point whose nearest wall lies d1 px away: the
// far wall is at least as far and more than 150 degrees round, so the section spans more than
// sqrt(2 + 1.732) d1.
constexpr double widthPerNearDistance = 1.93;

// From a point inside the passage: the nearest wall, then the nearest wall on the far side
// (more than 150 degrees away), which together span the passage. The walls of a corner stand
// at 90 degrees and never qualify. Walls are searched in a square of `radius` cells.
//
// The section counts only when the far wall lies at most maxImbalance px beyond the near one
// and the section is at most `widest` px wide: the search stops at those distances, and
// answers not found when the section would break either bound.
CrossSection crossSectionAt(const Walkability& w, int cx, int cy, int radius, float clearance, double widest)
{
  const double px = 8.0 * cx + 4.0, py = 8.0 * cy + 4.0;
  CrossSection best;
  const std::vector<CellOffset>& all = offsetsByDistance();
  auto inSquare = [&](const CellOffset& o) { return std::abs(o.dx) <= radius && std::abs(o.dy) <= radius; };
  auto isWall = [&](const CellOffset& o) { return isWallCell(w, cx + o.dx, cy + o.dy); };
  auto wallPoint = [&](const CellOffset& o) {
    return Point{static_cast<int>(px) + o.px, static_cast<int>(py) + o.py};
  };

  // The nearest wall: no wall cell's nearest point lies closer than the clearance less half a
  // cell's diagonal. Of walls at one distance the first in row order, as hypot has them.
  const double nearest = std::max(0.0, clearance - 6.0);
  auto it = firstOffsetFrom(nearest * nearest);
  while (it != all.end() && !(inSquare(*it) && isWall(*it)))
    ++it;
  if (it == all.end())
    return best;
  const int nearSquared = it->squared;
  double d1 = 1e30;
  Point s1;
  for (; it != all.end() && it->squared == nearSquared; ++it)
    if (inSquare(*it) && isWall(*it))
    {
      const Point s = wallPoint(*it);
      const double d = std::hypot(s.x - px, s.y - py);
      if (d < d1)
      {
        d1 = d;
        s1 = s;
      }
    }
  if (widthPerNearDistance * d1 > widest)
    return best;

  // The far wall, from the near wall's distance outwards; the first distance with one decides.
  const double v1x = s1.x - px, v1y = s1.y - py;
  const double n1 = std::hypot(v1x, v1y);
  // Beyond the far wall's reach: past the imbalance, or where n1^2 + n^2 + 1.73 n1 n, less
  // than the section's width squared, exceeds the widest.
  double reach = d1 + maxImbalance + 1.0;
  const double b = 1.73 * n1, disc = b * b - 4 * (n1 * n1 - widest * widest);
  reach = std::min(reach, disc < 0 ? -1.0 : (std::sqrt(disc) - b) / 2);
  if (reach < 0)
    return best;
  const double reachSquared = reach * reach;
  double d2 = 1e30;
  Point s2;
  int farSquared = -1;
  for (it = firstOffsetFrom(nearSquared); it != all.end(); ++it)
  {
    if (farSquared >= 0 && it->squared != farSquared)
      break;
    if (farSquared < 0 && it->squared > reachSquared)
      return best;
    if (!inSquare(*it) || !isWall(*it))
      continue;
    const Point s = wallPoint(*it);
    const double vx = s.x - px, vy = s.y - py;
    if (v1x * vx + v1y * vy >= 0) // on the near wall's side: never past 150 degrees
      continue;
    const double n = std::hypot(vx, vy);
    if (v1x * vx + v1y * vy < -0.866 * n1 * n && n < d2)
    {
      d2 = n;
      s2 = s;
      farSquared = it->squared;
    }
  }
  if (d2 >= 1e30)
    return best;
  best.found = true;
  best.side1 = s1;
  best.side2 = s2;
  best.width = std::hypot(s1.x - s2.x, s1.y - s2.y);
  best.imbalance = d2 - d1;
  best.cell = {cx, cy};
  return best;
}

// Sections of one width are equally narrow, whichever cell measured them.
bool narrower(const CrossSection& a, const CrossSection& b) { return a.width < b.width - 1e-9; }

// A notch in a ragged cliff face, or a corner, also has two walls facing each other. A
// passage has walkable ground of the two regions on both sides of its cross-section.
constexpr double passageDepth = 40.0;

bool spansPassage(const Walkability& w, const RegionGrid& regions, const CrossSection& s, int regionA, int regionB)
{
  const double mx = (s.side1.x + s.side2.x) / 2.0, my = (s.side1.y + s.side2.y) / 2.0;
  const double len = std::hypot(s.side2.x - s.side1.x, s.side2.y - s.side1.y);
  if (len <= 0)
    return false;
  const double nx = -(s.side2.y - s.side1.y) / len, ny = (s.side2.x - s.side1.x) / len;
  for (int sign : {-1, 1})
  {
    const double px = mx + sign * passageDepth * nx, py = my + sign * passageDepth * ny;
    if (px < 0 || py < 0)
      return false;
    const int cx = static_cast<int>(px / 8), cy = static_cast<int>(py / 8);
    if (w.clearance(cx, cy) <= 0.0f || !w.inside(cx / 4, cy / 4))
      return false;
    const int r = regions.lookup[w.index(cx / 4, cy / 4)];
    if (r != regionA && r != regionB)
      return false;
  }
  return true;
}

// The border and the tiles within four tiles of it: the regions may have met at one end of a
// passage, and its narrowest section, or the middle of a long one, lies further in.
constexpr int searchReach = 4;

std::vector<int> searchTiles(const Walkability& w, const std::vector<int>& border)
{
  std::vector<std::uint8_t> mark(w.tileWalkable.size(), 0);
  std::vector<int> tiles;
  for (int t : border)
    for (int dy = -searchReach; dy <= searchReach; ++dy)
      for (int dx = -searchReach; dx <= searchReach; ++dx)
      {
        const int x = t % w.width + dx, y = t / w.width + dy;
        if (!w.inside(x, y) || mark[w.index(x, y)] || (!w.tileWalkable[w.index(x, y)] && !w.tilePartial[w.index(x, y)]))
          continue;
        mark[w.index(x, y)] = 1;
        tiles.push_back(w.index(x, y));
      }
  std::sort(tiles.begin(), tiles.end());
  return tiles;
}

ChokeData measure(const Walkability& w, const RegionGrid& regions, int regionA, int regionB,
                  const std::vector<int>& border)
{
  ChokeData choke;
  choke.regionA = regionA;
  choke.regionB = regionB;
  choke.borderTiles = border;

  // Every centred cross-section of the narrowest width: a passage longer than wide has many,
  // and the one nearest their mean stands for it. Only from tiles wholly walkable: the notches
  // of a ragged cliff face are no passage. The narrowest points first: a point's section is at
  // least about twice its clearance wide, so once one is found the wider points need not be
  // measured.
  struct Candidate
  {
    float clearance;
    int cx, cy;
  };
  std::vector<Candidate> candidates;
  for (int t : searchTiles(w, border))
    if (w.tileWalkable[t])
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
        {
          const int cx = 4 * (t % w.width) + dx, cy = 4 * (t / w.width) + dy;
          const float c = w.clearance(cx, cy);
          if (c > 0.0f)
            candidates.push_back({c, cx, cy});
        }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.clearance < b.clearance; });
  constexpr double margin = 0.01; // px: sections of one width are never measured apart
  std::vector<CrossSection> narrowest;
  for (const Candidate& p : candidates)
  {
    const double widest = narrowest.empty() ? 1e30 : narrowest.front().width + margin;
    if (widthPerNearDistance * (p.clearance - 6.0) > widest)
      break;
    // A centred point finds its far wall within its own clearance plus the imbalance.
    const int radius = std::min(maxRadius, static_cast<int>(std::ceil((p.clearance + maxImbalance + 8.0) / 8.0)) + 1);
    const CrossSection s = crossSectionAt(w, p.cx, p.cy, radius, p.clearance, widest);
    if (!s.found || s.imbalance > maxImbalance || !spansPassage(w, regions, s, regionA, regionB))
      continue;
    if (narrowest.empty() || narrower(s, narrowest.front()))
      narrowest.assign(1, s);
    else if (!narrower(narrowest.front(), s))
      narrowest.push_back(s);
  }
  CrossSection chosen;
  // Many cells beyond a passage's mouth measure the same two corners; each distinct section
  // counts once, so the sections along the passage decide where its middle is.
  for (CrossSection& c : narrowest)
    if (c.side2 < c.side1)
      std::swap(c.side1, c.side2);
  std::sort(narrowest.begin(), narrowest.end(), [](const CrossSection& a, const CrossSection& b) {
    return a.side1 != b.side1 ? a.side1 < b.side1 : a.side2 < b.side2;
  });
  narrowest.erase(std::unique(narrowest.begin(), narrowest.end(),
                              [](const CrossSection& a, const CrossSection& b) {
                                return a.side1 == b.side1 && a.side2 == b.side2;
                              }),
                  narrowest.end());
  double meanX = 0, meanY = 0;
  for (const CrossSection& c : narrowest)
  {
    meanX += (c.side1.x + c.side2.x) / 2.0;
    meanY += (c.side1.y + c.side2.y) / 2.0;
  }
  double best = 1e30;
  for (const CrossSection& c : narrowest)
  {
    const double d = std::hypot((c.side1.x + c.side2.x) / 2.0 - meanX / narrowest.size(),
                                (c.side1.y + c.side2.y) / 2.0 - meanY / narrowest.size());
    if (d < best - 1e-9)
    {
      best = d;
      chosen = c;
    }
  }

  if (!chosen.found)
  {
    // No wall in reach: a border across open ground. Its middle tile stands for it.
    const int t = border[border.size() / 2];
    const Point c{32 * (t % w.width) + 16, 32 * (t / w.width) + 16};
    chosen.side1 = chosen.side2 = c;
  }
  // Sides in a fixed order, so the pair reads the same whichever wall was found first.
  if (chosen.side2 < chosen.side1)
    std::swap(chosen.side1, chosen.side2);
  choke.side1 = chosen.side1;
  choke.side2 = chosen.side2;
  choke.center = {(choke.side1.x + choke.side2.x) / 2, (choke.side1.y + choke.side2.y) / 2};
  choke.width = std::hypot(choke.side1.x - choke.side2.x, choke.side1.y - choke.side2.y);
  return choke;
}

} // namespace

std::vector<ChokeData> findChokepoints(const Walkability& w, const RegionGrid& regions)
{
  std::map<std::pair<int, int>, std::vector<int>> borders;
  for (int y = 0; y < w.height; ++y)
    for (int x = 0; x < w.width; ++x)
    {
      const int t = w.index(x, y);
      const int r = regions.core[t];
      if (r < 0)
        continue;
      const int nx[2] = {x + 1, x};
      const int ny[2] = {y, y + 1};
      for (int k = 0; k < 2; ++k)
      {
        if (!w.walkable(nx[k], ny[k]))
          continue;
        const int n = w.index(nx[k], ny[k]);
        const int s = regions.core[n];
        if (s < 0 || s == r)
          continue;
        auto& list = borders[{std::min(r, s), std::max(r, s)}];
        list.push_back(t);
        list.push_back(n);
      }
    }

  std::vector<ChokeData> chokes;
  for (auto& [pair, tiles] : borders)
  {
    std::sort(tiles.begin(), tiles.end());
    tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
    for (const std::vector<int>& stretch : groupStretches(w, tiles))
      chokes.push_back(measure(w, regions, pair.first, pair.second, stretch));
  }
  std::sort(chokes.begin(), chokes.end(), [](const ChokeData& a, const ChokeData& b) {
    if (a.regionA != b.regionA)
      return a.regionA < b.regionA;
    if (a.center != b.center)
      return a.center < b.center;
    if (a.regionB != b.regionB)
      return a.regionB < b.regionB;
    return a.borderTiles < b.borderTiles;
  });
  return chokes;
}

} // namespace BWTA::detail
