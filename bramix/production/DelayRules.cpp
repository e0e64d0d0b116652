// The delay rules of the production gate: types the bot holds back while it is poor, unless a
// build-order file asked for them.
#include "core/EnemyProfile.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileResources.h"
#include "core/RequestedTypes.h"
#include "core/UnitFilterIds.h"
#include "core/UnitListRegistry.h"

using namespace BWAPI;

// Two separate bands of poverty hold workers back after an alarm; being over the mineral mark or
// having an explicit request lifts both.
bool RequestedTypes::isWorkerDelayed(UnitType type)
{
  if (!type.isWorker() || playerProfileResources->hasMineralsOver(1.0) || isUnitTypeRequested(type))
    return false;
  const int minerals = playerProfile->getMinerals();
  const int sinceAlarm = gameState->frame - gameState->defenseEngageFrame;
  const int workers = static_cast<int>(ownWorkers.size());
  // With 32 workers and 1000 minerals a worker is held up to 480 frames after the alarm; from
  // frame 481 neither band applies.
  if (playerProfile->getSupplyUsed() <= 240 && minerals <= 1200 && sinceAlarm <= 480 && workers >= 32)
    return true;
  return minerals <= 300 && sinceAlarm <= 120 && workers >= 10 &&
         ownUsableUnits.armyUnits(VultureFilter, SiegeTankFilter).size() <= 6;
}

// Neither money nor a request lifts this rule, unlike the worker rule.
bool RequestedTypes::isMedicDelayed(UnitType type)
{
  if (type != UnitTypes::Terran_Medic)
    return false;
  const int medics = static_cast<int>(ownUnits(MedicFilter).size());
  const int infantry = static_cast<int>(ownUnits(MarineFilter, FirebatFilter).exclude(LoadedFilter).size());
  // The division drops the remainder: with 3 medics, 15 infantry give 3 and hold the next medic,
  // while 16 give 4 and let it through. Fewer than 3 medics are not held.
  return medics >= 10 || (medics >= 3 && medics >= infantry / 4);
}

// Both tank modes count as the same order here, and the answer rests on the need for anti-air
// alone.
bool RequestedTypes::isSiegeTankDelayed(UnitType type)
{
  if (type != UnitTypes::Terran_Siege_Tank_Tank_Mode && type != UnitTypes::Terran_Siege_Tank_Siege_Mode)
    return false;
  return enemyWarManagerStrategy->needsAntiAir(SiegeTankFilter);
}

bool RequestedTypes::isEngineeringBayDelayed(UnitType type)
{
  if (type != UnitTypes::Terran_Engineering_Bay || playerProfileResources->hasMineralsOver(1.0) ||
      isUnitTypeRequested(type))
    return false;
  if (gameState->frame <= 5000)
    return true;
  // Past frame 5000 all three signs of weakness must hold together, so one completed barracks is
  // enough to release the bay.
  return playerProfile->getOwnArmySize() <= 18 && playerProfile->getMinerals() <= 280 &&
         ownCompletedBuildings(BarracksFilter).empty();
}

bool RequestedTypes::isMissileTurretDelayed(UnitType type)
{
  if (type != UnitTypes::Terran_Missile_Turret || playerProfileResources->hasMineralsOver(1.0) ||
      isUnitTypeRequested(type))
    return false;
  const int frame = gameState->frame;
  if (frame <= 6240)
    return true;
  if (frame > 9120)
    return false;
  // Between frames 6241 and 9120 a gas building of any race releases the turret, so the enemy's
  // race need not be known here.
  return !(enemyProfile->hasEnemyUnits(UnitTypes::Terran_Refinery, 1) ||
           enemyProfile->hasEnemyUnits(UnitTypes::Protoss_Assimilator, 1) ||
           enemyProfile->hasEnemyUnits(UnitTypes::Zerg_Extractor, 1));
}

bool RequestedTypes::isBunkerDelayed(UnitType type)
{
  if (type != UnitTypes::Terran_Bunker || playerProfileResources->hasMineralsOver(1.0) || isUnitTypeRequested(type))
    return false;
  const int frame = gameState->frame;
  if (frame <= 2880)
    return true;
  if (frame >= 6000)
    return false;
  // From frame 2881 to 5999 the bunker waits for the scripted expansion: with expansionFrame 4000
  // it is held at 3999 and free at 4000. Zero or less means no such frame, and holds it until
  // 6000.
  return gameState->expansionFrame <= 0 || frame < gameState->expansionFrame;
}

bool RequestedTypes::isGhostDelayed(UnitType type)
{
  if (type != UnitTypes::Terran_Ghost)
    return false;
  if (gameState->frame <= 12288)
    return true;
  // After frame 12288 any one of the two researches or the upgrade is enough.
  return !(playerProfile->hasResearched(TechTypes::Personnel_Cloaking) ||
           playerProfile->hasResearched(TechTypes::Lockdown) ||
           playerProfile->getUpgradeLevel(UpgradeTypes::Ocular_Implants) != 0);
}
