/*
 * Answers terrain questions by combining the cached ground distances and walkability with BWTA's
 * regions and paths. Points beside a line come from getPerpendicularPoints, which chokepoint sides
 * and region edges share and which relies on getPositionTowards for the final length.
 * getRegionPolygonPoints runs a pipeline over one list: an inner point per edge, then
 * straightening, pulling inwards and straightening again. A ground distance of -1 means that there
 * is no path. The one state kept here is the walkable map centre, computed on first use.
 */
#include "core/PathHelpers.h"

#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/Walkability.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace BWAPI;

// Invalid means not yet computed, None means the search ran and found nothing; the two must stay
// distinct.
Position mapCenterWalkable = Positions::Invalid;

BWTA::Region* regionOf(TilePosition tile)
{
  return tile.isValid() ? BWTA::getRegion(tile) : nullptr;
}

namespace
{
constexpr int NearByGround = 384;
constexpr int MaxReachableDraws = 4096;


int approx(Position a, Position b)
{
  return a.getApproxDistance(b);
}

bool isWalkable(TilePosition t)
{
  return isWalkableTile(walkabilityGrid, t.x(), t.y());
}
}  // namespace

// The target's walkability is tested before the distance lookup; the start's is not tested here.
// The limit is exclusive: with anyDistance false, 383 passes and 384 fails.
bool isGroundReachable(bool anyDistance, TilePosition from, TilePosition to)
{
  if (!isWalkable(to))
    return false;
  const int d = getGroundDistance(from, to);
  return d != -1 && (anyDistance || d < NearByGround);
}

bool isNearByGround(Position from, Position to)
{
  return isGroundReachable(false, TilePosition(from), TilePosition(to));
}

std::vector<TilePosition> getShortestTilePath(TilePosition from, TilePosition to)
{
  return BWTA::getShortestPath(from, to);
}

Position getPathPoint(int maxLength, TilePosition from, TilePosition to)
{
  if (from == to)
    return pixelOf(from);
  if (!isWalkable(to) || getGroundDistance(from, to) == -1)
    return pixelOf(to);
  const std::vector<TilePosition> path = getShortestTilePath(from, to);
  const std::size_t n = path.size();
  if (n <= 2)
    return pixelOf(to);
  int total = 0;
  std::size_t i = 1;
  for (;; ++i)
  {
    const int dx = path[i].x() - path[i - 1].x();
    const int dy = path[i].y() - path[i - 1].y();
    // The cast cuts the root to a whole number before the multiplication, so a diagonal step of
    // 1.41 tiles counts 32 like a straight one. With maxLength 100 the total runs 32, 64, 96, 128
    // and the walk stops at path[4]. A maxLength beyond the whole path gives its last tile.
    total += 32 * static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    if (i == n - 1 || total > maxLength)
      break;
  }
  return pixelOf(path[i]);
}

Position getPositionTowards(int distance, bool beyondTarget, Position from, Position to)
{
  // Equal points would make d zero and break the divisions below.
  if (from == to || distance == 0)
    return from;
  const double d = approx(from, to);
  // From (100,100) to (200,100) with distance 50, reach is 50 and x becomes 150; with
  // beyondTarget, reach is 150 and x becomes 250.
  const double reach = distance + (beyondTarget ? d : 0.0);
  const int x = from.x() + static_cast<int>((reach / d) * (to.x() - from.x()));
  const int y = from.y() + static_cast<int>((reach / d) * (to.y() - from.y()));
  return getRandomWalkablePosition(false, x, y);
}

Position getMapCenterWalkable()
{
  if (mapCenterWalkable != Positions::Invalid)
    return mapCenterWalkable;
  // Stored before the search, so that a failed one also counts as done and is not repeated.
  mapCenterWalkable = Positions::None;
  const int width = gameState->mapWidth, height = gameState->mapHeight;
  if (gameState->startLocations.empty())
    return mapCenterWalkable = getRandomWalkablePosition(true, width * 32 / 2, height * 32 / 2);
  const TilePosition start = *gameState->startLocations.begin();
  const TilePosition center(width / 2, height / 2);
  if (isGroundReachable(true, start, center))
    return mapCenterWalkable = pixelOf(center);
  // Tries tiles on one diagonal, outwards from the centre: for (64,64) first (65,65), then
  // (63,63), up to 16 tiles each way.
  for (int k = 1; k <= 16; ++k)
  {
    const TilePosition further(center.x() + k, center.y() + k), nearer(center.x() - k, center.y() - k);
    if (isGroundReachable(true, start, further))
      return mapCenterWalkable = pixelOf(further);
    if (isGroundReachable(true, start, nearer))
      return mapCenterWalkable = pixelOf(nearer);
  }
  return mapCenterWalkable;
}

Position getRandomMapPosition(int radius, Position center)
{
  // The raw random numbers serve as angles in radians, one per axis, so the x and y offsets vary
  // independently, each at most radius. With radius 224 and centre x 1600, the column lies between
  // 43 and 57.
  const double r1 = std::rand();
  const double r2 = std::rand();
  int x = static_cast<int>((std::cos(r1) * radius + center.x()) * 0.03125);
  int y = static_cast<int>((std::sin(r2) * radius + center.y()) * 0.03125);
  if (x >= groundMapWidth - 1)
    x = groundMapWidth - 2;
  if (x <= 1)
    x = 2;
  if (y >= groundMapHeight - 1)
    y = groundMapHeight - 1;
  if (y <= 1)
    y = 2;
  return Position(x * 32, y * 32);
}

Position getRandomReachablePosition(Position center, Position from, Position to)
{
  const int direct = getGroundDistance(TilePosition(from), TilePosition(to));
  if (direct == -1)
  {
    debugLog("No path from pos1 to pos2");
    return getRandomMapPosition(224, center);
  }
  Position p = Positions::None;
  for (int draw = 0; draw < MaxReachableDraws; ++draw)
  {
    p = getRandomMapPosition(224, center);
    const int d = getGroundDistance(TilePosition(p), TilePosition(to));
    // Accepts a path up to 127 pixels longer than the direct one: with direct 1000, a draw at 1127
    // is taken and one at 1128 is not. The draw limit ends the loop when nothing around the centre
    // qualifies.
    if (d != -1 && d - 128 < direct)
      return p;
  }
  return p;
}

std::pair<Position, Position> getPerpendicularPoints(int distance, const std::pair<Position, Position>& segment)
{
  const Position a = segment.first, b = segment.second;
  const Position m(std::abs((a.x() + b.x()) / 2), std::abs((a.y() + b.y()) / 2));
  // The line through the midpoint is y = k * x + c. For (200,100) and (100,200) the midpoint is
  // (150,150), k is 1 and c is 0, so distance 64 aims at (86,86) and (214,214).
  const double k = a.y() == b.y() ? 0.0 : static_cast<double>(a.x() - b.x()) / (b.y() - a.y());
  const double c = m.y() - k * m.x();
  const int x1 = std::max(m.x() - distance, 2);
  const int y1 = std::max(static_cast<int>(k * x1 + c), 2);
  const int x2 = std::max(m.x() + distance, 2);
  const int y2 = std::max(static_cast<int>(k * x2 + c), 2);
  // The aim points are distance pixels away in x alone, too far on a sloped line, so they only
  // give the direction and getPositionTowards sets the length.
  return {getPositionTowards(distance, false, m, Position(x1, y1)),
          getPositionTowards(distance, false, m, Position(x2, y2))};
}

std::pair<Position, Position> getChokepointSidePoints(BWTA::Chokepoint* chokepoint)
{
  if (chokepoint == nullptr)
    return {Positions::None, Positions::None};
  return getPerpendicularPoints(96, chokepoint->getSides());
}

BWTA::Region* getHigherGroundRegion(BWTA::Chokepoint* chokepoint, TilePosition& ref)
{
  const auto [p1, p2] = getChokepointSidePoints(chokepoint);
  const TilePosition t1(p1), t2(p2);
  const int h1 = Broodwar->getGroundHeight(t1), h2 = Broodwar->getGroundHeight(t2);
  if (h1 > h2)
    return BWTA::getRegion(t1);
  if (h1 < h2)
    return BWTA::getRegion(t2);
  // On level ground the first side is checked first, so the second wins when neither reaches ref,
  // and also when both are equally far.
  const int d1 = getGroundDistance(t1, ref);
  if (d1 == -1)
    return BWTA::getRegion(t2);
  const int d2 = getGroundDistance(t2, ref);
  // A side without a ground path is never nearer than one with a path.
  if (d2 == -1)
    return BWTA::getRegion(t1);
  return d1 < d2 ? BWTA::getRegion(t1) : BWTA::getRegion(t2);
}

std::vector<Position> getRegionPolygonPoints(BWTA::Region* region)
{
  const Position center = region->getCenter();
  const BWTA::Polygon polygon = region->getPolygon();
  std::vector<Position> points;
  // Written as i + 1 < size because size() is unsigned: size() - 1 would wrap round for an empty
  // polygon.
  for (std::size_t i = 0; i + 1 < polygon.size(); ++i)
  {
    const Position p = getEdgeInnerPoint(region, center, polygon[i], polygon[i + 1]);
    if (p != Positions::None)
      points.push_back(p);
  }
  straightenPoints(points);
  pullPointsTowardsCenter(points, region, center);
  // Pulling moves points, which can create new detours, hence the second pass.
  straightenPoints(points);
  return points;
}

Position getEdgeInnerPoint(BWTA::Region* region, Position center, Position a, Position b)
{
  const auto [q1, q2] = getPerpendicularPoints(64, {a, b});
  // Of the two points beside the edge, the one nearer the centre is taken as the inner one; if it
  // still lies in another region, the caller drops the edge.
  const Position q = approx(q1, center) < approx(q2, center) ? q1 : q2;
  return BWTA::getRegion(TilePosition(q)) == region ? q : Positions::None;
}

void straightenPoints(std::vector<Position>& points)
{
  bool changed = true;
  while (changed)
  {
    changed = false;
    // A first point that the last one passes by on its way to the second is a detour.
    while (points.size() >= 3)
    {
      const Position last = points.back();
      if (approx(last, points[1]) < approx(last, points[0]) || approx(last, points[1]) < approx(points[0], points[1]))
        points.erase(points.begin());
      else
        break;
    }
    for (std::size_t i = 0; i + 2 < points.size(); ++i)
    {
      const Position a = points[i], b = points[i + 1], c = points[i + 2];
      // The middle point goes when skipping it is shorter than either leg: for x values 0, 100, 60
      // on a line, 60 is less than 100, so 100 is removed.
      if (approx(a, c) < approx(a, b) || approx(a, c) < approx(b, c))
      {
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(i + 1));
        // Indexes have shifted, so the scan restarts from the front. Each restart has removed a
        // point, which guarantees an end.
        changed = true;
        break;
      }
    }
  }
}

void pullPointsTowardsCenter(std::vector<Position>& points, BWTA::Region* region, Position center)
{
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
  {
    const int di = approx(points[i], center);
    if (di <= 128)
      continue;
    // Lets the next point be at most 64 pixels farther out than this one. With di 200 and the next
    // at 400, steps of 64 give roughly 336, 272, 208. Points already pulled set the limit for
    // their successors.
    while (approx(points[i + 1], center) - 64 > di)
    {
      const Position q = getPositionTowards(64, false, points[i + 1], center);
      // A step that makes no progress would loop forever, and one that leaves the region is
      // discarded.
      if (q == points[i + 1] || BWTA::getRegion(TilePosition(q)) != region)
        break;
      points[i + 1] = q;
    }
  }
}

Position getNearestPolygonPoint(BWTA::Region* region, Position p)
{
  int best = 9999999;
  Position result = Positions::None;
  for (const Position& vertex : region->getPolygon())
    if (approx(vertex, p) < best)
    {
      best = approx(vertex, p);
      result = vertex;
    }
  const Position c = region->getCenter();
  // None comes from an empty outline; a vertex on the centre would divide by zero below.
  if (result == Positions::None || result == c)
    return result;
  // A vertex 100 pixels from the centre gets ratio 0.1, so it moves a tenth of the way, 10 pixels.
  const double ratio = 10.0 / approx(result, c);
  const int x = result.x() + static_cast<int>(ratio * (c.x() - result.x()));
  const int y = result.y() + static_cast<int>(ratio * (c.y() - result.y()));
  return Position(std::max(1, std::min(x, walkabilityWidth * 32 - 1)),
                  std::max(1, std::min(y, walkabilityHeight * 32 - 1)));
}
