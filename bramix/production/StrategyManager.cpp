/*
 * Translates a chosen opening into state that other managers read. onStart leads to
 * chooseBuildOrder, which picks one of the buildOrder methods; each hands its data to
 * applyBuildOrder, which writes settings and gates into GameState and queues the rows with the
 * build order manager. The custom files are loaded next, and the last steps read GameState back to
 * derive further values. That order matters: the translation default must precede the opening that
 * may override it, and the derived values must follow both the opening and the files.
 */
#include "production/StrategyManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "military/TransportManager.h"
#include "military/WarManagerStrategy.h"
#include "production/BuildOrderManager.h"
#include "production/BuildOrders.h"
#include "production/CustomFilesLoader.h"
#include "production/DebugLog.h"

#include <BWTA.h>

using namespace BWAPI;

namespace
{
// One gate is spread over three maps under the same key, so unit, tech and upgrade gates can share
// this code. An existing entry is replaced, so the last gate given for a type wins.
template <class Type>
void writeGate(std::map<Type, int>& minerals, std::map<Type, int>& gas, std::map<Type, int>& army, Type type,
               const OrderGate& gate)
{
  minerals[type] = gate.minerals;
  gas[type] = gate.gas;
  army[type] = gate.army;
}
}  // namespace

StrategyManager::StrategyManager(GameState* gameState, IPlayerProfile* playerProfile,
                                 IPlayerProfileExt* playerProfileExt, IEnemyProfile* enemyProfile,
                                 RequestedTypes* requestedTypes, TransportManager* transportManager,
                                 BuildOrderManager* buildOrderManager, IWarManagerStrategy* warManagerStrategy)
    : gameState(gameState),
      playerProfile(playerProfile),
      playerProfileExt(playerProfileExt),
      enemyProfile(enemyProfile),
      requestedTypes(requestedTypes),
      buildOrderManager(buildOrderManager),
      transportManager(transportManager),
      warManagerStrategy(warManagerStrategy)
{
  // Missing arguments are logged but still stored, so the object exists with null members and the
  // methods below have to test them before use.
  if (gameState == nullptr || playerProfile == nullptr || playerProfileExt == nullptr || enemyProfile == nullptr ||
      requestedTypes == nullptr || transportManager == nullptr || buildOrderManager == nullptr ||
      warManagerStrategy == nullptr)
    debugLog("Invalid args to StrategyManager()!");
}

StrategyManager::~StrategyManager()
{
  // The loader is created in chooseBuildOrder and owned here; the other pointers are not deleted
  // by this class.
  delete customFilesLoader;
}

void StrategyManager::onStart()
{
  if (playerProfile != nullptr && playerProfile->getRace() == Races::Terran)
    chooseBuildOrder();
}

void StrategyManager::onFrame() {}

void StrategyManager::chooseBuildOrder()
{
  // An order's own translation overrides the one written here.
  auto translation = [this](int value) {
    if (gameState != nullptr)
      gameState->attackOuterCheckpointTranslation = value;
  };
  // Two or more enemies share one order whatever their races. Without an enemy profile no
  // compiled-in order is applied and only the custom files can contribute.
  if (enemyProfile != nullptr && enemyProfile->getEnemyCount() >= 2)
  {
    translation(300);
    buildOrderTvMany();
  }
  else if (enemyProfile != nullptr)
  {
    const Race race = enemyProfile->getEnemyRace();
    if (race == Races::Unknown)
    {
      translation(300);
      buildOrderTvUnknown1();
    }
    else if (race == Races::Terran)
    {
      translation(400);
      // The default variant 2 has no test of its own and ends in the last branch, as would any
      // value other than 1 or 3.
      if (tvtVariant == 1)
        buildOrderTvT1();
      else if (tvtVariant == 3)
        buildOrderTvT3();
      else
        buildOrderTvT2();
    }
    else if (race == Races::Zerg)
    {
      translation(100);
      chooseZergBuildOrder();
    }
    else
    {
      // Reached by any race that is not Unknown, Terran or Zerg, so Protoss needs no test of its
      // own.
      translation(0);
      if (tvpVariant == 3)
        buildOrderTvP3();
      else if (tvpVariant == 4)
        buildOrderTvP4();
      else
        buildOrderTvP2();
    }
  }

  // Frees the loader of an earlier call, so choosing again does not leak it.
  delete customFilesLoader;
  customFilesLoader = new CustomFilesLoader(enemyProfile, requestedTypes, buildOrderManager, warManagerStrategy);
  customFilesLoader->init();
  customFilesLoaded = customFilesLoader->loadCustomFiles();

  if (gameState == nullptr)
    return;
  BWTA::Chokepoint* choke = playerProfileExt != nullptr ? playerProfileExt->getHomeChokepoint() : nullptr;
  const bool wallOrdered = gameState->buildTerranWall != 0 || gameState->buildLooseTerranWall != 0;
  // Pixels become build tiles of 32: a centre at (1000, 500) gives tile (31, 15). Without a
  // chokepoint the tile keeps its former value.
  if (wallOrdered && choke != nullptr)
    gameState->wallTile = TilePosition(choke->getCenter().x() / 32, choke->getCenter().y() / 32);

  // Either scouting building arms the state at 1. With neither, the early flag is cleared too, so
  // a leftover setting cannot act alone.
  if (gameState->useScoutBarracks > 0 || gameState->useScoutEngBay > 0)
    gameState->scoutBuildingState = 1;
  else
  {
    gameState->scoutBuildingState = 0;
    gameState->useScoutBuildingEarly = 0;
  }
  gameState->scoutBuildingStep = 0;

  // Here -1 means that neither the order nor the files chose a number, so any other value is kept.
  // Without a chokepoint the width is 0, which gives -1 again unless a wall is ordered.
  if (gameState->chokeSCVs == -1)
  {
    const int width = choke != nullptr ? choke->getSides().first.getApproxDistance(choke->getSides().second) : 0;
    gameState->chokeSCVs = chokeSCVsForWidth(width, wallOrdered);
  }
}

// The tests run from wide to narrow, so each sees only what the earlier ones left: up to 35 gives
// -1, 36 to 55 gives 1, 56 to 77 gives 2, 78 to 99 gives 3. From 100 up, or with a wall ordered,
// the answer is 0.
int chokeSCVsForWidth(int width, bool wallOrdered)
{
  if (wallOrdered || width >= 100)
    return 0;
  if (width > 77)
    return 3;
  if (width > 55)
    return 2;
  if (width > 35)
    return 1;
  return -1;
}

void StrategyManager::chooseZergBuildOrder()
{
  if (tvzVariant == 1)
    buildOrderTvZ1();
  else if (tvzVariant == 3)
    buildOrderTvZ3();
  else if (tvzVariant == 5)
    buildOrderTvZ5();
  else
    buildOrderTvZ4();
}

void StrategyManager::applyBuildOrder(const BuildOrder& order)
{
  if (order.title != nullptr)
    debugLog("%s", order.title);
  // An order with neither style leaves the army style as it was.
  if (warManagerStrategy != nullptr && order.style == ArmyStyle::Bionic)
    warManagerStrategy->setToBionic();
  if (warManagerStrategy != nullptr && order.style == ArmyStyle::Mecha)
    warManagerStrategy->setToMecha();
  if (gameState != nullptr)
  {
    // Each setting pairs a pointer to a GameState member with its value, so an order changes only
    // the fields it lists. If a field is listed twice, the later value stays.
    for (const auto& [field, value] : order.settings)
      gameState->*field = value;
    for (const OrderGate& gate : order.gates)
      switch (gate.family)
      {
        case GateFamily::FirstUnit:
          writeGate(gameState->firstMinMinerals, gameState->firstMinGas, gameState->firstMinArmy, gate.unit, gate);
          break;
        case GateFamily::Unit:
          writeGate(gameState->moreMinMinerals, gameState->moreMinGas, gameState->moreMinArmy, gate.unit, gate);
          break;
        case GateFamily::Tech:
          writeGate(gameState->techMinMinerals, gameState->techMinGas, gameState->techMinArmy, gate.tech, gate);
          break;
        case GateFamily::Upgrade:
          writeGate(gameState->upgradeMinMinerals, gameState->upgradeMinGas, gameState->upgradeMinArmy, gate.upgrade,
                    gate);
          break;
      }
  }
  // A negative value means the order has no say. For unitsDropEarly, -1 keeps the manager's flag,
  // 0 clears it and 1 sets it.
  if (transportManager != nullptr && order.performUnitsDropTime >= 0)
    transportManager->performUnitsDropTime = order.performUnitsDropTime;
  if (transportManager != nullptr && order.unitsDropEarly >= 0)
    transportManager->unitsDropEarly = order.unitsDropEarly != 0;
  if (buildOrderManager == nullptr)
    return;
  // Rows are handed over in the order listed, and the kind decides which fields count: a research
  // row uses just its tech and priority, while an upgrade row also passes its count.
  for (const OrderRow& row : order.rows)
    switch (row.kind)
    {
      case RowKind::Build:
        buildOrderManager->build(row.count, row.unit, row.priority, TilePositions::None);
        break;
      case RowKind::BuildAdditional:
        buildOrderManager->buildAdditional(row.count, row.unit, row.priority, TilePositions::None, 0);
        break;
      case RowKind::BuildAtPriorityOnly:
        buildOrderManager->buildAtPriorityOnly(row.count, row.unit, row.priority, TilePositions::None);
        break;
      case RowKind::Research:
        buildOrderManager->research(row.tech, row.priority);
        break;
      case RowKind::Upgrade:
        buildOrderManager->upgrade(row.count, row.upgrade, row.priority);
        break;
    }
}

void StrategyManager::buildOrderTvP2() { applyBuildOrder(orderTvP2()); }
void StrategyManager::buildOrderTvP3() { applyBuildOrder(orderTvP3()); }
void StrategyManager::buildOrderTvP4() { applyBuildOrder(orderTvP4()); }
void StrategyManager::buildOrderTvT1() { applyBuildOrder(orderTvT1()); }
void StrategyManager::buildOrderTvT2() { applyBuildOrder(orderTvT2()); }
void StrategyManager::buildOrderTvT3() { applyBuildOrder(orderTvT3()); }
void StrategyManager::buildOrderTvZ1() { applyBuildOrder(orderTvZ1()); }
void StrategyManager::buildOrderTvZ3() { applyBuildOrder(orderTvZ3()); }
void StrategyManager::buildOrderTvZ4() { applyBuildOrder(orderTvZ4()); }
void StrategyManager::buildOrderTvZ5() { applyBuildOrder(orderTvZ5()); }
void StrategyManager::buildOrderTvMany() { applyBuildOrder(orderTvMany()); }
void StrategyManager::buildOrderTvUnknown1() { applyBuildOrder(orderTvUnknown1()); }
