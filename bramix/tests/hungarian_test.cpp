// The assignment solver on the small matrices whose answers are worked out by hand.
#include "production/Hungarian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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
      {"not square", {{1, 2, 3}, {4, 5, 6}}, {}},
  };
  for (const SolverCase& c : cases)
  {
    CostMatrix cost = Matrix(c.cost);
    EXPECT_EQ(hungarianAssign(cost), c.expected) << c.name;
  }
}

TEST(BramixHungarian, CountsOnlyExactZeros)
{
  // 1e-12 is no zero: the only zero of row 0 is column 1, which forces row 1 to column 0.
  const CostMatrix nearZero = Matrix({{1e-12, 0.0}, {0.0, 0.0}});
  EXPECT_EQ(hungarianCoverStep(nearZero), (std::map<int, int>{{0, 1}, {1, 0}}));
  const CostMatrix exactZero = Matrix({{0.0, 1.0}, {1.0, 0.0}});
  EXPECT_EQ(hungarianCoverStep(exactZero), (std::map<int, int>{{0, 0}, {1, 1}}));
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
