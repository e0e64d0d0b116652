/*
 * Derives new groups, single members and positions from a group's vector while leaving that vector
 * untouched. Results are built by walking the members in order, either directly, through where(),
 * or by thinning a copy. An empty group has nothing to pick: the single-unit queries return null
 * and getCenter returns Positions::None, so callers must test the result.
 */
#include "core/UnitGroup.h"

#include "core/GroundDistanceCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace BWAPI;

UnitGroup UnitGroup::operator+(const UnitGroup& other) const
{
  UnitGroup sum = other;
  for (Unit* unit : units)
    if (!contains(other, unit))
      sum.units.push_back(unit);
  return sum;
}

UnitGroup UnitGroup::removeUnits(const UnitGroup& other) const
{
  UnitGroup rest = *this;
  for (Unit* unit : other)
  {
    // Only the first match goes: {A, A, B} less {A} leaves {A, B}.
    auto found = std::find(rest.units.begin(), rest.units.end(), unit);
    if (found != rest.units.end())
      rest.units.erase(found);
  }
  return rest;
}

UnitGroup UnitGroup::without(Unit* unit) const
{
  return where([unit](Unit* member) { return member != unit; });
}

UnitGroup UnitGroup::first(int count) const
{
  UnitGroup head;
  if (count > 0)
    head.units.assign(units.begin(), units.begin() + std::min<std::size_t>(units.size(), count));
  return head;
}

Unit* UnitGroup::last() const
{
  return units.empty() ? nullptr : units.back();
}

Unit* UnitGroup::getRandom() const
{
  if (units.empty())
    return nullptr;
  if (units.size() == 1)
    return units.front();
  const unsigned int count = static_cast<unsigned int>(units.size());
  // Repeats whole passes until a draw hits. Of two units, the first wins about 2/3 of the time.
  for (;;)
    for (Unit* unit : units)
      if (static_cast<unsigned int>(std::rand()) % count == 0)
        return unit;
}

Unit* UnitGroup::getNearest(bool byGround, Position position) const
{
  const TilePosition tile(position.x() / 32, position.y() / 32);
  int bestDistance = 9999999;
  Unit* best = nullptr;
  for (Unit* unit : units)
  {
    int distance;
    if (byGround)
    {
      distance = getGroundDistance(tile, unit->getTilePosition());
      if (distance < 0)
        continue;
    }
    else
    {
      const Position at = unit->getPosition();
      const double dx = at.x() - position.x(), dy = at.y() - position.y();
      // Cut to whole pixels, so 10.2 and 10.9 tie and the earlier unit stays.
      distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    }
    if (distance < bestDistance)
    {
      bestDistance = distance;
      best = unit;
    }
  }
  return best;
}

Position UnitGroup::getCenter() const
{
  if (units.empty())
    return Positions::None;
  if (units.size() == 1)
    return units.front()->getPosition();
  double sumX = 0, sumY = 0;
  int known = 0;
  for (Unit* unit : units)
  {
    const Position at = unit->getPosition();
    if (at == Positions::None || at == Positions::Unknown)
      continue;
    sumX += at.x();
    sumY += at.y();
    ++known;
  }
  // Guards the division below when no member's position is known.
  if (known == 0)
    return Positions::None;
  return Position(static_cast<int>(sumX / known), static_cast<int>(sumY / known));
}
