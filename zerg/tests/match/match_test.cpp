// The module in simulated matches: its records follow the units' lives as the game reports them.
#include "FreshProcess.h"
#include "module/Global.h"
#include "module/TestAI.h"
#include "orders/CustomOrder.h"
#include "orders/OrderBuild.h"
#include "orders/OrderHarvest.h"
#include "orders/UnitQueries.h"
#include "records/Factories.h"
#include "steps/BuildOrderStep.h"
#include "steps/StrategySteps.h"
#include "strategy/OrderAssignment.h"
#include "util/Log.h"

#include "WorkerCounts.h"

#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <memory>

using namespace BWAPI;

namespace
{
// An open 64 x 64 map with two starts, each with eight fields above it and a geyser beside it.
bwsim::Terrain TwoBaseMap()
{
  bwsim::Terrain terrain(64, 64);
  for (bwsim::TileXY start : {bwsim::TileXY{8, 8}, bwsim::TileXY{50, 50}})
  {
    const int group = start.x == 8 ? 0 : 1;
    terrain.starts.push_back(start);
    for (int i = 0; i < 8; ++i)
      terrain.resources.push_back(bwsim::PlacedUnit{UnitTypes::Resource_Mineral_Field.getID(),
                                                    {start.x - 3 + (i % 4) * 3, start.y - 4 - (i / 4)}, 1500, group});
    terrain.resources.push_back(
        bwsim::PlacedUnit{UnitTypes::Resource_Vespene_Geyser.getID(), {start.x - 8, start.y}, 5000, group});
  }
  return terrain;
}

bool RunUntil(bwsim::TestMatch& match, int limit, const std::function<bool()>& done)
{
  for (int i = 0; i < limit && !done(); ++i)
    match.step();
  return done();
}

// The module with no build order: the test takes the build steps' part itself.
class WithoutBuildOrder : public TestAI
{
public:
  void onStart() override
  {
    TestAI::onStart();
    TheGlobal->BuildOrder.clear();
  }
};

class ZergMatch : public ::testing::Test
{
protected:
  explicit ZergMatch(Race enemyRace = Races::Terran) : Match(TwoBaseMap())
  {
    Me = Match.addPlayer({"me", Races::Zerg});
    Match.addPlayer({"enemy", enemyRace});
    // The module in process, made as newAIModule makes it, so that the test reads its state.
    Match.setModule(Me, [this](Game* game) -> AIModule* {
      Broodwar = game;
      Module.reset(new WithoutBuildOrder());
      return Module.get();
    });
  }

  ~ZergMatch() override { Match.end(); }

  Unit* FirstOwn(UnitType type)
  {
    for (Unit* unit : Match.view(Me).self()->getUnits())
      if (unit->getType() == type)
        return unit;
    return nullptr;
  }

  std::unique_ptr<TestAI> Module; // outlives the match, which does not own it
  bwsim::TestMatch Match;
  int Me = 0;
};

TEST_F(ZergMatch, RecordsFollowTheUnitsLives)
{
  const std::size_t logStart = LogText().size();
  Match.start();
  ASSERT_NE(TheGlobal, nullptr);
  EXPECT_EQ(LogText().substr(logStart).find("-- new match --\n"), 0u);
  EXPECT_FALSE(NotZerg);

  // Start units: the depot is a base, the mobile units combat units, the larvae larvae; the
  // resources get theirs when the frame loop finds them without one.
  Unit* hatchery = FirstOwn(UnitTypes::Zerg_Hatchery);
  ASSERT_NE(hatchery, nullptr);
  EXPECT_NE(GetInfoAs<BaseInfo>(hatchery), nullptr);
  EXPECT_EQ(TheGlobal->Bases.count(hatchery), 1u);
  ASSERT_NE(FirstOwn(UnitTypes::Zerg_Overlord), nullptr);
  EXPECT_NE(GetInfoAs<CombatUnitInfo>(FirstOwn(UnitTypes::Zerg_Overlord)), nullptr);
  for (Unit* geyser : Match.view(Me).getGeysers())
    EXPECT_NE(GetInfoAs<GasInfo>(geyser), nullptr);

  // A larva told to become a Drone (the build step's part, done by the test here).
  Match.world().player(Me).minerals = 1000;
  Unit* larva = FirstOwn(UnitTypes::Zerg_Larva);
  ASSERT_NE(larva, nullptr);
  LarvaInfo* larvaInfo = GetInfoAs<LarvaInfo>(larva);
  ASSERT_NE(larvaInfo, nullptr);
  larvaInfo->SetMorphType(UnitTypes::Zerg_Drone);
  ASSERT_TRUE(larva->morph(UnitTypes::Zerg_Drone));
  ASSERT_TRUE(RunUntil(Match, 5, [&] { return larva->getType() == UnitTypes::Zerg_Egg; }));
  EggInfo* egg = GetInfoAs<EggInfo>(larva);
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ(egg->MorphType, UnitTypes::Zerg_Drone);
  EXPECT_EQ(TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Drone], 1);
  EXPECT_EQ(TheGlobal->Economy.PendingSupply, 0);

  ASSERT_TRUE(RunUntil(Match, 1000, [&] { return GetInfoAs<CombatUnitInfo>(larva) != nullptr; }));
  EXPECT_EQ(larva->getType(), UnitTypes::Zerg_Drone);
  EXPECT_TRUE(larva->isCompleted());
  EXPECT_EQ(TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Drone], 0);
  EXPECT_EQ(TheGlobal->Infos.at(larva->getID()), GetInfo(larva));

  // A Drone turned building keeps its record until the building completes.
  Unit* drone = FirstOwn(UnitTypes::Zerg_Drone);
  Info* droneRecord = GetInfo(drone);
  SetUnitOrder(drone, OrderEmpty()); // off its harvest order, which would take it back to mining
  ASSERT_TRUE(drone->build(TilePosition(13, 9), UnitTypes::Zerg_Spawning_Pool));
  ASSERT_TRUE(RunUntil(Match, 1000, [&] { return drone->getType() == UnitTypes::Zerg_Spawning_Pool; }));
  EXPECT_EQ(GetInfo(drone), droneRecord);
  EXPECT_EQ(TheGlobal->OwnBuildings.Incomplete.count(drone), 1u);
  ASSERT_TRUE(RunUntil(Match, 3000, [&] { return drone->isCompleted(); }));
  Match.step();
  EXPECT_NE(GetInfoAs<BuildingInfo>(drone), nullptr);
  EXPECT_EQ(TheGlobal->OwnBuildings.Completed.count(drone), 1u);
  EXPECT_TRUE(TheGlobal->OwnBuildings.HasCompleted(UnitTypes::Zerg_Spawning_Pool));

  // An Extractor keeps its geyser's record; destroyed, the geyser gets a fresh one.
  Unit* geyser = nullptr;
  for (Unit* g : Match.view(Me).getGeysers())
    if (!geyser || g->getDistance(hatchery) < geyser->getDistance(hatchery))
      geyser = g;
  Info* geyserRecord = GetInfo(geyser);
  Unit* builder = FirstOwn(UnitTypes::Zerg_Drone);
  SetUnitOrder(builder, OrderEmpty());
  ASSERT_TRUE(builder->build(geyser->getTilePosition(), UnitTypes::Zerg_Extractor));
  ASSERT_TRUE(RunUntil(Match, 3000, [&] {
    return geyser->getType() == UnitTypes::Zerg_Extractor && geyser->isCompleted();
  }));
  Match.step();
  EXPECT_EQ(GetInfo(geyser), geyserRecord);
  Match.world().killUnit(geyser->getID());
  Match.step();
  EXPECT_EQ(geyser->getType(), UnitTypes::Resource_Vespene_Geyser);
  ASSERT_NE(GetInfoAs<GasInfo>(geyser), nullptr);
  EXPECT_EQ(TheGlobal->Infos.at(geyser->getID()), GetInfo(geyser));

  // Any other unit that dies leaves neither client information nor a registry entry.
  Unit* overlord = FirstOwn(UnitTypes::Zerg_Overlord);
  const int overlordId = overlord->getID();
  Match.world().killUnit(overlordId);
  Match.step();
  EXPECT_EQ(overlord->getClientInfo(), nullptr);
  EXPECT_EQ(TheGlobal->Infos.count(overlordId), 0u);
  // Until scouting files the mineral fields, they are the only units reported without a record.
  const std::string log = LogText().substr(logStart);
  for (std::size_t at = log.find("!NULL Info found"); at != std::string::npos; at = log.find("!NULL Info found", at + 1))
    ASSERT_EQ(log.compare(at, 43, "!NULL Info found for Resource Mineral Field"), 0) << log.substr(at, 80);

  Match.end();
  EXPECT_EQ(TheGlobal, nullptr);
}

// A mining Drone sent to build an Extractor walks to within 150 pixels of the site before it
// builds; its order sees the construction start and, when the Drone is gone into the Extractor,
// queues the step's follow-ups. Gas workers leave at the gas limit, and leave the gas count
// when their Extractor is destroyed.
TEST_F(ZergMatch, ExtractorConstructionAndTheGasWorkersItLoses)
{
  const std::size_t logStart = LogText().size(); // earlier tests' lines are not this match's
  Match.start();
  ASSERT_NE(TheGlobal, nullptr);
  Unit* hatchery = FirstOwn(UnitTypes::Zerg_Hatchery);
  Unit* geyser = nullptr;
  for (Unit* g : Match.view(Me).getGeysers())
    if (!geyser || g->getDistance(hatchery) < geyser->getDistance(hatchery))
      geyser = g;
  ASSERT_TRUE(RunUntil(Match, 300, [] { return TheGlobal->Economy.MineralWorkers == 4; }));
  Match.step(150);

  const UnitType extractor = UnitTypes::Zerg_Extractor;
  const TilePosition site = geyser->getTilePosition();
  const Position centre(site.x() * 32 + 64, site.y() * 32 + 32);
  Unit* drone = FindNearestWorker(centre);
  ASSERT_NE(drone, nullptr);
  ASSERT_GE(drone->getDistance(centre), 150.0); // it has to walk
  boost::shared_ptr<BuildOrderStep> step = boost::make_shared<BuildOrderStep>(
      extractor, 1, EBuildPlacement::Default,
      std::vector<StepPtr>{MakeBuildStep(UnitTypes::Zerg_Drone, 2, EBuildPlacement::Default, EStepPriority::Normal)},
      EStepPriority::Normal);
  step->Location = site;
  TheGlobal->Map.Reserve(site, extractor);
  TheGlobal->Economy.Reserve(extractor);
  SetUnitOrder(drone, OrderBuild(extractor, site, step));
  step.reset();

  double commandDistance = -1;
  bool started = false;
  for (int i = 0; i < 600 && !started; ++i)
  {
    Match.step();
    const OrderBuild* order = dynamic_cast<const OrderBuild*>(GetUnitOrder(drone));
    ASSERT_NE(order, nullptr);
    if (commandDistance < 0 && order->State == EOrderBuildState::Placing)
      commandDistance = drone->getDistance(centre); // where the order stood when it built
    started = order->State == EOrderBuildState::Started;
  }
  ASSERT_TRUE(started);
  EXPECT_GE(commandDistance, 0.0);
  EXPECT_LT(commandDistance, 150.0);
  ASSERT_TRUE(RunUntil(Match, 100, [&] { return !TheGlobal->BuildOrder.empty(); }));
  const BuildOrderStep* next = dynamic_cast<const BuildOrderStep*>(TheGlobal->BuildOrder.front().get());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Item.UnitType, UnitTypes::Zerg_Drone);
  EXPECT_EQ(geyser->getType(), extractor);
  EXPECT_EQ(LogText().substr(logStart).find("Removed OrderBuild"), std::string::npos);

  // Three gas workers on the finished Extractor, then the Extractor dies.
  ASSERT_TRUE(RunUntil(Match, 1500, [&] { return geyser->isCompleted(); }));
  TheGlobal->BuildOrder.clear();
  int sent = 0;
  for (Unit* unit : Match.view(Me).self()->getUnits())
    if (unit->getType() == UnitTypes::Zerg_Drone && unit->isCompleted() && sent < 3)
    {
      SetUnitOrder(unit, OrderHarvest(geyser));
      ++sent;
    }
  ASSERT_EQ(sent, 3);
  Match.step(400);
  EXPECT_EQ(TheGlobal->Economy.GasWorkers, 3);
  Player* self = Match.view(Me).self();
  EXPECT_GT(self->gatheredGas(), 0);
  ExpectWorkerCountsMatchTheRecords();

  // A gas limit 40 above what is gathered: each worker leaves on the delivery that reaches it.
  const int limit = self->gatheredGas() + 40;
  TheGlobal->Strategy.GasLimit = limit;
  ASSERT_TRUE(RunUntil(Match, 600, [] { return TheGlobal->Economy.GasWorkers == 0; }));
  Match.step(100);
  EXPECT_GE(self->gatheredGas(), limit);
  EXPECT_LE(self->gatheredGas(), limit + 16);
  EXPECT_EQ(TheGlobal->Economy.GasInTransit, 0);
  ExpectWorkerCountsMatchTheRecords();

  TheGlobal->Strategy.GasLimit = -1;
  sent = 0;
  for (Unit* unit : self->getUnits())
    if (unit->getType() == UnitTypes::Zerg_Drone && unit->isCompleted() && sent < 3)
    {
      SetUnitOrder(unit, OrderHarvest(geyser));
      ++sent;
    }
  Match.step(200);
  EXPECT_EQ(TheGlobal->Economy.GasWorkers, 3);
  const int workers = TheGlobal->Economy.GasWorkers + TheGlobal->Economy.MineralWorkers;
  Match.world().killUnit(geyser->getID());
  ASSERT_TRUE(RunUntil(Match, 300, [] { return TheGlobal->Economy.GasWorkers == 0; }));
  Match.step(100);
  EXPECT_EQ(TheGlobal->Economy.GasInTransit, 0);
  EXPECT_EQ(TheGlobal->Economy.MineralWorkers, workers);
  ExpectWorkerCountsMatchTheRecords();
}

// Saturation on the start base: its eight fields lie within 12 tiles of the depot, the other
// base's do not; 8 x 1.3 Drones, 3 more per Extractor counted, never above 70 in all, less the
// Drones owned.
TEST_F(ZergMatch, SaturationTopsUpTheDronesOfTheMinedBase)
{
  Match.start();
  ASSERT_NE(TheGlobal, nullptr);
  const int drones = Match.view(Me).self()->completedUnitCount(UnitTypes::Zerg_Drone);
  ASSERT_EQ(drones, 4);
  const struct
  {
    int queuedExtractors;
    int added;
  } cases[] = {{0, 10 - drones}, {1, 13 - drones}, {30, 70 - drones}};
  for (const auto& c : cases)
  {
    TheGlobal->BuildOrder.clear();
    if (c.queuedExtractors > 0)
      TheGlobal->BuildOrder.push_back(
          MakeBuildStep(UnitTypes::Zerg_Extractor, c.queuedExtractors, EBuildPlacement::Default, EStepPriority::Low));
    EXPECT_TRUE(MakeSaturateStep(1.3, EStepPriority::Low)->Execute());
    ASSERT_FALSE(TheGlobal->BuildOrder.empty()) << c.queuedExtractors;
    const BuildOrderStep* added = dynamic_cast<const BuildOrderStep*>(TheGlobal->BuildOrder.front().get());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Item.UnitType, UnitTypes::Zerg_Drone);
    EXPECT_EQ(added->Count, c.added) << c.queuedExtractors;
    EXPECT_EQ(added->GetPriority().Value, EStepPriority::Normal);
    // With that many queued, another saturation adds nothing.
    const std::size_t size = TheGlobal->BuildOrder.size();
    EXPECT_TRUE(MakeSaturateStep(1.3, EStepPriority::Low)->Execute());
    EXPECT_EQ(TheGlobal->BuildOrder.size(), size);
  }
  // One of the eight fields 13 levels out instead: 7 x 1.3 Drones.
  const MineralInfo* near = nullptr;
  for (Unit* resource : TheGlobal->Scouting.Resources)
  {
    const MineralInfo* mineral = GetInfoAs<MineralInfo>(resource);
    const int level =
        mineral != nullptr ? TheGlobal->Placement.BaseDistanceAt(mineral->TilePosition.x(), mineral->TilePosition.y()) : 0;
    if (level >= 1 && level <= 12)
      near = mineral;
  }
  ASSERT_NE(near, nullptr);
  for (int level : {13, 12})
  {
    TheGlobal->Placement.BaseDistance.At(near->TilePosition.x(), near->TilePosition.y()) = level;
    TheGlobal->BuildOrder.clear();
    EXPECT_TRUE(MakeSaturateStep(1.3, EStepPriority::Low)->Execute());
    ASSERT_FALSE(TheGlobal->BuildOrder.empty()) << level;
    EXPECT_EQ(static_cast<const BuildOrderStep&>(*TheGlobal->BuildOrder.front()).Count, (level == 12 ? 10 : 9) - drones)
        << level;
  }
  TheGlobal->BuildOrder.clear();
}

// A Lair command on the start Hatchery: the record goes Commanded, Busy while the morph runs
// (the game shows the Lair's type from its start), and Idle once it is over, each change in
// the log.
TEST_F(ZergMatch, HatcheryRecordCommandsTheLair)
{
  Match.start();
  ASSERT_NE(TheGlobal, nullptr);
  Match.placeAtTile(Me, UnitTypes::Zerg_Spawning_Pool, 13, 9, true);
  Match.world().player(Me).minerals = 1000;
  Match.world().player(Me).gas = 1000;
  Match.step();
  Unit* hatchery = FirstOwn(UnitTypes::Zerg_Hatchery);
  ASSERT_NE(hatchery, nullptr);
  BuildingInfo* record = GetInfoAs<BuildingInfo>(hatchery);
  ASSERT_NE(record, nullptr);
  const std::size_t logStart = LogText().size();
  ASSERT_TRUE(record->Command(BuildItem::OfUnit(UnitTypes::Zerg_Lair)));
  ASSERT_TRUE(RunUntil(Match, 5, [&] { return record->State == EBuildingCommandState::Busy; }));
  EXPECT_TRUE(hatchery->isMorphing());
  EXPECT_EQ(hatchery->getBuildType(), UnitTypes::Zerg_Lair);
  // Busy for as long as the morph runs.
  while (hatchery->getType() != UnitTypes::Zerg_Lair || hatchery->isMorphing())
  {
    ASSERT_EQ(GetInfoAs<BuildingInfo>(hatchery), record);
    ASSERT_EQ(record->State.Value, EBuildingCommandState::Busy) << Match.world().frame();
    ASSERT_LT(Match.world().frame(), 4000);
    Match.step();
  }
  ASSERT_TRUE(RunUntil(Match, 2, [&] { return record->State == EBuildingCommandState::Idle; }));
  Match.step(2);
  EXPECT_EQ(hatchery->getType(), UnitTypes::Zerg_Lair);
  const std::string id = std::to_string(hatchery->getID());
  const std::string log = LogText().substr(logStart);
  std::size_t at = 0;
  for (const std::string& line :
       {"Building type=Zerg Hatchery, id=" + id + ", state(1->2), busy=false",
        "Building type=Zerg Lair, id=" + id + ", state(2->3), busy=true, completed=true, morphing=true",
        "Building type=Zerg Lair, id=" + id + ", state(->IDLE), busy=false",
        "Building type=Zerg Lair, id=" + id + ", state(3->1), busy=false"})
  {
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
  }
}

// The simulation loads a library once a process: each test that loads it has a process of its own.
TEST(TarnwheelLibrary, LoadsAndPlaysFrames)
{
  tarnwheel_fresh::InFreshProcess([&] {
    bwsim::TestMatch match(TwoBaseMap());
    const int me = match.addPlayer({"me", Races::Zerg});
    match.addPlayer({"enemy", Races::Protoss});
    match.loadModule(me, TARNWHEEL_MODULE_PATH);
    match.start();
    match.step(300);
    EXPECT_FALSE(match.over());
    match.end();
  });
}

// With no enemy player at all the library plays on: alone, beside an ally, beside an observer.
class WithoutEnemy : public ::testing::TestWithParam<const char*>
{
};

TEST_P(WithoutEnemy, LibraryPlaysToTheFrameLimit)
{
  tarnwheel_fresh::InFreshProcess([&] {
    const std::string company = GetParam();
    bwsim::TestMatch match(TwoBaseMap());
    const int me = match.addPlayer({"me", Races::Zerg, company == "ally" ? 0 : -1});
    if (company == "ally")
      match.addPlayer({"ally", Races::Terran, 0});
    if (company == "observer")
      match.addPlayer({"observer", Races::Protoss, -1, true});
    match.loadModule(me, TARNWHEEL_MODULE_PATH);
    match.world().setFrameLimit(600);
    match.start();
    EXPECT_EQ(match.view(me).enemy(), nullptr);
    while (!match.over() && match.world().frame() < 700)
      match.step();
    EXPECT_EQ(match.world().frame(), 600);
    EXPECT_FALSE(match.world().player(me).defeated);
    EXPECT_GT(match.view(me).self()->gatheredMinerals(), 0); // it played: its Drones mined
    match.end();
  });
}

INSTANTIATE_TEST_SUITE_P(Company, WithoutEnemy, ::testing::Values("alone", "ally", "observer"));

} // namespace
