#pragma once
// The factories that make a unit's record and bind it both ways (client information, then
// Global::Infos), and the one way to give a unit a new order.
#include "records/BuildingInfo.h"
#include "records/Info.h"

class CustomOrder;
class OrderScout;

MineralInfo* CreateMineralInfo(BWAPI::Unit* unit);
GasInfo* CreateGasInfo(BWAPI::Unit* unit);
EnemyInfo* CreateEnemyInfo(BWAPI::Unit* unit);
EggInfo* CreateEggInfo(BWAPI::Unit* unit, BWAPI::UnitType morphType);
LarvaInfo* CreateLarvaInfo(BWAPI::Unit* unit);
CombatUnitInfo* CreateCombatUnitInfo(BWAPI::Unit* unit);
BuildingInfo* CreateBuildingInfo(BWAPI::Unit* unit);
BaseInfo* CreateBaseInfo(BWAPI::Unit* unit);

// Gives the unit a clone of order when its record is a UnitInfo; logs and gives nothing else.
void SetUnitOrder(BWAPI::Unit* unit, const CustomOrder& order);

// The unit's order when it is scouting; null otherwise.
OrderScout* GetScoutOrder(BWAPI::Unit* unit);
