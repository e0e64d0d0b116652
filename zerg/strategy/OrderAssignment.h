#pragma once
// Which order a unit carries, and the release of the attackers that wait for the army.
#include <BWAPI.h>

class CustomOrder;
class OrderDefend;
class OrderLurkerAttack;
class OrderPriorityAttack;
class OrderThreatScout;

// The order of the unit's UnitInfo record; null without one.
CustomOrder* GetUnitOrder(BWAPI::Unit* unit);
// The unit's order when it is of the class named; null otherwise.
OrderDefend* GetDefendOrder(BWAPI::Unit* unit);
OrderThreatScout* GetThreatScoutOrder(BWAPI::Unit* unit);
OrderPriorityAttack* GetPriorityAttackOrder(BWAPI::Unit* unit);
OrderLurkerAttack* GetLurkerAttackOrder(BWAPI::Unit* unit);

// Every own attacker regrouping or holding for the army moves on to its attack position.
void ResumeAdvance();
