// A unit type of the game: every unit, building, hero, critter, resource, powerup, beacon and
// spell object, plus the groups None, AllUnits, Men, Buildings, Factories and Unknown.
// Guarantees: ids are the game's (0 Terran_Marine ... 233 Unknown); every value is the game's
// own: prices and times as the game charges them, supply doubled (a Marine needs 2), ranges,
// sight and dimensions in pixels, tile sizes in build tiles. For Zergling and Scourge the price
// and build time are per egg (the pair), the supply per unit. See detail/Type.h.
#pragma once

#include <BWAPI/detail/Type.h>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace BWAPI
{
class Race;
class TechType;
class UpgradeType;
class WeaponType;
class UnitSizeType;
namespace detail
{
struct UnitTypeIds;
}

class UnitType : public detail::Type<UnitType, detail::UnitTypeIds>
{
 public:
  using Type::Type;

  Race getRace() const;

  // --- Production
  // The unit that makes it and how many of them it takes (an Archon: two High Templar);
  // (None, 0) when nothing makes it.
  std::pair<UnitType, int> whatBuilds() const;
  // Every unit needed to make it, the builder included (Siege Tank: Factory and Machine Shop),
  // each with its count; the keys are exact types (no Lair for Hatchery). Valid for the run.
  const std::map<UnitType, int>& requiredUnits() const;
  // The tech needed first (Lurker: Lurker_Aspect), else TechTypes::None.
  TechType requiredTech() const;
  // The tech that cloaks it (Ghost: Personnel_Cloaking, Wraith: Cloaking_Field), else None.
  TechType cloakingTech() const;
  // The techs it uses. Valid for the run.
  const std::set<TechType>& abilities() const;
  // The upgrades that improve it: its armor upgrade, its weapons' upgrades, the shield upgrade
  // for a shielded unit, and the upgrades made for it. Valid for the run.
  const std::set<UpgradeType>& upgrades() const;
  UpgradeType armorUpgrade() const;
  int mineralPrice() const;
  int gasPrice() const;
  // In frames.
  int buildTime() const;
  // Doubled supply: a Marine 2, a Zergling 1.
  int supplyRequired() const;
  // Doubled supply: an Overlord 16, a Command Center 20.
  int supplyProvided() const;
  // Transport slots taken; 255 when it cannot be loaded.
  int spaceRequired() const;
  int spaceProvided() const;
  int buildScore() const;
  int destroyScore() const;

  // --- Size and shape
  UnitSizeType size() const;
  int tileWidth() const;
  int tileHeight() const;
  // Pixels from the unit's centre to each edge of its box.
  int dimensionLeft() const;
  int dimensionUp() const;
  int dimensionRight() const;
  int dimensionDown() const;

  // --- Combat
  int maxHitPoints() const;
  int maxShields() const;
  int maxEnergy() const;
  int armor() const;
  int seekRange() const;
  int sightRange() const;
  WeaponType groundWeapon() const;
  // The weapon's hits in one attack as the table gives them (a Zealot 2; the Firebat row
  // reads 3, the game deals 2: the simulation applies that).
  int maxGroundHits() const;
  WeaponType airWeapon() const;
  int maxAirHits() const;

  // --- Movement (speed in pixels a frame; the rest in the game's own units)
  double topSpeed() const;
  int acceleration() const;
  int haltDistance() const;
  int turnRadius() const;

  // --- Flags
  bool canProduce() const;
  // It has a weapon, or it fights through what it makes (Carrier, Reaver and their heroes).
  bool canAttack() const;
  bool canMove() const;
  bool isFlyer() const;
  bool regeneratesHP() const;
  // It has energy (casters, energy buildings, the cloaking and Yamato ships).
  bool isSpellcaster() const;
  bool hasPermanentCloak() const;
  bool isInvincible() const;
  bool isOrganic() const;
  bool isMechanical() const;
  bool isRobotic() const;
  bool isDetector() const;
  bool isResourceContainer() const;
  bool isResourceDepot() const;
  bool isRefinery() const;
  bool isWorker() const;
  bool requiresPsi() const;
  bool requiresCreep() const;
  // One egg hatches two (Zergling, Scourge).
  bool isTwoUnitsInOneEgg() const;
  // No type of the game has it; kept for the 3.7 interface.
  bool isTwoUnitsWide() const;
  bool isBurrowable() const;
  bool isCloakable() const;
  bool isBuilding() const;
  bool isAddon() const;
  bool isFlyingBuilding() const;
  bool isNeutral() const;
  bool isHero() const;
  // The Powerup_* types.
  bool isPowerup() const;
  // The three Special_*_Beacon types.
  bool isBeacon() const;
  // The three Special_*_Flag_Beacon types.
  bool isFlagBeacon() const;
  // A building nothing builds, other than the Infested Command Center (map specials, resources).
  bool isSpecialBuilding() const;
  // The Spell_* types (Scanner Sweep, Disruption Web, Dark Swarm).
  bool isSpell() const;
  // The three mineral field types.
  bool isMineralField() const;
  // The Critter_* types.
  bool isCritter() const;
  // Command Center, Factory, Starport, Science Facility.
  bool canBuildAddon() const;
  // Hatchery, Lair, Hive.
  bool producesLarva() const;
};

namespace UnitTypes
{
// The type of that name ("Terran Marine", "terran_marine"); Unknown when none matches.
UnitType getUnitType(const std::string& name);
// Every unit type, None and Unknown and the groups included, ordered by id.
const std::set<UnitType>& allUnitTypes();
}  // namespace UnitTypes
}  // namespace BWAPI

#include <BWAPI/generated/UnitTypeConstants.h>
#include <BWAPI/Race.h>
#include <BWAPI/TechType.h>
#include <BWAPI/UnitSizeType.h>
#include <BWAPI/UpgradeType.h>
#include <BWAPI/WeaponType.h>
