// The production queue in simulated matches: items and planned counts, the plan's frames on
// busy builders, affordability, the checks of worker-built buildings, add-on units, and
// builders gone before their entry is walked. The queue under test stands beside the
// module's, on the module's build manager, with income rates the test sets.
#include "OstrevanMatch.h"

#include "economy/WorkerManager.h"
#include "production/BuildOrderManager.h"

using namespace BWAPI;

namespace
{
class Queue : public ::testing::Test
{
protected:
  Queue() : m(bwsim::Terrain(64, 64), false)
  {
    m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, 50, 50);
    m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, 50, 5);
  }
  void start()
  {
    m.match.start();
    rates.reset(new WorkerManager(&m.arbitrator()));
    queue.reset(new BuildOrderManager(&m.buildManager(), nullptr, nullptr, rates.get(), nullptr));
  }
  // One frame: the module's managers, then the queue under test.
  void step(int frames = 1)
  {
    for (int i = 0; i < frames; ++i)
    {
      m.match.step();
      queue->update();
    }
  }
  int now() const { return m.match.world().frame(); }
  void attachAddon(int parent, int addon)
  {
    m.match.world().unit(parent).addon = addon;
    m.match.world().unit(addon).addonParent = parent;
  }
  void setGathered(int minerals, int gas = 0)
  {
    m.match.world().player(m.me).gatheredMinerals = minerals;
    m.match.world().player(m.me).gatheredGas = gas;
  }
  std::vector<BuildOrderManager::PlanEntry> entriesOf(UnitType type) const
  {
    std::vector<BuildOrderManager::PlanEntry> found;
    for (const auto& entry : queue->getPlan())
      if (entry.type == type)
        found.push_back(entry);
    return found;
  }

  OstrevanMatch m;
  std::unique_ptr<WorkerManager> rates;
  std::unique_ptr<BuildOrderManager> queue;
};

TEST_F(Queue, ATotalReplacesTheLastAndLowerLevelsCountFirst)
{
  for (int i = 0; i < 3; ++i)
    m.match.placeAtTile(m.me, UnitTypes::Terran_Factory, 10 + 8 * i, 20);
  start();
  queue->build(5, UnitTypes::Terran_Marine, 90);
  queue->build(10, UnitTypes::Terran_Marine, 90);
  ASSERT_NE(queue->findItem(90, UnitTypes::Terran_Marine), nullptr);
  EXPECT_EQ(queue->findItem(90, UnitTypes::Terran_Marine)->total, 10);
  EXPECT_EQ(queue->getPlannedCount(UnitTypes::Terran_Marine), 10);
  // 4 additional at 50 come first, so the total of 12 at 95 adds only what they leave.
  queue->buildAdditional(4, UnitTypes::Terran_Marine, 50);
  queue->build(12, UnitTypes::Terran_Marine, 95);
  EXPECT_EQ(queue->getPlannedCount(UnitTypes::Terran_Marine), 12);

  queue->build(2, UnitTypes::Terran_Factory, 70);
  EXPECT_NE(queue->findItem(70, UnitTypes::Terran_Factory), nullptr);
  step();
  EXPECT_EQ(queue->findItem(70, UnitTypes::Terran_Factory), nullptr) << "3 Factories stand: nothing remains";
}

TEST_F(Queue, ABusyBarracksIsPlannedWhenItsTrainingEndsAndIssuedOnceAffordable)
{
  const int barracks = m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 10, 10);
  start();
  m.giveMoney(1000, 0);
  Unit* building = m.unit(barracks);
  ASSERT_TRUE(building->train(UnitTypes::Terran_Marine));
  ASSERT_TRUE(m.runUntil(400, [&] { return building->getRemainingTrainTime() == 100; }));
  setGathered(0);
  queue->build(2, UnitTypes::Terran_Marine, 90);
  step();
  const int planned = now() - 1 + 100;  // planned in the frame at which 100 frames were left
  auto entries = entriesOf(UnitTypes::Terran_Marine);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].builder, building);
  EXPECT_NEAR(entries[0].frame, planned, 1);
  // Nothing gathered: not affordable when due; 50 gathered 20 frames later: issued then.
  int issued = -1;
  while (now() < planned + 40 && issued < 0)
  {
    if (now() == planned + 20)
      setGathered(50);
    step();
    if (entriesOf(UnitTypes::Terran_Marine).empty())
      issued = now();
  }
  EXPECT_EQ(issued, planned + 21) << "issued in the first frame it was affordable";
  EXPECT_EQ(m.buildManager().getProductionManager()->getPlannedCount(UnitTypes::Terran_Marine), 1);
}

TEST_F(Queue, AnIssuedBuilderIsBusyFor144Frames)
{
  // The Command Center unfinished, so no supply: the Marine is handed on but never trained.
  const int barracks = m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 10, 10);
  m.match.world().unit(0).completed = false;
  start();
  setGathered(1000);
  queue->build(3, UnitTypes::Terran_Marine, 90);
  step();
  ASSERT_TRUE(entriesOf(UnitTypes::Terran_Marine).empty());
  EXPECT_EQ(queue->nextFreeTime(m.unit(barracks)), now() + 144);
}

TEST_F(Queue, AWorkerBuiltBuildingIsChecked96FramesAfterItIsDue)
{
  m.match.place(m.me, UnitTypes::Terran_SCV, 1000, 1000);
  start();
  // 50 gathered, a Supply Depot costs 100: income over 96 frames must make up the rest.
  const struct
  {
    double rate;
    bool issued;
  } rows[] = {{0.5, false}, {0.53, true}};
  setGathered(50);
  queue->buildAdditional(1, UnitTypes::Terran_Supply_Depot, 90, TilePosition(20, 20));
  for (const auto& row : rows)
  {
    rates->mineralRate = row.rate;
    step();
    EXPECT_EQ(entriesOf(UnitTypes::Terran_Supply_Depot).empty(), row.issued) << row.rate;
  }
}

// A busy producer's entry at 100 reserves its price at now + 100; what is gathered pays the
// free producer's entry at 50 now but leaves too little of one resource for the later one,
// unless 100 frames of that resource's income make up the rest: 100 minerals gathered pay the
// Vulture (75) and leave 25 for the Marine (50); 160 gas pay the Wraith (100) and leave 60 for
// the tank (100).
struct Reservation
{
  const char* resource;
  UnitType busy, later;  // the busy producer and the type it is planned for
  bool busyWithShop;
  UnitType free, now;  // the free producer and its type
  int minerals, gas;   // gathered
  double WorkerManager::*rate;
};
void PrintTo(const Reservation& row, std::ostream* out) { *out << row.resource; }

class QueueReservation : public Queue, public ::testing::WithParamInterface<Reservation>
{
};

TEST_P(QueueReservation, ALaterReservationOfAHigherPriorityHoldsBackWhatItNeeds)
{
  const Reservation& row = GetParam();
  const int busy = m.match.placeAtTile(m.me, row.busy, 10, 10);
  if (row.busyWithShop)
    attachAddon(busy, m.match.placeAtTile(m.me, UnitTypes::Terran_Machine_Shop, 14, 11));
  const int free = m.match.placeAtTile(m.me, row.free, 10, 20);
  start();
  m.giveMoney(1000, 0);
  const UnitType training = row.busy == UnitTypes::Terran_Barracks ? UnitTypes::Terran_Marine : UnitTypes::Terran_Vulture;
  ASSERT_TRUE(m.unit(busy)->train(training));
  ASSERT_TRUE(m.runUntil(400, [&] { return m.unit(busy)->getRemainingTrainTime() == 100; }));
  setGathered(row.minerals, row.gas);
  queue->build(1, row.later, 100);
  queue->build(1, row.now, 50);
  step();
  auto nows = entriesOf(row.now);
  ASSERT_EQ(nows.size(), 1u);
  EXPECT_EQ(nows[0].builder, m.unit(free));
  auto laters = entriesOf(row.later);
  ASSERT_EQ(laters.size(), 1u);
  EXPECT_EQ(laters[0].frame, now() - 1 + 100);
  (*rates).*row.rate = 0.5;
  step();
  EXPECT_TRUE(entriesOf(row.now).empty()) << "with the income it is issued";
  EXPECT_EQ(entriesOf(row.later).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, QueueReservation,
    ::testing::Values(Reservation{"minerals", UnitTypes::Terran_Barracks, UnitTypes::Terran_Marine, false,
                                  UnitTypes::Terran_Factory, UnitTypes::Terran_Vulture, 100, 0, &WorkerManager::mineralRate},
                      Reservation{"gas", UnitTypes::Terran_Factory, UnitTypes::Terran_Siege_Tank_Tank_Mode, true,
                                  UnitTypes::Terran_Starport, UnitTypes::Terran_Wraith, 1000, 160, &WorkerManager::gasRate}),
    [](const ::testing::TestParamInfo<Reservation>& row) { return std::string(row.param.resource); });

// Every entry not issued keeps its price reserved for the rest of the walk, also where a later
// entry's check looks at the same frame: 200 gathered do not pay the Command Center (400), so
// it holds its price back at the free SCV's frame, now; the Marine (50) is checked at now and
// waits; the Vulture (75) would be paid were the Command Center's price forgotten.
TEST_F(Queue, AReservationLastsTheWalkWhenALaterCheckLooksAtItsFrame)
{
  m.match.place(m.me, UnitTypes::Terran_SCV, 1000, 1000);
  m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 10, 10);
  m.match.placeAtTile(m.me, UnitTypes::Terran_Factory, 10, 20);
  start();
  setGathered(200);
  queue->buildAdditional(1, UnitTypes::Terran_Command_Center, 100, TilePosition(20, 40));
  queue->build(1, UnitTypes::Terran_Marine, 90);
  queue->build(1, UnitTypes::Terran_Vulture, 80);
  step();
  EXPECT_EQ(entriesOf(UnitTypes::Terran_Command_Center).size(), 1u);
  EXPECT_EQ(entriesOf(UnitTypes::Terran_Marine).size(), 1u);
  EXPECT_EQ(entriesOf(UnitTypes::Terran_Vulture).size(), 1u) << "the Vulture waits";
  setGathered(525);
  step();
  EXPECT_TRUE(entriesOf(UnitTypes::Terran_Vulture).empty()) << "once all three are paid it is issued";
}

// A type with no finished unit is available when the first of its buildings under construction
// is done; one left without its SCV, which may never be finished, counts for nothing.
TEST_F(Queue, ATypeIsAvailableWhenTheFirstOfItsBuildingsUnderConstructionIsDone)
{
  const int building = m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 10, 10, false);
  const int scv = m.match.place(m.me, UnitTypes::Terran_SCV, 10 * 32 + 64, 10 * 32 + 48);
  const int paused = m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 10, 20, false);
  m.match.world().unit(building).buildUnit = scv;
  m.match.world().unit(scv).buildUnit = building;
  m.match.world().unit(scv).order = Orders::ConstructingBuilding;
  m.match.world().unit(building).remainingBuildTime = 500;
  m.match.world().unit(paused).remainingBuildTime = 200;
  start();
  step();
  ASSERT_TRUE(m.unit(building)->isBeingConstructed());
  ASSERT_FALSE(m.unit(paused)->isBeingConstructed());
  EXPECT_EQ(queue->earliestAvailable(UnitTypes::Terran_Barracks), now() + m.unit(building)->getRemainingBuildTime());
  m.match.world().unit(scv).order = Orders::Nothing;
  step();
  ASSERT_FALSE(m.unit(building)->isBeingConstructed());
  EXPECT_EQ(queue->earliestAvailable(UnitTypes::Terran_Barracks), -1);
}

// An issued entry leaves nothing reserved at its frame: a Marine paid now with all 50 gathered
// leaves the two Depots (100 each, checked 96 frames on) to the income, 2.1 a frame, alone.
TEST_F(Queue, AnIssuedEntryHoldsNothingBackAtItsFrame)
{
  m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 10, 10);
  for (int i = 0; i < 2; ++i)
    m.match.place(m.me, UnitTypes::Terran_SCV, 1000 + 40 * i, 1000);
  start();
  setGathered(50);
  rates->mineralRate = 2.1;
  queue->build(1, UnitTypes::Terran_Marine, 100);
  queue->buildAdditional(2, UnitTypes::Terran_Supply_Depot, 90, TilePosition(20, 20));
  step();
  EXPECT_TRUE(entriesOf(UnitTypes::Terran_Marine).empty());
  EXPECT_TRUE(entriesOf(UnitTypes::Terran_Supply_Depot).empty()) << "both Depots are paid by the income";
}

// A builder is planned for the type with the most left to make at its level, the cheaper on a
// tie.
TEST_F(Queue, ABuilderTakesTheTypeWithTheMostLeftToMake)
{
  const struct
  {
    int marines, firebats;
    UnitType planned;
  } rows[] = {{1, 3, UnitTypes::Terran_Firebat}, {3, 1, UnitTypes::Terran_Marine}, {2, 2, UnitTypes::Terran_Marine}};
  const int barracks = m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 10, 10);
  m.match.placeAtTile(m.me, UnitTypes::Terran_Academy, 10, 20);
  start();
  setGathered(0);
  for (const auto& row : rows)
  {
    queue->build(row.marines, UnitTypes::Terran_Marine, 90);
    queue->build(row.firebats, UnitTypes::Terran_Firebat, 90);
    step();
    ASSERT_EQ(queue->getPlan().size(), 1u);
    EXPECT_EQ(queue->getPlan().front().builder, m.unit(barracks));
    EXPECT_EQ(queue->getPlan().front().type, row.planned) << row.marines << " Marines, " << row.firebats << " Firebats";
  }
}

// A bare Factory and one with a Machine Shop; the tanks and Vultures queued at their levels,
// then one frame. Each Factory is planned for one of them.
class FactoryQueue : public Queue
{
protected:
  void plan(int tanks, int tankLevel, int vultures, int vultureLevel)
  {
    bare = m.match.placeAtTile(m.me, UnitTypes::Terran_Factory, 10, 10);
    withShop = m.match.placeAtTile(m.me, UnitTypes::Terran_Factory, 10, 20);
    attachAddon(withShop, m.match.placeAtTile(m.me, UnitTypes::Terran_Machine_Shop, 14, 21));
    start();
    setGathered(0);
    queue->build(tanks, UnitTypes::Terran_Siege_Tank_Tank_Mode, tankLevel);
    queue->build(vultures, UnitTypes::Terran_Vulture, vultureLevel);
    step();
    ASSERT_NE(m.unit(withShop)->getAddon(), nullptr);
    auto planned = entriesOf(UnitTypes::Terran_Siege_Tank_Tank_Mode);
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0].builder, m.unit(withShop));
    planned = entriesOf(UnitTypes::Terran_Vulture);
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0].builder, m.unit(bare));
  }

  int bare = -1, withShop = -1;
};

TEST_F(FactoryQueue, AddonUnitsAreNeverPlannedOnABareFactory)
{
  plan(3, 90, 3, 80);
  EXPECT_EQ(queue->earliestStart(UnitTypes::Terran_Siege_Tank_Tank_Mode, m.unit(bare)), -1);
}

// At one level the units that need an add-on take their builders first, though another type
// has more left to make.
TEST_F(FactoryQueue, AtOneLevelAddonUnitsAreSetBeforeTheRest) { plan(1, 90, 3, 90); }

TEST_F(Queue, ReplansEvery72FramesAndAfterAnyRequest)
{
  m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 10, 10);
  start();
  setGathered(0);
  queue->build(5, UnitTypes::Terran_Marine, 90);
  step();
  const int planned = now();
  ASSERT_EQ(entriesOf(UnitTypes::Terran_Marine).size(), 1u);
  // A second Barracks is planned at the next replanning: 72 frames on, or after a request.
  m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 10, 20);
  while (now() < planned + 71)
  {
    step();
    ASSERT_EQ(entriesOf(UnitTypes::Terran_Marine).size(), 1u) << now();
  }
  step();
  EXPECT_EQ(entriesOf(UnitTypes::Terran_Marine).size(), 2u) << now();
  m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 10, 30);
  step(5);
  ASSERT_EQ(entriesOf(UnitTypes::Terran_Marine).size(), 2u);
  queue->buildAdditional(1, UnitTypes::Terran_Marine, 40);
  step();
  EXPECT_EQ(entriesOf(UnitTypes::Terran_Marine).size(), 3u);
}

TEST_F(Queue, AnEntryWhoseBuilderIsGoneLeavesThePlanUnissuedAndItsItemKeepsItsCounts)
{
  const int scv = m.match.place(m.me, UnitTypes::Terran_SCV, 1000, 1000);
  start();
  setGathered(0);
  queue->buildAdditional(1, UnitTypes::Terran_Barracks, 90, TilePosition(20, 20));
  step();
  ASSERT_EQ(entriesOf(UnitTypes::Terran_Barracks).size(), 1u);
  m.match.world().killUnit(scv);
  m.match.step();
  setGathered(1000);
  queue->update();
  EXPECT_TRUE(queue->getPlan().empty());
  EXPECT_EQ(m.buildManager().getConstructionManager()->getPlannedCount(UnitTypes::Terran_Barracks), 0)
      << "nothing issued";
  ASSERT_NE(queue->findItem(90, UnitTypes::Terran_Barracks), nullptr);
  EXPECT_EQ(queue->findItem(90, UnitTypes::Terran_Barracks)->additional.at(TilePosition(20, 20)), 1);
  // A new SCV takes it at the next replanning, with the item's own seed.
  m.match.place(m.me, UnitTypes::Terran_SCV, 1000, 1000);
  queue->buildAdditional(0, UnitTypes::Terran_Barracks, 90, TilePosition(20, 20));
  step();
  ASSERT_EQ(m.buildManager().getConstructionManager()->getTasks().size(), 1u);
  EXPECT_EQ(m.buildManager().getConstructionManager()->getTasks().front().goalPosition, TilePosition(20, 20));
}
} // namespace
