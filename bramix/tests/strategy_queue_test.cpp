// What the openings and the build-order files leave in the module's production queue.
#include "ModuleFixture.h"

#include "core/GameState.h"
#include "core/MainManager.h"
#include "military/WarManagerStrategy.h"
#include "production/BuildOrderManager.h"
#include "production/StrategyManager.h"

#include <filesystem>
#include <fstream>

using namespace BWAPI;

namespace
{
class BramixStrategyQueue : public ModuleFixture
{
protected:
  void SetUp() override
  {
    ModuleFixture::SetUp();
    WriteSettingsFile();
  }

  MainManager& Main() { return *dynamic_cast<MainManager*>(Module->mainManager); }

  // The extra units of the type asked for at the priority, over all seed tiles.
  static int Additional(int priority, UnitType type)
  {
    int count = 0;
    for (const auto& [level, requests] : buildOrderManager->items)
    {
      if (level != priority)
        continue;
      const auto byBuilder = requests.units.find(type.whatBuilds().first);
      if (byBuilder == requests.units.end() || byBuilder->second.count(type) == 0)
        continue;
      for (const auto& [seed, extra] : byBuilder->second.at(type).additional)
        count += extra;
    }
    return count;
  }

  // Levels that still hold a request.
  static std::vector<int> LevelsInUse()
  {
    std::vector<int> levels;
    for (const auto& [level, requests] : buildOrderManager->items)
    {
      bool used = !requests.techs.empty();
      for (const auto& [builder, items] : requests.units)
        used = used || !items.empty();
      if (used)
        levels.push_back(level);
    }
    return levels;
  }

  static void WriteBuildOrder(const std::string& name, const std::string& text)
  {
    std::filesystem::create_directories("bwapi-data/AI/bramix_2_26/build_orders");
    std::ofstream("bwapi-data/AI/bramix_2_26/build_orders/" + name) << text;
  }
};

TEST_F(BramixStrategyQueue, RowsOfOneTypeAndPriorityAddUpAndTheQueueCutsTheMarineRows)
{
  Start();
  StrategyManager& strategy = *Main().strategyManager;
  buildOrderManager->clearQueue();
  strategy.buildOrderTvT1();
  EXPECT_EQ(Additional(69, UnitTypes::Terran_SCV), 10);  // rows 9 and 14
  buildOrderManager->clearQueue();
  strategy.buildOrderTvZ5();
  EXPECT_EQ(Additional(36, UnitTypes::Terran_Marine), 24);  // 220 asked, none owned
}

TEST_F(BramixStrategyQueue, TheCompiledInOrderFillsTheQueueFromItsFirstRow)
{
  Start();
  // The fake game shows no enemy race: the Protoss branch, TvP4.
  EXPECT_EQ(Additional(60, UnitTypes::Terran_SCV), 11);
  const std::vector<int> levels = LevelsInUse();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.back(), 60);
  EXPECT_EQ(gameState->attackOuterCheckpointTranslation, 360);
}

TEST_F(BramixStrategyQueue, ABuildOrderFileReplacesTheRowsButTheOrdersSettingsAndGatesStay)
{
  WriteBuildOrder("tv_mine.txt", "--prio\n--prio\n--prio\nbuildAdd 3 Terran_SCV\nupgrade 1 U_238_Shells\n"
                                 "upgrade 1 U-238_Shells\nresearch 0 stim_packs\n");
  Start();
  EXPECT_EQ(World.Game.Chat, (std::vector<std::string>{"gl & hf by bramix bot ver 2.26",
                                                      "Note: using custom Settings file(s)",
                                                      "Note: using custom Build Order from file"}));
  EXPECT_EQ(World.Game.Screen,
            std::vector<std::string>{"Build Order: bwapi-data/AI/bramix_2_26/build_orders/tv_mine.txt"});
  EXPECT_EQ(LevelsInUse(), std::vector<int>{57});
  EXPECT_EQ(Additional(57, UnitTypes::Terran_SCV), 3);
  const auto& techs = buildOrderManager->items.at(57).techs;
  ASSERT_EQ(techs.size(), 3u);
  EXPECT_EQ(techs.front().upgrade, UpgradeTypes::U_238_Shells);
  EXPECT_EQ(std::next(techs.begin())->upgrade, UpgradeTypes::U_238_Shells);
  EXPECT_EQ(techs.back().tech, TechTypes::Stim_Packs);
  // TvP4's settings, gates and style.
  EXPECT_EQ(gameState->expansionFrame, 4500);
  EXPECT_EQ(gameState->upgradeMinArmy.at(UpgradeTypes::Terran_Vehicle_Plating), 45);
  EXPECT_TRUE(Main().warManagerStrategy->isMecha(false));
}

TEST_F(BramixStrategyQueue, ACommentOnlyBuildOrderFileLeavesTheQueueEmpty)
{
  WriteBuildOrder("tv.txt", "// an empty opening\n");
  Start();
  EXPECT_TRUE(Main().strategyManager->customFilesLoaded);
  EXPECT_TRUE(LevelsInUse().empty());
}
TEST_F(BramixStrategyQueue, BuildLinesWithARefusedCountQueueNothing)
{
  WriteBuildOrder("tv.txt", "build 1001 Terran_Factory\nbuildTotal 2147483647 Terran_Supply_Depot\n"
                            "buildAdd -1 Terran_SCV\nbuild -2147483648 Terran_Factory\n"
                            "build 99999999999 Terran_Factory\nbuild Terran_Marine\n");
  Start();
  EXPECT_TRUE(Main().strategyManager->customFilesLoaded);
  EXPECT_TRUE(LevelsInUse().empty());
  ASSERT_GE(World.Game.Chat.size(), 6u);
  const std::vector<std::string> refused(World.Game.Chat.end() - 6, World.Game.Chat.end());
  EXPECT_EQ(refused, (std::vector<std::string>{"ERROR: missing / invalid argument to build: 1001",
                                               "ERROR: missing / invalid argument to buildTotal: 2147483647",
                                               "ERROR: missing / invalid argument to buildAdd: -1",
                                               "ERROR: missing / invalid argument to build: -2147483648",
                                               "ERROR: missing / invalid argument to build: 0",
                                               "ERROR: missing / invalid argument to build: 0"}));
}
}  // namespace
