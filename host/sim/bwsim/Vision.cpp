/*
 * Marks the build tiles each player's units can see and answers lookups from flat arrays holding
 * one byte per player and tile. init() must size the arrays before anything else runs. update()
 * then rebuilds the first two layers each time: tiles seen by a player's own units, then those
 * joined with the allies' tiles. The third layer, the explored tiles, only gathers marks from the
 * second and from explore().
 */
#include "bwsim/Vision.h"

#include "bwsim/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace bwsim
{
namespace
{
// Rounds towards minus infinity for a positive b, where plain division rounds towards zero. With a
// = -1 and b = 32 it gives -((1 + 31) / 32) = -1, not 0.
int64_t floorDiv(int64_t a, int64_t b)
{
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int64_t ceilDiv(int64_t a, int64_t b)
{
  return -floorDiv(-a, b);
}

// to[i] |= from[i] for arrays that never overlap: so the loop runs many bytes at a time, where a
// byte loop through the vectors reloads their pointers after every byte it stores.
void orInto(uint8_t* __restrict to, const uint8_t* __restrict from, size_t n)
{
  for (size_t i = 0; i < n; ++i)
    to[i] |= from[i];
}
}  // namespace

void Vision::init(int players, int width, int height)
{
  players_ = players;
  width_ = width;
  height_ = height;
  own_.assign(static_cast<size_t>(players) * width * height, 0);
  visible_ = own_;
  explored_ = own_;
}

bool Vision::visible(int player, int tx, int ty) const
{
  return on(player, tx, ty) && visible_[index(player, tx, ty)];
}

bool Vision::explored(int player, int tx, int ty) const
{
  return on(player, tx, ty) && explored_[index(player, tx, ty)];
}

void Vision::explore(int player, int tx, int ty)
{
  if (on(player, tx, ty))
    explored_[index(player, tx, ty)] = 1;
}

// The box is cut to the map before the walk, since a unit may stand partly over the edge. One
// visible tile is enough, so the search stops at the first.
bool Vision::sees(int player, int unitId, const World& world) const
{
  const UnitState& u = world.unit(unitId);
  int l = std::max(0, u.left() / 32), r = std::min(width_ - 1, u.right() / 32);
  int t = std::max(0, u.top() / 32), b = std::min(height_ - 1, u.bottom() / 32);
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x)
      if (visible(player, x, y))
        return true;
  return false;
}

void Vision::update(const World& world)
{
  std::fill(own_.begin(), own_.end(), 0);
  for (int id : world.live())
  {
    const UnitState& u = world.unit(id);
    // Units that died this frame are still in the live list, so alive has to be tested here.
    if (!u.alive || u.player < 0 || u.player >= players_ || world.player(u.player).neutral)
      continue;
    // Tiles whose centre lies within sight of the unit's centre: on each row of tiles, the
    // centres within the half chord of the circle, a run of tiles.
    const int range = u.type.sightRange();
    const int cx = u.x(), cy = u.y();
    const int64_t r2 = static_cast<int64_t>(range) * range;
    const int left = std::max(0, (cx - range) / 32), right = std::min(width_ - 1, (cx + range) / 32);
    for (int ty = std::max(0, (cy - range) / 32); ty <= std::min(height_ - 1, (cy + range) / 32); ++ty)
    {
      const int64_t dy = ty * 32 + 16 - cy;
      const int64_t rest = r2 - dy * dy;
      if (rest < 0)
        continue;
      // The square root goes through a double and may land one off, so the two loops settle half
      // on the exact whole root. For a unit at (100, 100) with sight 64, row 3 has dy = 12 and
      // rest = 4096 - 144 = 3952, which gives half = 62.
      int64_t half = static_cast<int64_t>(std::sqrt(static_cast<double>(rest)));
      while (half * half > rest)
        --half;
      while ((half + 1) * (half + 1) <= rest)
        ++half;
      // |tx * 32 + 16 - cx| <= half
      const int from = std::max<int64_t>(left, ceilDiv(cx - 16 - half, 32));
      // In that example the run goes from ceil(22 / 32) = 1 to floor(146 / 32) = 4. A short chord
      // between two tile centres gives from > to, and the row stays unmarked.
      const int to = std::min<int64_t>(right, floorDiv(cx - 16 + half, 32));
      if (from <= to)
        std::fill_n(own_.begin() + static_cast<std::ptrdiff_t>(index(u.player, from, ty)), to - from + 1, 1);
    }
    // The unit's own tile is always seen.
    if (u.x() >= 0 && u.y() >= 0 && u.x() / 32 < width_ && u.y() / 32 < height_)
      own_[index(u.player, u.x() / 32, u.y() / 32)] = 1;
  }
#ifdef BWSIM_SELF_CHECKS
  checkOwn(world);
#endif
  // This copy also drops last frame's visibility, so tiles that nobody sees any more go dark.
  visible_ = own_;
  const uint8_t* own = own_.data();
  uint8_t* visible = visible_.data();
  uint8_t* explored = explored_.data();
  const size_t n = static_cast<size_t>(width_) * height_;
  for (int p = 0; p < players_; ++p)
    for (int q = 0; q < players_; ++q)
    {
      if (p == q || !world.isAlly(p, q))
        continue;
      // Reads the ally's own_ layer and not its visible_ layer, so the result does not depend on
      // the order in which players are merged.
      orInto(visible + index(p, 0, 0), own + index(q, 0, 0), n);
    }
  orInto(explored, visible, visible_.size());
}

#ifdef BWSIM_SELF_CHECKS
// Tests the distance to each tile centre directly, without roots or runs, as an independent answer
// to compare with own_.
void Vision::checkOwn(const World& world) const
{
  std::vector<uint8_t> own(own_.size(), 0);
  for (int id : world.live())
  {
    const UnitState& u = world.unit(id);
    if (!u.alive || u.player < 0 || u.player >= players_ || world.player(u.player).neutral)
      continue;
    const int range = u.type.sightRange(), cx = u.x(), cy = u.y();
    for (int ty = std::max(0, (cy - range) / 32); ty <= std::min(height_ - 1, (cy + range) / 32); ++ty)
      for (int tx = std::max(0, (cx - range) / 32); tx <= std::min(width_ - 1, (cx + range) / 32); ++tx)
      {
        const int64_t dx = tx * 32 + 16 - cx, dy = ty * 32 + 16 - cy;
        if (dx * dx + dy * dy <= static_cast<int64_t>(range) * range)
          own[index(u.player, tx, ty)] = 1;
      }
    if (u.x() >= 0 && u.y() >= 0 && u.x() / 32 < width_ && u.y() / 32 < height_)
      own[index(u.player, u.x() / 32, u.y() / 32)] = 1;
  }
  if (own != own_)
    throw std::logic_error("vision: the tiles seen by rows differ from the tiles seen one by one");
}
#endif
}  // namespace bwsim
