#include "core/RequestedTypes.h"

RequestedTypes::RequestedTypes(GameState* gameState, IPlayerProfileResources* playerProfileResources,
                               IEnemyProfile* enemyProfile, IPlayerProfile* playerProfile,
                               ConstructionManager* constructionManager,
                               IEnemyWarManagerStrategy* enemyWarManagerStrategy)
    : gameState(gameState),
      playerProfileResources(playerProfileResources),
      enemyWarManagerStrategy(enemyWarManagerStrategy),
      playerProfile(playerProfile),
      constructionManager(constructionManager),
      enemyProfile(enemyProfile)
{
}

// The record is still to be built: nothing is requested and nothing waits.
void RequestedTypes::markUnitTypeRequested(BWAPI::UnitType, bool) {}

void RequestedTypes::markTechTypeRequested(BWAPI::TechType) {}

void RequestedTypes::markUpgradeTypeRequested(BWAPI::UpgradeType) {}

bool RequestedTypes::shouldSaveForExpansion(int)
{
  return false;
}
