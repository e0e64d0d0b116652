#include "bwsim/Creep.h"

#include "bwsim/World.h"

#include <algorithm>

using namespace BWAPI;

namespace bwsim
{
namespace
{
// Reach of a source's creep beyond its footprint, in tiles, across and down.
struct Reach
{
  int across;
  int down;
};

Reach reachOf(UnitType type)
{
  if (type == UnitTypes::Zerg_Hatchery || type == UnitTypes::Zerg_Lair || type == UnitTypes::Zerg_Hive)
    return {10, 6};
  if (type == UnitTypes::Zerg_Creep_Colony || type == UnitTypes::Zerg_Sunken_Colony ||
      type == UnitTypes::Zerg_Spore_Colony)
    return {6, 4};
  return {0, 0};
}
}  // namespace

void Creep::init(int width, int height)
{
  width_ = width;
  height_ = height;
  creep_.assign(static_cast<size_t>(width) * height, 0);
  cover_ = creep_;
  next_ = creep_;
}

bool Creep::has(int tx, int ty) const
{
  return tx >= 0 && ty >= 0 && tx < width_ && ty < height_ && creep_[static_cast<size_t>(ty) * width_ + tx];
}

void Creep::set(int tx, int ty, bool value)
{
  if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_)
    creep_[static_cast<size_t>(ty) * width_ + tx] = value;
}

void Creep::computeCover(const World& world)
{
  std::fill(cover_.begin(), cover_.end(), 0);
  const Terrain& map = world.terrain();
  for (int id : world.live())
  {
    const UnitState& u = world.unit(id);
    if (!u.alive || !u.type.isBuilding() || u.type.getRace() != Races::Zerg || u.type.isRefinery())
      continue;
    const int tx = u.tileX(), ty = u.tileY(), w = u.type.tileWidth(), h = u.type.tileHeight();
    Reach r = u.completed || u.morphFrom != UnitTypes::None ? reachOf(u.type) : Reach{0, 0};
    for (int y = std::max(0, ty - r.down); y < std::min(height_, ty + h + r.down); ++y)
      for (int x = std::max(0, tx - r.across); x < std::min(width_, tx + w + r.across); ++x)
      {
        int gx = std::max({0, tx - x, x - (tx + w - 1)});
        int gy = std::max({0, ty - y, y - (ty + h - 1)});
        bool under = gx == 0 && gy == 0;
        // An ellipse around the footprint, on buildable ground.
        bool inside = r.across > 0 && gx * gx * r.down * r.down + gy * gy * r.across * r.across <=
                                          r.across * r.across * r.down * r.down;
        if (under || (inside && map.buildable(x, y)))
          cover_[static_cast<size_t>(y) * width_ + x] = 1;
      }
  }
}

void Creep::fill(const World& world)
{
  computeCover(world);
  for (size_t i = 0; i < creep_.size(); ++i)
    creep_[i] = creep_[i] || cover_[i];
}

void Creep::step(const World& world)
{
  // Creep grows and recedes only on a ring's frame; on any other the scan would leave every
  // tile as it is, so it runs only then.
  if (world.frame() % kSpreadPeriod == 0)
    spread(world);
  // A Zerg building always stands on creep.
  for (int id : world.live())
  {
    const UnitState& u = world.unit(id);
    if (!u.alive || !u.type.isBuilding() || u.type.getRace() != Races::Zerg || u.type.isRefinery())
      continue;
    for (int y = u.tileY(); y < u.tileY() + u.type.tileHeight(); ++y)
      for (int x = u.tileX(); x < u.tileX() + u.type.tileWidth(); ++x)
        set(x, y, true);
  }
}

void Creep::spread(const World& world)
{
  computeCover(world);
  next_ = creep_;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
    {
      size_t i = static_cast<size_t>(y) * width_ + x;
      if (cover_[i] && !creep_[i])
      {
        // Under a building at once; elsewhere one ring a period from the creep already there.
        bool grows = false;
        for (int d = 0; d < 4 && !grows; ++d)
        {
          int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
          grows = has(nx, ny);
        }
        next_[i] = grows;
      }
      else if (!cover_[i] && creep_[i])
      {
        // Recedes from its edge inward.
        bool edge = false;
        for (int d = 0; d < 4 && !edge; ++d)
        {
          int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
          edge = nx < 0 || ny < 0 || nx >= width_ || ny >= height_ || !has(nx, ny);
        }
        next_[i] = !edge;
      }
    }
  creep_.swap(next_);
}
}  // namespace bwsim
