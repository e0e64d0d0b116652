// What the openings and the build-order files leave in the module's production queue.
#include "ModuleFixture.h"

#include "core/GameState.h"
#include "core/MainManager.h"
#include "military/TransportManager.h"
#include "military/WarManagerStrategy.h"
#include "production/BuildOrderManager.h"
#include "production/BuildOrders.h"
#include "production/StrategyManager.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

using namespace BWAPI;

namespace
{
class BramixStrategyQueue : public ModuleFixture
{
protected:
  // The settings file is in place before a test calls Start(), which is why the settings note
  // turns up in the chat checked below.
  void SetUp() override
  {
    ModuleFixture::SetUp();
    WriteSettingsFile();
  }

  // The module must already hold a MainManager, because the result of the cast is dereferenced at
  // once. The tests call Start() first.
  MainManager& Main() { return *dynamic_cast<MainManager*>(Module->mainManager); }

  // The extra units of the type asked for at the priority, over all seed tiles.
  static int Additional(int priority, UnitType type)
  {
    int count = 0;
    for (const auto& [level, requests] : buildOrderManager->items)
    {
      if (level != priority)
        continue;
      // Requests are grouped by the type that builds them, so a Marine is found under the Barracks
      // and an SCV under the Command Center.
      const auto byBuilder = requests.units.find(type.whatBuilds().first);
      // A type that was never requested is skipped and adds 0, which also keeps the at() below
      // from throwing.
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
      // An entry in items is not enough: a level whose tech list and unit maps are all empty is
      // left out. The levels keep the order of items, and the tests rely on it being ascending,
      // with the highest at the back.
      bool used = !requests.techs.empty();
      for (const auto& [builder, items] : requests.units)
        used = used || !items.empty();
      if (used)
        levels.push_back(level);
    }
    return levels;
  }

  // Call this before Start(), which reads the files. Writing the same name again replaces the
  // earlier text, and the stream is closed when the statement ends, so the text is on disk by
  // then.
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
  // Start() has already queued an opening, whose rows would be added to the ones counted here.
  buildOrderManager->clearQueue();
  strategy.buildOrderTvT1();
  EXPECT_EQ(Additional(69, UnitTypes::Terran_SCV), 10);  // rows 9 and 14
  buildOrderManager->clearQueue();
  strategy.buildOrderTvZ5();
  // The check is on what the queue keeps, not on what the rows ask for.
  EXPECT_EQ(Additional(36, UnitTypes::Terran_Marine), 24);  // 220 asked, none owned
}

TEST_F(BramixStrategyQueue, AnOrderFilesEachRowByItsKindAndWritesEachGateToItsFamilysTables)
{
  Start();
  buildOrderManager->clearQueue();
  // This request exists only to be removed by the Bunker row at 39 further down.
  buildOrderManager->build(1, UnitTypes::Terran_Bunker, 30, TilePositions::None);
  BuildOrder order;
  order.settings = {{&GameState::rush, 1}, {&GameState::chokeSCVs, 4}};
  // 0 is a real value for both transport fields and must be written; -1 is the value that means
  // leave alone. The flag is set to true below so that the written 0 can be seen.
  order.performUnitsDropTime = 0;
  order.unitsDropEarly = 0;
  transportManager->unitsDropEarly = true;
  // Every number is different, so a gate written to the wrong table or in the wrong order
  // (minerals, gas, army) shows up. The Wraith appears in two families on purpose: its first-unit
  // gate and its later gate must not overwrite each other.
  order.gates = {gate(GateFamily::FirstUnit, UnitTypes::Terran_Wraith, 11, 12, 13),
                 gate(GateFamily::Unit, UnitTypes::Terran_Wraith, 21, 22, 23),
                 gate(GateFamily::Tech, TechTypes::Cloaking_Field, 31, 32, 33),
                 gate(GateFamily::Upgrade, UpgradeTypes::Apollo_Reactor, 41, 42, 43)};
  // One row of each kind, with the total and the extra units sharing level 40 so that both ways of
  // counting can be compared there.
  order.rows = {total(2, UnitTypes::Terran_Barracks, 40), add(3, UnitTypes::Terran_Factory, 40),
                only(1, UnitTypes::Terran_Bunker, 39), research(TechTypes::Stim_Packs, 38),
                upgrade(UpgradeTypes::Terran_Infantry_Weapons, 2, 37)};
  Main().strategyManager->applyBuildOrder(order);

  EXPECT_EQ(gameState->rush, 1);
  EXPECT_EQ(gameState->chokeSCVs, 4);
  EXPECT_EQ(transportManager->performUnitsDropTime, 0);
  EXPECT_FALSE(transportManager->unitsDropEarly);
  const auto tables = [](std::map<UnitType, int>& minerals, std::map<UnitType, int>& gas,
                         std::map<UnitType, int>& army) {
    // The index operator adds a missing key with 0, so a gate that was not written fails the
    // comparison instead of throwing. It is also why the maps are not taken as const.
    return std::make_tuple(minerals[UnitTypes::Terran_Wraith], gas[UnitTypes::Terran_Wraith],
                           army[UnitTypes::Terran_Wraith]);
  };
  EXPECT_EQ(tables(gameState->firstMinMinerals, gameState->firstMinGas, gameState->firstMinArmy),
            std::make_tuple(11, 12, 13));
  EXPECT_EQ(tables(gameState->moreMinMinerals, gameState->moreMinGas, gameState->moreMinArmy),
            std::make_tuple(21, 22, 23));
  EXPECT_EQ(std::make_tuple(gameState->techMinMinerals[TechTypes::Cloaking_Field],
                            gameState->techMinGas[TechTypes::Cloaking_Field],
                            gameState->techMinArmy[TechTypes::Cloaking_Field]),
            std::make_tuple(31, 32, 33));
  EXPECT_EQ(std::make_tuple(gameState->upgradeMinMinerals[UpgradeTypes::Apollo_Reactor],
                            gameState->upgradeMinGas[UpgradeTypes::Apollo_Reactor],
                            gameState->upgradeMinArmy[UpgradeTypes::Apollo_Reactor]),
            std::make_tuple(41, 42, 43));

  // A total, extra units, one at its priority alone (the Bunker at 30 goes), a research and a level.
  EXPECT_EQ(LevelsInUse(), (std::vector<int>{37, 38, 39, 40}));
  // Both buildings are filed under the SCV that builds them. A total of 2 goes to absoluteCount
  // and leaves the extra units empty, while adding 3 leaves absoluteCount at 0 and puts 3 in the
  // extra units.
  const auto& units = buildOrderManager->items.at(40).units.at(UnitTypes::Terran_SCV);
  EXPECT_EQ(units.at(UnitTypes::Terran_Barracks).absoluteCount, 2);
  EXPECT_TRUE(units.at(UnitTypes::Terran_Barracks).additional.empty());
  EXPECT_EQ(units.at(UnitTypes::Terran_Factory).absoluteCount, 0);
  EXPECT_EQ(Additional(40, UnitTypes::Terran_Factory), 3);
  EXPECT_EQ(buildOrderManager->items.at(39).units.at(UnitTypes::Terran_SCV).at(UnitTypes::Terran_Bunker).absoluteCount,
            1);
  // Researches and upgrades share one list per level, and the entry's tech or upgrade field tells
  // them apart.
  const auto& research = buildOrderManager->items.at(38).techs;
  ASSERT_EQ(research.size(), 1u);
  EXPECT_EQ(research.front().tech, TechTypes::Stim_Packs);
  const auto& levels = buildOrderManager->items.at(37).techs;
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels.front().upgrade, UpgradeTypes::Terran_Infantry_Weapons);
  EXPECT_EQ(levels.front().level, 2);

  // -1 leaves the transport's fields as they are.
  transportManager->performUnitsDropTime = 5000;
  transportManager->unitsDropEarly = true;
  // A default order carries -1 in both fields, so the values set just above must survive it.
  Main().strategyManager->applyBuildOrder(BuildOrder());
  EXPECT_EQ(transportManager->performUnitsDropTime, 5000);
  EXPECT_TRUE(transportManager->unitsDropEarly);
  order.unitsDropEarly = 1;
  transportManager->unitsDropEarly = false;
  // The order is applied a second time for the flag alone; the rows it queues again are not looked
  // at.
  Main().strategyManager->applyBuildOrder(order);
  EXPECT_TRUE(transportManager->unitsDropEarly);
}

TEST_F(BramixStrategyQueue, TheCompiledInOrderFillsTheQueueFromItsFirstRow)
{
  Start();
  // The fake game shows no enemy race: the Protoss branch, TvP4.
  EXPECT_EQ(Additional(60, UnitTypes::Terran_SCV), 11);
  const std::vector<int> levels = LevelsInUse();
  ASSERT_FALSE(levels.empty());
  // The last level is the highest one, so nothing in the opening goes before the SCVs at 60.
  EXPECT_EQ(levels.back(), 60);
  EXPECT_EQ(gameState->attackOuterCheckpointTranslation, 360);
}

TEST_F(BramixStrategyQueue, ABuildOrderFileReplacesTheRowsButTheOrdersSettingsAndGatesStay)
{
  // The three --prio lines stand before the first row, so all the rows share one level, 57. The
  // names test the parser: the upgrade is found with an underscore or a hyphen, and the tech in
  // lower case.
  WriteBuildOrder("tv_mine.txt", "--prio\n--prio\n--prio\nbuildAdd 3 Terran_SCV\nupgrade 1 U_238_Shells\n"
                                 "upgrade 1 U-238_Shells\nresearch 0 stim_packs\n");
  Start();
  EXPECT_EQ(World.Game.Chat, (std::vector<std::string>{"gl & hf by bramix bot ver 2.26",
                                                      "Note: using custom Settings file(s)",
                                                      "Note: using custom Build Order from file"}));
  EXPECT_EQ(World.Game.Screen,
            std::vector<std::string>{"Build Order: bwapi-data/AI/bramix_2_26/build_orders/tv_mine.txt"});
  // TvP4 puts SCVs at 60, so a list with 57 alone shows that its own rows are gone.
  EXPECT_EQ(LevelsInUse(), std::vector<int>{57});
  EXPECT_EQ(Additional(57, UnitTypes::Terran_SCV), 3);
  const auto& techs = buildOrderManager->items.at(57).techs;
  ASSERT_EQ(techs.size(), 3u);
  // The list keeps the order of the lines in the file: both upgrades first, then the research.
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
  // The file has no rows, but it still replaces those of the order, so the queue ends up empty
  // instead of holding TvP4's opening.
  WriteBuildOrder("tv.txt", "// an empty opening\n");
  Start();
  EXPECT_TRUE(Main().strategyManager->customFilesLoaded);
  EXPECT_TRUE(LevelsInUse().empty());
}
TEST_F(BramixStrategyQueue, BuildLinesWithARefusedCountQueueNothing)
{
  // The counts are one too large, the largest int, a negative one, the smallest int, one that does
  // not fit in an int, and none at all. The last two are reported as 0, the others as written.
  WriteBuildOrder("tv.txt", "build 1001 Terran_Factory\nbuildTotal 2147483647 Terran_Supply_Depot\n"
                            "buildAdd -1 Terran_SCV\nbuild -2147483648 Terran_Factory\n"
                            "build 99999999999 Terran_Factory\nbuild Terran_Marine\n");
  Start();
  EXPECT_TRUE(Main().strategyManager->customFilesLoaded);
  EXPECT_TRUE(LevelsInUse().empty());
  // The six refusals are taken from the end of the chat, since the start writes its own messages
  // before them. Without this check, end() - 6 could point before the first message.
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
