// The bounded Hungarian assignment on small cost tables.
#include "economy/Hungarian.h"

#include "support/StubGame.h"

#include <gtest/gtest.h>

namespace
{
typedef std::set<std::pair<int, int>> Pairs;

double total(const CostMatrix& cost, const Pairs& pairs)
{
  double sum = 0;
  for (const auto& pair : pairs)
    sum += cost[pair.first][pair.second];
  return sum;
}

TEST(HungarianAssign, FindsTheCheapestPairingOfSmallTables)
{
  bwtest::StubGame game;
  BWAPI::Broodwar = &game;
  const struct
  {
    CostMatrix cost;
    size_t pairs;
    double cost_;  // -1: not checked
  } rows[] = {
      {{}, 0, 0},
      {{{5}}, 1, 5},
      {{{1, 2}, {2, 1}}, 2, 2},
      {{{4, 1, 3}, {2, 0, 5}, {3, 2, 2}}, 3, 5},
      {{{10, 19, 8, 15}, {10, 18, 7, 17}, {13, 16, 9, 14}, {12, 19, 8, 18}}, 4, 49},
      // Seven rounds of line covering before every row is paired.
      {{{13, 9, 14, 13, 14, 14, 2},
        {12, 4, 3, 0, 10, 8, 10},
        {5, 7, 9, 10, 6, 7, 8},
        {6, 10, 0, 3, 11, 11, 11},
        {11, 12, 8, 9, 13, 14, 0},
        {12, 6, 2, 1, 10, 12, 2},
        {13, 5, 4, 3, 13, 6, 5}},
       7, 29},
      // The lines covered twice gain what the uncovered cells lose; taking it from them
      // loses their zeros and ends at a dearer pairing.
      {{{8, 9, 8, 9, 5}, {1, 0, 6, 5, 0}, {7, 3, 5, 7, 5}, {1, 9, 6, 4, 2}, {2, 6, 0, 9, 5}}, 5, 13},
      // The lines cover the columns while the zero pairing, which takes the first free zero,
      // leaves a row out: the iterations end there with five pairs.
      {{{5, 4, 5, 5, 1, 6},
        {0, 0, 1, 2, 9, 4},
        {8, 9, 8, 1, 1, 1},
        {8, 1, 7, 1, 8, 1},
        {1, 5, 0, 3, 0, 6},
        {1, 9, 0, 3, 8, 3}},
       5, 3},
      // Ties everywhere: any full pairing is the cheapest.
      {{{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, 3, 9},
      // A table that is not square is reduced by rows and by columns alike, so every row is
      // paired, or every column, but not always at the least total.
      {{{1, 4, 9, 4}, {6, 8, 2, 5}}, 2, 3},
      {{{7, 1, 9, 4}, {6, 8, 2, 5}}, 2, -1},
      // More workers than slots: one per slot, the surplus left unassigned.
      {{{1, 9}, {2, 8}, {9, 1}}, 2, 2},
      {{{5, 5}, {1, 1}, {3, 3}, {2, 2}}, 2, -1},
  };
  for (const auto& row : rows)
  {
    const Pairs pairs = hungarianAssign(row.cost);
    EXPECT_EQ(pairs.size(), row.pairs);
    if (row.cost_ >= 0)
    {
      EXPECT_DOUBLE_EQ(total(row.cost, pairs), row.cost_);
    }
    std::set<int> rowsSeen, columnsSeen;
    for (const auto& pair : pairs)
    {
      EXPECT_TRUE(rowsSeen.insert(pair.first).second) << "a row paired twice";
      EXPECT_TRUE(columnsSeen.insert(pair.second).second) << "a column paired twice";
    }
  }
  for (const std::string& line : game.printed)
    EXPECT_NE(line, "ERR: HungAlg reached maximum!");
  BWAPI::Broodwar = nullptr;
}

TEST(HungarianAssign, TheCoverStepPairsForcedZerosFirst)
{
  // Row 0 has zeros in both columns, row 1 only in column 0: row 1 must take column 0.
  const Pairs pairs = hungarianCoverStep({{0, 0}, {0, 7}});
  EXPECT_EQ(pairs, (Pairs{{0, 1}, {1, 0}}));
  // No row has a single zero, but column 1 has: it takes row 0 before the first free zero (0, 0)
  // would, which would leave row 2 without a column.
  EXPECT_EQ(hungarianCoverStep({{0, 0, 5}, {0, 5, 0}, {0, 5, 0}}), (Pairs{{0, 1}, {1, 0}, {2, 2}}));
  EXPECT_TRUE(hungarianCoverStep({{1, 2}, {3, 4}}).empty());
}
} // namespace
