// Every row of every fact table read back through the type classes: the ids, names, name
// look-ups, sets and every column the layer carries.
#include <BWAPI/BulletType.h>
#include <BWAPI/DamageType.h>
#include <BWAPI/Error.h>
#include <BWAPI/ExplosionType.h>
#include <BWAPI/Order.h>
#include <BWAPI/PlayerType.h>
#include <BWAPI/Race.h>
#include <BWAPI/TechType.h>
#include <BWAPI/UnitCommandType.h>
#include <BWAPI/UnitSizeType.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>
#include <BWAPI/WeaponType.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// One table in memory. Rows keep the cells as text, because the checks compare text with text and
// convert a cell just where a number is needed.
struct Tsv
{
  // Column names from the first line. Their order gives each cell of a later line its name.
  std::vector<std::string> header;
  // One map per data line, from column name to cell, in file order.
  std::vector<std::map<std::string, std::string>> rows;
  // Turns the id of a referenced type back into the spelling that other tables use for it. Being
  // ordered, its last key is the highest id, which checkTable relies on.
  std::map<int, std::string> constantOf;  // id -> constant
};

// Cuts a line at its tabs. An empty cell between two tabs is kept, but a tab at the very end adds
// no cell: "a\t\tb" gives three cells and "a\t" gives one. An empty line gives none.
std::vector<std::string> split(const std::string& line)
{
  std::vector<std::string> cells;
  std::stringstream in(line);
  std::string cell;
  while (std::getline(in, cell, '\t'))
    cells.push_back(cell);
  return cells;
}

// Reads a table once and answers later calls from the cache. The returned reference stays valid
// while other tables are loaded, because inserting into a std::map does not move its elements.
// Readers depend on this, as they load a second table while checkTable holds the first.
const Tsv& load(const std::string& file)
{
  static std::map<std::string, Tsv> cache;
  auto found = cache.find(file);
  if (found != cache.end())
    return found->second;
  // Creates the entry in place, so the table is filled where it will stay and is not copied on
  // return.
  Tsv& t = cache[file];
  std::ifstream in(std::string(BW_GAME_DATA_DIR) + "/" + file);
  // An EXPECT is used because ASSERT needs a function returning void. If the file cannot be opened
  // the table stays empty, and checkTable stops on that.
  EXPECT_TRUE(in.good()) << file;
  std::string line;
  // The header has to be taken before the loop, which treats each remaining line as data.
  std::getline(in, line);
  t.header = split(line);
  while (std::getline(in, line))
  {
    std::vector<std::string> cells = split(line);
    // Reports a row whose width differs from the header, quoting the line. Loading goes on, so the
    // loop below guards against both lengths.
    EXPECT_EQ(cells.size(), t.header.size()) << file << ": " << line;
    std::map<std::string, std::string> row;
    for (size_t i = 0; i < cells.size() && i < t.header.size(); ++i)
      row[t.header[i]] = cells[i];
    // std::stoi throws if the id cell is absent or not a number, which ends the running test. If
    // two rows share an id, the later constant replaces the earlier one while both rows stay in
    // the list.
    t.constantOf[std::stoi(row["id"])] = row["constant"];
    t.rows.push_back(row);
  }
  return t;
}

// A column read back through the class, written as the table writes it.
template <class T>
using Reader = std::function<std::string(T)>;

// Wraps an int getter as a reader. The comparison is on text, so a cell must hold the plain
// decimal form: 50 matches "50" but not "050" or "50.0".
template <class T>
Reader<T> num(int (T::*get)() const)
{
  return [get](T t) { return std::to_string((t.*get)()); };
}
// Wraps a bool getter. The tables write flags as 1 and 0, so "true" in a cell would not match.
template <class T>
Reader<T> flag(bool (T::*get)() const)
{
  return [get](T t) { return std::string((t.*get)() ? "1" : "0"); };
}
// A type-valued column: the constant of the referenced table.
template <class T, class R>
Reader<T> ref(const std::string& file, R (T::*get)() const)
{
  // The referenced table is loaded when the reader runs, not when it is made. An id that table
  // does not hold makes at() throw instead of comparing wrongly.
  return [file, get](T t) { return load(file).constantOf.at((t.*get)().getID()); };
}
// Like ref, for values a plain member pointer cannot reach, such as half of a pair or a call with
// an argument. Callers must spell out the template arguments, because they cannot be deduced from
// a lambda passed as a std::function.
template <class T, class R>
Reader<T> refBy(const std::string& file, std::function<R(T)> get)
{
  return [file, get](T t) { return load(file).constantOf.at(get(t).getID()); };
}

// Checks the identity columns and the readers for every row, and the class's set and look-up.
template <class T>
void checkTable(const std::string& file, const std::set<T>& all, T (*lookUp)(const std::string&),
                const std::map<std::string, Reader<T>>& readers)
{
  const Tsv& tsv = load(file);
  // Stops here on an empty table, since the last loop reads the highest id from constantOf. The
  // ASSERT leaves this function alone; the calling test carries on.
  ASSERT_FALSE(tsv.rows.empty()) << file;
  // Equal sizes, together with the membership check on each row, show that the set holds the
  // table's types and no extra ones, given distinct ids.
  EXPECT_EQ(all.size(), tsv.rows.size()) << file;
  for (const auto& r : tsv.rows)
  {
    const int id = std::stoi(r.at("id"));
    const T t(id);
    // Adds the file and constant to any failure below, which would otherwise show two bare values
    // with no hint of the row.
    SCOPED_TRACE(file + ": " + r.at("constant"));
    // If the id did not survive construction, the object is some other type and comparing its
    // columns would just add noise, so the check stops.
    ASSERT_EQ(t.getID(), id);
    EXPECT_EQ(t.getName(), r.at("name"));
    // Needs names to be unique within a table: with two equal names the look-up could return one
    // of them at most.
    EXPECT_EQ(lookUp(r.at("name")), t);
    EXPECT_EQ(all.count(t), 1u);
    for (const auto& [column, read] : readers)
    {
      // Catches a reader registered under a column name the table lacks, before at() would throw
      // on it.
      ASSERT_TRUE(r.count(column)) << column;
      EXPECT_EQ(read(t), r.at(column)) << column;
    }
  }
  // Ids the game lacks read as Unknown.
  for (int id = -1; id <= tsv.constantOf.rbegin()->first + 1; ++id)
  {
    // The loop runs from -1 to one past the highest id and tests the numbers with no row. With ids
    // 0, 1 and 3 it would check -1, 2 and 4.
    if (!tsv.constantOf.count(id))
    {
      EXPECT_EQ(T(id), lookUp("Unknown")) << file << " id " << id;
    }
  }
}
}  // namespace

// Most columns go through checkTable as single values. Top speed, required units and abilities
// need their own comparison and follow in a second pass over the rows.
TEST(Tables, UnitTypesMatchEveryRowAndColumn)
{
  using U = UnitType;
  const std::string units = "unit-types.tsv", techs = "tech-types.tsv",
                    upgrades = "upgrade-types.tsv", weapons = "weapon-types.tsv";
  // Keys are column names in the table. whatBuilds returns a pair, so its two halves are read by
  // separate lambdas for two columns.
  std::map<std::string, Reader<U>> readers = {
      {"race", ref(std::string("races.tsv"), &U::getRace)},
      {"isHero", flag(&U::isHero)},
      {"whatBuilds", refBy<U, U>(units, [](U t) { return t.whatBuilds().first; })},
      {"whatBuildsAmt", [](U t) { return std::to_string(t.whatBuilds().second); }},
      {"requiredTech", ref(techs, &U::requiredTech)},
      {"armorUpgrade", ref(upgrades, &U::armorUpgrade)},
      {"size", ref(std::string("unit-size-types.tsv"), &U::size)},
      {"groundWeapon", ref(weapons, &U::groundWeapon)},
      {"airWeapon", ref(weapons, &U::airWeapon)},
  };
  // Plain int columns, paired with their getters so that one loop wraps them all. A new int column
  // needs one more pair here.
  for (auto [column, get] : std::vector<std::pair<std::string, int (U::*)() const>>{
           {"maxHitPoints", &U::maxHitPoints}, {"maxShields", &U::maxShields},
           {"maxEnergy", &U::maxEnergy}, {"armor", &U::armor},
           {"mineralPrice", &U::mineralPrice}, {"gasPrice", &U::gasPrice},
           {"buildTime", &U::buildTime}, {"supplyRequired", &U::supplyRequired},
           {"supplyProvided", &U::supplyProvided}, {"spaceRequired", &U::spaceRequired},
           {"spaceProvided", &U::spaceProvided}, {"buildScore", &U::buildScore},
           {"destroyScore", &U::destroyScore}, {"tileWidth", &U::tileWidth},
           {"tileHeight", &U::tileHeight}, {"dimensionLeft", &U::dimensionLeft},
           {"dimensionUp", &U::dimensionUp}, {"dimensionRight", &U::dimensionRight},
           {"dimensionDown", &U::dimensionDown}, {"seekRange", &U::seekRange},
           {"sightRange", &U::sightRange}, {"maxGroundHits", &U::maxGroundHits},
           {"maxAirHits", &U::maxAirHits}, {"acceleration", &U::acceleration},
           {"haltDistance", &U::haltDistance}, {"turnRadius", &U::turnRadius}})
    readers[column] = num(get);
  // The same for the flags, which need a separate list because the member pointers have a
  // different type.
  for (auto [column, get] : std::vector<std::pair<std::string, bool (U::*)() const>>{
           {"canProduce", &U::canProduce}, {"canMove", &U::canMove}, {"isFlyer", &U::isFlyer},
           {"regeneratesHP", &U::regeneratesHP}, {"hasPermanentCloak", &U::hasPermanentCloak},
           {"isInvincible", &U::isInvincible}, {"isOrganic", &U::isOrganic},
           {"isMechanical", &U::isMechanical}, {"isRobotic", &U::isRobotic},
           {"isDetector", &U::isDetector}, {"isResourceContainer", &U::isResourceContainer},
           {"isResourceDepot", &U::isResourceDepot}, {"isWorker", &U::isWorker},
           {"requiresPsi", &U::requiresPsi}, {"requiresCreep", &U::requiresCreep},
           {"isTwoUnitsInOneEgg", &U::isTwoUnitsInOneEgg}, {"isBurrowable", &U::isBurrowable},
           {"isCloakable", &U::isCloakable}, {"isBuilding", &U::isBuilding},
           {"isAddon", &U::isAddon}, {"isFlyingBuilding", &U::isFlyingBuilding},
           {"isNeutral", &U::isNeutral}, {"isRefinery", &U::isRefinery}})
    readers[column] = flag(get);
  checkTable<U>(units, UnitTypes::allUnitTypes(), &UnitTypes::getUnitType, readers);

  // The collections: builder plus the two required units; the abilities.
  const Tsv& tsv = load(units);
  const Tsv& techTable = load(techs);
  for (const auto& r : tsv.rows)
  {
    const U t(std::stoi(r.at("id")));
    SCOPED_TRACE(r.at("constant"));
    // Speed is a floating-point value, so it is compared as a number with a small rounding
    // tolerance. Its text form could differ from the table's even when the value agrees.
    EXPECT_DOUBLE_EQ(t.topSpeed(), std::stod(r.at("topSpeed")));
    // Unit constant to the number needed, built from the table's columns.
    std::map<std::string, int> expected;
    if (r.at("whatBuilds") != "None")
      expected[r.at("whatBuilds")] = std::stoi(r.at("whatBuildsAmt"));
    // emplace leaves an existing entry alone, so a unit that is both builder and requirement keeps
    // the builder's amount. With a builder amount of 2, the count stays 2 and is not reset to 1.
    for (const char* c : {"requiredUnit1", "requiredUnit2"})
      if (r.at(c) != "None")
        expected.emplace(r.at(c), 1);
    std::map<std::string, int> got;
    // Translates the class's answer into the same constants, so both maps compare directly and a
    // failure prints readable names.
    for (const auto& [type, count] : t.requiredUnits())
      got[tsv.constantOf.at(type.getID())] = count;
    EXPECT_EQ(got, expected);
    std::set<std::string> abilities, gotAbilities;
    // The ability columns are collected into a set, so neither their order nor a repeat matters,
    // and unused slots say None.
    for (const char* c : {"ability1", "ability2", "ability3", "ability4"})
      if (r.at(c) != "None")
        abilities.insert(r.at(c));
    for (TechType tech : t.abilities())
      gotAbilities.insert(techTable.constantOf.at(tech.getID()));
    EXPECT_EQ(gotAbilities, abilities);
  }
}

// The users of a technology are spread over six columns, so they are compared as sets after the
// single-value columns.
TEST(Tables, TechTypesMatchEveryRowAndColumn)
{
  using T = TechType;
  const std::string units = "unit-types.tsv";
  std::map<std::string, Reader<T>> readers = {
      {"mineralPrice", num(&T::mineralPrice)},     {"gasPrice", num(&T::gasPrice)},
      {"researchTime", num(&T::researchTime)},     {"energyUsed", num(&T::energyUsed)},
      {"whatResearches", ref(units, &T::whatResearches)},
      {"race", ref(std::string("races.tsv"), &T::getRace)},
      {"weapon", ref(std::string("weapon-types.tsv"), &T::getWeapon)},
      {"targetsUnit", flag(&T::targetsUnit)},      {"targetsPosition", flag(&T::targetsPosition)},
      {"order", ref(std::string("orders.tsv"), &T::getOrder)},
  };
  checkTable<T>("tech-types.tsv", TechTypes::allTechTypes(), &TechTypes::getTechType, readers);
  for (const auto& r : load("tech-types.tsv").rows)
  {
    std::set<std::string> expected, got;
    // Builds the column names whatUses1 to whatUses6 and skips the slots marked None.
    for (int i = 1; i <= 6; ++i)
      if (r.at("whatUses" + std::to_string(i)) != "None")
        expected.insert(r.at("whatUses" + std::to_string(i)));
    for (UnitType u : T(std::stoi(r.at("id"))).whatUses())
      got.insert(load(units).constantOf.at(u.getID()));
    EXPECT_EQ(got, expected) << r.at("constant");
  }
}

// Prices and times depend on the level, so the table holds a base and a factor for each. Both are
// checked here, while the sums for higher levels are left to the tests of chosen values.
TEST(Tables, UpgradeTypesMatchEveryRowAndColumn)
{
  using G = UpgradeType;
  const std::string units = "unit-types.tsv";
  // The three base columns use lambdas because those getters also take a level, and called without
  // one they must give the base value.
  std::map<std::string, Reader<G>> readers = {
      {"mineralPriceBase", [](G g) { return std::to_string(g.mineralPrice()); }},
      {"mineralPriceFactor", num(&G::mineralPriceFactor)},
      {"gasPriceBase", [](G g) { return std::to_string(g.gasPrice()); }},
      {"gasPriceFactor", num(&G::gasPriceFactor)},
      {"upgradeTimeBase", [](G g) { return std::to_string(g.upgradeTime()); }},
      {"upgradeTimeFactor", num(&G::upgradeTimeFactor)},
      {"whatUpgrades", ref(units, &G::whatUpgrades)},
      {"race", ref(std::string("races.tsv"), &G::getRace)},
      {"maxRepeats", num(&G::maxRepeats)},
  };
  // A level beyond the upgrade's last one is expected to be None without asking the class. For an
  // upgrade with one level, the columns for levels 2 and 3 must therefore say None. The level is
  // captured by value, as the reader runs after the loop has ended.
  for (int level = 1; level <= 3; ++level)
    readers["requiredLevel" + std::to_string(level)] = refBy<G, UnitType>(
        units, [level](G g) { return level <= g.maxRepeats() ? g.whatsRequired(level) : UnitTypes::None; });
  checkTable<G>("upgrade-types.tsv", UpgradeTypes::allUpgradeTypes(), &UpgradeTypes::getUpgradeType,
                readers);
  // The table's own user is among whatUses.
  for (const auto& r : load("upgrade-types.tsv").rows)
  {
    // An unrecognised name would come back as Unknown, which is not None, so the row would still
    // be checked and not quietly skipped.
    const UnitType user = UnitTypes::getUnitType(r.at("whatUses"));
    if (user != UnitTypes::None)
    {
      // Tests membership, not equality, because an upgrade may serve more units than the one this
      // column names.
      EXPECT_EQ(G(std::stoi(r.at("id"))).whatUses().count(user), 1u) << r.at("constant");
    }
  }
}

TEST(Tables, WeaponTypesMatchEveryRowAndColumn)
{
  using W = WeaponType;
  std::map<std::string, Reader<W>> readers = {
      {"tech", ref(std::string("tech-types.tsv"), &W::getTech)},
      {"upgrade", ref(std::string("upgrade-types.tsv"), &W::upgradeType)},
      {"damageType", ref(std::string("damage-types.tsv"), &W::damageType)},
      {"explosionType", ref(std::string("explosion-types.tsv"), &W::explosionType)},
      {"whatUses", ref(std::string("unit-types.tsv"), &W::whatUses)},
  };
  for (auto [column, get] : std::vector<std::pair<std::string, int (W::*)() const>>{
           {"damageAmount", &W::damageAmount}, {"damageBonus", &W::damageBonus},
           {"damageCooldown", &W::damageCooldown}, {"damageFactor", &W::damageFactor},
           {"minRange", &W::minRange}, {"maxRange", &W::maxRange},
           {"innerSplashRadius", &W::innerSplashRadius},
           {"medianSplashRadius", &W::medianSplashRadius},
           {"outerSplashRadius", &W::outerSplashRadius}})
    readers[column] = num(get);
  for (auto [column, get] : std::vector<std::pair<std::string, bool (W::*)() const>>{
           {"targetsAir", &W::targetsAir}, {"targetsGround", &W::targetsGround},
           {"targetsMechanical", &W::targetsMechanical}, {"targetsOrganic", &W::targetsOrganic},
           {"targetsNonBuilding", &W::targetsNonBuilding},
           {"targetsNonRobotic", &W::targetsNonRobotic}, {"targetsTerrain", &W::targetsTerrain},
           {"targetsOrgOrMech", &W::targetsOrgOrMech}, {"targetsOwn", &W::targetsOwn}})
    readers[column] = flag(get);
  checkTable<W>("weapon-types.tsv", WeaponTypes::allWeaponTypes(), &WeaponTypes::getWeaponType,
                readers);
  // The two groups, taken by size, leave exactly two members of the full set uncounted. Adding a
  // weapon to the full set without putting it in a group breaks this sum.
  EXPECT_EQ(WeaponTypes::normalWeaponTypes().size() + WeaponTypes::specialWeaponTypes().size() + 2,
            WeaponTypes::allWeaponTypes().size());
  // One known member of each group, since the sum above would not notice if the two sets were
  // swapped.
  EXPECT_EQ(WeaponTypes::specialWeaponTypes().count(WeaponTypes::Lockdown), 1u);
  EXPECT_EQ(WeaponTypes::normalWeaponTypes().count(WeaponTypes::Gauss_Rifle), 1u);
}

// Each race column names a unit, so the readers translate through the unit table. Rows for markers
// such as None are checked like the playable races.
TEST(Tables, RacesMatchEveryRow)
{
  const std::string units = "unit-types.tsv";
  checkTable<Race>("races.tsv", Races::allRaces(), &Races::getRace,
                   {{"worker", ref(units, &Race::getWorker)},
                    {"center", ref(units, &Race::getCenter)},
                    {"refinery", ref(units, &Race::getRefinery)},
                    {"transport", ref(units, &Race::getTransport)},
                    {"supplyProvider", ref(units, &Race::getSupplyProvider)}});
}

// These tables have no further columns to read, so the reader map is empty. The ids, names,
// look-ups, set membership and gaps in the numbering are still checked for each.
TEST(Tables, NameOnlyTablesMatchEveryRow)
{
  checkTable<Order>("orders.tsv", Orders::allOrders(), &Orders::getOrder, {});
  checkTable<Error>("errors.tsv", Errors::allErrors(), &Errors::getError, {});
  checkTable<DamageType>("damage-types.tsv", DamageTypes::allDamageTypes(),
                         &DamageTypes::getDamageType, {});
  checkTable<ExplosionType>("explosion-types.tsv", ExplosionTypes::allExplosionTypes(),
                            &ExplosionTypes::getExplosionType, {});
  checkTable<UnitSizeType>("unit-size-types.tsv", UnitSizeTypes::allUnitSizeTypes(),
                           &UnitSizeTypes::getUnitSizeType, {});
  checkTable<PlayerType>("player-types.tsv", PlayerTypes::allPlayerTypes(),
                         &PlayerTypes::getPlayerType, {});
  checkTable<UnitCommandType>("unit-command-types.tsv", UnitCommandTypes::allUnitCommandTypes(),
                              &UnitCommandTypes::getUnitCommandType, {});
  checkTable<BulletType>("bullet-types.tsv", BulletTypes::allBulletTypes(),
                         &BulletTypes::getBulletType, {});
}
