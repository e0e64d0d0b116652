#pragma once
// A group of units in the order they were appended, duplicates allowed; the pointers belong to
// the game. The selections, set operations and group orders are still to be built.
#include <cstddef>
#include <vector>

namespace BWAPI
{
class Unit;
}

class UnitGroup
{
public:
  using const_iterator = std::vector<BWAPI::Unit*>::const_iterator;

  std::size_t size() const { return units.size(); }
  bool empty() const { return units.empty(); }
  BWAPI::Unit* operator[](std::size_t i) const { return units[i]; }
  const_iterator begin() const { return units.begin(); }
  const_iterator end() const { return units.end(); }
  void push_back(BWAPI::Unit* unit) { units.push_back(unit); }
  void clear() { units.clear(); }

private:
  std::vector<BWAPI::Unit*> units;
};
