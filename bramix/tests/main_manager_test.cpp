// The main manager: what its construction leaves, and the orders of the start, the frame and
// the unit events, read from the trace lines of the objects it drives.
#include "ModuleFixture.h"

#include "core/AutoObs.h"
#include "core/Cache.h"
#include "core/Chat.h"
#include "core/EnemyProfile.h"
#include "core/EnemyWarManagerStrategy.h"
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
#include "military/UnitAgent.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/WarManager.h"
#include "production/AdhocBuildOrderManager.h"
#include "production/BaseManager.h"
#include "production/BorderManager.h"
#include "production/BuildingPlacer.h"
#include "production/BuildManager.h"
#include "production/BuildOrderManager.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"

#include <cstdlib>
#include <list>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
// The game with the units the test lists, which leaves a line among the trace lines where the
// module asks for its latency, for every unit (the unit lists' refresh) and for the enemy (the
// enemy profile), so that one list shows the order of the work.
class OrderGame : public FakeGame
{
public:
  std::set<Unit*> Units;
  Player* Rival = nullptr;
  std::vector<Position> Screens;
  int getLatencyFrames() override
  {
    TraceLines().push_back("game: latency");
    return 2;
  }
  const std::set<Unit*>& getAllUnits() override
  {
    TraceLines().push_back("game: all units");
    return Units;
  }
  Player* enemy() override
  {
    TraceLines().push_back("game: enemy");
    return Rival;
  }
  int getFPS() override { return 24; }
  void setScreenPosition(int x, int y) override { Screens.emplace_back(x, y); }
};

class BramixMainManagerTest : public ModuleFixture
{
protected:
  void SetUp() override
  {
    ModuleFixture::SetUp();
    WriteSettingsFile();
    Game.Self = &World.Own;
    Game.Rival = &World.Foe;
    Broodwar = &Game;
  }

  MainManager& Main() { return *dynamic_cast<MainManager*>(Module->mainManager); }

  // The frame delivered once, in this game.
  void Tick(int frame)
  {
    Game.Frame = frame;
    Module->onFrame();
  }

  // The trace lines hold these texts in this order (others may lie between).
  static void ExpectInOrder(const std::vector<std::string>& texts)
  {
    int previous = -1;
    for (const std::string& text : texts)
    {
      int at = -1;
      const auto& lines = TraceLines();
      for (std::size_t i = previous + 1; i < lines.size() && at < 0; ++i)
        if (lines[i].find(text) != std::string::npos)
          at = static_cast<int>(i);
      EXPECT_GE(at, 0) << text << " after line " << previous << " in " << ::testing::PrintToString(lines);
      if (at < 0)
        return;
      previous = at;
    }
  }

  OrderGame Game;
};

// The process-wide pointers the manager's objects are published by, with their names.
std::vector<std::pair<const char*, const void*>> PublishedGlobals()
{
  return {{"allyChat", allyChat},
          {"gameState", gameState},
          {"cache", cache},
          {"autoObs", autoObs},
          {"walkabilityGrid", walkabilityGrid},
          {"groundDistanceCache", groundDistanceCache},
          {"playerProfile", playerProfile},
          {"playerProfileExt", playerProfileExt},
          {"enemyProfile", enemyProfile},
          {"borderManager", borderManager},
          {"buildingPlacer", buildingPlacer},
          {"baseManager", baseManager},
          {"buildOrderManager", buildOrderManager},
          {"buildManager", buildManager},
          {"adhocBuildOrderManager", adhocBuildOrderManager},
          {"defenseManager", defenseManager},
          {"scoutManager", scoutManager},
          {"warManager", warManager},
          {"repairerManager", repairerManager},
          {"transportManager", transportManager}};
}

TEST_F(BramixMainManagerTest, AfterConstructionEveryGlobalIsSetAndNoArgumentWasNull)
{
  Start();
  for (const auto& [name, global] : PublishedGlobals())
    EXPECT_NE(global, nullptr) << name;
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

// A freed manager leaves no global pointing at what it freed, for a later match to call through.
TEST_F(BramixMainManagerTest, AfterTheManagerIsFreedEveryGlobalIsNull)
{
  Start();
  delete Module;
  Module = nullptr;
  for (const auto& [name, global] : PublishedGlobals())
    EXPECT_EQ(global, nullptr) << name;
}

TEST_F(BramixMainManagerTest, TheStartTakesTheLatencyFillsTheListsStartsTheEnemyProfileAndTheStrategyManagerLast)
{
  Start();
  EXPECT_EQ(latencyFrames, 2);
  // The lists are filled after construction only by the start, and the strategy manager's line
  // (its build order, against the fake game's Zerg) is the start's last.
  ExpectInOrder({"game: latency", "game: all units", "Enemy race is Zerg", "T v Z 5 (MMs - FE)"});
  ASSERT_FALSE(TraceLines().empty());
  EXPECT_EQ(TraceLines().back(), "T v Z 5 (MMs - FE)");
}

TEST_F(BramixMainManagerTest, AFrameRefreshesTheListsThenRunsTheManagersWithTheArbitratorLast)
{
  FakeUnit& scv = World.Add(&World.Own, UnitTypes::Terran_SCV);
  Game.Units.insert(&scv);
  Start();
  TraceLines().clear();
  Tick(1);
  EXPECT_EQ(frameCopy, 1);
  // The lists, then the enemy profile (step 4), then the production queue (step 15).
  ExpectInOrder({"game: all units", "game: enemy", "time=1"});
  // The worker manager bid for the SCV in this frame, and the Arbitrator has already offered it:
  // without a mineral field the manager declined, which withdrew its bid.
  EXPECT_TRUE(Main().arbitrator->getAllBidders(&scv).empty())
      << ::testing::PrintToString(Main().arbitrator->getAllBidders(&scv).size());
}

TEST_F(BramixMainManagerTest, ADestroyedUnitReachesTheOwnUnitsReceiversByItsAgentWhichIsErasedLast)
{
  // Each unit changes owner before it dies; the agent made before answers the receivers, so
  // only the agent's owner decides, and the next agent has the new owner.
  Start();
  FakeUnit& zergling = World.Add(&World.Foe, UnitTypes::Zerg_Zergling);
  IUnitAgent::factory(&zergling, true);
  defenseManager->addUnit(&zergling);
  zergling.Owner = &World.Own;
  Module->onUnitDestroy(&zergling);
  EXPECT_TRUE(defenseManager->hasUnit(&zergling));  // an enemy's: the defence is not told
  EXPECT_TRUE(IUnitAgent::factory(&zergling, true)->isOwn());

  FakeUnit& scv = World.Add(&World.Own, UnitTypes::Terran_SCV);
  IUnitAgent::factory(&scv, true);
  defenseManager->addUnit(&scv);
  scv.Owner = &World.Foe;
  Module->onUnitDestroy(&scv);
  EXPECT_FALSE(defenseManager->hasUnit(&scv));  // an own unit's: revoked from the defence
  EXPECT_TRUE(IUnitAgent::factory(&scv, true)->isEnemy());
}

// A destroyed building's unfinished research and upgrade go back first in their queues.
TEST_F(BramixMainManagerTest, ADestroyedBuildingPutsItsResearchAndUpgradeBackFirstInTheirQueues)
{
  Start();
  FakeUnit& academy = World.Add(&World.Own, UnitTypes::Terran_Academy);
  FakeUnit& bay = World.Add(&World.Own, UnitTypes::Terran_Engineering_Bay);
  TechManager& tech = *Main().techManager;
  UpgradeManager& upgrades = *Main().upgradeManager;
  tech.researchers[&academy] = TechTypes::Stim_Packs;
  tech.researchQueues[UnitTypes::Terran_Academy] = {TechTypes::Optical_Flare};
  upgrades.upgraders[&bay] = {UpgradeTypes::Terran_Infantry_Weapons, 1};
  upgrades.upgradeQueues[UnitTypes::Terran_Engineering_Bay] = {{UpgradeTypes::Terran_Infantry_Armor, 1}};
  Module->onUnitDestroy(&academy);
  Module->onUnitDestroy(&bay);
  EXPECT_TRUE(tech.researchers.empty());
  EXPECT_EQ(tech.researchQueues[UnitTypes::Terran_Academy],
            (std::list<TechType>{TechTypes::Stim_Packs, TechTypes::Optical_Flare}));
  EXPECT_TRUE(upgrades.upgraders.empty());
  const auto& queue = upgrades.upgradeQueues[UnitTypes::Terran_Engineering_Bay];
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.front().upgrade, UpgradeTypes::Terran_Infantry_Weapons);
}

TEST_F(BramixMainManagerTest, TheMatchsEndOrTheManagersLetsGoOfTheAgentsTheirRecordsAndTheExpansionOrders)
{
  // Every record of the match's units the end empties, each holding the SCV.
  const std::pair<const char*, std::size_t (*)()> records[] = {
      {"agents", [] { return unitAgentCount(); }},
      {"siege tanks", [] { return siegeTanksSnapshot.size(); }},
      {"enemy detectors", [] { return enemyDetectors.size(); }},
      {"enemy targets", [] { return enemyTargets.size(); }},
      {"enemy ground targets", [] { return enemyGroundTargets.size(); }},
      {"siege frames", [] { return SiegeFrameMap.size(); }},
      {"siege starts", [] { return SiegeStartMap.size(); }},
      {"near-siege frames", [] { return NearSiegeFrameMap.size(); }},
      {"engaged units", [] { return engagedUnits.size(); }},  // the unit order memory
      {"expansion orders", [] { return expansionOrderFrames.size(); }},
  };
  const std::pair<const char*, bool> ends[] = {{"the match ends", true}, {"the manager is freed", false}};
  for (const auto& [end, byMatchEnd] : ends)
  {
    SCOPED_TRACE(end);
    Start();
    FakeUnit& scv = World.Add(&World.Own, UnitTypes::Terran_SCV);
    IUnitAgent::factory(&scv, true);
    for (UnitGroup* group : {&siegeTanksSnapshot, &enemyDetectors, &enemyTargets, &enemyGroundTargets})
      group->push_back(&scv);
    for (std::map<Unit*, int>* frames : {&SiegeFrameMap, &SiegeStartMap, &NearSiegeFrameMap, &engagedUnits})
      (*frames)[&scv] = 100;
    expansionOrderFrames[nullptr] = 100;
    for (const auto& [record, size] : records)
      ASSERT_GE(size(), 1u) << record;
    if (byMatchEnd)
      Main().onGameEnd();
    else
    {
      delete Module;
      Module = nullptr;
    }
    for (const auto& [record, size] : records)
      EXPECT_EQ(size(), 0u) << record;
    delete Module;
    Module = nullptr;
  }
}

TEST_F(BramixMainManagerTest, ACompletedUnitReachesTheCameraOnlyAndAShownOneTheRecordsToo)
{
  Start();
  Main().autoObsObject->toggle();
  FakeUnit& zergling = World.Add(&World.Foe, UnitTypes::Zerg_Zergling);
  zergling.At = Position(1000, 900);
  Tick(1000);
  Module->onUnitComplete(&zergling);
  EXPECT_EQ(Game.Screens, (std::vector<Position>{Position(680, 740)}));
  EXPECT_EQ(Main().gameStateObject->knownUnits.count(&zergling), 0u);
  EXPECT_EQ(Main().enemyWarManagerStrategy->getEnemyUnitCount(UnitTypes::Zerg_Zergling), 0);
  Tick(1048);
  Module->onUnitShow(&zergling);
  EXPECT_EQ(Game.Screens.size(), 2u);
  EXPECT_EQ(Main().gameStateObject->knownUnits.count(&zergling), 1u);
  EXPECT_EQ(Main().enemyWarManagerStrategy->getEnemyUnitCount(UnitTypes::Zerg_Zergling), 1);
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
  // A value cut to 32 bits would be 0 for 2^32.
  std::srand(0);
  const int wrapped = std::rand();

  ::setenv("BWAI_SEED", "42", 1);
  Start();
  EXPECT_EQ(std::rand(), seeded);
  delete Module;

  // Not a number of 32 bits: the clock, which is not 42 (nor 43, nor 0) today. The last is
  // 2^64 + 42, which a reading that ran on past 32 bits would wrap to 42.
  for (const char* text : {"42x", "-42", "4294967296", "", "18446744073709551658"})
  {
    ::setenv("BWAI_SEED", text, 1);
    Start();
    const int drawn = std::rand();
    EXPECT_NE(drawn, seeded) << text;
    EXPECT_NE(drawn, other) << text;
    EXPECT_NE(drawn, wrapped) << text;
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
