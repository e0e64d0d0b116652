#include "bwsim/PathFinder.h"
#include "bwsim/PathRegions.h"
#include "bwsim/Pathing.h"
#include "bwsim/Terrain.h"
#include "bwsim/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bwsim
{
namespace
{
// A 32 x 32 tile map with a wall down column 15 from row 0 to row 27: the way round is south.
// The wall is `thickness` walk cells thick from x 480.
Terrain walledMap(bool closed = false, int thickness = 4)
{
  Terrain t(32, 32);
  for (int wy = 0; wy < (closed ? 128 : 112); ++wy)
    for (int wx = 60; wx < 60 + thickness; ++wx)
      t.setWalkable(wx, wy, false);
  t.computeComponents();
  return t;
}

// Every leg of the path stays on passable cells.
void expectWalkable(const PathFinder& pf, int sx, int sy, const std::vector<PathPoint>& path)
{
  PathPoint from{sx, sy};
  for (const PathPoint& p : path)
  {
    EXPECT_TRUE(pf.lineClear(from.x, from.y, p.x, p.y)) << from.x << "," << from.y << " -> " << p.x << "," << p.y;
    from = p;
  }
}

double length(int sx, int sy, const std::vector<PathPoint>& path)
{
  double d = 0;
  for (const PathPoint& p : path)
  {
    d += std::hypot(p.x - sx, p.y - sy);
    sx = p.x;
    sy = p.y;
  }
  return d;
}

TEST(PathFinder, OpenGroundIsOneStraightLeg)
{
  PathFinder pf;
  pf.init(Terrain(32, 32));
  std::vector<PathPoint> path;
  EXPECT_TRUE(pf.find(100, 100, 900, 700, path));
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(path[0].x, 900);
  EXPECT_EQ(path[0].y, 700);
}

// A line is clear when every pixel on it, both ends too, lies on free ground: one beside a
// wall is clear whichever way it runs, one ending on the wall's first pixel is not.
TEST(PathFinder, ALineIsClearUpToTheWallsFirstPixel)
{
  PathFinder pf;
  pf.init(walledMap());
  struct Case
  {
    int x0, y0, x1, y1;
    bool clear;
  };
  const Case cases[] = {
      {100, 100, 479, 100, true},  {100, 100, 480, 100, false}, {479, 100, 100, 100, true},
      {480, 100, 100, 100, false}, {479, 100, 479, 800, true},  {479, 100, 100, 600, true},
      {512, 100, 900, 100, true},  {511, 100, 900, 100, false}, {470, 890, 520, 890, false},
      {470, 900, 520, 900, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pf.lineClear(c.x0, c.y0, c.x1, c.y1), c.clear)
        << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
}

TEST(PathFinder, GoesRoundAWallTheShortWay)
{
  PathFinder pf;
  pf.init(walledMap());
  std::vector<PathPoint> path;
  ASSERT_TRUE(pf.find(200, 300, 800, 300, path));
  expectWalkable(pf, 200, 300, path);
  EXPECT_EQ(path.back().x, 800);
  EXPECT_EQ(path.back().y, 300);
  // Down past the wall's end at y 896 and back up: a little over 2 x 620 + the width.
  double len = length(200, 300, path);
  EXPECT_GT(len, 1200);
  EXPECT_LT(len, 1400);
  bool belowWall = false;
  for (const PathPoint& p : path)
    belowWall = belowWall || p.y >= 896;
  EXPECT_TRUE(belowWall);

  // The same search again gives the same path: buffers are reused, not stale.
  std::vector<PathPoint> again;
  ASSERT_TRUE(pf.find(200, 300, 800, 300, again));
  ASSERT_EQ(again.size(), path.size());
  for (size_t i = 0; i < path.size(); ++i)
    EXPECT_TRUE(again[i].x == path[i].x && again[i].y == path[i].y);
}

// A wall of one walk cell parts the ground as a thick one does.
TEST(PathFinder, UnreachableGoalLeadsToTheNearestReachableCell)
{
  for (const int thickness : {4, 1})
  {
    SCOPED_TRACE(thickness);
    PathFinder pf;
    pf.init(walledMap(true, thickness));
    EXPECT_FALSE(pf.connected(200, 300, 800, 300));
    EXPECT_TRUE(pf.connected(200, 300, 470, 900));
    std::vector<PathPoint> path;
    EXPECT_FALSE(pf.find(200, 300, 800, 300, path));
    ASSERT_FALSE(path.empty());
    expectWalkable(pf, 200, 300, path);
    // It ends against the wall's west face, level with the goal.
    EXPECT_GE(path.back().x, 470);
    EXPECT_LT(path.back().x, 480);
    EXPECT_NEAR(path.back().y, 300, 8);
  }
}

// A search cut short by its budget ends at the cell it reached nearest the goal (against the
// wall, level with it), to go on from there; not where it started.
TEST(PathFinder, ASearchCutShortEndsAtTheCellNearestTheGoal)
{
  PathFinder pf;
  pf.init(walledMap());
  std::vector<PathPoint> path;
  EXPECT_FALSE(pf.find(200, 300, 800, 300, path, 200));
  ASSERT_FALSE(path.empty());
  expectWalkable(pf, 200, 300, path);
  EXPECT_GE(path.back().x, 440);
  EXPECT_LT(path.back().x, 480);
  EXPECT_NEAR(path.back().y, 300, 40);
}

TEST(PathFinder, BuildingsBlockUntilCleared)
{
  PathFinder pf;
  pf.init(Terrain(32, 32));
  // A 4 x 3 building squarely on the line.
  pf.blockBox(448, 256, 575, 351);
  EXPECT_FALSE(pf.passablePixel(500, 300));
  std::vector<PathPoint> path;
  ASSERT_TRUE(pf.find(300, 300, 700, 300, path));
  EXPECT_GT(path.size(), 1u);
  expectWalkable(pf, 300, 300, path);

  pf.clearBlocked();
  ASSERT_TRUE(pf.find(300, 300, 700, 300, path));
  EXPECT_EQ(path.size(), 1u);
}

TEST(PathFinder, GoalInsideABlockerStopsAtItsEdge)
{
  PathFinder pf;
  pf.init(Terrain(32, 32));
  pf.blockBox(448, 256, 575, 351);
  std::vector<PathPoint> path;
  EXPECT_FALSE(pf.find(100, 300, 470, 304, path));
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(pf.passablePixel(path.back().x, path.back().y));
  EXPECT_LT(std::abs(path.back().x - 444), 8);
}

// Round a blocked goal the free cells north, west, east and south of it are equally near: the
// path ends at the lowest-numbered of them, the northern one, whichever side it comes from.
TEST(PathFinder, ABlockedGoalEndsAtTheNearestFreeCellOfLowestIndex)
{
  for (const PathPoint start : {PathPoint{100, 700}, PathPoint{700, 100}, PathPoint{700, 700}, PathPoint{100, 100},
                                PathPoint{404, 100}, PathPoint{100, 404}, PathPoint{404, 700}, PathPoint{700, 404}})
  {
    SCOPED_TRACE(start.x * 1000 + start.y);
    PathFinder pf;
    pf.init(Terrain(32, 32));
    pf.blockBox(384, 384, 423, 423);  // walk cells 48 to 52 each way
    std::vector<PathPoint> path;
    EXPECT_FALSE(pf.find(start.x, start.y, 404, 404, path));
    ASSERT_FALSE(path.empty());
    expectWalkable(pf, start.x, start.y, path);
    EXPECT_EQ(path.back().x >> 3, 50);
    EXPECT_EQ(path.back().y >> 3, 47);
  }
}

// On open ground every sector is joined to each neighbour both ways, the last row and column
// too, whether or not the map's size is a whole number of sectors.
TEST(PathFinder, OpenGroundIsConnectedAcrossEverySectorEdge)
{
  const int sector = PathRegions::kSector * 8;  // pixels
  for (const auto& size : {std::pair<int, int>{32, 32}, std::pair<int, int>{20, 36}})
  {
    SCOPED_TRACE(size.first * 100 + size.second);
    PathFinder pf;
    pf.init(Terrain(size.first, size.second));
    const int width = size.first * 32, height = size.second * 32;
    for (int y = sector / 2; y + sector / 2 < height + sector; y += sector)
      for (int x = sector / 2; x + sector / 2 < width + sector; x += sector)
      {
        const int cx = std::min(x, width - 4), cy = std::min(y, height - 4);
        const int right = std::min(x + sector, width - 4), below = std::min(y + sector, height - 4);
        EXPECT_TRUE(pf.connected(cx, cy, right, cy)) << cx << "," << cy;
        EXPECT_TRUE(pf.connected(right, cy, cx, cy)) << cx << "," << cy;
        EXPECT_TRUE(pf.connected(cx, cy, cx, below)) << cx << "," << cy;
        EXPECT_TRUE(pf.connected(cx, below, cx, cy)) << cx << "," << cy;
      }
    EXPECT_TRUE(pf.connected(4, 4, width - 4, height - 4));
    EXPECT_TRUE(pf.connected(width - 4, height - 4, 4, 4));
  }
}

// A wall one cell thick on either side of a sector edge, open at its south end: the way from
// either side to the other goes round the end, never through the wall.
TEST(PathFinder, AThinWallOnASectorEdgeIsWalkedRound)
{
  const int edge = 4 * PathRegions::kSector;  // the first cell of the fifth sector column
  for (const int column : {edge - 1, edge})
    for (const int from : {-1, 1})
    {
      SCOPED_TRACE(column * 10 + from);
      Terrain t(32, 32);
      for (int wy = 0; wy < 112; ++wy)
        t.setWalkable(column, wy, false);
      t.computeComponents();
      PathFinder pf;
      pf.init(t);
      const int x = column * 8 + 4;
      std::vector<PathPoint> path;
      ASSERT_TRUE(pf.find(x + from * 100, 300, x - from * 100, 300, path));
      expectWalkable(pf, x + from * 100, 300, path);
      EXPECT_EQ(path.back().x, x - from * 100);
      EXPECT_GT(length(x + from * 100, 300, path), 1000);
    }
}

TEST(PathFinder, OffMapPointsAreClamped)
{
  PathFinder pf;
  pf.init(Terrain(16, 16));
  std::vector<PathPoint> path;
  EXPECT_TRUE(pf.find(-50, -50, 9999, 9999, path));
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(path[0].x, 511);
  EXPECT_EQ(path[0].y, 511);
}
// Exact grid distances from one cell (tenths of a cell; UINT32_MAX unreachable), by plain
// Dijkstra over the same steps the search takes: eight ways, no cutting corners.
std::vector<uint32_t> distancesFrom(const PathFinder& pf, int cx, int cy)
{
  const int w = pf.cellsWide(), h = pf.cellsHigh();
  std::vector<uint32_t> d(static_cast<size_t>(w) * h, UINT32_MAX);
  using Entry = std::pair<uint32_t, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  d[cy * w + cx] = 0;
  open.push({0, cy * w + cx});
  const int dxs[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dys[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open.empty())
  {
    auto [g, c] = open.top();
    open.pop();
    if (g != d[c])
      continue;
    const int x = c % w, y = c / w;
    for (int k = 0; k < 8; ++k)
    {
      const int nx = x + dxs[k], ny = y + dys[k];
      if (!pf.passable(nx, ny) || (k >= 4 && (!pf.passable(nx, y) || !pf.passable(x, ny))))
        continue;
      const uint32_t ng = g + (k >= 4 ? 14 : 10);
      if (ng < d[ny * w + nx])
      {
        d[ny * w + nx] = ng;
        open.push({ng, ny * w + nx});
      }
    }
  }
  return d;
}

// The free cell nearest a goal cell among those reached, as the search must pick it.
int nearestReached(const PathFinder& pf, const std::vector<uint32_t>& d, int goal)
{
  const int w = pf.cellsWide();
  int best = -1, bestD = 0;
  for (int c = 0; c < static_cast<int>(d.size()); ++c)
  {
    if (d[c] == UINT32_MAX)
      continue;
    const int dx = std::abs(c % w - goal % w), dy = std::abs(c / w - goal / w);
    const int od = 14 * std::min(dx, dy) + 10 * (std::max(dx, dy) - std::min(dx, dy));
    if (best < 0 || od < bestD)
    {
      best = c;
      bestD = od;
    }
  }
  return best;
}

// A shipped map with its resources and a few buildings on the grid, searched between fixed
// pseudo-random points and checked against exact distances: every path walkable and ending at
// the goal, near the shortest, and a goal that cannot be reached answered with the reachable
// cell nearest it. `connected` agrees with the exact search.
class PathsOnMap : public ::testing::TestWithParam<const char*>
{
};

TEST_P(PathsOnMap, ValidNearShortestAndUnreachableHandled)
{
  World w(Terrain::load(std::string(BWSIM_MAPS_DIR "/") + GetParam()), 1);
  int a = w.addPlayer({"a", BWAPI::Races::Terran, -1, false, false});
  w.start();
  for (int i = 0; i < 6; ++i)
    w.createUnit(BWAPI::UnitTypes::Terran_Barracks, a, 1100 + i * 300, 900 + i * 400);
  pathing::prepare(w);
  PathFinder& pf = w.navigation().finder;
  std::mt19937 rng(11);
  auto freePoint = [&] {
    int x, y;
    do
    {
      x = static_cast<int>(rng() % (pf.cellsWide() * 8));
      y = static_cast<int>(rng() % (pf.cellsHigh() * 8));
    } while (!pf.passablePixel(x, y));
    return PathPoint{x, y};
  };
  int unreachable = 0;
  for (int s = 0; s < 3; ++s)
  {
    const PathPoint from = freePoint();
    const std::vector<uint32_t> d = distancesFrom(pf, from.x >> 3, from.y >> 3);
    std::vector<PathPoint> goals;
    for (int g = 0; g < 4; ++g)
      goals.push_back(freePoint());
    goals.push_back({1296, 2576});  // inside Outpost's island; open ground elsewhere
    goals.push_back({w.terrain().starts[0].x * 32 + 60, w.terrain().starts[0].y * 32 + 40});  // under nothing
    for (const PathPoint& to : goals)
    {
      SCOPED_TRACE(testing::Message() << from.x << "," << from.y << " -> " << to.x << "," << to.y);
      const int goal = (to.y >> 3) * pf.cellsWide() + (to.x >> 3);
      const bool reachable = pf.passablePixel(to.x, to.y) && d[goal] != UINT32_MAX;
      std::vector<PathPoint> path;
      EXPECT_EQ(pf.find(from.x, from.y, to.x, to.y, path), reachable);
      EXPECT_EQ(pf.connected(from.x, from.y, to.x, to.y), reachable);
      ASSERT_FALSE(path.empty());
      expectWalkable(pf, from.x, from.y, path);
      if (reachable)
      {
        EXPECT_TRUE(path.back().x == to.x && path.back().y == to.y);
        EXPECT_LE(length(from.x, from.y, path), d[goal] * 0.8 * 1.06 + 8);
      }
      else
      {
        ++unreachable;
        const int near = nearestReached(pf, d, goal);
        EXPECT_EQ((path.back().y >> 3) * pf.cellsWide() + (path.back().x >> 3), near);
      }
    }
  }
  if (std::string(GetParam()) == "Outpost.map")
  {
    EXPECT_GE(unreachable, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, PathsOnMap,
                         ::testing::Values("Crossing.map", "Quadrant.map", "Alliance.map", "Outpost.map"));

// A wall across the middle of one sector leaves it two regions: a gap two cells high along its
// top and one six cells high along its bottom. Between two points level with the wall's foot the
// way through the low gap is the short one; the corridor, costed from region to region by their
// centres, must take it, where the region above the gap would draw it over the top.
TEST(PathFinder, ASplitSectorIsCrossedThroughTheGapNearerTheWay)
{
  Terrain t(16, 16);  // 4 x 4 sectors
  for (int wy = 18; wy < 26; ++wy)
    for (int wx = 16; wx < 32; ++wx)
      t.setWalkable(wx, wy, false);
  t.computeComponents();
  PathFinder pf;
  pf.init(t);
  const PathPoint from{12 * 8 + 4, 25 * 8 + 4}, to{35 * 8 + 4, 25 * 8 + 4};
  const std::vector<uint32_t> d = distancesFrom(pf, from.x >> 3, from.y >> 3);
  std::vector<PathPoint> path;
  ASSERT_TRUE(pf.find(from.x, from.y, to.x, to.y, path));
  expectWalkable(pf, from.x, from.y, path);
  EXPECT_LE(length(from.x, from.y, path), d[(to.y >> 3) * pf.cellsWide() + (to.x >> 3)] * 0.8 * 1.06 + 8);
  for (const PathPoint& p : path)
    EXPECT_GE(p.y, 18 * 8) << p.x << "," << p.y;  // never over the wall
}

// Boxes placed, overlapped and taken away again, with searches in between, leave the same
// regions as a fresh grid with only the boxes that stay: the same paths and components.
TEST(PathFinder, ChangedGridMatchesAFreshOne)
{
  const Terrain t = walledMap();
  PathFinder changed, fresh;
  changed.init(t);
  fresh.init(t);
  struct Box
  {
    int l, t, r, b;
  };
  std::mt19937 rng(5);
  std::vector<Box> boxes;
  for (int i = 0; i < 40; ++i)
  {
    const int x = static_cast<int>(rng() % 960), y = static_cast<int>(rng() % 960);
    boxes.push_back({x, y, x + 40 + static_cast<int>(rng() % 120), y + 30 + static_cast<int>(rng() % 90)});
  }
  std::vector<PathPoint> path;
  for (size_t i = 0; i < boxes.size(); ++i)
  {
    changed.blockBox(boxes[i].l, boxes[i].t, boxes[i].r, boxes[i].b);
    if (i % 3 == 2)
      changed.find(40, 40, 1000, 1000, path);
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    if (i % 4 == 1)
    {
      changed.unblockBox(boxes[i].l, boxes[i].t, boxes[i].r, boxes[i].b);
      changed.find(1000, 40, 40, 1000, path);
    }
    else
      fresh.blockBox(boxes[i].l, boxes[i].t, boxes[i].r, boxes[i].b);
  for (int y = 0; y < changed.cellsHigh(); ++y)
    for (int x = 0; x < changed.cellsWide(); ++x)
      ASSERT_EQ(changed.passable(x, y), fresh.passable(x, y)) << x << "," << y;
  const PathPoint points[] = {{20, 20}, {1000, 20}, {20, 1000}, {1000, 1000}, {500, 500}, {300, 800}};
  std::vector<PathPoint> other;
  for (const PathPoint& p : points)
    for (const PathPoint& q : points)
    {
      if (!changed.passablePixel(p.x, p.y))
        continue;
      EXPECT_EQ(changed.connected(p.x, p.y, q.x, q.y), fresh.connected(p.x, p.y, q.x, q.y));
      EXPECT_EQ(changed.find(p.x, p.y, q.x, q.y, path), fresh.find(p.x, p.y, q.x, q.y, other));
      ASSERT_EQ(path.size(), other.size());
      for (size_t k = 0; k < path.size(); ++k)
        EXPECT_TRUE(path[k].x == other[k].x && path[k].y == other[k].y);
    }
}

// Units starting near each other toward one point share the first one's route, joined where
// each sees it; a change of the grid ends the sharing.
TEST(PathFinder, NeighboursShareARouteUntilTheGridChanges)
{
  PathFinder pf;
  pf.init(walledMap());
  std::vector<PathPoint> first, second;
  ASSERT_TRUE(pf.find(200, 300, 800, 300, first));
  ASSERT_GT(pf.lastExpanded(), 0);
  ASSERT_TRUE(pf.find(240, 340, 800, 300, second));
  EXPECT_EQ(pf.lastExpanded(), 0);
  expectWalkable(pf, 240, 340, second);
  EXPECT_TRUE(second.back().x == 800 && second.back().y == 300);
  EXPECT_LE(length(240, 340, second), length(200, 300, first) + 60);

  // Too far from the first start, or another goal: a search of its own.
  ASSERT_TRUE(pf.find(200, 700, 800, 300, second));
  EXPECT_GT(pf.lastExpanded(), 0);
  ASSERT_TRUE(pf.find(200, 300, 800, 310, second));
  EXPECT_GT(pf.lastExpanded(), 0);

  // A building on the shared way: the next unit plans round it.
  pf.blockBox(400, 850, 470, 1023);
  ASSERT_TRUE(pf.find(220, 320, 800, 300, second));
  EXPECT_GT(pf.lastExpanded(), 0);
  expectWalkable(pf, 220, 320, second);
}

// A building across the only gap parts the ground in two; overlapping blockers keep it shut
// until the last one is gone.
TEST(PathFinder, BlockersOpenAndCloseTheWay)
{
  PathFinder pf;
  pf.init(walledMap());
  std::vector<PathPoint> path;
  ASSERT_TRUE(pf.connected(200, 300, 800, 300));
  pf.blockBox(480, 896, 511, 1023);  // the gap below the wall
  pf.blockBox(488, 896, 500, 1023);
  EXPECT_FALSE(pf.connected(200, 300, 800, 300));
  EXPECT_FALSE(pf.find(200, 300, 800, 300, path));
  EXPECT_LT(path.back().x, 480);
  pf.unblockBox(480, 896, 511, 1023);
  EXPECT_FALSE(pf.connected(200, 300, 800, 300));
  EXPECT_FALSE(pf.passablePixel(490, 970));
  EXPECT_TRUE(pf.passablePixel(482, 970));
  pf.unblockBox(488, 896, 500, 1023);
  EXPECT_TRUE(pf.connected(200, 300, 800, 300));
  ASSERT_TRUE(pf.find(200, 300, 800, 300, path));
  expectWalkable(pf, 200, 300, path);
  // Taking away what was never placed changes nothing.
  pf.unblockBox(0, 0, 100, 100);
  EXPECT_TRUE(pf.passablePixel(50, 50));
}

// A box reaching over the map's edges blocks the cells it covers up to the edge, and only
// those; taken away, it leaves them free again.
TEST(PathFinder, BoxesOverTheMapsEdgesBlockTheEdgeCells)
{
  struct Case
  {
    int left, top, right, bottom;
    PathPoint blocked[2];  // cells (walk cells) it covers
    PathPoint freeCells[2];  // cells beside it
  };
  const Case cases[] = {
      {-20, -20, 10, 10, {{0, 0}, {1, 1}}, {{2, 0}, {0, 2}}},
      {0, 0, 7, 7, {{0, 0}, {0, 0}}, {{1, 0}, {0, 1}}},
      {500, 500, 600, 600, {{62, 62}, {63, 63}}, {{61, 63}, {63, 61}}},
      {504, 0, 511, 7, {{63, 0}, {63, 0}}, {{62, 0}, {63, 1}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " " << c.right << "," << c.bottom);
    PathFinder pf;
    pf.init(Terrain(16, 16));
    pf.blockBox(c.left, c.top, c.right, c.bottom);
    for (const PathPoint& p : c.blocked)
      EXPECT_FALSE(pf.passable(p.x, p.y)) << p.x << "," << p.y;
    for (const PathPoint& p : c.freeCells)
      EXPECT_TRUE(pf.passable(p.x, p.y)) << p.x << "," << p.y;
    pf.unblockBox(c.left, c.top, c.right, c.bottom);
    for (const PathPoint& p : c.blocked)
      EXPECT_TRUE(pf.passable(p.x, p.y)) << p.x << "," << p.y;
  }
}

// A long way through a serpentine of walls takes more than 65,536 cells of search: found whole
// with the search's own budget, cut short (ending nearer the goal than it began) with that many.
TEST(PathFinder, TheDefaultBudgetFindsALongSerpentineWay)
{
  Terrain t(160, 160);
  const int cells = 160 * 4, bands = 8;
  for (int k = 1; k < bands; ++k)
    for (int wy = cells * k / bands; wy < cells * k / bands + 2; ++wy)
      for (int wx = (k % 2 ? 0 : 24); wx < (k % 2 ? cells - 24 : cells); ++wx)
        t.setWalkable(wx, wy, false);
  t.computeComponents();
  PathFinder pf;
  pf.init(t);
  const PathPoint from{40, 40}, to{40, 160 * 32 - 40};
  std::vector<PathPoint> path;
  ASSERT_TRUE(pf.find(from.x, from.y, to.x, to.y, path));
  EXPECT_GT(pf.lastExpanded(), 1 << 16);
  expectWalkable(pf, from.x, from.y, path);
  EXPECT_TRUE(path.back().x == to.x && path.back().y == to.y);
  pf.forgetRecent();
  EXPECT_FALSE(pf.find(from.x, from.y, to.x, to.y, path, 1 << 16));
  expectWalkable(pf, from.x, from.y, path);
  EXPECT_GT(path.back().y, from.y + 160);
}

// A sector's region numbers freed when it joins up are taken again by the next sector that
// splits: the count of regions stays, and every region keeps a number of its own.
TEST(PathRegions, FreedRegionNumbersAreReused)
{
  const int w = 2 * PathRegions::kSector, h = PathRegions::kSector;
  std::vector<uint8_t> free(static_cast<size_t>(w) * h, 1);
  auto wall = [&](int x, uint8_t value) {
    for (int y = 0; y < h; ++y)
      free[static_cast<size_t>(y) * w + x] = value;
  };
  PathRegions regions;
  regions.init(w, h);
  wall(8, 0);  // the first sector in two
  regions.refresh(free);
  EXPECT_EQ(regions.regionCount(), 3);
  EXPECT_NE(regions.region(2), regions.region(12));

  wall(8, 1);
  regions.touch(8, 0, 8, h - 1);
  regions.refresh(free);
  EXPECT_EQ(regions.region(2), regions.region(12));
  EXPECT_EQ(regions.regionCount(), 3);

  wall(24, 0);  // now the second one
  regions.touch(24, 0, 24, h - 1);
  regions.refresh(free);
  EXPECT_EQ(regions.regionCount(), 3);
  const int left = regions.region(2), middle = regions.region(18), right = regions.region(28);
  for (int r : {left, middle, right})
  {
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 3);
  }
  EXPECT_NE(left, middle);
  EXPECT_NE(middle, right);
  EXPECT_NE(left, right);
  EXPECT_EQ(regions.component(2), regions.component(18));
  EXPECT_NE(regions.component(18), regions.component(28));
}

// A crowd ordered across a map while a building goes up on its way and another comes down
// runs the same twice, frame by frame; every unit is well on its way (none waits on a search).
TEST(PathFinderDeterminism, CrowdAcrossAMapTwice)
{
  auto run = [](std::vector<uint64_t>& hashes) {
    World w(Terrain::load(BWSIM_MAPS_DIR "/Crossing.map"), 3);
    int a = w.addPlayer({"a", BWAPI::Races::Zerg, -1, false, false});
    w.start();
    const int depot = w.createUnit(BWAPI::UnitTypes::Terran_Supply_Depot, a, 2000, 2000);
    std::vector<int> ids;
    for (int i = 0; i < 60; ++i)
      ids.push_back(w.createUnit(BWAPI::UnitTypes::Zerg_Zergling, a, 420 + (i % 12) * 22, 420 + (i / 12) * 22));
    for (int id : ids)
      w.submit(Command{a, id, kMove, -1, 3700, 3700});
    for (int f = 0; f < 400; ++f)
    {
      if (f == 100)
        w.createUnit(BWAPI::UnitTypes::Terran_Barracks, a, 1500, 1500);
      if (f == 150)
        w.killUnit(depot);
      w.step();
      hashes.push_back(w.stateHash());
    }
    int going = 0;
    for (size_t i = 0; i < ids.size(); ++i)
      going += std::hypot(w.unit(ids[i]).x() - (420 + (i % 12) * 22), w.unit(ids[i]).y() - (420 + (i / 12) * 22)) > 600;
    return going;
  };
  std::vector<uint64_t> first, second;
  EXPECT_EQ(run(first), 60);
  run(second);
  EXPECT_EQ(first, second);
}

// A mass order spends more search than a frame allows: the units whose search waits for the next
// frame stand still meanwhile (no speed, no turn), then go.
TEST(PathFinderDeterminism, AUnitWaitingForItsSearchStandsStill)
{
  World w(Terrain::load(BWSIM_MAPS_DIR "/Crossing.map"), 3);
  int a = w.addPlayer({"a", BWAPI::Races::Zerg, -1, false, false});
  w.start();
  std::vector<int> ids;
  for (int i = 0; i < 200; ++i)
    ids.push_back(w.createUnit(BWAPI::UnitTypes::Zerg_Zergling, a, 420 + (i % 20) * 22, 420 + (i / 20) * 22));
  w.step();
  std::vector<std::pair<int, int>> at;
  for (int id : ids)
  {
    at.emplace_back(w.unit(id).x256, w.unit(id).y256);
    w.submit(Command{a, id, kMove, -1, 3700, 3700});
  }
  w.step();
  int waiting = 0;
  for (size_t i = 0; i < ids.size(); ++i)
  {
    const UnitState& u = w.unit(ids[i]);
    if (u.x256 != at[i].first || u.y256 != at[i].second)
      continue;
    ++waiting;
    EXPECT_EQ(u.velocityX256, 0) << ids[i];
    EXPECT_EQ(u.velocityY256, 0) << ids[i];
  }
  EXPECT_GT(waiting, 0);
  for (int f = 0; f < 20; ++f)
    w.step();
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_NE(std::make_pair(w.unit(ids[i]).x256, w.unit(ids[i]).y256), at[i]) << ids[i];
}

// A new terrain is open ground: one component, which a wall drawn on it splits once recounted.
TEST(TerrainComponents, AnOpenTerrainIsOneUntilAWallSplitsIt)
{
  Terrain t(6, 4);
  EXPECT_TRUE(t.connected(0, 0, 23, 15));
  EXPECT_TRUE(t.connected(23, 0, 0, 15));
  for (int wy = 0; wy < 16; ++wy)
    t.setWalkable(10, wy, false);
  t.computeComponents();
  EXPECT_FALSE(t.connected(0, 0, 23, 15));
  EXPECT_TRUE(t.connected(0, 0, 9, 15));
  EXPECT_FALSE(t.connected(10, 3, 10, 3));
  EXPECT_FALSE(Terrain(0, 0).connected(0, 0, 0, 0));
}

// A wall one walk cell thick keeps its two sides apart whichever side the labelling meets
// first, and across a corner too; one open cell in it joins them.
TEST(TerrainComponents, AWallOneCellThickSplitsWhicheverSideIsLabelledFirst)
{
  struct Case
  {
    const char* name;
    std::vector<std::string> cells;  // 8 x 8 walk cells: '#' unwalkable, 'A' and 'B' the two asked
    bool connected;
  };
  const Case cases[] = {
      {"the far side first",
       {"####B...", "...#....", "A..#....", "####....", "........", "........", "........", "........"},
       false},
      {"the near side first",
       {"A..#....", "...#....", "...#....", "####....", "......B.", "........", "........", "........"},
       false},
      {"across a corner",
       {"A......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......B"},
       false},
      {"a gap of one cell",
       {"####B...", "...#....", "A.......", "####....", "........", "........", "........", "........"},
       true},
  };
  for (const Case& c : cases)
  {
    Terrain t(2, 2);
    int a[2] = {-1, -1}, b[2] = {-1, -1};
    for (int wy = 0; wy < 8; ++wy)
      for (int wx = 0; wx < 8; ++wx)
      {
        const char cell = c.cells[wy][wx];
        t.setWalkable(wx, wy, cell != '#');
        int* point = cell == 'A' ? a : cell == 'B' ? b : nullptr;
        if (point)
        {
          point[0] = wx;
          point[1] = wy;
        }
      }
    t.computeComponents();
    EXPECT_EQ(t.connected(a[0], a[1], b[0], b[1]), c.connected) << c.name;
    EXPECT_EQ(t.connected(b[0], b[1], a[0], a[1]), c.connected) << c.name;
  }
}
}  // namespace
}  // namespace bwsim
