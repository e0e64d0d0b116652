#include "production/MorphManager.h"

#include "production/StandIn.h"

MorphManager::MorphManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, RequestedTypes* requestedTypes)
    : arbitrator(arbitrator), requestedTypes(requestedTypes)
{
}

void MorphManager::onRevoke(BWAPI::Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string MorphManager::getName() const
{
  return "Morph Manager";
}

std::string MorphManager::getShortName() const
{
  return "Morph";
}

void MorphManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void MorphManager::onOffer(std::set<BWAPI::Unit*>) {}

void MorphManager::onRemoveUnit(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}
