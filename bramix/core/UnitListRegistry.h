#pragma once
// The global unit lists: every unit of the game sorted into own, enemy and neutral lists by
// role, rebuilt at the start of every worked frame. Readers never change them.
#include "core/Declarations.h"
#include "core/UnitGroup.h"

#include <map>

class UnitListRegistry
{
public:
  UnitListRegistry(GameState* gameState, IWarManagerStrategy* warManagerStrategy);
  void refresh();
  void addUsableUnit(BWAPI::Unit* unit);
  void classifyUnit(BWAPI::Unit* unit);

private:
  bool isCombatUnit(BWAPI::Unit* unit);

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
// The map's mineral fields as the match began; filled once a match, never refreshed.
extern UnitGroup staticMinerals;

// Units that guard a position, with it; they are in ownPositionDefenders, not ownWarUnits.
extern std::map<BWAPI::Unit*, BWAPI::Position> positionDefenders;
// Workers the defence manager has placed in chokepoint slots.
extern std::map<BWAPI::Unit*, BWAPI::Position> defenseAssignments;

UnitGroup getGeysers();
UnitGroup getAllUnitsOfType(BWAPI::UnitType type);
UnitGroup makeUnitGroup(BWAPI::Unit* unit);
// Always true.
bool setPositionDefender(BWAPI::Unit* unit, BWAPI::Position position);
// Frees the living own defenders of exactly that position.
void releasePositionDefenders(BWAPI::Position position);
bool isPositionDefender(BWAPI::Unit* unit);
bool hasDefenseAssignment(BWAPI::Unit* unit);
