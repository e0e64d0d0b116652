#include "military/MicroManager.h"

#include "production/StandIn.h"

MicroManager::MicroManager(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt,
                           IEnemyProfile* enemyProfile, UnitListRegistry* unitListRegistry,
                           VultureManager* vultureManager, IWarManager* warManager,
                           IWarManagerStrategy* warManagerStrategy)
{
  if (gameState == nullptr || playerProfile == nullptr || playerProfileExt == nullptr || enemyProfile == nullptr ||
      unitListRegistry == nullptr || vultureManager == nullptr || warManager == nullptr ||
      warManagerStrategy == nullptr)
    debugLog("Invalid args to MicroManager()!");
}

void MicroManager::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}

void MicroManager::onUnitDestroy(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}
