// The issuing gate and manual infantry training still stand in: every type passes, no Bunker
// waits and no infantry is trained.
#include "core/RequestedTypes.h"
#include "production/BuildOrderManager.h"
#include "production/StandIn.h"

bool BuildOrderManager::isUnitTypeAllowed(BWAPI::UnitType)
{
  return true;
}

bool BuildOrderManager::isTechTypeAllowed(BWAPI::TechType)
{
  return true;
}

bool BuildOrderManager::isUpgradeTypeAllowed(BWAPI::UpgradeType)
{
  return true;
}

bool BuildOrderManager::trainInfantryManually()
{
  BRAMIX_STAND_IN_TRACE();
  return false;
}

bool RequestedTypes::isBunkerDelayed(BWAPI::UnitType)
{
  return false;
}
