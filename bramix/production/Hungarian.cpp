/*
 * Pairs rows with columns at least total cost by turning the costs into zeros and matching on
 * those. The matrix is first reduced by rows and columns; each round then matches zeros, and if
 * rows are left over, covers the zeros with lines and shifts the rest to create new ones. The
 * caller's matrix is changed in place, so its original costs are gone afterwards.
 */
#include "production/Hungarian.h"

#include <algorithm>

namespace
{
constexpr int maxRounds = 11;
// Replaced by the first uncovered cell found, whatever its size.
constexpr double deltaStart = 1000000.0;

// Assigns each free line (row, or column when transposed) whose zeros in free crossing lines are
// exactly one, in ascending order, marking both done at once so the lines after it see it taken.
bool assignForced(const CostMatrix& cost, bool transposed, std::map<int, int>& result, std::vector<bool>& rowDone,
                  std::vector<bool>& colDone)
{
  const int lines = transposed ? cost.cols() : cost.rows();
  const int crossings = transposed ? cost.rows() : cost.cols();
  // References with swapped roles let one loop serve rows and columns while still marking the
  // caller's vectors.
  std::vector<bool>& lineDone = transposed ? colDone : rowDone;
  std::vector<bool>& crossingDone = transposed ? rowDone : colDone;
  bool assigned = false;
  for (int line = 0; line < lines; ++line)
  {
    if (lineDone[line])
      continue;
    int zeros = 0, zeroAt = -1;
    for (int crossing = 0; crossing < crossings; ++crossing)
      if (!crossingDone[crossing] && (transposed ? cost(crossing, line) : cost(line, crossing)) == 0.0)
      {
        ++zeros;
        zeroAt = crossing;
      }
    // No zero leaves the line free; two or more leave the choice open until other assignments
    // narrow it.
    if (zeros != 1)
      continue;
    if (transposed)
      result[zeroAt] = line;
    else
      result[line] = zeroAt;
    lineDone[line] = crossingDone[zeroAt] = true;
    assigned = true;
  }
  return assigned;
}
}  // namespace

std::map<int, int> hungarianCoverStep(const CostMatrix& cost)
{
  std::map<int, int> result;
  std::vector<bool> rowDone(cost.rows(), false), colDone(cost.cols(), false);
  for (;;)
  {
    const bool byRows = assignForced(cost, false, result, rowDone, colDone);
    const bool byColumns = assignForced(cost, true, result, rowDone, colDone);
    // Each assignment may leave another line with a single zero, so forced passes repeat until
    // both find nothing. Only then is a tie broken by one free pick, after which forcing starts
    // again.
    if (byRows || byColumns)
      continue;
    bool chosen = false;
    for (int row = 0; row < cost.rows() && !chosen; ++row)
    {
      if (rowDone[row])
        continue;
      for (int col = 0; col < cost.cols(); ++col)
        if (!colDone[col] && cost(row, col) == 0.0)
        {
          result[row] = col;
          rowDone[row] = colDone[col] = true;
          chosen = true;
          break;
        }
    }
    if (!chosen)
      return result;
  }
}

std::map<int, int> hungarianAssign(CostMatrix& cost)
{
  const int n = cost.rows();
  if (n == 0 || cost.cols() == 0 || cost.cols() != n)
    return {};

  // Costs 4, 1, 3 become 3, 0, 2. The least cell is subtracted from itself and gives an exact 0.0,
  // which the equality tests rely on.
  for (int row = 0; row < n; ++row)
  {
    double least = cost(row, 0);
    for (int col = 1; col < n; ++col)
      least = std::min(least, cost(row, col));
    for (int col = 0; col < n; ++col)
      cost(row, col) -= least;
  }
  for (int col = 0; col < n; ++col)
  {
    double least = cost(0, col);
    for (int row = 1; row < n; ++row)
      least = std::min(least, cost(row, col));
    for (int row = 0; row < n; ++row)
      cost(row, col) -= least;
  }

  for (int round = 0; round < maxRounds; ++round)
  {
    const std::map<int, int> matching = hungarianCoverStep(cost);
    if (static_cast<int>(matching.size()) == n)
      return matching;

    // Marks start at the unmatched rows and spread through zeros to columns, and from those to the
    // rows matched with them, until nothing changes.
    std::vector<bool> rowMarked(n, false), colMarked(n, false);
    for (int row = 0; row < n; ++row)
      rowMarked[row] = matching.find(row) == matching.end();
    for (bool changed = true; changed;)
    {
      changed = false;
      for (int row = 0; row < n; ++row)
        if (rowMarked[row])
          for (int col = 0; col < n; ++col)
            if (!colMarked[col] && cost(row, col) == 0.0)
              colMarked[col] = changed = true;
      for (const auto& [row, col] : matching)
        if (colMarked[col] && !rowMarked[row])
          rowMarked[row] = changed = true;
    }

    // Lines cover the unmarked rows and the marked columns.
    int lines = 0;
    for (int i = 0; i < n; ++i)
      lines += (!rowMarked[i] ? 1 : 0) + (colMarked[i] ? 1 : 0);
    // With n lines the shift is skipped, and the matching is taken from the matrix as it stands.
    if (lines == n)
      break;

    double delta = deltaStart;
    bool found = false;
    for (int row = 0; row < n; ++row)
      for (int col = 0; col < n; ++col)
        if (rowMarked[row] && !colMarked[col] && (!found || cost(row, col) < delta))
        {
          delta = cost(row, col);
          found = true;
        }
    // With delta 2, an uncovered 5 becomes 3, a cell covered twice goes from 1 to 3, and one
    // covered once stays. The least uncovered cell becomes a new zero.
    for (int row = 0; row < n; ++row)
      for (int col = 0; col < n; ++col)
      {
        const bool rowCovered = !rowMarked[row], colCovered = colMarked[col];
        if (!rowCovered && !colCovered)
          cost(row, col) -= delta;
        else if (rowCovered && colCovered)
          cost(row, col) += delta;
      }
  }
  // The last round may have shifted the matrix after its matching, so the zeros are matched again;
  // rows can still be missing from this result.
  return hungarianCoverStep(cost);
}
