/*
 * Pins down the power numbers, from a unit type through a single unit to sums for each side. The
 * sums take a mask of EPowerType flags that selects units, buildings, incomplete ones and queued
 * build order steps. Enemy sums are fed through the Scouting sets, which the test fills by hand,
 * while own units count once they are added to the player. Most expected values build on upgrades
 * or units set earlier in the same test, so the order of the lines matters.
 */
#include "MatchFixture.h"

#include "records/Factories.h"
#include "steps/BuildOrderStep.h"
#include "strategy/Power.h"

using namespace BWAPI;

typedef MatchFixture Power;

TEST_F(Power, TypePowerByUpgradesAndType)
{
  Start();
  EXPECT_EQ(TypePower(UnitTypes::Zerg_Zergling), 50); // the egg's pair
  World.Own.UpgradeLevels[UpgradeTypes::Metabolic_Boost.getID()] = 1;
  EXPECT_EQ(TypePower(UnitTypes::Zerg_Zergling), 60);
  World.Own.UpgradeLevels[UpgradeTypes::Zerg_Melee_Attacks.getID()] = 2;
  // The speed upgrade is still set, so the two melee levels raise 60, not 50, to 72.
  EXPECT_EQ(TypePower(UnitTypes::Zerg_Zergling), 72);
  // Still 75 with both Zergling upgrades set, the same as without them in the next test.
  EXPECT_EQ(TypePower(UnitTypes::Zerg_Hydralisk), 75);
  EXPECT_EQ(TypePower(UnitTypes::Zerg_Drone), 0);
  EXPECT_EQ(TypePower(UnitTypes::Zerg_Overlord), 0);
  EXPECT_EQ(TypePower(UnitTypes::Zerg_Spore_Colony), 0);
  EXPECT_EQ(TypePower(UnitTypes::Protoss_Photon_Cannon), UnitTypes::Protoss_Photon_Cannon.mineralPrice());
}

TEST_F(Power, UnitPowerOfOwnUnitsAndEggs)
{
  Start();
  // One Zergling is half of the type's 50, which stands for the two that hatch together; the egg
  // below is worth the full 50.
  EXPECT_EQ(UnitPower(&World.Add(&World.Own, UnitTypes::Zerg_Zergling)), 25);
  EXPECT_EQ(UnitPower(&World.Add(&World.Own, UnitTypes::Zerg_Hydralisk)), 75);
  EXPECT_EQ(UnitPower(&World.Add(&World.Own, UnitTypes::Zerg_Lurker)), 150);
  // The egg is valued by the Lurker's mineral price, not by the 150 of the finished Lurker.
  EXPECT_EQ(UnitPower(&World.Add(&World.Own, UnitTypes::Zerg_Lurker_Egg)), UnitTypes::Zerg_Lurker.mineralPrice());
  FakeUnit& lingEgg = World.Add(&World.Own, UnitTypes::Zerg_Egg);
  lingEgg.BuildType = UnitTypes::Zerg_Zergling;
  EXPECT_EQ(UnitPower(&lingEgg), 50);
  FakeUnit& hydraEgg = World.Add(&World.Own, UnitTypes::Zerg_Egg);
  hydraEgg.BuildType = UnitTypes::Zerg_Hydralisk;
  EXPECT_EQ(UnitPower(&hydraEgg), 75);
}

TEST_F(Power, EnemyUnitsByRememberedTypeAndState)
{
  Start();
  FakeUnit& drone = World.Add(&World.Foe, UnitTypes::Zerg_Drone);
  EXPECT_EQ(UnitPower(&drone), 10);
  drone.Attacking = true;
  EXPECT_EQ(UnitPower(&drone), 10);
  // Attacking stays true from here on, so each 0 shows that working outweighs it. Each work flag
  // is cleared before the next is set, so that one flag alone explains each result.
  drone.GatheringMinerals = true;
  EXPECT_EQ(UnitPower(&drone), 0);
  drone.GatheringMinerals = false;
  drone.Constructing = true;
  EXPECT_EQ(UnitPower(&drone), 0);
  drone.Constructing = false;
  drone.GatheringGas = true;
  EXPECT_EQ(UnitPower(&drone), 0);

  FakeUnit& sieged = World.Add(&World.Foe, UnitTypes::Terran_Siege_Tank_Siege_Mode);
  EXPECT_EQ(UnitPower(&sieged), 220);
  FakeUnit& tank = World.Add(&World.Foe, UnitTypes::Terran_Siege_Tank_Tank_Mode);
  EXPECT_EQ(UnitPower(&tank), UnitTypes::Terran_Siege_Tank_Tank_Mode.mineralPrice());

  // Out of sight the record's type counts, with the record's owner's upgrades.
  FakeUnit& zealot = World.Add(&World.Foe, UnitTypes::Protoss_Zealot);
  // The record has to be made while the type is still Zealot, since the next lines take the type
  // and the sight away.
  CreateEnemyInfo(&zealot);
  zealot.Type = UnitTypes::Unknown;
  zealot.Visible = false;
  EXPECT_EQ(UnitPower(&zealot), 90);
}

TEST_F(Power, OwnSumsBySelection)
{
  Start();
  World.Add(&World.Own, UnitTypes::Zerg_Hydralisk);
  World.Add(&World.Own, UnitTypes::Zerg_Hydralisk, false); // still an egg's hatchling
  World.Add(&World.Own, UnitTypes::Zerg_Sunken_Colony);
  World.Add(&World.Own, UnitTypes::Zerg_Sunken_Colony, false);
  EXPECT_EQ(OwnPower(EPowerType::Units), 75);
  // Incomplete widens the chosen kinds rather than being a kind itself: the unfinished Hydralisk
  // adds 75, while the unfinished Sunken Colony stays out until Buildings is set as well.
  EXPECT_EQ(OwnPower(EPowerType::Units | EPowerType::Incomplete), 150);
  EXPECT_EQ(OwnPower(EPowerType::Buildings), 160);
  EXPECT_EQ(OwnPower(EPowerType::Units | EPowerType::Buildings | EPowerType::Incomplete), 150 + 320);
  // A unit out of sight is never taken for one under construction.
  World.Add(&World.Own, UnitTypes::Zerg_Hydralisk, false).Visible = false;
  // The unseen Hydralisk counts without the Incomplete flag, giving 75 + 75; the visible
  // unfinished one is still left out.
  EXPECT_EQ(OwnPower(EPowerType::Units), 150);
}

TEST_F(Power, EnemySumsBySelection)
{
  Start();
  EXPECT_EQ(EnemyPower(255), 0);
  Scouting& scouting = TheGlobal->Scouting;
  scouting.EnemyUnits.insert(&World.Add(&World.Foe, UnitTypes::Protoss_Dragoon));
  scouting.EnemyUnits.insert(&World.Add(&World.Foe, UnitTypes::Protoss_Dragoon, false));
  scouting.EnemyBuildings.insert(&World.Add(&World.Foe, UnitTypes::Protoss_Photon_Cannon));
  const int cannon = UnitTypes::Protoss_Photon_Cannon.mineralPrice();
  EXPECT_EQ(EnemyPower(EPowerType::Units), 100);
  EXPECT_EQ(EnemyPower(EPowerType::Units | EPowerType::Incomplete), 200);
  EXPECT_EQ(EnemyPower(EPowerType::Buildings), cannon);
  EXPECT_EQ(EnemyPower(255), 200 + cannon);
}

// The planned units at the front of the build order: every step with power, every Overlord
// step and every step at 100 or less is passed; the first other step above 100 ends the walk.
TEST_F(Power, QueuedStepsAtTheFront)
{
  Start();
  const UnitType ling = UnitTypes::Zerg_Zergling, drone = UnitTypes::Zerg_Drone;
  struct Step
  {
    UnitType Type;
    int Count;
    int Priority;
  };
  // In the first case three Zergling steps give 3 * 50 = 150, then the Drone step at 200 ends the
  // walk before the last five. In the second the Overlord step is passed for power but stops
  // QueuedCount, hence 150 and 0. A count of -1 yields 5000, as much as 100 pairs, and comes back
  // from QueuedCount as -1. In the fourth the Hydralisks give 2 * 75 and the Spawning Pool at 300
  // ends the walk.
  struct Case
  {
    std::vector<Step> Steps;
    int Queued;
    int LingsCounted;
  } cases[] = {
      {{{ling, 3, 200}, {drone, 2, 200}, {ling, 5, 200}}, 150, 3},
      {{{UnitTypes::Zerg_Overlord, 1, 300}, {ling, 3, 200}, {drone, 2, 200}, {ling, 5, 200}}, 150, 0},
      {{{ling, -1, 100}}, 5000, -1},
      {{{drone, 4, 100}, {UnitTypes::Zerg_Hydralisk, 2, 200}, {UnitTypes::Zerg_Spawning_Pool, 1, 300}, {ling, 1, 10}},
       150, 0},
      {{{drone, 4, 100}, {ling, 2, 10}, {drone, 1, 200}, {ling, 1, 10}}, 100, 2},
  };
  for (const Case& c : cases)
  {
    StepList& order = TheGlobal->BuildOrder;
    order.clear();
    for (const Step& step : c.Steps)
      order.push_back(MakeBuildStep(step.Type, step.Count, EBuildPlacement::Default, step.Priority));
    // An upgrade step makes no unit, so it must leave both expected numbers as they are.
    order.push_back(MakeUpgradeStep(UpgradeTypes::Metabolic_Boost, EStepPriority::Low));
    EXPECT_EQ(OwnPower(255), c.Queued) << c.Steps.size();
    // Without the Queued bit nothing remains, so the whole sum above came from the build order.
    EXPECT_EQ(OwnPower(255 & ~EPowerType::Queued), 0);
    EXPECT_EQ(QueuedCount(ling), c.LingsCounted) << c.Steps.size();
  }
}
