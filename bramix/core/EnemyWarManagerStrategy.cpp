#include "core/EnemyWarManagerStrategy.h"

#include "production/StandIn.h"

using namespace BWAPI;

EnemyWarManagerStrategy::EnemyWarManagerStrategy(GameState* gameState, IEnemyProfile* enemyProfile)
    : gameState(gameState), enemyProfile(enemyProfile)
{
}

// The counts and threats are still to be built: no enemy, no threat.
void EnemyWarManagerStrategy::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void EnemyWarManagerStrategy::onUnitShow(Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}

bool EnemyWarManagerStrategy::isEnemyRushing(UnitType, bool)
{
  return false;
}

bool EnemyWarManagerStrategy::needsAntiAir(int)
{
  return false;
}

int EnemyWarManagerStrategy::getAirThreatLevel()
{
  return 0;
}

int EnemyWarManagerStrategy::getDropThreatLevel()
{
  return 0;
}

int EnemyWarManagerStrategy::getEnemyMechLevel()
{
  return 0;
}

int EnemyWarManagerStrategy::getEnemyTankLevel()
{
  return 0;
}

int EnemyWarManagerStrategy::getCloakThreatLevel()
{
  return 0;
}

int EnemyWarManagerStrategy::getEnemyUnitCount(UnitType)
{
  return 0;
}

int EnemyWarManagerStrategy::getLastSeenFrame(UnitType)
{
  return 0;
}

bool EnemyWarManagerStrategy::isThreatActive(int)
{
  return false;
}

std::vector<UnitType> EnemyWarManagerStrategy::getEnemyTypes()
{
  return {};
}

int EnemyWarManagerStrategy::getEnemyGroundArmyCount()
{
  return 0;
}

int EnemyWarManagerStrategy::getEnemyAirArmyCount()
{
  return 0;
}

bool EnemyWarManagerStrategy::hasEnemyHeavyUnits()
{
  return false;
}
