// The filter numbers: callers of all three parts pass them as literals, so each keeps its
// meaning. 1..16 are the module's own tests, 17..64 unit predicates, 65..89 flags of the unit's
// type, 90..217 one unit type each.
#include "core/UnitGroup.h"

#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"

using namespace BWAPI;

namespace
{
// Both ends of the number range hang on this bound: passesFilter fails any greater number and
// reads any number below its negative as the negation of 0.
constexpr int LastFilter = 217;
// Subtracted from a filter number to index FilterTypes, so 90 reads entry 0 and 217 reads entry
// 127.
constexpr int FirstTypeFilter = 90;

// Numbers 90..217 in order; 94 also takes the siege mode.
const UnitType FilterTypes[] = {
    UnitTypes::Terran_Marine, UnitTypes::Terran_Ghost, UnitTypes::Terran_Vulture, UnitTypes::Terran_Goliath,
    UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_SCV, UnitTypes::Terran_Wraith,
    UnitTypes::Terran_Science_Vessel, UnitTypes::Terran_Dropship, UnitTypes::Terran_Battlecruiser,
    UnitTypes::Terran_Vulture_Spider_Mine, UnitTypes::Terran_Nuclear_Missile, UnitTypes::Terran_Firebat,
    UnitTypes::Spell_Scanner_Sweep, UnitTypes::Terran_Medic, UnitTypes::Zerg_Larva, UnitTypes::Zerg_Egg,
    UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Ultralisk, UnitTypes::Zerg_Broodling,
    UnitTypes::Zerg_Drone, UnitTypes::Zerg_Overlord, UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Guardian,
    UnitTypes::Zerg_Queen, UnitTypes::Zerg_Defiler, UnitTypes::Zerg_Scourge, UnitTypes::Zerg_Infested_Terran,
    UnitTypes::Terran_Valkyrie, UnitTypes::Zerg_Cocoon, UnitTypes::Protoss_Corsair, UnitTypes::Protoss_Dark_Templar,
    UnitTypes::Zerg_Devourer, UnitTypes::Protoss_Dark_Archon, UnitTypes::Protoss_Probe, UnitTypes::Protoss_Zealot,
    UnitTypes::Protoss_Dragoon, UnitTypes::Protoss_High_Templar, UnitTypes::Protoss_Archon,
    UnitTypes::Protoss_Shuttle, UnitTypes::Protoss_Scout, UnitTypes::Protoss_Arbiter, UnitTypes::Protoss_Carrier,
    UnitTypes::Protoss_Interceptor, UnitTypes::Protoss_Reaver, UnitTypes::Protoss_Observer,
    UnitTypes::Protoss_Scarab, UnitTypes::Critter_Rhynadon, UnitTypes::Critter_Bengalaas,
    UnitTypes::Critter_Scantid, UnitTypes::Critter_Kakaru, UnitTypes::Critter_Ragnasaur, UnitTypes::Critter_Ursadon,
    UnitTypes::Zerg_Lurker_Egg, UnitTypes::Zerg_Lurker, UnitTypes::Spell_Disruption_Web,
    UnitTypes::Terran_Command_Center, UnitTypes::Terran_Comsat_Station, UnitTypes::Terran_Nuclear_Silo,
    UnitTypes::Terran_Supply_Depot, UnitTypes::Terran_Refinery, UnitTypes::Terran_Barracks,
    UnitTypes::Terran_Academy, UnitTypes::Terran_Factory, UnitTypes::Terran_Starport,
    UnitTypes::Terran_Control_Tower, UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Covert_Ops,
    UnitTypes::Terran_Physics_Lab, UnitTypes::Terran_Machine_Shop, UnitTypes::Terran_Engineering_Bay,
    UnitTypes::Terran_Armory, UnitTypes::Terran_Missile_Turret, UnitTypes::Terran_Bunker,
    UnitTypes::Special_Crashed_Norad_II, UnitTypes::Special_Ion_Cannon, UnitTypes::Zerg_Infested_Command_Center,
    UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Lair, UnitTypes::Zerg_Hive, UnitTypes::Zerg_Nydus_Canal,
    UnitTypes::Zerg_Hydralisk_Den, UnitTypes::Zerg_Defiler_Mound, UnitTypes::Zerg_Greater_Spire,
    UnitTypes::Zerg_Queens_Nest, UnitTypes::Zerg_Evolution_Chamber, UnitTypes::Zerg_Ultralisk_Cavern,
    UnitTypes::Zerg_Spire, UnitTypes::Zerg_Spawning_Pool, UnitTypes::Zerg_Creep_Colony,
    UnitTypes::Zerg_Spore_Colony, UnitTypes::Zerg_Sunken_Colony, UnitTypes::Special_Overmind_With_Shell,
    UnitTypes::Special_Overmind, UnitTypes::Zerg_Extractor, UnitTypes::Special_Mature_Chrysalis,
    UnitTypes::Special_Cerebrate, UnitTypes::Special_Cerebrate_Daggoth, UnitTypes::Protoss_Nexus,
    UnitTypes::Protoss_Robotics_Facility, UnitTypes::Protoss_Pylon, UnitTypes::Protoss_Assimilator,
    UnitTypes::Protoss_Observatory, UnitTypes::Protoss_Gateway, UnitTypes::Protoss_Photon_Cannon,
    UnitTypes::Protoss_Citadel_of_Adun, UnitTypes::Protoss_Cybernetics_Core, UnitTypes::Protoss_Templar_Archives,
    UnitTypes::Protoss_Forge, UnitTypes::Protoss_Stargate, UnitTypes::Special_Stasis_Cell_Prison,
    UnitTypes::Protoss_Fleet_Beacon, UnitTypes::Protoss_Arbiter_Tribunal, UnitTypes::Protoss_Robotics_Support_Bay,
    UnitTypes::Protoss_Shield_Battery, UnitTypes::Special_Khaydarin_Crystal_Form, UnitTypes::Special_Protoss_Temple,
    UnitTypes::Special_XelNaga_Temple, UnitTypes::Resource_Mineral_Field, UnitTypes::Resource_Vespene_Geyser,
    UnitTypes::Special_Warp_Gate, UnitTypes::Special_Psi_Disrupter, UnitTypes::Special_Power_Generator,
    UnitTypes::Special_Overmind_Cocoon, UnitTypes::Spell_Dark_Swarm, UnitTypes::None, UnitTypes::Unknown,
};
// A dropped or doubled entry breaks the build, since 217 - 90 + 1 asks for 128 types. Only the
// count is checked: two swapped entries still compile and silently change what their numbers mean
// to callers.
static_assert(sizeof FilterTypes / sizeof FilterTypes[0] == LastFilter - FirstTypeFilter + 1,
              "one unit type per number from 90 to 217");

// Answers 1..16 from three sources: the agent's type for weapons and roles, the agent for its
// present state, and the unit itself. The agent is dereferenced at once, so the caller has to
// supply one.
bool ownTest(Unit* unit, IUnitAgent* agent, int filter)
{
  IUnitAgentType* type = agent->getUnitAgentType();
  // Either weapon is enough. Tests 3 and 5 share this value; an armed building or worker passes 5
  // but not 3.
  const bool armed = type->hasGroundWeapon() || type->hasAirWeapon();
  switch (filter)
  {
  case 1: return unit->exists();
  case 2: return type->isMeleeGround() || type->isMeleeAir();
  case 3: return armed && !type->isBuilding() && !type->isWorker() && !agent->isDisabled();
  case 4: return type->isSpellcaster() && !agent->isDisabled();
  case 5: return armed && !agent->isDisabled();
  case 6: return type->hasAirWeapon() && !agent->isDisabled();
  // The mine is ruled out by the unit's own type. Tests 5 and 6 make no such exception, so
  // swapping 7 for 5 can bring mines into a selection.
  case 7:
    return type->hasGroundWeapon() && !agent->isDisabled() &&
           unit->getType() != UnitTypes::Terran_Vulture_Spider_Mine;
  case 8: return type->isRepairable();
  // Tests 9 and 10 look the pointer up in the registry's maps, not in its lists. A released
  // defender therefore fails 9 at once, although ownPositionDefenders still holds it until the
  // next refresh.
  case 9: return isPositionDefender(unit);
  case 10: return hasDefenseAssignment(unit);
  case 11: return agent->isHoldingPosition();
  case 12: return unit->isAttackFrame();
  case 13: return agent->isInAttackAnimation();
  case 14: return agent->isImmobileOrEnsnared();
  case 15: return agent->isDisabled();
  // Only 16 arrives here, because passesFilter sends nothing outside 1..16. A new number needs its
  // own case and a moved bound there.
  default: return unit->isDetected();
  }
}

// Answers 17..64, largely by passing on the state BWAPI reports for the unit. The exceptions
// compare the current order or ask the agent.
bool unitPredicate(Unit* unit, IUnitAgent* agent, int filter)
{
  // Some changes of state show only in the order: 23 sees a unit that is digging in, while 24 sees
  // one that is already burrowed. Tests 27 and 28 split cloaking in the same way.
  const Order order = unit->getOrder();
  switch (filter)
  {
  case 17: return unit->isAccelerating();
  case 18: return unit->isBeingConstructed();
  case 19: return unit->isBeingGathered();
  case 20: return unit->isBeingHealed();
  case 21: return unit->isBlind();
  case 22: return unit->isBraking();
  case 23: return order == Orders::Burrowing;
  case 24: return unit->isBurrowed();
  case 25: return unit->isCarryingGas();
  case 26: return unit->isCarryingMinerals();
  case 27: return order == Orders::Cloak;
  case 28: return unit->isCloaked();
  case 29: return unit->hasNuke();
  case 30: return unit->isCompleted();
  case 31: return unit->isConstructing();
  case 32: return unit->isDefenseMatrixed();
  case 33: return unit->isEnsnared();
  case 34: return unit->isFollowing();
  case 35: return unit->isGatheringGas();
  case 36: return unit->isGatheringMinerals();
  case 37: return unit->isHallucination();
  // Here and in 45 the agent is asked, not the BWAPI unit, so the agent's own idea of idle or
  // under attack decides.
  case 38: return agent->isIdle();
  case 39: return unit->isIrradiated();
  case 40: return unit->isLifted();
  case 41: return unit->isLoaded();
  case 42: return unit->isLockedDown();
  case 43: return unit->isMaelstrommed();
  case 44: return unit->isMorphing();
  case 45: return agent->isUnderAttack();
  // A healer may carry either of the two orders, and both count as healing.
  case 46: return order == Orders::MedicHeal1 || order == Orders::MedicHeal2;
  case 47: return unit->isMoving();
  case 48: return unit->isStuck();
  case 49: return unit->isParasited();
  case 50: return unit->isPatrolling();
  case 51: return unit->isPlagued();
  case 52: return unit->isRepairing();
  case 53: return unit->isResearching();
  case 54: return unit->isSelected();
  // Wider than 56: a tank still changing over passes both tests, while one that has finished and
  // left the Sieging order passes only this one.
  case 55: return unit->isSieged() || order == Orders::Sieging;
  case 56: return order == Orders::Sieging;
  case 57: return unit->isStartingAttack();
  case 58: return unit->isStasised();
  case 59: return unit->isStimmed();
  case 60: return unit->isTraining();
  case 61: return unit->isUnderStorm();
  case 62: return unit->isUnpowered();
  case 63: return unit->isUpgrading();
  default: return unit->isVisible();
  }
}

// Answers 65..89 from the type alone, so two units of one type get the same answer whatever their
// state. For the state itself use the unit predicates: 88 says a building type can fly, 40 that
// this unit is lifted now.
bool typeFlag(UnitType type, int filter)
{
  switch (filter)
  {
  case 65: return type.canProduce();
  case 66: return type.canAttack();
  case 67: return type.canMove();
  case 68:
    // Carriers of other units by type alone: an Overlord passes whether or not its owner has
    // researched transport, and a Bunker fails although it holds units.
    return type == UnitTypes::Terran_Dropship || type == UnitTypes::Protoss_Shuttle ||
           type == UnitTypes::Zerg_Overlord;
  case 69: return type.isFlyer();
  case 70: return type.regeneratesHP();
  case 71: return type.hasPermanentCloak();
  case 72: return type.isInvincible();
  case 73: return type.isOrganic();
  case 74: return type.isMechanical();
  case 75: return type.isRobotic();
  case 76: return type.isDetector();
  case 77: return type.isResourceContainer();
  case 78: return type.isResourceDepot();
  case 79: return type.isRefinery();
  case 80: return type.isWorker();
  case 81: return type.requiresPsi();
  case 82: return type.requiresCreep();
  case 83: return type.isTwoUnitsWide();
  // Three numbers deal with cloaking: 71 for types that are cloaked for good, this one for types
  // that can cloak, and 28 for a unit that is cloaked at the moment.
  case 84: return type.isBurrowable();
  case 85: return type.isCloakable();
  case 86: return type.isBuilding();
  case 87: return type.isAddon();
  case 88: return type.isFlyingBuilding();
  default: return type.isNeutral();
  }
}
}  // namespace

// Turns a negative number into its positive test and inverts the answer, then walks up the number
// range to the part that owns it. For example, -86 asks 86 and so passes whatever is not a
// building.
bool UnitGroup::passesFilter(Unit* unit, int filter)
{
  // Below -217 (the smallest int too) is the negation of no test.
  if (filter < 0)
    return !passesFilter(unit, filter < -LastFilter ? 0 : -filter);
  // Every test leaves the unit an agent, whatever the number.
  IUnitAgent* agent = IUnitAgent::factory(unit, false);
  // Inverted, this failure becomes a pass: 300 fails for every unit, while -300 is turned into 0,
  // fails here and comes back true.
  if (filter == 0 || filter > LastFilter)
    return false;
  // Only 1..217 gets this far, so the upper bounds alone choose the part, and they must stay in
  // rising order: 16 goes to ownTest, 17 to unitPredicate.
  if (filter <= 16)
    return ownTest(unit, agent, filter);
  if (filter <= 64)
    return unitPredicate(unit, agent, filter);
  const UnitType type = unit->getType();
  if (filter < FirstTypeFilter)
    return typeFlag(type, filter);
  // Has to come before the table lookup. Entry 94 - 90 = 4 holds tank mode only, and a sieged tank
  // has a different type, so it would fail there.
  if (filter == 94)
    return type == UnitTypes::Terran_Siege_Tank_Tank_Mode || type == UnitTypes::Terran_Siege_Tank_Siege_Mode;
  // The index lies in 0..127 by now. 93 reads entry 3, the Goliath; 216 and 217 match units whose
  // type BWAPI gives as None or Unknown.
  return type == FilterTypes[filter - FirstTypeFilter];
}

// Asks the numbers from left to right and stops at the first pass, so a unit that passes several
// is still kept once per occurrence. An empty list keeps nothing.
UnitGroup UnitGroup::passingAny(std::initializer_list<int> filters) const
{
  // Copying an initializer_list does not copy its elements. The capture is sound because where()
  // runs the lambda to the end before the caller's braced list goes away; do not store the lambda.
  return where([filters](Unit* unit) {
    for (int filter : filters)
      if (passesFilter(unit, filter))
        return true;
    return false;
  });
}

// The exact complement of passingAny for the same numbers: each member lands in one of the two
// results. An empty list keeps the whole group.
UnitGroup UnitGroup::passingNone(std::initializer_list<int> filters) const
{
  return where([filters](Unit* unit) {
    for (int filter : filters)
      if (passesFilter(unit, filter))
        return false;
    return true;
  });
}

UnitGroup UnitGroup::operator()(int a) const
{
  return passingAny({a});
}

// Numbers in one call are alternatives: (94, 93) keeps tanks in either mode and Goliaths. To
// demand two tests at once, chain the calls, as in group(a)(b).
UnitGroup UnitGroup::operator()(int a, int b) const
{
  return passingAny({a, b});
}

UnitGroup UnitGroup::operator()(int a, int b, int c) const
{
  return passingAny({a, b, c});
}

UnitGroup UnitGroup::operator()(int a, int b, int c, int d) const
{
  return passingAny({a, b, c, d});
}

// There is no form for five numbers; repeating one of them in the sixth place leaves the result
// unchanged.
UnitGroup UnitGroup::operator()(int a, int b, int c, int d, int e, int f) const
{
  return passingAny({a, b, c, d, e, f});
}

// For 1..217 this equals operator()(-a): exclude(69) and (-69) both drop the flyers.
UnitGroup UnitGroup::exclude(int a) const
{
  return passingNone({a});
}

// Not the same as operator()(-a, -b), which keeps a unit that fails just one of the tests. With 69
// and 86, a Wraith is dropped here but kept there, since it is no building.
UnitGroup UnitGroup::exclude(int a, int b) const
{
  return passingNone({a, b});
}

UnitGroup UnitGroup::exclude(int a, int b, int c) const
{
  return passingNone({a, b, c});
}

UnitGroup UnitGroup::exclude(int a, int b, int c, int d) const
{
  return passingNone({a, b, c, d});
}

// Longer lists can be chained: exclude(a).exclude(b) gives the same units as exclude(a, b).
UnitGroup UnitGroup::exclude(int a, int b, int c, int d, int e) const
{
  return passingNone({a, b, c, d, e});
}
