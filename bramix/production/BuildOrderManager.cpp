#include "production/BuildOrderManager.h"

#include "production/BuildManager.h"
#include "production/StandIn.h"

#include <algorithm>

BuildOrderManager* buildOrderManager = nullptr;

namespace
{
constexpr int MaxWorkers = 75;
// The noted requests stop growing there.
constexpr std::size_t MaxNotedRequests = 4096;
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

void BuildOrderManager::note(const std::string& request)
{
  if (requests.size() < MaxNotedRequests)
    requests.push_back(request);
}

void BuildOrderManager::buildAdditional(int count, BWAPI::UnitType type, int priority, BWAPI::TilePosition, int cap)
{
  int& total = totals[priority][type];
  total = cap > 0 ? std::min(total + count, cap) : total + count;
  note("buildAdditional " + std::to_string(count) + " " + type.getName() + " " +
                     std::to_string(priority));
}

void BuildOrderManager::research(BWAPI::TechType tech, int priority)
{
  note("research " + tech.getName() + " " + std::to_string(priority));
}

void BuildOrderManager::upgrade(int level, BWAPI::UpgradeType upgrade, int priority)
{
  note("upgrade " + upgrade.getName() + " " + std::to_string(level) + " " + std::to_string(priority));
}

void BuildOrderManager::removeTechType(BWAPI::TechType tech)
{
  note("removeTechType " + tech.getName());
}

void BuildOrderManager::removeUpgradeType(BWAPI::UpgradeType upgrade)
{
  note("removeUpgradeType " + upgrade.getName());
}

void BuildOrderManager::clearMechItems()
{
  note("clearMechItems");
}

void BuildOrderManager::clearInfantryItems()
{
  note("clearInfantryItems");
}

void BuildOrderManager::delayUnitType(BWAPI::UnitType type, int frame)
{
  note("delayUnitType " + type.getName() + " " + std::to_string(frame));
}

bool BuildOrderManager::trainInfantryManually()
{
  note("trainInfantryManually");
  return true;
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
