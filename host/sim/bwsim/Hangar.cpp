/*
 * Treats Interceptors and Scarabs as ordinary units marked inside and tied to their holder by
 * their hangar field, which dock() sets. Two counts exist: count() walks the live units when
 * asked, while hangarCount is rebuilt by step() and read by armed() and hits(). checkRoom() limits
 * training by the first, and fired() kills one Scarab and lowers the second. step() therefore has
 * to run before combat reads hangarCount.
 */
#include "bwsim/Hangar.h"

#include "bwsim/Combat.h"
#include "bwsim/World.h"

#include <BWAPI/UpgradeType.h>

using namespace BWAPI;

namespace bwsim
{
namespace hangar
{
bool isHangar(UnitType type)
{
  return type == UnitTypes::Protoss_Carrier || type == UnitTypes::Protoss_Reaver;
}

int count(const World& world, int unit)
{
  int n = 0;
  for (int id : world.live())
    if (world.unit(id).alive && world.unit(id).hangar == unit)
      ++n;
  return n;
}

int capacity(const World& world, const UnitState& u)
{
  if (u.type == UnitTypes::Protoss_Carrier)
    return combat::upgradeLevel(world, u.player, UpgradeTypes::Carrier_Capacity) > 0 ? 8 : 4;
  if (u.type == UnitTypes::Protoss_Reaver)
    return combat::upgradeLevel(world, u.player, UpgradeTypes::Reaver_Capacity) > 0 ? 10 : 5;
  return 0;
}

Error checkRoom(const World& world, const UnitState& builder, int queued)
{
  if (!isHangar(builder.type))
    return Errors::None;
  // A Carrier without the upgrade that holds 3 with a queueSize of 1 gives 3 + 1 + 0 >= 4, so
  // there is no room; holding 2 gives 3 and passes.
  return count(world, builder.id) + builder.queueSize + queued >= capacity(world, builder) ? Errors::Insufficient_Space
                                                                                           : Errors::None;
}

void dock(World& world, UnitState& holder, UnitState& u)
{
  u.inside = true;
  u.hangar = holder.id;
  u.order = Orders::Nothing;
  u.target = u.orderTarget = kNoUnit;
  world.setPosition(u.id, holder.x(), holder.y());
}

bool armed(const World&, const UnitState& u)
{
  return !isHangar(u.type) || u.hangarCount > 0;
}

int hits(const World&, const UnitState& u)
{
  return u.hangarCount;
}

void fired(World& world, const UnitState& u)
{
  if (u.type != UnitTypes::Protoss_Reaver)
    return;
  for (int id : world.live())
    if (world.unit(id).alive && world.unit(id).hangar == u.id)
    {
      world.killUnit(id);
      // The cached count drops at once, so a Reaver that spent its last Scarab is unarmed for the
      // rest of the frame.
      --world.unit(u.id).hangarCount;
      return;
    }
}

void step(World& world)
{
  // The loop below only adds, so without this reset the counts would grow from frame to frame.
  for (int id = 0; id < world.unitCount(); ++id)
    world.unit(id).hangarCount = 0;
  for (int id : world.live())
  {
    UnitState& u = world.unit(id);
    if (!u.alive)
      continue;
    if (u.hangar != kNoUnit)
    {
      UnitState& holder = world.unit(u.hangar);
      ++holder.hangarCount;
      world.setPosition(id, holder.x(), holder.y());
      continue;
    }
    if (u.type != UnitTypes::Protoss_Carrier || !u.completed || u.hangarStocked || u.status.hallucination)
      continue;
    // Set once per Carrier, so Interceptors lost later are not replaced for free.
    u.hangarStocked = true;
    for (int i = 0; i < kCarrierStart; ++i)
    {
      const int interceptor = world.createUnit(UnitTypes::Protoss_Interceptor, u.player, u.x(), u.y());
      dock(world, world.unit(id), world.unit(interceptor));
    }
  }
}
}  // namespace hangar
}  // namespace bwsim
