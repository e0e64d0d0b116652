// bwinfo: prints the game's facts for a unit type, tech, upgrade or weapon, named as in the
// game API ("Zerg_Lurker", "zerg lurker", "Stim_Packs"); with no argument, what the game API
// layer has.
#include <BWAPI.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace BWAPI;

const char* yesNo(bool value) { return value ? "yes" : "no"; }

// Hits is how often the weapon strikes in one attack, which the weapon itself doesn't know, so the
// caller passes it. The figures are printed as parts and not multiplied: 2 hits of 8 read "2 x 8
// damage". The label is padded to 15 characters to line up with the other rows; a longer one would
// push its row out of line.
void printWeapon(const char* label, WeaponType weapon, int hits)
{
  // A unit without this kind of weapon gets a short row instead of a line of meaningless figures.
  if (weapon == WeaponTypes::None)
  {
    std::printf("  %-15s none\n", label);
    return;
  }
  std::printf("  %-15s %s: %d x %d damage (+%d a level, factor %d), %s, cooldown %d frames,"
              " range %d-%d, splash %d/%d/%d, air %s, ground %s\n",
              label, weapon.c_str(), hits, weapon.damageAmount(), weapon.damageBonus(),
              weapon.damageFactor(), weapon.damageType().c_str(), weapon.damageCooldown(),
              weapon.minRange(), weapon.maxRange(), weapon.innerSplashRadius(),
              weapon.medianSplashRadius(), weapon.outerSplashRadius(), yesNo(weapon.targetsAir()),
              yesNo(weapon.targetsGround()));
}

// Prints one row per topic, each value read straight from the type's own tables, so no running
// match is needed.
void printUnitType(UnitType type)
{
  std::printf("%s (unit type %d)\n", type.c_str(), type.getID());
  std::printf("  %-15s %s\n", "race", type.getRace().c_str());
  std::printf("  %-15s %d minerals, %d gas, %d frames\n", "price", type.mineralPrice(),
              type.gasPrice(), type.buildTime());
  // The game API counts supply in halves so that a Zergling's half stays a whole number: a Marine,
  // 1 supply on screen, prints 2 here.
  std::printf("  %-15s %d required, %d provided (doubled units)\n", "supply",
              type.supplyRequired(), type.supplyProvided());
  // The count is how many builders one unit uses up or needs; an Archon, merged from two High
  // Templar, gives x 2.
  std::printf("  %-15s %s x %d\n", "made by", type.whatBuilds().first.c_str(),
              type.whatBuilds().second);
  // Joins the entries with commas. The separator is empty while the string is, so the first entry
  // gets none: A needed once and B twice give "A x 1, B x 2". An empty result prints as "nothing".
  std::string required;
  for (const auto& [unit, count] : type.requiredUnits())
    required += (required.empty() ? "" : ", ") + unit.getName() + " x " + std::to_string(count);
  std::printf("  %-15s %s; tech %s\n", "requires", required.empty() ? "nothing" : required.c_str(),
              type.requiredTech().c_str());
  std::printf("  %-15s %d hit points, %d shields, %d energy, %d armor\n", "durability",
              type.maxHitPoints(), type.maxShields(), type.maxEnergy(), type.armor());
  // The box is given as distances from the unit's centre, not as a width and height: left 8 and
  // right 8 span 17 pixels, the centre one included.
  std::printf("  %-15s %s, %d x %d tiles, box left %d up %d right %d down %d px\n", "size",
              type.size().c_str(), type.tileWidth(), type.tileHeight(), type.dimensionLeft(),
              type.dimensionUp(), type.dimensionRight(), type.dimensionDown());
  std::printf("  %-15s sight %d px, seek %d px, top speed %.2f px a frame\n", "senses",
              type.sightRange(), type.seekRange(), type.topSpeed());
  // Ground and air differ in both weapon and hit count, so each weapon goes with the count of its
  // own kind.
  printWeapon("ground weapon", type.groundWeapon(), type.maxGroundHits());
  printWeapon("air weapon", type.airWeapon(), type.maxAirHits());

  // Every flag is read when the table is built, and the table's order is the order of printing. A
  // new flag needs just a row here, its text being the name of the method it calls.
  const std::pair<const char*, bool> flags[] = {
      {"canAttack", type.canAttack()},
      {"canMove", type.canMove()},
      {"canProduce", type.canProduce()},
      {"isBuilding", type.isBuilding()},
      {"isAddon", type.isAddon()},
      {"isFlyer", type.isFlyer()},
      {"isFlyingBuilding", type.isFlyingBuilding()},
      {"isWorker", type.isWorker()},
      {"isResourceDepot", type.isResourceDepot()},
      {"isRefinery", type.isRefinery()},
      {"isResourceContainer", type.isResourceContainer()},
      {"isMineralField", type.isMineralField()},
      {"isDetector", type.isDetector()},
      {"isSpellcaster", type.isSpellcaster()},
      {"isOrganic", type.isOrganic()},
      {"isMechanical", type.isMechanical()},
      {"isRobotic", type.isRobotic()},
      {"requiresCreep", type.requiresCreep()},
      {"requiresPsi", type.requiresPsi()},
      {"isTwoUnitsInOneEgg", type.isTwoUnitsInOneEgg()},
      {"isBurrowable", type.isBurrowable()},
      {"isCloakable", type.isCloakable()},
      {"hasPermanentCloak", type.hasPermanentCloak()},
      {"regeneratesHP", type.regeneratesHP()},
      {"isInvincible", type.isInvincible()},
      {"isNeutral", type.isNeutral()},
      {"isHero", type.isHero()},
      {"isSpecialBuilding", type.isSpecialBuilding()},
      {"isSpell", type.isSpell()},
      {"isPowerup", type.isPowerup()},
      {"isBeacon", type.isBeacon()},
      {"isCritter", type.isCritter()},
  };
  // The row is put together piece by piece: the label, then a blank and a name for each flag that
  // is set, then the line end. A type with no flag set still gets its label.
  std::printf("  %-15s", "flags");
  for (const auto& [name, set] : flags)
    if (set)
      std::printf(" %s", name);
  std::printf("\n");
}

// A tech that has no weapon still prints that field, with the name of the None weapon.
void printTechType(TechType tech)
{
  std::printf("%s (tech %d)\n", tech.c_str(), tech.getID());
  std::printf("  %-15s %s\n", "race", tech.getRace().c_str());
  std::printf("  %-15s %d minerals, %d gas, %d frames\n", "price", tech.mineralPrice(),
              tech.gasPrice(), tech.researchTime());
  std::printf("  %-15s %s\n", "researched at", tech.whatResearches().c_str());
  std::printf("  %-15s %d energy, weapon %s, targets unit %s, position %s\n", "use",
              tech.energyUsed(), tech.getWeapon().c_str(), yesNo(tech.targetsUnit()),
              yesNo(tech.targetsPosition()));
}

// Costs can differ by level, so they get a row per level below the general ones.
void printUpgradeType(UpgradeType upgrade)
{
  std::printf("%s (upgrade %d)\n", upgrade.c_str(), upgrade.getID());
  std::printf("  %-15s %s\n", "race", upgrade.getRace().c_str());
  std::printf("  %-15s %s, up to level %d\n", "upgraded at", upgrade.whatUpgrades().c_str(),
              upgrade.maxRepeats());
  // Levels count from 1 and the last is included: a maximum of 3 prints level 1, level 2 and level
  // 3. The label's temporary string lives until the printf call is over, so passing its c_str() is
  // sound.
  for (int level = 1; level <= upgrade.maxRepeats(); ++level)
    std::printf("  %-15s %d minerals, %d gas, %d frames, needs %s\n",
                ("level " + std::to_string(level)).c_str(), upgrade.mineralPrice(level),
                upgrade.gasPrice(level), upgrade.upgradeTime(level),
                upgrade.whatsRequired(level).c_str());
}

// Asked for by itself, a weapon has no unit to take a hit count from, so it is printed with 1; the
// same weapon in a unit's rows may show more.
void printWeaponType(WeaponType weapon)
{
  std::printf("%s (weapon %d)\n", weapon.c_str(), weapon.getID());
  printWeapon("attack", weapon, 1);
  std::printf("  %-15s %s, upgrade %s\n", "used by", weapon.whatUses().c_str(),
              weapon.upgradeType().c_str());
}

// Counts are taken from the type sets at run time, so they follow the library the program is built
// with. The closing hint names one example for each kind that can be looked up: unit, tech,
// upgrade and weapon.
void printSummary()
{
  const std::pair<const char*, std::size_t> counts[] = {
      {"unit types", UnitTypes::allUnitTypes().size()},
      {"tech types", TechTypes::allTechTypes().size()},
      {"upgrade types", UpgradeTypes::allUpgradeTypes().size()},
      {"weapon types", WeaponTypes::allWeaponTypes().size()},
      {"damage types", DamageTypes::allDamageTypes().size()},
      {"explosion types", ExplosionTypes::allExplosionTypes().size()},
      {"unit size types", UnitSizeTypes::allUnitSizeTypes().size()},
      {"races", Races::allRaces().size()},
      {"orders", Orders::allOrders().size()},
      {"errors", Errors::allErrors().size()},
      {"player types", PlayerTypes::allPlayerTypes().size()},
      {"unit command types", UnitCommandTypes::allUnitCommandTypes().size()},
      {"bullet types", BulletTypes::allBulletTypes().size()},
      {"game types", GameTypes::allGameTypes().size()},
  };
  for (const auto& [what, count] : counts)
    std::printf("%4zu %s\n", count, what);
  std::printf("Ask for one: bwinfo Zerg_Lurker, bwinfo Stim_Packs, bwinfo U-238_Shells, "
              "bwinfo Arclite_Shock_Cannon\n");
}

// Prints what the name names; false when it names nothing.
bool printNamed(const std::string& name)
{
  // The kinds are tried in a fixed order and the first match wins, with Unknown meaning no match.
  // A name shared by two kinds therefore prints the earlier one: Lockdown is both a tech and a
  // weapon, and comes out as the tech.
  if (UnitType type = UnitTypes::getUnitType(name); type != UnitTypes::Unknown)
    printUnitType(type);
  else if (TechType tech = TechTypes::getTechType(name); tech != TechTypes::Unknown)
    printTechType(tech);
  else if (UpgradeType upgrade = UpgradeTypes::getUpgradeType(name); upgrade != UpgradeTypes::Unknown)
    printUpgradeType(upgrade);
  else if (WeaponType weapon = WeaponTypes::getWeaponType(name); weapon != WeaponTypes::Unknown)
    printWeaponType(weapon);
  else
    return false;
  return true;
}
}

// Each argument is one name, so a name with blanks has to be quoted in the shell; zerg lurker
// unquoted is looked up as two names.
int main(int argc, char** argv)
{
  if (argc < 2)
  {
    printSummary();
    return 0;
  }
  // Once set to 1 the status stays so, yet the remaining names are still printed. Two good names
  // around a bad one give both sets of facts, one error line and exit code 1.
  int status = 0;
  for (int i = 1; i < argc; ++i)
  {
    // A blank line between entries, but none before the first.
    if (i > 1)
      std::printf("\n");
    if (!printNamed(argv[i]))
    {
      // Goes to stderr, so that redirected output holds the facts without the complaints.
      std::fprintf(stderr, "bwinfo: no unit type, tech, upgrade or weapon is named \"%s\"\n",
                   argv[i]);
      status = 1;
    }
  }
  return status;
}
