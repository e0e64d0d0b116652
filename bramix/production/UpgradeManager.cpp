#include "production/UpgradeManager.h"

#include "production/StandIn.h"

UpgradeManager::UpgradeManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, RequestedTypes* requestedTypes)
    : arbitrator(arbitrator), requestedTypes(requestedTypes)
{
}

void UpgradeManager::onRevoke(BWAPI::Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string UpgradeManager::getName() const
{
  return "Upgrade Manager";
}

void UpgradeManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void UpgradeManager::onOffer(std::set<BWAPI::Unit*>) {}

void UpgradeManager::onRemoveUnit(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}
