/*
 * Decides on each frame whether a production pass or a static defence check is due, and answers
 * whether the queue already holds a unit type. A pass goes through research, then units, then
 * production buildings, and the steps hand results to each other through the manager's own fields.
 * The collaborators come in once through the constructor, and a non-null gameState is the mark
 * that all of them are there. The queue search lives here too, so that the defence step can avoid
 * ordering a second Bunker.
 */
#include "production/AdhocBuildOrderManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PlayerProfileResources.h"
#include "production/BuildOrderManager.h"
#include "production/DebugLog.h"

IAdhocBuildOrderManager* adhocBuildOrderManager = nullptr;

AdhocBuildOrderManager::AdhocBuildOrderManager(
    GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileResources* playerProfileResources,
    IPlayerProfileExt* playerProfileExt, BuildingPlacer* buildingPlacer, BaseManager* baseManager,
    RequestedTypes* requestedTypes, BuildOrderManager* buildOrderManager, ConstructionManager* constructionManager,
    DefenseManager* defenseManager, IWarManager* warManager, IEnemyWarManagerStrategy* enemyWarManagerStrategy,
    IWarManagerStrategy* warManagerStrategy)
{
  // The global is set even when an argument is refused below; onFrame() then stops at its
  // gameState test.
  adhocBuildOrderManager = this;
  if (gameState == nullptr || playerProfile == nullptr || playerProfileResources == nullptr ||
      playerProfileExt == nullptr || buildingPlacer == nullptr || baseManager == nullptr || requestedTypes == nullptr ||
      buildOrderManager == nullptr || constructionManager == nullptr || defenseManager == nullptr ||
      warManager == nullptr || enemyWarManagerStrategy == nullptr || warManagerStrategy == nullptr)
  {
    debugLog("Invalid arg passed in calling AdhocBuildOrderManager()!");
    return;
  }
  this->gameState = gameState;
  this->playerProfile = playerProfile;
  resources = playerProfileResources;
  this->playerProfileExt = playerProfileExt;
  this->buildingPlacer = buildingPlacer;
  this->baseManager = baseManager;
  this->requestedTypes = requestedTypes;
  this->buildOrderManager = buildOrderManager;
  this->constructionManager = constructionManager;
  this->defenseManager = defenseManager;
  this->warManager = warManager;
  enemyWarStrategy = enemyWarManagerStrategy;
  warStrategy = warManagerStrategy;
}

void AdhocBuildOrderManager::onFrame()
{
  if (gameState == nullptr)
    return;
  const int frame = gameState->frame;
  // Early on, only a large bank lets the pass run before the build order is through.
  const bool allowed = frame > 6000 || (resources->hasMineralsOver(1.0) && resources->hasGasOver(1.0));
  // lastRunFrame starts at -11111, so the first allowed frame runs at once. A pass at frame 7000
  // makes 7240 the next one.
  if (allowed && frame - 240 >= lastRunFrame)
  {
    lastRunFrame = frame;
    upgradeAndResearch();
    trainUnits();
    buildProductionBuildings();
  }
  // This clock is separate from lastRunFrame and does not wait for the bank or for frame 6000.
  if (frame % 240 == 0 && gameState->defenseChokepointTile != BWAPI::TilePositions::None)
    buildStaticDefense();
}

BWAPI::Race AdhocBuildOrderManager::enemyRace() const
{
  // Unknown is not Zerg, so callers that rule out Zerg still go ahead against an enemy not yet
  // identified.
  return enemyProfile != nullptr ? enemyProfile->getEnemyRace() : BWAPI::Races::Unknown;
}

bool BuildOrderManager::hasPendingInQueue(BWAPI::UnitType type)
{
  if (type == BWAPI::UnitTypes::None || type == BWAPI::UnitTypes::Unknown)
  {
    debugLog("Invalid unit type passed in calling hasPendingInQueue()!");
    return false;
  }
  // Each priority level files its units by builder first, then by type: a Bunker is looked up
  // under the SCV.
  const BWAPI::UnitType builder = type.whatBuilds().first;
  for (const auto& [priority, level] : items)
  {
    const auto byBuilder = level.units.find(builder);
    if (byBuilder != level.units.end() && byBuilder->second.count(type) != 0)
      return true;
  }
  return false;
}
