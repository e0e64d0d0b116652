#include "production/AdhocBuildOrderManager.h"

#include "production/StandIn.h"

IAdhocBuildOrderManager* adhocBuildOrderManager = nullptr;

AdhocBuildOrderManager::AdhocBuildOrderManager(
    GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileResources* playerProfileResources,
    IPlayerProfileExt* playerProfileExt, BuildingPlacer* buildingPlacer, BaseManager* baseManager,
    RequestedTypes* requestedTypes, BuildOrderManager* buildOrderManager, ConstructionManager* constructionManager,
    DefenseManager* defenseManager, IWarManager* warManager, IEnemyWarManagerStrategy* enemyWarManagerStrategy,
    IWarManagerStrategy* warManagerStrategy)
{
  adhocBuildOrderManager = this;
  if (gameState == nullptr || playerProfile == nullptr || playerProfileResources == nullptr ||
      playerProfileExt == nullptr || buildingPlacer == nullptr || baseManager == nullptr || requestedTypes == nullptr ||
      buildOrderManager == nullptr || constructionManager == nullptr || defenseManager == nullptr ||
      warManager == nullptr || enemyWarManagerStrategy == nullptr || warManagerStrategy == nullptr)
    debugLog("Invalid arg passed in calling AdhocBuildOrderManager()!");
}

void AdhocBuildOrderManager::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}
