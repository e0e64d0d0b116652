// The game-state record as its construction leaves it.
#include "FakeGame.h"

#include "core/GameState.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
class BramixGameState : public ::testing::Test
{
protected:
  FakeWorld World;
};

TEST_F(BramixGameState, SettingsStartAtTheirDefaults)
{
  World.Game.StartLocations = {TilePosition(3, 4), TilePosition(40, 50)};
  GameState state;
  EXPECT_EQ(gameState, &state);
  EXPECT_EQ(state.expansionFrame, 13000);
  EXPECT_EQ(state.autoMaintainWorkerCountStartTime, 12000);
  EXPECT_EQ(state.attackHold, 1);
  EXPECT_EQ(state.postRushMarines, 4);
  const int strengths[] = {state.armyStrengthL1,       state.armyStrengthL2Prepare, state.armyStrengthL3Prepare,
                           state.armyStrengthL2Attack, state.armyStrengthL3Attack,  state.armyStrengthL3AllIn};
  EXPECT_EQ(std::vector<int>(std::begin(strengths), std::end(strengths)), (std::vector<int>{1, 6, 16, 10, 18, 25}));
  EXPECT_EQ(state.chokeSCVs, -1);
  EXPECT_TRUE(state.earlyScout);
  EXPECT_EQ(state.defenseChokepointTile, TilePositions::None);
  EXPECT_EQ(state.wallTile, TilePosition(0, 0));
  EXPECT_EQ(state.defensePosition, Position(0, 0));
  EXPECT_FALSE(state.alternativePlacement);
  EXPECT_EQ(state.frame, 0);
  EXPECT_EQ(state.lastProcessedFrame, -1);
  EXPECT_EQ(state.mapWidth, 16);
  EXPECT_EQ(state.mapHeight, 16);
  EXPECT_EQ(state.startLocations, World.Game.StartLocations);
  EXPECT_TRUE(state.guardedTechTypes.empty());
  EXPECT_TRUE(state.guardedUpgradeTypes.empty());
}

TEST_F(BramixGameState, TheTenGuardedUnitTypesInOrder)
{
  GameState state;
  EXPECT_EQ(
      state.guardedUnitTypes,
      (std::vector<UnitType>{UnitTypes::Terran_Wraith, UnitTypes::Terran_Science_Vessel, UnitTypes::Terran_Ghost,
                             UnitTypes::Terran_Engineering_Bay, UnitTypes::Terran_Armory, UnitTypes::Terran_Starport,
                             UnitTypes::Terran_Covert_Ops, UnitTypes::Terran_Nuclear_Missile,
                             UnitTypes::Terran_Nuclear_Silo, UnitTypes::Terran_Physics_Lab}));
}

TEST_F(BramixGameState, ThresholdTables)
{
  GameState state;
  const UnitType bay = UnitTypes::Terran_Engineering_Bay;
  EXPECT_EQ((std::vector<int>{state.firstMinMinerals[bay], state.firstMinGas[bay], state.firstMinArmy[bay],
                              state.firstEarliestFrame[bay]}),
            (std::vector<int>{100, 0, 4, 4500}));
  EXPECT_EQ((std::vector<int>{state.moreMinMinerals[bay], state.moreMinGas[bay], state.moreMinArmy[bay],
                              state.moreEarliestFrame[bay]}),
            (std::vector<int>{750, 250, 90, 5000}));
  const UnitType ghost = UnitTypes::Terran_Ghost;
  EXPECT_EQ(state.firstEarliestFrame.count(ghost), 0u);
  EXPECT_EQ(state.moreEarliestFrame.count(ghost), 0u);
  EXPECT_EQ((std::vector<int>{state.moreMinMinerals[ghost], state.moreMinGas[ghost], state.moreMinArmy[ghost]}),
            (std::vector<int>{100, 780, 115}));
  EXPECT_EQ(state.firstEarliestFrame.size(), 1u);
  EXPECT_EQ(state.firstMinMinerals.size(), 10u);

  EXPECT_EQ(state.techMinMinerals.count(TechTypes::Spider_Mines), 0u);
  EXPECT_EQ(state.techMinArmy[TechTypes::EMP_Shockwave], 105);
  EXPECT_EQ(state.techMinMinerals.size(), 10u);
  EXPECT_EQ(state.upgradeMinMinerals.count(UpgradeTypes::Ion_Thrusters), 0u);
  EXPECT_EQ(state.upgradeMinGas[UpgradeTypes::Charon_Boosters], 120);
  EXPECT_EQ(state.upgradeMinMinerals.size(), 14u);
}
}  // namespace
