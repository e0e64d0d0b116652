#include "military/ScoutManager.h"

#include "production/StandIn.h"

ScoutManager* scoutManager = nullptr;

ScoutManager::ScoutManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                           IPlayerProfileExt* playerProfileExt)
    : arbitrator(arbitrator), gameState(gameState), playerProfileExt(playerProfileExt)
{
  if (arbitrator == nullptr || gameState == nullptr || playerProfileExt == nullptr)
    debugLog("Invalid args to StrategyManager()!");
  scoutManager = this;
}

void ScoutManager::onRevoke(BWAPI::Unit*, double) {}

std::string ScoutManager::getName() const
{
  return "Scout Manager";
}

std::string ScoutManager::getShortName() const
{
  return "Scout";
}

void ScoutManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void ScoutManager::onOffer(std::set<BWAPI::Unit*>) {}

void ScoutManager::onStart()
{
  BRAMIX_STAND_IN_TRACE();
}

void ScoutManager::onRemoveUnit(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}
