// The path and position helpers over the real terrain analysis of a small fake map.
#include "FakeMap.h"

#include "core/GameState.h"
#include "core/PathHelpers.h"

#include <algorithm>
#include <cstdlib>

using namespace BWAPI;

namespace
{
class BramixPaths : public MapFixture
{
protected:
  void SetUp() override
  {
    MapFixture::SetUp();
    World.Map.Width = World.Map.Height = 32;
    UseMap();
  }
};

TEST_F(BramixPaths, NearByGroundMeansUnder384PixelsOfGround)
{
  const TilePosition from(2, 2);
  auto& row = Distances.distances[from];
  row[TilePosition(10, 2)] = 383;
  row[TilePosition(14, 2)] = 384;
  row[TilePosition(20, 2)] = -1;
  EXPECT_TRUE(isNearByGround(Position(2 * 32 + 5, 2 * 32), Position(10 * 32, 2 * 32 + 31)));
  EXPECT_FALSE(isNearByGround(Position(64, 64), Position(14 * 32, 64)));
  EXPECT_FALSE(isNearByGround(Position(64, 64), Position(20 * 32, 64)));
  EXPECT_TRUE(isGroundReachable(true, from, TilePosition(14, 2)));
}

TEST_F(BramixPaths, APathPointWithNoLengthIsThePathsSecondPoint)
{
  Analyze();
  const TilePosition from(2, 2), to(12, 2);
  EXPECT_EQ(getPathPoint(0, from, to), Position(3 * 32, 2 * 32));
  EXPECT_EQ(getPathPoint(100, from, to), Position(6 * 32, 2 * 32));  // past 100 after four steps
  EXPECT_EQ(getPathPoint(96, from, to), Position(6 * 32, 2 * 32));   // 96 after three is not past it
  EXPECT_EQ(getPathPoint(95, from, to), Position(5 * 32, 2 * 32));
  EXPECT_EQ(getPathPoint(100000, from, to), Position(12 * 32, 2 * 32));
  EXPECT_EQ(getPathPoint(0, from, TilePosition(3, 2)), Position(3 * 32, 2 * 32));  // two tiles: `to`
  EXPECT_EQ(getPathPoint(0, from, from), Position(64, 64));
}

// A target beyond a wall across the map, or on a wall, is the point itself; a wall is no ground
// target at any distance.
TEST_F(BramixPaths, APathPointPastAWallOrOnOneIsTheTargetItself)
{
  for (int y = 0; y < 32; ++y)
    World.Map.Walls.insert(TilePosition(20, y));
  World.Map.Walls.insert(TilePosition(10, 10));
  Analyze();
  const TilePosition from(2, 2);
  EXPECT_EQ(getPathPoint(0, from, TilePosition(25, 2)), Position(25 * 32, 2 * 32));
  EXPECT_EQ(getPathPoint(0, from, TilePosition(10, 10)), Position(10 * 32, 10 * 32));
  EXPECT_EQ(getPathPoint(0, from, TilePosition(10, 11)), Position(3 * 32, 3 * 32));
  Distances.distances[from][TilePosition(10, 10)] = 300;
  Distances.distances[from][TilePosition(10, 11)] = 300;
  EXPECT_FALSE(isGroundReachable(true, from, TilePosition(10, 10)));
  EXPECT_TRUE(isGroundReachable(true, from, TilePosition(10, 11)));
  EXPECT_TRUE(isGroundReachable(false, from, TilePosition(10, 11)));
}

// Where the ground distances hold no way to an open tile, the terrain's own path is not taken:
// the point is the target itself.
TEST_F(BramixPaths, APathPointToATileTheDistancesCallUnreachableIsTheTargetItself)
{
  Analyze();
  const TilePosition from(2, 2), to(12, 2);
  ASSERT_EQ(getPathPoint(0, from, to), Position(3 * 32, 2 * 32));
  Distances.distances[from][to] = -1;
  EXPECT_EQ(getPathPoint(0, from, to), Position(12 * 32, 2 * 32));
}

TEST_F(BramixPaths, APositionTowardsOrBeyondATargetStaysOnTheMap)
{
  EXPECT_EQ(getPositionTowards(0, false, Position(5, 5), Position(300, 400)), Position(5, 5));
  EXPECT_EQ(getPositionTowards(100, false, Position(0, 0), Position(300, 0)), Position(100, 1));
  const Position beyond = getPositionTowards(100, true, Position(0, 0), Position(300, 400));
  EXPECT_GT(beyond.x(), 300);
  EXPECT_GT(beyond.y(), 400);
  EXPECT_EQ(getPositionTowards(2000, true, Position(10, 10), Position(1000, 10)), Position(32 * 32 - 1, 10));
}

TEST_F(BramixPaths, TheWalkableMapCentreIsComputedOnceNoneToo)
{
  Analyze();
  World.Map.StartLocations = {TilePosition(2, 2)};
  GameState state;
  mapCenterWalkable = Positions::Invalid;
  EXPECT_EQ(getMapCenterWalkable(), Position(16 * 32, 16 * 32));
  World.Map.Walls = {TilePosition(16, 16)};
  UseMap();
  EXPECT_EQ(getMapCenterWalkable(), Position(16 * 32, 16 * 32));

  // Every tile near the centre walled: None, and None from then on.
  for (int k = -16; k <= 16; ++k)
    World.Map.Walls.insert(TilePosition(16 + k, 16 + k));
  UseMap();
  mapCenterWalkable = Positions::Invalid;
  EXPECT_EQ(getMapCenterWalkable(), Positions::None);
  World.Map.Walls.clear();
  UseMap();
  EXPECT_EQ(getMapCenterWalkable(), Positions::None);
  mapCenterWalkable = Positions::Invalid;
}

// Round a walled centre the search steps out along the diagonal, the farther tile of a step
// first, for 16 steps: on a map wide enough for a 17th, the open tile it would reach is not
// looked at.
TEST_F(BramixPaths, AroundAWalledCentreTheFartherDiagonalTileOfTheFirstOpenStepWithin16)
{
  struct Row
  {
    int size;
    std::vector<int> open;
    int lastWalled;
    Position centre;
  };
  const Row rows[] = {{32, {-16}, 15, Position(0, 0)},
                      {32, {5, -5}, 15, Position(21 * 32, 21 * 32)},
                      {32, {-5}, 15, Position(11 * 32, 11 * 32)},
                      {40, {}, 16, Positions::None},
                      {40, {}, 15, Position(36 * 32, 36 * 32)}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(::testing::PrintToString(row.centre));
    World.Map.Width = World.Map.Height = row.size;
    World.Map.StartLocations = {TilePosition(2, 5)};
    World.Map.Walls.clear();
    const int middle = row.size / 2;
    for (int k = -16; k <= row.lastWalled; ++k)
      if (std::find(row.open.begin(), row.open.end(), k) == row.open.end())
        World.Map.Walls.insert(TilePosition(middle + k, middle + k));
    UseMap();
    Analyze();
    GameState state;
    mapCenterWalkable = Positions::Invalid;
    EXPECT_EQ(getMapCenterWalkable(), row.centre);
  }
  mapCenterWalkable = Positions::Invalid;
}

TEST_F(BramixPaths, WithoutStartLocationsTheCentreIsTheWalkableMiddlePixel)
{
  World.Map.Height = 24;
  UseMap();
  World.Map.StartLocations.clear();
  GameState state;
  mapCenterWalkable = Positions::Invalid;
  EXPECT_EQ(getMapCenterWalkable(), Position(16 * 32, 12 * 32));
  mapCenterWalkable = Positions::Invalid;
}

TEST_F(BramixPaths, RandomMapPositionsKeepOffTheFirstTwoColumnsAndRows)
{
  std::srand(3);
  for (int i = 0; i < 2000; ++i)
  {
    const Position p = getRandomMapPosition(224, Position(10, 10));
    EXPECT_GE(p.x(), 64);
    EXPECT_GE(p.y(), 64);
    EXPECT_LE(p.x(), (32 - 2) * 32);
    EXPECT_EQ(p.x() % 32, 0);
  }
}

// Radius 0 gives the centre's tile, clamped: columns to 2 .. width - 2, rows to 2 .. height - 1.
TEST_F(BramixPaths, RandomMapPositionsAreClampedToTheColumnsAndRowsOfTheMap)
{
  struct Case
  {
    int tileX, tileY, x, y;
  };
  const Case cases[] = {
      {0, 10, 2, 10},  {1, 10, 2, 10},  {2, 10, 2, 10},  {3, 10, 3, 10},   {29, 10, 29, 10},
      {30, 10, 30, 10}, {31, 10, 30, 10}, {33, 10, 30, 10}, {10, 0, 10, 2},   {10, 1, 10, 2},
      {10, 2, 10, 2},  {10, 30, 10, 30}, {10, 31, 10, 31}, {10, 40, 10, 31},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.tileX << ", " << c.tileY);
    EXPECT_EQ(getRandomMapPosition(0, Position(c.tileX * 32 + 16, c.tileY * 32 + 16)), Position(c.x * 32, c.y * 32));
  }
}

// The position is the first draw within 224 pixels of the centre: without a way between the
// two points whatever its way, with one when every point is as near by ground.
TEST_F(BramixPaths, TheReachablePositionIsTheFirstFittingDrawWithin224)
{
  const TilePosition from(2, 28), to(28, 28);
  const Position center(16 * 32, 12 * 32);
  for (const int direct : {-1, 500})
  {
    Distances.distances.clear();
    Distances.distances[from][to] = direct;
    if (direct != -1)
      for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
          Distances.distances[TilePosition(x, y)][to] = direct;
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
      SCOPED_TRACE(testing::Message() << "direct " << direct << " seed " << seed);
      std::srand(seed);
      const Position drawn = getRandomMapPosition(224, center);
      std::srand(seed);
      EXPECT_EQ(getRandomReachablePosition(center, Position(from.x() * 32, from.y() * 32), Position(to.x() * 32, to.y() * 32)),
                drawn);
    }
  }
}

TEST_F(BramixPaths, AReachablePositionGivesUpWhereNoneCanBeFound)
{
  // The target reachable from `from` only: every drawn point is walled off.
  for (int x = 0; x < 32; ++x)
    World.Map.Walls.insert(TilePosition(x, 20));
  Analyze();
  const Position from(5 * 32, 25 * 32), to(8 * 32, 25 * 32), center(16 * 32, 8 * 32);
  std::srand(5);
  const Position p = getRandomReachablePosition(center, from, to);
  EXPECT_LT(p.y(), 20 * 32);
  EXPECT_EQ(getGroundDistance(TilePosition(p.x() / 32, p.y() / 32), TilePosition(8, 25)), -1);
}

// The direct way is 500 pixels; a drawn point whose way to the target is longer by 128 or
// more, or has no way, is passed over for the next draw.
TEST_F(BramixPaths, AReachablePositionIsAtMost127PixelsFartherByGround)
{
  const TilePosition from(2, 28), to(28, 28);
  const Position center(16 * 32, 8 * 32);
  std::srand(11);
  const Position first = getRandomMapPosition(224, center), second = getRandomMapPosition(224, center);
  ASSERT_NE(TilePosition(first), TilePosition(second));
  for (const auto& [distance, taken] : {std::pair{627, first}, {628, second}, {-1, second}})
  {
    SCOPED_TRACE(distance);
    Distances.distances.clear();
    Distances.distances[from][to] = 500;
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 24; ++y)
        Distances.distances[TilePosition(x, y)][to] = 627;
    Distances.distances[TilePosition(first)][to] = distance;
    std::srand(11);
    const Position start(from.x() * 32, from.y() * 32), target(to.x() * 32, to.y() * 32);
    EXPECT_EQ(getRandomReachablePosition(center, start, target), taken);
  }
}

TEST_F(BramixPaths, PerpendicularPointsLieOnTheCrossLineAimedNoNearerTheEdgeThan2)
{
  const auto [p1, p2] = getPerpendicularPoints(50, {Position(100, 200), Position(300, 200)});
  EXPECT_EQ(p1, Position(150, 200));
  EXPECT_EQ(p2, Position(250, 200));
  const auto [q1, q2] = getPerpendicularPoints(50, {Position(200, 100), Position(200, 300)});
  EXPECT_EQ(q1.y(), 200);
  EXPECT_EQ(q2.y(), 200);
  EXPECT_EQ(getChokepointSidePoints(nullptr), std::make_pair(Positions::None, Positions::None));

  // On the line y = x - 1 through (201, 200) the first aim, at x = 2, is lifted to y = 2.
  const auto [r1, r2] = getPerpendicularPoints(199, {Position(301, 100), Position(101, 300)});
  EXPECT_EQ(r1, getPositionTowards(199, false, Position(201, 200), Position(2, 2)));
  EXPECT_EQ(r2, getPositionTowards(199, false, Position(201, 200), Position(400, 399)));
}
// The points of a region's outline, taken as a ring: a first point that the ring's last passes
// by on its way to the second is dropped, and so is a middle point that its neighbours are
// nearer each other than to it, until none is left.
TEST(BramixStraightenPoints, DetoursLeaveTheRing)
{
  const std::vector<Position> square{Position(0, 0), Position(400, 0), Position(400, 400), Position(0, 400)};
  auto withAt = [&square](std::size_t at, Position point) {
    std::vector<Position> points = square;
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), point);
    return points;
  };
  const std::pair<std::vector<Position>, std::vector<Position>> rows[] = {
      {square, square},
      {{Position(0, 0), Position(0, 100)}, {Position(0, 0), Position(0, 100)}},
      {{Position(0, 0), Position(100, 0), Position(200, 0)}, {Position(100, 0), Position(200, 0)}},
      {withAt(0, Position(0, -100)), square},   // farther from the last than the second is
      {withAt(0, Position(-100, 500)), square}, // farther from the second than the last is
      {withAt(0, Position(-80, 0)), withAt(0, Position(-80, 0))},  // as far from the last as the second
      {withAt(0, Position(90, 400)), withAt(0, Position(90, 400))},  // as far from the second as the last
      {withAt(1, Position(600, 0)), square},    // past its next neighbour
      {withAt(2, Position(400, 600)), square},  // past its next neighbour
      {withAt(2, Position(400, -200)), square}, // behind its previous neighbour
      {withAt(3, Position(-200, 400)), square}, // past its next neighbour, the last middle point
      {withAt(2, Position(490, 400)), withAt(2, Position(490, 400))},  // as far as its next neighbour
      {withAt(2, Position(490, 0)), withAt(2, Position(490, 0))},      // as far as its previous one
  };
  for (const auto& [points, straight] : rows)
  {
    std::vector<Position> result = points;
    straightenPoints(result);
    EXPECT_EQ(result, straight) << ::testing::PrintToString(points);
  }
}
}  // namespace
