#pragma once
// Which units exist, who owns them and of which type they are, kept from the unit events so
// that the module can select all own, all enemy or all own units of a type without walking
// the game's unit list. A unit enters when discovered and leaves only when evaded; a dead one
// stays (filter 1 tells the living). One instance per process, made on the first create().
#include "units/UnitGroup.h"

#include <BWAPI.h>

#include <map>

class UnitGroupManager
{
public:
  // The instance; the first call makes it and discovers every unit the game lists.
  static UnitGroupManager* create();
  // The instance, null before create().
  static UnitGroupManager* instance();
  // Drops the instance and everything it knew (at the module's end).
  static void destroy();

  void onUnitDiscover(BWAPI::Unit* unit);
  void onUnitEvade(BWAPI::Unit* unit);
  void onUnitMorph(BWAPI::Unit* unit);
  void onUnitRenegade(BWAPI::Unit* unit);

  const UnitGroup& known() const { return allKnown; }
  UnitGroup ofOwner(BWAPI::Player* player) const;
  UnitGroup ofOwnerAndType(BWAPI::Player* player, BWAPI::UnitType type) const;
  BWAPI::Player* neutral() const { return neutralPlayer; }

private:
  UnitGroupManager() = default;
  // Discover (known) and evade: the unit's owner and type as the game gives them now.
  void file(BWAPI::Unit* unit, bool known);
  // Morph and renegade: out of the buckets of its last owner and type, into the new ones.
  void refile(BWAPI::Unit* unit, bool ownerChanged);

  std::map<BWAPI::Unit*, BWAPI::Player*> ownerOf;
  std::map<BWAPI::Unit*, BWAPI::UnitType> typeOf;
  std::map<BWAPI::Player*, std::map<BWAPI::UnitType, UnitGroup>> byOwnerAndType;
  std::map<BWAPI::Player*, UnitGroup> byOwner;
  UnitGroup allKnown;
  BWAPI::Player* neutralPlayer = nullptr;
};

// The selections every manager starts from; empty before the manager exists.
// Every known unit of any owner.
UnitGroup allUnits();
UnitGroup selectAllOwn();
UnitGroup selectAllEnemy();
// The own units of the type, or the neutral player's for a neutral type (mineral fields...).
UnitGroup selectAllOfType(BWAPI::UnitType type);
