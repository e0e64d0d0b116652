/*
 * Answers questions about a unit type from BWAPI's static data, so nothing here depends on the
 * condition of a single unit. One agent per type is built up front by initUnitAgentTypes and
 * handed out by getUnitAgentType, which makes and keeps a substitute for a type the registry
 * lacks. The maps own these objects and callers only borrow the pointers. Alongside them sit a
 * table of target lists by attacker type, shared by all agents, and the damage factors by weapon
 * and size.
 */
#include "military/UnitAgentType.h"

#include "production/DebugLog.h"

#include <memory>

using namespace BWAPI;

namespace
{
std::map<UnitType, std::unique_ptr<IUnitAgentType>> UnitAgentTypeRegistry;
// Types the registry lacked, one each, so that a caller never has to free one.
std::map<UnitType, std::unique_ptr<IUnitAgentType>> fallbackTypes;
// One table for all type agents; each constructor fills it again with the same lists.
TargetPriorityTable targetPriorityTable;

// By damage type id (rows) and size id (columns); everything else is 1.
const double damageFactors[7][6] = {
    {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, {1.0, 0.5, 0.75, 1.0, 1.0, 1.0}, {1.0, 1.0, 0.5, 0.25, 1.0, 1.0},
    {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0},  {1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
    {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}};
}  // namespace

// Each list is assigned whole, not appended to, so running this repeatedly leaves the same
// content. Attacker types not named here get no list.
void buildTargetPriorityTable()
{
  using namespace UnitTypes;
  targetPriorityTable[Terran_Marine] = {
      Terran_Ghost,        Terran_SCV,      Terran_Firebat,       Terran_Vulture,      Terran_Siege_Tank_Tank_Mode,
      Terran_Siege_Tank_Siege_Mode,         Terran_Marine,        Terran_Goliath,      Protoss_Shuttle,
      Protoss_High_Templar, Protoss_Carrier, Protoss_Dark_Archon, Protoss_Dark_Templar, Protoss_Reaver,
      Protoss_Probe,       Protoss_Zealot,  Protoss_Archon,       Zerg_Defiler,        Zerg_Drone,
      Zerg_Mutalisk,       Zerg_Zergling,   Zerg_Lurker};
  targetPriorityTable[Terran_Ghost] = {Terran_Ghost,         Terran_Marine, Terran_Firebat, Terran_SCV,
                                       Protoss_High_Templar, Protoss_Dark_Templar, Protoss_Probe, Zerg_Defiler,
                                       Zerg_Mutalisk,        Zerg_Zergling, Zerg_Drone};
  targetPriorityTable[Terran_Vulture] = {
      Terran_Ghost,   Protoss_High_Templar, Zerg_Defiler,  Protoss_Dark_Archon, Protoss_Dark_Templar,
      Zerg_Drone,     Protoss_Probe,        Terran_SCV,    Terran_Firebat,      Zerg_Zergling,
      Terran_Marine,  Protoss_Archon,       Protoss_Zealot, Terran_Vulture,     Protoss_Reaver};
  targetPriorityTable[Terran_Siege_Tank_Tank_Mode] = {
      Protoss_Reaver, Terran_Ghost,   Protoss_High_Templar, Zerg_Defiler,   Protoss_Dark_Archon,
      Protoss_Archon, Protoss_Dark_Templar, Zerg_Drone,     Protoss_Probe,  Terran_SCV,
      Zerg_Lurker,    Terran_Firebat, Zerg_Zergling,        Protoss_Zealot, Terran_Vulture,
      Terran_Siege_Tank_Tank_Mode,    Terran_Siege_Tank_Siege_Mode,         Terran_Goliath, Protoss_Dragoon};
  // The two tank modes are separate types and need separate lists. This one adds the Photon Cannon
  // and Sunken Colony and leaves out the Firebat, Zergling and Zealot that the tank mode list has.
  targetPriorityTable[Terran_Siege_Tank_Siege_Mode] = {
      Protoss_Reaver,      Terran_Ghost,    Zerg_Defiler,   Protoss_High_Templar, Terran_Siege_Tank_Siege_Mode,
      Terran_Siege_Tank_Tank_Mode,          Protoss_Dark_Archon, Zerg_Lurker,     Protoss_Photon_Cannon,
      Zerg_Sunken_Colony,  Protoss_Dragoon, Terran_Goliath, Terran_Vulture,       Protoss_Archon,
      Protoss_Dark_Templar, Zerg_Drone,     Protoss_Probe,  Terran_SCV};
  targetPriorityTable[Terran_Goliath] = {
      Protoss_Shuttle,     Protoss_Arbiter, Terran_Ghost,         Protoss_Carrier,   Terran_Battlecruiser,
      Protoss_High_Templar, Zerg_Guardian,  Zerg_Mutalisk,        Protoss_Dark_Archon, Terran_Wraith,
      Protoss_Scout,       Protoss_Reaver,  Protoss_Archon,       Protoss_Dark_Templar, Protoss_Observer,
      Zerg_Drone,          Protoss_Probe,   Terran_SCV,           Zerg_Zergling,     Protoss_Zealot,
      Terran_Firebat,      Terran_Siege_Tank_Siege_Mode,          Terran_Siege_Tank_Tank_Mode,
      Terran_Marine,       Terran_Goliath,  Terran_Vulture};
  // The entries are all flyers, since a Missile Turret can only shoot at air units.
  targetPriorityTable[Terran_Missile_Turret] = {Protoss_Shuttle,  Terran_Dropship, Protoss_Arbiter,
                                                Protoss_Observer, Protoss_Carrier, Protoss_Scout};
  targetPriorityTable[Terran_Battlecruiser] = {Zerg_Scourge,    Protoss_Shuttle, Terran_Dropship, Protoss_Arbiter,
                                               Protoss_Carrier, Protoss_Scout,   Protoss_Observer};
  targetPriorityTable[Terran_Wraith] = {
      Zerg_Scourge,    Zerg_Overlord,  Zerg_Defiler,          Zerg_Lurker,    Protoss_Observer,
      Protoss_Shuttle, Terran_Dropship, Protoss_Arbiter,      Protoss_Carrier, Protoss_Scout,
      Terran_Science_Vessel, Terran_Wraith, Terran_Valkyrie,  Terran_Battlecruiser, Terran_Marine,
      Terran_Goliath,  Terran_Siege_Tank_Siege_Mode, Terran_Siege_Tank_Tank_Mode};
}

double getDamageFactor(WeaponType weapon, UnitSizeType size)
{
  const int damage = weapon.damageType().getID();
  const int sizeId = size.getID();
  // Ids outside the table count as factor 1, which keeps the index within bounds. The limits 7 and
  // 6 must change together with the array's dimensions.
  if (damage < 0 || damage >= 7 || sizeId < 0 || sizeId >= 6)
    return 1.0;
  return damageFactors[damage][sizeId];
}

UnitAgentType::UnitAgentType(UnitType type) : type(type)
{
  // An invalid type is only logged; the object is still built and usable.
  if (type == UnitTypes::None || type == UnitTypes::Unknown)
    debugLog("Invalid bwapi unit type passed in calling UnitAgentType()!");
  buildTargetPriorityTable();
}

// Returns by value, so changes a caller makes to the result do not reach the shared table.
TargetPriorityTable UnitAgentType::getTargetPriorityTable()
{
  return targetPriorityTable;
}

bool UnitAgentType::isImmobileType()
{
  if (type == UnitTypes::Terran_Vulture_Spider_Mine)
    return true;
  // Terran buildings that can lift off count as mobile, whether or not a given one is in the air.
  // A Supply Depot is therefore immobile and a Barracks is not.
  const bool liftable = type == UnitTypes::Terran_Engineering_Bay || type == UnitTypes::Terran_Barracks ||
                        type == UnitTypes::Terran_Factory || type == UnitTypes::Terran_Starport ||
                        type == UnitTypes::Terran_Science_Facility || type == UnitTypes::Terran_Command_Center;
  return type.isBuilding() && !liftable;
}

// Goes by the type alone, so a Terran building that has lifted off still counts as ground.
bool UnitAgentType::isGroundUnit()
{
  return !isFlyer();
}

bool UnitAgentType::isFlyer()
{
  return type.isFlyer();
}

bool UnitAgentType::isWorker()
{
  return type.isWorker();
}

bool UnitAgentType::isSpellcaster()
{
  return type.isSpellcaster();
}

bool UnitAgentType::isBuilding()
{
  return type.isBuilding();
}

bool UnitAgentType::isStaticDefense()
{
  // The Bunker is named because it has no weapon of its own; the units inside do the shooting.
  return (type.isBuilding() && (hasGroundWeapon() || hasAirWeapon())) || type == UnitTypes::Terran_Bunker;
}

bool UnitAgentType::isSupplyProvider()
{
  // Covers just these three types. Town halls such as the Command Center also provide supply in
  // the game but give false here.
  return type == UnitTypes::Terran_Supply_Depot || type == UnitTypes::Protoss_Pylon || type == UnitTypes::Zerg_Overlord;
}

bool UnitAgentType::isOrganicOrSCV()
{
  return type.isOrganic() || type == UnitTypes::Terran_SCV;
}

bool UnitAgentType::isRepairable()
{
  // The race test applies to buildings alone; a unit qualifies by being mechanical.
  return (type.isBuilding() && type.getRace() == Races::Terran) || type.isMechanical();
}

bool UnitAgentType::isInvincible()
{
  return type.isInvincible();
}

bool UnitAgentType::canAttack()
{
  return type.canAttack();
}

bool UnitAgentType::hasGroundWeapon()
{
  return type.groundWeapon() != WeaponTypes::None;
}

bool UnitAgentType::hasAirWeapon()
{
  return type.airWeapon() != WeaponTypes::None;
}

bool UnitAgentType::isMeleeGround()
{
  // Melee here means a reach of at most 64 pixels, two tiles of 32. The weapon test must come
  // first, because a type without a weapon could otherwise pass on the range of the None weapon.
  // Firebat and Archon count whatever their range.
  return type == UnitTypes::Terran_Firebat || type == UnitTypes::Protoss_Archon ||
         (hasGroundWeapon() && type.groundWeapon().maxRange() <= 64);
}

bool UnitAgentType::isMeleeAir()
{
  return type == UnitTypes::Protoss_Archon || type == UnitTypes::Zerg_Scourge ||
         (hasAirWeapon() && type.airWeapon().maxRange() <= 64);
}

bool UnitAgentType::canMove()
{
  return type.canMove();
}

int UnitAgentType::getGroundRange()
{
  // Here -1 means no ground weapon, so callers must check for it before using the result as a
  // distance.
  return hasGroundWeapon() ? type.groundWeapon().maxRange() : -1;
}

int UnitAgentType::getWeaponDmgVsUnitType(IUnitAgentType* target)
{
  // A null target leaves this false, and the test below then returns 0 before the target is read.
  const bool ground = target != nullptr && target->isGroundUnit();
  if (target == nullptr || (ground ? !target->hasGroundWeapon() : !target->hasAirWeapon()))
  {
    debugLog("Invalid unitAgentType passed in calling getWeaponDmgVsUnitType()!");
    return 0;
  }
  const WeaponType weapon = ground ? type.groundWeapon() : type.airWeapon();
  // The cast drops the fraction: 25 damage at a factor of 0.25 is 6.25 and returns 6. Armour and
  // the number of hits are not counted.
  return static_cast<int>(getDamageFactor(weapon, target->getSize()) * weapon.damageAmount());
}

int UnitAgentType::getSupplyRequired()
{
  return type.supplyRequired();
}

int UnitAgentType::getMaxHitPointsAndShields()
{
  return type.maxHitPoints() + type.maxShields();
}

UnitSizeType UnitAgentType::getSize()
{
  return type.size();
}

void initUnitAgentTypes()
{
  // None and Unknown are left out, so a lookup of either goes to the fallback. Running this again
  // would replace the agents and destroy the old ones, leaving pointers already handed out
  // dangling.
  for (UnitType type : UnitTypes::allUnitTypes())
    if (type != UnitTypes::None && type != UnitTypes::Unknown)
      UnitAgentTypeRegistry[type] = std::make_unique<UnitAgentType>(type);
}

IUnitAgentType* getUnitAgentType(UnitType type)
{
  // Uses find because the index operator would insert a null agent for a missing type, and later
  // lookups would return it.
  const auto found = UnitAgentTypeRegistry.find(type);
  if (found != UnitAgentTypeRegistry.end())
    return found->second.get();
  debugLog("Couldn't find IUnitAgentType class for BWAPI Unit type: %s!", type.getName().c_str());
  // The reference points into the map, so the agent made on the first miss is stored there and
  // returned on later ones. The log line is written on each miss, even once the fallback exists.
  std::unique_ptr<IUnitAgentType>& fallback = fallbackTypes[type];
  if (!fallback)
    fallback = std::make_unique<UnitAgentType>(type);
  return fallback.get();
}
