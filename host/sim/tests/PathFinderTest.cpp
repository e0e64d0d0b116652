#include "bwsim/PathFinder.h"
#include "bwsim/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bwsim
{
namespace
{
// A 32 x 32 tile map with a wall down column 15 from row 0 to row 27: the way round is south.
Terrain walledMap(bool closed = false)
{
  Terrain t(32, 32);
  for (int wy = 0; wy < (closed ? 128 : 112); ++wy)
    for (int wx = 60; wx < 64; ++wx)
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

TEST(PathFinder, UnreachableGoalLeadsToTheNearestReachableCell)
{
  PathFinder pf;
  pf.init(walledMap(true));
  std::vector<PathPoint> path;
  EXPECT_FALSE(pf.find(200, 300, 800, 300, path));
  ASSERT_FALSE(path.empty());
  expectWalkable(pf, 200, 300, path);
  // It ends against the wall's west face, level with the goal.
  EXPECT_GE(path.back().x, 470);
  EXPECT_LT(path.back().x, 480);
  EXPECT_NEAR(path.back().y, 300, 8);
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
}  // namespace
}  // namespace bwsim
