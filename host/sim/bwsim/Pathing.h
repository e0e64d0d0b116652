#pragma once
// Ground movement along planned routes with a simple form of the game's collision: ground
// units do not walk into each other (they step aside or wait, and read isStuck when blocked
// for long), buildings, resources and terrain block, and workers on a gather order pass
// through other units (the mineral walk). Flyers are not handled here: they fly straight.
namespace bwsim
{
class World;
struct UnitState;

namespace pathing
{
// Frames blocked before a unit reads isStuck.
constexpr int kStuckFrames = 24;

// Once a frame before any unit moves: buildings as blockers, the ground units that collide.
// Until the frame's moves are done, a colliding unit's place and type change only in advance
// (it keeps them bucketed by place); code that places units runs before prepare.
void prepare(World& world);
// Moves the ground unit one frame at `speed256` (1/256 px) toward its destination, planning
// a route when the destination changed. Ends the move (unit.moving false) on arrival.
void advance(World& world, UnitState& unit, int speed256);
// Whether a unit on this order walks through others.
bool passesThrough(const UnitState& unit);
}  // namespace pathing
}  // namespace bwsim
