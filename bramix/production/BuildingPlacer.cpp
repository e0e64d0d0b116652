#include "production/BuildingPlacer.h"

#include "core/GameState.h"
#include "production/StandIn.h"

BuildingPlacer* buildingPlacer = nullptr;

BuildingPlacer::BuildingPlacer(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt)
{
  buildingPlacer = this;
  if (gameState == nullptr || playerProfile == nullptr || playerProfileExt == nullptr)
  {
    debugLog("Invalid arg passed in calling BuildingPlacer()!");
    return;
  }
  this->gameState = gameState;
  this->playerProfile = playerProfile;
  this->playerProfileExt = playerProfileExt;
  gameState->alternativePlacement = false;
}

void BuildingPlacer::update()
{
  BRAMIX_STAND_IN_TRACE();
}
