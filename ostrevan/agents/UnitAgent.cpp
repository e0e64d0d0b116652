/*
 * Holds the common target for the agents and the vector arithmetic for their movement. The two
 * setTarget overloads keep at most one of targetUnit and targetPosition set, and draw and
 * reissueAttack test the unit first.
 */
#include "agents/UnitAgent.h"

#include <cmath>

using namespace BWAPI;

namespace ostrevan
{
void UnitAgent::draw()
{
  const Position from = unit->getPosition();
  Position to = Positions::None;
  if (targetUnit != nullptr)
    to = targetUnit->getPosition();
  else if (targetPosition != Positions::None)
    to = targetPosition;
  if (to != Positions::None)
    Broodwar->drawLineMap(from.x(), from.y(), to.x(), to.y(), Colors::Red);
}

void UnitAgent::setTarget(Position position)
{
  targetPosition = position;
  targetUnit = nullptr;
}

// A null target clears both fields, leaving the agent with no attack to repeat.
void UnitAgent::setTarget(Unit* target)
{
  targetUnit = target;
  targetPosition = Positions::None;
}

void UnitAgent::reissueAttack()
{
  if (targetUnit != nullptr)
    unit->attack(targetUnit);
  else if (targetPosition != Positions::None)
    unit->attack(targetPosition);
}

Vector2 differenceVector(Position from, Position to)
{
  return {double(to.x() - from.x()), double(to.y() - from.y())};
}

Vector2 operator+(Vector2 a, Vector2 b)
{
  return {a.x + b.x, a.y + b.y};
}

Vector2 operator*(Vector2 v, double factor)
{
  return {v.x * factor, v.y * factor};
}

Vector2 normalised(Vector2 v)
{
  // (3, 4) has length 5 and becomes (0.6, 0.8); a zero length is caught because dividing by it
  // would give NaN.
  const double length = std::sqrt(v.x * v.x + v.y * v.y);
  return length == 0 ? v : Vector2{v.x / length, v.y / length};
}
} // namespace ostrevan
