#pragma once
// One thing to produce: a unit or building, an upgrade or a research.
#include "util/Enums.h"

#include <BWAPI.h>

#include <set>
#include <string>

class BuildItem
{
public:
  BuildItem();
  static BuildItem OfUnit(BWAPI::UnitType type);
  static BuildItem OfUpgrade(BWAPI::UpgradeType type);
  static BuildItem OfTech(BWAPI::TechType type);

  EnumClass<EItemType> Kind;
  BWAPI::UnitType UnitType;
  BWAPI::UpgradeType UpgradeType;
  BWAPI::TechType TechType;

  // The unit type that makes the item; asked only of units, upgrades and research.
  BWAPI::UnitType GetBuilderType() const;
  // An upgrade's price is the one of the own player's next level; 0 for no item.
  int MineralPrice() const;
  int GasPrice() const;
  std::string GetName() const;
  // Whether the own player has what it takes (asked with no builder unit).
  bool CanMake() const;
  std::set<BWAPI::UnitType> GetRequiredTypes() const;
  // The morph, upgrade or research command on a building.
  bool IssueTo(BWAPI::Unit* building) const;
};
