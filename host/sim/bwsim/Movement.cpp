#include "bwsim/Movement.h"

#include "bwsim/Abilities.h"
#include "bwsim/Pathing.h"
#include "bwsim/World.h"

#include <algorithm>
#include <cmath>

using namespace BWAPI;

namespace bwsim
{
namespace movement
{
namespace
{
// A follower keeps this close to its leader, edge to edge.
constexpr int kFollowDistance = 32;

int topSpeed256(const World& world, const UnitState& u)
{
  return abilities::topSpeed256(world, u);
}

// This frame's speed: units with an acceleration in the data (workers, Overlords...) speed up
// from a stop and brake before their destination; the others move at top speed at once.
int nextSpeed(const World& world, const UnitState& u, double distance256)
{
  const int top = topSpeed256(world, u);
  const int accel = u.type.acceleration();
  if (accel <= 1)
    return top;
  const double brake = static_cast<double>(u.speed256) * u.speed256 / (2.0 * accel);
  if (distance256 <= brake)
    return std::max(accel, u.speed256 - accel);
  return std::min(top, u.speed256 + accel);
}

// Orders that end when their walk does, and the orders that keep chasing a unit.
void stepOrder(World& world, UnitState& u)
{
  if (u.order == Orders::Stop)
  {
    u.order = Orders::PlayerGuard;
    return;
  }
  if (u.order == Orders::Follow && world.validUnit(u.orderTarget))
  {
    const UnitState& t = world.unit(u.orderTarget);
    if (!t.alive)
    {
      u.order = Orders::PlayerGuard;
      u.target = u.orderTarget = kNoUnit;
      halt(u);
      return;
    }
    if (edgeDistance(u, t) > kFollowDistance)
    {
      int x, y;
      approachPoint(u, t, x, y);
      moveTo(world, u, x, y);
    }
    else
      halt(u);
    return;
  }
  if (u.order == Orders::Move && !u.moving)
  {
    u.order = Orders::PlayerGuard;
    u.target = u.orderTarget = kNoUnit;
  }
}
}  // namespace

void moveTo(const World& world, UnitState& unit, int x, int y)
{
  unit.destX = std::clamp(x, 0, world.terrain().width() * 32 - 1);
  unit.destY = std::clamp(y, 0, world.terrain().height() * 32 - 1);
  unit.moving = unit.destX != unit.x() || unit.destY != unit.y() || (unit.x256 & 255) || (unit.y256 & 255);
  unit.status.needPath = true;
}

void halt(UnitState& unit)
{
  unit.moving = false;
  unit.speed256 = 0;
  unit.velocityX256 = unit.velocityY256 = 0;
}

bool arrived(const UnitState& unit)
{
  return !unit.moving;
}

void approachPoint(const UnitState& unit, const UnitState& target, int& x, int& y)
{
  // The unit's centre clamped into the target's box grown by the unit's own extent.
  x = std::clamp(unit.x(), target.left() - unit.type.dimensionRight() - 1,
                 target.right() + unit.type.dimensionLeft() + 1);
  y = std::clamp(unit.y(), target.top() - unit.type.dimensionDown() - 1,
                 target.bottom() + unit.type.dimensionUp() + 1);
}

void step(World& world)
{
  pathing::prepare(world);
  for (int id : world.live())
  {
    UnitState& u = world.unit(id);
    if (!u.alive)
      continue;
    if (u.moving)
    {
      int64_t dx = (static_cast<int64_t>(u.destX) << 8) - u.x256;
      int64_t dy = (static_cast<int64_t>(u.destY) << 8) - u.y256;
      double dist = std::sqrt(static_cast<double>(dx * dx + dy * dy));
      int speed = nextSpeed(world, u, dist);
      u.speed256 = speed;
      if (topSpeed256(world, u) <= 0)
        halt(u);
      else if (!u.flies())
        pathing::advance(world, u, speed);
      else if (dist <= speed)
      {
        u.velocityX256 = static_cast<int>(dx);
        u.velocityY256 = static_cast<int>(dy);
        u.x256 = u.destX * 256;
        u.y256 = u.destY * 256;
        u.moving = false;
        u.speed256 = 0;
      }
      else
      {
        u.velocityX256 = static_cast<int>(std::lround(dx * speed / dist));
        u.velocityY256 = static_cast<int>(std::lround(dy * speed / dist));
        u.x256 += u.velocityX256;
        u.y256 += u.velocityY256;
      }
    }
    else
    {
      u.velocityX256 = u.velocityY256 = 0;
      u.speed256 = 0;
    }
    if (u.velocityX256 != 0 || u.velocityY256 != 0)
    {
      u.status.headingX = u.velocityX256;
      u.status.headingY = u.velocityY256;
    }
    stepOrder(world, u);
  }
}
}  // namespace movement
}  // namespace bwsim
