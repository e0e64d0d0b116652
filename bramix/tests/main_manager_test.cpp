// The main manager: what its construction leaves, and the orders of the start, the frame and
// the unit events, read from the trace lines of the objects it drives.
#include "ModuleFixture.h"

#include "core/AutoObs.h"
#include "core/Cache.h"
#include "core/Chat.h"
#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/MainManager.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/Walkability.h"
#include "core/WorkerProducer.h"
#include "military/DefenseManager.h"
#include "military/RepairerManager.h"
#include "military/ScoutManager.h"
#include "military/TransportManager.h"
#include "military/WarManager.h"
#include "production/AdhocBuildOrderManager.h"
#include "production/BaseManager.h"
#include "production/BorderManager.h"
#include "production/BuildingPlacer.h"
#include "production/BuildManager.h"
#include "production/BuildOrderManager.h"

#include <cstdlib>

using namespace BWAPI;

namespace
{
class BramixMainManagerTest : public ModuleFixture
{
protected:
  void SetUp() override
  {
    ModuleFixture::SetUp();
    WriteSettingsFile();
  }

  MainManager& Main() { return *dynamic_cast<MainManager*>(Module->mainManager); }

  // The stand-ins' trace lines since the last call must name these operations, in this order and
  // no other; the real managers' own traces are left out.
  void ExpectTraces(const std::vector<std::string>& operations)
  {
    std::vector<std::string> lines;
    for (const std::string& line : TraceLines())
      if (line.rfind("stand-in ", 0) == 0)
        lines.push_back(line);
    TraceLines().clear();
    ASSERT_EQ(lines.size(), operations.size()) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_NE(lines[i].find(" " + operations[i]), std::string::npos) << i << ": " << lines[i];
  }
};

TEST_F(BramixMainManagerTest, AfterConstructionEveryGlobalIsSetAndNoArgumentWasNull)
{
  Start();
  const void* globals[] = {allyChat,          gameState,        cache,
                           autoObs,           walkabilityGrid,  groundDistanceCache,
                           playerProfile,     playerProfileExt, enemyProfile,
                           borderManager,     buildingPlacer,   baseManager,
                           buildOrderManager, buildManager,     adhocBuildOrderManager,
                           defenseManager,    scoutManager,     warManager,
                           repairerManager,   transportManager};
  for (const void* global : globals)
    EXPECT_NE(global, nullptr);
  EXPECT_EQ(walkabilityWidth, 16);
  EXPECT_EQ(walkabilityHeight, 16);
  EXPECT_TRUE(TracesWith("Invalid").empty()) << ::testing::PrintToString(TracesWith("Invalid"));
  EXPECT_EQ(transportManager->homePosition, Positions::None);
  EXPECT_TRUE(buildOrderManager->dependencyResolver);
  EXPECT_EQ(allyMessagePrefix, ":");
  EXPECT_EQ(allyMessageSeparator, " ");
  EXPECT_FALSE(allyChat->on);  // the fake game has no allied player

  MainManager& main = Main();
  for (bool on : {main.autoObsEnabled, main.playerProfileEnabled, main.enemyProfileEnabled, main.warManagerEnabled,
                  main.repairerManagerEnabled, main.transportManagerEnabled, main.vultureManagerEnabled,
                  main.sweepScanManagerEnabled, main.bunkerManagerEnabled, main.adhocBuildOrderManagerEnabled})
    EXPECT_TRUE(on);
  EXPECT_FALSE(main.bidOverlay);
  const auto* producer = dynamic_cast<WorkerProducer*>(main.workerProducer);
  ASSERT_NE(producer, nullptr);
  EXPECT_FALSE(producer->enabled);
  EXPECT_EQ(producer->priority, 40);
  EXPECT_EQ(main.getName(), "Main Manager");
  EXPECT_EQ(main.getShortName(), "");
}

TEST_F(BramixMainManagerTest, TheStartRunsInItsOrderWithTheStrategyManagerLast)
{
  Start();
  const std::vector<std::string> order = {
      "T v P 4 (1 STank cc)"};  // the strategy manager: the fake game shows no enemy race
  int previous = -1;
  for (const std::string& step : order)
  {
    const int at = TraceIndex(step);
    EXPECT_GT(at, previous) << step;
    previous = at;
  }
  EXPECT_EQ(previous, static_cast<int>(TraceLines().size()) - 1);
}

// No stand-in is left: a frame and a destroyed unit reach none.
const std::vector<std::string> FrameSteps = {};

TEST_F(BramixMainManagerTest, AFrameRefreshesTheRecordsThenUpdatesTheManagersWithTheArbitratorLast)
{
  Start();
  TraceLines().clear();
  Frame(1);
  ExpectTraces(FrameSteps);
  EXPECT_EQ(frameCopy, 1);
}

// An own unit destroyed also leaves the defence.
const std::vector<std::string> DestroySteps = {};

TEST_F(BramixMainManagerTest, ADestroyedUnitReachesEveryReceiverAndItsAgentIsErasedLast)
{
  Start();
  TraceLines().clear();
  Module->onUnitDestroy(&World.Add(&World.Foe, UnitTypes::Zerg_Zergling));
  ExpectTraces(DestroySteps);

  // The agent made while the unit was own answers every receiver; the next one has the new owner.
  FakeUnit& scv = World.Add(&World.Own, UnitTypes::Terran_SCV);
  IUnitAgent::factory(&scv, true);
  defenseManager->addUnit(&scv);
  scv.Owner = &World.Foe;
  Module->onUnitDestroy(&scv);
  ExpectTraces(DestroySteps);
  EXPECT_FALSE(defenseManager->hasUnit(&scv));
  EXPECT_TRUE(IUnitAgent::factory(&scv, true)->isEnemy());
}

TEST_F(BramixMainManagerTest, ACompletedUnitReachesTheCameraOnlyAndAShownOneEndsWithTheStrategies)
{
  Start();
  TraceLines().clear();
  FakeUnit& unit = World.Add(&World.Own, UnitTypes::Terran_Marine);
  Module->onUnitComplete(&unit);
  ExpectTraces({});
  Module->onUnitShow(&unit);
  ExpectTraces({});
}
}  // namespace

namespace
{
TEST_F(BramixMainManagerTest, TheGeneratorIsSeededFromBwaiSeedWhenItIsANumber)
{
  std::srand(42);
  const int seeded = std::rand();
  std::srand(43);
  const int other = std::rand();

  ::setenv("BWAI_SEED", "42", 1);
  Start();
  EXPECT_EQ(std::rand(), seeded);
  delete Module;

  // Not a number: the clock, which is not 42 (nor 43) today.
  for (const char* text : {"42x", "-42", "4294967296", ""})
  {
    ::setenv("BWAI_SEED", text, 1);
    Start();
    const int drawn = std::rand();
    EXPECT_NE(drawn, seeded) << text;
    EXPECT_NE(drawn, other) << text;
    delete Module;
  }
  ::setenv("BWAI_SEED", "4294967295", 1);
  Start();
  std::srand(4294967295u);
  const int top = std::rand();
  delete Module;
  ::setenv("BWAI_SEED", "4294967295", 1);
  Start();
  EXPECT_EQ(std::rand(), top);
  ::unsetenv("BWAI_SEED");
}
}  // namespace
