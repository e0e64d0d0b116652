#pragma once
// Minimum-cost assignment of rows to columns (workers to resource slots) by the Hungarian
// method, bounded to 50 iterations; with more rows than columns, or when the bound is reached,
// some rows stay without a column.
#include <set>
#include <utility>
#include <vector>

typedef std::vector<std::vector<double>> CostMatrix;  // rows of equal length

std::set<std::pair<int, int>> hungarianAssign(CostMatrix cost);
// Pairs rows and columns on zero cells: forced pairs first, then the first free zero.
std::set<std::pair<int, int>> hungarianCoverStep(const CostMatrix& matrix);
