#include "core/EnemyProfile.h"

#include "production/StandIn.h"

using namespace BWAPI;

IEnemyProfile* enemyProfile = nullptr;

namespace
{
const KnownUnit UnknownUnit;
}

EnemyProfile::EnemyProfile(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt)
    : gameState(gameState), playerProfile(playerProfile), playerProfileExt(playerProfileExt)
{
  enemyProfile = this;
}

// The players, the records and the attack target are still to be built: the profile knows only
// the race it is told.
void EnemyProfile::onStart()
{
  BRAMIX_STAND_IN_TRACE();
}

void EnemyProfile::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}

int EnemyProfile::getAllyCount()
{
  return allyCount;
}

bool EnemyProfile::hasAllies()
{
  return getAllyCount() > 0;
}

int EnemyProfile::getEnemyCount()
{
  return enemyCount;
}

int EnemyProfile::countEnemyUnits(UnitType)
{
  return 0;
}

bool EnemyProfile::hasEnemyUnits(UnitType, int)
{
  return false;
}

void EnemyProfile::setEnemyRace(Race race)
{
  enemyRace = race;
}

Race EnemyProfile::getEnemyRace()
{
  return enemyRace;
}

Player* EnemyProfile::getEnemyPlayer()
{
  return enemyPlayer;
}

std::set<Position> EnemyProfile::getEnemyBuildingPositions(Position, int, bool)
{
  return {};
}

int EnemyProfile::getEnemySupply()
{
  return 0;
}

int EnemyProfile::getEnemyArmySize()
{
  return 0;
}

bool EnemyProfile::isOwnArmyLarger()
{
  return false;
}

bool EnemyProfile::isAttackTargetSafe(Position)
{
  return false;
}

std::map<Unit*, std::map<Unit*, int>> EnemyProfile::getReservedTable()
{
  return reservedTable;
}

const std::set<BWTA::BaseLocation*>& EnemyProfile::getEnemyBaseLocations()
{
  return enemyBaseLocations;
}

std::set<TilePosition> EnemyProfile::getPossibleEnemyStartLocations()
{
  return possibleEnemyStartLocations;
}

BWTA::Region* EnemyProfile::getEnemyStartRegion()
{
  return enemyStartRegion;
}

TilePosition EnemyProfile::getEnemyStartLocation()
{
  return TilePositions::None;
}

bool EnemyProfile::isEnemyStartLocationUncertain()
{
  return false;
}

int EnemyProfile::countEnemyBuildingsNear(int, Position, std::string)
{
  return 0;
}

const KnownUnit& EnemyProfile::getEnemyUnitRecord(Unit*)
{
  return UnknownUnit;
}

bool EnemyProfile::isEnemyUnit(Unit*)
{
  return false;
}

bool EnemyProfile::hasVisibleEnemies()
{
  return false;
}

TilePosition EnemyProfile::getAttackTargetPosition()
{
  return TilePositions::None;
}

std::string EnemyProfile::getMatchupCode()
{
  return "";
}
