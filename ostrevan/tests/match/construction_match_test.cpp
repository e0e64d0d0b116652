// Construction in simulated matches: the builder bids by distance, an add-on whose parent
// must move, and buildings and add-ons raised on Crossing from the start.
#include "OstrevanMatch.h"

#include "units/UnitGroupManager.h"

#include <BWTA.h>


using namespace BWAPI;

namespace
{
// The worker stays in the hands of a higher bidder throughout, so the construction manager keeps
// bidding without winning it and the test can move the worker about and read the bid at each
// distance.
TEST(ConstructionBids, AWorkerBidsByItsDistanceToTheNearestWaitingSite)
{
  OstrevanMatch m(bwsim::Terrain(256, 256), false);
  m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, 2, 2);
  m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, 2, 240);
  const int scv = m.match.place(m.me, UnitTypes::Terran_SCV, 4000, 4000);
  m.match.start();
  Holder holder(m.arbitrator());
  Unit* worker = m.unit(scv);
  // 95 lies above 80, the highest construction bid expected below, so the holder keeps the SCV and
  // no build order interferes with the positions set by the test.
  m.arbitrator().setBid(&holder, worker, 95);
  m.match.step();
  ASSERT_EQ(m.arbitrator().getOwner(worker), &holder);
  m.buildManager().build(UnitTypes::Terran_Supply_Depot, false, TilePosition(200, 200));
  // A task can be listed before its site is chosen, so the wait also requires a tile other than
  // None; the position read next depends on it.
  ASSERT_TRUE(m.runUntil(30, [&] {
    const auto& tasks = m.buildManager().getConstructionManager()->getTasks();
    return !tasks.empty() && tasks.front().tilePosition != TilePositions::None;
  }));
  const Position site = m.buildManager().getConstructionManager()->getTasks().front().position;
  // A depot covers 3 by 2 tiles, so its centre is 48 px right of and 32 px below the corner of
  // tile (200, 200): (6448, 6432).
  ASSERT_EQ(site, Position(200 * 32 + 48, 200 * 32 + 32));
  // Bids are looked up by controller, so the manager is first converted to the controller type the
  // arbitrator works with.
  Arbitrator::Controller<Unit*, double>* construction = m.buildManager().getConstructionManager();
  // The bid falls in a line from 80 at 10 px to 20 at 8202 px and is held at those ends. At 4106
  // px it is 80 - 4096 * 60 / 8192 = 50; at 5 px it stays 80; at (6000, 6000), about 8485 px, the
  // line would give about 17.9, so 20 holds.
  const struct
  {
    double dx, dy, bid;
  } rows[] = {{4106, 0, 50}, {0, 5, 80}, {10, 0, 80}, {3000, 4000, 80 - (5000 - 10) * 60.0 / 8192},
              {6000, 6000, 20}};
  for (const auto& row : rows)
  {
    m.match.world().setPosition(scv, site.x() - static_cast<int>(row.dx), site.y() - static_cast<int>(row.dy));
    // The bid is worked out during a frame, so the new position shows in it after this step.
    m.match.step();
    const auto* bids = m.arbitrator().bidsOn(worker);
    ASSERT_NE(bids, nullptr);
    ASSERT_TRUE(bids->contains(construction));
    const double distance = worker->getPosition().getDistance(site);
    // The tolerance of 0.02 corresponds to a little under 3 px of distance on this slope.
    EXPECT_NEAR(bids->get(construction), row.bid, 0.02)
        << "at " << distance << " px";
  }
}

TEST(ConstructionAddons, AFactoryWhoseAddonTilesAreBlockedMovesAndBuildsItsMachineShop)
{
  OstrevanMatch m(bwsim::Terrain(64, 64), false);
  m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, 50, 50);
  m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, 50, 5);
  const int factory = m.match.placeAtTile(m.me, UnitTypes::Terran_Factory, 20, 20);
  // The factory covers columns 20 to 23, and its add-on would take the 2 by 2 tiles from (24, 21).
  // The depot stands on exactly those tiles, so the shop cannot be built until the factory has
  // moved.
  m.match.placeAtTile(m.me, UnitTypes::Terran_Supply_Depot, 24, 21);
  m.match.start();
  m.giveMoney(500, 500);
  m.buildManager().build(UnitTypes::Terran_Machine_Shop);
  Unit* parent = m.unit(factory);
  // The factory is back on the ground when the wait ends, so the flight has to be remembered while
  // it happens.
  bool lifted = false;
  ASSERT_TRUE(m.runUntil(2000, [&] {
    lifted = lifted || parent->isLifted();
    return parent->getAddon() != nullptr && parent->getAddon()->isCompleted();
  }));
  EXPECT_TRUE(lifted);
  EXPECT_NE(parent->getTilePosition(), TilePosition(20, 20));
  EXPECT_FALSE(parent->isLifted());
  // One more frame lets the manager close the finished task and give up its bid on the factory.
  m.match.step();
  EXPECT_FALSE(m.arbitrator().hasBid(parent));
  // A finished building still counts as planned, so the count stays at 1 after the task is gone.
  EXPECT_EQ(m.buildManager().getPlannedCount(UnitTypes::Terran_Machine_Shop), 1);
}

// The module tells the construction manager of the loss; the add-on step itself never looks
// whether its parent still exists.
TEST(ConstructionAddons, AnAddonWhoseParentIsDestroyedGoesToAnotherFactory)
{
  OstrevanMatch m(bwsim::Terrain(64, 64), false);
  m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, 50, 50);
  m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, 50, 5);
  // Two factories with free add-on tiles, so that one is left to take over when the other dies.
  const int factories[] = {m.match.placeAtTile(m.me, UnitTypes::Terran_Factory, 10, 10),
                           m.match.placeAtTile(m.me, UnitTypes::Terran_Factory, 10, 30)};
  m.match.start();
  m.giveMoney(500, 500);
  m.buildManager().build(UnitTypes::Terran_Machine_Shop);
  const auto& tasks = m.buildManager().getConstructionManager()->getTasks();
  ASSERT_TRUE(m.runUntil(10, [&] { return !tasks.empty() && tasks.front().builderUnit != nullptr; }));
  // Either factory may be picked first, so the test reads which one was: if it is factories[0],
  // that one is killed and factories[1] is expected to take the task.
  const bool firstTaken = tasks.front().builderUnit == m.unit(factories[0]);
  Unit* other = m.unit(factories[firstTaken ? 1 : 0]);
  m.match.world().killUnit(factories[firstTaken ? 0 : 1]);
  // The front task is read without checking for an empty list: the task has to outlive its parent
  // and change its builder.
  EXPECT_TRUE(m.runUntil(10, [&] { return tasks.front().builderUnit == other; }));
}

TEST(ConstructionMatch, OnCrossingBuildingsAndAnAddonAreSitedBuiltAndReleased)
{
  OstrevanMatch m(shippedMap("Crossing"));
  m.match.start();
  m.giveMoney(3000, 1000);
  BuildManager& build = m.buildManager();
  const TilePosition start = m.self()->getStartLocation();
  const TilePosition base = BWTA::getStartLocation(m.self())->getTilePosition();
  // The placer itself picks the factory's site, searching from 8 tiles below the start, so the
  // factory stands where the placer's own rules leave room for the add-on.
  const TilePosition factorySite = build.getBuildingPlacer()->getBuildLocation(
      TilePosition(start.x(), start.y() + 8), UnitTypes::Terran_Factory);
  ASSERT_NE(factorySite, TilePositions::None);
  m.match.placeAtTile(m.me, UnitTypes::Terran_Factory, factorySite.x(), factorySite.y());
  // The module has to see the new factory before a Machine Shop is asked for.
  m.match.step();

  const UnitType types[] = {UnitTypes::Terran_Supply_Depot, UnitTypes::Terran_Barracks, UnitTypes::Terran_Refinery,
                            UnitTypes::Terran_Machine_Shop};
  EXPECT_TRUE(build.build(UnitTypes::Terran_Supply_Depot, false, start));
  EXPECT_TRUE(build.build(UnitTypes::Terran_Barracks, false, start));
  EXPECT_TRUE(build.build(UnitTypes::Terran_Refinery, false, base));
  EXPECT_TRUE(build.build(UnitTypes::Terran_Machine_Shop));
  // Checked before another frame runs: a request counts as planned at once, not when its building
  // starts.
  for (UnitType type : types)
    EXPECT_EQ(build.getPlannedCount(type), 1) << type.getName();

  ASSERT_TRUE(m.runUntil(3000, [&] {
    for (UnitType type : types)
      if (m.self()->completedUnitCount(type) < 1)
        return false;
    return true;
  })) << "frame " << m.match.world().frame();
  // The last building may have completed in the frame just played; this step lets its task be
  // removed and its bids and tiles released.
  m.match.step();

  // Planned and completed counts agree when nothing is left in work and no request was counted
  // twice.
  for (UnitType type : types)
    EXPECT_EQ(build.getPlannedCount(type), m.self()->completedUnitCount(type)) << type.getName();
  EXPECT_TRUE(build.getConstructionManager()->getTasks().empty());
  for (Unit* unit : m.self()->getUnits())
  {
    // The worker manager keeps its bid on every SCV, the production manager on the Command
    // Center that trains them; the construction manager keeps none.
    const auto* bids = m.arbitrator().bidsOn(unit);
    EXPECT_FALSE(bids && bids->contains(build.getConstructionManager())) << unit->getType().getName();
    const UnitType type = unit->getType();
    if (!type.isBuilding())
      continue;
    const TilePosition tile = unit->getTilePosition();
    const TilePosition seed = type == UnitTypes::Terran_Refinery ? base : start;
    // The shop stands wherever its factory is, and the factory was searched for from another seed,
    // so the distance limit does not apply to these two.
    if (type != UnitTypes::Terran_Machine_Shop && type != UnitTypes::Terran_Factory)
    {
      EXPECT_LE(std::abs(tile.x() - seed.x()) + std::abs(tile.y() - seed.y()), 16) << type.getName();
    }
    // Tiles are reserved while a building is pending; once it stands, its whole footprint must be
    // free of reservations.
    for (int x = tile.x(); x < tile.x() + type.tileWidth(); ++x)
      for (int y = tile.y(); y < tile.y() + type.tileHeight(); ++y)
        EXPECT_FALSE(build.getBuildingPlacer()->isReserved(x, y)) << type.getName() << " " << x << "," << y;
  }
  EXPECT_NE(m.buildManager().getBuildingPlacer(), nullptr);
}
} // namespace
