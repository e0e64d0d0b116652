// The module in a simulated match on Crossing against an idle opponent, made in process as
// newAIModule makes it: the SCVs mine from the first frames, buildings asked for are built by
// mining SCVs that go back to mining, three of twenty SCVs gather gas, and a Command Center at the
// natural makes a second base that the workers spread over.
#include "ModuleMatch.h"

#include "core/GameState.h"
#include "core/PlayerProfileExt.h"
#include "military/RepairerManager.h"
#include "military/ScoutManager.h"
#include "production/AdhocBuildOrderManager.h"
#include "production/BaseManager.h"
#include "production/BuildManager.h"
#include "production/BuildOrderManager.h"
#include "production/ConstructionManager.h"
#include "production/ProductionManager.h"
#include "production/SupplyManager.h"
#include "production/WorkerManager.h"

#include <BWTA.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace BWAPI;

namespace
{
class BramixEconomyMatch : public ::testing::Test, public ModuleMatch
{
protected:
  BramixEconomyMatch() : ModuleMatch("bramix_economy", Races::Zerg, "7") {}

  std::set<Unit*> Scvs() const
  {
    std::set<Unit*> scvs;
    for (Unit* unit : Match.view(Me).self()->getUnits())
      if (unit->getType() == UnitTypes::Terran_SCV && unit->isCompleted())
        scvs.insert(unit);
    return scvs;
  }

  // Steps until the test holds, at most `frames` frames; whether it held.
  bool StepUntil(int frames, const std::function<bool()>& test)
  {
    for (int i = 0; i < frames; ++i)
    {
      if (test())
        return true;
      Match.step(1);
      Track();
    }
    return test();
  }

  // Who built for the construction manager, and whether each was mining when it was taken.
  void Track()
  {
    for (const auto& [builder, task] : Main->constructionManager->builderTasks)
      if (Builders.insert(builder).second && (builder->isGatheringMinerals() || builder->isGatheringGas()))
        ++MinedBefore;
  }

  std::set<Unit*> Builders;
  int MinedBefore = 0;
};

TEST_F(BramixEconomyMatch, ScvsMineBuildGatherGasAndSpreadOverASecondBase)
{
  ASSERT_NE(Main, nullptr);
  ASSERT_TRUE(Main->enabled);
  // Nothing more is queued, by the opening, the supply, the expansions or the ad-hoc static
  // defence (the bank below would buy a Bunker): the test asks for the buildings itself. The
  // opening's first frame has already trained a fifth SCV.
  buildOrderManager->clearQueue();
  buildOrderManager->savedPlan.clear();
  Main->supplyManager->buildOrderManager = nullptr;
  Main->adhocBuildOrderManagerObject->gameState = nullptr;
  gameState->expansionFrame = 1 << 30;
  ASSERT_EQ(Main->productionManager->getPlannedCount(UnitTypes::Terran_SCV), 1);
  WorkerManager* workers = Main->workerManager;
  const std::set<Unit*> start = Scvs();
  ASSERT_EQ(start.size(), 4u);

  // The four SCVs mine from the first frames.
  ASSERT_TRUE(StepUntil(60, [&] {
    for (Unit* scv : start)
      if (!scv->isGatheringMinerals())
        return false;
    return true;
  }));
  EXPECT_LE(Broodwar->getFrameCount(), 40);
  EXPECT_EQ(workers->workerRecords.size(), 4u);
  Match.step(1);
  EXPECT_DOUBLE_EQ(workers->mineralIncomeRate, 4 * 2.0 / 45);

  // Twenty SCVs, the fifth complete, and money for the buildings.
  ASSERT_TRUE(StepUntil(400, [&] { return Scvs().size() == 5u; }));
  const Position depot = Main->baseManagerObject->getActiveBases().empty()
                             ? Positions::None
                             : (*Main->baseManagerObject->getActiveBases().begin())->baseLocation->getPosition();
  ASSERT_NE(depot, Positions::None);
  for (int i = 0; i < 15; ++i)
    Match.place(Me, UnitTypes::Terran_SCV, depot.x() - 120 + 16 * (i % 8), depot.y() + 90 + 16 * (i / 8));
  Match.world().player(Me).minerals = 5000;
  Match.world().player(Me).gas = 0;
  Match.step(1);

  BWTA::BaseLocation* natural = Main->playerProfileExtObject->getNaturalExpansion();
  ASSERT_NE(natural, nullptr);
  ConstructionManager* construction = Main->constructionManager;
  BuildManager* builds = Main->buildManagerObject;
  for (UnitType type : {UnitTypes::Terran_Supply_Depot, UnitTypes::Terran_Barracks, UnitTypes::Terran_Refinery})
    ASSERT_TRUE(builds->build(type, false, TilePositions::None));
  ASSERT_TRUE(builds->build(UnitTypes::Terran_Command_Center, false, natural->getTilePosition()));

  Player* self = Match.view(Me).self();
  ASSERT_TRUE(StepUntil(6000, [&] {
    return self->completedUnitCount(UnitTypes::Terran_Supply_Depot) >= 1 &&
           self->completedUnitCount(UnitTypes::Terran_Barracks) >= 1 &&
           self->completedUnitCount(UnitTypes::Terran_Refinery) >= 1 &&
           self->completedUnitCount(UnitTypes::Terran_Command_Center) >= 2 && construction->tasks.empty();
  }));
  // One builder a building, each taken from mining.
  EXPECT_EQ(Builders.size(), 4u);
  EXPECT_EQ(MinedBefore, static_cast<int>(Builders.size()));

  // Three of twenty gather gas, and the natural's fields are mined; every builder is back.
  auto spread = [&] {
    int gas = 0, atNatural = 0;
    for (Unit* scv : Scvs())
    {
      gas += scv->isGatheringGas() ? 1 : 0;
      atNatural += scv->isGatheringMinerals() && scv->getDistance(natural->getPosition()) < 320 ? 1 : 0;
    }
    bool buildersBack = true;
    for (Unit* builder : Builders)
      buildersBack = buildersBack && workers->workerRecords.count(builder) != 0 &&
                     (builder->isGatheringMinerals() || builder->isGatheringGas());
    return gas == 3 && atNatural >= 4 && buildersBack;
  };
  EXPECT_TRUE(StepUntil(1200, spread));
  EXPECT_EQ(Main->baseManagerObject->getActiveBases().size(), 2u);
  // Every SCV works for the worker manager but the scout and repair crews.
  EXPECT_EQ(workers->workerRecords.size() + Main->scoutManagerObject->scouts.size() +
                Main->repairerManagerObject->repairers.size(),
            20u);
  EXPECT_EQ(workers->rebalancedBases.size(), 2u);
}
}  // namespace
