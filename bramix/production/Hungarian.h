#pragma once
// Minimum-cost pairing of the rows of a square cost matrix with its columns (the Hungarian
// method, bounded to a fixed number of rounds). The worker manager pairs workers with places.
#include <cstddef>
#include <map>
#include <vector>

class CostMatrix
{
public:
  CostMatrix(int rows, int cols, double fill = 0.0)
      : rowCount(rows > 0 ? rows : 0), colCount(cols > 0 ? cols : 0),
        entries(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount), fill)
  {
  }
  int rows() const { return rowCount; }
  int cols() const { return colCount; }
  double& operator()(int row, int col) { return entries[static_cast<std::size_t>(row) * colCount + col]; }
  double operator()(int row, int col) const { return entries[static_cast<std::size_t>(row) * colCount + col]; }

private:
  int rowCount;
  int colCount;
  std::vector<double> entries;
};

// Row -> column, in ascending row order; a row that is no key is unassigned. The matrix is left
// reduced and shifted. Empty for an empty matrix and for one that is not square.
std::map<int, int> hungarianAssign(CostMatrix& cost);
// A matching of exact zeros: forced rows and columns first, then the lowest free row with a zero.
std::map<int, int> hungarianCoverStep(const CostMatrix& cost);
