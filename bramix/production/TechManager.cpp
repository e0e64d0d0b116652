#include "production/TechManager.h"

#include "production/StandIn.h"

TechManager::TechManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, RequestedTypes* requestedTypes)
    : arbitrator(arbitrator), requestedTypes(requestedTypes)
{
}

void TechManager::onRevoke(BWAPI::Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string TechManager::getName() const
{
  return "Tech Manager";
}

void TechManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void TechManager::onOffer(std::set<BWAPI::Unit*>) {}

void TechManager::onRemoveUnit(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}
