// The build-order choice: which compiled-in order each matchup plays, what the orders hold, and
// what the choice derives after the custom files.
#include "FakeMap.h"
#include "StrategyFixture.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "production/BuildOrders.h"
#include "production/StrategyManager.h"

using namespace BWAPI;

namespace
{
class BramixStrategyChoice : public StrategyFixture
{
protected:
  // The pointers are taken when this is called, so a test that replaces State must do so before it
  // asks for a manager, as the loops below do. Without a queue the constructor traces its
  // invalid-arguments line, yet the choice still writes the order's settings, which is what these
  // tests read.
  StrategyManager Manager(BuildOrderManager* queue = nullptr)
  {
    return StrategyManager(State.get(), Own.get(), Home.get(), Foes.get(), Requested.get(), Transport.get(), queue,
                           &Strategy);
  }
};

TEST(BramixBuildOrders, EachOrderHasItsRowsAndItsPrioritiesNeverRiseSaveTvT1sStarport)
{
  const std::pair<BuildOrder (*)(), std::size_t> orders[] = {
      {orderTvP2, 64}, {orderTvP3, 63}, {orderTvP4, 64},  {orderTvT1, 64},   {orderTvT2, 52},       {orderTvT3, 52},
      {orderTvZ1, 47}, {orderTvZ3, 48}, {orderTvZ4, 51}, {orderTvZ5, 64}, {orderTvMany, 68}, {orderTvUnknown1, 51}};
  // The orders are built directly, without a manager or a game, so this checks the compiled-in
  // tables alone.
  for (const auto& [make, rows] : orders)
  {
    const BuildOrder order = make();
    ASSERT_EQ(order.rows.size(), rows);
    int rises = 0;
    // A rise is a row with a higher priority than the row just before it. Equal neighbours do not
    // count, so priorities 60, 60, 55, 58 would give one rise. The loop starts at 1 because the
    // first row has no predecessor.
    for (std::size_t i = 1; i < order.rows.size(); ++i)
      rises += order.rows[i].priority > order.rows[i - 1].priority;
    EXPECT_EQ(rises, make == orderTvT1 ? 1 : 0) << rows;
    // A row with all three fields at None would ask for nothing.
    for (const OrderRow& row : order.rows)
      EXPECT_TRUE(row.unit != UnitTypes::None || row.tech != TechTypes::None || row.upgrade != UpgradeTypes::None);
  }
}

TEST_F(BramixStrategyChoice, TheMatchupPicksTheOrderAndItsTranslation)
{
  struct Case
  {
    // The number of enemies goes before the race: two enemies give TvMany although the race is
    // Zerg, and none gives TvUnknown1. Random against one enemy plays the Protoss order.
    int enemies;
    Race race;
    std::string title;  // empty: the order has none
    int translation, expansionPriority, bionic, mecha;
  };
  const Case cases[] = {
      {2, Races::Zerg, "", 160, 0, 1, 0},                                    // TvMany
      {1, Races::Terran, "", 400, 51, 0, 1},                                 // TvT2
      {1, Races::Zerg, "T v Z 5 (MMs - FE)", 160, 53, 1, 0},                 // TvZ5
      {1, Races::Protoss, "T v P 4 (1 STank cc)", 360, 50, 0, 1},            // TvP4
      {1, Races::Random, "T v P 4 (1 STank cc)", 360, 50, 0, 1},             // TvP4
      {0, Races::Unknown, "T v Unknown 1 (MMs - normal build)", 160, 54, 1, 0},  // TvUnknown1
  };
  for (const Case& test : cases)
  {
    // State, style counters and trace are renewed for each case, so a value or title left by the
    // previous order cannot satisfy the checks. This has to come before Manager(), which takes the
    // pointer to the new State.
    State = std::make_unique<GameState>();
    Strategy = RecordingStrategy();
    Foes->Count = test.enemies;
    Foes->Race = test.race;
    TraceLines().clear();
    StrategyManager strategy = Manager();
    strategy.onStart();
    EXPECT_EQ(State->attackOuterCheckpointTranslation, test.translation) << test.race.getName();
    EXPECT_EQ(State->expansionPriority, test.expansionPriority) << test.race.getName();
    EXPECT_EQ(Strategy.BionicCalls, test.bionic) << test.race.getName();
    EXPECT_EQ(Strategy.MechaCalls, test.mecha) << test.race.getName();
    if (!test.title.empty())
    {
      EXPECT_EQ(TracesWith(test.title).size(), 1u) << test.race.getName();
    }
    EXPECT_FALSE(strategy.customFilesLoaded);
  }
  // The transport is not renewed in the loop, so these are its values after the last case.
  EXPECT_EQ(Transport->performUnitsDropTime, 130000);
  EXPECT_FALSE(Transport->unitsDropEarly);
}

TEST_F(BramixStrategyChoice, EveryVariantValueMapsToAnOrder)
{
  struct Case
  {
    Race race;
    // A pointer to member lets one table drive all three variant fields.
    int StrategyManager::*variant;
    int value;
    int expansionFrame, expansionPriority;
    bool dropEarly;  // the transport's flag, false before; an order that sets none leaves it
  };
  // The constructor's own values, 2, 4 and 5, are not listed, because the matchup test above
  // already starts with them. Values 2 and 4 against Zerg share one order.
  const Case cases[] = {
      {Races::Terran, &StrategyManager::tvtVariant, 0, 4500, 51, false},   // TvT2
      {Races::Terran, &StrategyManager::tvtVariant, 1, 10000, 0, false},   // TvT1
      {Races::Terran, &StrategyManager::tvtVariant, 3, 4500, 53, false},   // TvT3
      {Races::Zerg, &StrategyManager::tvzVariant, 1, 7500, 0, false},      // TvZ1
      {Races::Zerg, &StrategyManager::tvzVariant, 2, 3200, 54, false},     // TvZ4
      {Races::Zerg, &StrategyManager::tvzVariant, 3, 7500, 0, true},       // TvZ3
      {Races::Zerg, &StrategyManager::tvzVariant, 4, 3200, 54, false},     // TvZ4
      {Races::Protoss, &StrategyManager::tvpVariant, 3, 8500, 0, true},    // TvP3
      {Races::Protoss, &StrategyManager::tvpVariant, 5, 8000, 48, false},  // TvP2
  };
  for (const Case& test : cases)
  {
    State = std::make_unique<GameState>();
    Foes->Race = test.race;
    // TvZ3 raises the flag, and it would still be up in the following case if that order sets
    // none.
    Transport->unitsDropEarly = false;
    StrategyManager strategy = Manager();
    // The variant is read at the start, not in the constructor, so it can be replaced between the
    // two.
    strategy.*test.variant = test.value;
    strategy.onStart();
    EXPECT_EQ(State->expansionFrame, test.expansionFrame) << test.value;
    EXPECT_EQ(State->expansionPriority, test.expansionPriority) << test.value;
    EXPECT_EQ(Transport->unitsDropEarly, test.dropEarly) << test.value;
  }
}

TEST_F(BramixStrategyChoice, TheConstructorAndTheStartAgainstOtherRaces)
{
  StrategyManager strategy = Manager();  // without a queue
  EXPECT_EQ(strategy.tvtVariant, 2);
  EXPECT_EQ(strategy.tvpVariant, 4);
  EXPECT_EQ(strategy.tvzVariant, 5);
  EXPECT_EQ(TracesWith("Invalid args to StrategyManager()!").size(), 1u);
  // Null arguments are traced, not dereferenced. The trace is not cleared in between, so the count
  // goes from 1 to 2.
  StrategyManager broken(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(TracesWith("Invalid args to StrategyManager()!").size(), 2u);
  // Without its objects the choice does nothing but look for the files.
  Write("settings/common.txt", "// shipped\n");
  // The settings file holds nothing but a comment and still counts: the flag tells that a file was
  // found, not that it changed a setting.
  broken.chooseBuildOrder();
  EXPECT_TRUE(broken.customFilesLoaded);

  World.Own.Race = Races::Zerg;
  PlayerProfile zerg(State.get());
  StrategyManager notTerran(State.get(), &zerg, Home.get(), Foes.get(), Requested.get(), Transport.get(), nullptr,
                            &Strategy);
  // With an own race other than Terran the start ends before the choice. The settings file written
  // above is still there, so the false flag, the untouched translation and the null loader show
  // that nothing was looked up.
  notTerran.onStart();
  EXPECT_FALSE(notTerran.customFilesLoaded);
  EXPECT_EQ(State->attackOuterCheckpointTranslation, 0);
  EXPECT_EQ(notTerran.customFilesLoader, nullptr);
}

TEST_F(BramixStrategyChoice, TheFilesOverrideTheOrdersSettingsAndTheScoutingBuildingIsDerived)
{
  Foes->Race = Races::Terran;  // TvT2 scouts with a Barracks
  Write("settings/common.txt", "autoMaintainWorkerCountStartTime 7000\n");
  // The scouting Barracks is switched off while the early flag is switched on, to see which of
  // them wins. The -1 asks for the count to be measured at the chokepoint.
  Write("build_orders/tvt_a.txt", "useScoutBarracks 0\nuseScoutBuildingEarly 1\nchokeSCVs -1\n");
  StrategyManager strategy = Manager();
  // A step other than 0 makes the reset visible.
  State->scoutBuildingStep = 3;
  strategy.onStart();
  EXPECT_TRUE(strategy.customFilesLoaded);
  EXPECT_NE(strategy.customFilesLoader, nullptr);
  EXPECT_EQ(State->autoMaintainWorkerCountStartTime, 7000);
  // No scouting building is left, so the state is 0 and the values that depend on it are cleared
  // too: the file's early flag goes from 1 to 0 and the step from 3 to 0. This shows that the
  // derivation runs after the files are read.
  EXPECT_EQ(State->scoutBuildingState, 0);
  EXPECT_EQ(State->useScoutBuildingEarly, 0);
  EXPECT_EQ(State->scoutBuildingStep, 0);
  // No home chokepoint in the fake map: the width is 0.
  EXPECT_EQ(State->chokeSCVs, -1);
  EXPECT_EQ(State->wallTile, TilePosition(0, 0));

  State = std::make_unique<GameState>();
  Write("build_orders/tvt_a.txt", "useScoutEngBay 1\nbuildLooseTerranWall 1\nchokeSCVs -1\n");
  // The manager is gone at the end of this statement; its results stay in State.
  Manager().onStart();
  EXPECT_EQ(State->scoutBuildingState, 1);
  EXPECT_EQ(State->useScoutBuildingEarly, 1);
  // The loose wall makes the difference: the same -1 ended as -1 above, and with the wall it
  // becomes 0.
  EXPECT_EQ(State->chokeSCVs, 0);
}

TEST_F(BramixStrategyChoice, TheChokepointIsMeasuredOnlyForSCVsTheFilesLeaveUnset)
{
  // A home chokepoint of three SCVs: a wall across the map with a gap of three tiles.
  MapGame map;
  map.Width = map.Height = 32;
  for (int x = 0; x < 32; ++x)
    if (x < 14 || x > 16)
      map.Walls.insert(TilePosition(x, 16));
  // BWTA reads the map through the global Broodwar pointer, so the walled map is in place only for
  // the analysis. The fixture's game is put back before a manager starts.
  BWAPI::Broodwar = &map;
  BWTA::readMap();
  BWTA::analyze();
  BWAPI::Broodwar = &World.Game;
  ASSERT_EQ(BWTA::getChokepoints().size(), 1u);
  BWTA::Chokepoint* choke = *BWTA::getChokepoints().begin();
  const int width = choke->getSides().first.getApproxDistance(choke->getSides().second);
  // The rest of the test depends on this width falling in the range for three SCVs, so a different
  // analysis result stops it here.
  ASSERT_EQ(chokeSCVsForWidth(width, false), 3) << width;
  Home->setHomeChokepoint(choke);

  // TvT2 itself sets 0.
  const std::pair<std::string, int> files[] = {
      {"// the order's own count\n", 0}, {"chokeSCVs -1\n", 3}, {"chokeSCVs 0\n", 0}, {"chokeSCVs 2\n", 2}};
  Foes->Race = Races::Terran;  // TvT2 reads tvt_a.txt
  // Only -1 triggers the measurement. A file that does not mention the setting keeps the order's
  // 0, and an explicit 0 or 2 stays although the chokepoint would give 3.
  for (const auto& [file, scvs] : files)
  {
    State = std::make_unique<GameState>();
    Write("build_orders/tvt_a.txt", file);
    Manager().onStart();
    EXPECT_EQ(State->chokeSCVs, scvs) << file;
  }
}

TEST(BramixChokeSCVs, TheChokepointWidthGivesTheSCVs)
{
  // The pairs sit on both sides of each limit: 35 and 36, 55 and 56, 77 and 78, 99 and 100. Too
  // narrow gives -1, while too wide gives 0.
  const std::pair<int, int> widths[] = {{0, -1}, {35, -1}, {36, 1}, {55, 1}, {56, 2},
                                        {77, 2}, {78, 3},  {99, 3}, {100, 0}, {500, 0}};
  for (const auto& [width, scvs] : widths)
    EXPECT_EQ(chokeSCVsForWidth(width, false), scvs) << width;
  // Without the second argument set, a width of 40 would give 1.
  EXPECT_EQ(chokeSCVsForWidth(40, true), 0);
}
}  // namespace
