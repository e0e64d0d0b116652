#include "core/BunkerManager.h"

#include "production/StandIn.h"

int bunkerLoadingActive = 0;

BunkerManager::BunkerManager(IPlayerProfileExt* playerProfileExt, IWarManagerStrategy* warManagerStrategy)
    : playerProfileExt(playerProfileExt), warManagerStrategy(warManagerStrategy)
{
  setName("Bunker Manager");
}

// The passes are still to be built: no Bunker is filled or emptied.
void BunkerManager::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}
