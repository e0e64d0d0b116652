#pragma once
// Army strength in one currency, roughly mineral value, with fixed values for the types whose
// price says little. The strategy and the enemy tracker compare these sums.
#include "util/Enums.h"

#include <BWAPI.h>

// The fixed value of a type for its owner; -1 when the type has none.
int PowerOverride(BWAPI::UnitType type, BWAPI::Player* player);
// PowerOverride by the remembered type and owner of an enemy, else the current ones.
int UnitPowerOverride(BWAPI::Unit* unit);
// One planned own unit of the type.
int TypePower(BWAPI::UnitType type);
// One existing unit, own or enemy; an egg counts as what it becomes.
int UnitPower(BWAPI::Unit* unit);
// Own units, buildings, incomplete ones and the unit steps at the front of the build order.
int OwnPower(FlagClass<EPowerType> types);
// The known enemy units and buildings, out of sight ones by their remembered type.
int EnemyPower(FlagClass<EPowerType> types);
