// The assignment solver on the small matrices whose answers are worked out by hand, and on
// random ones against the cheapest of all permutations.
#include "production/Hungarian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace
{
CostMatrix Matrix(const std::vector<std::vector<double>>& rows)
{
  CostMatrix cost(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < rows[i].size(); ++j)
      cost(static_cast<int>(i), static_cast<int>(j)) = rows[i][j];
  return cost;
}

struct SolverCase
{
  const char* name;
  std::vector<std::vector<double>> cost;
  std::map<int, int> expected;
};

TEST(BramixHungarian, SolvesTheWorkedMatrices)
{
  const std::vector<SolverCase> cases = {
      {"empty", {}, {}},
      {"one by one", {{7.5}}, {{0, 0}}},
      {"diagonal", {{1, 2}, {2, 1}}, {{0, 0}, {1, 1}}},
      {"all equal: fallback then forced", {{5, 5}, {5, 5}}, {{0, 0}, {1, 1}}},
      {"anti-diagonal", {{2, 1}, {1, 2}}, {{0, 1}, {1, 0}}},
      {"one shift", {{1, 2, 3}, {2, 4, 6}, {3, 6, 9}}, {{0, 2}, {1, 1}, {2, 0}}},
      // The lines reach n before the matching is complete: row 3 stays unassigned.
      {"lines reach n early", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 0, 1}}, {{0, 0}, {1, 1}, {2, 2}}},
      // There, too, though rows 3 and 4 still hold a cell to shift by: row 4 stays unassigned.
      {"lines reach n early with cells left",
       {{1, 1, 0, 0, 1}, {0, 0, 0, 0, 1}, {0, 0, 1, 0, 1}, {1, 1, 0, 1, 1}, {1, 1, 0, 1, 1}},
       {{0, 2}, {1, 0}, {2, 1}, {3, 4}}},
      // Column 0 keeps no zero after the rows' reduction; reducing it too finishes in time.
      {"the first column reduced too",
       {{2, 1, 0, 0, 2}, {2, 1, 2, 2, 1}, {1, 2, 2, 0, 1}, {1, 2, 0, 1, 2}, {2, 1, 1, 2, 1}},
       {{0, 2}, {1, 1}, {2, 3}, {3, 0}, {4, 4}}},
      // Row 0 and column 0 count among the lines as well: row 3 stays unassigned.
      {"lines reach n early with row and column 0 in them",
       {{1, 1, 1, 0, 1}, {1, 1, 1, 1, 0}, {1, 0, 0, 0, 1}, {1, 1, 1, 1, 0}, {1, 0, 0, 0, 1}},
       {{0, 0}, {1, 4}, {2, 1}, {4, 2}}},
      // After the rows, the forced columns send the rows round again before any free choice.
      {"forced columns, then rows again", {{3, 3, 1, 2}, {2, 4, 4, 3}, {0, 2, 1, 4}, {1, 4, 1, 1}},
       {{0, 2}, {1, 0}, {2, 1}, {3, 3}}},
      // The least uncovered cost is far above the first guess at it.
      {"costs in the billions", {{0, 2e9, 3e9}, {0, 4e9, 5e9}, {2e9, 0, 0}}, {{0, 1}, {1, 0}, {2, 2}}},
      {"not square", {{1, 2, 3}, {4, 5, 6}}, {}},
  };
  for (const SolverCase& c : cases)
  {
    CostMatrix cost = Matrix(c.cost);
    EXPECT_EQ(hungarianAssign(cost), c.expected) << c.name;
  }
}

TEST(BramixHungarian, TheForcedPassesRunAgainBeforeAnyFreeChoice)
{
  // Row 2 takes column 1, which leaves row 1 forced to column 0; only then is row 0 free to
  // choose, and its lowest zero (column 0) would have left row 1 without any.
  const CostMatrix cost = Matrix({{0, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 0}});
  EXPECT_EQ(hungarianCoverStep(cost), (std::map<int, int>{{0, 2}, {1, 0}, {2, 1}, {3, 3}}));
}

TEST(BramixHungarian, CountsOnlyExactZeros)
{
  // 1e-12 is no zero: the only zero of row 0 is column 1, which forces row 1 to column 0.
  const CostMatrix nearZero = Matrix({{1e-12, 0.0}, {0.0, 0.0}});
  EXPECT_EQ(hungarianCoverStep(nearZero), (std::map<int, int>{{0, 1}, {1, 0}}));
  const CostMatrix exactZero = Matrix({{0.0, 1.0}, {1.0, 0.0}});
  EXPECT_EQ(hungarianCoverStep(exactZero), (std::map<int, int>{{0, 0}, {1, 1}}));
}

// The least total of any pairing: the cheapest way to pair the first k rows with each set of k
// columns, row by row.
double LeastTotal(const CostMatrix& cost)
{
  const int n = cost.rows();
  std::vector<double> least(size_t{1} << n, 1e18);
  least[0] = 0;
  for (unsigned used = 0; used < least.size(); ++used)
  {
    int row = 0;
    for (unsigned bits = used; bits != 0; bits &= bits - 1)
      ++row;
    if (row == n)
      continue;
    for (int col = 0; col < n; ++col)
      if ((used & (1u << col)) == 0)
        least[used | (1u << col)] = std::min(least[used | (1u << col)], least[used] + cost(row, col));
  }
  return least.back();
}

// Pairs rows with distinct columns in range, and only where the matrix holds an exact zero.
void ExpectAMatchingOfZeros(const CostMatrix& cost, const std::map<int, int>& matching)
{
  std::set<int> columns;
  for (const auto& [row, col] : matching)
  {
    ASSERT_TRUE(row >= 0 && row < cost.rows() && col >= 0 && col < cost.cols()) << row << " -> " << col;
    EXPECT_EQ(cost(row, col), 0.0) << row << " -> " << col;
    EXPECT_TRUE(columns.insert(col).second) << "column " << col << " twice";
  }
}

// Up to five rows with few distinct costs (many ties and zeros) or many, and up to eight rows of
// whole-pixel distances between workers and places, as the worker manager builds them: always a
// full pairing at the least total, within the solver's rounds.
TEST(BramixHungarian, FindsTheCheapestPairingOfRandomMatrices)
{
  for (unsigned seed = 1; seed <= 600; ++seed)
  {
    std::mt19937 random(seed);
    const bool distances = seed % 3 == 0;
    const int n = distances ? 6 + static_cast<int>(random() % 3) : 1 + static_cast<int>(random() % 5);
    const unsigned spread = seed % 3 == 1 ? 4 : 1000;
    std::vector<std::pair<int, int>> workers, places;
    for (int i = 0; i < 2 * n; ++i)
      (i < n ? workers : places).emplace_back(static_cast<int>(random() % 640), static_cast<int>(random() % 640));
    CostMatrix cost(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        cost(i, j) = distances ? static_cast<int>(std::hypot(workers[i].first - places[j].first,
                                                             workers[i].second - places[j].second))
                               : static_cast<double>(random() % spread);
    const CostMatrix original = cost;
    const std::map<int, int> result = hungarianAssign(cost);
    ASSERT_EQ(result.size(), static_cast<size_t>(n)) << "seed " << seed;
    std::set<int> columns;
    double total = 0;
    for (const auto& [row, col] : result)
    {
      ASSERT_TRUE(col >= 0 && col < n) << "seed " << seed;
      columns.insert(col);
      total += original(row, col);
    }
    EXPECT_EQ(columns.size(), static_cast<size_t>(n)) << "seed " << seed;
    EXPECT_EQ(total, LeastTotal(original)) << "seed " << seed;
    // What is left is reduced: no entry below zero, and the pairing sits on its zeros.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        EXPECT_GE(cost(i, j), 0.0) << "seed " << seed;
    ExpectAMatchingOfZeros(cost, result);
  }
}

// The cover step on random zero patterns: a matching of zeros that no free row and free column
// with a zero between them could extend.
TEST(BramixHungarian, TheCoverStepMatchesZerosUntilNoFreePairIsLeft)
{
  for (unsigned seed = 1; seed <= 400; ++seed)
  {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const int rows = 1 + static_cast<int>(random() % 6), cols = 1 + static_cast<int>(random() % 6);
    CostMatrix cost(rows, cols);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j)
        cost(i, j) = random() % 3 == 0 ? 0.0 : 1.0 + random() % 5;
    const std::map<int, int> matching = hungarianCoverStep(cost);
    ExpectAMatchingOfZeros(cost, matching);
    std::set<int> usedColumns;
    for (const auto& entry : matching)
      usedColumns.insert(entry.second);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j)
        if (cost(i, j) == 0.0)
        {
          EXPECT_TRUE(matching.count(i) != 0 || usedColumns.count(j) != 0) << i << ", " << j << " left free";
        }
    // The first row is looked at first, with every column free.
    int firstRowZeros = 0;
    for (int j = 0; j < cols; ++j)
      firstRowZeros += cost(0, j) == 0.0 ? 1 : 0;
    if (firstRowZeros == 1)
    {
      EXPECT_EQ(matching.count(0), 1u) << "the first row's only zero is forced";
    }
  }
}

TEST(BramixHungarian, MinimisesTheTotalOnAWorkerSizedMatrix)
{
  // Costs i * j + (i - j)^2: every permutation checked against the solver's total.
  const int n = 5;
  CostMatrix cost(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      cost(i, j) = i * j + (i - j) * (i - j);
  const CostMatrix original = cost;
  const std::map<int, int> result = hungarianAssign(cost);
  ASSERT_EQ(result.size(), static_cast<size_t>(n));
  double total = 0;
  for (const auto& [row, col] : result)
    total += original(row, col);
  std::vector<int> perm = {0, 1, 2, 3, 4};
  double best = 1e18;
  do
  {
    double sum = 0;
    for (int i = 0; i < n; ++i)
      sum += original(i, perm[i]);
    best = std::min(best, sum);
  } while (std::next_permutation(perm.begin(), perm.end()));
  EXPECT_EQ(total, best);
}
}  // namespace
