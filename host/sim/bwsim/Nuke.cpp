/*
 * Carries a nuclear strike from the stored missile to the blast. store() ties a missile to its
 * silo through status.nuke, and launch() moves it from there into a NukeStrike in world.nukes().
 * step() then watches each open strike and ends it once, either with blast() at the landing frame
 * or with the missile lost as soon as its Ghost stops painting.
 */
#include "bwsim/Nuke.h"

#include "bwsim/Combat.h"
#include "bwsim/Movement.h"
#include "bwsim/World.h"

#include <algorithm>

using namespace BWAPI;

namespace bwsim
{
namespace nuke
{
namespace
{
void blast(World& world, const NukeStrike& n)
{
  const WeaponType w = WeaponTypes::Nuclear_Strike;
  const int outer = w.outerSplashRadius();
  for (int id : world.live())
  {
    UnitState& o = world.unit(id);
    if (!o.alive || o.inside || o.type.isInvincible() || o.type.isSpell())
      continue;
    // A cheap test on centres before the edge distance; the extra 128 px keep large units whose
    // edge is in reach although their centre is not.
    if (std::abs(o.x() - n.x) > outer + 128 || std::abs(o.y() - n.y) > outer + 128)
      continue;
    const int points = blastDamage(o.type.maxHitPoints(), o.type.maxShields(),
                                   static_cast<int>(edgeDistance(o, n.x, n.y)));
    if (points > 0)
      combat::damagePoints(world, n.ghost, o, points * 256);
  }
}
}  // namespace

int missileIn(const World& world, const UnitState& silo)
{
  const int m = silo.status.nuke;
  return silo.alive && silo.completed && world.validUnit(m) && world.unit(m).alive ? m : kNoUnit;
}

int readySilo(const World& world, int player)
{
  for (int id = 0; id < world.unitCount(); ++id)
  {
    const UnitState& s = world.unit(id);
    if (s.player == player && s.type == UnitTypes::Terran_Nuclear_Silo && missileIn(world, s) != kNoUnit)
      return id;
  }
  return kNoUnit;
}

void store(World& world, int silo, int missile)
{
  UnitState& m = world.unit(missile);
  m.inside = true;
  m.order = Orders::NukeWait;
  world.setPosition(missile, world.unit(silo).x(), world.unit(silo).y());
  world.unit(silo).status.nuke = missile;
}

bool launch(World& world, UnitState& ghost, int x, int y)
{
  const int silo = readySilo(world, ghost.player);
  if (silo == kNoUnit)
    return false;
  UnitState& s = world.unit(silo);
  NukeStrike n;
  n.ghost = ghost.id;
  n.missile = s.status.nuke;
  n.player = ghost.player;
  n.x = x;
  n.y = y;
  n.launchFrame = world.frame();
  n.landFrame = world.frame() + kFlightFrames;
  // Emptied at once, so a second Ghost launching in the same frame cannot take the same missile.
  s.status.nuke = kNoUnit;
  world.unit(n.missile).order = Orders::NukeLaunch;
  // Marks which strike the Ghost is painting; step() compares it with the strike's landFrame.
  ghost.status.nukeFrame = n.landFrame;
  ghost.status.nukeX = x;
  ghost.status.nukeY = y;
  movement::halt(ghost);
  world.nukes().push_back(n);
  return true;
}

int blastDamage(int maxHitPoints, int maxShields, int distance)
{
  const int pct = splashPercent(WeaponTypes::Nuclear_Strike, distance);
  // Hit points and shields of 600 each give 800, or 400 in a 50 percent band; a total of 60 gives
  // 40 and is raised to 500.
  const int full = std::max(kMinDamage, (maxHitPoints + maxShields) * 2 / 3);
  return full * pct / 100;
}

void step(World& world)
{
  // Goes over all ids, since the silos wanted here are the dead ones.
  for (int id = 0; id < world.unitCount(); ++id)
  {
    UnitState& s = world.unit(id);
    if (s.type == UnitTypes::Terran_Nuclear_Silo && !s.alive && world.validUnit(s.status.nuke))
    {
      world.killUnit(s.status.nuke);  // the missile goes down with its silo
      s.status.nuke = kNoUnit;
    }
  }
  for (size_t i = 0; i < world.nukes().size(); ++i)
  {
    NukeStrike n = world.nukes()[i];
    if (n.over)
      continue;
    UnitState& g = world.unit(n.ghost);
    const bool painting = g.alive && g.order == Orders::CastNuclearStrike && g.status.nukeFrame == n.landFrame;
    // A strike launched at frame 1000 still waits at 1335 and lands at 1336. One no longer painted
    // falls through at once, whatever the frame.
    if (painting && world.frame() < n.landFrame)
      continue;
    // Written to the stored strike, as n is a copy; this keeps later steps from landing it again.
    world.nukes()[i].over = true;
    world.killUnit(n.missile);
    if (!painting)
      continue;  // the Ghost stopped painting or died: the missile is lost
    g.order = Orders::PlayerGuard;
    g.status.nukeFrame = -1;
    blast(world, n);
  }
}
}  // namespace nuke
}  // namespace bwsim
