/*
 * Assigns rows to columns by turning costs into zeros and pairing on them. hungarianAssign reduces
 * the rows and columns of its own copy, then lets hungarianCoverStep pair on the zeros. While a
 * row is left out, it marks lines that cover the zeros, shifts the least uncovered cost to make a
 * new zero and pairs afresh. If the loop ends without a full pairing, the pairing on the last
 * matrix is the result.
 */
#include "economy/Hungarian.h"

#include <BWAPI.h>

#include <algorithm>
#include <limits>

namespace
{
// The only unpaired index along a line holding a 0; -1 when there are none or several.
template <typename IsZero>
int onlyZero(int count, const std::vector<int>& paired, IsZero isZero)
{
  int found = -1;
  for (int k = 0; k < count; ++k)
    if (paired[k] < 0 && isZero(k))
    {
      if (found >= 0)
        return -1;
      found = k;
    }
  return found;
}
} // namespace

std::set<std::pair<int, int>> hungarianCoverStep(const CostMatrix& matrix)
{
  const int rows = static_cast<int>(matrix.size());
  const int columns = rows == 0 ? 0 : static_cast<int>(matrix[0].size());
  std::vector<int> rowPair(rows, -1), columnPair(columns, -1);
  std::set<std::pair<int, int>> pairs;
  auto pair = [&](int row, int column) {
    rowPair[row] = column;
    columnPair[column] = row;
    pairs.insert(std::make_pair(row, column));
  };
  // Each pair takes a row and a column out, which can leave others with a single zero. With rows
  // (0, 0) and (0, 1), row 0 has a choice and is passed over, row 1 takes column 0, and then
  // column 1 is forced to row 0.
  for (;;)
  {
    bool paired = false;
    for (int row = 0; row < rows; ++row)
    {
      if (rowPair[row] >= 0)
        continue;
      const int column = onlyZero(columns, columnPair, [&](int c) { return matrix[row][c] == 0; });
      if (column >= 0)
      {
        pair(row, column);
        paired = true;
      }
    }
    for (int column = 0; column < columns; ++column)
    {
      if (columnPair[column] >= 0)
        continue;
      const int row = onlyZero(rows, rowPair, [&](int r) { return matrix[r][column] == 0; });
      if (row >= 0)
      {
        pair(row, column);
        paired = true;
      }
    }
    if (paired)
      continue;
    for (int row = 0; row < rows && !paired; ++row)
      for (int column = 0; column < columns && !paired && rowPair[row] < 0; ++column)
        if (columnPair[column] < 0 && matrix[row][column] == 0)
        {
          pair(row, column);
          paired = true;
        }
    if (!paired)
      return pairs;
  }
}

std::set<std::pair<int, int>> hungarianAssign(CostMatrix cost)
{
  const int rows = static_cast<int>(cost.size());
  const int columns = rows == 0 ? 0 : static_cast<int>(cost[0].size());
  if (rows == 0 || columns == 0)
    return {};
  for (auto& row : cost)
  {
    // The least cell minus itself is exactly 0, which the comparisons with 0 rely on. Rows (4, 7)
    // and (3, 9) become (0, 3) and (0, 6), and after the columns (0, 0) and (0, 3).
    const double least = *std::min_element(row.begin(), row.end());
    for (double& cell : row)
      cell -= least;
  }
  for (int c = 0; c < columns; ++c)
  {
    double least = cost[0][c];
    for (int r = 1; r < rows; ++r)
      least = std::min(least, cost[r][c]);
    for (int r = 0; r < rows; ++r)
      cost[r][c] -= least;
  }
  for (int iteration = 0; iteration < 50; ++iteration)
  {
    if (iteration == 49)
      BWAPI::Broodwar->printf("ERR: HungAlg reached maximum!");
    const std::set<std::pair<int, int>> pairs = hungarianCoverStep(cost);
    // Cannot happen with more rows than columns, as a column is paired once at most.
    if (static_cast<int>(pairs.size()) == rows)
      return pairs;
    std::vector<int> columnPair(columns, -1);
    std::vector<bool> rowMarked(rows, true), columnMarked(columns, false);
    for (const auto& p : pairs)
    {
      rowMarked[p.first] = false;
      columnPair[p.second] = p.first;
    }
    // Starting from the unpaired rows, a marked row marks the columns where it has a zero, and a
    // marked column marks the row paired with it.
    for (bool changed = true; changed;)
    {
      changed = false;
      for (int r = 0; r < rows; ++r)
        if (rowMarked[r])
          for (int c = 0; c < columns; ++c)
            if (!columnMarked[c] && cost[r][c] == 0)
              columnMarked[c] = changed = true;
      for (int c = 0; c < columns; ++c)
        if (columnMarked[c] && columnPair[c] >= 0 && !rowMarked[columnPair[c]])
          rowMarked[columnPair[c]] = changed = true;
    }
    // Covered: the unmarked rows and the marked columns.
    const int covered = static_cast<int>(std::count(rowMarked.begin(), rowMarked.end(), false) +
                                         std::count(columnMarked.begin(), columnMarked.end(), true));
    if (covered == columns)
      break;
    double least = std::numeric_limits<double>::infinity();
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        if (rowMarked[r] && !columnMarked[c])
          least = std::min(least, cost[r][c]);
    // No uncovered cell is left to shift, and going on would subtract infinity.
    if (least == std::numeric_limits<double>::infinity())
      break;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
      {
        // Lowering by the least uncovered cost makes a new zero and nothing negative: with a least
        // of 2, uncovered costs of 2 and 5 become 0 and 3.
        if (rowMarked[r] && !columnMarked[c])
          cost[r][c] -= least;
        else if (!rowMarked[r] && columnMarked[c])
          cost[r][c] += least;
      }
  }
  return hungarianCoverStep(cost);
}
