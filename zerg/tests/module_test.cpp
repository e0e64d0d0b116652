/*
 * Calls the module's callbacks by hand against a fake game and checks what each one leaves behind.
 * Tests put units into World, call AI, then read TheGlobal, the records bound to the units and the
 * text that NewLog has gathered since it was last asked. Probe orders and steps append to one
 * shared event list, which shows the sequence of work inside a frame. Because that list and
 * several of the module's variables outlive a test, tests clear or restore them around the stretch
 * they check. The last table checks the Overlord arithmetic without a match.
 */
#include "MatchFixture.h"

#include "orders/CustomOrder.h"
#include "records/Factories.h"
#include "steps/BuildOrders.h"
#include "util/Trace.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace BWAPI;

namespace
{
// Takes a plain function pointer, so the lambdas passed in can capture nothing. The message must
// match exactly; an exception of another type is not caught here and fails the test through the
// framework.
void ExpectThrows(void (*call)(), const char* text)
{
  try
  {
    call();
    ADD_FAILURE() << "no exception, expected " << text;
  }
  catch (const std::runtime_error& error)
  {
    EXPECT_STREQ(error.what(), text);
  }
}
} // namespace

namespace
{
// Shared by the orders and steps below. Setting an order already adds entries for its start and
// for the end of a temporary prototype, so tests clear the list after their setup.
std::vector<std::string> Events;

// An order that notes its life: construction by clone, start, steps, destruction.
class ProbeOrder : public CustomOrder
{
public:
  explicit ProbeOrder(std::string name) : Name(std::move(name)) {}
  // Replacement is copied too, so a prototype with the flag set passes it on to the clone that the
  // unit runs.
  ProbeOrder(const ProbeOrder& other) : CustomOrder(other), Name(other.Name), Replacement(other.Replacement) {}
  // Owner tells the two kinds apart: an order given to a unit has one, a prototype that was only
  // cloned from has none.
  ~ProbeOrder() override { Events.push_back(Name + (Owner ? " ends" : " prototype ends")); }
  CustomOrder* Clone() const override { return new ProbeOrder(*this); }
  void Execute() override
  {
    Events.push_back(Name + " runs");
    if (Replacement)
    {
      // Replaces itself, then still reads its own fields before returning.
      SetUnitOrder(Owner, ProbeOrder(Name + "'"));
      // Name is read after the unit already has its new order, so this object must outlive the
      // SetUnitOrder call made from inside it.
      Events.push_back(Name + " returns");
    }
  }
  std::string ToString() const override { return ":ProbeOrder " + Name; }
  void OwnerInitialize() override { Events.push_back(Name + " starts"); }

  std::string Name;
  // Makes Execute swap in a successor. The successor is built with the flag unset, so the swap
  // happens once.
  bool Replacement = false;
};

// Never reports itself finished and leaves an event when executed. Its address also serves as a
// marker for which build order was installed.
class LoggingStep : public CustomStep
{
public:
  LoggingStep() : CustomStep(EStepPriority::Normal) {}
  StepPtr Clone() const override { return StepPtr(new LoggingStep(*this)); }
  bool IsFinished() const override { return false; }
  void Done() override {}
  bool Execute() override
  {
    Events.push_back("step");
    return false;
  }
};
} // namespace

typedef MatchFixture Lifecycle;

TEST_F(Lifecycle, GlobalExistsOnceAMatch)
{
  ExpectThrows([] { Global::Finalize(); }, "Global not initialized");
  Global::Initialize("");
  Global* first = TheGlobal;
  // A refused second call must leave the first object in place, which the pointer comparison below
  // checks.
  ExpectThrows([] { Global::Initialize(""); }, "Global already initialized");
  EXPECT_EQ(TheGlobal, first);
  EXPECT_EQ(TheGlobal->MapArea, (TileRect{0, 0, 64, 64}));
  EXPECT_EQ(TheGlobal->Strategy.CombatPlan, ECombatPlan::Scout);
  EXPECT_EQ(TheGlobal->Strategy.GasLimit, -1);
  Global::Finalize();
  EXPECT_EQ(TheGlobal, nullptr);
}

TEST_F(Lifecycle, LogGoesToAFileOnlyWhenGivenAPath)
{
  // The process id keeps test processes running side by side from writing to the same file.
  const std::string path = ::testing::TempDir() + "tarnwheel_log_test_" + std::to_string(getpid()) + ".txt";
  std::remove(path.c_str());
  Global::Initialize(path);
  Log() << "to the file" << std::endl;
  Global::Finalize();
  // With a path given, nothing may reach the log kept in memory.
  EXPECT_EQ(NewLog(), "");
  std::ifstream file(path);
  std::string line;
  EXPECT_TRUE(std::getline(file, line));
  EXPECT_EQ(line, "to the file");
  std::remove(path.c_str());

  Global::Initialize("");
  Log() << "in memory" << std::endl;
  Log() << "kept" << std::endl;
  EXPECT_EQ(NewLog(), "in memory\nkept\n");
}

TEST_F(Lifecycle, MatchStartWritesTheLineAndKeepsRecordsForOtherRaces)
{
  World.Own.Race = Races::Protoss;
  NotZerg = true; // cleared by onStart
  AI.onStart();
  EXPECT_TRUE(NotZerg);
  EXPECT_EQ(NewLog(), "-- new match --\n");
  // Units still get records when the player is not Zerg; only the flag differs.
  FakeUnit& probe = Create(&World.Own, UnitTypes::Protoss_Probe);
  EXPECT_NE(GetInfoAs<CombatUnitInfo>(&probe), nullptr);
  AI.onEnd(true);
  EXPECT_EQ(TheGlobal, nullptr);

  // NotZerg is still true from the match before, so this start has to reset it.
  World.Own.Race = Races::Zerg;
  AI.onStart();
  EXPECT_FALSE(NotZerg);
}

TEST_F(Lifecycle, ReplayCreatesGlobalAndNothingElse)
{
  World.Game.Replay = true;
  AI.onStart();
  ASSERT_NE(TheGlobal, nullptr);
  FakeUnit& drone = Create(&World.Own, UnitTypes::Zerg_Drone);
  AI.onUnitMorph(&drone);
  AI.onUnitShow(&drone);
  AI.onFrame();
  AI.onUnitDestroy(&drone);
  // A geyser left by a destroyed Extractor comes back as a renegade: no record in a replay.
  FakeUnit& geyser = World.Add(&World.Neutral, UnitTypes::Resource_Vespene_Geyser, true);
  AI.onUnitRenegade(&geyser);
  EXPECT_EQ(NewLog(), "");
  EXPECT_TRUE(TheGlobal->Infos.empty());
  EXPECT_TRUE(TheGlobal->BuildOrder.empty());
  EXPECT_EQ(drone.ClientInfo, nullptr);
  EXPECT_EQ(geyser.ClientInfo, nullptr);
  AI.onEnd(false);
  EXPECT_EQ(TheGlobal, nullptr);
}

TEST_F(Lifecycle, MatchStartInstallsTheListForTheEnemyRace)
{
  // A marker list in place of the table shows which list is installed.
  const StepPtr marker(new LoggingStep());
  // The tables are globals that later tests use as well. Each is put back right after onStart,
  // ahead of the ASSERT, which would return early and leave the marker in place.
  const StepList versusZerg = VersusZergBuildOrder;
  const StepList fallback = DefaultBuildOrder;
  VersusZergBuildOrder = {marker};
  World.Foe.Race = Races::Zerg;
  AI.onStart();
  VersusZergBuildOrder = versusZerg;
  ASSERT_EQ(TheGlobal->BuildOrder.size(), 1u);
  EXPECT_EQ(TheGlobal->BuildOrder.front().get(), marker.get()); // shared, not copied
  AI.onEnd(false);

  // Random has no table of its own and so takes the default list.
  World.Foe.Race = Races::Random;
  DefaultBuildOrder = {marker};
  AI.onStart();
  DefaultBuildOrder = fallback;
  ASSERT_EQ(TheGlobal->BuildOrder.size(), 1u);
  EXPECT_EQ(TheGlobal->BuildOrder.front().get(), marker.get());
}

TEST(BuildOrderChoice, ByTheEnemyRaceZergFirst)
{
  const struct
  {
    Race race;
    const StepList* list;
  } cases[] = {
      {Races::Zerg, &VersusZergBuildOrder},       {Races::Terran, &VersusTerranBuildOrder},
      {Races::Protoss, &VersusProtossBuildOrder}, {Races::Random, &DefaultBuildOrder},
      {Races::Unknown, &DefaultBuildOrder},       {Races::None, &DefaultBuildOrder},
  };
  // Compares addresses, not contents, so two tables with equal steps could not pass for one
  // another.
  for (const auto& c : cases)
    EXPECT_EQ(&SelectBuildOrder(c.race), c.list) << c.race.getName();
}

typedef MatchFixture FrameLoop;


TEST_F(FrameLoop, StepsRunInTheirFixedOrder)
{
  Start();
  Events.clear();
  FakeUnit& drone = Create(&World.Own, UnitTypes::Zerg_Drone);
  SetUnitOrder(&drone, ProbeOrder("order"));
  // Added to the world without Create, so it has no record and the frame loop has to report it.
  FakeUnit& stranger = World.Add(&World.Own, UnitTypes::Zerg_Zergling);
  World.Game.LastError = Errors::Insufficient_Minerals;
  World.Game.Frame = 5;
  TheGlobal->BuildOrder.clear(); // the Terran table's first step would hold the walk
  TheGlobal->BuildOrder.push_back(StepPtr(new LoggingStep()));
  NewLog();
  // Drops the events of setting the order, so that only those of the frame remain.
  Events.clear();
  AI.onFrame();
  const std::string expectedLog = Format("!NULL Info found for Zerg Zergling at (3,4), id={0}, frame=5\n",
                                         Args() << stranger.Id) +
                                  "Last Error:Insufficient Minerals\n";
  EXPECT_EQ(NewLog(), expectedLog);
  EXPECT_EQ(Events, (std::vector<std::string>{"order runs", "step"}));
  // The trace names each unit's work before it runs.
  const TraceRing* ring = TraceBuffer();
  ASSERT_NE(ring, nullptr);
  // The ring has 1024 slots and Count keeps growing, so the newest entry is at (Count - 1) % 1024.
  // With a Count of 1025 that is slot 0, and the one before it is slot 1023.
  EXPECT_STREQ(ring->Entries[(ring->Count - 2) % 1024].Text, "Order->Execute: :ProbeOrder order");
  EXPECT_STREQ(ring->Entries[(ring->Count - 1) % 1024].Text, "combatUnitInfo->OnFrame();");

  // A unit that never gets a record is reported every frame; another race walks no build order.
  NotZerg = true;
  World.Game.LastError = Errors::None;
  Events.clear();
  AI.onFrame();
  EXPECT_EQ(NewLog(), Format("!NULL Info found for Zerg Zergling at (3,4), id={0}, frame=5\n", Args() << stranger.Id));
  EXPECT_EQ(Events, (std::vector<std::string>{"order runs"}));
}

TEST_F(FrameLoop, LostBindingsComeBackFromTheRegistry)
{
  Start();
  FakeUnit& drone = Create(&World.Own, UnitTypes::Zerg_Drone);
  Info* record = GetInfo(&drone);
  ASSERT_NE(record, nullptr);
  // Cuts only the unit's link; the registry still holds the record. The check must bind that same
  // record again instead of making a second one.
  drone.ClientInfo = nullptr;
  FakeUnit& geyser = World.Add(&World.Neutral, UnitTypes::Resource_Vespene_Geyser);
  AI.CheckMissingInfos();
  EXPECT_EQ(GetInfo(&drone), record);
  // The drone's old record plus a new one for the geyser, which had none.
  EXPECT_EQ(TheGlobal->Infos.size(), 2u);
  ASSERT_NE(GetInfoAs<GasInfo>(&geyser), nullptr);
  EXPECT_EQ(TheGlobal->Infos[geyser.Id], GetInfo(&geyser));
  EXPECT_EQ(NewLog().find("!NULL"), std::string::npos);
}

TEST_F(FrameLoop, PollingCompletesUnitsOnce)
{
  Start();
  FakeUnit& pool = Create(&World.Own, UnitTypes::Zerg_Spawning_Pool, false);
  FakeUnit& other = Create(&World.Own, UnitTypes::Zerg_Extractor, false);
  EXPECT_EQ(IncompleteUnits.size(), 2u);
  AI.PollCompletedUnits();
  EXPECT_EQ(GetInfo(&pool), nullptr);
  // Completion is noticed by polling this state, so the record appears at the next poll and not
  // before. The Extractor, still unfinished, stays in the set.
  pool.Completed = true;
  AI.PollCompletedUnits();
  EXPECT_NE(GetInfoAs<BuildingInfo>(&pool), nullptr);
  EXPECT_EQ(IncompleteUnits, (std::set<Unit*>{&other}));
  EXPECT_EQ(TheGlobal->OwnBuildings.Completed, (std::set<Unit*>{&pool}));
  // Destroyed before it completes: it never reaches the completion handler.
  AI.onUnitDestroy(&other);
  EXPECT_TRUE(IncompleteUnits.empty());
}

TEST_F(FrameLoop, OrderThatReplacesItselfRunsToItsEnd)
{
  Start();
  FakeUnit& drone = Create(&World.Own, UnitTypes::Zerg_Drone);
  ProbeOrder prototype("a");
  prototype.Replacement = true;
  SetUnitOrder(&drone, prototype);
  Events.clear();
  AI.DispatchUnits();
  // The temporary prototype of a' dies as soon as SetUnitOrder is done, but a itself must last
  // until its Execute has returned. Deleting it during the swap would put "a ends" before "a
  // returns".
  EXPECT_EQ(Events, (std::vector<std::string>{"a runs", "a' starts", "a' prototype ends", "a returns", "a ends"}));
  EXPECT_EQ(GetInfoAs<UnitInfo>(&drone)->Order->ToString(), ":ProbeOrder a'");
}

TEST_F(FrameLoop, SupplyPlanningArithmetic)
{
  const struct
  {
    // Supply is in BWAPI's doubled units, where an Overlord gives 16. The shortfall is rounded up
    // to whole Overlords and those morphing are taken off: 86 used plus 2 is 88, which is 18 over
    // a total of 70, so two are needed and two under way leave 0. At most four items are looked
    // ahead: 8 plus 4 times 8 is 40, 22 over 18, hence two.
    int used, total, itemSupply, count, morphing, expected;
  } cases[] = {
      {18, 18, 2, 3, 0, 1},   // the worked example: 24 projected, one Overlord
      {28, 18, 2, -1, 0, 2},  // no limit: four items ahead, 36 projected
      {28, 18, 2, 2, 0, 1},   // two items ahead, 32 projected
      {10, 18, 2, 3, 0, 0},   // fits
      {100, 100, 2, 1, 0, 1}, // a total of exactly 100 gets no extra Overlord
      {102, 102, 2, 1, 0, 2}, // above 100 one more
      {400, 400, 2, 4, 0, 0}, // never at the cap
      {86, 70, 2, 1, 2, 0},   // two under way against a need of two
      {18, 18, 0, 4, 0, 0},   // upgrades and research need no supply
      {8, 18, 8, 5, 0, 2},    // a step of five Ultralisks: four ahead, 40 projected, not three
      {16, 18, 8, 5, 0, 2},   // four ahead, 48 projected, not five
  };
  for (const auto& c : cases)
    EXPECT_EQ(OverlordsToPlan(c.used, c.total, c.itemSupply, c.count, c.morphing), c.expected)
        << c.used << "/" << c.total << " x" << c.count;
}
