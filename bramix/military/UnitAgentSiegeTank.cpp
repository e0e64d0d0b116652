#include "military/UnitAgentSiegeTank.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"

using namespace BWAPI;

UnitAgentSiegeTank::UnitAgentSiegeTank(Unit* unit) : UnitAgent(unit)
{
  initRaceSettings();
}

void UnitAgentSiegeTank::initRaceSettings()
{
  gameState->tankDefenseRange = 160;
  const Race race = enemyProfile->getEnemyRace();
  if (race == Races::Terran)
  {
    gameState->tankDefenseRange = 192;
    gameState->tankSiegeCount = 5;
    gameState->tankDefenseCount = 5;
  }
  else if (race == Races::Zerg)
  {
    gameState->tankSiegeCount = 1;
    gameState->tankDefenseCount = 1;
  }
  else if (race == Races::Protoss)
  {
    gameState->tankDefenseRange = 256;
    gameState->tankSiegeCount = 1;
    gameState->tankDefenseCount = 1;
  }
}
