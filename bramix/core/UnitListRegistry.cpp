/*
 * Sorts the units BWAPI reports into global lists by owner and role, and records which units guard
 * which position. Each refresh empties the lists, fills ownUsableUnits in a first pass and the
 * role lists in a second. The positionDefenders map outlives refreshes and decides whether a
 * combat unit is listed as a defender or as a war unit. The constructor fills staticMinerals and
 * empties both maps, so each match needs a new registry.
 */
#include "core/UnitListRegistry.h"

#include "core/BunkerManager.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"
#include "military/WarManagerStrategy.h"
#include "production/DebugLog.h"

using namespace BWAPI;

UnitGroup ownUsableUnits;
UnitGroup ownCompletedBuildings;
UnitGroup ownWorkers;
UnitGroup ownVultures;
UnitGroup ownSiegeTanks;
UnitGroup ownAntiAirUnits;
UnitGroup ownPositionDefenders;
UnitGroup ownWarUnits;
UnitGroup ownSpiderMines;
UnitGroup ownUnits;
UnitGroup ownBuildings;
UnitGroup enemyUnits;
UnitGroup enemyGroundAttackers;
UnitGroup enemyAirAttackers;
UnitGroup mineralFields;
UnitGroup geysers;
UnitGroup neutralUnits;
UnitGroup staticMinerals;

std::map<Unit*, Position> positionDefenders;
std::map<Unit*, Position> defenseAssignments;

namespace
{
// A list that classifyUnit fills must stand here, or it would gather the same units again on every
// refresh. staticMinerals is absent because refresh would empty it and not refill it.
UnitGroup* const RefreshedLists[] = {
    &ownUsableUnits, &ownCompletedBuildings, &ownWorkers,   &ownVultures,          &ownSiegeTanks,
    &ownAntiAirUnits, &ownPositionDefenders, &ownWarUnits,  &ownSpiderMines,       &ownUnits,
    &ownBuildings,    &enemyUnits,           &enemyGroundAttackers, &enemyAirAttackers, &mineralFields,
    &geysers,         &neutralUnits,
};

void clearLists()
{
  for (UnitGroup* list : RefreshedLists)
    list->clear();
}

// Being loaded does not count against a unit here; isCombatUnit tests that separately.
bool isUsable(Unit* unit)
{
  return unit->isCompleted() && !unit->isLockedDown() && !unit->isMaelstrommed() && !unit->isStasised();
}
}  // namespace

UnitListRegistry::UnitListRegistry(GameState* gameState, IWarManagerStrategy* warManagerStrategy)
    : gameState(gameState), warManagerStrategy(warManagerStrategy)
{
  // A registry is made as a match starts: the fields and defenders of an earlier match are gone.
  clearLists();
  staticMinerals.clear();
  for (Unit* mineral : Broodwar->getStaticMinerals())
    staticMinerals.push_back(mineral);
  positionDefenders.clear();
  defenseAssignments.clear();
}

void UnitListRegistry::refresh()
{
  clearLists();
  UnitGroup all;
  for (Unit* unit : Broodwar->getAllUnits())
    all.push_back(unit);
  // ownUsableUnits is complete before the second pass starts, so nothing called from there sees it
  // half filled.
  for (Unit* unit : all)
    if (unit->exists())
      addUsableUnit(unit);
  for (Unit* unit : all)
    classifyUnit(unit);
}

void UnitListRegistry::addUsableUnit(Unit* unit)
{
  if (IUnitAgent::factory(unit, false)->isOwn() && isUsable(unit))
    ownUsableUnits.push_back(unit);
}

bool UnitListRegistry::isCombatUnit(Unit* unit)
{
  const UnitType type = unit->getType();
  // Mines are refused here so that classifyUnit can reach its later branch for ownSpiderMines.
  if (!type.canAttack() || type == UnitTypes::Terran_Vulture_Spider_Mine || type == UnitTypes::Protoss_Scarab ||
      unit->isLoaded() || unit->isStasised() || unit->isHallucination())
    return false;
  if (type == UnitTypes::Terran_Ghost)
    return warManagerStrategy->shouldGhostsFight();
  // While bunkers are being loaded, Marines are fighters only if the strategy is bionic. One
  // refused here, like a refused Ghost, enters no role list but stays in ownUsableUnits and
  // ownUnits.
  if (type == UnitTypes::Terran_Marine && bunkerLoadingActive)
    return warManagerStrategy->isBionic(false);
  return true;
}

void UnitListRegistry::classifyUnit(Unit* unit)
{
  if (!unit->exists())
    return;
  IUnitAgent* agent = IUnitAgent::factory(unit, false);
  const UnitType type = unit->getType();
  if (agent->isOwn())
  {
    if (isUsable(unit))
    {
      if (type.isBuilding())
        ownCompletedBuildings.push_back(unit);
      else if (type.isWorker())
        ownWorkers.push_back(unit);
      else if (isCombatUnit(unit))
      {
        // These lists overlap with the next choice: a Goliath on guard is in both ownAntiAirUnits
        // and ownPositionDefenders.
        if (type == UnitTypes::Terran_Vulture)
          ownVultures.push_back(unit);
        else if (type == UnitTypes::Terran_Siege_Tank_Tank_Mode || type == UnitTypes::Terran_Siege_Tank_Siege_Mode)
          ownSiegeTanks.push_back(unit);
        else if (type == UnitTypes::Terran_Goliath || type == UnitTypes::Terran_Wraith ||
                 type == UnitTypes::Terran_Valkyrie)
          ownAntiAirUnits.push_back(unit);
        (isPositionDefender(unit) ? ownPositionDefenders : ownWarUnits).push_back(unit);
      }
      else if (type == UnitTypes::Terran_Vulture_Spider_Mine)
        ownSpiderMines.push_back(unit);
    }
    // Outside the usable test, so a building under construction is in ownUnits and ownBuildings
    // but not in ownCompletedBuildings.
    ownUnits.push_back(unit);
    if (type.isBuilding())
      ownBuildings.push_back(unit);
  }
  else if (agent->isEnemy())
  {
    // Enemy buildings count from the start of construction, other units only once completed.
    if (!(unit->isCompleted() || type.isBuilding()) || unit->isHallucination() || type == UnitTypes::Zerg_Larva)
      return;
    enemyUnits.push_back(unit);
    // The unit is already in enemyUnits; leaving here only keeps it out of the attacker lists.
    if (!type.canAttack() || agent->isDisabled() || type == UnitTypes::Protoss_Interceptor ||
        type == UnitTypes::Protoss_Scarab)
      return;
    IUnitAgentType* agentType = agent->getUnitAgentType();
    if (agentType->hasGroundWeapon() && type != UnitTypes::Protoss_Probe && type != UnitTypes::Zerg_Drone)
      enemyGroundAttackers.push_back(unit);
    if (agentType->hasAirWeapon())
      enemyAirAttackers.push_back(unit);
  }
  else if (unit->getPlayer()->isNeutral())
  {
    if (type == UnitTypes::Resource_Mineral_Field || type == UnitTypes::Resource_Mineral_Field_Type_2 ||
        type == UnitTypes::Resource_Mineral_Field_Type_3)
      mineralFields.push_back(unit);
    else if (type == UnitTypes::Resource_Vespene_Geyser)
      geysers.push_back(unit);
    if (!type.isInvincible())
      neutralUnits.push_back(unit);
  }
}

UnitGroup getGeysers()
{
  return geysers;
}

// Reads BWAPI directly, so it takes units of every player, unfinished ones too, without waiting
// for a refresh.
UnitGroup getAllUnitsOfType(UnitType type)
{
  UnitGroup ofType;
  for (Unit* unit : Broodwar->getAllUnits())
    if (unit->getType() == type)
      ofType.push_back(unit);
  return ofType;
}

UnitGroup makeUnitGroup(Unit* unit)
{
  UnitGroup one;
  one.push_back(unit);
  return one;
}

// The push makes the unit a defender within the current frame. If ownWarUnits already holds it, it
// stays there until the next refresh.
bool setPositionDefender(Unit* unit, Position position)
{
  positionDefenders[unit] = position;
  ownPositionDefenders.push_back(unit);
  return true;
}

void releasePositionDefenders(Position position)
{
  for (auto entry = positionDefenders.begin(); entry != positionDefenders.end();)
  {
    Unit* unit = entry->first;
    if (entry->second == position && unit->exists() && IUnitAgent::factory(unit, false)->isOwn())
    {
      debugLog("Releasing position defender");
      // erase returns the following entry; advancing the erased iterator would be invalid.
      // ownPositionDefenders keeps the unit until the next refresh.
      entry = positionDefenders.erase(entry);
    }
    else
      ++entry;
  }
}

bool isPositionDefender(Unit* unit)
{
  return unit != nullptr && positionDefenders.count(unit) != 0;
}

bool hasDefenseAssignment(Unit* unit)
{
  return unit != nullptr && defenseAssignments.count(unit) != 0;
}
