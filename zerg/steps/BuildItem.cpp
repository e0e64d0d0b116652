/*
 * Wraps the three kinds of thing a player can produce in one value, so that callers can ask for a
 * price, a name, a builder or availability without testing which kind it is. The factories set
 * Kind and the one type field that belongs to it, and the queries then choose by Kind and read
 * that field alone. Kind and the field that was set therefore have to agree. An item without a
 * kind answers with None, 0 or false.
 */
#include "steps/BuildItem.h"

using namespace BWAPI;

// All three type fields start at None, so a factory has to fill in only its own.
BuildItem::BuildItem()
    : Kind(EItemType::None), UnitType(UnitTypes::None), UpgradeType(UpgradeTypes::None), TechType(TechTypes::None)
{
}

BuildItem BuildItem::OfUnit(BWAPI::UnitType type)
{
  BuildItem item;
  item.Kind = EItemType::Unit;
  item.UnitType = type;
  return item;
}

BuildItem BuildItem::OfUpgrade(BWAPI::UpgradeType type)
{
  BuildItem item;
  item.Kind = EItemType::Upgrade;
  item.UpgradeType = type;
  return item;
}

BuildItem BuildItem::OfTech(BWAPI::TechType type)
{
  BuildItem item;
  item.Kind = EItemType::Tech;
  item.TechType = type;
  return item;
}

BWAPI::UnitType BuildItem::GetBuilderType() const
{
  switch (Kind.Value)
  {
  // whatBuilds returns a pair of builder type and number used up; the number is dropped, so a
  // Zergling gives Larva.
  case EItemType::Unit: return UnitType.whatBuilds().first;
  case EItemType::Upgrade: return UpgradeType.whatUpgrades();
  case EItemType::Tech: return TechType.whatResearches();
  default: return UnitTypes::None;
  }
}

int BuildItem::MineralPrice() const
{
  switch (Kind.Value)
  {
  case EItemType::Unit: return UnitType.mineralPrice();
  // The price is asked for by level: with level 1 finished, this is the price of level 2.
  case EItemType::Upgrade: return UpgradeType.mineralPrice(Broodwar->self()->getUpgradeLevel(UpgradeType) + 1);
  case EItemType::Tech: return TechType.mineralPrice();
  default: return 0;
  }
}

int BuildItem::GasPrice() const
{
  switch (Kind.Value)
  {
  case EItemType::Unit: return UnitType.gasPrice();
  case EItemType::Upgrade: return UpgradeType.gasPrice(Broodwar->self()->getUpgradeLevel(UpgradeType) + 1);
  case EItemType::Tech: return TechType.gasPrice();
  default: return 0;
  }
}

std::string BuildItem::GetName() const
{
  switch (Kind.Value)
  {
  case EItemType::Unit: return UnitType.getName();
  case EItemType::Upgrade: return UpgradeType.getName();
  case EItemType::Tech: return TechType.getName();
  default: return "None";
  }
}

bool BuildItem::CanMake() const
{
  switch (Kind.Value)
  {
  case EItemType::Unit: return Broodwar->canMake(nullptr, UnitType);
  case EItemType::Upgrade: return Broodwar->canUpgrade(nullptr, UpgradeType);
  case EItemType::Tech: return Broodwar->canResearch(nullptr, TechType);
  default: return false;
  }
}

// Upgrades, and any research but Lurker Aspect, give an empty set, which a caller's loop treats as
// nothing missing.
std::set<BWAPI::UnitType> BuildItem::GetRequiredTypes() const
{
  std::set<BWAPI::UnitType> types;
  if (Kind == EItemType::Unit)
  {
    for (const auto& required : UnitType.requiredUnits())
      types.insert(required.first);
  }
  else if (Kind == EItemType::Tech && TechType == TechTypes::Lurker_Aspect)
    types.insert(UnitTypes::Zerg_Lair);
  return types;
}

bool BuildItem::IssueTo(BWAPI::Unit* building) const
{
  switch (Kind.Value)
  {
  case EItemType::Unit: return building->morph(UnitType);
  case EItemType::Upgrade: return building->upgrade(UpgradeType);
  case EItemType::Tech: return building->research(TechType);
  default: return false;
  }
}
