/*
 * Answers questions about a unit type from its row in the generated table. Plain properties are
 * read from a column; some predicates are derived, from the type's constant name, from other
 * columns or from a fixed list of types. The required units, abilities and upgrades are
 * collections that the rows only imply: the first request for one of them builds Implied for the
 * whole table, and later requests return references into it. Those collections are stored in row
 * order, so an id has to pass through rowIndex before it selects one.
 */
#include <BWAPI/UnitType.h>

#include "Catalog.h"
#include "generated/UnitTypeTable.h"
#include "generated/UpgradeTypeTable.h"

#include <cstring>
#include <vector>

namespace BWAPI
{
namespace
{
using UnitTable = detail::TableOf<UnitType>;

const detail::UnitTypeRow& row(UnitType t) { return detail::rowOf(t); }

// Compares only as many characters as the prefix has; a shorter text differs at its terminator and
// gives false.
bool startsWith(const char* text, const char* prefix)
{
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The collections the rows imply, one entry per row; built once, on first use.
struct Implied
{
  std::vector<std::map<UnitType, int>> requiredUnits;
  std::vector<std::set<TechType>> abilities;
  std::vector<std::set<UpgradeType>> upgrades;

  // Sizing the three vectors up front gives a row without entries an empty collection, and lets
  // the upgrade pass at the end write to any row. That pass goes through the upgrade table, not
  // the unit table, so it runs as a separate loop.
  Implied() : requiredUnits(UnitTable::rowCount), abilities(UnitTable::rowCount), upgrades(UnitTable::rowCount)
  {
    for (int i = 0; i < UnitTable::rowCount; ++i)
    {
      const detail::UnitTypeRow& r = UnitTable::rows[i];
      // The builder goes in first, with its own count. The emplace below leaves an existing key
      // alone, so a builder named again as a required unit keeps that count: an Archon's two High
      // Templar could not drop to 1.
      if (r.whatBuilds != UnitTypes::None)
        requiredUnits[i][r.whatBuilds] = r.whatBuildsAmt;
      for (UnitType needed : {r.requiredUnit1, r.requiredUnit2})
        if (needed != UnitTypes::None)
          requiredUnits[i].emplace(needed, 1);
      for (TechType tech : {r.ability1, r.ability2, r.ability3, r.ability4})
        if (tech != TechTypes::None)
          abilities[i].insert(tech);
      // Weapon upgrades are reached through the weapon, not through a column of the unit. The set
      // merges duplicates, as when the ground and air weapons share one upgrade.
      for (UpgradeType up : {r.armorUpgrade, r.groundWeapon.upgradeType(), r.airWeapon.upgradeType()})
        if (up != UpgradeTypes::None)
          upgrades[i].insert(up);
      // The shield upgrade has no column in the unit's row, so having shields is what brings it
      // in.
      if (r.maxShields > 0)
        upgrades[i].insert(UpgradeTypes::Protoss_Plasma_Shields);
    }
    // Upgrades made for one unit are recorded on the upgrade's side, as the unit in whatUses. This
    // adds them to that unit's set; one already found through armor or weapons is not doubled.
    for (const detail::UpgradeTypeRow& up : detail::upgradeTypeRows)
      if (up.whatUses != UnitTypes::None)
        upgrades[UnitTable::rowOf[up.whatUses.getID()]].insert(UpgradeType(up.id));
  }

  // Building inside a function-local static makes the first caller pay for the work and lets
  // static initialisers elsewhere call this whatever the initialisation order. The language also
  // guarantees a single construction if threads race here.
  static const Implied& get()
  {
    static const Implied implied;
    return implied;
  }
};

// Maps an id to its position in the table and so in the vectors of Implied. A UnitType's
// constructor admits only ids the game has, so the index needs no check here.
int rowIndex(UnitType t) { return UnitTable::rowOf[t.getID()]; }
}  // namespace

Race UnitType::getRace() const { return row(*this).race; }
std::pair<UnitType, int> UnitType::whatBuilds() const
{
  return {row(*this).whatBuilds, row(*this).whatBuildsAmt};
}
const std::map<UnitType, int>& UnitType::requiredUnits() const
{
  return Implied::get().requiredUnits[rowIndex(*this)];
}
TechType UnitType::requiredTech() const { return row(*this).requiredTech; }
// Searches the unit's abilities instead of reading a column, so a cloaking tech has to be among
// the row's ability columns to be found here.
TechType UnitType::cloakingTech() const
{
  for (TechType tech : abilities())
    if (tech == TechTypes::Cloaking_Field || tech == TechTypes::Personnel_Cloaking)
      return tech;
  return TechTypes::None;
}
const std::set<TechType>& UnitType::abilities() const
{
  return Implied::get().abilities[rowIndex(*this)];
}
const std::set<UpgradeType>& UnitType::upgrades() const
{
  return Implied::get().upgrades[rowIndex(*this)];
}
UpgradeType UnitType::armorUpgrade() const { return row(*this).armorUpgrade; }
int UnitType::mineralPrice() const { return row(*this).mineralPrice; }
int UnitType::gasPrice() const { return row(*this).gasPrice; }
int UnitType::buildTime() const { return row(*this).buildTime; }
int UnitType::supplyRequired() const { return row(*this).supplyRequired; }
int UnitType::supplyProvided() const { return row(*this).supplyProvided; }
int UnitType::spaceRequired() const { return row(*this).spaceRequired; }
int UnitType::spaceProvided() const { return row(*this).spaceProvided; }
int UnitType::buildScore() const { return row(*this).buildScore; }
int UnitType::destroyScore() const { return row(*this).destroyScore; }

UnitSizeType UnitType::size() const { return row(*this).size; }
int UnitType::tileWidth() const { return row(*this).tileWidth; }
int UnitType::tileHeight() const { return row(*this).tileHeight; }
int UnitType::dimensionLeft() const { return row(*this).dimensionLeft; }
int UnitType::dimensionUp() const { return row(*this).dimensionUp; }
int UnitType::dimensionRight() const { return row(*this).dimensionRight; }
int UnitType::dimensionDown() const { return row(*this).dimensionDown; }

int UnitType::maxHitPoints() const { return row(*this).maxHitPoints; }
int UnitType::maxShields() const { return row(*this).maxShields; }
int UnitType::maxEnergy() const { return row(*this).maxEnergy; }
int UnitType::armor() const { return row(*this).armor; }
int UnitType::seekRange() const { return row(*this).seekRange; }
int UnitType::sightRange() const { return row(*this).sightRange; }
WeaponType UnitType::groundWeapon() const { return row(*this).groundWeapon; }
int UnitType::maxGroundHits() const { return row(*this).maxGroundHits; }
WeaponType UnitType::airWeapon() const { return row(*this).airWeapon; }
int UnitType::maxAirHits() const { return row(*this).maxAirHits; }

double UnitType::topSpeed() const { return row(*this).topSpeed; }
int UnitType::acceleration() const { return row(*this).acceleration; }
int UnitType::haltDistance() const { return row(*this).haltDistance; }
int UnitType::turnRadius() const { return row(*this).turnRadius; }

bool UnitType::canProduce() const { return row(*this).canProduce; }
// A weapon in either column is enough. The four types named below count as attackers whatever
// those columns hold, because they fight through the units they make; another such type would have
// to be added by hand.
bool UnitType::canAttack() const
{
  const detail::UnitTypeRow& r = row(*this);
  return r.groundWeapon != WeaponTypes::None || r.airWeapon != WeaponTypes::None ||
         *this == UnitTypes::Protoss_Carrier || *this == UnitTypes::Hero_Gantrithor ||
         *this == UnitTypes::Protoss_Reaver || *this == UnitTypes::Hero_Warbringer;
}
bool UnitType::canMove() const { return row(*this).canMove; }
bool UnitType::isFlyer() const { return row(*this).isFlyer; }
bool UnitType::regeneratesHP() const { return row(*this).regeneratesHP; }
// Derived from the energy column, so energy buildings count as well as casters.
bool UnitType::isSpellcaster() const { return row(*this).maxEnergy > 0; }
bool UnitType::hasPermanentCloak() const { return row(*this).hasPermanentCloak; }
bool UnitType::isInvincible() const { return row(*this).isInvincible; }
bool UnitType::isOrganic() const { return row(*this).isOrganic; }
bool UnitType::isMechanical() const { return row(*this).isMechanical; }
bool UnitType::isRobotic() const { return row(*this).isRobotic; }
bool UnitType::isDetector() const { return row(*this).isDetector; }
bool UnitType::isResourceContainer() const { return row(*this).isResourceContainer; }
bool UnitType::isResourceDepot() const { return row(*this).isResourceDepot; }
bool UnitType::isRefinery() const { return row(*this).isRefinery; }
bool UnitType::isWorker() const { return row(*this).isWorker; }
bool UnitType::requiresPsi() const { return row(*this).requiresPsi; }
bool UnitType::requiresCreep() const { return row(*this).requiresCreep; }
bool UnitType::isTwoUnitsInOneEgg() const { return row(*this).isTwoUnitsInOneEgg; }
bool UnitType::isTwoUnitsWide() const { return false; }
bool UnitType::isBurrowable() const { return row(*this).isBurrowable; }
bool UnitType::isCloakable() const { return row(*this).isCloakable; }
bool UnitType::isBuilding() const { return row(*this).isBuilding; }
bool UnitType::isAddon() const { return row(*this).isAddon; }
bool UnitType::isFlyingBuilding() const { return row(*this).isFlyingBuilding; }
bool UnitType::isNeutral() const { return row(*this).isNeutral; }
bool UnitType::isHero() const { return row(*this).isHero; }
// Tests the constant's spelling, not the display name, so the underscore is part of the match.
// isSpell and isCritter work the same way, and renaming constants in the table would change their
// answers.
bool UnitType::isPowerup() const { return startsWith(row(*this).constant, "Powerup_"); }
bool UnitType::isBeacon() const
{
  return *this == UnitTypes::Special_Zerg_Beacon || *this == UnitTypes::Special_Terran_Beacon ||
         *this == UnitTypes::Special_Protoss_Beacon;
}
bool UnitType::isFlagBeacon() const
{
  return *this == UnitTypes::Special_Zerg_Flag_Beacon ||
         *this == UnitTypes::Special_Terran_Flag_Beacon ||
         *this == UnitTypes::Special_Protoss_Flag_Beacon;
}
// A building counts when its row gives a builder amount of 0, meaning that nothing builds it. The
// Infested Command Center is a building too but is ruled out by name.
bool UnitType::isSpecialBuilding() const
{
  const detail::UnitTypeRow& r = row(*this);
  return r.isBuilding && r.whatBuildsAmt == 0 && *this != UnitTypes::Zerg_Infested_Command_Center;
}
bool UnitType::isSpell() const { return startsWith(row(*this).constant, "Spell_"); }
bool UnitType::isMineralField() const
{
  return *this == UnitTypes::Resource_Mineral_Field ||
         *this == UnitTypes::Resource_Mineral_Field_Type_2 ||
         *this == UnitTypes::Resource_Mineral_Field_Type_3;
}
bool UnitType::isCritter() const { return startsWith(row(*this).constant, "Critter_"); }
// A fixed list, not derived from the addons' rows, so it has to be kept in step with the table by
// hand.
bool UnitType::canBuildAddon() const
{
  return *this == UnitTypes::Terran_Command_Center || *this == UnitTypes::Terran_Factory ||
         *this == UnitTypes::Terran_Starport || *this == UnitTypes::Terran_Science_Facility;
}
// Names all three stages, since a Lair or Hive is a type of its own and does not compare equal to
// Hatchery.
bool UnitType::producesLarva() const
{
  return *this == UnitTypes::Zerg_Hatchery || *this == UnitTypes::Zerg_Lair ||
         *this == UnitTypes::Zerg_Hive;
}
}  // namespace BWAPI
