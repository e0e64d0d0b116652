// The strategy-value and condition steps in the build-order walk, on the fake game.
#include "CommandedUnit.h"
#include "MatchFixture.h"

#include "records/BuildingInfo.h"
#include "steps/BuildOrderStep.h"
#include "steps/StrategySteps.h"

#include <vector>

using namespace BWAPI;

namespace
{
class StrategySteps : public MatchFixture
{
protected:
  void SetUp() override
  {
    MatchFixture::SetUp();
    Start();
    TheGlobal->BuildOrder.clear();
  }

  StepList& Order() { return TheGlobal->BuildOrder; }
  void Walk() { WalkBuildOrder(TheGlobal->BuildOrder); }
};

StepPtr Lings(int count) { return MakeBuildStep(UnitTypes::Zerg_Zergling, count, EBuildPlacement::Default, EStepPriority::Normal); }

TEST_F(StrategySteps, ValueStepsWriteInTheWalkThatReachesThem)
{
  const Strategy& strategy = TheGlobal->Strategy;
  EXPECT_EQ(strategy.GasLimit, -1);
  EXPECT_DOUBLE_EQ(strategy.ResourceRatio, 3.0);
  EXPECT_DOUBLE_EQ(strategy.Aggressivity, 1.0);

  // Behind an upgrade that cannot be made yet the value waits; the walk that makes it writes it.
  CommandedUnit pool;
  Enlist(World, pool, &World.Own, UnitTypes::Zerg_Spawning_Pool);
  AI.onUnitCreate(&pool);
  World.Own.GatheredMinerals = World.Own.GatheredGas = 500;
  Order() = {MakeResourceRatioStep(2.0, EStepPriority::Normal), MakeGasLimitStep(EStepPriority::Normal),
             MakeUpgradeStep(UpgradeTypes::Metabolic_Boost, EStepPriority::Normal),
             MakeAggresivityStep(1.1, EStepPriority::Normal), MakeAggresivityStep(1.3, EStepPriority::Normal)};
  Walk();
  EXPECT_DOUBLE_EQ(strategy.ResourceRatio, 2.0);
  EXPECT_EQ(strategy.GasLimit, 200);
  EXPECT_DOUBLE_EQ(strategy.Aggressivity, 1.0);
  EXPECT_EQ(Order().size(), 3u);
  World.Game.Allowed = true;
  Walk();
  EXPECT_DOUBLE_EQ(strategy.Aggressivity, 1.3); // the later of the two
  EXPECT_TRUE(Order().empty());
  EXPECT_EQ(GetInfoAs<BuildingInfo>(&pool)->Item.UpgradeType, UpgradeTypes::Metabolic_Boost);
  World.Game.AllUnits.erase(&pool);
  World.Own.Units.erase(&pool);
  TheGlobal->DeleteAllInfos();
}

// Clearing finished unit steps leaves every other kind of step to the walk, finished or not.
TEST_F(StrategySteps, RemovingFinishedUnitStepsKeepsFinishedStepsOfOtherKinds)
{
  World.Own.GatheredMinerals = 500;
  StepPtr fired = MakeResourceConditionStep(500, 0, false, {Lings(1), MakeEmptyStep()});
  ASSERT_TRUE(fired->Execute());
  ASSERT_TRUE(fired->IsFinished());
  StepPtr value = MakeGasLimitStep(EStepPriority::Normal);
  ASSERT_TRUE(value->IsFinished());
  StepPtr waiting = Lings(2);
  Order() = {Lings(0), Lings(0), fired, value, waiting, Lings(0)};
  RemoveFinishedUnitSteps(Order());
  EXPECT_EQ(Order(), (StepList{fired, value, waiting}));
}

TEST_F(StrategySteps, ConditionThresholds)
{
  const struct
  {
    int minerals, gas;      // thresholds
    int available, availableGas;
    bool fires;
  } cases[] = {
      {500, 0, 499, 0, false},  {500, 0, 500, 0, true},    {0, -100, 1000, 99, true}, {0, -100, 0, 100, false},
      {-50, 0, 49, 0, true},    {-50, 0, 50, 0, false},    {0, 100, 0, 99, false},    {0, 100, 0, 100, true},
      {500, 100, 500, 99, false}, {0, 0, 0, 0, true},
  };
  for (const auto& c : cases)
  {
    World.Own.GatheredMinerals = c.available;
    World.Own.GatheredGas = c.availableGas;
    Order().clear();
    StepPtr condition = MakeResourceConditionStep(c.minerals, c.gas, false, {Lings(1), MakeEmptyStep(), Lings(9)});
    EXPECT_EQ(condition->Execute(), c.fires) << c.minerals << "," << c.gas << " at " << c.available << "," << c.availableGas;
    EXPECT_EQ(condition->IsFinished(), c.fires);
    EXPECT_EQ(Order().size(), c.fires ? 1u : 0u); // children end at the first empty pointer
  }
}

TEST_F(StrategySteps, ChildrenStandAtTheFrontInTheirListedOrder)
{
  World.Own.GatheredMinerals = 500;
  Order() = {Lings(5)};
  StepPtr condition = MakeResourceConditionStep(500, 0, false, {Lings(1), Lings(2), MakeEmptyStep()});
  ASSERT_TRUE(condition->Execute());
  std::vector<int> counts;
  for (const StepPtr& step : Order())
    counts.push_back(static_cast<const BuildOrderStep&>(*step).Count);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 5}));
}

TEST_F(StrategySteps, OnceOnlyConditionsLeaveRepeatingOnesQueueEveryWalk)
{
  World.Own.GatheredMinerals = 500;
  StepPtr child = Lings(1);
  // Three once-only conditions on the same 500: all fire in one walk, nothing reserved between.
  StepPtr a = MakeResourceConditionStep(500, 0, false, {child, MakeEmptyStep()});
  StepPtr b = MakeResourceConditionStep(500, 0, false, {child, MakeEmptyStep()});
  StepPtr c = MakeResourceConditionStep(500, 0, false, {child, MakeEmptyStep()});
  Order() = {a, b, c};
  Walk();
  ASSERT_EQ(Order().size(), 3u);
  for (const StepPtr& step : Order())
  {
    EXPECT_NE(step.get(), child.get()); // clones, never the template
    EXPECT_EQ(static_cast<const BuildOrderStep&>(*step).Item.UnitType, UnitTypes::Zerg_Zergling);
  }

  // A repeating one stays and queues a fresh set on every walk that reaches it.
  StepPtr lowChild = MakeBuildStep(UnitTypes::Zerg_Zergling, 1, EBuildPlacement::Default, EStepPriority::Low);
  StepPtr gasLow = MakeResourceConditionStep(0, -100, true, {lowChild, MakeEmptyStep()});
  Order() = {gasLow};
  for (int walk = 0; walk < 3; ++walk)
    Walk(); // the children (no larva, priority 100) are skipped on the way
  ASSERT_EQ(Order().size(), 4u);
  EXPECT_EQ(Order().back(), gasLow);
  EXPECT_TRUE(static_cast<const ResourceConditionStep&>(*gasLow).Fired);
  EXPECT_FALSE(gasLow->IsFinished());
  // A child of priority 200 that cannot be made holds the walk at the front.
  StepPtr gasLowNormal = MakeResourceConditionStep(0, -100, true, {child, MakeEmptyStep()});
  Order() = {gasLowNormal};
  Walk();
  Walk();
  EXPECT_EQ(Order().size(), 2u);
  // The clone keeps Fired.
  EXPECT_TRUE(static_cast<const ResourceConditionStep&>(*gasLowNormal->Clone()).Fired);
}

} // namespace
