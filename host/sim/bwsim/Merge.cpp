/*
 * Turns two templar of one player and type into one Archon. check() vets the command, apply()
 * gives both units the same order with each other as target, and step() carries the pair from
 * there. That mutual link is the only record of a merge: step() tests it again each frame and
 * drops a unit whose partner no longer matches. After fuse() the surviving unit is driven by its
 * order and remainingBuildTime alone.
 */
#include "bwsim/Merge.h"

#include "bwsim/Movement.h"
#include "bwsim/World.h"

#include <BWAPI/TechType.h>

#include <algorithm>
#include <cstdlib>

using namespace BWAPI;

namespace bwsim
{
namespace merge
{
namespace
{
bool isMergeTech(TechType tech)
{
  return tech == TechTypes::Archon_Warp || tech == TechTypes::Dark_Archon_Meld;
}

UnitType resultOf(UnitType templar)
{
  return templar == UnitTypes::Protoss_High_Templar ? UnitTypes::Protoss_Archon : UnitTypes::Protoss_Dark_Archon;
}

bool walking(const UnitState& u)
{
  return u.order == Orders::ArchonWarp || u.order == Orders::DarkArchonMeld;
}

// States that rule out a merge, tested on both units when the command is checked and on the
// partner in every frame of the walk.
bool unfit(const UnitState& u)
{
  return !u.completed || u.inside || u.status.hallucination || u.status.lockdownTimer > 0 ||
         u.status.stasisTimer > 0 || u.status.maelstromTimer > 0 || u.status.burrowed;
}

void giveUp(UnitState& u)
{
  movement::halt(u);
  u.order = Orders::PlayerGuard;
  u.target = u.orderTarget = kNoUnit;
}

void walkTo(const World& world, UnitState& u, const UnitState& partner)
{
  // A new destination only when the partner moved off the old one: no re-planning every frame.
  if (!u.moving || std::abs(u.destX - partner.x()) > 8 || std::abs(u.destY - partner.y()) > 8)
    movement::moveTo(world, u, partner.x(), partner.y());
}

// The lower id becomes the Archon at the midpoint; the other goes.
void fuse(World& world, UnitState& keep, UnitState& gone)
{
  // Read before changeType, because the result depends on the templar type that call replaces.
  const UnitType type = resultOf(keep.type);
  const int x = (keep.x() + gone.x()) / 2, y = (keep.y() + gone.y()) / 2;
  movement::halt(keep);
  world.killUnit(gone.id);
  world.setPosition(keep.id, x, y);
  world.changeType(keep.id, type);
  keep.completed = false;
  // Hit points are kept in 1/256 units, so 10 points are stored as 2560; shields on the next line
  // are whole points.
  keep.hp256 = type.maxHitPoints() << 8;
  keep.shields = type.maxShields();
  keep.status.shields256 = -1;
  // The cap matters for a type without energy: an Archon's maximum of 0 gives 0, a Dark Archon
  // starts with 50.
  keep.energy = std::min(50, type.maxEnergy());
  keep.status.castTech = -1;
  keep.remainingBuildTime = type.buildTime();
  keep.order = Orders::CompletingArchonsummon;
  keep.target = keep.orderTarget = kNoUnit;
  keep.hasTargetPosition = false;
}
}  // namespace

bool handles(const Command& c)
{
  return c.type == kUseTechUnit && isMergeTech(TechType(c.extra));
}

Error check(const World& world, const Command& c)
{
  const UnitState& u = world.unit(c.unit);
  const TechType tech(c.extra);
  if (!tech.whatUses().count(u.type))
    return Errors::Incompatible_UnitType;
  // The target id is tested before the reference below is taken from it.
  if (!world.validUnit(c.target) || !world.unit(c.target).alive)
    return Errors::Unit_Does_Not_Exist;
  const UnitState& t = world.unit(c.target);
  if (t.id == u.id)
    return Errors::Invalid_Parameter;
  if (t.player != u.player)
    return Errors::Unit_Not_Owned;
  if (t.type != u.type)
    return Errors::Incompatible_UnitType;
  return unfit(u) || unfit(t) ? Errors::Incompatible_State : Errors::None;
}

void apply(World& world, const Command& c)
{
  const Order order =
      TechType(c.extra) == TechTypes::Archon_Warp ? Orders::ArchonWarp : Orders::DarkArchonMeld;
  UnitState& u = world.unit(c.unit);
  UnitState& t = world.unit(c.target);
  // Both sides must be set together: step() gives up on a unit whose partner lacks the same order
  // or does not point back.
  for (UnitState* s : {&u, &t})
  {
    UnitState& other = s == &u ? t : u;
    s->status.castTech = -1;
    s->order = order;
    s->target = s->orderTarget = other.id;
    s->hasTargetPosition = false;
    movement::moveTo(world, *s, other.x(), other.y());
  }
}

void step(World& world)
{
  for (int id : world.live())
  {
    UnitState& u = world.unit(id);
    if (!u.alive)
      continue;
    if (u.order == Orders::CompletingArchonsummon)
    {
      // Counts down before testing, so a build time of 3 completes on the third step, and 0 or 1
      // on the first.
      if (--u.remainingBuildTime <= 0)
      {
        u.remainingBuildTime = 0;
        u.completed = true;
        u.order = Orders::PlayerGuard;
      }
      continue;
    }
    if (!walking(u))
      continue;
    UnitState* p = world.validUnit(u.orderTarget) ? &world.unit(u.orderTarget) : nullptr;
    // A partner that died, got another order, chose another target or became unfit ends the walk.
    // Once one unit gives up, its changed order makes the other give up at its own turn.
    if (!p || !p->alive || p->order != u.order || p->orderTarget != id || unfit(*p))
    {
      giveUp(u);
      continue;
    }
    // With ids 7 and 12 only the turn of 7 measures the distance, fuses or re-aims both, so the
    // pair is not processed twice in a frame.
    if (p->id < id)
      continue;  // the pair is handled at its lower id
    if (edgeDistance(u, *p) <= kMergeDistance)
    {
      fuse(world, u, *p);
      continue;
    }
    walkTo(world, u, *p);
    walkTo(world, *p, u);
  }
}
}  // namespace merge
}  // namespace bwsim
