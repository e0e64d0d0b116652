// Representative types of the three races as the modules rely on them, the flags the layer
// derives beyond the table, and the name look-ups.
#include <BWAPI/Error.h>
#include <BWAPI/Order.h>
#include <BWAPI/Race.h>
#include <BWAPI/TechType.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>
#include <BWAPI/WeaponType.h>
#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
// One row of hand-written expectations. They do not come from the data files, so a mistake in a
// table shows here even when the classes repeat the table faithfully.
struct Expected
{
  UnitType type;
  const char* name;
  Race race;
  UnitType builder;
  // Filled by position, so the order matters and a swap still compiles. For the Marine, 50, 0,
  // 360, 2, 0, 1, 1 means 50 minerals, no gas, 360 frames, 2 supply used, none provided, and one
  // tile each way.
  int minerals, gas, time, supplyRequired, supplyProvided, tileWidth, tileHeight;
  UnitSizeType size;
  // None marks a side the unit cannot hit with a weapon of its own. The Valkyrie has None for
  // ground and Halo_Rockets for air.
  WeaponType ground, air;
};
}  // namespace

TEST(UnitTypeData, RepresentativeTypesOfEachRace)
{
  using namespace UnitTypes;
  // Supply is in half steps of what the game displays, so that a Zergling can cost a whole number:
  // it takes 1, a Marine 2, and an Overlord provides 16.
  const Expected cases[] = {
      {Terran_Marine, "Terran Marine", Races::Terran, Terran_Barracks, 50, 0, 360, 2, 0, 1, 1,
       UnitSizeTypes::Small, WeaponTypes::Gauss_Rifle, WeaponTypes::Gauss_Rifle},
      {Terran_Siege_Tank_Tank_Mode, "Terran Siege Tank Tank Mode", Races::Terran, Terran_Factory,
       150, 100, 750, 4, 0, 1, 1, UnitSizeTypes::Large, WeaponTypes::Arclite_Cannon,
       WeaponTypes::None},
      {Terran_Supply_Depot, "Terran Supply Depot", Races::Terran, Terran_SCV, 100, 0, 600, 0, 16,
       3, 2, UnitSizeTypes::Large, WeaponTypes::None, WeaponTypes::None},
      {Terran_Command_Center, "Terran Command Center", Races::Terran, Terran_SCV, 400, 0, 1800, 0,
       20, 4, 3, UnitSizeTypes::Large, WeaponTypes::None, WeaponTypes::None},
      {Terran_Valkyrie, "Terran Valkyrie", Races::Terran, Terran_Starport, 250, 125, 750, 6, 0, 2,
       2, UnitSizeTypes::Large, WeaponTypes::None, WeaponTypes::Halo_Rockets},
      {Zerg_Drone, "Zerg Drone", Races::Zerg, Zerg_Larva, 50, 0, 300, 2, 0, 1, 1,
       UnitSizeTypes::Small, WeaponTypes::Spines, WeaponTypes::None},
      {Zerg_Zergling, "Zerg Zergling", Races::Zerg, Zerg_Larva, 50, 0, 420, 1, 0, 1, 1,
       UnitSizeTypes::Small, WeaponTypes::Claws, WeaponTypes::None},
      {Zerg_Overlord, "Zerg Overlord", Races::Zerg, Zerg_Larva, 100, 0, 600, 0, 16, 2, 2,
       UnitSizeTypes::Large, WeaponTypes::None, WeaponTypes::None},
      {Zerg_Hatchery, "Zerg Hatchery", Races::Zerg, Zerg_Drone, 300, 0, 1800, 0, 2, 4, 3,
       UnitSizeTypes::Large, WeaponTypes::None, WeaponTypes::None},
      {Zerg_Lurker, "Zerg Lurker", Races::Zerg, Zerg_Hydralisk, 50, 100, 600, 4, 0, 1, 1,
       UnitSizeTypes::Medium, WeaponTypes::Subterranean_Spines, WeaponTypes::None},
      {Protoss_Zealot, "Protoss Zealot", Races::Protoss, Protoss_Gateway, 100, 0, 600, 4, 0, 1, 1,
       UnitSizeTypes::Small, WeaponTypes::Psi_Blades, WeaponTypes::None},
      {Protoss_Nexus, "Protoss Nexus", Races::Protoss, Protoss_Probe, 400, 0, 1800, 0, 18, 4, 3,
       UnitSizeTypes::Large, WeaponTypes::None, WeaponTypes::None},
      {Protoss_Pylon, "Protoss Pylon", Races::Protoss, Protoss_Probe, 100, 0, 450, 0, 16, 2, 2,
       UnitSizeTypes::Large, WeaponTypes::None, WeaponTypes::None},
  };
  for (const Expected& e : cases)
  {
    // Names the unit in any failure, as all rows share the same lines below.
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.type.getName(), e.name);
    EXPECT_EQ(e.type.getRace(), e.race);
    // Checks the builder alone. The amount, the second half of the pair, is covered with the
    // Archon further down.
    EXPECT_EQ(e.type.whatBuilds().first, e.builder);
    EXPECT_EQ(e.type.mineralPrice(), e.minerals);
    EXPECT_EQ(e.type.gasPrice(), e.gas);
    EXPECT_EQ(e.type.buildTime(), e.time);
    EXPECT_EQ(e.type.supplyRequired(), e.supplyRequired);
    EXPECT_EQ(e.type.supplyProvided(), e.supplyProvided);
    EXPECT_EQ(e.type.tileWidth(), e.tileWidth);
    EXPECT_EQ(e.type.tileHeight(), e.tileHeight);
    EXPECT_EQ(e.type.size(), e.size);
    EXPECT_EQ(e.type.groundWeapon(), e.ground);
    EXPECT_EQ(e.type.airWeapon(), e.air);
  }
}

// Compares whole maps, so an entry too many fails just like one too few.
TEST(UnitTypeData, RequirementsIncludeTheBuilderAndAddons)
{
  using namespace UnitTypes;
  // The factory is there as the builder and the machine shop as the add-on, each needed once.
  const std::map<UnitType, int> tank = {{Terran_Factory, 1}, {Terran_Machine_Shop, 1}};
  EXPECT_EQ(Terran_Siege_Tank_Tank_Mode.requiredUnits(), tank);
  // Two units of one type give a single entry with count 2, not two entries.
  const std::map<UnitType, int> archon = {{Protoss_High_Templar, 2}};
  EXPECT_EQ(Protoss_Archon.requiredUnits(), archon);
  EXPECT_EQ(Protoss_Archon.whatBuilds(), std::make_pair(Protoss_High_Templar, 2));
  // The Lurker's technology is not part of this map. It is reported by requiredTech, so code
  // checking whether a unit can be made has to ask both.
  const std::map<UnitType, int> lurker = {{Zerg_Hydralisk, 1}};
  EXPECT_EQ(Zerg_Lurker.requiredUnits(), lurker);
  EXPECT_EQ(Zerg_Lurker.requiredTech(), TechTypes::Lurker_Aspect);
  EXPECT_EQ(Terran_Marine.requiredTech(), TechTypes::None);
  // A mineral field is not built by anything, so it has no requirements and callers get an empty
  // map.
  EXPECT_TRUE(Resource_Mineral_Field.requiredUnits().empty());
  EXPECT_TRUE(None.requiredUnits().empty());
  // The marker answers itself with amount 0, which lets a caller walk up a chain of builders and
  // stop at None.
  EXPECT_EQ(None.whatBuilds(), std::make_pair(None, 0));
}

// Each property is tested on types that have it and, for many, on a close relative that lacks it,
// so a getter that answers true for everything would fail.
TEST(UnitTypeData, FlagsBeyondTheTable)
{
  using namespace UnitTypes;
  // The field exists as three separate types, so comparing with the first one alone would miss the
  // other two.
  for (UnitType field : {Resource_Mineral_Field, Resource_Mineral_Field_Type_2,
                         Resource_Mineral_Field_Type_3})
    EXPECT_TRUE(field.isMineralField()) << field.getName();
  EXPECT_FALSE(Resource_Vespene_Geyser.isMineralField());
  EXPECT_TRUE(Zerg_Zergling.isTwoUnitsInOneEgg() && Zerg_Scourge.isTwoUnitsInOneEgg());
  EXPECT_FALSE(Zerg_Hydralisk.isTwoUnitsInOneEgg());

  EXPECT_TRUE(Terran_Marine.canAttack());
  // These two do their damage through interceptors and scarabs and still count as attackers.
  EXPECT_TRUE(Protoss_Carrier.canAttack() && Protoss_Reaver.canAttack());
  // A Bunker does not count, although the units inside it can shoot. Joining the getters with "or"
  // means that a single true answer fails the line.
  EXPECT_FALSE(Terran_Medic.canAttack() || Zerg_Overlord.canAttack() || Terran_Bunker.canAttack());

  EXPECT_TRUE(Terran_Science_Vessel.isSpellcaster() && Zerg_Defiler.isSpellcaster());
  EXPECT_FALSE(Terran_Marine.isSpellcaster());

  EXPECT_TRUE(Spell_Scanner_Sweep.isSpell() && Spell_Dark_Swarm.isSpell() &&
              Spell_Disruption_Web.isSpell());
  EXPECT_TRUE(Powerup_Flag.isPowerup() && Powerup_Uraj_Crystal.isPowerup());
  // The two kinds of beacon are separate: an ordinary beacon must not pass as a flag beacon.
  EXPECT_TRUE(Special_Zerg_Beacon.isBeacon() && !Special_Zerg_Beacon.isFlagBeacon());
  EXPECT_TRUE(Special_Terran_Flag_Beacon.isFlagBeacon());
  EXPECT_TRUE(Critter_Rhynadon.isCritter() && !Terran_Marine.isCritter());
  EXPECT_TRUE(Special_Overmind.isSpecialBuilding());
  // Guards against too wide a rule: this building cannot be made in the usual way from the ground
  // up, yet it is not a special one.
  EXPECT_FALSE(Zerg_Infested_Command_Center.isSpecialBuilding());
  EXPECT_FALSE(Terran_Barracks.isSpecialBuilding());

  // Two units can cloak through different technologies, so the answer depends on the unit. A unit
  // with no such technology answers None.
  EXPECT_EQ(Terran_Ghost.cloakingTech(), TechTypes::Personnel_Cloaking);
  EXPECT_EQ(Terran_Wraith.cloakingTech(), TechTypes::Cloaking_Field);
  EXPECT_EQ(Terran_Marine.cloakingTech(), TechTypes::None);
  EXPECT_TRUE(Terran_Command_Center.canBuildAddon() && !Terran_Barracks.canBuildAddon());
  EXPECT_TRUE(Zerg_Lair.producesLarva() && !Zerg_Spawning_Pool.producesLarva());
}

// Looks at the link between units and upgrades from both ends: upgrades() starts from the unit,
// whatUses() from the upgrade.
TEST(UnitTypeData, UpgradesAndTheirUsers)
{
  using namespace UnitTypes;
  // The Marine's set is compared in full, so an upgrade wrongly added to it is caught. The lines
  // after it test single members.
  const std::set<UpgradeType> marine = {UpgradeTypes::Terran_Infantry_Armor,
                                        UpgradeTypes::Terran_Infantry_Weapons,
                                        UpgradeTypes::U_238_Shells};
  EXPECT_EQ(Terran_Marine.upgrades(), marine);
  EXPECT_EQ(Protoss_Zealot.upgrades().count(UpgradeTypes::Protoss_Plasma_Shields), 1u);
  EXPECT_EQ(UpgradeTypes::Terran_Infantry_Weapons.whatUses().count(Terran_Firebat), 1u);
  // The Vulture is a Terran ground unit but not infantry, so it shows that users are not chosen by
  // race alone.
  EXPECT_EQ(UpgradeTypes::Terran_Infantry_Weapons.whatUses().count(Terran_Vulture), 0u);
  EXPECT_EQ(UpgradeTypes::Zerg_Carapace.whatUses().count(Zerg_Zergling), 1u);
  EXPECT_TRUE(UpgradeTypes::None.whatUses().empty());
}

// Follows one three-level upgrade through its prices, times and requirements, including levels
// outside its range.
TEST(UpgradeTypeData, LevelPricesTimesAndRequirements)
{
  const UpgradeType armor = UpgradeTypes::Terran_Infantry_Armor;
  // Without an argument the getter gives the price of level 1.
  EXPECT_EQ(armor.mineralPrice(), 100);
  // Each level adds a fixed step to the base: 100 for level 1 plus one step of 75 makes 175 for
  // level 2.
  EXPECT_EQ(armor.mineralPrice(2), 175);
  // Level 3 is two steps above the base: 100 + 2 * 75 = 250.
  EXPECT_EQ(armor.gasPrice(3), 250);
  EXPECT_EQ(armor.upgradeTime(2), 4480);
  EXPECT_EQ(armor.maxRepeats(), 3);
  EXPECT_EQ(armor.whatUpgrades(), UnitTypes::Terran_Engineering_Bay);
  // The first level needs no extra building beyond the one that does the upgrading; the second
  // does.
  EXPECT_EQ(armor.whatsRequired(1), UnitTypes::None);
  EXPECT_EQ(armor.whatsRequired(2), UnitTypes::Terran_Science_Facility);
  // Here the requirement changes with the level, so an implementation that kept one building for
  // all levels would fail on the next line.
  EXPECT_EQ(UpgradeTypes::Zerg_Melee_Attacks.whatsRequired(2), UnitTypes::Zerg_Lair);
  EXPECT_EQ(UpgradeTypes::Zerg_Melee_Attacks.whatsRequired(3), UnitTypes::Zerg_Hive);
  // With no argument the requirement asked for is that of level 1, which for this upgrade is not
  // None.
  EXPECT_EQ(UpgradeTypes::Charon_Boosters.whatsRequired(), UnitTypes::Terran_Armory);
  // Levels below 1 and above maxRepeats answer None, so callers may ask for them. None therefore
  // does not prove that a level exists.
  EXPECT_EQ(armor.whatsRequired(0), UnitTypes::None);
  EXPECT_EQ(armor.whatsRequired(4), UnitTypes::None);
  EXPECT_EQ(UpgradeTypes::U_238_Shells.maxRepeats(), 1);
  // The limit follows each upgrade's own count: with one level, 2 is already out of range.
  EXPECT_EQ(UpgradeTypes::U_238_Shells.whatsRequired(2), UnitTypes::None);
}

TEST(TechAndWeaponData, ValuesTheHostUses)
{
  EXPECT_EQ(TechTypes::Lurker_Aspect.mineralPrice(), 200);
  EXPECT_EQ(TechTypes::Lurker_Aspect.whatResearches(), UnitTypes::Zerg_Hydralisk_Den);
  // The technology and its weapon share a name but are different types in different namespaces,
  // linked by getWeapon.
  EXPECT_EQ(TechTypes::Lockdown.getWeapon(), WeaponTypes::Lockdown);
  EXPECT_EQ(TechTypes::Lockdown.energyUsed(), 100);
  // Target kinds are separate flags, so aiming at a unit must not imply that a spot on the ground
  // is accepted too.
  EXPECT_TRUE(TechTypes::Lockdown.targetsUnit() && !TechTypes::Lockdown.targetsPosition());
  EXPECT_EQ(TechTypes::Lockdown.getOrder(), Orders::CastLockdown);
  EXPECT_EQ(TechTypes::Stim_Packs.whatUses().count(UnitTypes::Terran_Firebat), 1u);

  const WeaponType siege = UnitTypes::Terran_Siege_Tank_Siege_Mode.groundWeapon();
  // Ranges are in pixels and a build tile is 32 pixels wide, so 384 is 12 tiles and the minimum of
  // 64 is 2 tiles.
  EXPECT_EQ(siege.maxRange(), 384);
  EXPECT_EQ(siege.minRange(), 64);
  EXPECT_EQ(siege.damageType(), DamageTypes::Explosive);
  // The None weapon answers zeros, so code can read damage and range from a unit without a weapon
  // and get harmless numbers.
  EXPECT_EQ(WeaponTypes::None.damageAmount(), 0);
  EXPECT_EQ(WeaponTypes::None.maxRange(), 0);
  // A Zealot strikes twice per attack, so damage sums have to multiply by this count.
  EXPECT_EQ(UnitTypes::Protoss_Zealot.maxGroundHits(), 2);
}

TEST(Races, UnitsOfEachRace)
{
  EXPECT_EQ(Races::Zerg.getName(), "Zerg");
  EXPECT_EQ(Races::Terran.getWorker(), UnitTypes::Terran_SCV);
  EXPECT_EQ(Races::Protoss.getCenter(), UnitTypes::Protoss_Nexus);
  EXPECT_EQ(Races::Zerg.getRefinery(), UnitTypes::Zerg_Extractor);
  EXPECT_EQ(Races::Terran.getTransport(), UnitTypes::Terran_Dropship);
  EXPECT_EQ(Races::Zerg.getSupplyProvider(), UnitTypes::Zerg_Overlord);
  // Random has no units of its own and answers Unknown, while None answers None. Code that tests
  // for just one of these markers misses the other.
  EXPECT_EQ(Races::Random.getWorker(), UnitTypes::Unknown);
  EXPECT_EQ(Races::None.getWorker(), UnitTypes::None);
}

TEST(Names, OrdersErrorsAndLookUps)
{
  EXPECT_EQ(Orders::PlayerGuard.getName(), "PlayerGuard");
  // Compares the characters, since comparing two char pointers would test addresses.
  EXPECT_STREQ(Orders::MoveToMinerals.c_str(), "MoveToMinerals");
  EXPECT_EQ(Errors::Insufficient_Minerals.toString(), "Insufficient Minerals");
  EXPECT_EQ(Errors::None.getName(), "None");

  // A query and the type it must find. Unknown stands for a look-up that finds nothing.
  struct Case
  {
    const char* query;
    UnitType expected;
  };
  // Letter case is ignored and an underscore counts as a space, but the whole name must match. So
  // "tErRaN mArInE" finds the Marine, while "Marine" alone and the empty string give Unknown.
  for (const Case& c : {Case{"Terran Marine", UnitTypes::Terran_Marine},
                        Case{"Terran_Marine", UnitTypes::Terran_Marine},
                        Case{"tErRaN mArInE", UnitTypes::Terran_Marine},
                        Case{"Terran Siege Tank Tank Mode", UnitTypes::Terran_Siege_Tank_Tank_Mode},
                        Case{"Resource Mineral Field Type 2", UnitTypes::Resource_Mineral_Field_Type_2},
                        Case{"Marine", UnitTypes::Unknown}, Case{"", UnitTypes::Unknown}})
    EXPECT_EQ(UnitTypes::getUnitType(c.query), c.expected) << c.query;

  EXPECT_EQ(UpgradeTypes::getUpgradeType("U-238 Shells"), UpgradeTypes::U_238_Shells);
  // The underscore stands for the space, while the hyphen has to be typed as it is in the name.
  EXPECT_EQ(UpgradeTypes::getUpgradeType("u-238_shells"), UpgradeTypes::U_238_Shells);
  // The constant's own spelling fails here, because an underscore does not match a hyphen. Code
  // that looks up constants by their identifiers cannot rely on it for such names.
  EXPECT_EQ(UpgradeTypes::getUpgradeType("U_238_Shells"), UpgradeTypes::Unknown);
  EXPECT_EQ(UpgradeTypes::getUpgradeType("U 238 Shells"), UpgradeTypes::Unknown);
  EXPECT_EQ(TechTypes::getTechType("stim packs"), TechTypes::Stim_Packs);
  EXPECT_EQ(TechTypes::getTechType("Tank_Siege_Mode"), TechTypes::Tank_Siege_Mode);
  EXPECT_EQ(TechTypes::getTechType("Siege"), TechTypes::Unknown);
  EXPECT_EQ(Races::getRace("protoss"), Races::Protoss);
  EXPECT_EQ(Orders::getOrder("playerguard"), Orders::PlayerGuard);
  // Brackets are part of the name and must be given, although the identifier drops them.
  EXPECT_EQ(WeaponTypes::getWeaponType("Gauss Rifle (Jim Raynor)"), WeaponTypes::Gauss_Rifle_Jim_Raynor);
}

TEST(Sets, AllUnitTypesIsOrderedByIdAndHoldsTheMarkers)
{
  const std::set<UnitType>& all = UnitTypes::allUnitTypes();
  // The set sorts by id, so its first element is the type with the lowest id.
  EXPECT_EQ(*all.begin(), UnitTypes::Terran_Marine);
  // Unknown has the highest id, so a loop over this set meets the markers as well as real units
  // and has to skip them itself.
  EXPECT_EQ(*all.rbegin(), UnitTypes::Unknown);
  EXPECT_EQ(all.count(UnitTypes::None), 1u);
  EXPECT_EQ(all.count(UnitTypes::AllUnits), 1u);
  // Two calls return the same object, so iterators taken from separate calls belong to one set and
  // can be used as a pair.
  EXPECT_EQ(&all, &UnitTypes::allUnitTypes());
  EXPECT_EQ(TechTypes::allTechTypes().count(TechTypes::Nuclear_Strike), 1u);
  // The count covers the whole set. Adding or removing an upgrade type means changing this number
  // along with the table.
  EXPECT_EQ(UpgradeTypes::allUpgradeTypes().size(), 52u);
}
