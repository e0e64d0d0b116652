#pragma once
// The global unit lists: every unit of the game sorted into own, enemy and neutral lists by
// role, rebuilt at the start of every worked frame. Readers never change them.
#include "core/Declarations.h"
#include "core/UnitGroup.h"

class UnitListRegistry
{
public:
  UnitListRegistry(GameState* gameState, IWarManagerStrategy* warManagerStrategy);
  void refresh();

private:
  GameState* gameState;
  IWarManagerStrategy* warManagerStrategy;
};

extern UnitGroup ownUsableUnits;
extern UnitGroup ownCompletedBuildings;
extern UnitGroup ownWorkers;
extern UnitGroup ownVultures;
extern UnitGroup ownSiegeTanks;
extern UnitGroup ownAntiAirUnits;
extern UnitGroup ownPositionDefenders;
extern UnitGroup ownWarUnits;
extern UnitGroup ownSpiderMines;
extern UnitGroup ownUnits;
extern UnitGroup ownBuildings;
extern UnitGroup enemyUnits;
extern UnitGroup enemyGroundAttackers;
extern UnitGroup enemyAirAttackers;
extern UnitGroup mineralFields;
extern UnitGroup geysers;
extern UnitGroup neutralUnits;
extern UnitGroup staticMinerals;
