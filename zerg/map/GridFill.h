#pragma once
// The three generic grid algorithms: the line fill with a run counter, the level flood fill and
// the footprint search. Callers supply the predicates and the way results are written.
#include "map/Grid.h"

#include <BWAPI/UnitType.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Walks every row or column of grid (rows or columns in ascending order), forward and/or
// backward. The counter c is 0 where predicate(x, y, cell) holds and grows by one per tile
// after it; a pass starts at 1 when startBlocked (an imaginary match just before the line),
// else at -1, which stays until the first match. visit(x, y, c) is called at every tile.
template <class T>
void FillLines(Grid<T>& grid, EnumClass<EGridMethod> method, FlagClass<EGridDirection> directions,
               const TilePredicate& predicate, const GridVisit& visit, bool startBlocked)
{
  const bool rows = method.Value == EGridMethod::Rows;
  const int lines = rows ? grid.Height : grid.Width;
  const int length = rows ? grid.Width : grid.Height;
  for (int line = 0; line < lines; ++line)
  {
    for (int pass = 0; pass < 2; ++pass)
    {
      const bool forward = pass == 0;
      if (!directions.Has(forward ? EGridDirection::Forward : EGridDirection::Backward))
        continue;
      int c = startBlocked ? 1 : -1;
      for (int i = 0; i < length; ++i)
      {
        const int index = forward ? i : length - 1 - i;
        const int x = rows ? index : line;
        const int y = rows ? line : index;
        if (predicate(x, y, CellValue(grid.At(x, y))))
          c = 0;
        visit(x, y, c);
        if (c != -1)
          ++c;
      }
    }
  }
}

// Writes b into the scanned grid where the predicate held (c == 0), a elsewhere.
template <class T>
GridVisit TwoValueVisit(Grid<T>& grid, const T& a, const T& b)
{
  Grid<T>* target = &grid;
  return [target, a, b](int x, int y, int c) { target->At(x, y) = c == 0 ? b : a; };
}

// Writes value into target where the counter, read unsigned, is below limit (never at -1).
GridVisit LimitVisit(Grid<int>& target, int limit, int value);

// Level by level from the seeds: every frontier tile is visited with the level (the seeds at
// 1, untested), then each 4-neighbour (up, left, right, down) inside the grid's Area for which
// expand(x, y, cell) holds joins the next frontier. A maxLevel other than 0 stops after it.
// Each frontier is visited in row order (by y, then x); it is kept as a sorted array of packed
// tiles rather than a set, since the fill runs over whole maps several times a second.
template <class T, class Expand, class Visit>
void FloodFill(const TileSet& seeds, Grid<T>& grid, const Expand& expand, const Visit& visit, int maxLevel = 0)
{
  static const int dx[4] = {0, -1, 1, 0};
  static const int dy[4] = {-1, 0, 0, 1};
  // Row order is the order of the keys that pack (y, x), each shifted by 2^31 to sort unsigned.
  const auto pack = [](int x, int y) {
    return static_cast<uint64_t>(static_cast<uint32_t>(y) ^ 0x80000000u) << 32 | (static_cast<uint32_t>(x) ^ 0x80000000u);
  };
  const auto tileX = [](uint64_t key) { return static_cast<int>(static_cast<uint32_t>(key) ^ 0x80000000u); };
  const auto tileY = [](uint64_t key) { return static_cast<int>(static_cast<uint32_t>(key >> 32) ^ 0x80000000u); };
  std::vector<uint64_t> frontier;
  frontier.reserve(seeds.size());
  for (const BWAPI::TilePosition& tile : seeds)
    frontier.push_back(pack(tile.x(), tile.y()));
  std::vector<uint64_t> next;
  int level = 1;
  while (!frontier.empty() && (maxLevel == 0 || level <= maxLevel))
  {
    for (uint64_t tile : frontier)
      visit(tileX(tile), tileY(tile), level);
    next.clear();
    for (uint64_t tile : frontier)
      for (int i = 0; i < 4; ++i)
      {
        const int x = tileX(tile) + dx[i];
        const int y = tileY(tile) + dy[i];
        if (grid.InArea(x, y) && expand(x, y, CellValue(grid.At(x, y))))
          next.push_back(pack(x, y));
      }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    frontier.swap(next);
    ++level;
  }
}

// The level-writing visit of the distance floods.
GridVisit LevelVisit(Grid<int>& grid);

// A random tile among the top-left tiles of type's footprint that reject does not refuse and
// whose score is lowest: cost (plus bonus, when not empty) summed at the footprint's four
// corners. (-1,-1) when every tile is refused or the grid is smaller than the footprint.
BWAPI::TilePosition FindFootprint(BWAPI::UnitType type, const Grid<int>& cost, const SiteTest& reject,
                                  const SiteBonus& bonus);
