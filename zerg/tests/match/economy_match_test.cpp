// The module's economy in simulated matches on a shipped map: the build order for the
// enemy's race is walked from the first frame, Drones mine, larvae and Drones become what the
// steps ask for, and supply is planned ahead.
#include "module/Global.h"
#include "module/TestAI.h"
#include "records/BuildingInfo.h"
#include "steps/BuildOrderStep.h"

#include "MapMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// What the module set going, in order: larva morphs by their egg's type, Drones turned
// buildings, building morphs (Lair).
class Production
{
public:
  void Observe(Player* self)
  {
    for (Unit* unit : self->getUnits())
    {
      const UnitType type = unit->getType();
      UnitType started = UnitTypes::None;
      if (type == UnitTypes::Zerg_Egg)
        started = unit->getBuildType();
      else if (type.isBuilding() && !unit->isCompleted())
        started = type;
      else if (type.isBuilding() && unit->isMorphing())
        started = unit->getBuildType();
      if (started == UnitTypes::None)
        continue;
      UnitType& known = Seen[unit->getID()];
      if (known == started)
        continue;
      known = started;
      Started.push_back(started);
    }
  }

  // The started types without the Overlords that supply planning puts in front.
  std::vector<UnitType> WithoutOverlords() const
  {
    std::vector<UnitType> result;
    for (const UnitType& type : Started)
      if (type != UnitTypes::Zerg_Overlord)
        result.push_back(type);
    return result;
  }

  std::map<int, UnitType> Seen;
  std::vector<UnitType> Started;
};

std::string Names(const std::vector<UnitType>& types)
{
  std::string text;
  for (const UnitType& type : types)
    text += type.getName() + ", ";
  return text;
}

class EconomyMatch : public ::testing::TestWithParam<Race>
{
protected:
  EconomyMatch() : Match(TerrainOf(bwsim::loadMap(std::string(TARNWHEEL_MAPS_DIR) + "/Crossing.map")))
  {
    Me = Match.addPlayer({"me", Races::Zerg});
    Match.addPlayer({"enemy", GetParam()});
    Match.setModule(Me, [this](Game* game) -> AIModule* {
      Broodwar = game;
      Module.reset(new TestAI());
      return Module.get();
    });
  }

  ~EconomyMatch() override { Match.end(); }

  Player* Self() { return Match.view(Me).self(); }

  // Steps frames, watching production and that supply never stays capped unplanned.
  void Run(int frames)
  {
    for (int i = 0; i < frames; ++i)
    {
      Match.step();
      Made.Observe(Self());
      const bool capped = Self()->supplyUsed() >= Self()->supplyTotal() && Self()->supplyTotal() < 400;
      const bool planned = TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Overlord] > 0 ||
                           QueuedCount(UnitTypes::Zerg_Overlord) > 0;
      CappedFrames = capped && !planned ? CappedFrames + 1 : 0;
      LongestCapped = std::max(LongestCapped, CappedFrames);
    }
  }

  std::unique_ptr<TestAI> Module;
  bwsim::TestMatch Match;
  int Me = 0;
  Production Made;
  int CappedFrames = 0;
  int LongestCapped = 0;
};

} // namespace

// The opening against Terran: five Drones, the table's Overlord, three Drones; meanwhile the
// Drones mine and supply never stays capped unplanned. (Later rows need more frames than the
// simulation's path search allows a test today.)
TEST_P(EconomyMatch, WalksTheOpeningDronesMineSupplyIsPlanned)
{
  Match.start();
  ASSERT_NE(TheGlobal, nullptr);
  Run(2300);

  const std::vector<UnitType> made = Made.WithoutOverlords();
  ASSERT_GE(made.size(), 8u) << Names(Made.Started);
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ(made[i], UnitTypes::Zerg_Drone) << i << ": " << Names(Made.Started);
  ASSERT_GE(Made.Started.size(), 6u);
  EXPECT_EQ(Made.Started[5], UnitTypes::Zerg_Overlord) << Names(Made.Started);
  EXPECT_EQ(std::count(Made.Started.begin(), Made.Started.end(), UnitTypes::Zerg_Overlord), 1);

  EXPECT_GT(Self()->gatheredMinerals(), 500);
  EXPECT_GE(TheGlobal->Economy.MineralWorkers, 8);
  EXPECT_EQ(TheGlobal->Economy.GasWorkers, 0);
  EXPECT_LT(LongestCapped, 2);
  // The walk has reached the expansion Hatchery row or, its Drone sent, the Spawning Pool row;
  // only planned Overlords stand before it.
  const BuildOrderStep* first = nullptr;
  for (const StepPtr& step : TheGlobal->BuildOrder)
  {
    first = dynamic_cast<const BuildOrderStep*>(step.get());
    if (first == nullptr || first->Item.UnitType != UnitTypes::Zerg_Overlord)
      break;
  }
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Item.UnitType == UnitTypes::Zerg_Hatchery || first->Item.UnitType == UnitTypes::Zerg_Spawning_Pool)
      << first->Item.UnitType.getName();
}

INSTANTIATE_TEST_SUITE_P(VersusTerran, EconomyMatch, ::testing::Values(Races::Terran),
                         [](const ::testing::TestParamInfo<Race>& race) { return race.param.getName(); });

// Against Zerg the ratio step is the first row: it is written in the first frame.
class ZergOpening : public EconomyMatch
{
};

TEST_P(ZergOpening, RatioIsSetOnTheFirstFrame)
{
  Match.start();
  ASSERT_NE(TheGlobal, nullptr);
  EXPECT_DOUBLE_EQ(TheGlobal->Strategy.ResourceRatio, 2.0);
  EXPECT_EQ(TheGlobal->Strategy.GasLimit, -1);
  EXPECT_DOUBLE_EQ(TheGlobal->Strategy.Aggressivity, 1.0);
  // The Drone step of five follows and takes the larvae it can.
  const BuildOrderStep* first = dynamic_cast<const BuildOrderStep*>(FirstStep(TheGlobal->BuildOrder).get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Item.UnitType, UnitTypes::Zerg_Drone);
  EXPECT_EQ(first->Count, 4);
}

INSTANTIATE_TEST_SUITE_P(VersusZerg, ZergOpening, ::testing::Values(Races::Zerg),
                         [](const ::testing::TestParamInfo<Race>& race) { return race.param.getName(); });
