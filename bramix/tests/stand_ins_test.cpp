// What core relies on of the production classes that still stand in: the queue's totals and
// the custom-file test.
#include "ModuleFixture.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "production/BuildOrderManager.h"
#include "production/StrategyManager.h"

using namespace BWAPI;

namespace
{
class BramixAgents : public AgentFixture
{
};

TEST(BramixBuildOrderManager, KeepsTheTotalsForThePlannedCount)
{
  BuildOrderManager queue(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
  queue.build(10, UnitTypes::Terran_SCV, 40, TilePositions::None);
  queue.build(100, UnitTypes::Terran_SCV, 65, TilePositions::None);
  queue.build(3, UnitTypes::Terran_Marine, 60, TilePositions::None);
  EXPECT_EQ(queue.getPlannedCount(UnitTypes::Terran_SCV, 0), 75);
  queue.buildAtPriorityOnly(32, UnitTypes::Terran_SCV, 40, TilePositions::None);
  EXPECT_EQ(queue.getPlannedCount(UnitTypes::Terran_SCV, 0), 32);
  EXPECT_EQ(queue.getPlannedCount(UnitTypes::Terran_Marine, 0), 3);
  queue.removeUnitType(UnitTypes::Terran_Marine);
  queue.removeUnitType(UnitTypes::None);
  EXPECT_EQ(queue.getPlannedCount(UnitTypes::Terran_Marine, 0), 0);
  EXPECT_EQ(queue.getPlannedCount(UnitTypes::Terran_SCV, 0), 32);
  EXPECT_FALSE(queue.dependencyResolver);
}

TEST_F(BramixAgents, TheCustomFilesAreASettingsFileOrABuildOrderFile)
{
  StrategyManager strategy(State.get(), Own.get(), nullptr, Enemies.get(), nullptr, nullptr, nullptr, nullptr);
  strategy.onStart();
  EXPECT_FALSE(strategy.customFilesLoaded);
  std::filesystem::create_directories("bwapi-data/AI/bramix_2_26/build_orders");
  std::ofstream("bwapi-data/AI/bramix_2_26/build_orders/.keep");
  strategy.onStart();
  EXPECT_FALSE(strategy.customFilesLoaded);
  std::ofstream("bwapi-data/AI/bramix_2_26/build_orders/tvz_fast.txt") << "build 1 Terran_SCV\n";
  strategy.onStart();
  EXPECT_TRUE(strategy.customFilesLoaded);
  std::filesystem::remove("bwapi-data/AI/bramix_2_26/build_orders/tvz_fast.txt");
  WriteSettingsFile();
  strategy.onStart();
  EXPECT_TRUE(strategy.customFilesLoaded);
}
}  // namespace
