/*
 * Builds the callbacks through which the fills write their results, and searches a cost grid for
 * the cheapest footprint. The callbacks keep a pointer to their grid, so that grid must outlive
 * them.
 */
#include "map/GridFill.h"

GridVisit LimitVisit(Grid<int>& target, int limit, int value)
{
  Grid<int>* grid = &target;
  return [grid, limit, value](int x, int y, int c) {
    // Read unsigned, a counter of -1 becomes the largest value and fails the test.
    if (static_cast<unsigned>(c) < static_cast<unsigned>(limit))
      grid->At(x, y) = value;
  };
}

GridVisit LevelVisit(Grid<int>& grid)
{
  Grid<int>* target = &grid;
  return [target](int x, int y, int level) { target->At(x, y) = level; };
}

BWAPI::TilePosition FindFootprint(BWAPI::UnitType type, const Grid<int>& cost, const SiteTest& reject,
                                  const SiteBonus& bonus)
{
  const int w = type.tileWidth();
  const int h = type.tileHeight();
  TileSet candidates;
  int best = 0;
  for (int y = 0; y <= cost.Height - h; ++y)
    for (int x = 0; x <= cost.Width - w; ++x)
    {
      if (reject(x, y))
        continue;
      const int right = x + w - 1;
      const int bottom = y + h - 1;
      int score = cost.At(x, y) + cost.At(right, y) + cost.At(x, bottom) + cost.At(right, bottom);
      // Calling an empty boost::function throws, hence the test.
      if (!bonus.empty())
        score += bonus(x, y) + bonus(right, y) + bonus(x, bottom) + bonus(right, bottom);
      if (!candidates.empty() && score > best)
        continue;
      if (score < best)
        candidates.clear();
      // The scan runs in TileSet's own row order, so the end is always the right insertion hint.
      candidates.insert(candidates.end(), BWAPI::TilePosition(x, y));
      best = score;
    }
  if (candidates.empty())
    return BWAPI::TilePosition(-1, -1);
  return RandomElement(candidates);
}
