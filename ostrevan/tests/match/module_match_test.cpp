// The module in simulated matches: its start on the shipped maps, the built library in a
// match, and its unit sets following the game's unit events.
#include "OstrevanMatch.h"

#include "guard/BaseGuardManager.h"
#include "plan/EnemyBuildingTracker.h"
#include "units/UnitGroupManager.h"

#include <cstdio>
#include <cstdlib>

using namespace BWAPI;

namespace
{
// Keeps the order in which the view holds the lines, so a comparison checks the order of the
// greeting as well as its wording.
std::vector<std::string> screenLines(const bwsim::GameView& view)
{
  std::vector<std::string> lines;
  for (const bwsim::TextRecord& line : view.screen())
    lines.push_back(line.text);
  return lines;
}

TEST(OstrevanStart, OnCrossingGreetsAppliesItsSettingsAndRegistersItsManagers)
{
  OstrevanMatch m(shippedMap("Crossing"));
  m.match.start();
  const std::vector<std::string> expected = {"Ostrevan bot is alive", "The map is Crossing, a 2 player map",
                                             "Enabled UserInput flag.", "gsfs", "GUI enabled",
                                             "Local speed set to 0", "Frameskip set to 8"};
  // The whole list is compared, so a missing, additional or reordered line fails the test.
  EXPECT_EQ(screenLines(m.match.view(m.me)), expected);
  const bwsim::ViewSettings& settings = m.match.view(m.me).settings();
  EXPECT_TRUE(settings.flags[Flag::UserInput]);
  EXPECT_TRUE(settings.gui);
  EXPECT_EQ(settings.localSpeed, 0);
  EXPECT_EQ(settings.frameSkip, 8);
  // The plain numbers are the keys under which managers are registered; each must lead to the same
  // object as the module's typed accessor.
  EXPECT_EQ(m.module->getManager(2), m.module->getBuildManager());
  EXPECT_EQ(m.module->getManager(9), m.module->getAgentManager());
  EXPECT_EQ(m.module->getManager(10), m.module->getEnemyBuildingTracker());
  EXPECT_NE(m.module->getManager(7), nullptr);
  const auto* guard = static_cast<ostrevan::BaseGuardManager*>(m.module->getManager(11));
  ASSERT_NE(guard, nullptr);
  const TilePosition start = m.self()->getStartLocation();
  // The position is the tile times 32 without half a building added: a start at tile (10, 20)
  // would give (320, 640), not the Command Center's centre.
  EXPECT_EQ(guard->getBasePosition(), Position(start.x() * 32, start.y() * 32)) << "the start tile's corner";
  EXPECT_NE(m.module->getManager(12), nullptr);
  // A key past the last manager and a negative one must both give null, so a caller can test the
  // result.
  EXPECT_EQ(m.module->getManager(13), nullptr);
  EXPECT_EQ(m.module->getManager(-1), nullptr);
}

TEST(OstrevanStart, NamesTheFourStartsOfQuadrant)
{
  OstrevanMatch m(shippedMap("Quadrant"));
  m.match.start();
  const std::vector<std::string> lines = screenLines(m.match.view(m.me));
  // A fatal check, because the next line reads the second entry.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "The map is Quadrant, a 4 player map");
}

// The library stays loaded for the life of the process that loads it: so in a process of its
// own, like the next test. Exits 0 when the module greets first and plays 200 frames.
int loadsGreetsAndPlaysFrames()
{
  // Uses the plain TestMatch, since here the module comes from the built library at
  // OSTREVAN_MODULE_PATH and is not made inside the test program.
  bwsim::TestMatch match(shippedMap("Crossing"));
  const int me = match.addPlayer({"me", Races::Terran});
  match.addPlayer({"enemy", Races::Zerg});
  match.loadModule(me, OSTREVAN_MODULE_PATH);
  match.start();
  const std::vector<std::string> lines = screenLines(match.view(me));  // the view keeps a frame's text
  // The empty case is tested first, which keeps lines[0] from being read when nothing was drawn.
  if (lines.empty() || lines[0] != "Ostrevan bot is alive")
  {
    std::fprintf(stderr, "its first line: %s\n", lines.empty() ? "none" : lines[0].c_str());
    return 1;
  }
  match.step(200);
  // The result is read while the match is still running, before end() closes it.
  const bool over = match.over();
  match.end();
  if (!over)
    return 0;
  std::fprintf(stderr, "the match was over by frame 200\n");
  return 1;
}

TEST(OstrevanFrame, AKnownEnemyBuildingSeenGoneIsForgottenAtFrame63)
{
  OstrevanMatch m(bwsim::Terrain(64, 64), false);
  m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, 10, 10);
  m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, 50, 50);
  const int barracks = m.match.placeAtTile(m.foe, UnitTypes::Terran_Barracks, 10, 15);
  m.match.start();
  // Gives the tracker a frame in which to record the barracks, which stands near the player's own
  // Command Center and so is in sight.
  m.match.step();
  const EnemyBuildingTracker& tracker = *m.module->getEnemyBuildingTracker();
  // The tracker is asked by position, so the old place is saved before the barracks is moved away.
  const Position seen = m.match.unit(m.me, barracks)->getPosition();
  ASSERT_TRUE(tracker.isKnownBuilding(seen));
  // Gone from its place, out of sight; its place stays in sight.
  m.match.world().setPosition(barracks, 40 * 32, 50 * 32);
  // Stops just short of the check: at frame 62 the building must still be known, and the single
  // step after that must drop it.
  ASSERT_TRUE(m.runUntil(100, [&] { return m.match.world().frame() == 62; }));
  EXPECT_TRUE(tracker.isKnownBuilding(seen)) << "until the frame's check";
  m.match.step();
  EXPECT_FALSE(tracker.isKnownBuilding(seen));
}

TEST(OstrevanLibrary, LoadsGreetsAndPlaysFrames)
{
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The call runs in a child process, and std::exit turns its return value into the exit code
  // compared with 0. The threadsafe style starts the test program afresh for the child, so nothing
  // an earlier test loaded is carried over.
  EXPECT_EXIT(std::exit(loadsGreetsAndPlaysFrames()), ::testing::ExitedWithCode(0), "");
}

// The library seeds the generator when it loads, once a process: so in a process of its own.
// Exits 0 when the first draw after the load is the first of BWAI_SEED's sequence.
int firstDrawAfterLoadingIsSeeded()
{
  // The variable has to be set before loadModule, as it is read when the library loads. The last
  // argument replaces a value already in the environment, and exit code 2 tells a failed setup
  // from a wrong draw.
  if (setenv("BWAI_SEED", "4242", 1) != 0)
    return 2;
  // Puts the generator in a known state of its own, so that a load which did not seed it would
  // leave the sequence of seed 1 and be noticed.
  std::srand(1);
  bwsim::TestMatch match(shippedMap("Crossing"));
  const int me = match.addPlayer({"me", Races::Terran});
  match.addPlayer({"enemy", Races::Zerg});
  match.loadModule(me, OSTREVAN_MODULE_PATH);
  match.start();
  // Has to be the first draw since the load: if starting the match used up a number, this would be
  // the second of the sequence and the comparison would fail.
  const int drawn = std::rand();
  // Seeding again with the same number gives the value to compare with, so no library-specific
  // constant is needed.
  std::srand(4242);
  const int expected = std::rand();
  match.end();
  if (drawn == expected)
    return 0;
  std::fprintf(stderr, "drew %d, the seed's first is %d\n", drawn, expected);
  return 1;
}

TEST(OstrevanLibrary, LoadingSeedsTheGeneratorFromBWAI_SEED)
{
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(std::exit(firstDrawAfterLoadingIsSeeded()), ::testing::ExitedWithCode(0), "");
}

// Sets up a running match against a Zerg player with one unit of each kind the tests change. Each
// test changes the world, steps one frame so that the unit events arrive, and then looks at the
// sets.
class UnitSets : public ::testing::Test
{
protected:
  UnitSets() : m(bwsim::Terrain(64, 64), false, Races::Zerg)
  {
    m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, 10, 10);
    marine = m.match.place(m.me, UnitTypes::Terran_Marine, 600, 400);
    // Only 40 px from the marine, so the drone is in the player's sight and its later change of
    // type is seen.
    drone = m.match.place(m.foe, UnitTypes::Zerg_Drone, 640, 400);
    m.match.placeAtTile(m.foe, UnitTypes::Zerg_Hatchery, 50, 50);
    // In sight of the Command Center, so they stay known after frame 0.
    m.match.addResource(UnitTypes::Resource_Mineral_Field, 8, 15, 1500);
    m.match.addResource(UnitTypes::Resource_Mineral_Field_Type_2, 11, 15, 1500);
    m.match.addResource(UnitTypes::Resource_Vespene_Geyser, 15, 14, 5000);
    m.match.start();
    // The frame after the start, so the sets are filled before a test takes its first look.
    m.match.step();
  }

  static bool holds(const UnitGroup& group, Unit* unit) { return group.count(unit) != 0; }

  OstrevanMatch m;
  // These are ids in the simulated world; m.match.unit turns them into the Unit pointer that a
  // player's view uses.
  int marine = 0, drone = 0;
};

TEST_F(UnitSets, AnEnemyDroneThatBecomesAHatcheryMovesBuckets)
{
  UnitGroupManager* manager = UnitGroupManager::instance();
  // The same pointer stands for the unit before and after the change, so the sets must move it
  // from one type to the other and not add a second entry.
  Unit* seen = m.match.unit(m.me, drone);
  ASSERT_TRUE(holds(manager->ofOwnerAndType(m.match.view(m.me).enemy(), UnitTypes::Zerg_Drone), seen));
  m.match.world().changeType(drone, UnitTypes::Zerg_Hatchery);
  m.match.step();
  EXPECT_FALSE(holds(manager->ofOwnerAndType(m.match.view(m.me).enemy(), UnitTypes::Zerg_Drone), seen));
  EXPECT_TRUE(holds(manager->ofOwnerAndType(m.match.view(m.me).enemy(), UnitTypes::Zerg_Hatchery), seen));
  // The change of type must not drop the unit from the set of all enemies.
  EXPECT_TRUE(holds(selectAllEnemy(), seen));
}

TEST_F(UnitSets, AnOwnUnitTakenOverMovesToTheEnemy)
{
  Unit* taken = m.match.unit(m.me, marine);
  ASSERT_TRUE(holds(selectAllOwn(), taken));
  ASSERT_TRUE(holds(selectAllOfType(UnitTypes::Terran_Marine), taken));
  m.match.world().changeOwner(marine, m.foe);
  m.match.step();
  EXPECT_FALSE(holds(selectAllOwn(), taken));
  EXPECT_TRUE(holds(selectAllEnemy(), taken));
  // The unit is still a marine, but a set chosen by type alone leaves out the enemy's units, so
  // the change of owner removes it here too.
  EXPECT_FALSE(holds(selectAllOfType(UnitTypes::Terran_Marine), taken));
}

TEST_F(UnitSets, MineralFieldsOfTheFirstTypeAreTheNeutralPlayers)
{
  const UnitGroup fields = selectAllOfType(UnitTypes::Resource_Mineral_Field);
  // Two mineral fields were placed, of different types; a count of 1 shows that Type_2 is not
  // counted with the first.
  ASSERT_EQ(fields.size(), 1u);
  Unit* field = *fields.begin();
  EXPECT_EQ(field->getType(), UnitTypes::Resource_Mineral_Field);
  EXPECT_TRUE(field->getPlayer()->isNeutral());
  EXPECT_EQ(selectAllOfType(UnitTypes::Resource_Vespene_Geyser).size(), 1u);
  // Filtering all units by the player must agree with the set kept for own units.
  EXPECT_EQ(allUnits()(Broodwar->self()).size(), selectAllOwn().size());
}

TEST_F(UnitSets, AKilledUnitLeavesWithItsEvade)
{
  // The pointer is taken before the kill and afterwards serves just as a key to search for; the
  // dead unit is not asked anything.
  Unit* dead = m.match.unit(m.me, marine);
  m.match.world().killUnit(marine);
  m.match.step();
  EXPECT_FALSE(holds(allUnits(), dead));
  EXPECT_FALSE(holds(selectAllOwn(), dead));
  EXPECT_FALSE(holds(selectAllOfType(UnitTypes::Terran_Marine), dead));
}
} // namespace
