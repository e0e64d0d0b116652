#include "military/WarManager.h"

#include "production/StandIn.h"

using namespace BWAPI;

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
  this->gameState = gameState;
  this->playerProfile = playerProfile;
  this->enemyProfile = enemyProfile;
  this->playerProfileExt = playerProfileExt;
  this->enemyWarManagerStrategy = enemyWarManagerStrategy;
  this->warManagerStrategy = warManagerStrategy;
  setName("War Manager");
  reset();
}

void WarManager::reset()
{
  attackMode = AttackMode::Harass;
  attackStage = AttackStage::Mobilize;
  attackCheckpoint = Positions::None;
  computedCheckpoint = Positions::None;
  replanRequested = false;
  attackPathCount = 0;
  targetUnknown = 0;
  sentToDefend = false;
}

void WarManager::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}

void WarManager::onUnitShow(Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}

void WarManager::onUnitDestroy(Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}

Position WarManager::getAttackCheckpoint()
{
  return attackCheckpoint;
}

int WarManager::getAttackMode()
{
  return attackMode;
}

int WarManager::getAttackPositionCount()
{
  return attackPathCount;
}

int WarManager::getAttackPositionIndex()
{
  return static_cast<int>(attackPathIndex);
}

std::vector<std::pair<int, int>> WarManager::getAttackPositions()
{
  std::vector<std::pair<int, int>> tiles;
  tiles.reserve(attackPath.size());
  for (const TilePosition& tile : attackPath)
    tiles.emplace_back(tile.x(), tile.y());
  return tiles;
}

int WarManager::getAttackStage()
{
  return attackStage;
}

bool WarManager::isTargetUnknown()
{
  return targetUnknown == 1;
}

void WarManager::refreshAttackPositionCount()
{
  attackPathCount = static_cast<int>(attackPath.size());
}

void WarManager::sendScoutBuildingHome() {}

void WarManager::landScoutBuilding() {}

Position WarManager::getNearestChokepointCenter(int, int, int)
{
  return Positions::Invalid;
}

void WarManager::refreshWarSiegeTanks() {}

void WarManager::reholdFastUnits() {}

void WarManager::updateSiegeTanks() {}

void WarManager::updateArmyPositions(TilePosition) {}

Position WarManager::computeAttackCheckpoint(int, int, int)
{
  return Positions::Invalid;
}

Position WarManager::computeCheckpointInEnemyRegion(int, int, int)
{
  return Positions::Invalid;
}

Position WarManager::findStandoffPosition(Position p)
{
  return p;
}

void WarManager::planAttackPath(TilePosition, bool) {}

int WarManager::getArmyRadius()
{
  return 288;
}

void WarManager::siegeTanksInFormation(int, bool, Position) {}

void WarManager::updateHarass(TilePosition) {}

void WarManager::updateMobilize(TilePosition) {}

void WarManager::liftScoutBuilding() {}

void WarManager::scoutWithBuilding(Position) {}

void WarManager::moveScoutBuilding(Position) {}
