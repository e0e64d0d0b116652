/*
 * Turns the region grid into one shape per region: tile count, centre and simplified outline. One
 * row-major scan gathers first tiles and coordinate sums, a second picks the tile nearest each
 * mean, and a last loop traces and simplifies the outlines. Centres and counts use the core grid,
 * while outlines follow the lookup grid, which also holds partly walkable tiles. Tracing walks
 * tile corners with the region on its right, and simplification then drops vertices that lie close
 * to a chord.
 */
#include "RegionShape.h"

#include <cmath>
#include <utility>

namespace BWTA::detail
{
namespace
{

const int dirX[4] = {1, 0, -1, 0}; // east, south, west, north (screen: y grows downwards)
const int dirY[4] = {0, 1, 0, -1};

double distanceToSegment(const Point& p, const Point& a, const Point& b)
{
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // The outline passes a corner twice where two of its tiles touch only diagonally, so a range can
  // start and end on the same point.
  if (len2 == 0)
    return std::hypot(p.x - a.x, p.y - a.y);
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Marks the vertices to keep strictly between first and last, whose ends the caller has already
// kept. last may equal p.size(), which stands for vertex 0 and closes the outline. The split
// vertex is always interior, so both halves are shorter and the recursion ends.
void simplifyRange(const std::vector<Point>& p, std::size_t first, std::size_t last, double tolerance,
                   std::vector<std::uint8_t>& keep)
{
  if (last <= first + 1)
    return;
  double farthest = -1;
  std::size_t at = first;
  const Point& b = p[last % p.size()];
  for (std::size_t i = first + 1; i < last; ++i)
  {
    const double d = distanceToSegment(p[i], p[first], b);
    if (d > farthest)
    {
      farthest = d;
      at = i;
    }
  }
  if (farthest <= tolerance)
    return;
  keep[at] = 1;
  simplifyRange(p, first, at, tolerance, keep);
  simplifyRange(p, at, last, tolerance, keep);
}

} // namespace

std::vector<Point> traceOutline(int width, int height, const std::vector<int>& label, int start)
{
  const int own = label[start];
  auto in = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height && label[y * width + x] == own;
  };
  // The tile at corner (vx, vy) in quadrant (qx, qy), each -1 or +1.
  auto quadrant = [&](int vx, int vy, int qx, int qy) { return in(qx < 0 ? vx - 1 : vx, qy < 0 ? vy - 1 : vy); };

  // start must be the set's first tile in row-major order: nothing of the set lies above it or to
  // its left, so its top edge is on the outline and the walk can return to this corner heading
  // east.
  const Point origin{start % width, start / width};
  std::vector<Point> corners;
  Point v = origin;
  int d = 0; // along the top edge of the first tile, the region on the right
  // Four directions at each tile corner: no walk has more distinct states, so this bounds the
  // loop.
  const std::size_t limit = 4 * static_cast<std::size_t>(width + 1) * (height + 1);
  for (std::size_t steps = 0; steps < limit; ++steps)
  {
    v.x += dirX[d];
    v.y += dirY[d];
    const int rx = -dirY[d], ry = dirX[d]; // right-hand normal
    const bool aheadRight = quadrant(v.x, v.y, dirX[d] + rx, dirY[d] + ry);
    const bool aheadLeft = quadrant(v.x, v.y, dirX[d] - rx, dirY[d] - ry);
    // With no tile ahead on the right the walk turns right, even if one lies ahead on the left;
    // tiles touching only diagonally are thus not joined. With both present it turns left, and
    // with only the right one it goes straight on. A single tile at (0, 0) yields (32, 0), (32,
    // 32), (0, 32), (0, 0).
    int next = d;
    if (!aheadRight)
      next = (d + 1) % 4;
    else if (aheadLeft)
      next = (d + 3) % 4;
    if (next != d)
      corners.push_back({32 * v.x, 32 * v.y});
    d = next;
    if (v == origin && d == 0)
      break;
  }
  // Start the list at the first tile's top-left corner.
  if (!corners.empty() && corners.back() == Point{32 * origin.x, 32 * origin.y})
  {
    corners.insert(corners.begin(), corners.back());
    corners.pop_back();
  }
  return corners;
}

std::vector<Point> simplifyOutline(const std::vector<Point>& points, double tolerance)
{
  const std::size_t n = points.size();
  if (n <= 3)
    return points;
  // A closed outline has no end points, so it is cut at vertex 0 and the vertex farthest from it,
  // and each half is simplified on its own.
  std::size_t far = 0;
  double farthest = -1;
  for (std::size_t i = 1; i < n; ++i)
  {
    const double d = std::hypot(points[i].x - points[0].x, points[i].y - points[0].y);
    if (d > farthest)
    {
      farthest = d;
      far = i;
    }
  }
  std::vector<std::uint8_t> keep(n, 0);
  keep[0] = keep[far] = 1;
  simplifyRange(points, 0, far, tolerance, keep);
  simplifyRange(points, far, n, tolerance, keep);
  std::vector<Point> out;
  for (std::size_t i = 0; i < n; ++i)
    if (keep[i])
      out.push_back(points[i]);
  return out;
}

std::vector<RegionShape> shapeRegions(const Walkability& w, const RegionGrid& regions)
{
  std::vector<RegionShape> shapes(regions.count);
  std::vector<double> sumX(regions.count, 0.0), sumY(regions.count, 0.0);
  std::vector<int> firstLookup(regions.count, -1);
  const int tiles = w.width * w.height;
  for (int t = 0; t < tiles; ++t)
  {
    const int l = regions.lookup[t];
    if (l >= 0 && firstLookup[l] < 0)
      firstLookup[l] = t;
    const int r = regions.core[t];
    if (r < 0)
      continue;
    RegionShape& s = shapes[r];
    if (s.firstTile < 0)
      s.firstTile = t;
    ++s.tileCount;
    sumX[r] += t % w.width;
    sumY[r] += t / w.width;
  }
  std::vector<double> best(regions.count, 1e30);
  for (int t = 0; t < tiles; ++t)
  {
    const int r = regions.core[t];
    if (r < 0)
      continue;
    // Each region has at least one core tile, so the count is not zero. The mean itself may fall
    // outside a bent region, which is why a tile is chosen; on a tie the earlier tile stays.
    const double mx = sumX[r] / shapes[r].tileCount, my = sumY[r] / shapes[r].tileCount;
    const double d = std::hypot(t % w.width - mx, t / w.width - my);
    if (d < best[r])
    {
      best[r] = d;
      shapes[r].center = {32 * (t % w.width) + 16, 32 * (t / w.width) + 16};
    }
  }
  for (int r = 0; r < regions.count; ++r)
  {
    // A thin diagonal sliver could simplify to a segment; it keeps its full outline then.
    std::vector<Point> outline = traceOutline(w.width, w.height, regions.lookup, firstLookup[r]);
    // 24 px flattens diagonal staircases, whose corners lie about 22.6 px (32 / sqrt(2)) off the
    // chord, but keeps a corner a full 32 px tile away from it.
    shapes[r].outline = simplifyOutline(outline, 24.0);
    if (shapes[r].outline.size() < 3)
      shapes[r].outline = std::move(outline);
  }
  return shapes;
}

} // namespace BWTA::detail
