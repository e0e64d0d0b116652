// The enemy building tracker: which discovered buildings it keeps, the flyer flag, forgetting
// buildings found gone, and the attack target choice.
#include "plan/EnemyBuildingTracker.h"

#include "FakeField.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
// Each test gets a fresh field and a fresh tracker, so known buildings, the sighting and the flyer
// flag do not carry over from one test to the next.
class TrackerTest : public ::testing::Test
{
protected:
  // All tests of this fixture run with a null constructor argument, so a tracker path exercised
  // here has to work without that object.
  TrackerTest() : tracker(nullptr) {}

  // Places a unit on the field and reports it to the tracker in one step. A unit put down with
  // game.add alone is on the field but was not announced, a difference the tests below rely on.
  // The returned reference lets a test change the unit after its discovery.
  FieldUnit& discover(Player* owner, UnitType type, Position at)
  {
    FieldUnit& unit = game.add(owner, type, at);
    tracker.onUnitDiscover(&unit);
    return unit;
  }
  std::list<Position> known() const { return tracker.knownBuildings(); }

  FieldGame game;
  // Declared after the game, so it is built after it and destroyed before it.
  EnemyBuildingTracker tracker;
};

TEST_F(TrackerTest, AnEnemyBuildingIsAddedOnceAndARediscoveryOnlyMovesTheSighting)
{
  FieldUnit& barracks = discover(&game.Foe, UnitTypes::Terran_Barracks, Position(640, 640));
  // The Marine is an enemy but no building: it enters neither the list nor the sighting, which
  // stays at the Barracks.
  discover(&game.Foe, UnitTypes::Terran_Marine, Position(700, 700));
  EXPECT_EQ(known(), std::list<Position>{Position(640, 640)});
  EXPECT_EQ(tracker.lastEnemySighting, Position(640, 640));
  discover(&game.Foe, UnitTypes::Terran_Supply_Depot, Position(900, 900));
  EXPECT_EQ(tracker.lastEnemySighting, Position(900, 900));
  // The Barracks is already listed, so the list keeps its two entries in order of discovery while
  // the sighting goes back from (900, 900) to (640, 640).
  tracker.onUnitDiscover(&barracks);
  EXPECT_EQ(known(), (std::list<Position>{Position(640, 640), Position(900, 900)}));
  EXPECT_EQ(tracker.lastEnemySighting, Position(640, 640));
  EXPECT_TRUE(tracker.isKnownBuilding(Position(640, 640)));
}

TEST_F(TrackerTest, NeutralAlliedSpecialObserverAndRescuableBuildingsAreNotAdded)
{
  FakePlayer watcher;  // an observer slot: a player, but no one's enemy
  watcher.Id = 5;
  FakePlayer rescuable;  // hostile, but not a player of the match
  rescuable.Id = 6;
  rescuable.Type = PlayerTypes::RescuePassive;
  // Being in the enemy set is not enough: this owner is hostile, yet its RescuePassive type keeps
  // its Barracks off the list.
  game.Own.Enemies.insert(&rescuable);
  discover(&rescuable, UnitTypes::Terran_Barracks, Position(350, 150));
  discover(&game.Nature, UnitTypes::Special_Power_Generator, Position(100, 100));
  discover(&game.Nature, UnitTypes::Resource_Vespene_Geyser, Position(150, 100));
  discover(&game.Friend, UnitTypes::Terran_Barracks, Position(200, 100));
  discover(&game.Own, UnitTypes::Terran_Barracks, Position(250, 100));
  // This one belongs to the real enemy, so only its being a special building can keep it out.
  discover(&game.Foe, UnitTypes::Special_Psi_Disrupter, Position(300, 100));
  discover(&watcher, UnitTypes::Terran_Barracks, Position(350, 100));
  EXPECT_TRUE(known().empty());
  EXPECT_EQ(tracker.lastEnemySighting, Positions::None);
  discover(&game.Foe, UnitTypes::Zerg_Infested_Command_Center, Position(400, 100));
  EXPECT_EQ(known().size(), 1u) << "the Infested Command Center is not special";
}

// Each of the first three units misses one condition: the Overlord flies but has no attack, and
// the two Wraiths attack but are not the enemy's. Only the fourth meets both.
TEST_F(TrackerTest, OnlyAnEnemyFlyerThatAttacksSetsTheFlyerFlag)
{
  discover(&game.Foe, UnitTypes::Zerg_Overlord, Position(100, 100));
  discover(&game.Own, UnitTypes::Terran_Wraith, Position(100, 100));
  discover(&game.Friend, UnitTypes::Terran_Wraith, Position(100, 100));
  EXPECT_FALSE(tracker.enemyHasFlyers);
  discover(&game.Foe, UnitTypes::Terran_Wraith, Position(100, 100));
  EXPECT_TRUE(tracker.enemyHasFlyers);
}

// Positions are examined only on frames whose remainder by 100 is 63: 3064 leaves 64 and changes
// nothing, while 3063 and 3163 leave 63.
TEST_F(TrackerTest, AtFrame63Mod100AVisibleTileWithoutEnemyBuildingIsForgotten)
{
  FieldUnit& gone = discover(&game.Foe, UnitTypes::Terran_Barracks, Position(640, 640));
  // Out of sight the game reports no unit on the tile: it is kept, not found gone.
  discover(&game.Foe, UnitTypes::Terran_Barracks, Position(1280, 640)).Exists = false;
  FieldUnit& standing = discover(&game.Foe, UnitTypes::Terran_Bunker, Position(640, 1280));
  gone.Exists = false;
  game.add(&game.Own, UnitTypes::Terran_Supply_Depot, Position(650, 650));  // own buildings do not count
  // Tiles are 32 pixels wide, so (640, 640) is tile (20, 20) and (640, 1280) is tile (20, 40). The
  // Barracks at (1280, 640) lies on tile (40, 20), which stays out of sight.
  game.Visible = {{20, 20}, {20, 40}};
  game.frame = 3064;
  tracker.update();
  EXPECT_EQ(known().size(), 3u) << "no position examined at 3064";
  game.frame = 3063;
  tracker.update();
  EXPECT_EQ(known(), (std::list<Position>{Position(1280, 640), Position(640, 1280)}));
  // The Bunker survived the pass at 3063 because it still stood on its visible tile. Once gone, it
  // is dropped at the next examined frame.
  standing.Exists = false;
  game.frame = 3163;
  tracker.update();
  EXPECT_EQ(known(), std::list<Position>{Position(1280, 640)});
}

TEST_F(TrackerTest, APreviousTargetIsForgottenAndANewOneMustLieBeyond600)
{
  discover(&game.Foe, UnitTypes::Terran_Barracks, Position(1000, 1000));
  discover(&game.Foe, UnitTypes::Terran_Barracks, Position(1500, 1000));
  // Overwrites the sighting left by the second discovery, so that a fallback to it can be told
  // from the choice of a known building.
  tracker.lastEnemySighting = Position(3000, 3000);
  EXPECT_EQ(tracker.chooseAttackTarget(Positions::None), Position(1000, 1000));
  EXPECT_EQ(tracker.chooseAttackTarget(Position(1000, 1000)), Position(3000, 3000)) << "500 is not beyond 600";
  ASSERT_FALSE(game.printed.empty());
  EXPECT_EQ(game.printed.back(), "Removed previous enemy building position.");
  EXPECT_EQ(known(), std::list<Position>{Position(1500, 1000)});
  const size_t lines = game.printed.size();
  // The previous target (400, 1000) is not in the list, so nothing is removed, and the building
  // left is 1100 away, beyond 600.
  EXPECT_EQ(tracker.chooseAttackTarget(Position(400, 1000)), Position(1500, 1000));
  EXPECT_EQ(game.printed.size(), lines) << "an unknown previous is not announced";
}

TEST_F(TrackerTest, EnemiesAtTheNewestExpansionMakeItTheTarget)
{
  discover(&game.Foe, UnitTypes::Terran_Barracks, Position(3000, 3000));
  tracker.ownNewestExpansion = Position(800, 800);
  game.add(&game.Own, UnitTypes::Terran_Marine, Position(850, 800));
  game.add(&game.Nature, UnitTypes::Resource_Mineral_Field, Position(800, 850));
  // Own, neutral and harmless enemy units all stand close to the expansion here, and none of them
  // makes it the target.
  game.add(&game.Foe, UnitTypes::Zerg_Overlord, Position(800, 750));  // cannot attack
  EXPECT_EQ(tracker.chooseAttackTarget(Positions::None), Position(3000, 3000));
  game.add(&game.Foe, UnitTypes::Zerg_Zergling, Position(800, 990));
  EXPECT_EQ(tracker.chooseAttackTarget(Positions::None), Position(800, 800));
  // The expansion is chosen although a known previous target is passed in. Unlike in the test
  // before, that target is not removed.
  EXPECT_EQ(tracker.chooseAttackTarget(Position(3000, 3000)), Position(800, 800));
  EXPECT_TRUE(tracker.isKnownBuilding(Position(3000, 3000))) << "the previous stays known";
}
} // namespace
