#pragma once
// Which order a unit carries.
#include <BWAPI.h>

class CustomOrder;

// The order of the unit's UnitInfo record; null without one.
CustomOrder* GetUnitOrder(BWAPI::Unit* unit);
