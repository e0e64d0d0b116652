// Positions and tiles: arithmetic, the markers, conversions and the three distances.
#include <BWAPI/Position.h>
#include <BWAPI/TilePosition.h>
#include <gtest/gtest.h>

#include "support/StubGame.h"

#include <cmath>
#include <set>

using namespace BWAPI;

namespace
{
// The game's approximation, written as its rule reads.
int approx(int dx, int dy)
{
  // Sorting the absolute values makes the result independent of sign and of which axis is longer.
  int d1 = std::max(std::abs(dx), std::abs(dy)), d2 = std::min(std::abs(dx), std::abs(dy));
  // For d1 = 100 the limit is 25, so d2 = 24 returns 100 and d2 = 25 goes on to the formula.
  if (d2 < d1 / 4)
    return d1;
  // Each division truncates on its own, so merging the fractions would change results. For 100 and
  // 100: 100 + 37 - 6 - 1 + 1 = 131.
  return d1 + 3 * d2 / 8 - d1 / 16 - d1 / 64 + (3 * d2 / 8) / 32;
}
}  // namespace

TEST(Position, ArithmeticAndOrder)
{
  Position p(100, 50);
  EXPECT_EQ(p - Position(15, 15), Position(85, 35));
  EXPECT_EQ(p + Position(-200, 0), Position(-100, 50));
  EXPECT_EQ(p * 3, Position(300, 150));
  // Division truncates toward zero, so -33 / 2 is -16, not -17.
  EXPECT_EQ(Position(-33, 33) / 2, Position(-16, 16));
  p += Position(1, 1);
  p -= Position(0, 2);
  EXPECT_EQ(p, Position(101, 49));
  // x() returns a reference on a non-const position, so it can be assigned to.
  p.x() = 7;
  EXPECT_EQ(p.x(), 7);
  EXPECT_EQ(Position(), Position(0, 0));
  // Ordered by x first and by y only on a tie: (1,3), (1,5), (2,0).
  const std::set<Position> ordered = {Position(2, 0), Position(1, 5), Position(1, 3)};
  EXPECT_EQ(*ordered.begin(), Position(1, 3));
  EXPECT_EQ(*ordered.rbegin(), Position(2, 0));
}

TEST(Position, MarkersSurviveArithmeticAndConvert)
{
  const Position markers[] = {Positions::Invalid, Positions::None, Positions::Unknown};
  const TilePosition tileMarkers[] = {TilePositions::Invalid, TilePositions::None,
                                      TilePositions::Unknown};
  // The two arrays run in parallel: entry i of one must convert to entry i of the other.
  for (int i = 0; i < 3; ++i)
  {
    const Position m = markers[i];
    const TilePosition t = tileMarkers[i];
    EXPECT_TRUE(m.isMarker() && t.isMarker());
    EXPECT_FALSE(m.isValid());
    EXPECT_FALSE(t.isValid());
    EXPECT_EQ((m + Position(64, 64)) / 2, m);
    EXPECT_EQ((Position(64, 64) + m) / 2, m);
    EXPECT_EQ(m - Position(15, 15), m);
    EXPECT_EQ(m * 4, m);
    EXPECT_EQ(m / 32, m);
    EXPECT_EQ(TilePosition(m), t);
    EXPECT_EQ(Position(t), m);
    EXPECT_EQ((t + TilePosition(3, 3)) / 2, t);
    // Markers lie past the largest map, 256 tiles of 32 pixels, so no real place can equal one.
    EXPECT_GT(m.x(), 8192);
    EXPECT_GT(t.x(), 256);
    EXPECT_NE(m, markers[(i + 1) % 3]);
  }
  // Dividing by zero gives the Invalid marker instead of undefined behaviour.
  EXPECT_EQ(Position(5, 5) / 0, Positions::Invalid);
  EXPECT_EQ(TilePosition(5, 5) / 0, TilePositions::Invalid);
}

TEST(Position, TileConversions)
{
  EXPECT_EQ(Position(TilePosition(3, 4)), Position(96, 128));
  EXPECT_EQ(TilePosition(Position(95, 128)), TilePosition(2, 4));
  // -1 / 32 is 0, so a pixel just off the map's edge still converts to tile 0.
  EXPECT_EQ(TilePosition(Position(-1, -33)), TilePosition(0, -1));  // toward zero
}

// Relies on Broodwar being null.
TEST(Position, ValidityWithoutAGameUsesTheLargestMap)
{
  EXPECT_TRUE(Position(0, 0).isValid());
  EXPECT_TRUE(Position(8191, 8191).isValid());
  EXPECT_FALSE(Position(8192, 0).isValid());
  EXPECT_FALSE(Position(-1, -1).isValid());
  EXPECT_TRUE(TilePosition(255, 0).isValid());
  EXPECT_FALSE(TilePosition(256, 0).isValid());
  EXPECT_FALSE(TilePosition(0, -1).isValid());
  Position far(-5, 9000);
  EXPECT_EQ(far.makeValid(), Position(0, 8191));
  TilePosition marker = TilePositions::None;
  // The marker loses its meaning here: its large coordinates are clamped like any others.
  EXPECT_EQ(marker.makeValid(), TilePosition(255, 255));
}

TEST(Position, Distances)
{
  EXPECT_DOUBLE_EQ(Position(0, 0).getDistance(Position(3, 4)), 5.0);
  EXPECT_DOUBLE_EQ(Position(3, 4).getLength(), 5.0);
  EXPECT_DOUBLE_EQ(TilePosition(1, 1).getDistance(TilePosition(4, 5)), 5.0);
  // Straight lines and near-straight ones are exact; diagonals follow the rule.
  EXPECT_EQ(Position(0, 0).getApproxDistance(Position(100, 0)), 100);
  EXPECT_EQ(Position(0, 0).getApproxDistance(Position(100, 24)), 100);
  // The terms are 3 * 25 / 8 = 9, 100 / 16 = 6, 100 / 64 = 1 and 9 / 32 = 0, giving 102.
  EXPECT_EQ(Position(0, 0).getApproxDistance(Position(100, 25)), 100 + 9 - 6 - 1 + 0);
  EXPECT_EQ(Position(0, 0).getApproxDistance(Position(100, 100)), 100 + 37 - 6 - 1 + 1);
  const int deltas[][2] = {{0, 0}, {7, -3}, {-320, 320}, {1000, 999}, {5, 300}, {-64, -17}};
  for (const auto& d : deltas)
  {
    const Position a(500, 500), b(500 + d[0], 500 + d[1]);
    EXPECT_EQ(a.getApproxDistance(b), approx(d[0], d[1])) << d[0] << "," << d[1];
    EXPECT_EQ(a.getApproxDistance(b), b.getApproxDistance(a));
  }
}

TEST(Position, ValidityFollowsTheGamesMap)
{
  struct SmallMap : bwtest::StubGame
  {
    int mapWidth() override { return 64; }
    int mapHeight() override { return 48; }
  } game;
  Broodwar = &game;
  // The last pixel is 2047,1535.
  EXPECT_TRUE(Position(64 * 32 - 1, 48 * 32 - 1).isValid());
  EXPECT_FALSE(Position(64 * 32, 0).isValid());
  EXPECT_FALSE(Position(0, 48 * 32).isValid());
  EXPECT_TRUE(TilePosition(63, 47).isValid());
  EXPECT_FALSE(TilePosition(63, 48).isValid());
  Position p = Positions::Unknown;
  EXPECT_EQ(p.makeValid(), Position(64 * 32 - 1, 48 * 32 - 1));
  // game is a local, so the global pointer must be cleared before it goes away, or later tests
  // would read a dead object.
  Broodwar = nullptr;
}
