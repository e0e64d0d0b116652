// Grids, the line fill, the level flood fill and the footprint search on small grids.
#include "map/GridFill.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// The counters one row of FillLines writes (method Rows, one row grid).
std::vector<int> RowCounters(const std::vector<int>& row, int directions, bool startBlocked)
{
  Grid<int> grid(static_cast<int>(row.size()), 1, 0);
  grid.Rows[0] = row;
  std::vector<int> seen;
  FillLines(grid, EGridMethod::Rows, directions, [](int, int, int cell) { return cell == 1; },
            [&seen](int, int, int c) { seen.push_back(c); }, startBlocked);
  return seen;
}

std::string Dump(const Grid<int>& grid)
{
  std::string text;
  for (const std::vector<int>& row : grid.Rows)
  {
    for (int cell : row)
      text += static_cast<char>('0' + cell);
    text += '\n';
  }
  return text;
}
} // namespace

TEST(GridTest, ShapeCopyAndBounds)
{
  Grid<int> grid(3, 2, 7);
  EXPECT_EQ(grid.Rows.size(), 2u);
  EXPECT_EQ(grid.Rows[1].size(), 3u);
  EXPECT_EQ(grid.Area, (TileRect{0, 0, 3, 2}));
  grid.At(2, 1) = 9;
  EXPECT_EQ(grid.Rows[1][2], 9);

  Grid<int> copy = grid;
  copy.At(0, 0) = 1;
  EXPECT_EQ(grid.Get(0, 0), 7);

  for (auto cell : std::vector<std::pair<int, int>>{{3, 0}, {0, 2}, {-1, 0}, {0, -1}})
    EXPECT_THROW(grid.At(cell.first, cell.second), std::out_of_range) << cell.first << "," << cell.second;
  EXPECT_THROW(Grid<int>().Get(0, 0), std::out_of_range);

  grid.Reset(1, 4, 0);
  EXPECT_EQ(grid.Width, 1);
  EXPECT_EQ(grid.Height, 4);
  EXPECT_EQ(grid.Area, (TileRect{0, 0, 1, 4}));
  EXPECT_EQ(Dump(grid), "0\n0\n0\n0\n");
}

TEST(GridTest, FillLinesCounters)
{
  struct Case
  {
    std::vector<int> row;
    int directions;
    bool startBlocked;
    std::vector<int> counters;
  } cases[] = {
      {{1, 0, 0, 0}, EGridDirection::Forward, false, {0, 1, 2, 3}},
      {{0, 0, 0, 0}, EGridDirection::Forward, false, {-1, -1, -1, -1}},
      {{0, 0, 0, 0}, EGridDirection::Forward, true, {1, 2, 3, 4}},
      // In visit order: x = 3, 2, 1, 0.
      {{0, 1, 0, 0}, EGridDirection::Backward, true, {1, 2, 0, 1}},
      // Both directions: two walks, the counter starting afresh for the second.
      {{0, 0, 1}, EGridDirection::Forward | EGridDirection::Backward, false, {-1, -1, 0, 0, 1, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RowCounters(c.row, c.directions, c.startBlocked), c.counters);
}

TEST(GridTest, LimitVisitMarksTopLeftTilesReachingABlockOrTheEdge)
{
  // Columns backward, start blocked, limit 2: a tile whose 2-tile column reaches a 1 or the
  // bottom edge.
  Grid<int> blocked(2, 5, 0);
  blocked.At(0, 2) = 1;
  Grid<int> marks(2, 5, 0);
  FillLines(blocked, EGridMethod::Columns, EGridDirection::Backward, [](int, int, int cell) { return cell == 1; },
            LimitVisit(marks, 2, 5), true);
  EXPECT_EQ(Dump(marks), "00\n50\n50\n00\n55\n");

  // No match and no blocked start: a limit visit writes nothing.
  Grid<int> none(3, 1, 0);
  FillLines(none, EGridMethod::Rows, EGridDirection::Forward, [](int, int, int) { return false; },
            LimitVisit(none, 2, 9), false);
  EXPECT_EQ(Dump(none), "000\n");
}

TEST(GridTest, FloodFillLevelsAPocketAndStopsAtTheLimit)
{
  // A pocket of three cells closed by 9s; the cell outside stays 0.
  Grid<int> grid(5, 1, 0);
  grid.At(3, 0) = 9;
  TileSet seeds;
  seeds.insert(TilePosition(0, 0));
  std::vector<int> levels;
  FloodFill(seeds, grid, [](int, int, int cell) { return cell == 0; },
            [&grid, &levels](int x, int y, int level) {
              grid.At(x, y) = level;
              levels.push_back(level);
            });
  EXPECT_EQ(Dump(grid), "12390\n");
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3}));

  Grid<int> open(10, 10, 0);
  TileSet corner;
  corner.insert(TilePosition(0, 0));
  FloodFill(corner, open, [](int, int, int cell) { return cell == 0; }, LevelVisit(open), 3);
  EXPECT_EQ(open.Get(2, 0), 3);
  EXPECT_EQ(open.Get(1, 1), 3);
  EXPECT_EQ(open.Get(3, 0), 0);

  // No seeds: nothing visited.
  int visits = 0;
  FloodFill(TileSet(), open, [](int, int, int) { return true; }, [&visits](int, int, int) { ++visits; });
  EXPECT_EQ(visits, 0);
}

TEST(GridTest, FindFootprintTakesTheLowestCornerSum)
{
  const UnitType pool = UnitTypes::Zerg_Spawning_Pool; // 3 x 2
  Grid<int> cost(3, 4, 5); // positions (0, 0), (0, 1), (0, 2)
  const SiteTest none = [](int, int) { return false; };
  EXPECT_EQ(FindFootprint(pool, Grid<int>(2, 4, 0), none, SiteBonus()), TilePosition(-1, -1));
  EXPECT_EQ(FindFootprint(pool, cost, [](int, int) { return true; }, SiteBonus()), TilePosition(-1, -1));

  // Only the four corners count: a low cell in the middle column changes nothing.
  cost.At(1, 1) = 0;
  cost.At(2, 3) = 1;
  EXPECT_EQ(FindFootprint(pool, cost, none, SiteBonus()), TilePosition(0, 2));
  // The first tile not rejected is a candidate whatever its score.
  EXPECT_EQ(FindFootprint(pool, cost, [](int x, int y) { return y != 0; }, SiteBonus()), TilePosition(0, 0));
  // The bonus is added at the same corners: 20 + 20, 20 + 0, 16 + 20.
  EXPECT_EQ(FindFootprint(pool, cost, none, [](int, int y) { return y == 0 || y == 3 ? 10 : 0; }),
            TilePosition(0, 1));
}

TEST(GridTest, FindFootprintPicksUniformlyAmongEqualSites)
{
  const UnitType pool = UnitTypes::Zerg_Spawning_Pool;
  Grid<int> cost(4, 2, 1); // two positions: (0, 0) and (1, 0)
  std::map<int, int> picks;
  for (int i = 0; i < 400; ++i)
    picks[FindFootprint(pool, cost, [](int, int) { return false; }, SiteBonus()).x()] += 1;
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_GT(picks[0], 140);
  EXPECT_GT(picks[1], 140);
}

TEST(GridTest, RandomElementOfOneAndTheEmptyCallError)
{
  TileSet one;
  one.insert(TilePosition(4, 2));
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(RandomElement(one), TilePosition(4, 2));
  // Rows first: (9, 0) comes before (0, 1).
  TileSet rows;
  rows.insert(TilePosition(0, 1));
  rows.insert(TilePosition(9, 0));
  EXPECT_EQ(*rows.begin(), TilePosition(9, 0));
  EXPECT_THROW(FindFootprint(UnitTypes::Zerg_Spawning_Pool, Grid<int>(4, 4, 0), SiteTest(), SiteBonus()),
               boost::bad_function_call);
}
