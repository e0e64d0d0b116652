#include "production/ConstructionManager.h"

#include "production/StandIn.h"

ConstructionManager::ConstructionManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                                         IPlayerProfileExt* playerProfileExt, BuildingPlacer* buildingPlacer)
    : arbitrator(arbitrator), gameState(gameState), playerProfileExt(playerProfileExt), buildingPlacer(buildingPlacer)
{
}

void ConstructionManager::onRevoke(BWAPI::Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string ConstructionManager::getName() const
{
  return "Construction Manager";
}

std::string ConstructionManager::getShortName() const
{
  return "Con";
}

void ConstructionManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void ConstructionManager::onOffer(std::set<BWAPI::Unit*>) {}

void ConstructionManager::onRemoveUnit(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}

int ConstructionManager::countPlannedExpansions(bool)
{
  return plannedExpansionCount;
}
