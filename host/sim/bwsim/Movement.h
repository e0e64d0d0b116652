#pragma once
// Movement: the orders set destinations; each frame a flyer goes straight at its destination
// and a ground unit follows its path (Pathing.h), both at their speed with acceleration.
namespace bwsim
{
class World;
struct UnitState;

namespace movement
{
// Clamped into the map.
void moveTo(const World& world, UnitState& unit, int x, int y);
void halt(UnitState& unit);
// True once the unit stands at its destination (or has none).
bool arrived(const UnitState& unit);
// Moves every moving unit one frame, in id order.
void step(World& world);
// The point next to `target`'s box where `unit` touches it, nearest to where `unit` is.
void approachPoint(const UnitState& unit, const UnitState& target, int& x, int& y);
}  // namespace movement
}  // namespace bwsim
