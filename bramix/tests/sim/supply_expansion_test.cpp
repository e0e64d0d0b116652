// The supply manager keeping Supply Depots ahead of the producers' demand, and the expansion
// manager's scripted expansion and ladder, on Crossing with the real queue and base manager.
#include "BaseScene.h"


#include "core/PathHelpers.h"
#include "military/DefenseManager.h"
#include "military/RepairerManager.h"
#include "military/WarManager.h"
#include "production/ExpansionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
// The attack mode and stage the scene sets.
class SupplySceneWar : public virtual IWarManager, public MacroManager
{
public:
  Position getAttackCheckpoint() override { return Positions::None; }
  int getAttackMode() override { return Mode; }
  int getAttackPositionCount() override { return 0; }
  int getAttackPositionIndex() override { return 0; }
  std::vector<std::pair<int, int>> getAttackPositions() override { return {}; }
  void onFrame() override {}
  int getAttackStage() override { return Stage; }
  bool isTargetUnknown() override { return true; }
  void refreshAttackPositionCount() override {}
  int Mode = 0;
  int Stage = 0;
};

class BramixSupplyAndExpansion : public BaseScene
{
protected:
  BramixSupplyAndExpansion()
      : Defense(&Arbiter, State.get(), nullptr, &Home, &Enemies, &Bases, &Border, nullptr, &Strategy),
        Repairers(&Arbiter, Own.get(), &Home, Placer.get(), &Workers, &Builds, nullptr, &EnemyStrategy),
        Expansion(State.get(), &Resources, &Bases, &Repairers, &Construction, &War, &Defense)
  {
    Supply.buildOrderManager = &Queue;
    Queue.dependencyResolver = true;
    At(Broodwar->getFrameCount());
  }
  ~BramixSupplyAndExpansion() override { warManager = nullptr; }

  // More own units of the type beside the Command Center.
  void Add(UnitType type, int count)
  {
    const Position depot = Depot->getPosition();
    for (int i = 0; i < count; ++i, ++placed)
      PlaceAt(Me, type, depot.x() - 120 + 20 * (placed % 12), depot.y() + 100 + 20 * (placed / 12));
  }

  int DepotsQueued()
  {
    int count = 0;
    for (const auto& [tile, extra] : Queue.items[1000].units[UnitTypes::Terran_SCV].try_emplace(
             UnitTypes::Terran_Supply_Depot, UnitTypes::Terran_Supply_Depot).first->second.additional)
      count += extra;
    return count;
  }

  // The priority of the queued Command Center; 0 when none is queued.
  int ExpansionPriority()
  {
    for (const auto& [priority, level] : Queue.items)
    {
      const auto byBuilder = level.units.find(UnitTypes::Terran_SCV);
      if (byBuilder != level.units.end() && byBuilder->second.count(UnitTypes::Terran_Command_Center) != 0)
        return priority;
    }
    return 0;
  }

  // One decision at the frame, with minerals (and gas) in hand.
  bool ExpandsAt(int frame, int minerals, int gas = 0)
  {
    GiveMoney(minerals, gas);
    At(frame);
    const int before = State->lastExpansionFrame;
    Expansion.decideExpansion();
    return State->lastExpansionFrame != before;
  }

  SupplySceneWar War;
  DefenseManager Defense;
  RepairerManager Repairers;
  ExpansionManager Expansion;
  int placed = 0;
};

TEST_F(BramixSupplyAndExpansion, TheMarginFollowsTheSupplyInUse)
{
  const std::pair<int, int> margins[] = {{0, 0},   {10, 0},  {11, -1}, {20, -1}, {21, 0},  {30, 0},  {31, -1},
                                         {40, -1}, {41, -2}, {60, -2}, {61, -4}, {80, -4}, {81, -6}, {400, -6}};
  for (const auto& [used, margin] : margins)
    EXPECT_EQ(SupplyManager::margin(used), margin) << used;
}

TEST_F(BramixSupplyAndExpansion, ADepotIsQueuedWhenPlannedSupplyOnlyMeetsUseAndDemand)
{
  // Four SCVs (8) and the demand of the Command Center's SCV and two Barracks' Marines, each
  // doubled for being quicker than a Depot (12): 20, what the Command Center gives.
  for (int i = 0; i < 2; ++i)
  {
    const TilePosition tile(Depot->getTilePosition().x() - 9, Depot->getTilePosition().y() + 4 * i);
    PlaceAtTile(Me, UnitTypes::Terran_Barracks, tile.x(), tile.y());
  }
  Queue.updatePlan();
  ASSERT_EQ(Broodwar->self()->supplyUsed(), 8);
  EXPECT_EQ(Supply.getPlannedSupply(), 20);
  At(25);
  Supply.update();
  EXPECT_EQ(Supply.lastUpdateFrame, 0);
  EXPECT_EQ(DepotsQueued(), 0);
  At(26);
  Supply.update();
  EXPECT_EQ(Supply.lastUpdateFrame, 26);
  EXPECT_EQ(DepotsQueued(), 1);
  // The queued Depot counts: 36 is planned, and nothing more for 25 frames.
  EXPECT_EQ(Supply.getPlannedSupply(), 36);
  At(51);
  Supply.update();
  EXPECT_EQ(Supply.lastUpdateFrame, 26);
}

TEST_F(BramixSupplyAndExpansion, OneSupplyMoreThanUseDemandAndMarginQueuesNothing)
{
  // Six SCVs (12, margin -1) and the Command Center's and one Barracks' demand (8): 19.
  Add(UnitTypes::Terran_SCV, 2);
  const TilePosition tile(Depot->getTilePosition().x() - 9, Depot->getTilePosition().y());
  PlaceAtTile(Me, UnitTypes::Terran_Barracks, tile.x(), tile.y());
  Queue.updatePlan();
  ASSERT_EQ(Broodwar->self()->supplyUsed(), 12);
  At(100);
  Supply.update();
  EXPECT_EQ(DepotsQueued(), 0);
  // A Depot under construction tells when its supply comes.
  Unit* depot = PlaceAtTile(Me, UnitTypes::Terran_Supply_Depot, tile.x(), tile.y() + 4, false);
  ASSERT_NE(depot, nullptr);
  EXPECT_EQ(Supply.getSupplyTime(20), State->frame);
  EXPECT_EQ(Supply.getSupplyTime(36), State->frame + depot->getRemainingBuildTime());
  EXPECT_EQ(Supply.getSupplyTime(37), -1);
}

// A producer's demand counts only when it is free to produce within two Depot build times.
TEST_F(BramixSupplyAndExpansion, AProducerCountsOnlyWhenFreeWithinTwoDepotBuildTimes)
{
  producerBusyUntil.clear();  // kept for the process; an earlier scene's units may share addresses
  // Eight SCVs (16, margin -1) and the Command Center's SCV (4): 19, one short of a Depot
  // without the Gateway's Zealot (4).
  Add(UnitTypes::Terran_SCV, 4);
  const TilePosition tile(Depot->getTilePosition().x() - 9, Depot->getTilePosition().y());
  Unit* gateway = PlaceAtTile(Me, UnitTypes::Protoss_Gateway, tile.x(), tile.y());
  ASSERT_NE(gateway, nullptr);
  ASSERT_EQ(Broodwar->self()->supplyUsed(), 16);
  const int window = 2 * UnitTypes::Terran_Supply_Depot.buildTime();
  int frame = 100;
  for (int busy : {window + 1, window})
  {
    Queue.clearQueue();
    Queue.updatePlan();
    frame += 100;
    At(frame);
    producerBusyUntil[gateway] = frame + busy;
    Supply.update();
    EXPECT_EQ(DepotsQueued(), busy <= window ? 1 : 0) << "busy for " << busy;
  }
  producerBusyUntil.erase(gateway);
}

// Only a unit built quicker than a Depot counts twice, and never a Zerg producer's: a Zealot
// takes as long (4), a Larva's Drone is quicker (2).
TEST_F(BramixSupplyAndExpansion, AUnitCountsTwiceOnlyWhenQuickerThanADepotAndNotZerg)
{
  ASSERT_EQ(UnitTypes::Protoss_Zealot.buildTime(), UnitTypes::Terran_Supply_Depot.buildTime());
  ASSERT_LT(UnitTypes::Zerg_Drone.buildTime(), UnitTypes::Terran_Supply_Depot.buildTime());
  // With the Command Center's SCV (4), the SCVs in use (margin -1) that leave the plan of 20
  // one short of a Depot; one SCV more is one over.
  const struct
  {
    UnitType producer;
    int scvsShort;
  } cases[] = {{UnitTypes::Protoss_Gateway, 6}, {UnitTypes::Zerg_Larva, 7}};
  const TilePosition tile(Depot->getTilePosition().x() - 9, Depot->getTilePosition().y());
  int frame = 100;
  for (const auto& c : cases)
  {
    Unit* producer = PlaceAtTile(Me, c.producer, tile.x(), tile.y());
    ASSERT_NE(producer, nullptr) << c.producer.getName();
    for (int scvs : {c.scvsShort, c.scvsShort + 1})
    {
      Add(UnitTypes::Terran_SCV, scvs - static_cast<int>(ownWorkers.size()));
      Queue.clearQueue();
      Queue.updatePlan();
      frame += 100;
      At(frame);
      ASSERT_EQ(Broodwar->self()->supplyUsed(), 2 * scvs);
      Supply.update();
      EXPECT_EQ(DepotsQueued(), scvs > c.scvsShort ? 1 : 0) << c.producer.getName() << ", " << scvs << " SCVs";
    }
    Match.world().killUnit(producer->getID());
    Match.step(1);
  }
}

// Every race's providers count: the Depots owned, those queued of each race's supply building,
// and the depots owned of each race, a Lair and a Hive as well.
TEST_F(BramixSupplyAndExpansion, ThePlannedSupplyCountsEveryRacesProvidersAndDepots)
{
  const TilePosition tile(Depot->getTilePosition().x() - 9, Depot->getTilePosition().y());
  int expected = Supply.getPlannedSupply();
  ASSERT_EQ(expected, UnitTypes::Terran_Command_Center.supplyProvided());
  // A finished Depot counts as planned.
  ASSERT_NE(PlaceAtTile(Me, UnitTypes::Terran_Supply_Depot, tile.x(), tile.y() + 16), nullptr);
  expected += UnitTypes::Terran_Supply_Depot.supplyProvided();
  EXPECT_EQ(Supply.getPlannedSupply(), expected);
  for (UnitType type : {UnitTypes::Terran_Supply_Depot, UnitTypes::Protoss_Pylon, UnitTypes::Zerg_Overlord})
  {
    Queue.buildAdditional(2, type, 50, TilePositions::None, 0);
    expected += 2 * type.supplyProvided();
    EXPECT_EQ(Supply.getPlannedSupply(), expected) << type.getName();
  }
  int row = 0;
  for (UnitType type : {UnitTypes::Protoss_Nexus, UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Lair, UnitTypes::Zerg_Hive})
  {
    ASSERT_NE(PlaceAtTile(Me, type, tile.x(), tile.y() + 4 * row++), nullptr) << type.getName();
    expected += type.supplyProvided();
    EXPECT_EQ(Supply.getPlannedSupply(), expected) << type.getName();
  }
}

TEST_F(BramixSupplyAndExpansion, ASupplyManagerWithoutItsQueueDoesNothing)
{
  SupplyManager alone;
  At(100);
  alone.update();
  EXPECT_EQ(alone.lastUpdateFrame, 0);
  EXPECT_EQ(alone.getPlannedSupply(), 20);
}

TEST_F(BramixSupplyAndExpansion, TheScriptedExpansionNeedsItsFrameAndTenWorkers)
{
  State->expansionFrame = 4500;
  State->expansionPriority = 58;
  Add(UnitTypes::Terran_SCV, 5);
  EXPECT_FALSE(ExpandsAt(4500, 400));  // 9 workers
  Add(UnitTypes::Terran_SCV, 1);
  EXPECT_FALSE(ExpandsAt(4499, 400));
  EXPECT_TRUE(ExpandsAt(4500, 400));
  EXPECT_EQ(ExpansionPriority(), 58);
  EXPECT_EQ(State->expansionPriority, 0);
  EXPECT_TRUE(State->expansionDone);
  EXPECT_EQ(Repairers.wantedRepairers, 2);
  EXPECT_TRUE(Repairers.expansionMode);
}

// The scripted expansion needs a priority, no early attack on the base and at most one base;
// it raises the repairers only where Bunker repairers are wanted, never lowering them.
TEST_F(BramixSupplyAndExpansion, TheScriptedExpansionWaitsForNoEarlyAttackAndAtMostOneBase)
{
  Add(UnitTypes::Terran_SCV, 6);  // 10 workers
  State->expansionFrame = 4500;
  const struct
  {
    int priority, earlyAttack, bases;
    bool repairers;
    unsigned int wanted;
    bool expands;
    unsigned int wantedAfter;
  } cases[] = {
      {58, 0, 1, true, 0, true, 2},    {0, 0, 1, true, 0, false, 0},  {58, 1, 1, true, 0, false, 0},
      {58, 0, 2, true, 0, false, 0},   {58, 0, 0, true, 3, true, 3},  {58, 0, 1, false, 0, true, 0},
  };
  for (const auto& c : cases)
  {
    State->expansionPriority = c.priority;
    State->lastExpansionFrame = 0;
    Defense.earlyBaseAttack = c.earlyAttack;
    Bases.baseCount = c.bases;
    Repairers.bunkerRepairersEnabled = c.repairers;
    Repairers.wantedRepairers = c.wanted;
    Repairers.expansionMode = false;
    Queue.clearQueue();
    const std::string name = "priority " + std::to_string(c.priority) + ", early attack " +
                             std::to_string(c.earlyAttack) + ", " + std::to_string(c.bases) + " bases" +
                             (c.repairers ? "" : ", no Bunker repairers");
    EXPECT_EQ(ExpandsAt(4500, 400), c.expands) << name;
    EXPECT_EQ(Repairers.wantedRepairers, c.wantedAfter) << name;
    EXPECT_EQ(Repairers.expansionMode, c.expands && c.repairers) << name;
  }
}

// Enemies at the chokepoint within 240 frames hold the ladder back as an alarm does, unless the
// bot holds 1200 minerals or three bases.
TEST_F(BramixSupplyAndExpansion, EnemiesAtTheChokeWithin240FramesOrAnAlarmHoldTheLadderBack)
{
  const struct
  {
    int workers, alarm, sinceChoke, built, minerals;
    bool expands;
  } cases[] = {
      // In rising worker counts; at 14000 only these rungs can stop it.
      {10, 0, 240, 0, 100, false}, {10, 0, 241, 0, 100, true},  {10, 1, 14000, 0, 1199, false},
      {10, 1, 14000, 0, 1200, true}, {43, 1, 14000, 2, 100, false}, {43, 0, 14000, 2, 100, true},
  };
  for (const auto& c : cases)
  {
    Add(UnitTypes::Terran_SCV, c.workers - static_cast<int>(ownWorkers.size()));
    Refresh();
    ASSERT_EQ(static_cast<int>(ownWorkers.size()), c.workers);
    Defense.alarm = c.alarm;
    Defense.lastEnemiesAtChokeFrame = 14000 - c.sinceChoke;
    Bases.baseCount = c.built;
    State->lastExpansionFrame = 0;
    Queue.clearQueue();
    EXPECT_EQ(ExpandsAt(14000, c.minerals), c.expands)
        << "alarm " << c.alarm << ", enemies at the choke " << c.sinceChoke << " frames ago, " << c.built
        << " bases, " << c.minerals << " minerals";
  }
}

TEST_F(BramixSupplyAndExpansion, TheLadderStartsAfterTheScriptedFrameAndPacesItself)
{
  Add(UnitTypes::Terran_SCV, 6);
  EXPECT_FALSE(ExpandsAt(13000, 1200));
  EXPECT_TRUE(ExpandsAt(13001, 1200));
  EXPECT_EQ(ExpansionPriority(), 65);
  // The pace: nothing before 120 frames, then only with much money.
  Queue.clearQueue();
  Queue.updatePlan();
  EXPECT_FALSE(ExpandsAt(13001 + 119, 5000));
  EXPECT_FALSE(ExpandsAt(13001 + 200, 1100));
  EXPECT_TRUE(ExpandsAt(13001 + 250, 1200));  // nothing planned
  EXPECT_FALSE(ExpandsAt(13001 + 250 + 200, 1100));
  EXPECT_TRUE(ExpandsAt(13001 + 250 + 200, 2000));
}

// Within 720 frames of the last expansion, one still planned needs 1800 minerals, two 2000.
TEST_F(BramixSupplyAndExpansion, WithinTheWaitOnePlannedExpansionNeeds1800MineralsAndTwoNeed2000)
{
  Add(UnitTypes::Terran_SCV, 6);
  Bases.baseCount = 1;
  ASSERT_TRUE(Construction.build(UnitTypes::Terran_Command_Center, Natural->getTilePosition()));
  for (const auto& [minerals, expands] : {std::pair{1799, false}, std::pair{1800, true}})
  {
    State->lastExpansionFrame = 14000 - 719;
    Queue.clearQueue();
    EXPECT_EQ(ExpandsAt(14000, minerals), expands) << minerals;
  }
  // Two planned wait for 2000.
  BWTA::BaseLocation* third = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location != Main && location != Natural && third == nullptr)
      third = location;
  ASSERT_NE(third, nullptr);
  ASSERT_TRUE(Construction.build(UnitTypes::Terran_Command_Center, third->getTilePosition()));
  ASSERT_EQ(Construction.countPlannedExpansions(false), 2);
  for (const auto& [minerals, expands] : {std::pair{1999, false}, std::pair{2000, true}})
  {
    State->lastExpansionFrame = 14000 - 719;
    Queue.clearQueue();
    EXPECT_EQ(ExpandsAt(14000, minerals), expands) << minerals << " with two planned";
  }
}

TEST_F(BramixSupplyAndExpansion, Frames14000And19000ExpandOnceTheEarlierRungsPass)
{
  Add(UnitTypes::Terran_SCV, 6);  // 10 workers, no base counted yet
  EXPECT_TRUE(ExpandsAt(14000, 100));
  // Within 720 frames of the last one the fixed frame still waits for the money.
  State->lastExpansionFrame = 14000 - 200;
  Queue.clearQueue();
  EXPECT_FALSE(ExpandsAt(14000, 100));
  State->lastExpansionFrame = 0;
  Queue.clearQueue();
  EXPECT_FALSE(ExpandsAt(14001, 100));
  EXPECT_FALSE(ExpandsAt(18999, 100));
  EXPECT_TRUE(ExpandsAt(19000, 100));
  // An alarm at home stops it unless the bot is rich or has three bases.
  State->lastExpansionFrame = 0;
  Defense.alarm = 1;
  EXPECT_FALSE(ExpandsAt(14000, 100));
  Bases.baseCount = 3;
  Add(UnitTypes::Terran_SCV, 51);  // more than 60 workers: the worker rung lets three bases pass
  EXPECT_TRUE(ExpandsAt(14000, 100));
}

TEST_F(BramixSupplyAndExpansion, ThePoorNeedTenTwentyFiveOrFortyThreeWorkersByTheirBases)
{
  struct Case
  {
    int bases, workers;
    bool expands;
  };
  // In rising worker counts; at 14000 with 100 minerals only the worker rung can stop it.
  const Case cases[] = {{0, 9, false},  {0, 10, true},  {1, 10, false}, {1, 24, false}, {1, 25, true},
                        {2, 25, false}, {2, 42, false}, {2, 43, true},  {3, 43, false}, {3, 60, false},
                        {3, 61, true}};
  for (const Case& test : cases)
  {
    Add(UnitTypes::Terran_SCV, test.workers - static_cast<int>(ownWorkers.size()));
    ASSERT_EQ(static_cast<int>(ownWorkers.size()), test.workers);
    Bases.baseCount = test.bases;
    State->lastExpansionFrame = 0;
    Queue.clearQueue();
    EXPECT_EQ(ExpandsAt(14000, 100), test.expands) << test.bases << " bases, " << test.workers << " workers";
  }
}

TEST_F(BramixSupplyAndExpansion, EightWarUnitsWithOneBaseExpandAt80)
{
  Bases.baseCount = 1;
  Add(UnitTypes::Terran_SCV, 21);  // 25 workers
  Add(UnitTypes::Terran_Marine, 7);
  EXPECT_TRUE(ExpandsAt(14000, 100));
  EXPECT_EQ(ExpansionPriority(), 65);
  Queue.clearQueue();
  State->lastExpansionFrame = 0;
  Add(UnitTypes::Terran_Marine, 1);
  ASSERT_EQ(ownWarUnits.size(), 8u);
  EXPECT_TRUE(ExpandsAt(14000, 100));
  EXPECT_EQ(ExpansionPriority(), 80);
}

TEST_F(BramixSupplyAndExpansion, BelowAThousandTwoHundredMineralsTheLastRungWeighsArmyMoneyAndPace)
{
  struct Case
  {
    int bases, army, minerals, since, frame;
    bool expands;
  };
  // 43 workers pass the worker rung with two bases; in rising army sizes.
  const Case cases[] = {
      {1, 3, 960, 720, 10000, false}, {1, 4, 960, 720, 10000, true},   {2, 4, 960, 720, 10000, false},
      {1, 8, 220, 720, 10000, true},  {1, 8, 219, 720, 10000, false},  {1, 8, 220, 720, 7599, false},
      {2, 8, 340, 1500, 10000, false}, {2, 10, 820, 1500, 10000, true}, {2, 10, 819, 1500, 10000, false},
      {2, 16, 340, 1500, 10000, true}, {2, 16, 340, 1499, 10000, false}, {2, 16, 339, 1500, 10000, false}};
  State->expansionFrame = 4500;
  Add(UnitTypes::Terran_SCV, 43 - static_cast<int>(ownWorkers.size()));
  for (const Case& test : cases)
  {
    Add(UnitTypes::Terran_Marine, test.army - static_cast<int>(ownWarUnits.size()));
    Refresh();
    ASSERT_EQ(static_cast<int>(ownWarUnits.size()), test.army);
    Bases.baseCount = test.bases;
    State->lastExpansionFrame = test.frame - test.since;
    Queue.clearQueue();
    EXPECT_EQ(ExpandsAt(test.frame, test.minerals), test.expands)
        << test.bases << " bases, " << test.army << " war units, " << test.minerals << " minerals, "
        << test.since << " frames since the last, at " << test.frame;
  }
  // A planned expansion stops the last rung.
  Bases.baseCount = 1;
  ASSERT_TRUE(Construction.build(UnitTypes::Terran_Command_Center, Natural->getTilePosition()));
  State->lastExpansionFrame = 10000 - 1500;
  Queue.clearQueue();
  EXPECT_FALSE(ExpandsAt(10000, 340));
}

// Four bases or more wait for 1800 minerals, or for 1260 with no more than 200 gas and nothing
// planned.
TEST_F(BramixSupplyAndExpansion, FourBasesWaitForMuchMoneyLittleGasAndNothingPlanned)
{
  const struct
  {
    int built, minerals, gas;
    bool expands;
  } cases[] = {{4, 1260, 200, true},  {4, 1259, 0, false}, {4, 1260, 201, false}, {4, 1799, 500, false},
               {4, 1800, 500, true},  {3, 1259, 500, true}};
  Add(UnitTypes::Terran_SCV, 61 - static_cast<int>(ownWorkers.size()));  // past the worker rung
  for (const auto& c : cases)
  {
    Bases.baseCount = c.built;
    State->lastExpansionFrame = 0;
    Queue.clearQueue();
    EXPECT_EQ(ExpandsAt(14000, c.minerals, c.gas), c.expands)
        << c.built << " bases, " << c.minerals << " minerals, " << c.gas << " gas";
  }
  // One planned makes a fifth.
  Bases.baseCount = 4;
  ASSERT_TRUE(Construction.build(UnitTypes::Terran_Command_Center, Natural->getTilePosition()));
  State->lastExpansionFrame = 0;
  Queue.clearQueue();
  EXPECT_FALSE(ExpandsAt(14000, 1260, 0));
}

// While the army advances or attacks, a second base or more waits until frame 20000 unless
// the bot holds 900 minerals.
TEST_F(BramixSupplyAndExpansion, AnAdvanceOrAttackHoldsAThirdBaseBackUntilFrame20000)
{
  struct Case
  {
    int stage, bases, minerals, frame;
    bool expands;
  };
  const Case cases[] = {
      {AttackStage::Mobilize, 2, 340, 14000, true}, {AttackStage::Advance, 2, 340, 14000, false},
      {AttackStage::Attack, 2, 340, 14000, false},  {AttackStage::Push, 2, 340, 14000, true},
      {AttackStage::Advance, 1, 340, 14000, true},  {AttackStage::Advance, 2, 899, 14000, false},
      {AttackStage::Advance, 2, 900, 14000, true},  {AttackStage::Attack, 2, 340, 20000, false},
      {AttackStage::Attack, 2, 340, 20001, true},   {AttackStage::Mobilize, 2, 340, 20000, true}};
  Add(UnitTypes::Terran_SCV, 43 - static_cast<int>(ownWorkers.size()));
  Add(UnitTypes::Terran_Marine, 16);
  Refresh();
  for (const Case& test : cases)
  {
    War.Stage = test.stage;
    Bases.baseCount = test.bases;
    State->lastExpansionFrame = test.frame - 1500;
    Queue.clearQueue();
    EXPECT_EQ(ExpandsAt(test.frame, test.minerals), test.expands)
        << "stage " << test.stage << ", " << test.bases << " bases, " << test.minerals << " minerals, at "
        << test.frame;
  }
}

TEST_F(BramixSupplyAndExpansion, AnExpansionManagerGivenANullDecidesNothing)
{
  SceneTraces().clear();
  ExpansionManager broken(State.get(), &Resources, &Bases, nullptr, &Construction, &War, &Defense);
  EXPECT_EQ(std::count(SceneTraces().begin(), SceneTraces().end(), "Invalid args to ExpansionManager()!"), 1);
  Add(UnitTypes::Terran_SCV, 6);
  GiveMoney(5000, 0);
  At(14000);
  broken.onFrame();
  EXPECT_EQ(State->lastExpansionFrame, 0);
}
// Away from the push a site by the map's centre comes after every other below 9000.
TEST_F(BramixSupplyAndExpansion, OnlyTheMassAttacksPushScoresASiteByTheMapCentreByItsGroundDistance)
{
  const Position center = getMapCenterWalkable();
  BWTA::BaseLocation* central = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location->getPosition().getDistance(center) <= 640)
      central = location;
  ASSERT_NE(central, nullptr);
  // Crossing: the centre's site lies nearer home by ground than any other left once the main
  // and the natural have bases.
  ASSERT_LT(getGroundDistance(Home.getHomeTilePosition(), central->getTilePosition()) + 480, 3821);
  Bases.addBase(Main, false);
  Bases.addBase(Natural, false);
  warManager = &War;
  const struct
  {
    int mode, stage;
    bool central;
  } cases[] = {{AttackMode::MassAttack, AttackStage::Push, true},
               {AttackMode::MassAttack, AttackStage::Attack, false},
               {AttackMode::Harass, AttackStage::Push, false}};
  for (const auto& c : cases)
  {
    War.Mode = c.mode;
    War.Stage = c.stage;
    expansionOrderFrames.clear();
    Queue.clearQueue();
    Bases.expand(70);
    auto& byScv = Queue.items[70].units[UnitTypes::Terran_SCV];
    const auto made = byScv.find(UnitTypes::Terran_Command_Center);
    ASSERT_NE(made, byScv.end());
    ASSERT_EQ(made->second.additional.size(), 1u);
    EXPECT_EQ(made->second.additional.begin()->first == central->getTilePosition(), c.central)
        << c.mode << " " << c.stage;
  }
}
}  // namespace
