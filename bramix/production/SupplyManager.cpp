#include "production/SupplyManager.h"

#include "production/StandIn.h"

void SupplyManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}
