#pragma once
// A view's accessible units bucketed by position, rebuilt at most once a frame, so that area
// queries look at the buckets near the area instead of at every unit (a module asks around
// each of hundreds of units every frame).
#include <BWAPI/Unit.h>

#include <algorithm>
#include <set>
#include <vector>

namespace bwsim
{
class World;

class UnitBuckets
{
public:
  // A unit with its box and whether it is inside another, as they were when bucketed (the
  // world changes only between frames).
  struct Entry
  {
    BWAPI::Unit* unit;
    int left, top, right, bottom;
    bool inside;
  };

  // The buckets no longer match the units (one joined or left the set).
  void invalidate() { frame_ = -1; }

  // Calls `visit(entry)` for every unit of `units` whose box may reach into the
  // rectangle; the caller makes the exact test. Units come bucket by bucket, not in order.
  template <class Visit>
  void forEachNear(const World& world, const std::set<BWAPI::Unit*>& units, int left, int top, int right,
                   int bottom, Visit visit)
  {
    refresh(world, units);
    if (cells_.empty())
      return;
    const int x0 = cellOf(left - reach_, cols_), x1 = cellOf(right + reach_, cols_);
    const int y0 = cellOf(top - reach_, rows_), y1 = cellOf(bottom + reach_, rows_);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        for (const Entry& e : cells_[y * cols_ + x])
          visit(e);
  }

private:
  static constexpr int kShift = 7;  // 128-pixel buckets

  static int cellOf(int pixel, int count) { return std::clamp(pixel >> kShift, 0, count - 1); }
  void refresh(const World& world, const std::set<BWAPI::Unit*>& units);

  int frame_ = -1;
  int cols_ = 0, rows_ = 0;
  int reach_ = 0;  // the largest extent of a bucketed unit from its centre
  std::vector<std::vector<Entry>> cells_;
};
}  // namespace bwsim
