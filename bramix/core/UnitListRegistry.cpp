#include "core/UnitListRegistry.h"

#include "production/StandIn.h"

UnitGroup ownUsableUnits;
UnitGroup ownCompletedBuildings;
UnitGroup ownWorkers;
UnitGroup ownVultures;
UnitGroup ownSiegeTanks;
UnitGroup ownAntiAirUnits;
UnitGroup ownPositionDefenders;
UnitGroup ownWarUnits;
UnitGroup ownSpiderMines;
UnitGroup ownUnits;
UnitGroup ownBuildings;
UnitGroup enemyUnits;
UnitGroup enemyGroundAttackers;
UnitGroup enemyAirAttackers;
UnitGroup mineralFields;
UnitGroup geysers;
UnitGroup neutralUnits;
UnitGroup staticMinerals;

UnitListRegistry::UnitListRegistry(GameState* gameState, IWarManagerStrategy* warManagerStrategy)
    : gameState(gameState), warManagerStrategy(warManagerStrategy)
{
}

// The lists stay empty until the classification is built.
void UnitListRegistry::refresh()
{
  BRAMIX_STAND_IN_TRACE();
}
