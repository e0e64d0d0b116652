// What core relies on of the production classes that still stand in: the custom-file test.
#include "ModuleFixture.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "production/StrategyManager.h"

using namespace BWAPI;

namespace
{
class BramixAgents : public AgentFixture
{
};

// One manager is started four times, with the disk changed between starts, and the flag reads
// false, false, true, true.
TEST_F(BramixAgents, TheCustomFilesAreASettingsFileOrABuildOrderFile)
{
  StrategyManager strategy(State.get(), Own.get(), nullptr, Enemies.get(), nullptr, nullptr, nullptr, nullptr);
  strategy.onStart();
  EXPECT_FALSE(strategy.customFilesLoaded);
  std::filesystem::create_directories("bwapi-data/AI/bramix_2_26/build_orders");
  // The folder now exists but holds only a file that is no build order, so the folder alone must
  // not set the flag.
  std::ofstream("bwapi-data/AI/bramix_2_26/build_orders/.keep");
  strategy.onStart();
  EXPECT_FALSE(strategy.customFilesLoaded);
  std::ofstream("bwapi-data/AI/bramix_2_26/build_orders/tvz_fast.txt") << "build 1 Terran_SCV\n";
  strategy.onStart();
  EXPECT_TRUE(strategy.customFilesLoaded);
  // With the order file gone, the settings file is the one left to be found.
  std::filesystem::remove("bwapi-data/AI/bramix_2_26/build_orders/tvz_fast.txt");
  WriteSettingsFile();
  strategy.onStart();
  EXPECT_TRUE(strategy.customFilesLoaded);
}
}  // namespace
