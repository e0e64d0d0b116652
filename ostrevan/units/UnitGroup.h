#pragma once
// A selection of units: an ordered set (by pointer, so the first unit is the one with the
// smallest address), narrowed by numbered unit tests and combined with other groups. Every
// selection returns a new group and leaves this one as it is.
//
// Filter numbers: a negative number negates the test; 0 and numbers above 257 pass nothing.
// 1-47 are unit states (1 exists, 3 attacking, 13 completed, 26 lifted ...), 48-78 properties
// of the unit's type (61 resource depot, 63 worker, 69 building, 72 neutral ...), 79-257 one
// unit type each (82 Marine, 84 SCV, 85 Siege Tank in either mode, 238 the first of the three
// mineral-field types only ...).
#include <BWAPI.h>

#include <set>

class UnitGroup : public std::set<BWAPI::Unit*>
{
public:
  UnitGroup() = default;
  UnitGroup(const std::set<BWAPI::Unit*>& units) : std::set<BWAPI::Unit*>(units) {}

  UnitGroup operator()(int filter) const;
  UnitGroup exclude(int filter) const;
  UnitGroup operator()(BWAPI::Player* player) const;
  UnitGroup notOwnedBy(BWAPI::Player* player) const;
  UnitGroup withoutAddon() const;
  // None carrying minerals or gas, nor gathering gas.
  UnitGroup withoutCargo() const;
  UnitGroup operator+(const UnitGroup& other) const;

  // Every unit gets the order, whatever the others answer; true when all accepted it.
  bool attack(BWAPI::Position target) const;
  bool attack(BWAPI::Unit* target) const;

  static bool passesFilter(BWAPI::Unit* unit, int filter);
};
