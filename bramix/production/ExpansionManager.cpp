#include "production/ExpansionManager.h"

#include "production/StandIn.h"

ExpansionManager::ExpansionManager(GameState* gameState, IPlayerProfileResources* playerProfileResources,
                                   BaseManager* baseManager, RepairerManager* repairerManager,
                                   ConstructionManager* constructionManager, IWarManager* warManager,
                                   DefenseManager* defenseManager)
{
  if (gameState == nullptr || playerProfileResources == nullptr || baseManager == nullptr ||
      repairerManager == nullptr || constructionManager == nullptr || warManager == nullptr ||
      defenseManager == nullptr)
    debugLog("Invalid args to ExpansionManager()!");
}

void ExpansionManager::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}

void ExpansionManager::onUnitDestroy(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}
