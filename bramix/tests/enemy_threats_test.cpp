// The enemy war strategy's readings of what was seen: the air, drop and cloak threat levels by
// the types shown, the heavy units, the mech and tank levels, the army counts and the early
// rushes step by step, each on both sides of its bound.
#include "ProfileFixture.h"

#include <initializer_list>
#include <vector>

using namespace BWAPI;
using namespace BWAPI::UnitTypes;

namespace
{
// Checks what the enemy war strategy concludes from a sequence of sightings. Show passes each fake
// unit to the game state, then the enemy records, then the strategy, and the tests compare the
// strategy's readings with tables of expected values. Sightings accumulate within a match, so the
// table tests call Anew before each row, then set the frame, then show the units. The building
// name test at the end uses a fixture of its own and asks the enemy records instead of the
// strategy.
class BramixEnemyThreats : public ProfileFixture
{
protected:
  // A new match: nothing seen, nothing remembered.
  void Anew()
  {
    // TearDown must come first: SetUp stores the working folder in Previous, and a second SetUp
    // without it would lose the folder to return to. The test body starts after one SetUp and ends
    // before the last TearDown, so the pairs stay balanced. World is a member and is not rebuilt,
    // so units of earlier rows stay in its deque, but the new records have not been shown them.
    ProfileFixture::TearDown();
    ProfileFixture::SetUp();
  }
  // Shows one new unit per entry, in list order, all at the default position.
  void ShowEach(std::initializer_list<UnitType> types)
  {
    for (UnitType type : types)
      Show(type);
  }
  // Each pass adds a separate unit, so the enemy counts can rise by count. A count of 0 shows
  // nothing, which lets the tables below leave a column at zero.
  void ShowMany(UnitType type, int count)
  {
    for (int i = 0; i < count; ++i)
      Show(type);
  }
};

// Every name is followed by a space, the last one too, so the caller can append "at" and the frame
// directly.
std::string ThreatTypeNames(const std::vector<UnitType>& types)
{
  std::string names;
  for (UnitType type : types)
    names += type.getName() + " ";
  return names;
}

// Shown in order at the frame; the air threat level afterwards.
TEST_F(BramixEnemyThreats, TheAirThreatLevelByTheTypesShown)
{
  struct Case
  {
    int frame;
    std::vector<UnitType> shown;
    int level;
  };
  // Several types weigh more up to frame 17000: a Scout gives 4 at 17000 and 1 at 17001, a Wraith
  // 4 and then 3. Stargates add up: one gives 1, two give 3, three give 4, and a Fleet Beacon with
  // two also gives 4. The last rows show a weaker type after a stronger one and expect the higher
  // level to stay.
  const Case cases[] = {
      {100, {Protoss_Zealot}, 0},
      {100, {Zerg_Overlord}, 0},  // a flyer that cannot attack
      {100, {Protoss_Carrier}, 4},
      {100, {Terran_Battlecruiser}, 4},
      {100, {Terran_Physics_Lab}, 4},
      {20000, {Zerg_Guardian}, 4},
      {17000, {Protoss_Scout}, 4},
      {17001, {Protoss_Scout}, 1},
      {17000, {Terran_Wraith}, 4},
      {17001, {Terran_Wraith}, 3},
      {17000, {Zerg_Spire}, 4},
      {17001, {Zerg_Spire}, 3},
      {17000, {Zerg_Mutalisk}, 4},
      {100, {Protoss_Stargate}, 1},
      {100, {Protoss_Stargate, Protoss_Stargate}, 3},
      {100, {Protoss_Stargate, Protoss_Stargate, Protoss_Stargate}, 4},
      {100, {Protoss_Fleet_Beacon, Protoss_Stargate, Protoss_Stargate}, 4},
      {100, {Protoss_Fleet_Beacon, Protoss_Stargate}, 3},
      {100, {Zerg_Scourge}, 3},
      {100, {Protoss_Fleet_Beacon}, 3},
      {100, {Terran_Valkyrie}, 2},
      {100, {Protoss_Corsair}, 2},
      {100, {Zerg_Devourer}, 2},
      {100, {Protoss_Arbiter_Tribunal}, 1},
      {100, {Protoss_Robotics_Support_Bay}, 1},
      {100, {Protoss_Arbiter}, 1},
      // It only rises.
      {100, {Protoss_Carrier, Zerg_Scourge, Protoss_Corsair}, 4},
      {100, {Terran_Valkyrie, Protoss_Arbiter_Tribunal}, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << ThreatTypeNames(c.shown) << "at " << c.frame);
    Anew();
    // Set after Anew, which creates a new GameState, and before the units are shown, so that they
    // are seen at this frame.
    State->frame = c.frame;
    for (UnitType type : c.shown)
      Show(type);
    EXPECT_EQ(Strategy->getAirThreatLevel(), c.level);
  }
}

// The drop threat is 1 by the technology and 4 by a transport or its building; the cloak threat
// 2 by Lurker technology: a Lurker Egg, or Hydralisks with a Lair or a Hive, either of which
// marks Lurkers seen, as a Hydralisk Den does.
TEST_F(BramixEnemyThreats, TheDropAndCloakThreatsByTheTypesShown)
{
  struct Case
  {
    std::vector<UnitType> shown;
    // lurkers is the count recorded for Zerg_Lurker. No row shows a Lurker itself, so a 1 comes
    // from the technology alone.
    int drop, cloak, lurkers;
  };
  // The Hydralisk Den rows separate the two readings: Lurkers are marked seen while the cloak
  // threat stays 0, even with a Lair. Hydralisk and Lair appear in both orders, since either may
  // be seen first. A Dropship followed by a Starport must keep the drop threat at 4.
  const Case cases[] = {
      {{Protoss_Zealot}, 0, 0, 0},
      {{Zerg_Hatchery, Protoss_Gateway}, 0, 0, 0},
      {{Terran_Starport}, 1, 0, 0},
      {{Zerg_Lair}, 1, 0, 0},
      {{Zerg_Hive}, 1, 0, 0},
      {{Protoss_Robotics_Facility}, 1, 0, 0},
      {{Terran_Dropship}, 4, 0, 0},
      {{Protoss_Shuttle}, 4, 0, 0},
      {{Protoss_Robotics_Support_Bay}, 4, 0, 0},
      {{Terran_Control_Tower}, 4, 0, 0},
      {{Terran_Starport, Terran_Dropship}, 4, 0, 0},
      {{Terran_Dropship, Terran_Starport, Protoss_Zealot}, 4, 0, 0},
      {{Zerg_Hydralisk}, 0, 0, 0},
      {{Zerg_Hydralisk_Den}, 0, 0, 1},
      {{Zerg_Hydralisk_Den, Zerg_Lair}, 1, 0, 1},
      {{Zerg_Lurker_Egg}, 0, 2, 1},
      {{Zerg_Hydralisk, Zerg_Lair}, 1, 2, 1},
      {{Zerg_Hydralisk, Zerg_Hive}, 1, 2, 1},
      {{Zerg_Lair, Zerg_Hydralisk, Zerg_Zergling}, 1, 2, 1},
      {{Protoss_Dark_Templar, Zerg_Lurker_Egg}, 0, 3, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(ThreatTypeNames(c.shown));
    Anew();
    State->frame = 100;
    for (UnitType type : c.shown)
      Show(type);
    EXPECT_EQ(Strategy->getDropThreatLevel(), c.drop);
    EXPECT_EQ(Strategy->getCloakThreatLevel(), c.cloak);
    EXPECT_EQ(Strategy->getEnemyUnitCount(Zerg_Lurker), c.lurkers);
  }
}

TEST_F(BramixEnemyThreats, HeavyUnitsEachOnASideOfItsCount)
{
  struct Case
  {
    UnitType type;
    int count;
    bool heavy;
  };
  // Pairs on both sides of each bound: 6 Goliaths are not heavy, 7 are. Zero Defilers means
  // nothing is shown, so that row also checks an empty match. Hydralisks do not count as heavy
  // even at 20.
  const Case cases[] = {
      {Terran_Goliath, 6, false},       {Terran_Goliath, 7, true},        {Protoss_High_Templar, 2, false},
      {Protoss_High_Templar, 3, true},  {Protoss_Reaver, 2, false},       {Protoss_Reaver, 3, true},
      {Zerg_Lurker, 2, false},          {Zerg_Lurker, 3, true},           {Zerg_Ultralisk, 1, false},
      {Zerg_Ultralisk, 2, true},        {Zerg_Defiler, 0, false},         {Zerg_Defiler, 1, true},
      {Zerg_Hydralisk, 20, false},      {Terran_Siege_Tank_Tank_Mode, 7, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.count << " " << c.type.getName());
    Anew();
    State->frame = 100;
    ShowMany(c.type, c.count);
    EXPECT_EQ(Strategy->hasEnemyHeavyUnits(), c.heavy);
  }
}

// The mech level counts Goliaths and both tank modes, the tank level the tanks only.
TEST_F(BramixEnemyThreats, MechAndTankLevelsBy1And4And7And12)
{
  struct Case
  {
    int goliaths, tanks, sieged;
    int mech, tank;
  };
  // The bounds are 1, 4, 7 and 12. With 2 Goliaths, 3 tanks and 3 sieged tanks the mech count is
  // 8, giving level 3, while the tank count is 6, giving level 2. Rows such as 0, 3, 4 reach a
  // bound only when both tank modes are added together.
  const Case cases[] = {
      {0, 0, 0, 0, 0},  {1, 0, 0, 1, 0},  {3, 0, 0, 1, 0},  {4, 0, 0, 2, 0},   {6, 0, 0, 2, 0},
      {7, 0, 0, 3, 0},  {11, 0, 0, 3, 0}, {12, 0, 0, 4, 0}, {0, 1, 0, 1, 1},   {0, 0, 1, 1, 1},
      {0, 2, 2, 2, 2},  {2, 3, 3, 3, 2},  {0, 6, 6, 4, 4},  {0, 3, 4, 3, 3},   {0, 2, 1, 1, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.goliaths << " " << c.tanks << " " << c.sieged);
    Anew();
    State->frame = 100;
    ShowMany(Terran_Goliath, c.goliaths);
    ShowMany(Terran_Siege_Tank_Tank_Mode, c.tanks);
    ShowMany(Terran_Siege_Tank_Siege_Mode, c.sieged);
    EXPECT_EQ(Strategy->getEnemyMechLevel(), c.mech);
    EXPECT_EQ(Strategy->getEnemyTankLevel(), c.tank);
  }
}

TEST_F(BramixEnemyThreats, EachArmyTypeCountsInItsOwnArmy)
{
  const UnitType ground[] = {Protoss_Dragoon, Protoss_Reaver, Protoss_Zealot,
                             Zerg_Ultralisk,  Zerg_Lurker,    Zerg_Hydralisk,
                             Terran_Goliath,  Terran_Siege_Tank_Tank_Mode, Terran_Siege_Tank_Siege_Mode};
  const UnitType air[] = {Zerg_Mutalisk, Zerg_Guardian, Protoss_Scout, Protoss_Carrier, Terran_Wraith,
                          Terran_Battlecruiser};
  State->frame = 100;
  // The expected totals run through the whole test, as there is no Anew here: 9 ground units at
  // the end of the first loop and 6 air units at the end of the second.
  int grounds = 0, airs = 0;
  for (UnitType type : ground)
  {
    Show(type);
    // The increment inside the macro is sound because EXPECT_EQ evaluates each argument once.
    EXPECT_EQ(Strategy->getEnemyGroundArmyCount(), ++grounds) << type.getName();
    EXPECT_EQ(Strategy->getEnemyAirArmyCount(), 0) << type.getName();
  }
  for (UnitType type : air)
  {
    Show(type);
    EXPECT_EQ(Strategy->getEnemyAirArmyCount(), ++airs) << type.getName();
    EXPECT_EQ(Strategy->getEnemyGroundArmyCount(), grounds) << type.getName();
  }
  // Others count in neither.
  ShowEach({Terran_Marine, Terran_Vulture, Zerg_Zergling, Protoss_Arbiter, Terran_Science_Vessel});
  EXPECT_EQ(Strategy->getEnemyGroundArmyCount(), grounds);
  EXPECT_EQ(Strategy->getEnemyAirArmyCount(), airs);
}

// One step of a rush rule: at least count units, up to and including untilFrame.
struct ThreatRushStep
{
  int count, untilFrame;
};

// Each step: its count at its last frame rushes; one fewer does not, nor its count a frame later
// (the next step asks for more).
TEST_F(BramixEnemyThreats, MarineZealotAndZerglingRushesStepByStep)
{
  struct Rule
  {
    UnitType type;
    std::vector<ThreatRushStep> steps;
  };
  // Counts and frames must both rise from step to step, or the two negative checks would fail. For
  // Marines, 6 at frame 6800 is no rush because the step for 5 ended at 5800. After the last step
  // no count listed here is enough: 14 Marines at 8501 do not rush.
  const Rule rules[] = {
      {Terran_Marine, {{5, 5800}, {7, 6800}, {8, 7200}, {10, 7700}, {12, 8200}, {14, 8500}}},
      {Protoss_Zealot, {{3, 5800}, {4, 6400}, {5, 6800}, {6, 7200}, {7, 7700}, {8, 8200}, {9, 8500}, {10, 8800}}},
      {Zerg_Zergling, {{6, 4200}, {8, 4600}}},
  };
  for (const Rule& rule : rules)
    for (const ThreatRushStep& step : rule.steps)
      for (const auto& [count, frame, rushing] :
           {std::tuple<int, int, bool>{step.count, step.untilFrame, true},
            {step.count - 1, step.untilFrame, false},
            {step.count, step.untilFrame + 1, false}})
      {
        // The step of 5 Marines until 5800 yields three checks: 5 at 5800 rushes, 4 at 5800 does
        // not, 5 at 5801 does not.
        SCOPED_TRACE(::testing::Message() << count << " " << rule.type.getName() << " at " << frame);
        Anew();
        State->frame = 100;
        ShowMany(rule.type, count);
        // The frame moves on after the sightings, with nothing shown in between, so the rush is
        // judged by the frame at the time of the question and the counts remembered from frame
        // 100.
        State->frame = frame;
        EXPECT_EQ(Strategy->isEnemyRushing(rule.type, false), rushing);
      }
}

TEST_F(BramixEnemyThreats, MedicsCountWithMarinesAndBarracksOrAnAcademyWithoutAFactoryRushUpTo7700)
{
  struct Case
  {
    const char* name;
    int marines, medics, barracks, academies, factories, frame;
    bool rushing;
  };
  // Four Marines and a Medic make 5, the count needed until 5800; two Marines and five Medics make
  // 7, needed until 6800. The building rows show no Marines, so there the answer rests on the
  // buildings alone, and a Factory cancels it. In the last row neither twenty Marines nor two
  // Barracks make a rush that late.
  const Case cases[] = {
      {"four Marines and a Medic", 4, 1, 0, 0, 0, 5800, true},
      {"two Marines and five Medics", 2, 5, 0, 0, 0, 6800, true},
      {"a Barracks", 0, 0, 1, 0, 0, 5000, false},
      {"two Barracks", 0, 0, 2, 0, 0, 7700, true},
      {"two Barracks late", 0, 0, 2, 0, 0, 7701, false},
      {"two Barracks and a Factory", 0, 0, 2, 0, 1, 5000, false},
      {"an Academy", 0, 0, 1, 1, 0, 7700, true},
      {"an Academy and a Factory", 0, 0, 1, 1, 1, 7700, false},
      {"twenty Marines after 10400", 20, 0, 2, 0, 0, 10401, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Anew();
    State->frame = 100;
    ShowMany(Terran_Marine, c.marines);
    ShowMany(Terran_Medic, c.medics);
    ShowMany(Terran_Barracks, c.barracks);
    ShowMany(Terran_Academy, c.academies);
    ShowMany(Terran_Factory, c.factories);
    State->frame = c.frame;
    EXPECT_EQ(Strategy->isEnemyRushing(Terran_Marine, false), c.rushing);
  }
}
}  // namespace

namespace
{
// Adds nothing to the base; it gives the tests below a suite name of their own, since TEST_F takes
// it from the fixture class.
class BramixNamedBuildings : public ProfileFixture
{
};

// Each building alone, counted by each name: land defence, air defence, any defence, any
// building, a refinery of any race, a depot of any race; a name unknown counts nothing.
TEST_F(BramixNamedBuildings, EachNameCountsItsTypes)
{
  // The order matters: position i here is matched with digit i of each row's counted string, so
  // adding or moving a name means changing every row. The last name is the unknown one, and its
  // digit is 0 throughout.
  const char* const names[] = {"enemy_land_attacking_buildings", "enemy_air_attacking_buildings",
                               "enemy_attacking_buildings",      "enemy_buildings",
                               "enemy_safe_buildings",           "enemy_resource_depots",
                               "enemy_units"};
  struct Case
  {
    UnitType type;
    const char* counted;  // a '1' for each name above that counts it
  };
  // A Sunken Colony, "1011000", counts as land defence, as any defence and as a building, but not
  // as air defence. A Creep Colony counts only as a building. The Zergling row checks that a unit
  // that is no building counts under no name.
  const Case cases[] = {
      {Terran_Bunker, "1111000"},       {Protoss_Photon_Cannon, "1111000"}, {Zerg_Sunken_Colony, "1011000"},
      {Terran_Missile_Turret, "0111000"}, {Zerg_Spore_Colony, "0111000"},  {Zerg_Creep_Colony, "0001000"},
      {Terran_Refinery, "0001100"},     {Zerg_Extractor, "0001100"},       {Protoss_Assimilator, "0001100"},
      {Terran_Command_Center, "0001010"}, {Protoss_Nexus, "0001010"},      {Zerg_Hatchery, "0001010"},
      {Zerg_Lair, "0001010"},           {Zerg_Hive, "0001010"},            {Terran_Barracks, "0001000"},
      {Zerg_Zergling, "0000000"},
  };
  const Position center(1000, 1000);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type.getName());
    ProfileFixture::TearDown();
    ProfileFixture::SetUp();
    // The position lies 200 pixels from center, equal to the radius asked for below, so a distance
    // test on positions that left out the bound would give 0 where 1 is expected.
    Show(c.type, Position(1000, 1200));
    for (std::size_t i = 0; i < std::size(names); ++i)
      EXPECT_EQ(Enemies->countEnemyBuildingsNear(200, center, names[i]), c.counted[i] == '1' ? 1 : 0) << names[i];
  }
}
}  // namespace
