#include "production/BorderManager.h"

#include "production/StandIn.h"

BorderManager* borderManager = nullptr;

BorderManager::BorderManager(IPlayerProfileExt* playerProfileExt)
{
  if (playerProfileExt == nullptr)
  {
    debugLog("Invalid arg passed in calling BorderManager()!");
    return;
  }
  this->playerProfileExt = playerProfileExt;
  borderManager = this;
}

void BorderManager::recalculateBorder()
{
  BRAMIX_STAND_IN_TRACE();
}

void BorderManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}
