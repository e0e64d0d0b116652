// The construction manager on Crossing: tasks and their counts, the builder bids, a Supply Depot
// built from request to completion, a Machine Shop whose Factory must move, and the rules that
// hold back, drop or cancel a task (each cancellation refunds the queue).
#include "ProductionScene.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/MainManager.h"
#include "production/BuildOrderManager.h"
#include "production/ConstructionManager.h"

#include <BWTA.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

using namespace BWAPI;

namespace
{
// The enemy's buildings near a place, by kind, as the test sets them.
class SceneEnemy : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  int countEnemyBuildingsNear(int, Position, std::string kind) override { return Near[kind]; }
  std::map<std::string, int> Near;
};

class BramixConstruction : public ProductionScene
{
protected:
  BramixConstruction()
      : Queue(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        Construction(&Arbiter, State.get(), &Home, Placer.get())
  {
    buildOrderManager = &Queue;
    enemyProfile = nullptr;  // an earlier scene's profile may be gone without clearing it
    GiveMoney(5000, 5000);
    for (Unit* unit : Broodwar->self()->getUnits())
      if (unit->getType().isWorker())
        Scvs.push_back(unit);
    Natural = nullptr;
    for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
      if (location != BWTA::getStartLocation(Broodwar->self()) &&
          (Natural == nullptr || location->getGroundDistance(BWTA::getStartLocation(Broodwar->self())) <
                                     Natural->getGroundDistance(BWTA::getStartLocation(Broodwar->self()))))
        Natural = location;
  }
  ~BramixConstruction() override { buildOrderManager = nullptr; }

  void SetUp() override { ASSERT_FALSE(Scvs.empty()) << "the scene starts with its SCVs"; }

  void Frame(int frames = 1)
  {
    for (int i = 0; i < frames; ++i)
    {
      Match.step(1);
      Refresh();
      Construction.update();
      Arbiter.update();
    }
  }

  double BidOn(Unit* unit)
  {
    for (const auto& [bidder, bid] : Arbiter.getAllBidders(unit))
      if (bidder == &Construction)
        return bid;
    return 0;
  }

  // A queued task whose site is already chosen there.
  ConstructionTask& Sited(UnitType type, TilePosition tile, TilePosition goal = TilePositions::None)
  {
    Construction.build(type, goal == TilePositions::None ? tile : goal);
    if (Construction.tasks.empty())
      throw std::runtime_error("no task was queued");  // fails the test without reading an empty list
    ConstructionTask& task = Construction.tasks.back();
    task.tile = tile;
    task.position = Position(tile.x() * 32 + 16 * type.tileWidth(), tile.y() * 32 + 16 * type.tileHeight());
    task.region = BWTA::getRegion(tile);
    return task;
  }

  // Forgets every task, with the pointers to them.
  void ClearTasks()
  {
    Construction.tasks.clear();
    Construction.tasksNeedingBuilder.clear();
    Construction.builderTasks.clear();
  }

  TilePosition FreeSite(UnitType type) { return Placer->getBuildLocation(Home.HomeTile, type, 0); }

  // The chokepoint nearest the Command Center of those narrow enough for a crowd to block.
  BWTA::Chokepoint* NarrowChokepointNearestHome()
  {
    BWTA::Chokepoint* narrow = nullptr;
    for (BWTA::Chokepoint* choke : BWTA::getChokepoints())
      if (choke->getWidth() <= 120 &&
          (narrow == nullptr || choke->getCenter().getApproxDistance(Depot->getPosition()) <
                                    narrow->getCenter().getApproxDistance(Depot->getPosition())))
        narrow = choke;
    return narrow;
  }

  // Completed Factories on free sites, each with its add-on room reserved.
  void PlaceFactories(int count)
  {
    for (int i = 0; i < count; ++i)
    {
      const TilePosition site = FreeSite(UnitTypes::Terran_Factory);
      PlaceAtTile(Me, UnitTypes::Terran_Factory, site.x(), site.y());
      Placer->reserveTiles(site, 6, 3);
    }
  }

  // A Factory on a free site, lifted and idle where it stood.
  Unit* LiftedFactory(TilePosition& site)
  {
    site = FreeSite(UnitTypes::Terran_Factory);
    Unit* factory = PlaceAtTile(Me, UnitTypes::Terran_Factory, site.x(), site.y());
    if (factory == nullptr || !factory->lift())
      return nullptr;
    for (int i = 0; i < 200 && !(factory->isLifted() && factory->isIdle()); ++i)
      Match.step(1);
    Refresh();
    return factory->isLifted() ? factory : nullptr;
  }

  BuildOrderManager Queue;
  Arbitrator::Arbitrator<Unit*, double> Arbiter;
  ConstructionManager Construction;
  std::vector<Unit*> Scvs;
  BWTA::BaseLocation* Natural = nullptr;
};

TEST_F(BramixConstruction, TasksAreCountedPerRequestAndExpansionsPerBaseLocation)
{
  EXPECT_FALSE(Construction.build(UnitTypes::Terran_Marine, Home.HomeTile));
  const TilePosition seed(Home.HomeTile.x() + 6, Home.HomeTile.y());
  EXPECT_TRUE(Construction.build(UnitTypes::Terran_Supply_Depot, seed));
  EXPECT_TRUE(Construction.build(UnitTypes::Terran_Supply_Depot, seed));
  ASSERT_EQ(Construction.tasks.size(), 2u);
  EXPECT_EQ(Construction.getPlannedCount(UnitTypes::Terran_Supply_Depot), 2);
  EXPECT_EQ(Construction.getPlannedCount(UnitTypes::Terran_Marine), 0);

  // The first matching task decides, even when a later one has no building.
  Construction.tasks.front().building = Depot;
  EXPECT_TRUE(Construction.isQueuedAt(UnitTypes::Terran_Supply_Depot, false, seed));
  EXPECT_FALSE(Construction.isQueuedAt(UnitTypes::Terran_Supply_Depot, true, seed));
  Construction.tasks.front().building = nullptr;

  ASSERT_NE(Natural, nullptr);
  Construction.build(UnitTypes::Terran_Command_Center, Natural->getTilePosition());
  Construction.build(UnitTypes::Terran_Command_Center, Natural->getTilePosition());
  Construction.build(UnitTypes::Terran_Command_Center, TilePosition(Natural->getTilePosition().x() + 1,
                                                                    Natural->getTilePosition().y()));
  EXPECT_EQ(Construction.countPlannedExpansions(false), 1);
  EXPECT_EQ(Construction.plannedExpansionCount, 1);
}

TEST_F(BramixConstruction, AWorkerBidsByDistanceToTheNearestWaitingSite)
{
  ASSERT_FALSE(Scvs.empty());
  Unit* scv = Scvs.front();
  const struct
  {
    int offset;
    double bid;
  } cases[] = {{8, 80.0}, {5000, 80.0 - 60.0 * 4990 / 8192}, {20000, 20.0}};
  for (const auto& c : cases)
  {
    ClearTasks();
    ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, FreeSite(UnitTypes::Terran_Supply_Depot));
    task.position = Position(scv->getPosition().x() + c.offset, scv->getPosition().y());
    Construction.update();  // the task starts waiting
    Construction.update();
    EXPECT_NEAR(BidOn(scv), c.bid, 1e-9) << c.offset;
  }
  // A builder already held gets no new bid.
  Arbiter.removeBid(&Construction, scv);
  Construction.builderTasks[scv] = &Construction.tasks.back();
  Construction.update();
  EXPECT_EQ(BidOn(scv), 0);

  // An add-on's parent bids 80 wherever it stands.
  const TilePosition site = FreeSite(UnitTypes::Terran_Factory);
  Unit* factory = PlaceAtTile(Me, UnitTypes::Terran_Factory, site.x(), site.y());
  Construction.build(UnitTypes::Terran_Machine_Shop, site);
  Construction.update();
  Construction.update();
  EXPECT_EQ(BidOn(factory), 80.0);
}

// Offered workers, a waiting task takes the one nearest its site, owns it and bids 100 on it;
// the rest are declined and their bids withdrawn.
TEST_F(BramixConstruction, AnOfferTakesTheWorkerNearestTheSiteAndDeclinesTheRest)
{
  ASSERT_GE(Scvs.size(), 2u);
  Unit* nearest = Scvs[0];
  Unit* other = Scvs[1];
  ASSERT_NE(nearest->getPosition(), other->getPosition());
  ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, FreeSite(UnitTypes::Terran_Supply_Depot));
  task.position = nearest->getPosition();
  Construction.update();  // the task starts waiting
  Construction.update();
  ASSERT_GT(BidOn(nearest), 0);
  ASSERT_GT(BidOn(other), 0);
  Arbiter.update();  // offers every worker bid on
  EXPECT_EQ(task.builder, nearest);
  EXPECT_EQ(Construction.builderTasks[nearest], &task);
  EXPECT_EQ(BidOn(nearest), 100.0);
  EXPECT_EQ(BidOn(other), 0);
  EXPECT_EQ(Arbiter.owners[nearest], &Construction);
  EXPECT_EQ(Arbiter.owners.count(other), 0u);
  EXPECT_TRUE(Construction.tasksNeedingBuilder[UnitTypes::Terran_SCV].empty());
}

TEST_F(BramixConstruction, ASupplyDepotIsBuiltByAnOfferedScvThatIsThenReleased)
{
  ASSERT_TRUE(Construction.build(UnitTypes::Terran_Supply_Depot, Home.HomeTile));
  Unit* builder = nullptr;
  for (int frame = 0; frame < 3000 && !Construction.tasks.empty(); ++frame)
  {
    Frame();
    if (builder == nullptr && !Construction.tasks.empty())
      builder = Construction.tasks.front().builder;
  }
  ASSERT_NE(builder, nullptr);
  EXPECT_TRUE(Construction.tasks.empty());
  EXPECT_EQ(Construction.getPlannedCount(UnitTypes::Terran_Supply_Depot), 0);
  EXPECT_TRUE(Construction.builderTasks.empty());
  EXPECT_EQ(Broodwar->self()->completedUnitCount(UnitTypes::Terran_Supply_Depot), 1);
  EXPECT_EQ(BidOn(builder), 0);
  EXPECT_EQ(Queue.usedMinerals, 0);  // completed: no refund
}

TEST_F(BramixConstruction, OfTwoTasksSharingABuilderTheEarlierKeepsIt)
{
  Unit* scv = Scvs.front();
  const TilePosition site = FreeSite(UnitTypes::Terran_Supply_Depot);
  ConstructionTask& first = Sited(UnitTypes::Terran_Supply_Depot, site);
  ConstructionTask& second = Sited(UnitTypes::Terran_Supply_Depot, TilePosition(site.x(), site.y() + 4));
  first.builder = second.builder = scv;
  Construction.builderTasks[scv] = &second;
  Construction.update();
  EXPECT_EQ(first.builder, scv);
  EXPECT_EQ(second.builder, nullptr);
  EXPECT_EQ(Construction.builderTasks[scv], &first);
  EXPECT_EQ(Construction.tasksNeedingBuilder[UnitTypes::Terran_SCV].count(&second), 1u);
  // Removing the keeper leaves no entry naming a gone task.
  Construction.onRemoveUnit(scv);
  EXPECT_EQ(first.builder, nullptr);
  EXPECT_TRUE(Construction.builderTasks.empty());
}

TEST_F(BramixConstruction, AHeldBackTaskLetsItsBuilderGoAndLeavesAnEntryOfAnotherTask)
{
  PlaceFactories(2);
  GiveMoney(100, 0);
  Refresh();
  ASSERT_TRUE(ConstructionManager::isHeldBack(UnitTypes::Terran_Factory));
  Unit* scv = Scvs.front();
  const TilePosition site = FreeSite(UnitTypes::Terran_Supply_Depot);
  for (bool own : {true, false})
  {
    SCOPED_TRACE(own ? "the entry names the held task" : "the entry names another task");
    ClearTasks();
    ConstructionTask& held = Sited(UnitTypes::Terran_Factory, FreeSite(UnitTypes::Terran_Factory));
    ConstructionTask& other = Sited(UnitTypes::Terran_Supply_Depot, site);
    held.builder = scv;
    other.builder = own ? nullptr : scv;
    Construction.builderTasks[scv] = own ? &held : &other;
    Construction.update();
    EXPECT_EQ(held.builder, nullptr);
    if (own)
      EXPECT_EQ(Construction.builderTasks.count(scv), 0u);
    else
      EXPECT_EQ(Construction.builderTasks[scv], &other);
  }
}

TEST_F(BramixConstruction, ASiteStillBlockedAfter240FramesIsSearchedAnew)
{
  Unit* scv = Scvs.front();
  const TilePosition site(scv->getTilePosition().x(), scv->getTilePosition().y());
  ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, site);
  task.position = scv->getPosition();  // the builder stands at the site
  PlaceAtTile(Me, UnitTypes::Terran_Missile_Turret, site.x(), site.y());  // blocks it
  task.builder = scv;
  lastBuilderOrderFrame[scv] = State->frame;
  Construction.update();
  EXPECT_EQ(task.tile, site);
  Match.step(241);
  Refresh();
  Construction.update();
  EXPECT_EQ(task.tile, TilePositions::None);
  EXPECT_EQ(task.position, Positions::None);
  lastBuilderOrderFrame.erase(scv);
}

// At a blocked site the builder waits 240 frames before the site is searched anew; past 960
// the wait starts over instead.
TEST_F(BramixConstruction, ABlockedSiteIsSearchedAnewPast240FramesOfWaitAndPast960TheWaitStartsOver)
{
  Unit* scv = Scvs.front();
  const TilePosition site(scv->getTilePosition().x(), scv->getTilePosition().y());
  PlaceAtTile(Me, UnitTypes::Terran_Missile_Turret, site.x(), site.y());  // blocks it
  const int frame = 3001;
  for (const auto& [waited, searched] :
       {std::pair{240, false}, std::pair{241, true}, std::pair{960, true}, std::pair{961, false}})
  {
    SCOPED_TRACE(waited);
    ClearTasks();
    ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, site);
    task.position = scv->getPosition();  // the builder stands at the site
    task.builder = task.lastBuilder = scv;
    Construction.builderTasks[scv] = &task;
    lastBuilderOrderFrame[scv] = frame - waited;
    State->frame = frame;
    Construction.update();
    EXPECT_EQ(task.tile == TilePositions::None, searched);
    EXPECT_EQ(lastBuilderOrderFrame[scv], waited > 960 ? frame : frame - waited);
  }
  lastBuilderOrderFrame.erase(scv);
}

// A finished building takes its task out of the planned count until the task goes; a lost one
// no longer does.
TEST_F(BramixConstruction, AFinishedBuildingLeavesThePlannedCountUntilItIsLost)
{
  const TilePosition site = FreeSite(UnitTypes::Terran_Supply_Depot);
  ASSERT_NE(site, TilePositions::None);
  ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, site);
  ASSERT_EQ(Construction.getPlannedCount(UnitTypes::Terran_Supply_Depot), 1);
  Unit* depot = PlaceAtTile(Me, UnitTypes::Terran_Supply_Depot, site.x(), site.y(), false);
  ASSERT_NE(depot, nullptr);
  task.building = depot;
  EXPECT_EQ(Construction.getPlannedCount(UnitTypes::Terran_Supply_Depot), 1);
  Match.world().unit(depot->getID()).completed = true;
  Match.step(1);
  ASSERT_TRUE(depot->isCompleted());
  EXPECT_EQ(Construction.getPlannedCount(UnitTypes::Terran_Supply_Depot), 0);
  // Another type's finished building counts for its own type only.
  const TilePosition other = FreeSite(UnitTypes::Terran_Barracks);
  ASSERT_NE(other, TilePositions::None);
  ConstructionTask& barracksTask = Sited(UnitTypes::Terran_Barracks, other);
  barracksTask.building = PlaceAtTile(Me, UnitTypes::Terran_Barracks, other.x(), other.y());
  ASSERT_NE(barracksTask.building, nullptr);
  EXPECT_EQ(Construction.getPlannedCount(UnitTypes::Terran_Barracks), 0);
  EXPECT_EQ(Construction.getPlannedCount(UnitTypes::Terran_Supply_Depot), 0);
  Match.world().killUnit(depot->getID());
  Match.step(1);
  ASSERT_FALSE(depot->exists());
  EXPECT_EQ(Construction.getPlannedCount(UnitTypes::Terran_Supply_Depot), 1);
}

TEST_F(BramixConstruction, ProductionBuildingsAreHeldBackWhileTheEconomyAndArmyAreSmall)
{
  for (int i = 0; i < 9; ++i)
    PlaceAt(Me, UnitTypes::Terran_Marine, Depot->getPosition().x() - 150 + 16 * i, Depot->getPosition().y() + 120);
  GiveMoney(460, 100);
  Refresh();
  ASSERT_EQ(ownWarUnits.size(), 9u);
  EXPECT_FALSE(ConstructionManager::isHeldBack(UnitTypes::Terran_Factory));
  PlaceFactories(2);
  GiveMoney(460, 100);
  Refresh();
  EXPECT_TRUE(ConstructionManager::isHeldBack(UnitTypes::Terran_Factory));
  EXPECT_FALSE(ConstructionManager::isHeldBack(UnitTypes::Terran_Supply_Depot));
  EXPECT_FALSE(ConstructionManager::isHeldBack(UnitTypes::Terran_Machine_Shop));
  const TilePosition site = FreeSite(UnitTypes::Terran_Factory);
  PlaceAtTile(Me, UnitTypes::Terran_Factory, site.x(), site.y());
  GiveMoney(700, 250);
  Refresh();
  EXPECT_FALSE(ConstructionManager::isHeldBack(UnitTypes::Terran_Factory));
  GiveMoney(699, 250);
  Refresh();
  EXPECT_TRUE(ConstructionManager::isHeldBack(UnitTypes::Terran_Factory));
}

// Each bound of the hold: the first limit (two Factories or Starports, four Barracks) holds while
// short of 450 minerals and 180 gas, under 10 war units and at most 180 supply; one more holds
// unless 700 minerals and 250 gas, 12 war units or more than 220 supply are reached.
TEST_F(BramixConstruction, EachBoundOfTheHoldOnProductionBuildingsHasACaseOnEitherSide)
{
  const UnitType factory = UnitTypes::Terran_Factory, barracks = UnitTypes::Terran_Barracks,
                 starport = UnitTypes::Terran_Starport;
  const struct
  {
    UnitType type;
    int count, warUnits, minerals, gas, supply;
    bool held;
  } cases[] = {
      {factory, 1, 0, 0, 0, 20, false},      {factory, 2, 0, 0, 0, 20, true},
      {factory, 2, 0, 449, 180, 20, true},   {factory, 2, 0, 450, 179, 20, true},
      {factory, 2, 0, 450, 180, 20, false},  {factory, 2, 0, 0, 0, 180, true},
      {factory, 2, 0, 0, 0, 181, false},     {factory, 3, 0, 450, 180, 20, true},
      {factory, 3, 0, 700, 250, 20, false},  {factory, 3, 0, 699, 250, 20, true},
      {factory, 3, 0, 700, 249, 20, true},   {factory, 3, 0, 450, 180, 220, true},
      {factory, 3, 0, 450, 180, 221, false}, {barracks, 3, 0, 0, 0, 20, false},
      {barracks, 4, 0, 0, 0, 20, true},      {barracks, 4, 0, 450, 180, 20, false},
      {barracks, 5, 0, 450, 180, 20, true},  {starport, 1, 0, 0, 0, 20, false},
      {starport, 2, 0, 0, 0, 20, true},      {starport, 2, 9, 0, 0, 20, true},
      {starport, 2, 10, 0, 0, 20, false},    {factory, 3, 10, 0, 0, 20, true},
      {factory, 3, 11, 450, 180, 20, true},  {factory, 3, 12, 450, 180, 20, false},
  };
  int marines = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.type.getName() << ", " << c.warUnits << " war units, "
                                    << c.minerals << "/" << c.gas << ", supply " << c.supply);
    // The rows only add buildings and units.
    while (static_cast<int>(ownBuildings.ofType(c.type).size()) < c.count)
    {
      const TilePosition site = FreeSite(c.type);
      ASSERT_NE(site, TilePositions::None);
      ASSERT_NE(PlaceAtTile(Me, c.type, site.x(), site.y()), nullptr);
      Placer->reserveTiles(site, c.type == barracks ? 4 : 6, 3);
    }
    for (; marines < c.warUnits; ++marines)
      PlaceAt(Me, UnitTypes::Terran_Marine, Depot->getPosition().x() - 150 + 16 * marines,
              Depot->getPosition().y() + 120);
    ASSERT_EQ(static_cast<int>(ownBuildings.ofType(c.type).size()), c.count);
    ASSERT_EQ(static_cast<int>(ownWarUnits.size()), c.warUnits);
    GiveMoney(c.minerals, c.gas);
    // The supply as the row sets it, then as the units count it again before the world steps.
    int& supply = Match.world().player(Me).supplyUsed[Races::Terran.getID()];
    const int counted = supply;
    supply = c.supply;
    ASSERT_EQ(Broodwar->self()->supplyUsed(), c.supply);
    EXPECT_EQ(ConstructionManager::isHeldBack(c.type), c.held);
    supply = counted;
  }
}

TEST_F(BramixConstruction, AZerglingNearAnUnstartedSiteDropsItKeepsABunkerAndCancelsACommandCenter)
{
  const TilePosition site = FreeSite(UnitTypes::Terran_Supply_Depot);
  const Position centre(site.x() * 32 + 32, site.y() * 32 + 32);
  const struct
  {
    UnitType type;
    UnitType enemy;
    bool siteKept;
    bool taskKept;
  } cases[] = {
      {UnitTypes::Terran_Supply_Depot, UnitTypes::Zerg_Zergling, false, true},
      {UnitTypes::Terran_Bunker, UnitTypes::Zerg_Zergling, true, true},
      {UnitTypes::Terran_Command_Center, UnitTypes::Zerg_Zergling, false, false},
      {UnitTypes::Terran_Supply_Depot, UnitTypes::Terran_SCV, true, true},
  };
  for (const auto& c : cases)
  {
    ClearTasks();
    Queue.usedMinerals = 0;
    const int enemy = Match.place(Foe, c.enemy, centre.x() + 300, centre.y());
    Match.step(1);
    Refresh();
    ASSERT_EQ(enemyUnits.size(), 1u);
    ConstructionTask& task = Sited(c.type, site);
    task.position = centre;
    Construction.update();
    ASSERT_EQ(Construction.tasks.size(), c.taskKept ? 1u : 0u) << c.type.getName();
    if (c.taskKept)
      EXPECT_EQ(Construction.tasks.front().tile != TilePositions::None, c.siteKept) << c.type.getName();
    else
      EXPECT_EQ(Queue.usedMinerals, -c.type.mineralPrice());
    Match.world().killUnit(enemy);
    Match.step(1);
    Refresh();
  }
}

// A task without a site searches one on every 24th frame counted with its place in the list,
// and takes the footprint's centre, region and tiles.
TEST_F(BramixConstruction, ATaskSearchesItsSiteOnEvery24thFrameAndTakesTheFootprintsCentre)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot;
  ASSERT_TRUE(Construction.build(depot, Home.HomeTile));
  ConstructionTask& task = Construction.tasks.back();
  State->frame = 22;  // the first task: frame + 1
  Construction.update();
  EXPECT_EQ(task.tile, TilePositions::None);
  State->frame = 23;
  Construction.update();
  const TilePosition site = task.tile;
  ASSERT_NE(site, TilePositions::None);
  EXPECT_EQ(task.position, Position(site.x() * 32 + 48, site.y() * 32 + 32));
  EXPECT_EQ(task.region, BWTA::getRegion(site));
  EXPECT_TRUE(Placer->reservedTiles.get(site.x() + 2, site.y() + 1));
  EXPECT_FALSE(Placer->reservedTiles.get(site.x() + 3, site.y() + 1));
  EXPECT_FALSE(Placer->reservedTiles.get(site.x(), site.y() + 2));
}

// A Command Center planned where one of ours already stands within 350 pixels of the goal is
// cancelled; another building there does not count.
TEST_F(BramixConstruction, ACommandCenterTaskIsCancelledWhereOneOfOursStandsNearItsGoal)
{
  ASSERT_NE(Natural, nullptr);
  const TilePosition goal = Natural->getTilePosition();
  for (UnitType standing : {UnitTypes::Terran_Supply_Depot, UnitTypes::Terran_Command_Center})
  {
    SCOPED_TRACE(standing.getName());
    Unit* unit = PlaceAtTile(Me, standing, goal.x() + 5, goal.y());
    ASSERT_NE(unit, nullptr);
    ClearTasks();
    Queue.usedMinerals = 0;
    Sited(UnitTypes::Terran_Command_Center, goal, goal);
    Construction.update();
    const bool center = standing == UnitTypes::Terran_Command_Center;
    EXPECT_EQ(Construction.tasks.size(), center ? 0u : 1u);
    EXPECT_EQ(Queue.usedMinerals, center ? -400 : 0);
    Match.world().killUnit(unit->getID());
    Match.step(1);
    Refresh();
  }
}

TEST_F(BramixConstruction, ACommandCenterSiteTenTilesFromItsGoalIsCancelledWithARefund)
{
  ASSERT_NE(Natural, nullptr);
  const TilePosition goal = Natural->getTilePosition();
  const struct
  {
    int dx, dy;
    bool kept;
  } cases[] = {{7, 7, true}, {6, 8, false}};
  for (const auto& c : cases)
  {
    ClearTasks();
    Queue.usedMinerals = Queue.usedGas = 0;
    Sited(UnitTypes::Terran_Command_Center, TilePosition(goal.x() + c.dx, goal.y() + c.dy), goal);
    Construction.update();
    EXPECT_EQ(Construction.tasks.size(), c.kept ? 1u : 0u) << c.dx << "," << c.dy;
    EXPECT_EQ(Queue.usedMinerals, c.kept ? 0 : -400);
  }
}

TEST_F(BramixConstruction, AThirdBuilderCancelsFromFrame6000OrAtAnyFrameUnderConstruction)
{
  Unit* scv = Scvs.front();
  const TilePosition site = FreeSite(UnitTypes::Terran_Supply_Depot);
  const struct
  {
    int frame;
    bool started;
    bool kept;
  } cases[] = {{5999, false, true}, {6000, false, false}, {100, true, false}};
  for (const auto& c : cases)
  {
    ClearTasks();
    ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, site);
    if (c.started)
      task.building = PlaceAtTile(Me, UnitTypes::Terran_Supply_Depot, site.x(), site.y(), false);
    task.builder = scv;
    task.lastBuilder = Scvs.back();
    task.builderChanges = 2;
    State->frame = c.frame;
    Construction.update();
    EXPECT_EQ(Construction.tasks.size(), c.kept ? 1u : 0u) << c.frame;
  }
}
TEST_F(BramixConstruction, AFactoryWhoseAddonSpaceIsBlockedMovesThenBuildsItsMachineShop)
{
  const TilePosition start = FreeSite(UnitTypes::Terran_Factory);
  Unit* factory = PlaceAtTile(Me, UnitTypes::Terran_Factory, start.x(), start.y());
  ASSERT_NE(factory, nullptr);
  PlaceAtTile(Me, UnitTypes::Terran_Supply_Depot, start.x() + 4, start.y() + 1);
  ASSERT_TRUE(Construction.build(UnitTypes::Terran_Machine_Shop, start));
  bool lifted = false;
  for (int frame = 0; frame < 4000 && !Construction.tasks.empty(); ++frame)
  {
    Frame();
    lifted = lifted || factory->isLifted();
  }
  EXPECT_TRUE(lifted);
  ASSERT_TRUE(Construction.tasks.empty());
  EXPECT_NE(factory->getTilePosition(), start);
  ASSERT_NE(factory->getAddon(), nullptr);
  EXPECT_TRUE(factory->getAddon()->isCompleted());
  EXPECT_EQ(Queue.usedMinerals, 0);

  // A Factory that has its Machine Shop is never taken for another one.
  Construction.build(UnitTypes::Terran_Machine_Shop, start);
  Frame(3);
  EXPECT_EQ(BidOn(factory), 0);
  Construction.onOffer({factory});
  EXPECT_TRUE(Construction.builderTasks.empty());
  ASSERT_FALSE(Construction.tasks.empty());
  EXPECT_EQ(Construction.tasks.front().builder, nullptr);
}

TEST_F(BramixConstruction, AParentWithABlockedAddonSpaceSearchesANewSiteAComsatsOnlyRingOne)
{
  const TilePosition academy = FreeSite(UnitTypes::Terran_Academy);
  PlaceAtTile(Me, UnitTypes::Terran_Academy, academy.x(), academy.y());
  const TilePosition start = FreeSite(UnitTypes::Terran_Factory);
  Unit* factory = PlaceAtTile(Me, UnitTypes::Terran_Factory, start.x(), start.y());
  ASSERT_NE(factory, nullptr);
  const TilePosition home = Depot->getTilePosition();
  for (Unit* parent : {factory, Depot})
  {
    const TilePosition tile = parent->getTilePosition();
    PlaceAtTile(Me, UnitTypes::Terran_Missile_Turret, tile.x() + 4, tile.y() + 1);
  }
  const struct
  {
    UnitType addon;
    TilePosition tile;
    bool found;  // beyond ring 1 only the unlimited search finds a site
  } cases[] = {{UnitTypes::Terran_Machine_Shop, start, true}, {UnitTypes::Terran_Comsat_Station, home, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.addon.getName());
    ClearTasks();
    ASSERT_TRUE(Construction.build(c.addon, c.tile));
    for (int frame = 0; frame < 50 && Construction.tasks.front().builder == nullptr; ++frame)
      Frame();
    const ConstructionTask& task = Construction.tasks.front();
    ASSERT_NE(task.builder, nullptr);
    EXPECT_EQ(task.tile != TilePositions::None, c.found);
    EXPECT_NE(task.tile, c.tile);
  }
}

TEST_F(BramixConstruction, AComsatStationWhoseCommandCenterWouldHaveToMoveIsCancelled)
{
  const TilePosition academy = FreeSite(UnitTypes::Terran_Academy);
  PlaceAtTile(Me, UnitTypes::Terran_Academy, academy.x(), academy.y());
  const TilePosition home = Depot->getTilePosition();
  PlaceAtTile(Me, UnitTypes::Terran_Supply_Depot, home.x() + 4, home.y() + 1);
  ASSERT_TRUE(Construction.build(UnitTypes::Terran_Comsat_Station, home));
  for (int frame = 0; frame < 10 && !Construction.tasks.empty(); ++frame)
    Frame();
  EXPECT_TRUE(Construction.tasks.empty());
  EXPECT_FALSE(Depot->isLifted());
  EXPECT_EQ(Queue.usedMinerals, -UnitTypes::Terran_Comsat_Station.mineralPrice());
  EXPECT_EQ(Queue.usedGas, -UnitTypes::Terran_Comsat_Station.gasPrice());
}
TEST_F(BramixConstruction, RemoteStaticDefenceIsCancelledOnlyOnceTwoTurretsStand)
{
  ASSERT_NE(Natural, nullptr);
  const TilePosition remote(Natural->getTilePosition().x(), Natural->getTilePosition().y() + 5);
  ASSERT_NE(BWTA::getRegion(remote), Home.HomeRegion);
  for (int turrets = 1; turrets <= 2; ++turrets)
  {
    const TilePosition site = FreeSite(UnitTypes::Terran_Missile_Turret);
    PlaceAtTile(Me, UnitTypes::Terran_Missile_Turret, site.x(), site.y());
    ClearTasks();
    Sited(UnitTypes::Terran_Bunker, remote);
    Construction.update();
    EXPECT_EQ(Construction.tasks.size(), turrets < 2 ? 1u : 0u) << turrets;
  }
}

// With two Turrets standing, static defence is kept at home, within 288 pixels of the defended
// chokepoint or within 450 of a Command Center; elsewhere it is cancelled.
TEST_F(BramixConstruction, RemoteStaticDefenceIsKeptAtHomeByTheDefendedChokepointOrByACommandCenter)
{
  ASSERT_NE(Natural, nullptr);
  const TilePosition inside = FreeSite(UnitTypes::Terran_Bunker);
  ASSERT_EQ(BWTA::getRegion(inside), Home.HomeRegion);
  const TilePosition remote(Natural->getTilePosition().x(), Natural->getTilePosition().y() + 5);
  ASSERT_NE(BWTA::getRegion(remote), Home.HomeRegion);
  for (int turrets = 0; turrets < 2; ++turrets)
  {
    const TilePosition site = FreeSite(UnitTypes::Terran_Missile_Turret);
    ASSERT_NE(PlaceAtTile(Me, UnitTypes::Terran_Missile_Turret, site.x(), site.y()), nullptr);
  }
  const struct
  {
    const char* name;
    bool atHome;
    int chokeTiles;  // the defended chokepoint that many tiles right of the site; 0 none
    bool commandCenter;
    bool kept;
  } cases[] = {{"remote", false, 0, false, false},
               {"at home", true, 0, false, true},
               {"8 tiles from the chokepoint", false, 8, false, true},
               {"9 tiles from the chokepoint", false, 9, false, false},
               {"by a Command Center", false, 0, true, true}};
  for (const auto& c : cases)
  {
    const TilePosition site = c.atHome ? inside : remote;
    State->defenseChokepointTile =
        c.chokeTiles != 0 ? TilePosition(site.x() + c.chokeTiles, site.y()) : TilePositions::None;
    if (c.commandCenter)
    {
      ASSERT_NE(PlaceAtTile(Me, UnitTypes::Terran_Command_Center, Natural->getTilePosition().x(),
                            Natural->getTilePosition().y()),
                nullptr);
    }
    ClearTasks();
    Sited(UnitTypes::Terran_Bunker, site);
    Construction.update();
    EXPECT_EQ(Construction.tasks.size(), c.kept ? 1u : 0u) << c.name;
  }
}

// A builder that is itself a building of the type (a morphed worker) is the task's building.
TEST_F(BramixConstruction, ABuilderThatIsABuildingIsTheTasksBuilding)
{
  const TilePosition site = FreeSite(UnitTypes::Terran_Supply_Depot);
  Placer->reserveTiles(site, 3, 2);
  const TilePosition elsewhere = FreeSite(UnitTypes::Terran_Supply_Depot);
  Unit* depot = PlaceAtTile(Me, UnitTypes::Terran_Supply_Depot, elsewhere.x(), elsewhere.y());
  ASSERT_NE(depot, nullptr);
  ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, site);
  task.builder = depot;
  Construction.builderTasks[depot] = &task;
  Construction.update();
  EXPECT_TRUE(Construction.tasks.empty());
  EXPECT_EQ(Queue.usedMinerals, 0);  // finished: no refund
}

// A lost builder cancels static defence with a refund; any other task waits for a new builder,
// its entry gone but another task's kept.
TEST_F(BramixConstruction, ALostBuilderCancelsStaticDefenceAndLeavesAnyOtherTaskWaiting)
{
  ASSERT_GE(Scvs.size(), 3u);
  Unit* lost = Scvs[0];
  Unit* other = Scvs[1];
  Match.world().killUnit(lost->getID());
  Match.step(1);
  Refresh();
  ASSERT_FALSE(lost->exists());
  const TilePosition site = FreeSite(UnitTypes::Terran_Supply_Depot);
  for (UnitType type : {UnitTypes::Terran_Bunker, UnitTypes::Terran_Missile_Turret, UnitTypes::Terran_Supply_Depot})
  {
    SCOPED_TRACE(type.getName());
    ClearTasks();
    Queue.usedMinerals = 0;
    SceneTraces().clear();
    ConstructionTask& task = Sited(type, site);
    task.builder = lost;
    Construction.builderTasks[lost] = &task;
    Construction.update();
    if (type != UnitTypes::Terran_Supply_Depot)
    {
      EXPECT_TRUE(Construction.tasks.empty());
      EXPECT_EQ(Queue.usedMinerals, -type.mineralPrice());
      EXPECT_EQ(SceneTraces(), std::vector<std::string>{"Canceling a turret / bunker, too far from any CC 2! (" +
                                                        std::to_string(site.x()) + ", " + std::to_string(site.y()) +
                                                        ")"});
      continue;
    }
    ASSERT_EQ(Construction.tasks.size(), 1u);
    EXPECT_EQ(task.builder, nullptr);
    EXPECT_EQ(Construction.builderTasks.count(lost), 0u);
    EXPECT_EQ(Construction.tasksNeedingBuilder[UnitTypes::Terran_SCV].count(&task), 1u);
  }
  // An entry naming another task stays.
  ClearTasks();
  ConstructionTask& first = Sited(UnitTypes::Terran_Supply_Depot, site);
  ConstructionTask& second = Sited(UnitTypes::Terran_Supply_Depot, TilePosition(site.x(), site.y() + 4));
  first.builder = lost;
  Construction.builderTasks[lost] = &second;
  second.builder = other;
  Construction.builderTasks[other] = &second;
  Construction.update();
  EXPECT_EQ(first.builder, nullptr);
  EXPECT_EQ(Construction.builderTasks[lost], &second);
}

// A Refinery task gives up a site with no geyser, or with another own Refinery beside it.
TEST_F(BramixConstruction, ARefineryTaskGivesUpASiteWithoutAFreeGeyser)
{
  ASSERT_FALSE(geysers.empty());
  Unit* geyser = geysers.getNearest(false, Depot->getPosition());
  const TilePosition at = geyser->getTilePosition();
  const struct
  {
    TilePosition tile;
    bool kept;
  } cases[] = {{at, true}, {TilePosition(at.x() + 5, at.y()), true}, {TilePosition(at.x() + 7, at.y()), false},
               {Home.HomeTile, false}};
  for (const auto& c : cases)
  {
    ClearTasks();
    ConstructionTask& task = Sited(UnitTypes::Terran_Refinery, c.tile);
    Construction.update();
    ASSERT_EQ(Construction.tasks.size(), 1u);
    EXPECT_EQ(task.tile != TilePositions::None, c.kept) << c.tile.x() - at.x() << ", " << c.tile.y() - at.y();
    EXPECT_EQ(task.position != Positions::None, c.kept);
  }
  // Our Refinery on the geyser, the task's site one tile beside it.
  ASSERT_NE(PlaceAtTile(Me, UnitTypes::Terran_Refinery, at.x(), at.y(), false), nullptr);
  ClearTasks();
  ConstructionTask& beside = Sited(UnitTypes::Terran_Refinery, TilePosition(at.x() + 1, at.y()));
  Construction.update();
  EXPECT_EQ(beside.tile, TilePositions::None);
}

TEST_F(BramixConstruction, ARefineryTaskKeepsItsSiteOnceItsOwnRefineryStandsThere)
{
  ASSERT_FALSE(geysers.empty());
  Unit* geyser = geysers.getNearest(false, Depot->getPosition());
  const TilePosition site = geyser->getTilePosition();
  Sited(UnitTypes::Terran_Refinery, site);
  Construction.update();
  ASSERT_FALSE(Construction.tasks.empty());
  EXPECT_EQ(Construction.tasks.front().tile, site);  // a free geyser is a good site

  Unit* refinery = PlaceAtTile(Me, UnitTypes::Terran_Refinery, site.x(), site.y(), false);
  ASSERT_NE(refinery, nullptr);
  Construction.update();
  ASSERT_EQ(Construction.tasks.size(), 1u);
  EXPECT_EQ(Construction.tasks.front().tile, site);
  EXPECT_EQ(Construction.tasks.front().building, refinery);
  EXPECT_EQ(Queue.usedMinerals, 0);
}

TEST_F(BramixConstruction, ABunkerWithoutASiteIsCancelledAndADepotKeepsTrying)
{
  // Off the map nothing can be found.
  const TilePosition nowhere(State->mapWidth + 50, State->mapHeight + 50);
  Construction.build(UnitTypes::Terran_Bunker, nowhere);
  Construction.build(UnitTypes::Terran_Supply_Depot, nowhere);
  SceneTraces().clear();
  Frame(48);
  ASSERT_EQ(Construction.tasks.size(), 1u);
  EXPECT_EQ(Construction.tasks.front().type, UnitTypes::Terran_Supply_Depot);
  EXPECT_EQ(Queue.usedMinerals, -UnitTypes::Terran_Bunker.mineralPrice());
  const std::string text = "Canceling a turret / bunker, too far from any CC 1! (" + std::to_string(nowhere.x()) +
                           ", " + std::to_string(nowhere.y()) + ")";
  EXPECT_NE(std::find(SceneTraces().begin(), SceneTraces().end(), text), SceneTraces().end());
}
TEST_F(BramixConstruction, ADamagedConstructionUnderAttackIsCancelledAfterFrame6000)
{
  const struct
  {
    UnitType type;
    int hitPoints;
    bool kept;
  } cases[] = {
      {UnitTypes::Terran_Factory, 390, false},     {UnitTypes::Terran_Factory, 410, true},
      {UnitTypes::Terran_Bunker, 140, false},         {UnitTypes::Terran_Bunker, 160, true},
      {UnitTypes::Terran_Barracks, 100, true},
      // Each bound's sides; a Supply Depot's 500 hit points count as many.
      {UnitTypes::Terran_Factory, 399, false},     {UnitTypes::Terran_Factory, 400, true},
      {UnitTypes::Terran_Supply_Depot, 399, false}, {UnitTypes::Terran_Supply_Depot, 400, true},
      {UnitTypes::Terran_Bunker, 149, false},         {UnitTypes::Terran_Bunker, 150, true},
  };
  for (const auto& c : cases)
  {
    ClearTasks();
    const TilePosition site = FreeSite(c.type);
    const int id = Match.placeAtTile(Me, c.type, site.x(), site.y(), false);
    Match.world().unit(id).hp256 = c.hitPoints * 256;
    const int enemy = Match.place(Foe, UnitTypes::Zerg_Zergling, site.x() * 32 + 150, site.y() * 32 + 150);
    Match.step(1);
    Match.command(Foe, UnitCommand::attack(Match.unit(Foe, enemy), Match.unit(Foe, id)));
    Match.step(1);
    Refresh();
    ASSERT_EQ(Match.unit(Me, enemy)->getOrderTarget(), Match.unit(Me, id)) << c.type.getName();
    Sited(c.type, site);
    State->frame = 6006;
    Construction.update();
    EXPECT_EQ(Construction.tasks.size(), c.kept ? 1u : 0u) << c.type.getName() << " " << c.hitPoints;
    Match.world().killUnit(enemy);
    Match.world().killUnit(id);
    Match.step(1);
    Refresh();
  }
}
// Only an enemy that can attack, targets the damaged construction and stands within 400 pixels of
// its centre cancels it, and only on every sixth frame after frame 6000.
TEST_F(BramixConstruction, AnArmedEnemyWithin400PixelsTargetingADamagedConstructionCancelsIt)
{
  const struct
  {
    UnitType enemy;
    int distance;  // from the centre to the enemy's edge; 0: where it stands after its order
    bool targets;
    int frame;
    bool kept;
  } cases[] = {
      {UnitTypes::Zerg_Zergling, 400, true, 6006, false},   {UnitTypes::Zerg_Zergling, 401, true, 6006, true},
      {UnitTypes::Zerg_Zergling, 200, false, 6006, true},   {UnitTypes::Zerg_Zergling, 200, true, 6000, true},
      {UnitTypes::Zerg_Zergling, 200, true, 6003, true},    {UnitTypes::Zerg_Sunken_Colony, 0, true, 6006, false},
      {UnitTypes::Zerg_Overlord, 200, true, 6006, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.enemy.getName() + " at " + std::to_string(c.distance) + (c.targets ? " targeting" : "") +
                 " on frame " + std::to_string(c.frame));
    ClearTasks();
    const TilePosition site = FreeSite(UnitTypes::Terran_Factory);
    const int id = Match.placeAtTile(Me, UnitTypes::Terran_Factory, site.x(), site.y(), false);
    Match.world().unit(id).hp256 = 390 * 256;
    const Position centre(site.x() * 32 + 64, site.y() * 32 + 48);
    const int enemy = c.enemy.isBuilding() ? Match.placeAtTile(Foe, c.enemy, site.x() + 7, site.y())
                                           : Match.place(Foe, c.enemy, centre.x() + 150, centre.y());
    ASSERT_GE(enemy, 0);
    Match.step(1);
    Unit* building = Match.unit(Foe, id);
    Unit* own = Match.unit(Foe, enemy);
    if (!c.targets)  // else it takes the building as its target by itself
      Match.command(Foe, UnitCommand::move(own, Position(centre.x() + 300, centre.y())));
    else if (!c.enemy.canMove())  // takes no order: aims as a tower in range does
      Match.world().unit(enemy).target = Match.world().unit(enemy).orderTarget = id;
    else if (c.enemy.canAttack())
      Match.command(Foe, UnitCommand::attack(own, building));
    else
      Match.command(Foe, UnitCommand::follow(own, building));
    Match.step(1);
    Refresh();
    Unit* seen = Match.unit(Me, enemy);
    ASSERT_NE(seen, nullptr);
    ASSERT_EQ(seen->getOrderTarget() == Match.unit(Me, id) || seen->getTarget() == Match.unit(Me, id), c.targets);
    if (c.distance > 0)
    {
      bwsim::UnitState& state = Match.world().unit(enemy);
      state.y256 = centre.y() * 256;
      state.x256 += static_cast<int>((c.distance - seen->getDistance(centre)) * 256);
      ASSERT_EQ(seen->getDistance(centre), c.distance);
    }
    else
    {
      ASSERT_LE(seen->getDistance(centre), 400);
    }
    Sited(UnitTypes::Terran_Factory, site);
    State->frame = c.frame;
    Construction.update();
    EXPECT_EQ(Construction.tasks.size(), c.kept ? 1u : 0u);
    Match.world().killUnit(enemy);
    Match.world().killUnit(id);
    Match.step(1);
    Refresh();
  }
}
TEST_F(BramixConstruction, AnEnemyBuildingOtherThanARefineryAtTheSiteCancelsIt)
{
  SceneEnemy enemy(State.get(), Own.get(), &Home);
  enemyProfile = &enemy;
  Unit* scv = Scvs.front();
  const struct
  {
    const char* what;
    int all, safe;
    bool kept;
  } cases[] = {{"nothing", 0, 0, true}, {"an Extractor", 1, 1, true}, {"a Hatchery", 1, 0, false}};
  for (const auto& c : cases)
  {
    ClearTasks();
    enemy.Near = {{"enemy_buildings", c.all}, {"enemy_safe_buildings", c.safe}};
    ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, FreeSite(UnitTypes::Terran_Supply_Depot));
    task.position = scv->getPosition();
    task.builder = scv;
    Construction.update();
    EXPECT_EQ(Construction.tasks.size(), c.kept ? 1u : 0u) << c.what;
  }
  enemyProfile = nullptr;
}
TEST_F(BramixConstruction, AWorkerCarryingMineralsOrGasGetsNoBidUntilItHasDroppedThem)
{
  ASSERT_GE(Scvs.size(), 3u);
  Unit* scv = Scvs.front();
  scv->rightClick(mineralFields.getNearest(false, scv->getPosition()));
  for (int frame = 0; frame < 1000 && !scv->isCarryingMinerals(); ++frame)
    Frame();
  ASSERT_TRUE(scv->isCarryingMinerals());
  // Gas in hand keeps a worker out too, though it has stopped gathering.
  Unit* gas = Scvs[1];
  Match.world().unit(gas->getID()).carrying = 2;
  ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, FreeSite(UnitTypes::Terran_Supply_Depot));
  task.position = scv->getPosition();
  Refresh();
  ASSERT_TRUE(gas->isCarryingGas());
  ASSERT_FALSE(gas->isGatheringGas());
  Construction.update();
  Construction.update();
  EXPECT_EQ(BidOn(scv), 0);
  EXPECT_EQ(BidOn(gas), 0);
  EXPECT_GT(BidOn(Scvs.back()), 0);
}
TEST_F(BramixConstruction, ALostBuilderOrBuildingLeavesItsTaskAndALostBuildingFreesItsFootprint)
{
  Unit* scv = Scvs.front();
  const TilePosition site = FreeSite(UnitTypes::Terran_Supply_Depot);
  ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, site);
  Placer->reserveTiles(site, 3, 2);
  task.builder = scv;
  Construction.builderTasks[scv] = &task;
  Construction.onRemoveUnit(scv);
  EXPECT_EQ(task.builder, nullptr);
  EXPECT_TRUE(Construction.builderTasks.empty());
  EXPECT_TRUE(Placer->reservedTiles.get(site.x(), site.y()));  // a worker frees nothing

  task.building = PlaceAtTile(Me, UnitTypes::Terran_Supply_Depot, site.x(), site.y(), false);
  Construction.onRemoveUnit(task.building);
  EXPECT_EQ(task.building, nullptr);
  EXPECT_FALSE(Placer->reservedTiles.get(site.x(), site.y()));
  EXPECT_FALSE(Placer->reservedTiles.get(site.x() + 2, site.y() + 1));
}

TEST_F(BramixConstruction, AFinishedBuildingThatTakesAnAddonFreesItsAddonSpaceWithItsFootprint)
{
  const std::pair<UnitType, bool> cases[] = {{UnitTypes::Terran_Command_Center, true},
                                             {UnitTypes::Terran_Factory, true},
                                             {UnitTypes::Terran_Starport, true},
                                             {UnitTypes::Terran_Science_Facility, true},
                                             {UnitTypes::Terran_Barracks, false}};
  for (const auto& [type, freesAddonSpace] : cases)
  {
    SCOPED_TRACE(type.getName());
    ClearTasks();
    const TilePosition site = FreeSite(UnitTypes::Terran_Factory);  // room for an add-on beside it
    ASSERT_NE(site, TilePositions::None);
    ConstructionTask& task = Sited(type, site);
    Placer->reserveTiles(site, 4, 3);
    Placer->reserveTiles(TilePosition(site.x() + 4, site.y() + 1), 2, 2);
    task.building = PlaceAtTile(Me, type, site.x(), site.y(), true);
    ASSERT_NE(task.building, nullptr);
    Construction.update();
    EXPECT_TRUE(Construction.tasks.empty());
    EXPECT_FALSE(Placer->reservedTiles.get(site.x() + 3, site.y() + 2));
    for (int dx : {4, 5})
      for (int dy : {1, 2})
        EXPECT_EQ(Placer->reservedTiles.get(site.x() + dx, site.y() + dy), !freesAddonSpace) << dx << "," << dy;
    Placer->freeTiles(TilePosition(site.x() + 4, site.y() + 1), 2, 2);
  }
}

TEST_F(BramixConstruction, ACommandCenterBuilderAttacksAnOwnSpiderMineAtItsSite)
{
  ASSERT_NE(Natural, nullptr);
  Unit* scv = Scvs.front();
  ConstructionTask& task = Sited(UnitTypes::Terran_Command_Center, Natural->getTilePosition());
  task.position = scv->getPosition();
  task.builder = scv;
  Unit* mine = PlaceAt(Me, UnitTypes::Terran_Vulture_Spider_Mine, scv->getPosition().x() + 60, scv->getPosition().y());
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(ownSpiderMines.size(), 1u);
  State->frame = 1000;
  Construction.update();
  EXPECT_EQ(lastBuilderOrderFrame[scv], 1000);
  Match.step(1);
  EXPECT_EQ(scv->getOrderTarget(), mine);
  lastBuilderOrderFrame.erase(scv);
}

// On the way to a site far off, from frame 8000, a nearly mined-out patch by the builder is
// cleared first.
TEST_F(BramixConstruction, OnTheWayAMinedOutPatchIsClearedFromFrame8000)
{
  ASSERT_NE(Natural, nullptr);
  Unit* scv = Scvs.front();
  const Position at = scv->getPosition();
  const int id = Match.place(Match.world().neutralPlayer(), UnitTypes::Resource_Mineral_Field, at.x() + 96, at.y());
  Match.world().unit(id).initialResources = 8;
  Match.step(1);
  Refresh();
  Unit* patch = Match.unit(Me, id);
  ASSERT_NE(patch, nullptr);
  ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, Natural->getTilePosition());
  task.builder = scv;
  State->frame = 7999;
  Construction.update();
  EXPECT_EQ(lastBuilderOrderFrame[scv], 0);
  State->frame = 8000;
  Construction.update();
  EXPECT_EQ(lastBuilderOrderFrame[scv], 8000);
  EXPECT_EQ(std::count(SceneTraces().begin(), SceneTraces().end(), "Builder is clearing a mineral patch!"), 1);
  Match.step(1);
  EXPECT_EQ(scv->getOrderTarget(), patch);
  lastBuilderOrderFrame.erase(scv);
}

// A builder at a narrow chokepoint crowded with own units walks to a mineral field of the
// site's region, through the crowd, instead of moving to the site.
TEST_F(BramixConstruction, AtACrowdedNarrowChokepointTheBuilderMineralWalks)
{
  BWTA::Chokepoint* narrow = NarrowChokepointNearestHome();
  ASSERT_NE(narrow, nullptr);
  const Position center = narrow->getCenter();
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, center.x(), center.y());
  ASSERT_NE(scv, nullptr);
  ASSERT_EQ(BWTA::getNearestChokepoint(scv->getTilePosition()), narrow);
  // A site by the main's minerals, which the player sees.
  ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, FreeSite(UnitTypes::Terran_Supply_Depot));
  ASSERT_GT(scv->getDistance(task.position), 96);
  task.builder = scv;
  State->frame = 1201;  // off the 12-frame check of abandoned buildings
  // Alone at the chokepoint: the plain move to the site.
  Construction.update();
  EXPECT_EQ(lastChokeMoveFrame[scv], 0);
  Match.step(1);
  EXPECT_EQ(scv->getTargetPosition(), task.position);
  // An own Spider Mine and a flyer there make no crowd.
  ASSERT_NE(PlaceAt(Me, UnitTypes::Terran_Vulture_Spider_Mine, center.x() - 20, center.y()), nullptr);
  ASSERT_NE(PlaceAt(Me, UnitTypes::Terran_Wraith, center.x(), center.y() + 20), nullptr);
  State->frame = 1201;
  Construction.update();
  EXPECT_EQ(lastChokeMoveFrame[scv], 0);
  // One more unit there makes two: crowded.
  PlaceAt(Me, UnitTypes::Terran_Marine, center.x() + 20, center.y());
  State->frame = 1201;
  Construction.update();
  EXPECT_EQ(lastChokeMoveFrame[scv], 1201);
  Match.step(1);
  Unit* field = scv->getOrderTarget();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->getType(), UnitTypes::Resource_Mineral_Field);
  EXPECT_EQ(BWTA::getRegion(field->getTilePosition()), task.region);
  // Once 240 frames have passed, a walk already on its patch is ordered again only on every 24th
  // frame; 1449 is a multiple of 23 but not of 24.
  for (const auto& [frame, ordered] : {std::pair{1449, false}, std::pair{1464, true}})
  {
    State->frame = frame;
    Construction.update();
    EXPECT_EQ(lastChokeMoveFrame[scv], ordered ? frame : 1201) << frame;
    Match.step(1);
    ASSERT_EQ(scv->getOrderTarget(), field);
  }
  // On a 24th frame the walk is ordered again 240 frames after the last one, not 239.
  for (const auto& [lastMove, ordered] : {std::pair{1201, false}, std::pair{1200, true}})
  {
    lastChokeMoveFrame[scv] = lastMove;
    State->frame = 1440;
    Construction.update();
    EXPECT_EQ(lastChokeMoveFrame[scv], ordered ? 1440 : lastMove) << lastMove;
    Match.step(1);
  }
  lastChokeMoveFrame.erase(scv);
  lastBuilderOrderFrame.erase(scv);
}

// In the site's region the crowd is no reason to walk round for a builder more than 192 ground
// pixels from the chokepoint's centre, nor for one under 256 from its site and more than 64
// from the centre, once 96 frames have passed since its last walk; one on the chokepoint's
// other side walks whatever its distance.
TEST_F(BramixConstruction, ACrowdedChokepointIsPassedStraightFromItsSitesSideFarFromTheCentreOrNearTheSite)
{
  BWTA::Chokepoint* narrow = NarrowChokepointNearestHome();
  ASSERT_NE(narrow, nullptr);
  const Position centre = narrow->getCenter();
  const TilePosition centreTile(centre.x() / 32, centre.y() / 32);
  for (int i = 0; i < 2; ++i)
    ASSERT_NE(PlaceAt(Me, UnitTypes::Terran_Marine, centre.x() - 10 + 20 * i, centre.y()), nullptr);
  enum class Step { Site, Field, Wait };
  const struct
  {
    int siteDx, siteDy;        // the site's tile from the chokepoint's
    int builderDx, builderDy;  // the builder from the chokepoint's centre
    int ground;                // its ground distance to the centre; -1 unchecked
    int fromSite, fromCentre;  // its distance to the site and to the centre; -1 unchecked
    bool otherSide;
    int sinceWalk;  // frames since its last walk round; 0 never
    Step step;
  } cases[] = {
      {3, -20, 0, -204, 192, -1, -1, false, 0, Step::Field},   // 192 from the centre is not far
      {3, -20, 96, -172, 199, -1, -1, false, 0, Step::Site},   // 199 is
      {3, -20, 96, 148, 199, -1, -1, true, 0, Step::Field},    // but not on the other side
      {3, -20, 96, -172, 199, -1, -1, false, 95, Step::Wait},  // nor within 96 frames of a walk
      {3, -20, 96, -172, 199, -1, -1, false, 96, Step::Site},
      {0, -9, 0, -75, -1, -1, 64, false, 0, Step::Field},      // near the site, 64 from the centre
      {0, -9, 0, -76, -1, -1, 65, false, 0, Step::Site},
      {0, -12, 32, -114, -1, 255, -1, false, 0, Step::Site},   // 255 from the site is near
      {0, -12, 32, -113, -1, 256, -1, false, 0, Step::Field},
  };
  constexpr int Frame = 1201;  // off the 12-frame check of abandoned buildings
  for (const auto& c : cases)
  {
    ClearTasks();
    const TilePosition site(centreTile.x() + c.siteDx, centreTile.y() + c.siteDy);
    ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, site);
    Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, centre.x() + c.builderDx, centre.y() + c.builderDy);
    ASSERT_NE(scv, nullptr);
    const std::string row = std::to_string(c.builderDx) + "," + std::to_string(c.builderDy) + " after " +
                            std::to_string(c.sinceWalk);
    ASSERT_EQ(BWTA::getNearestChokepoint(scv->getTilePosition()), narrow) << row;
    ASSERT_EQ(BWTA::getRegion(scv->getPosition()) != task.region, c.otherSide) << row;
    if (c.ground != -1)
    {
      ASSERT_EQ(getGroundDistance(scv->getTilePosition(), centreTile), c.ground) << row;
      ASSERT_GE(scv->getDistance(task.position), 256) << row;
    }
    if (c.fromSite != -1)
    {
      ASSERT_EQ(static_cast<int>(scv->getDistance(task.position)), c.fromSite) << row;
    }
    if (c.fromCentre != -1)
    {
      ASSERT_EQ(static_cast<int>(scv->getDistance(centre)), c.fromCentre) << row;
      ASSERT_LT(scv->getDistance(task.position), 256) << row;
    }
    task.builder = scv;
    const int lastWalk = c.sinceWalk != 0 ? Frame - c.sinceWalk : 0;
    lastChokeMoveFrame[scv] = lastWalk;
    State->frame = Frame;
    Construction.update();
    EXPECT_EQ(lastChokeMoveFrame[scv], c.step == Step::Field ? Frame : lastWalk) << row;
    Match.step(1);
    EXPECT_EQ(scv->getTargetPosition() == task.position, c.step == Step::Site) << row;
    lastChokeMoveFrame.erase(scv);
    lastBuilderOrderFrame.erase(scv);
    Match.world().killUnit(scv->getID());
    Match.step(1);
    Refresh();
  }
}

// On the way, a builder already moving to its site is ordered there again only on every 24th frame.
TEST_F(BramixConstruction, ABuilderOnItsWayIsReorderedToItsSiteOnlyEvery24Frames)
{
  ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, FreeSite(UnitTypes::Terran_Supply_Depot));
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x(), Depot->getPosition().y() - 200);
  ASSERT_NE(scv, nullptr);
  ASSERT_GT(scv->getDistance(task.position), 200);
  task.builder = scv;
  State->frame = 1201;
  Construction.update();
  Match.step(1);
  ASSERT_TRUE(scv->isMoving());
  ASSERT_EQ(scv->getTargetPosition(), task.position);
  // 1196 is a multiple of 23 but not of 24.
  const struct
  {
    int frame;
    bool reordered;
  } cases[] = {{1196, false}, {1199, false}, {1200, true}};
  for (const auto& c : cases)
  {
    State->frame = c.frame;
    Construction.update();
    int commands = 0;
    for (const bwsim::Command& command : Match.world().pending())
      commands += command.player == Me && command.unit == scv->getID() ? 1 : 0;
    EXPECT_EQ(commands > 0, c.reordered) << c.frame;
    Match.step(1);
    ASSERT_TRUE(scv->isMoving());
  }
  lastChokeMoveFrame.erase(scv);
  lastBuilderOrderFrame.erase(scv);
}

// On the way, an own building left unfinished by the builder is taken up again.
TEST_F(BramixConstruction, OnTheWayAnAbandonedConstructionIsResumed)
{
  ASSERT_NE(Natural, nullptr);
  Unit* scv = Scvs.front();
  const TilePosition at = scv->getTilePosition();
  Unit* abandoned = PlaceAtTile(Me, UnitTypes::Terran_Supply_Depot, at.x() + 2, at.y() + 2, false);
  ASSERT_NE(abandoned, nullptr);
  ASSERT_FALSE(abandoned->isBeingConstructed());
  ConstructionTask& task = Sited(UnitTypes::Terran_Barracks, Natural->getTilePosition());
  task.builder = scv;
  State->frame = 1201;  // only on frames divisible by 12
  Construction.update();
  EXPECT_EQ(lastBuilderOrderFrame[scv], 0);
  // 24 frames after the builder's last order is too soon; 25 is not.
  State->frame = 1212;
  lastBuilderOrderFrame[scv] = 1188;
  Construction.update();
  EXPECT_EQ(lastBuilderOrderFrame[scv], 1188);
  lastBuilderOrderFrame[scv] = 1187;
  Construction.update();
  EXPECT_EQ(lastBuilderOrderFrame[scv], 1212);
  Match.step(1);
  EXPECT_EQ(scv->getOrderTarget(), abandoned);
  lastBuilderOrderFrame.erase(scv);
}

// An idle builder standing at the very centre of a free site is nudged 15 pixels up and left.
TEST_F(BramixConstruction, AnIdleBuilderAtTheSitesCentreIsNudged)
{
  Unit* scv = Scvs.front();
  const TilePosition site = FreeSite(UnitTypes::Terran_Supply_Depot);
  ASSERT_NE(site, TilePositions::None);
  ConstructionTask& task = Sited(UnitTypes::Terran_Supply_Depot, site);
  Match.command(Me, UnitCommand::rightClick(scv, task.position));
  for (int i = 0; i < 400 && (scv->getPosition() != task.position || !scv->isIdle()); ++i)
    Match.step(1);
  Refresh();
  ASSERT_EQ(scv->getPosition(), task.position);
  ASSERT_TRUE(scv->isIdle());
  task.builder = scv;
  // Only on frames divisible by 48, and 48 frames after the builder's last order.
  State->frame = 4800;
  lastBuilderOrderFrame[scv] = 4790;
  Construction.update();
  EXPECT_EQ(lastBuilderOrderFrame[scv], 4790);
  lastBuilderOrderFrame[scv] = 4752;
  Construction.update();
  EXPECT_EQ(lastBuilderOrderFrame[scv], 4800);
  Match.step(1);
  EXPECT_EQ(scv->getTargetPosition(), task.position - Position(15, 15));
  lastBuilderOrderFrame.erase(scv);
}

// A lifted parent is ordered to land when it is idle, and while it still flies only once more
// than twice the latency and 48 frames have passed since its last order.
TEST_F(BramixConstruction, ALiftedParentLandsWhenIdleOrPastTwiceTheLatencyAnd48FramesSinceItsLastOrder)
{
  latencyFrames = 2;
  TilePosition start;
  Unit* factory = LiftedFactory(start);
  ASSERT_NE(factory, nullptr);
  ASSERT_TRUE(Construction.build(UnitTypes::Terran_Machine_Shop, start));
  ConstructionTask& task = Construction.tasks.back();
  task.builder = factory;
  Construction.builderTasks[factory] = &task;
  const auto landOrdered = [&] {
    bool land = false;
    for (const bwsim::Command& command : Match.world().pending())
      land = land || (command.player == Me && command.unit == factory->getID() && command.type == bwsim::kLand);
    return land;
  };
  State->frame = 1000;
  task.lastOrderFrame = 999;
  Construction.update();
  EXPECT_TRUE(landOrdered()) << "idle";
  EXPECT_EQ(task.lastOrderFrame, 1000);

  ASSERT_TRUE(factory->move(Position(factory->getPosition().x() + 640, factory->getPosition().y())));
  Match.step(2);
  Refresh();
  ASSERT_TRUE(factory->isLifted());
  ASSERT_FALSE(factory->isIdle());
  // The order that lands it comes last: it ends the flight.
  for (const auto& [lastOrder, lands] : {std::pair{999, false}, std::pair{948, false}, std::pair{947, true}})
  {
    State->frame = 1000;
    task.lastOrderFrame = lastOrder;
    Construction.update();
    EXPECT_EQ(landOrdered(), lands) << lastOrder;
  }
  latencyFrames = 0;
}

// A lifted parent whose site is taken gives up that site's reservation, its add-on's too, for a
// new site.
TEST_F(BramixConstruction, ALiftedParentWhoseSiteIsTakenFreesItsReservationForANewSite)
{
  latencyFrames = 0;
  TilePosition start;
  Unit* factory = LiftedFactory(start);
  ASSERT_NE(factory, nullptr);
  ASSERT_NE(PlaceAtTile(Me, UnitTypes::Terran_Missile_Turret, start.x() + 1, start.y() + 1), nullptr);
  ASSERT_TRUE(Construction.build(UnitTypes::Terran_Machine_Shop, start));
  ConstructionTask& task = Construction.tasks.back();
  task.builder = factory;
  Construction.builderTasks[factory] = &task;
  task.tile = start;
  Placer->reserveTiles(start, 4, 3);
  Placer->reserveTiles(TilePosition(start.x() + 4, start.y() + 1), 2, 2);
  State->frame = 1000;
  Construction.update();
  const TilePosition site = task.tile;
  ASSERT_NE(site, TilePositions::None);
  ASSERT_NE(site, start);
  // The parent's block and its add-on's, by offsets from a site.
  const auto inBlock = [](TilePosition at, int x, int y) {
    const int dx = x - at.x(), dy = y - at.y();
    return (dx >= 0 && dx < 4 && dy >= 0 && dy < 3) || (dx >= 4 && dx < 6 && dy >= 1 && dy < 3);
  };
  for (int x = start.x(); x < start.x() + 6; ++x)
    for (int y = start.y(); y < start.y() + 3; ++y)
      EXPECT_FALSE(inBlock(start, x, y) && !inBlock(site, x, y) && Placer->reservedTiles.get(x, y))
          << x - start.x() << ", " << y - start.y();
  for (int x = site.x(); x < site.x() + 6; ++x)
    for (int y = site.y(); y < site.y() + 3; ++y)
      EXPECT_EQ(Placer->reservedTiles.get(x, y), inBlock(site, x, y)) << x - site.x() << ", " << y - site.y();
}

// A building beside a Factory: whether it takes the two-by-two block right of the Factory's
// lower two rows, where the Machine Shop goes.
struct AddonBlockCase
{
  const char* name;
  int dx, dy;
  bool lifts;
};

void PrintTo(const AddonBlockCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixAddonBlock : public BramixConstruction, public ::testing::WithParamInterface<AddonBlockCase>
{
protected:
  // A Factory on a free site, a Missile Turret at the case's offset from it, and its Machine Shop
  // asked for.
  void FactoryAskedForItsShop(const AddonBlockCase& test, TilePosition& start, Unit*& factory)
  {
    start = FreeSite(UnitTypes::Terran_Factory);
    ASSERT_NE(start, TilePositions::None);
    factory = PlaceAtTile(Me, UnitTypes::Terran_Factory, start.x(), start.y());
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(PlaceAtTile(Me, UnitTypes::Terran_Missile_Turret, start.x() + test.dx, start.y() + test.dy), nullptr);
    ASSERT_TRUE(Construction.build(UnitTypes::Terran_Machine_Shop, start));
  }
};

TEST_P(BramixAddonBlock, AFactoryBuildsItsMachineShopInPlaceUnlessTheBlockIsTaken)
{
  const AddonBlockCase& test = GetParam();
  TilePosition start = TilePositions::None;
  Unit* factory = nullptr;
  ASSERT_NO_FATAL_FAILURE(FactoryAskedForItsShop(test, start, factory));
  bool lifted = false;
  for (int frame = 0; frame < 200 && factory->getAddon() == nullptr && !lifted; ++frame)
  {
    Frame();
    lifted = factory->isLifted();
  }
  EXPECT_EQ(lifted, test.lifts);
  EXPECT_EQ(factory->getAddon() != nullptr, !test.lifts);
}

// Offered a Factory whose block is taken, the task searches the Factory a new site at once.
TEST_P(BramixAddonBlock, AnOfferedFactoryIsGivenANewSiteOnlyWhenTheBlockIsTaken)
{
  const AddonBlockCase& test = GetParam();
  TilePosition start = TilePositions::None;
  Unit* factory = nullptr;
  ASSERT_NO_FATAL_FAILURE(FactoryAskedForItsShop(test, start, factory));
  Construction.update();  // the task waits for its Factory
  Construction.onOffer({factory});
  ASSERT_EQ(Construction.tasks.front().builder, factory);
  const TilePosition tile = Construction.tasks.front().tile;
  ASSERT_NE(tile, TilePositions::None);
  EXPECT_EQ(tile != start, test.lifts);
  EXPECT_TRUE(Placer->reservedTiles.get(tile.x() + 5, tile.y() + 2));
}

const AddonBlockCase AddonBlockCases[] = {
    {"RightOfTheBlock", 6, 1, false}, {"BelowTheBlock", 4, 3, false}, {"AboveTheBlock", 4, -1, false},
    {"TheBlocksLowerRight", 5, 2, true}, {"TheBlocksUpperLeft", 4, 0, true}};

INSTANTIATE_TEST_SUITE_P(Beside, BramixAddonBlock, ::testing::ValuesIn(AddonBlockCases),
                         [](const ::testing::TestParamInfo<AddonBlockCase>& row) { return std::string(row.param.name); });
}  // namespace
