#include "production/WorkerManager.h"

#include "production/StandIn.h"

WorkerManager::WorkerManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                             IPlayerProfileExt* playerProfileExt, BaseManager* baseManager)
    : arbitrator(arbitrator), gameState(gameState), playerProfileExt(playerProfileExt), baseManager(baseManager)
{
}

void WorkerManager::onRevoke(BWAPI::Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string WorkerManager::getName() const
{
  return "Worker Manager";
}

std::string WorkerManager::getShortName() const
{
  return ".";
}

void WorkerManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void WorkerManager::onOffer(std::set<BWAPI::Unit*>) {}

void WorkerManager::onRemoveUnit(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}
