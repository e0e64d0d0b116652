#include "production/BuildOrderManager.h"

#include "production/BuildManager.h"
#include "production/StandIn.h"

#include <algorithm>

BuildOrderManager* buildOrderManager = nullptr;

namespace
{
constexpr int MaxWorkers = 75;
}

BuildOrderManager::BuildOrderManager(GameState* gameState, BuildManager* buildManager, IPlayerProfile* playerProfile,
                                     IPlayerProfileResources* playerProfileResources,
                                     IPlayerProfileExt* playerProfileExt, RequestedTypes* requestedTypes,
                                     TechManager* techManager, UpgradeManager* upgradeManager,
                                     WorkerManager* workerManager, SupplyManager* supplyManager,
                                     IEnemyWarManagerStrategy* enemyWarManagerStrategy)
{
  if (gameState == nullptr || buildManager == nullptr || playerProfile == nullptr ||
      playerProfileResources == nullptr || playerProfileExt == nullptr || requestedTypes == nullptr ||
      techManager == nullptr || upgradeManager == nullptr || workerManager == nullptr || supplyManager == nullptr ||
      enemyWarManagerStrategy == nullptr)
  {
    debugLog("Invalid arg passed in calling BuildOrderManager()!");
    return;
  }
  this->gameState = gameState;
  this->buildManager = buildManager;
  this->playerProfile = playerProfile;
  this->playerProfileResources = playerProfileResources;
  this->playerProfileExt = playerProfileExt;
  this->requestedTypes = requestedTypes;
  this->techManager = techManager;
  this->upgradeManager = upgradeManager;
  this->workerManager = workerManager;
  this->supplyManager = supplyManager;
  this->enemyWarManagerStrategy = enemyWarManagerStrategy;
  ::buildOrderManager = this;
  ::buildManager = buildManager;
}

void BuildOrderManager::build(int count, BWAPI::UnitType type, int priority, BWAPI::TilePosition)
{
  totals[priority][type] = type.isWorker() ? std::min(count, MaxWorkers) : count;
}

void BuildOrderManager::buildAtPriorityOnly(int count, BWAPI::UnitType type, int priority, BWAPI::TilePosition seed)
{
  build(count, type, priority, seed);
  for (auto& [level, types] : totals)
    if (level != priority)
      types.erase(type);
}

int BuildOrderManager::getPlannedCount(BWAPI::UnitType type, int)
{
  int planned = 0;
  for (const auto& [level, types] : totals)
  {
    const auto found = types.find(type);
    if (found != types.end())
      planned = std::max(planned, found->second);
  }
  return planned;
}

void BuildOrderManager::removeUnitType(BWAPI::UnitType type)
{
  if (type == BWAPI::UnitTypes::None || type == BWAPI::UnitTypes::Unknown)
    return;
  for (auto& [level, types] : totals)
    types.erase(type);
}

void BuildOrderManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void BuildOrderManager::refundUnitType(BWAPI::UnitType type)
{
  usedMinerals -= type.mineralPrice();
  usedGas -= type.gasPrice();
}
