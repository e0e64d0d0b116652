// The construction order on a fake Drone: approach, attempts, failure and what it gives back.
#include "CommandedUnit.h"
#include "MatchFixture.h"

#include "orders/OrderBuild.h"
#include "records/Factories.h"
#include "steps/BuildOrderStep.h"

#include <boost/make_shared.hpp>

using namespace BWAPI;

namespace
{
// Fixture in which one fake Drone holds one construction order at a time. Give hands the order
// over, Run steps it frame by frame, and the tests then read the Drone's noted commands, the log,
// the reservations and the build order.
class Construction : public MatchFixture
{
protected:
  void SetUp() override
  {
    MatchFixture::SetUp();
    Start();
    // Emptied so that whatever a test later finds in the build order was put there by the test or
    // by the order under test.
    TheGlobal->BuildOrder.clear();
    Enlist(World, Drone, &World.Own, UnitTypes::Zerg_Drone);
    AI.onUnitCreate(&Drone);
    // Throws away what start-up and the Drone's creation logged, so the next NewLog returns only
    // the test's own lines.
    NewLog();
  }

  // The order a build step gives: the site and the price reserved, the step clone holding the site.
  OrderBuild& Give(UnitType type, TilePosition site)
  {
    // The step carries a Sunken Colony as follow-up. Only an order that reached Started queues it;
    // an order that fails or is dropped earlier puts this step itself back.
    Step = boost::make_shared<BuildOrderStep>(type, 1, EBuildPlacement::Default,
                                              std::vector<StepPtr>{MakeBuildStep(UnitTypes::Zerg_Sunken_Colony, 1,
                                                                                 EBuildPlacement::Default,
                                                                                 EStepPriority::Low)},
                                              EStepPriority::High);
    Step->Location = site;
    // Site and price are reserved here because the order does not reserve them itself, it only
    // gives them back. For a Spawning Pool the reserved minerals stand at 200 after this call.
    TheGlobal->Map.Reserve(site, type);
    TheGlobal->Economy.Reserve(type);
    SetUnitOrder(&Drone, OrderBuild(type, site, Step));
    return Order();
  }

  // Looks the order up on each call, because SetUnitOrder replaces the object and a reference kept
  // from before would dangle. The cast is unchecked, so call this only while the Drone holds an
  // OrderBuild, not after it was given OrderEmpty.
  OrderBuild& Order() { return static_cast<OrderBuild&>(*GetInfoAs<UnitInfo>(&Drone)->Order); }

  // One Execute at the given frame.
  void Run(int frame)
  {
    // The frame is set first because the order times its retries and rechecks by the game's frame.
    World.Game.Frame = frame;
    Order().Execute();
  }

  // A fixture member, so it outlives the test body, and the world's pointer to it stays good until
  // then.
  CommandedUnit Drone;
  boost::shared_ptr<BuildOrderStep> Step;
};

// The Drone's commands are never queued behind what it was doing.
bool AnyQueued(const CommandedUnit& unit)
{
  // Looks through the commands noted since the list was last cleared, so a test that clears it
  // between cases checks each case alone.
  for (const NotedCommand& noted : unit.Commands)
    if (noted.Command.isQueued())
      return true;
  return false;
}

// Pixel centre of a footprint: the site's corner plus half the size, 16 pixels per tile. A
// Spawning Pool (3x2 tiles) at (20,22) gives (640 + 48, 704 + 32) = (688, 736).
Position Centre(UnitType type, TilePosition site)
{
  return Position(site.x() * 32 + type.tileWidth() * 16, site.y() * 32 + type.tileHeight() * 16);
}

// A busy Drone builds only when closer than 150 pixels for an Extractor or 40 for the other
// buildings, and the limit itself still means walking. A Drone on Guard or PlayerGuard gets the
// build command at any distance, here 2000.
TEST_F(Construction, BusyDroneApproachesIdleDroneBuildsAtOnce)
{
  const struct
  {
    UnitType type;
    BWAPI::Order order;
    double distance;
    bool builds;
  } cases[] = {
      {UnitTypes::Zerg_Extractor, Orders::MiningMinerals, 149.9, true},
      {UnitTypes::Zerg_Extractor, Orders::MiningMinerals, 150, false},
      {UnitTypes::Zerg_Extractor, Orders::Move, 400, false},
      {UnitTypes::Zerg_Spawning_Pool, Orders::Move, 39.9, true},
      {UnitTypes::Zerg_Spawning_Pool, Orders::MiningMinerals, 40, false},
      {UnitTypes::Zerg_Spawning_Pool, Orders::MiningMinerals, 149, false},
      {UnitTypes::Zerg_Spawning_Pool, Orders::Guard, 2000, true},
      {UnitTypes::Zerg_Hatchery, Orders::PlayerGuard, 2000, true},
      {UnitTypes::Zerg_Extractor, Orders::PlayerGuard, 2000, true},
  };
  const TilePosition site(20, 22);
  for (const auto& c : cases)
  {
    const std::string label = c.type.getName() + " " + c.order.getName() + " " + std::to_string(c.distance);
    Drone.CurrentOrder = c.order;
    Drone.Distance = c.distance;
    Drone.Accepts = true;
    // Cleared for each case, since the counts below start from zero.
    Drone.Commands.clear();
    Give(c.type, site);
    Run(100); // Start: to Issue, no command yet
    EXPECT_TRUE(Drone.Commands.empty()) << label;
    Run(101);
    ASSERT_EQ(Drone.Commands.size(), 1u) << label;
    const UnitCommand& command = Drone.Commands[0].Command;
    if (c.builds)
    {
      EXPECT_EQ(command.getType(), UnitCommandTypes::Build) << label;
      EXPECT_EQ(command.getTargetTilePosition(), site) << label;
      EXPECT_EQ(command.getUnitType(), c.type) << label;
      EXPECT_EQ(Order().State.Value, EOrderBuildState::Placing) << label;
      continue;
    }
    // Walking: the move goes to the footprint's centre and is checked again 20 frames later.
    EXPECT_EQ(command.getType(), UnitCommandTypes::Move) << label;
    EXPECT_EQ(command.getTargetPosition(), Centre(c.type, site)) << label;
    // The move went out at frame 101, so 120 is the last quiet frame and 121 brings the recheck.
    // The fake's distance has not changed, so the recheck sends another move and the order stays
    // in Issue.
    Run(120);
    EXPECT_EQ(Drone.Commands.size(), 1u) << label;
    Run(121);
    ASSERT_EQ(Drone.Commands.size(), 2u) << label;
    EXPECT_EQ(Drone.Commands[1].Command.getType(), UnitCommandTypes::Move) << label;
    EXPECT_EQ(Order().State.Value, EOrderBuildState::Issue) << label;
    EXPECT_FALSE(AnyQueued(Drone)) << label;
  }
  SetUnitOrder(&Drone, OrderEmpty());
}

// Frame 0 only moves the order from Start to Issue. Refused attempts follow at frames 1, 11, 21
// and so on up to 201, which is the 21st; that same frame stops the Drone and fails the order.
TEST_F(Construction, TwentyOneAttemptsTenFramesApartThenEverythingGoesBackOnce)
{
  const UnitType pool = UnitTypes::Zerg_Spawning_Pool;
  const TilePosition site(20, 22);
  Drone.CurrentOrder = Orders::Guard;
  Drone.Accepts = false;
  Give(pool, site);
  // Handing the order over destroyed its prototype, which gave nothing back.
  EXPECT_TRUE(TheGlobal->BuildOrder.empty());
  // A step already waiting, so the test can tell whether the returned step goes in front or at the
  // back.
  const StepPtr waiting = MakeBuildStep(UnitTypes::Zerg_Hydralisk_Den, 1, EBuildPlacement::Default, EStepPriority::Normal);
  TheGlobal->BuildOrder.push_back(waiting);
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, 200);
  EXPECT_EQ(NewLog(), Format("Assigned OrderBuild for Zerg Drone with id={0} for Zerg Spawning Pool at (20,22)\n",
                             Args() << Drone.Id));
  // Runs well past frame 201 to show that a failed order, though still held by the Drone, sends no
  // further build or stop.
  for (int frame = 0; frame <= 300; ++frame)
    Run(frame);

  const std::vector<NotedCommand> builds = Drone.Of(UnitCommandTypes::Build);
  ASSERT_EQ(builds.size(), 21u);
  for (std::size_t i = 0; i < builds.size(); ++i)
    EXPECT_EQ(builds[i].Frame, 1 + 10 * static_cast<int>(i)) << i;
  const std::vector<NotedCommand> stops = Drone.Of(UnitCommandTypes::Stop);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].Frame, 201);
  EXPECT_FALSE(AnyQueued(Drone));
  EXPECT_EQ(Order().State.Value, EOrderBuildState::Failed);
  EXPECT_TRUE(Order().IsFinished());
  const std::string log = NewLog();
  // Position 0 means the first refusal opens the new log; the failure line may stand anywhere
  // after it.
  EXPECT_EQ(log.find(Format("Build attempt Zerg Spawning Pool at (20,22), id={0}: success=false\n", Args() << Drone.Id)),
            0u);
  EXPECT_NE(log.find(Format("Failed building Zerg Spawning Pool at (20,22), id={0}, order=(Guard)\n", Args() << Drone.Id)),
            std::string::npos);

  // Site, price and step are back; the step looks for a site again, ahead of the steps waiting.
  EXPECT_EQ(TheGlobal->Map.ReservedAt(21, 23), 0);
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, 0);
  ASSERT_EQ(TheGlobal->BuildOrder.size(), 2u);
  // Compares addresses: the very step that was given comes back, not a clone of it.
  EXPECT_EQ(TheGlobal->BuildOrder.front().get(), Step.get());
  EXPECT_EQ(TheGlobal->BuildOrder.back(), waiting);
  EXPECT_FALSE(Step->Location.isValid());

  // Replacing the failed order logs its end and gives nothing back a second time.
  TheGlobal->Map.Reserve(site, pool); // taken meanwhile by another step
  SetUnitOrder(&Drone, OrderEmpty());
  EXPECT_EQ(NewLog(), Format("Removed OrderBuild for Zerg Drone with id={0} for Zerg Spawning Pool at (20,22) with state=3\n",
                             Args() << Drone.Id));
  EXPECT_EQ(TheGlobal->BuildOrder.size(), 2u);
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, 0);
  EXPECT_EQ(TheGlobal->Map.ReservedAt(21, 23), 1);
}

// A blocked site cuts the retries short: one refused build at frame 1, then the stop and the
// failure in that same frame.
TEST_F(Construction, LarvaOnTheSiteFailsTheFirstRefusal)
{
  const UnitType hatchery = UnitTypes::Zerg_Hatchery;
  const TilePosition site(10, 12);
  CommandedUnit larva;
  // A Hatchery is 4x3 tiles, so from (10,12) it covers x 10 to 13 and y 12 to 14.
  Enlist(World, larva, &World.Own, UnitTypes::Zerg_Larva, TilePosition(13, 14)); // the footprint's far corner
  Drone.CurrentOrder = Orders::PlayerGuard;
  Drone.Accepts = false;
  Give(hatchery, site);
  Run(0);
  Run(1);
  EXPECT_EQ(Drone.Of(UnitCommandTypes::Build).size(), 1u);
  EXPECT_EQ(Drone.Of(UnitCommandTypes::Stop).size(), 1u);
  EXPECT_EQ(Order().State.Value, EOrderBuildState::Failed);
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, 0);
  EXPECT_EQ(TheGlobal->BuildOrder.size(), 1u);
  // Just outside the footprint a larva blocks nothing.
  larva.Tile = TilePosition(14, 14);
  EXPECT_FALSE(Order().IsSiteBlocked());
  larva.Type = UnitTypes::Zerg_Lurker_Egg;
  larva.Tile = TilePosition(10, 12);
  EXPECT_TRUE(Order().IsSiteBlocked());
  larva.Type = UnitTypes::Zerg_Egg;
  larva.Tile = TilePosition(12, 13);
  EXPECT_TRUE(Order().IsSiteBlocked());
  // Still on tile (12,13), inside the footprint: the unit's type decides, and a Drone does not
  // block.
  larva.Type = UnitTypes::Zerg_Drone;
  EXPECT_FALSE(Order().IsSiteBlocked());
  SetUnitOrder(&Drone, OrderEmpty());
  // Still one step, because the failure had already returned it and the order's end adds nothing.
  EXPECT_EQ(TheGlobal->BuildOrder.size(), 1u);
  // The larva is local to this test, so it must leave both sets before it goes out of scope, or
  // they would keep dangling pointers.
  World.Game.AllUnits.erase(&larva);
  World.Own.Units.erase(&larva);
}

TEST_F(Construction, StartedConstructionQueuesTheFollowUpsAndKeepsTheReservations)
{
  const UnitType colony = UnitTypes::Zerg_Creep_Colony;
  const TilePosition site(20, 22);
  Drone.CurrentOrder = Orders::PlayerGuard;
  Give(colony, site);
  Run(0);
  Run(1); // accepted
  EXPECT_EQ(Order().State.Value, EOrderBuildState::Placing);
  // While the unit shows PlaceBuilding the order keeps waiting in Placing, without a new command.
  Drone.CurrentOrder = Orders::PlaceBuilding;
  Run(2);
  EXPECT_EQ(Order().State.Value, EOrderBuildState::Placing);
  // The game dropped the placement: the next step tries the site again.
  Drone.CurrentOrder = Orders::PlayerGuard;
  // This frame only falls back to Issue; the second build command goes out at frame 4.
  Run(3);
  EXPECT_EQ(Order().State.Value, EOrderBuildState::Issue);
  Run(4);
  EXPECT_EQ(Drone.Of(UnitCommandTypes::Build).size(), 2u);
  Drone.CurrentOrder = Orders::IncompleteBuilding;
  NewLog();
  Run(5);
  EXPECT_EQ(Order().State.Value, EOrderBuildState::Started);
  EXPECT_EQ(NewLog(), Format("Started building Zerg Creep Colony at (20,22), id={0}\n", Args() << Drone.Id));
  EXPECT_FALSE(Order().IsFinished());

  // A Started order whose unit shows Guard or ResetCollision tries the same site again in the
  // same frame.
  int frame = 6;
  std::size_t builds = 2;
  for (BWAPI::Order dropped : {Orders::Guard, Orders::ResetCollision})
  {
    Drone.CurrentOrder = dropped;
    Run(frame++);
    EXPECT_EQ(Drone.Of(UnitCommandTypes::Build).size(), ++builds) << dropped.getName();
    EXPECT_EQ(Order().State.Value, EOrderBuildState::Placing) << dropped.getName();
    Drone.CurrentOrder = Orders::IncompleteBuilding;
    Run(frame++);
    ASSERT_EQ(Order().State.Value, EOrderBuildState::Started) << dropped.getName();
  }

  // Its end queues a clone of the follow-up, gives nothing back and logs nothing.
  NewLog();
  SetUnitOrder(&Drone, OrderEmpty());
  ASSERT_EQ(TheGlobal->BuildOrder.size(), 1u);
  // The queue holds steps by their base type, so the cast checks the kind, and the assertion stops
  // the test before a null is read.
  const BuildOrderStep* sunken = dynamic_cast<const BuildOrderStep*>(TheGlobal->BuildOrder.front().get());
  ASSERT_NE(sunken, nullptr);
  EXPECT_EQ(sunken->Item.UnitType, UnitTypes::Zerg_Sunken_Colony);
  ASSERT_FALSE(Step->FollowUps.empty());
  // A different object from the template in the step, so changes to the queued one leave the
  // step's own follow-up alone.
  EXPECT_NE(TheGlobal->BuildOrder.front().get(), Step->FollowUps[0].get());
  // The reservations outlive a started order. The site is freed when the Drone turns into the
  // building, as DroneThatBecomesTheBuildingFreesItsSite shows.
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, colony.mineralPrice());
  EXPECT_EQ(TheGlobal->Map.ReservedAt(20, 22), 1);
  EXPECT_EQ(NewLog(), "");
}

// A Drone given other work before its building started gives the site, both prices and the step back.
TEST_F(Construction, DroppedBeforeTheStartGivesEverythingBack)
{
  const UnitType spire = UnitTypes::Zerg_Spire;
  const TilePosition site(20, 22);
  Drone.CurrentOrder = Orders::MiningMinerals;
  // Busy and beyond the 40 pixels, so the order walks and is still in Issue when it is replaced;
  // that is the state=2 in the log line.
  Drone.Distance = 500;
  Give(spire, site);
  EXPECT_EQ(TheGlobal->Economy.ReservedGas, spire.gasPrice());
  Run(0);
  Run(1); // walking
  NewLog();
  SetUnitOrder(&Drone, OrderEmpty());
  EXPECT_EQ(NewLog(), Format("Removed OrderBuild for Zerg Drone with id={0} for Zerg Spire at (20,22) with state=2\n",
                             Args() << Drone.Id));
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, 0);
  EXPECT_EQ(TheGlobal->Economy.ReservedGas, 0);
  EXPECT_EQ(TheGlobal->Map.ReservedAt(site.x(), site.y()), 0);
  ASSERT_EQ(TheGlobal->BuildOrder.size(), 1u);
  EXPECT_EQ(TheGlobal->BuildOrder.front().get(), Step.get());
}

// The Drone that becomes the building frees the site it had reserved, and only that site.
TEST_F(Construction, DroneThatBecomesTheBuildingFreesItsSite)
{
  const UnitType pool = UnitTypes::Zerg_Spawning_Pool;
  const TilePosition site(20, 22);
  const TilePosition other(30, 22); // another step's site
  // Covers x 30 to 32, clear of the Drone's own x 20 to 22, so the tile loop below can tell the
  // two sites apart.
  TheGlobal->Map.Reserve(other, pool);
  Drone.CurrentOrder = Orders::PlayerGuard;
  Give(pool, site);
  Run(0);
  Run(1);
  ASSERT_EQ(TheGlobal->Map.ReservedAt(site.x(), site.y()), 1);
  // The fake must already look like the unfinished building, in type, tile and completion, before
  // the morph event is reported.
  Drone.Type = pool;
  Drone.Tile = site;
  Drone.Completed = false;
  AI.onUnitMorph(&Drone);
  EXPECT_EQ(TheGlobal->OwnBuildings.Incomplete.count(&Drone), 1u);
  for (int y = 0; y < pool.tileHeight(); ++y)
    for (int x = 0; x < pool.tileWidth(); ++x)
    {
      EXPECT_EQ(TheGlobal->Map.ReservedAt(site.x() + x, site.y() + y), 0) << x << "," << y;
      EXPECT_EQ(TheGlobal->Map.ReservedAt(other.x() + x, other.y() + y), 1) << x << "," << y;
    }
}

// Carried minerals put a ReturnCargo state between Start and Issue, and the order leaves it once
// the Drone no longer carries them. Carried gas goes straight to Issue.
TEST_F(Construction, MineralsGoHomeFirstGasDoesNot)
{
  const TilePosition site(20, 22);
  Drone.CurrentOrder = Orders::PlayerGuard;
  Drone.CarryingMinerals = true;
  Give(UnitTypes::Zerg_Spawning_Pool, site);
  Run(0);
  EXPECT_EQ(Order().State.Value, EOrderBuildState::ReturnCargo);
  Run(1);
  Drone.CurrentOrder = Orders::ReturnMinerals;
  // The Drone is already on its way with the cargo, so this frame must not repeat the command: the
  // count stays at one.
  Run(2);
  EXPECT_EQ(Drone.Of(UnitCommandTypes::Return_Cargo).size(), 1u);
  EXPECT_FALSE(AnyQueued(Drone));
  EXPECT_TRUE(Drone.Of(UnitCommandTypes::Build).empty());
  Drone.CarryingMinerals = false;
  Drone.CurrentOrder = Orders::PlayerGuard;
  Run(3);
  EXPECT_EQ(Order().State.Value, EOrderBuildState::Issue);
  Run(4);
  EXPECT_EQ(Drone.Of(UnitCommandTypes::Build).size(), 1u);

  // Drops the first half's commands, so the counts below belong to the gas case alone.
  Drone.Commands.clear();
  Drone.CarryingGas = true;
  Give(UnitTypes::Zerg_Spawning_Pool, site);
  Run(10);
  EXPECT_EQ(Order().State.Value, EOrderBuildState::Issue);
  Run(11);
  EXPECT_EQ(Drone.Of(UnitCommandTypes::Build).size(), 1u);
  EXPECT_TRUE(Drone.Of(UnitCommandTypes::Return_Cargo).empty());
  SetUnitOrder(&Drone, OrderEmpty());
}

} // namespace
