// The analysis on hand-made grids: passages of known width, islands, paths, determinism.
#include "GridBuilder.h"
#include "Terrain.h"

#include <gtest/gtest.h>

#include <cmath>

using BWTA::detail::Point;
using BWTA::detail::Terrain;
using bwta_test::GridBuilder;

namespace
{

// Two 24 x 24 tile rooms side by side, joined by a corridor `cells` walk cells wide and 4 tiles
// long, its top edge on the top of tile row 16.
GridBuilder twoRooms(int cells)
{
  GridBuilder g(60, 32);
  g.openTiles(2, 4, 26, 28).openTiles(34, 4, 58, 28);
  g.open(4 * 26, 64, 4 * 34, 64 + cells);
  return g;
}

} // namespace

TEST(TerrainGrid, CorridorBecomesOneChokepointOfItsWidth)
{
  for (int cells : {6, 8, 12, 16, 22, 30})
  {
    SCOPED_TRACE(cells);
    Terrain t(twoRooms(cells).build());
    ASSERT_EQ(t.regions().size(), 2u);
    ASSERT_EQ(t.chokepoints().size(), 1u);
    const auto& c = t.chokepoints()[0];
    EXPECT_EQ(c.regionA, 0);
    EXPECT_EQ(c.regionB, 1);
    EXPECT_NEAR(c.width, 8.0 * cells, 1.0);
    // Sides on the corridor's walls, centre inside it.
    EXPECT_EQ(c.side1.x, c.side2.x);
    EXPECT_GE(c.center.x, 32 * 26);
    EXPECT_LE(c.center.x, 32 * 34);
    EXPECT_NEAR(c.center.y, 512 + 4 * cells, 4);
    EXPECT_EQ(t.regionAt(10, 10), 0);
    EXPECT_EQ(t.regionAt(40, 10), 1);
    EXPECT_EQ(t.nearestChokepointAt(10, 10), 0);
  }
}

TEST(TerrainGrid, OpenRoomIsOneRegionWithoutChokepoints)
{
  GridBuilder g(40, 40);
  g.openTiles(1, 1, 39, 39);
  Terrain t(g.build());
  EXPECT_EQ(t.regions().size(), 1u);
  EXPECT_TRUE(t.chokepoints().empty());
  EXPECT_EQ(t.nearestChokepointAt(5, 5), -1);
  const auto& outline = t.regions()[0].outline;
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(outline[0], (Point{32, 32}));
  EXPECT_EQ(outline[2], (Point{39 * 32, 39 * 32}));
}

TEST(TerrainGrid, IslandIsNotConnected)
{
  GridBuilder g = twoRooms(12);
  g.openTiles(2, 29, 12, 32); // a strip cut off by wall
  Terrain t(g.build());
  ASSERT_EQ(t.regions().size(), 3u);
  EXPECT_FALSE(t.ground().connected({5, 10}, {5, 30}));
  EXPECT_DOUBLE_EQ(t.ground().distance({5, 10}, {5, 30}), -1.0);
  EXPECT_TRUE(t.ground().path({5, 10}, {5, 30}).empty());
  EXPECT_EQ(t.nearestChokepointAt(5, 30), -1);
  // Off the map and on walls: nothing.
  EXPECT_DOUBLE_EQ(t.ground().distance({-1, 0}, {5, 10}), -1.0);
  EXPECT_DOUBLE_EQ(t.ground().distance({0, 0}, {5, 10}), -1.0);
  EXPECT_EQ(t.regionAt(1000, 1000), -1);
}

TEST(TerrainGrid, ShortestPathIsConnectedAndAsLongAsTheDistance)
{
  Terrain t(twoRooms(12).build());
  const Point from{4, 6}, to{55, 25};
  const double d = t.ground().distance(from, to);
  const auto path = t.ground().path(from, to);
  ASSERT_GE(path.size(), 2u);
  EXPECT_EQ(path.front(), from);
  EXPECT_EQ(path.back(), to);
  double length = 0;
  for (std::size_t i = 1; i < path.size(); ++i)
  {
    const int dx = std::abs(path[i].x - path[i - 1].x), dy = std::abs(path[i].y - path[i - 1].y);
    ASSERT_LE(std::max(dx, dy), 1);
    ASSERT_GT(dx + dy, 0);
    EXPECT_TRUE(t.walkability().walkable(path[i].x, path[i].y));
    length += (dx && dy) ? 32 * std::sqrt(2.0) : 32.0;
  }
  EXPECT_NEAR(length, d, 1e-3);
  // Exact and symmetric, whichever end's field answers.
  EXPECT_EQ(t.ground().distance(to, from), d);
  EXPECT_DOUBLE_EQ(t.ground().distance(from, from), 0.0);
  EXPECT_DOUBLE_EQ(t.ground().distance({4, 6}, {7, 6}), 96.0);
}

TEST(TerrainGrid, BaseLocationSitsClearOfItsResources)
{
  GridBuilder g(40, 40);
  g.openTiles(1, 1, 39, 39);
  g.mineralLine(4, 14, 8, 7).geyser(12, 8, 7);
  Terrain t(g.build());
  ASSERT_EQ(t.bases().size(), 1u);
  const auto& b = t.bases()[0];
  EXPECT_EQ(b.minerals.size(), 8u);
  EXPECT_EQ(b.geysers.size(), 1u);
  EXPECT_FALSE(b.mineralOnly);
  EXPECT_TRUE(b.island); // no start location on the map
  // 4 tiles (Chebyshev) from the fields' column (x 4..5) and from the geyser.
  EXPECT_EQ(b.tile.x, 9);
  EXPECT_GE(b.tile.y, 8 + 2 + 3);
  EXPECT_EQ(b.region, 0);
}

TEST(TerrainGrid, CachedFieldsNeverChangeAnAnswer)
{
  Terrain cached(twoRooms(12).build());
  Terrain fresh(twoRooms(12).build());
  // More sources than the cache keeps, each asked towards one target and back, then again.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 40; ++i)
    {
      const Point from{3 + i % 20, 5 + i % 17}, to{50, 20};
      const double d = cached.ground().distance(from, to);
      EXPECT_EQ(cached.ground().distance(to, from), d);
      BWTA::detail::GroundDistances once(fresh.walkability());
      EXPECT_EQ(once.distance(from, to), d);
    }
}

TEST(TerrainGrid, OneGroupIdFarApartMakesTwoBases)
{
  GridBuilder g(60, 40);
  g.openTiles(1, 1, 59, 39);
  g.mineralLine(4, 14, 8, 0).mineralLine(54, 14, 8, 0); // the same group, 48 tiles apart
  Terrain t(g.build());
  ASSERT_EQ(t.bases().size(), 2u);
  EXPECT_EQ(t.bases()[0].minerals.size(), 8u);
  EXPECT_EQ(t.bases()[1].minerals.size(), 8u);
}
