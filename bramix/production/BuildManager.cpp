/*
 * Routes a unit type to the manager that makes it and answers counts by the same routing. One
 * classification decides between morph, construction and production, and both building and pending
 * counts go through it, so a type is counted where it was queued. The planned count adds the
 * player's completed units to the pending ones. The object works only after a construction with no
 * null argument.
 */
#include "production/BuildManager.h"

#include "core/PlayerProfile.h"
#include "production/ConstructionManager.h"
#include "production/DebugLog.h"
#include "production/MorphManager.h"
#include "production/ProductionManager.h"

using namespace BWAPI;

BuildManager* buildManager = nullptr;

BuildManager::BuildManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, IPlayerProfile* playerProfile,
                           IPlayerProfileExt* playerProfileExt, ConstructionManager* constructionManager,
                           ProductionManager* productionManager, MorphManager* morphManager,
                           BuildingPlacer* buildingPlacer)
{
  // It keeps all pointers or none, so the methods below test a single one of them before using the
  // others.
  if (arbitrator == nullptr || playerProfile == nullptr || playerProfileExt == nullptr ||
      constructionManager == nullptr || productionManager == nullptr || morphManager == nullptr ||
      buildingPlacer == nullptr)
  {
    debugLog("Invalid arg passed in calling BuildManager()!");
    return;
  }
  this->arbitrator = arbitrator;
  this->morphManager = morphManager;
  this->productionManager = productionManager;
  this->playerProfile = playerProfile;
  this->buildingPlacer = buildingPlacer;
  this->constructionManager = constructionManager;
  this->playerProfileExt = playerProfileExt;
}

// A Zerg type grows out of its maker when both are buildings or both are not (a Lair from a
// Hatchery, a Zergling from a Larva); a Drone's building is placed like any other.
BuildManager::Target BuildManager::targetOf(UnitType type)
{
  // Both sides of the comparison are "is a building". Sunken Colony from Creep Colony gives true
  // and true, a morph; Hatchery from Drone gives true and false, so it falls through to
  // construction.
  if (type.getRace() == Races::Zerg && type.isBuilding() == type.whatBuilds().first.isBuilding())
    return Target::Morph;
  return type.isBuilding() ? Target::Construction : Target::Production;
}

bool BuildManager::build(UnitType type, bool requireNoAddon, TilePosition seed)
{
  // The null test on this one pointer covers the other managers too, since the constructor sets
  // them together.
  if (constructionManager == nullptr || type == UnitTypes::None || type == UnitTypes::Unknown)
    return false;
  switch (targetOf(type))
  {
  case Target::Morph:
    return morphManager->morph(type);
  case Target::Construction:
    return constructionManager->build(type, seed);
  case Target::Production:
    break;
  }
  // Production is handled after the switch, so every path through the method returns a value.
  return productionManager->train(type, requireNoAddon);
}

int BuildManager::getPendingCount(UnitType type) const
{
  if (constructionManager == nullptr)
    return 0;
  switch (targetOf(type))
  {
  case Target::Morph:
    return morphManager->getPlannedCount(type);
  case Target::Construction:
    return constructionManager->getPlannedCount(type);
  case Target::Production:
    break;
  }
  return productionManager->getPlannedCount(type);
}

int BuildManager::getPlannedCount(UnitType type) const
{
  if (playerProfile == nullptr)
    return 0;
  // Only completed units are taken from the player, because unfinished ones belong to the pending
  // count and would be counted twice. With 3 completed and 2 pending the answer is 5.
  return playerProfile->getPlayer()->completedUnitCount(type) + getPendingCount(type);
}

UnitType BuildManager::getBuildType(Unit* unit) const
{
  if (productionManager == nullptr)
    return UnitTypes::None;
  // The morph manager is asked only when the production manager answers None.
  const UnitType type = productionManager->getBuildType(unit);
  return type != UnitTypes::None ? type : morphManager->getBuildType(unit);
}
