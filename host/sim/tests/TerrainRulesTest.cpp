// Terrain from rows of tiles: what each tile letter means, and which walk cells connect.
#include "bwsim/Terrain.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bwsim
{
namespace
{
TEST(TerrainRows, EachLetterSetsWalkBuildAndHeight)
{
  // . low buildable, : high buildable, ^ very high buildable, _ walkable only, # wall.
  const Terrain t = Terrain::fromRows({".:^_#"});
  EXPECT_EQ(t.width(), 5);
  EXPECT_EQ(t.height(), 1);
  struct Row
  {
    bool walk, build;
    int height;
  };
  const Row rows[] = {{true, true, 0}, {true, true, 1}, {true, true, 2}, {true, false, 0}, {false, false, 0}};
  for (int x = 0; x < 5; ++x)
  {
    EXPECT_EQ(t.buildable(x, 0), rows[x].build) << x;
    EXPECT_EQ(t.groundHeight(x, 0), rows[x].height) << x;
    // All sixteen walk cells of the tile.
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(t.walkable(x * 4 + i % 4, i / 4), rows[x].walk) << x << " cell " << i;
  }
  // Off the map: nothing walkable or buildable, height 0.
  EXPECT_FALSE(t.walkable(-1, 0));
  EXPECT_FALSE(t.walkable(20, 0));
  EXPECT_FALSE(t.walkable(0, 4));
  EXPECT_FALSE(t.walkable(0, -1));
  EXPECT_FALSE(t.buildable(5, 0));
  EXPECT_FALSE(t.buildable(-1, 0));
  EXPECT_FALSE(t.buildable(0, 1));
  EXPECT_EQ(t.groundHeight(7, 0), 0);
}

// A map made by its size alone is low, buildable ground everywhere, all one component.
TEST(TerrainRows, AMapOfASizeIsOpenLowGround)
{
  const Terrain t(3, 2);
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
    {
      EXPECT_TRUE(t.buildable(x, y)) << x << "," << y;
      EXPECT_EQ(t.groundHeight(x, y), 0) << x << "," << y;
    }
  for (int wy = 0; wy < 8; ++wy)
    for (int wx = 0; wx < 12; ++wx)
    {
      EXPECT_TRUE(t.walkable(wx, wy)) << wx << "," << wy;
      EXPECT_TRUE(t.connected(0, 0, wx, wy)) << wx << "," << wy;
    }
  EXPECT_FALSE(t.walkable(12, 0));
  EXPECT_FALSE(t.walkable(0, 8));
  EXPECT_FALSE(t.buildable(3, 0));
  EXPECT_FALSE(t.connected(0, 0, 12, 0));
}

TEST(TerrainRows, BadRowsAreRefused)
{
  EXPECT_THROW(Terrain::fromRows({}), std::invalid_argument);
  EXPECT_THROW(Terrain::fromRows({""}), std::invalid_argument);
  EXPECT_THROW(Terrain::fromRows({"...", ".."}), std::invalid_argument);
  EXPECT_THROW(Terrain::fromRows({"...", "...."}), std::invalid_argument);
  EXPECT_THROW(Terrain::fromRows({"..x"}), std::invalid_argument);
  EXPECT_NO_THROW(Terrain::fromRows({"..", ".."}));
}

// The message names the row and column as a person counts them, from 1.
std::string refusal(const std::vector<std::string>& rows)
{
  try
  {
    Terrain::fromRows(rows);
  }
  catch (const std::invalid_argument& e)
  {
    return e.what();
  }
  return "";
}

TEST(TerrainRows, RefusalsSayWhere)
{
  EXPECT_EQ(refusal({"...", "...", ".."}), "terrain rows: row 3 has 2 tiles, expected 3");
  EXPECT_EQ(refusal({"...", ".:x"}), "terrain rows: row 2, column 3: unknown tile 'x'");
}

TEST(TerrainRows, EditsOffTheMapAreIgnored)
{
  Terrain t(2, 2);
  t.setWalkable(8, 0, false);
  t.setWalkable(0, 8, false);
  t.setBuildable(2, 0, false);
  t.setBuildable(0, 2, false);
  t.setGroundHeight(2, 0, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
    {
      EXPECT_TRUE(t.buildable(x, y));
      EXPECT_EQ(t.groundHeight(x, y), 0);
    }
  for (int wy = 0; wy < 8; ++wy)
    for (int wx = 0; wx < 8; ++wx)
      EXPECT_TRUE(t.walkable(wx, wy));
  t.setWalkable(7, 7, false);
  EXPECT_FALSE(t.walkable(7, 7));
  EXPECT_TRUE(t.walkable(6, 7));
}

TEST(TerrainRows, WallsSplitTheGroundAndCornersDoNotLeak)
{
  // A wall column splits left from right; a gap in it joins them.
  const Terrain split = Terrain::fromRows({"._#_.", "._#_.", "._#_."});
  EXPECT_TRUE(split.connected(0, 0, 7, 11));
  EXPECT_TRUE(split.connected(12, 0, 19, 11));
  EXPECT_FALSE(split.connected(0, 0, 19, 0));
  const Terrain gap = Terrain::fromRows({"._#_.", "._._.", "._#_."});
  EXPECT_TRUE(gap.connected(0, 0, 19, 0));
  EXPECT_TRUE(gap.connected(19, 11, 0, 11));

  // Two walls touching at a corner: the diagonal between the open tiles is shut.
  const Terrain corner = Terrain::fromRows({".#", "#."});
  EXPECT_FALSE(corner.connected(3, 3, 4, 4));
  EXPECT_TRUE(corner.connected(0, 0, 3, 3));
  EXPECT_TRUE(corner.connected(4, 4, 7, 7));
  // Nor does ground on the right edge reach round to the left edge of the row below.
  const Terrain wrap = Terrain::fromRows({"#.", ".#"});
  EXPECT_FALSE(wrap.connected(7, 3, 0, 4));
  EXPECT_TRUE(wrap.connected(4, 0, 7, 3));
  EXPECT_TRUE(wrap.connected(0, 4, 3, 7));
  const Terrain row = Terrain::fromRows({"#.", ".."});
  EXPECT_TRUE(row.connected(7, 0, 0, 7));
  // One side open: the step goes round it.
  Terrain open = Terrain::fromRows({".#", "#."});
  open.setWalkable(4, 3, true);
  open.computeComponents();
  EXPECT_TRUE(open.connected(3, 3, 4, 4));
  Terrain other = Terrain::fromRows({".#", "#."});
  other.setWalkable(3, 4, true);
  other.computeComponents();
  EXPECT_TRUE(other.connected(3, 3, 4, 4));
  // A lone open cell touching the first only at its corner, with both sides shut.
  Terrain lone = Terrain::fromRows({"##", "##"});
  lone.setWalkable(0, 0, true);
  lone.setWalkable(1, 1, true);
  lone.setWalkable(7, 7, true);
  lone.setWalkable(6, 7, true);
  lone.computeComponents();
  EXPECT_FALSE(lone.connected(0, 0, 1, 1));
  EXPECT_TRUE(lone.connected(7, 7, 6, 7));
  EXPECT_TRUE(lone.connected(0, 0, 0, 0));
  // Walls are in no component; cells off the map connect to nothing.
  EXPECT_FALSE(lone.connected(3, 3, 3, 3));
  EXPECT_FALSE(split.connected(-1, 0, 0, 0));
  EXPECT_FALSE(split.connected(0, 0, 20, 0));
  EXPECT_FALSE(split.connected(0, 0, 0, 12));
  EXPECT_FALSE(split.connected(0, -1, 0, 0));
}
}  // namespace
}  // namespace bwsim
