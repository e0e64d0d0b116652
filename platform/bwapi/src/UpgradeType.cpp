/*
 * Answers questions about an upgrade from a generated table: a getter finds the row for its id and
 * returns one field, or a price or time worked out from two. Which units use an upgrade is the
 * reverse question, answered from sets gathered by walking the upgrade list of each unit type.
 */
#include <BWAPI/UpgradeType.h>

#include "Catalog.h"
#include "generated/UpgradeTypeTable.h"

#include <vector>

namespace BWAPI
{
namespace
{
using UpgradeTable = detail::TableOf<UpgradeType>;

const detail::UpgradeTypeRow& row(UpgradeType t) { return detail::rowOf(t); }

// whatUses of every row, the inverse of UnitType::upgrades; built once, on first use.
const std::vector<std::set<UnitType>>& upgradeUsers()
{
  static const std::vector<std::set<UnitType>> sets = [] {
    // One set per table row, so an upgrade that no unit lists still gets an empty set.
    std::vector<std::set<UnitType>> result(UpgradeTable::rowCount);
    for (UnitType type : UnitTypes::allUnitTypes())
      for (UpgradeType up : type.upgrades())
        result[UpgradeTable::rowOf[up.getID()]].insert(type);
    return result;
  }();
  return sets;
}
}  // namespace

Race UpgradeType::getRace() const { return row(*this).race; }
int UpgradeType::mineralPrice(int level) const
{
  // Level 1 costs the base alone and each further level adds one factor, so level 3 costs base + 2
  // * factor. The level is not range-checked.
  return row(*this).mineralPriceBase + row(*this).mineralPriceFactor * (level - 1);
}
int UpgradeType::mineralPriceFactor() const { return row(*this).mineralPriceFactor; }
int UpgradeType::gasPrice(int level) const
{
  return row(*this).gasPriceBase + row(*this).gasPriceFactor * (level - 1);
}
int UpgradeType::gasPriceFactor() const { return row(*this).gasPriceFactor; }
int UpgradeType::upgradeTime(int level) const
{
  return row(*this).upgradeTimeBase + row(*this).upgradeTimeFactor * (level - 1);
}
int UpgradeType::upgradeTimeFactor() const { return row(*this).upgradeTimeFactor; }
int UpgradeType::maxRepeats() const { return row(*this).maxRepeats; }
UnitType UpgradeType::whatUpgrades() const { return row(*this).whatUpgrades; }
UnitType UpgradeType::whatsRequired(int level) const
{
  const detail::UpgradeTypeRow& r = row(*this);
  if (level < 1 || level > r.maxRepeats)
    return UnitTypes::None;
  const UnitType byLevel[] = {r.requiredLevel1, r.requiredLevel2, r.requiredLevel3};
  // Only three levels have a column, so a higher level gives None even when maxRepeats allows it.
  return level <= 3 ? byLevel[level - 1] : UnitTypes::None;
}
const std::set<UnitType>& UpgradeType::whatUses() const { return upgradeUsers()[UpgradeTable::rowOf[getID()]]; }
}  // namespace BWAPI
