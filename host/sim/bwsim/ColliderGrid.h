#pragma once
// Units bucketed by their centre in square cells with their boxes, so that a look-up around a
// place sees only the units near it: the ground units that block others, for a step (a unit
// that moves during the frame is moved at once, so a look-up always sees live boxes), and each
// player's units, for combat's target searches. Rebuilt once a frame.
#include <algorithm>
#include <vector>

namespace bwsim
{
class ColliderGrid
{
public:
  // A unit's box, edges in pixels.
  struct Box
  {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  struct Entry
  {
    int id;
    Box box;
  };

  // Empties the grid and sizes it to a map of this many pixels and ids below `units`.
  void reset(int widthPx, int heightPx, int units)
  {
    for (int c : used_)
      cells_[c].clear();
    used_.clear();
    cols_ = std::max(1, (widthPx + kCell - 1) >> kShift);
    rows_ = std::max(1, (heightPx + kCell - 1) >> kShift);
    if (static_cast<int>(cells_.size()) < cols_ * rows_)
      cells_.resize(cols_ * rows_);
    cellOf_.assign(units, -1);
    slotOf_.resize(units);
    reach_ = 0;
  }

  // The unit with its centre at (x, y) and that box.
  void add(int id, int x, int y, const Box& box)
  {
    const int c = cell(x, y);
    cellOf_[id] = c;
    put(id, c, box);
    reach_ = std::max({reach_, x - box.left, box.right - x, y - box.top, box.bottom - y});
  }

  // The unit's centre is now at (x, y) and its box `box`; units not on the grid are left off it.
  void move(int id, int x, int y, const Box& box)
  {
    if (id >= static_cast<int>(cellOf_.size()) || cellOf_[id] < 0)
      return;
    const int c = cell(x, y);
    const int was = cellOf_[id];
    if (c == was)
    {
      cells_[c][slotOf_[id]].box = box;
      return;
    }
    std::vector<Entry>& old = cells_[was];
    const int slot = slotOf_[id];
    old[slot] = old.back();
    slotOf_[old[slot].id] = slot;
    old.pop_back();
    cellOf_[id] = c;
    put(id, c, box);
  }

  // The unit's kept box; null when it is not on the grid.
  const Box* box(int id) const
  {
    if (id < 0 || id >= static_cast<int>(cellOf_.size()) || cellOf_[id] < 0)
      return nullptr;
    return &cells_[cellOf_[id]][slotOf_[id]].box;
  }

  // Calls `visit(id)` for every unit whose centre lies in the cells that the box [l, r] x [t, b]
  // grown by the largest extent touches (every unit whose box can reach into it, and some others).
  template <class Visit>
  void forEach(int l, int t, int r, int b, Visit&& visit) const
  {
    any(l, t, r, b, [&](const Entry& e) {
      visit(e.id);
      return false;
    });
  }

  // Calls `hit(entry)` for every unit whose box can overlap the box [l, r) x [t, b), and for
  // some others near it; stops and returns true at the first call that returns true.
  template <class Hit>
  bool any(int l, int t, int r, int b, Hit&& hit) const
  {
    // A box overlaps only if its centre lies within `reach_` of the query box.
    const int c0 = col(l - reach_), c1 = col(r + reach_);
    const int r0 = row(t - reach_), r1 = row(b + reach_);
    for (int ry = r0; ry <= r1; ++ry)
      for (int cx = c0; cx <= c1; ++cx)
        for (const Entry& e : cells_[ry * cols_ + cx])
          if (hit(e))
            return true;
    return false;
  }

private:
  static constexpr int kShift = 6;
  static constexpr int kCell = 1 << kShift;

  // Clamping keeps units off the map's edge in the border cells; it is monotone, so a range
  // of centres still maps to a range of cells.
  int col(int x) const { return x < 0 ? 0 : std::min(cols_ - 1, x >> kShift); }
  int row(int y) const { return y < 0 ? 0 : std::min(rows_ - 1, y >> kShift); }
  int cell(int x, int y) const { return row(y) * cols_ + col(x); }
  void put(int id, int c, const Box& box)
  {
    if (cells_[c].empty())
      used_.push_back(c);
    slotOf_[id] = static_cast<int>(cells_[c].size());
    cells_[c].push_back(Entry{id, box});
  }

  int cols_ = 1, rows_ = 1;
  int reach_ = 0;
  std::vector<std::vector<Entry>> cells_;
  std::vector<int> cellOf_;  // by unit id, -1 when not on the grid
  std::vector<int> slotOf_;  // by unit id: its place in its cell
  std::vector<int> used_;    // cells that held someone since the last reset
};
}  // namespace bwsim
