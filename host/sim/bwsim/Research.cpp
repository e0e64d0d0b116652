/*
 * Decides whether a building may start or cancel a technology or an upgrade, applies the decision,
 * and counts the job down to completion. The check functions change nothing and return an error
 * code; the functions that act test nothing themselves, so a caller must run the matching check
 * first. A running job is recorded twice: as a flag on the player, which blocks a second building
 * from starting the same job, and as the job and its timer on the building. Starting, cancelling
 * and finishing must change both records together.
 */
#include "bwsim/Research.h"

#include "bwsim/World.h"

using namespace BWAPI;

namespace bwsim
{
namespace research
{
namespace
{
// The building a tech needs beyond its researcher, where the game asks for one.
UnitType techRequirement(TechType tech)
{
  if (tech == TechTypes::Lurker_Aspect)
    return UnitTypes::Zerg_Lair;
  return UnitTypes::None;
}

// The building that level `level` (1-based) of an upgrade needs by the type data.
UnitType levelRequirement(UpgradeType upgrade, int level)
{
  UnitType needs = upgrade.whatsRequired(level);
  // Callers test only for None, so Unknown is folded into it; otherwise it would reach
  // hasRequirement as if it were a building.
  return needs == UnitTypes::Unknown ? UnitTypes::None : needs;
}

// What the game itself asks for beyond the type data when the upgrade is ordered. The API's
// check reads the type data only and lets these through; the order is then refused.
UnitType orderRequirement(UpgradeType upgrade)
{
  if (upgrade == UpgradeTypes::Muscular_Augments || upgrade == UpgradeTypes::Grooved_Spines)
    return UnitTypes::Zerg_Lair;
  if (upgrade == UpgradeTypes::Adrenal_Glands)
    return UnitTypes::Zerg_Hive;
  return UnitTypes::None;
}

// A completed, idle building of the right type, owned by the player.
Error checkWorker(const World& world, int player, int unit, UnitType type)
{
  // With kNoUnit the question is about the player in general: the tests on a building are skipped,
  // and the caller asks hasRequirement for the building type instead.
  if (unit == kNoUnit)
    return Errors::None;
  if (!world.validUnit(unit) || !world.unit(unit).alive)
    return Errors::Unit_Does_Not_Exist;
  const UnitState& u = world.unit(unit);
  if (u.player != player)
    return Errors::Unit_Not_Owned;
  if (u.type != type)
    return Errors::Incompatible_UnitType;
  // One job at a time: training, research, an upgrade or a linked buildUnit makes the building
  // busy, so a checked order never leaves a tech and an upgrade running together.
  if (!u.completed || u.isMorphing() || u.queueSize > 0 || u.tech != TechTypes::None ||
      u.upgrade != UpgradeTypes::None || u.buildUnit != kNoUnit)
    return Errors::Unit_Busy;
  return Errors::None;
}
}  // namespace

int upgradeMinerals(UpgradeType upgrade, int level)
{
  return upgrade.mineralPrice(level);
}

int upgradeGas(UpgradeType upgrade, int level)
{
  return upgrade.gasPrice(level);
}

int upgradeTime(UpgradeType upgrade, int level)
{
  return upgrade.upgradeTime(level);
}

Error checkResearch(const World& world, int player, int unit, TechType tech, const Budget& committed)
{
  const PlayerState& p = world.player(player);
  // Must come before checkWorker, which with kNoUnit would accept a tech that no building
  // researches.
  if (tech.whatResearches() == UnitTypes::None)
    return Errors::Incompatible_TechType;
  Error e = checkWorker(world, player, unit, tech.whatResearches());
  if (e != Errors::None)
    return e;
  // Tested after the building, so a building of the wrong type gives Incompatible_UnitType even
  // when the tech is already researched.
  if (p.researched[tech.getID()])
    return Errors::Already_Researched;
  if (p.researching[tech.getID()])
    return Errors::Currently_Researching;
  if (unit == kNoUnit && !world.hasRequirement(player, tech.whatResearches()))
    return Errors::Insufficient_Tech;
  UnitType needs = techRequirement(tech);
  if (needs != UnitTypes::None && !world.hasRequirement(player, needs))
    return Errors::Insufficient_Tech;
  return world.checkCost(player, tech.mineralPrice(), tech.gasPrice(), 0, tech.getRace(), committed);
}

void research(World& world, int unit, TechType tech)
{
  UnitState& u = world.unit(unit);
  world.charge(u.player, tech.mineralPrice(), tech.gasPrice());
  world.player(u.player).researching[tech.getID()] = 1;
  u.tech = tech;
  u.remainingResearchTime = tech.researchTime();
  u.order = Orders::ResearchTech;
}

Error checkUpgrade(const World& world, int player, int unit, UpgradeType upgrade, const Budget& committed)
{
  const PlayerState& p = world.player(player);
  Error e = checkWorker(world, player, unit, upgrade.whatUpgrades());
  if (e != Errors::None)
    return e;
  // upgradeLevel counts finished levels, so the level being bought is one higher: a player at
  // level 1 is checked against the price and required building of level 2.
  int level = p.upgradeLevel[upgrade.getID()];
  if (level >= upgrade.maxRepeats())
    return Errors::Fully_Upgraded;
  if (p.upgrading[upgrade.getID()])
    return Errors::Currently_Upgrading;
  if (unit == kNoUnit && !world.hasRequirement(player, upgrade.whatUpgrades()))
    return Errors::Insufficient_Tech;
  UnitType needs = levelRequirement(upgrade, level + 1);
  if (needs != UnitTypes::None && !world.hasRequirement(player, needs))
    return Errors::Insufficient_Tech;
  return world.checkCost(player, upgradeMinerals(upgrade, level + 1), upgradeGas(upgrade, level + 1), 0,
                         upgrade.getRace(), committed);
}

Error checkUpgradeOrder(const World& world, int player, int unit, UpgradeType upgrade, const Budget& committed)
{
  const Error e = checkUpgrade(world, player, unit, upgrade, committed);
  if (e != Errors::None)
    return e;
  // Runs last, so the errors of checkUpgrade win: without a Lair, Grooved Spines reports a cost
  // error first and Insufficient_Tech only once the rest passes.
  const UnitType needs = orderRequirement(upgrade);
  return needs != UnitTypes::None && !world.hasRequirement(player, needs) ? Errors::Insufficient_Tech : Errors::None;
}

void upgrade(World& world, int unit, UpgradeType upgrade)
{
  UnitState& u = world.unit(unit);
  int level = world.player(u.player).upgradeLevel[upgrade.getID()] + 1;
  world.charge(u.player, upgradeMinerals(upgrade, level), upgradeGas(upgrade, level));
  world.player(u.player).upgrading[upgrade.getID()] = 1;
  u.upgrade = upgrade;
  u.remainingUpgradeTime = upgradeTime(upgrade, level);
  u.order = Orders::Upgrade;
}

Error checkCancelResearch(const World& world, int unit)
{
  return world.unit(unit).tech != TechTypes::None ? Errors::None : Errors::Incompatible_State;
}

void cancelResearch(World& world, int unit)
{
  UnitState& u = world.unit(unit);
  // The refund and the player's flag both read u.tech, so it is cleared only after them.
  world.refund(u.player, u.tech.mineralPrice(), u.tech.gasPrice());
  world.player(u.player).researching[u.tech.getID()] = 0;
  u.tech = TechTypes::None;
  u.remainingResearchTime = 0;
  u.order = Orders::Nothing;
}

Error checkCancelUpgrade(const World& world, int unit)
{
  return world.unit(unit).upgrade != UpgradeTypes::None ? Errors::None : Errors::Incompatible_State;
}

void cancelUpgrade(World& world, int unit)
{
  UnitState& u = world.unit(unit);
  // The stored level rises only in step, when the job is done, so this gives the same level that
  // upgrade charged for and the refund matches. With one finished level both compute 2.
  int level = world.player(u.player).upgradeLevel[u.upgrade.getID()] + 1;
  world.refund(u.player, upgradeMinerals(u.upgrade, level), upgradeGas(u.upgrade, level));
  world.player(u.player).upgrading[u.upgrade.getID()] = 0;
  u.upgrade = UpgradeTypes::None;
  u.remainingUpgradeTime = 0;
  u.order = Orders::Nothing;
}

void step(World& world)
{
  for (int id : world.live())
  {
    UnitState& u = world.unit(id);
    if (!u.alive)
      continue;
    PlayerState& p = world.player(u.player);
    // The timer is decremented only while a tech is set, because && stops early. A remaining time
    // of 3 goes to 2, 1 and 0, finishing on the third step.
    if (u.tech != TechTypes::None && --u.remainingResearchTime <= 0)
    {
      p.researching[u.tech.getID()] = 0;
      p.researched[u.tech.getID()] = 1;
      u.tech = TechTypes::None;
      u.remainingResearchTime = 0;
      u.order = Orders::Nothing;
    }
    if (u.upgrade != UpgradeTypes::None && --u.remainingUpgradeTime <= 0)
    {
      // The flag is cleared in the same step that raises the level, so the next level can be
      // ordered at once; checkUpgrade refuses it while the flag is set.
      p.upgrading[u.upgrade.getID()] = 0;
      p.upgradeLevel[u.upgrade.getID()]++;
      u.upgrade = UpgradeTypes::None;
      u.remainingUpgradeTime = 0;
      u.order = Orders::Nothing;
    }
  }
}
}  // namespace research
}  // namespace bwsim
