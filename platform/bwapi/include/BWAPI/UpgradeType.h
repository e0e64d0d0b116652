// An upgrade: a researched improvement with one level (U-238 Shells) or several (the weapon,
// armor and shield upgrades, 3 levels).
// Guarantees: ids are the game's (0 Terran_Infantry_Armor ... 61 None, 62 Unknown); level n
// costs base + (n - 1) x factor in minerals, gas and frames alike. See detail/Type.h.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
class Race;
class UnitType;
namespace detail
{
struct UpgradeTypeIds;
}

class UpgradeType : public detail::Type<UpgradeType, detail::UpgradeTypeIds>
{
 public:
  using Type::Type;
  Race getRace() const;
  // Price of level `level` (1 is the first): base + factor x (level - 1).
  int mineralPrice(int level = 1) const;
  int mineralPriceFactor() const;
  int gasPrice(int level = 1) const;
  int gasPriceFactor() const;
  // Frames for level `level`: base + factor x (level - 1).
  int upgradeTime(int level = 1) const;
  int upgradeTimeFactor() const;
  // Its number of levels; 0 for None and Unknown.
  int maxRepeats() const;
  // The building that researches it.
  UnitType whatUpgrades() const;
  // The building level `level` needs besides the upgrader (Zerg level 2: Lair), else None;
  // None for any level outside 1..maxRepeats().
  UnitType whatsRequired(int level = 1) const;
  // The unit types it improves: the inverse of UnitType::upgrades(). Valid for the run.
  const std::set<UnitType>& whatUses() const;
};

namespace UpgradeTypes
{
// The upgrade of that name ("U-238 Shells": the hyphen is part of it); Unknown when none matches.
UpgradeType getUpgradeType(const std::string& name);
// Every upgrade, None and Unknown included, ordered by id.
const std::set<UpgradeType>& allUpgradeTypes();
}  // namespace UpgradeTypes
}  // namespace BWAPI

#include <BWAPI/generated/UpgradeTypeConstants.h>
#include <BWAPI/Race.h>
#include <BWAPI/UnitType.h>
