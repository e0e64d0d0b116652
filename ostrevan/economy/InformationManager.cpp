/*
 * Collects the enemy's base locations, which the border manager reads. The constructor infers what
 * it can from the start locations, then passes the units the game already lists through
 * onUnitDiscover. Once enemyBaseFound is set, only resource depots add further locations.
 */
#include "economy/InformationManager.h"

using namespace BWAPI;

namespace
{
InformationManager* informationManagerInstance = nullptr;
}

InformationManager* InformationManager::create()
{
  if (informationManagerInstance == nullptr)
    informationManagerInstance = new InformationManager();
  return informationManagerInstance;
}

InformationManager* InformationManager::instance()
{
  return informationManagerInstance;
}

void InformationManager::destroy()
{
  delete informationManagerInstance;
  informationManagerInstance = nullptr;
}

InformationManager::InformationManager()
{
  possibleEnemyStarts = BWTA::getStartLocations();
  possibleEnemyStarts.erase(BWTA::getStartLocation(Broodwar->self()));
  // With two starts on the map, the one that is not ours must be the enemy's.
  if (possibleEnemyStarts.size() == 1)
  {
    enemyBases.insert(*possibleEnemyStarts.begin());
    enemyBaseFound = true;
  }
  for (Unit* unit : Broodwar->getAllUnits())
    onUnitDiscover(unit);
}

void InformationManager::onUnitDiscover(Unit* unit)
{
  if (!Broodwar->self()->isEnemy(unit->getPlayer()))
    return;
  const UnitType type = unit->getType();
  if (!enemyBaseFound && type.isBuilding())
  {
    BWTA::Region* region = BWTA::getRegion(unit->getTilePosition());
    // With several base locations in the region, the building would not tell which one is the
    // enemy's.
    if (region != nullptr && region->getBaseLocations().size() == 1)
    {
      enemyBases.insert(*region->getBaseLocations().begin());
      enemyBaseFound = true;
    }
  }
  if (type.isResourceDepot())
  {
    BWTA::BaseLocation* nearest = BWTA::getNearestBaseLocation(unit->getTilePosition());
    if (nearest != nullptr)
    {
      enemyBases.insert(nearest);
      enemyBaseFound = true;
    }
  }
}
