/*
 * Refills the buckets from the world's unit records when the frame has changed, and measures the
 * reach by which forEachNear widens its search.
 */
#include "bwsim/UnitBuckets.h"

#include "bwsim/World.h"

namespace bwsim
{
void UnitBuckets::refresh(const World& world, const std::set<BWAPI::Unit*>& units)
{
  if (frame_ == world.frame())
    return;
  frame_ = world.frame();
  // A map 128 tiles wide is 4096 pixels, so 4096 >> 7 gives 32 columns; a tiny map still gets one.
  cols_ = std::max(1, (world.terrain().width() * 32) >> kShift);
  rows_ = std::max(1, (world.terrain().height() * 32) >> kShift);
  cells_.resize(static_cast<size_t>(cols_) * rows_);
  for (std::vector<Entry>& cell : cells_)
    cell.clear();
  reach_ = 0;
  for (BWAPI::Unit* unit : units)
  {
    const UnitState& s = world.unit(unit->getID());
    reach_ = std::max({reach_, s.type.dimensionLeft(), s.type.dimensionRight(), s.type.dimensionUp(),
                       s.type.dimensionDown()});
    cells_[cellOf(s.y(), rows_) * cols_ + cellOf(s.x(), cols_)].push_back(
        Entry{unit, s.left(), s.top(), s.right(), s.bottom(), s.inside});
  }
}
}  // namespace bwsim
