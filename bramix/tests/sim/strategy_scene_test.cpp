// The opening of a simulated match on Crossing against a Zerg: the shipped settings file and a
// build-order file for the matchup replace the compiled-in rows, and the wall and the SCVs for
// the chokepoint come from the real home chokepoint.
#include "core/BramixAIModule.h"
#include "core/GameState.h"
#include "core/MainManager.h"
#include "core/PlayerProfileExt.h"
#include "military/IUnitAgent.h"
#include "production/BuildOrderManager.h"
#include "production/StrategyManager.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWTA.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace BWAPI;

namespace
{
// Runs a whole match from a throwaway folder that serves as the current directory, so relative
// bwapi-data paths resolve inside it. The constructor only prepares; a test calls Start once with
// its build order before reading Main, Module or the player's view, and the destructor undoes the
// process-wide changes.
class BramixStrategyScene : public ::testing::Test
{
protected:
  // The map is loaded in the initializer list, before the body changes the current directory, so
  // even a relative BRAMIX_MAPS_DIR would still resolve.
  BramixStrategyScene()
      : Folder(std::filesystem::temp_directory_path() / ("bramix_strategy_" + std::to_string(::getpid()))),
        Match(bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/Crossing.map")))
  {
    // The folder name varies only by process id, so an earlier run that stopped before its
    // teardown could have left files under the same name.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "bwapi-data/AI/bramix_2_26/settings");
    std::filesystem::create_directories(Folder / "bwapi-data/AI/bramix_2_26/build_orders");
    // A settings file that sets nothing, so the module plays (not the shipped one, which a user may edit).
    std::ofstream(Folder / "bwapi-data/AI/bramix_2_26/settings/common.txt") << "// nothing set\n";
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
  }

  // The build order must be on disk and both players and the module registered before the match
  // starts.
  void Start(const std::string& buildOrder)
  {
    // The temporary stream closes at the end of this statement, which flushes the text before
    // anything reads the file.
    std::ofstream("bwapi-data/AI/bramix_2_26/build_orders/tvz_marines.txt") << buildOrder;
    Me = Match.addPlayer({"me", Races::Terran});
    Match.addPlayer({"enemy", Races::Zerg});
    // Broodwar is set before the module is constructed, so its constructor can already use the
    // game. The match gets a bare pointer; the fixture keeps ownership.
    Match.setModule(Me, [this](Game* game) -> AIModule* {
      Broodwar = game;
      Module = std::make_unique<bramixAIModule>();
      return Module.get();
    });
    Match.start();
    Main = dynamic_cast<MainManager*>(Module->mainManager);
  }

  // The order matters: the match ends while its module still exists, and the module is destroyed
  // while Broodwar is still set.
  ~BramixStrategyScene() override
  {
    Match.end();
    Module.reset();
    // The unit views come from Match, so the agents are erased while it is still alive.
    for (int id = 0; id < Match.world().unitCount(); ++id)
      eraseUnitAgent(Match.view(Me).unitView(id));
    Broodwar = nullptr;
    // Leaves the folder before deleting it, so the process never stands in a removed directory.
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Folder);
  }

  std::vector<std::string> Texts(const std::vector<bwsim::TextRecord>& records)
  {
    std::vector<std::string> texts;
    for (const bwsim::TextRecord& record : records)
      texts.push_back(record.text);
    return texts;
  }

  std::filesystem::path Folder, Previous;
  std::unique_ptr<bramixAIModule> Module;  // outlives the match, which does not own it
  bwsim::TestMatch Match;
  int Me = 0;
  MainManager* Main = nullptr;
};

TEST_F(BramixStrategyScene, TheMatchupFileReplacesTheRowsAndTheOpeningsSettingsStay)
{
  Start("buildAdd 8 Terran_SCV\nbuild 1 Terran_Barracks\n--prio\nbuildAdd 6 Terran_Marine\n");
  EXPECT_TRUE(Main->enabled);
  // Compares the whole list, so a missing, extra or reordered message fails.
  EXPECT_EQ(Texts(Match.view(Me).chatSent()),
            (std::vector<std::string>{"gl & hf by bramix bot ver 2.26", "Note: using custom Settings file(s)",
                                      "Note: using custom Build Order from file"}));
  const std::vector<std::string> screen = Texts(Match.view(Me).screen());
  EXPECT_NE(std::find(screen.begin(), screen.end(), "Build Order: bwapi-data/AI/bramix_2_26/build_orders/tvz_marines.txt"),
            screen.end());
  // Lists each level holding requests once. SCVs and the Barracks have different builders, so one
  // level can come up twice in a row; comparing with the last entry drops the repeat.
  std::vector<int> levels;
  for (const auto& [level, requests] : buildOrderManager->items)
    for (const auto& [builder, items] : requests.units)
      if (!items.empty() && (levels.empty() || levels.back() != level))
        levels.push_back(level);
  EXPECT_EQ(levels, (std::vector<int>{59, 60}));
  // TvZ5's settings; it leaves the chokepoint SCVs to the home chokepoint's width.
  EXPECT_EQ(gameState->attackOuterCheckpointTranslation, 160);
  EXPECT_EQ(gameState->expansionFrame, 3200);
  // Measured at the start, before the defense manager moved the home chokepoint to the natural's.
  BWTA::Chokepoint* choke = BWTA::getNearestChokepoint(playerProfileExt->getHomeTilePosition());
  ASSERT_NE(choke, nullptr);
  const int width = choke->getSides().first.getApproxDistance(choke->getSides().second);
  EXPECT_EQ(width, 96);  // between 78 and 99: three SCVs
  EXPECT_EQ(gameState->chokeSCVs, 3);
  EXPECT_EQ(gameState->wallTile, TilePosition(0, 0));
}

TEST_F(BramixStrategyScene, AFileOfScvsBarracksAndMarinesIsPlayedWithoutAnAcademy)
{
  Start("build 12 Terran_SCV\nbuild 1 Terran_Barracks\n--prio\nbuildAdd 6 Terran_Marine\n");
  const std::vector<std::string> chat = Texts(Match.view(Me).chatSent());
  EXPECT_NE(std::find(chat.begin(), chat.end(), "Note: using custom Build Order from file"), chat.end());
  const std::vector<std::string> screen = Texts(Match.view(Me).screen());
  EXPECT_NE(std::find(screen.begin(), screen.end(), "Build Order: bwapi-data/AI/bramix_2_26/build_orders/tvz_marines.txt"),
            screen.end());
  Player* self = Match.view(Me).self();
  // Steps 24 frames at a time, so the loop can end up to 23 frames past 12000.
  while (Broodwar->getFrameCount() < 12000)
    Match.step(24);
  EXPECT_GE(self->completedUnitCount(UnitTypes::Terran_Marine), 6);
  // Unfinished buildings count here too, so even an Academy under construction would fail.
  EXPECT_EQ(self->allUnitCount(UnitTypes::Terran_Academy), 0);
  EXPECT_GE(self->completedUnitCount(UnitTypes::Terran_Barracks), 1);
}

TEST_F(BramixStrategyScene, AWallAskedForByTheFileTakesTheChokepointsCentre)
{
  Start("buildTerranWall 1\n");
  BWTA::Chokepoint* choke = BWTA::getNearestChokepoint(playerProfileExt->getHomeTilePosition());
  ASSERT_NE(choke, nullptr);
  // A build tile is 32 pixels wide, so integer division turns the centre into its tile: pixel 1000
  // gives tile 31.
  EXPECT_EQ(gameState->wallTile, TilePosition(choke->getCenter().x() / 32, choke->getCenter().y() / 32));
  EXPECT_EQ(gameState->chokeSCVs, 0);
}
}  // namespace
