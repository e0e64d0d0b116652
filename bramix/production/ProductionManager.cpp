#include "production/ProductionManager.h"

#include "production/StandIn.h"

ProductionManager::ProductionManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator,
                                     BuildingPlacer* buildingPlacer, RequestedTypes* requestedTypes)
    : arbitrator(arbitrator), buildingPlacer(buildingPlacer), requestedTypes(requestedTypes)
{
}

void ProductionManager::onRevoke(BWAPI::Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string ProductionManager::getName() const
{
  return "Production Manager";
}

std::string ProductionManager::getShortName() const
{
  return "Prod";
}

void ProductionManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void ProductionManager::onOffer(std::set<BWAPI::Unit*>) {}

void ProductionManager::onRemoveUnit(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}
