// The construction manager's task steps against a fake game: the staggered site search, the
// builder's walk and build orders, add-ons on busy and lifted parents, lost builders.
#include "production/ConstructionManager.h"

#include "FakeBuildGame.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace BWAPI;

namespace
{
// The game is set before the placer, which sizes itself to the map.
struct WithGame
{
  // The game is a member, so it is complete before this body publishes its address.
  WithGame() { Broodwar = &game; }
  // Runs after the fixture's own members are gone, so the manager and the placer can still reach
  // the game while they are destroyed.
  ~WithGame() { Broodwar = nullptr; }
  FakeBuildGame game;
};

// As a base, WithGame is built before the members below, which is what sets the game in time for
// the placer.
class ConstructionTest : public ::testing::Test, protected WithGame
{
protected:

  // Moves only the manager on. The arbitrator is not updated here, so units change hands only
  // through offer().
  void runFrame(int frame)
  {
    game.frame = frame;
    construction.update();
  }
  // The units are offered by the arbitrator, as in a match: the manager's bid on each, where it
  // has none yet, then the frame's offers (the bids' sizes are not looked at here).
  void offer(const std::set<Unit*>& units)
  {
    // A unit that already has a bid keeps it, so a test may place its own bids first.
    for (Unit* unit : units)
      if (!arbitrator.hasBid(unit))
        arbitrator.setBid(&construction, unit, 30);
    arbitrator.update();
  }
  // Tasks are counted in the manager's order. The index is not checked, so the task must still
  // exist.
  const Building& task(int index = 0) const { return *std::next(construction.getTasks().begin(), index); }

  Arbitrator::Arbitrator<Unit*, double> arbitrator;
  BuildingPlacer placer;
  // Takes the addresses of the two members above and must stay declared after them.
  ConstructionManager construction{&arbitrator, &placer};
};

TEST_F(ConstructionTest, OnlyBuildingsAreTaken)
{
  EXPECT_FALSE(construction.build(UnitTypes::Terran_Marine, TilePosition(10, 10)));
  EXPECT_TRUE(construction.build(UnitTypes::Terran_Barracks, TilePosition(10, 10)));
  // An add-on goes where its parent stands, so it is ordered without a tile.
  EXPECT_TRUE(construction.build(UnitTypes::Terran_Machine_Shop, TilePositions::None));
  // The count holds as soon as the order is taken, before a frame has run.
  EXPECT_EQ(construction.getPlannedCount(UnitTypes::Terran_Barracks), 1);
  EXPECT_EQ(construction.getPlannedCount(UnitTypes::Terran_Marine), 0);
}

TEST_F(ConstructionTest, TwoBarracksOrderedTogetherSearchOnDifferentFrames)
{
  construction.build(UnitTypes::Terran_Barracks, TilePosition(10, 10));
  construction.build(UnitTypes::Terran_Barracks, TilePosition(10, 10));
  int found[2] = {-1, -1};
  // The range is wide enough to see both searches, and only the first frame on which a task has a
  // site is kept.
  for (int frame = 0; frame < 50; ++frame)
  {
    runFrame(frame);
    for (int i = 0; i < 2; ++i)
      if (found[i] < 0 && task(i).tilePosition != TilePositions::None)
        found[i] = frame;
  }
  EXPECT_EQ(found[0], 24);
  EXPECT_EQ(found[1], 23);
  // Both wish for the same tile, so equal sites would mean that the one found on frame 23 was not
  // held when the other task searched on 24.
  EXPECT_NE(task(0).tilePosition, task(1).tilePosition);
  EXPECT_TRUE(placer.isReserved(task(0).tilePosition.x(), task(0).tilePosition.y()));
}

TEST_F(ConstructionTest, AWalkingBuilderGetsTheBuildEveryFrameOtherwiseItIsSentFirst)
{
  FakeUnit scv(UnitTypes::Terran_SCV, TilePosition(2, 2));
  construction.build(UnitTypes::Terran_Supply_Depot, TilePosition(40, 40));
  // A lone task gets its site on frame 24, so the tests of a single building start there.
  runFrame(24);
  ASSERT_EQ(task().tilePosition, TilePosition(40, 40));
  offer({&scv});
  ASSERT_EQ(task().builderUnit, &scv);
  // Within 100 pixels the builder would not be sent walking, and the right click expected next
  // would not come.
  ASSERT_GT(scv.getDistance(task().position), 100);

  // Standing idle and far away, the builder is first sent to the site.
  scv.CurrentOrder = Orders::PlayerGuard;
  runFrame(25);
  ASSERT_EQ(scv.commands.size(), 1u);
  EXPECT_EQ(scv.lastCommand(), UnitCommandTypes::Right_Click_Position);
  EXPECT_EQ(scv.commands.back().getTargetPosition(), task().position);

  // Now that it is on its way, the build order itself is repeated on each frame.
  scv.CurrentOrder = Orders::Move;
  for (int frame = 26; frame < 30; ++frame)
  {
    // Cleared on each pass, so that exactly one new command has to come from each frame.
    scv.commands.clear();
    runFrame(frame);
    ASSERT_EQ(scv.commands.size(), 1u) << frame;
    EXPECT_EQ(scv.lastCommand(), UnitCommandTypes::Build) << frame;
    EXPECT_EQ(scv.commands.back().getTargetTilePosition(), TilePosition(40, 40));
  }
  scv.Constructing = true;
  scv.commands.clear();
  runFrame(30);
  EXPECT_TRUE(scv.commands.empty()) << "a constructing builder is left alone";
}

// The builds it refuses leave its last command where it was.
TEST_F(ConstructionTest, AFarBuilderNotMovingIsSentAgainOnlyMoreThan4FramesAfterItsLastCommand)
{
  FakeUnit scv(UnitTypes::Terran_SCV, TilePosition(2, 2));
  construction.build(UnitTypes::Terran_Supply_Depot, TilePosition(40, 40));
  runFrame(24);
  offer({&scv});
  scv.CurrentOrder = Orders::PlayerGuard;
  runFrame(25);
  ASSERT_EQ(scv.lastCommand(), UnitCommandTypes::Right_Click_Position);
  ASSERT_EQ(scv.getLastCommandFrame(), 25);
  // From here the SCV refuses its commands. They are still recorded, but its last command frame
  // stays at 25.
  scv.Accepts = false;
  // Frames 26 to 29 are 1 to 4 after the walk order and try the build; frame 30 is the fifth and
  // sends the builder again.
  for (int frame = 26; frame <= 30; ++frame)
  {
    scv.commands.clear();
    runFrame(frame);
    EXPECT_EQ(scv.lastCommand(), frame < 30 ? UnitCommandTypes::Build : UnitCommandTypes::Right_Click_Position)
        << frame - 25 << " frames after";
  }
}

TEST_F(ConstructionTest, ABuilderIsSentToTheSiteAgainOnlyFromMoreThan100PixelsAway)
{
  // An SCV where the test puts it, not at a tile's centre.
  struct PlacedScv : FakeUnit
  {
    BWAPI::Position At;
    BWAPI::Position getPosition() const override { return At; }
  } scv;
  construction.build(UnitTypes::Terran_Supply_Depot, TilePosition(40, 40));
  runFrame(24);
  offer({&scv});
  const Position site = task().position;
  scv.CurrentOrder = Orders::PlayerGuard;
  // The two sides of the limit: at 100 pixels the build is tried, at 101 the builder is sent.
  const struct
  {
    int distance;
    UnitCommandType command;
  } rows[] = {{100, UnitCommandTypes::Build}, {101, UnitCommandTypes::Right_Click_Position}};
  int frame = 25;
  for (const auto& row : rows)
  {
    // The top of its box that far below the site.
    scv.At = Position(site.x(), site.y() + row.distance + UnitTypes::Terran_SCV.dimensionUp());
    scv.commands.clear();
    // Five frames is just past the wait of four, so distance alone decides between the two
    // commands.
    scv.LastCommandFrame = frame - 5;  // its last command long enough ago
    runFrame(frame++);
    EXPECT_EQ(scv.lastCommand(), row.command) << row.distance << " pixels away";
  }
}

TEST_F(ConstructionTest, AFactoryTrainingCancelsItsLastSlotBeforeItsMachineShop)
{
  FakeUnit factory(UnitTypes::Terran_Factory, TilePosition(10, 10));
  factory.Training = true;
  construction.build(UnitTypes::Terran_Machine_Shop, TilePositions::None);
  // Unlike a building that needs a site, the add-on's task is ready for a parent after its first
  // frame.
  runFrame(1);
  offer({&factory});
  // The task takes the factory's own tile, not the one where the shop will stand.
  EXPECT_EQ(task().tilePosition, TilePosition(10, 10));
  runFrame(2);
  ASSERT_EQ(factory.commands.size(), 1u);
  // BWAPI's slot number for the last unit in the queue.
  EXPECT_EQ(factory.commands[0].getSlot(), -2);
  // Either command type will do, as long as the slot is the last one.
  EXPECT_TRUE(factory.lastCommand() == UnitCommandTypes::Cancel_Train ||
              factory.lastCommand() == UnitCommandTypes::Cancel_Train_Slot);
  // Only once the factory is idle does the next frame order the add-on.
  factory.Training = false;
  runFrame(3);
  EXPECT_EQ(factory.lastCommand(), UnitCommandTypes::Build_Addon);
  EXPECT_EQ(factory.commands.back().getUnitType(), UnitTypes::Terran_Machine_Shop);
}

TEST_F(ConstructionTest, AnAddonHoldsItsParentsFootprintAndItsOwnTwoByTwoUntilItIsFinished)
{
  FakeUnit factory(UnitTypes::Terran_Factory, TilePosition(10, 10));
  construction.build(UnitTypes::Terran_Machine_Shop, TilePositions::None);
  runFrame(1);
  offer({&factory});
  // Collects the reserved tiles in a window wider than both buildings, so a tile held by mistake
  // beside them shows up too.
  auto reserved = [&] {
    std::set<std::pair<int, int>> tiles;
    for (int x = 5; x < 20; ++x)
      for (int y = 5; y < 20; ++y)
        if (placer.isReserved(x, y))
          tiles.insert({x, y});
    return tiles;
  };
  std::set<std::pair<int, int>> expected;
  // The factory covers 4 by 3 tiles from (10, 10): x from 10 to 13 and y from 10 to 12.
  for (int x = 10; x < 14; ++x)
    for (int y = 10; y < 13; ++y)
      expected.insert({x, y});
  // The shop covers 2 by 2 tiles from (14, 11), four to the right of the factory's corner and one
  // down, which makes 16 tiles in all.
  for (int x = 14; x < 16; ++x)
    for (int y = 11; y < 13; ++y)
      expected.insert({x, y});
  EXPECT_EQ(reserved(), expected);
  FakeUnit shop(UnitTypes::Terran_Machine_Shop, TilePosition(14, 11));
  // The parent now reports its add-on, which ends the task and must free the factory's tiles along
  // with the shop's.
  factory.Addon = &shop;
  runFrame(2);
  EXPECT_TRUE(construction.getTasks().empty());
  EXPECT_TRUE(reserved().empty());
}

TEST_F(ConstructionTest, ALiftedCommandCenterIsToldToLandAgainOnlyAfterTwiceTheLatency)
{
  FakeUnit center(UnitTypes::Terran_Command_Center, TilePosition(20, 20));
  center.Lifted = true;
  construction.build(UnitTypes::Terran_Comsat_Station, TilePositions::None);
  runFrame(99);
  offer({&center});
  std::vector<int> landings;
  for (int frame = 100; frame < 112; ++frame)
  {
    // Without this, a landing ordered on an earlier frame would be counted again.
    center.commands.clear();
    runFrame(frame);
    if (center.lastCommand() == UnitCommandTypes::Land)
      landings.push_back(frame);
  }
  // The latency is 2, so the wait is 4 frames: after landing at 100 the order is not yet repeated
  // at 104, but it is at 105.
  EXPECT_EQ(landings, (std::vector<int>{100, 105, 110}));
}

TEST_F(ConstructionTest, ALostBuilderSendsItsTaskBackAndTheClosestNewOneTakesIt)
{
  FakeUnit first(UnitTypes::Terran_SCV, TilePosition(30, 30));
  construction.build(UnitTypes::Terran_Supply_Depot, TilePosition(30, 30));
  runFrame(24);
  offer({&first});
  ASSERT_EQ(task().builderUnit, &first);
  // The task lets go of its builder at once; the frame run after it puts the task back to waiting
  // for another.
  construction.onRemoveUnit(&first);
  EXPECT_EQ(task().builderUnit, nullptr);
  runFrame(25);
  FakeUnit far(UnitTypes::Terran_SCV, TilePosition(2, 2));
  FakeUnit near(UnitTypes::Terran_SCV, TilePosition(34, 30));
  // Both bid for, as the bidding step would; the offer must withdraw the bid on the one left.
  for (FakeUnit* scv : {&far, &near})
    arbitrator.setBid(&construction, scv, 30);
  // The set is ordered by address, so the choice of the near SCV has to come from its distance to
  // the site.
  offer({&far, &near});
  EXPECT_EQ(task().builderUnit, &near);
  EXPECT_EQ(arbitrator.bidsOn(&far), nullptr) << "the unit left over is declined and its bid removed";
}

TEST_F(ConstructionTest, ATaskFinishedWhileWaitingForABuilderWaitsNoMore)
{
  FakeUnit first(UnitTypes::Terran_SCV, TilePosition(30, 28));
  construction.build(UnitTypes::Terran_Supply_Depot, TilePosition(30, 30));
  runFrame(24);
  offer({&first});
  // Leaves the task without a builder, so the next frame has it waiting for one.
  construction.onRemoveUnit(&first);
  runFrame(25);
  FakeUnit depot(UnitTypes::Terran_Supply_Depot, TilePosition(30, 30));
  // The finished depot appears on the site while the task is still waiting.
  game.Placed.push_back(&depot);
  runFrame(26);
  ASSERT_TRUE(construction.getTasks().empty()) << "its building stands finished";
  FakeUnit scv(UnitTypes::Terran_SCV, TilePosition(2, 2));
  // A wait left behind by the finished task would show here, as the SCV would be accepted for it.
  arbitrator.setBid(&construction, &scv, 30);
  offer({&scv});
  EXPECT_EQ(arbitrator.bidsOn(&scv), nullptr) << "nothing waits for it: declined";
}

// Each task takes the closest offered unit of its own builder type, and an add-on a parent
// without one.
TEST_F(ConstructionTest, AnOfferedUnitGoesOnlyToATaskOfItsTypeAndAnAddonOnlyToABareParent)
{
  construction.build(UnitTypes::Terran_Supply_Depot, TilePosition(40, 40));
  construction.build(UnitTypes::Terran_Machine_Shop, TilePositions::None);
  runFrame(24);
  ASSERT_EQ(task(0).tilePosition, TilePosition(40, 40));
  FakeUnit scv(UnitTypes::Terran_SCV, TilePosition(2, 2));
  FakeUnit shop(UnitTypes::Terran_Machine_Shop, TilePosition(40, 31));
  // Beside the depot's site, and nearer the shop's unset position than the bare one.
  FakeUnit withShop(UnitTypes::Terran_Factory, TilePosition(36, 30));
  withShop.Addon = &shop;
  FakeUnit bare(UnitTypes::Terran_Factory, TilePosition(4, 4));
  // Of the three, the SCV is the farthest from the depot's site, so choosing by distance without
  // the type would give the task a factory.
  offer({&scv, &withShop, &bare});
  EXPECT_EQ(task(0).builderUnit, &scv);
  EXPECT_EQ(task(1).builderUnit, &bare);
  EXPECT_EQ(arbitrator.getOwner(&scv), &construction);
  EXPECT_EQ(arbitrator.getOwner(&bare), &construction);
  // The factory with a shop fits neither task and must be left without an owner.
  EXPECT_EQ(arbitrator.getOwner(&withShop), nullptr);
}

TEST_F(ConstructionTest, AFinishedBuildingReleasesItsTilesAndCount)
{
  FakeUnit scv(UnitTypes::Terran_SCV, TilePosition(30, 28));
  construction.build(UnitTypes::Terran_Supply_Depot, TilePosition(30, 30));
  runFrame(24);
  offer({&scv});
  FakeUnit depot(UnitTypes::Terran_Supply_Depot, TilePosition(30, 30));
  // The depot has been started but is not finished, so the task must record it and go on.
  depot.Completed = false;
  game.Placed.push_back(&depot);
  runFrame(25);
  EXPECT_EQ(task().buildingUnit, &depot);
  // Finishing it is what lets the next frame close the task.
  depot.Completed = true;
  runFrame(26);
  EXPECT_TRUE(construction.getTasks().empty());
  // The task, its count, its tiles and the bid on its builder must all go together; one left
  // behind would block the site or keep the SCV from other work.
  EXPECT_EQ(construction.getPlannedCount(UnitTypes::Terran_Supply_Depot), 0);
  EXPECT_FALSE(placer.isReserved(30, 30));
  EXPECT_EQ(arbitrator.bidsOn(&scv), nullptr);
}
} // namespace
