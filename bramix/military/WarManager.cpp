#include "military/WarManager.h"

#include "production/StandIn.h"

IWarManager* warManager = nullptr;

WarManager::WarManager(GameState* gameState, IPlayerProfile* playerProfile, IEnemyProfile* enemyProfile,
                       IPlayerProfileExt* playerProfileExt, IEnemyWarManagerStrategy* enemyWarManagerStrategy,
                       IWarManagerStrategy* warManagerStrategy)
{
  if (gameState == nullptr || playerProfile == nullptr || enemyProfile == nullptr || playerProfileExt == nullptr ||
      enemyWarManagerStrategy == nullptr || warManagerStrategy == nullptr)
  {
    debugLog("Invalid arg passed in calling AdhocBuildOrderManager()!");
    return;
  }
  setName("War Manager");
}

void WarManager::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}

void WarManager::onUnitShow(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}

void WarManager::onUnitDestroy(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}

// As at a match start: harassment, first stage, no target yet.
BWAPI::Position WarManager::getAttackCheckpoint()
{
  return BWAPI::Positions::None;
}

int WarManager::getAttackMode()
{
  return 0;
}

int WarManager::getAttackPositionCount()
{
  return attackPositionCount;
}

int WarManager::getAttackPositionIndex()
{
  return attackPositionIndex;
}

std::vector<std::pair<int, int>> WarManager::getAttackPositions()
{
  return attackPositions;
}

int WarManager::getAttackStage()
{
  return attackStage;
}

bool WarManager::isTargetUnknown()
{
  return false;
}

void WarManager::refreshAttackPositionCount()
{
  attackPositionCount = static_cast<int>(attackPositions.size());
}
