// The production queue's replan, its walk of the plan with the money check and the gate, and the
// infantry trained outside the plan, on Crossing with the real managers behind the queue.
#include "BaseScene.h"

#include "military/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace BWAPI;

namespace
{
class BramixPlanner : public BaseScene
{
protected:
  BramixPlanner()
  {
    Supply.buildOrderManager = &Queue;
    Queue.dependencyResolver = true;
    producerBusyUntil.clear();  // kept for the process; an earlier scene's units may share addresses
    At(Broodwar->getFrameCount());
  }

  // A tile that far from the Command Center's, mirrored where it would leave the map.
  TilePosition Near(int dx, int dy)
  {
    const TilePosition depot = Depot->getTilePosition();
    const int x = depot.x() + dx >= 0 && depot.x() + dx < State->mapWidth - 4 ? depot.x() + dx : depot.x() - dx;
    const int y = depot.y() + dy >= 0 && depot.y() + dy < State->mapHeight - 3 ? depot.y() + dy : depot.y() - dy;
    return TilePosition(x, y);
  }

  // A completed own building with its top-left tile that far from the Command Center's.
  Unit* Building(UnitType type, int dx, int dy, bool completed = true)
  {
    const TilePosition tile = Near(dx, dy);
    Unit* unit = PlaceAtTile(Me, type, tile.x(), tile.y(), completed);
    EXPECT_NE(unit, nullptr) << type.getName();
    return unit;
  }

  Unit* Enemy(UnitType type, int dx, int dy)
  {
    const TilePosition tile = Near(dx, dy);
    Unit* unit = PlaceAtTile(Foe, type, tile.x(), tile.y());
    EXPECT_NE(unit, nullptr) << type.getName();
    if (unit != nullptr)
      Enemies.onUnitShow(unit);
    return unit;
  }

  int Steps(UnitType type)
  {
    return static_cast<int>(std::count_if(Queue.savedPlan.begin(), Queue.savedPlan.end(),
                                           [type](const auto& step) { return step.unitType == type; }));
  }

  int Traces(const std::string& text) { return static_cast<int>(std::count(SceneTraces().begin(), SceneTraces().end(), text)); }

  // The wanted total of the type at the priority; -1 when there is no item.
  int Wanted(UnitType type, int priority)
  {
    const auto level = Queue.items.find(priority);
    if (level == Queue.items.end())
      return -1;
    const auto byBuilder = level->second.units.find(type.whatBuilds().first);
    if (byBuilder == level->second.units.end() || byBuilder->second.count(type) == 0)
      return -1;
    return byBuilder->second.at(type).absoluteCount;
  }

  void Rich() { GiveMoney(5000, 5000); }
};

TEST_F(BramixPlanner, AReplanTracesOnlyWithRequestsAndGivesEachProducerOneStep)
{
  Queue.updatePlan();
  EXPECT_EQ(Traces("unit-limited"), 0);
  EXPECT_FALSE(Queue.producers.empty());

  Building(UnitTypes::Terran_Barracks, -9, 0);
  Building(UnitTypes::Terran_Barracks, -9, 4);
  Queue.build(5, UnitTypes::Terran_Marine, 60, TilePositions::None);
  Queue.updatePlan();
  EXPECT_EQ(Traces("unit-limited"), 1);
  EXPECT_EQ(Steps(UnitTypes::Terran_Marine), 2);
  EXPECT_EQ(Queue.planningCounts[UnitTypes::Terran_Marine], 2);
  for (const auto& step : Queue.savedPlan)
    if (step.unitType == UnitTypes::Terran_Marine)
    {
      EXPECT_EQ(step.producer->unit->getType(), UnitTypes::Terran_Barracks);
      EXPECT_EQ(step.priority, 60);
      EXPECT_EQ(step.readyFrame, State->frame);
    }
  // A level higher up takes the Barracks first.
  Queue.build(1, UnitTypes::Terran_Medic, 70, TilePositions::None);
  Queue.updatePlan();
  EXPECT_EQ(Steps(UnitTypes::Terran_Marine), 2);  // Medics need an Academy: the Barracks stay free
  EXPECT_EQ(Wanted(UnitTypes::Terran_Academy, 70), 1);
  // With one, the Medic takes a Barracks first, and the Marines get only the other.
  Building(UnitTypes::Terran_Academy, -9, 8);
  Queue.updatePlan();
  EXPECT_EQ(Steps(UnitTypes::Terran_Medic), 1);
  EXPECT_EQ(Steps(UnitTypes::Terran_Marine), 1);
  // Of a level's types the one with the most left to make goes first.
  Queue.build(1, UnitTypes::Terran_Firebat, 60, TilePositions::None);
  Queue.updatePlan();
  EXPECT_EQ(Steps(UnitTypes::Terran_Marine), 1);
  EXPECT_EQ(Steps(UnitTypes::Terran_Firebat), 0);
  // The most left wins over the cheaper; at equal counts the cheaper goes first.
  struct Case
  {
    int firebats;
    UnitType first;
  };
  for (const Case& test : {Case{6, UnitTypes::Terran_Firebat}, Case{5, UnitTypes::Terran_Marine}})
  {
    Queue.build(test.firebats, UnitTypes::Terran_Firebat, 60, TilePositions::None);
    Queue.updatePlan();
    EXPECT_EQ(Steps(test.first), 1) << test.firebats;
    EXPECT_EQ(Steps(UnitTypes::Terran_Marine) + Steps(UnitTypes::Terran_Firebat), 1) << test.firebats;
  }
}

// Tanks, Dropships, Battlecruisers, Science Vessels and Valkyries take their level's producers
// before the other units, even with fewer of them left to make; a Goliath does not.
TEST_F(BramixPlanner, ALevelsCostlyUnitsTakeTheirProducerBeforeCheaperUnitsWithMoreLeft)
{
  Rich();
  Workers.gasIncomeRate = 0.1;
  const auto withAddon = [this](UnitType type, UnitType addon, int dy) {
    Unit* parent = Building(type, -9, dy);
    ASSERT_NE(parent, nullptr);
    const TilePosition at = parent->getTilePosition();
    const int id = Match.placeAtTile(Me, addon, at.x() + 4, at.y() + 1);
    Match.world().unit(parent->getID()).addon = id;
    Match.world().unit(id).addonParent = parent->getID();
    Match.step(1);
    Refresh();
    ASSERT_NE(parent->getAddon(), nullptr) << type.getName();
  };
  withAddon(UnitTypes::Terran_Starport, UnitTypes::Terran_Control_Tower, 0);
  withAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 4);
  withAddon(UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Physics_Lab, 8);
  Building(UnitTypes::Terran_Armory, -9, 12);

  const struct
  {
    UnitType single, many, first;
  } cases[] = {
      {UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_Vulture, UnitTypes::Terran_Siege_Tank_Tank_Mode},
      {UnitTypes::Terran_Dropship, UnitTypes::Terran_Wraith, UnitTypes::Terran_Dropship},
      {UnitTypes::Terran_Battlecruiser, UnitTypes::Terran_Wraith, UnitTypes::Terran_Battlecruiser},
      {UnitTypes::Terran_Science_Vessel, UnitTypes::Terran_Wraith, UnitTypes::Terran_Science_Vessel},
      {UnitTypes::Terran_Valkyrie, UnitTypes::Terran_Wraith, UnitTypes::Terran_Valkyrie},
      {UnitTypes::Terran_Goliath, UnitTypes::Terran_Vulture, UnitTypes::Terran_Vulture},
  };
  for (const auto& c : cases)
  {
    Queue.clearQueue();
    Queue.build(1, c.single, 60, TilePositions::None);
    Queue.build(3, c.many, 60, TilePositions::None);
    Queue.updatePlan();
    EXPECT_EQ(Steps(c.first), 1) << c.single.getName() << " and " << c.many.getName();
    EXPECT_EQ(Steps(c.single) + Steps(c.many), 1) << c.single.getName() << " and " << c.many.getName();
  }
}

TEST_F(BramixPlanner, AFactoryPromisedAVultureAndAFacilityGivenResearchAreNotFreeForMore)
{
  Rich();
  Workers.gasIncomeRate = 0.1;
  // Won by the production manager for a Vulture it has not started: free after a Vulture's time.
  Unit* factory = Building(UnitTypes::Terran_Factory, -9, 0);
  ASSERT_TRUE(Production.train(UnitTypes::Terran_Vulture, false));
  Production.update();
  Arbiter.update();
  ASSERT_EQ(Production.getBuildType(factory), UnitTypes::Terran_Vulture);
  Queue.updatePlan();
  const auto promised = std::find_if(Queue.producers.begin(), Queue.producers.end(),
                                     [factory](const auto& producer) { return producer.unit == factory; });
  ASSERT_NE(promised, Queue.producers.end());
  EXPECT_EQ(Queue.nextFreeTime(&*promised), State->frame + UnitTypes::Terran_Vulture.buildTime());

  // A level's research is planned before its units: the Science Facility takes Irradiate and
  // has no step left for its add-on.
  Building(UnitTypes::Terran_Science_Facility, -9, 5);
  Queue.build(1, UnitTypes::Terran_Physics_Lab, 60, TilePositions::None);
  Queue.research(TechTypes::Irradiate, 60);
  Queue.updatePlan();
  EXPECT_EQ(Steps(UnitTypes::Terran_Physics_Lab), 0);
  EXPECT_EQ(std::count_if(Queue.savedPlan.begin(), Queue.savedPlan.end(),
                          [](const auto& step) { return step.techType == TechTypes::Irradiate; }),
            1);
}

TEST_F(BramixPlanner, LateWithoutGasIncomeACostlyUnitIsLeftOutAndFilesNoPrerequisite)
{
  Workers.gasIncomeRate = 0.0;
  GiveMoney(500, 50);
  Queue.build(1, UnitTypes::Terran_Siege_Tank_Tank_Mode, 60, TilePositions::None);
  State->frame = 7001;
  Queue.updatePlan();
  EXPECT_EQ(Wanted(UnitTypes::Terran_Factory, 60), -1);
  EXPECT_EQ(Wanted(UnitTypes::Terran_Refinery, 60), -1);
  State->frame = 7000;
  Queue.updatePlan();
  EXPECT_EQ(Wanted(UnitTypes::Terran_Factory, 60), 1);
  EXPECT_EQ(Wanted(UnitTypes::Terran_Machine_Shop, 60), 1);
  EXPECT_EQ(Wanted(UnitTypes::Terran_Refinery, 60), 1);
  // With some gas income the tank counts again, whatever the frame.
  Queue.removeUnitType(UnitTypes::Terran_Factory);
  Workers.gasIncomeRate = 0.1;
  State->frame = 9000;
  Queue.updatePlan();
  EXPECT_EQ(Wanted(UnitTypes::Terran_Factory, 60), 1);
}

TEST_F(BramixPlanner, ARefineryIsFiledOnlyForAStepWhoseGasIsMoreThanIsAtHand)
{
  Workers.gasIncomeRate = 0.1;  // else a step whose gas is not at hand is left out
  // Infantry Weapons not yet started costs its base less one level's factor: 100 - 75.
  const struct
  {
    const char* name;
    std::function<void()> request;
    int gas;
  } cases[] = {
      {"a Siege Tank", [this] { Queue.build(1, UnitTypes::Terran_Siege_Tank_Tank_Mode, 60, TilePositions::None); }, 100},
      {"Stim Packs", [this] { Queue.research(TechTypes::Stim_Packs, 60); }, 100},
      {"Infantry Weapons 1", [this] { Queue.upgrade(1, UpgradeTypes::Terran_Infantry_Weapons, 60); }, 25},
  };
  for (const auto& c : cases)
    for (int atHand : {c.gas, c.gas - 1})
    {
      Queue.clearQueue();
      c.request();
      Match.world().player(Me).gatheredGas = atHand + Queue.usedGas;
      Queue.updatePlan();
      EXPECT_EQ(Wanted(UnitTypes::Terran_Refinery, 60), atHand < c.gas ? 1 : -1) << c.name << " with " << atHand << " gas";
    }
}

// The gas at hand is what was gathered less what the queue used and repairs took, with refunds
// back: a Refinery is filed only while that falls short of the step's gas.
TEST_F(BramixPlanner, TheGasAtHandCountsRepairsAgainstAndRefundsFor)
{
  Workers.gasIncomeRate = 0.1;  // else a step whose gas is not at hand is left out
  const struct
  {
    int gathered, repaired, refunded;
    bool refinery;
  } cases[] = {{100, 0, 0, false}, {101, 1, 0, false}, {100, 1, 0, true}, {99, 0, 1, false}, {98, 0, 1, true}};
  bwsim::PlayerState& me = Match.world().player(Me);
  for (const auto& c : cases)
  {
    Queue.clearQueue();
    Queue.research(TechTypes::Stim_Packs, 60);  // 100 gas
    me.gatheredGas = c.gathered + Queue.usedGas;
    me.repairedGas = c.repaired;
    me.refundedGas = c.refunded;
    Queue.updatePlan();
    EXPECT_EQ(Wanted(UnitTypes::Terran_Refinery, 60), c.refinery ? 1 : -1)
        << c.gathered << " gathered, " << c.repaired << " repaired, " << c.refunded << " refunded";
  }
  me.repairedGas = me.refundedGas = 0;
}

// Late and without gas income a unit counts only while its gas is at hand.
TEST_F(BramixPlanner, LateWithoutGasIncomeAUnitCountsWhileItsGasIsAtHand)
{
  Workers.gasIncomeRate = 0.0;
  State->frame = 7001;
  for (int gas : {100, 99})
  {
    Queue.clearQueue();
    Queue.build(1, UnitTypes::Terran_Siege_Tank_Tank_Mode, 60, TilePositions::None);
    GiveMoney(500, gas);
    At(7001);
    ASSERT_EQ(playerProfile->getGas(), gas);
    Queue.updatePlan();
    EXPECT_EQ(Wanted(UnitTypes::Terran_Factory, 60), gas >= 100 ? 1 : -1) << gas << " gas";
  }
}

// A file may queue any race's unit. Its building is filed as for any unit, but never its Larva,
// nor a Refinery for the token gas of a Larva or an egg.
TEST_F(BramixPlanner, AnotherRacesUnitFilesItsBuildingButNoLarvaNorARefineryForAnEgg)
{
  Workers.gasIncomeRate = 0.1;  // else a step whose gas is not at hand is left out
  const struct
  {
    UnitType type, prerequisite;
    bool refinery;
  } cases[] = {
      {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Spawning_Pool, false},
      {UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Hydralisk_Den, true},
      {UnitTypes::Zerg_Larva, UnitTypes::Zerg_Hatchery, false},
      {UnitTypes::Zerg_Egg, UnitTypes::None, false},
      {UnitTypes::Zerg_Lurker_Egg, UnitTypes::Zerg_Hydralisk, false},
  };
  for (const auto& c : cases)
  {
    Queue.clearQueue();
    Queue.build(1, c.type, 60, TilePositions::None);
    Match.world().player(Me).gatheredGas = Queue.usedGas;  // none at hand
    Queue.updatePlan();
    if (c.prerequisite != UnitTypes::None)
    {
      EXPECT_EQ(Wanted(c.prerequisite, 60), 1) << c.type.getName();
    }
    if (c.type != UnitTypes::Zerg_Larva)
    {
      EXPECT_EQ(Wanted(UnitTypes::Zerg_Larva, 60), -1) << c.type.getName();
    }
    EXPECT_EQ(Wanted(UnitTypes::Terran_Refinery, 60), c.refinery ? 1 : -1) << c.type.getName();
  }
}

// A type is ready now with one finished, at the earliest end of those under way otherwise,
// never (-1) with none.
TEST_F(BramixPlanner, ATypeIsReadyWithItsEarliestUnit)
{
  Queue.updatePlan();
  EXPECT_EQ(Queue.typeReadyTime(UnitTypes::Terran_Machine_Shop), -1);
  Unit* first = Building(UnitTypes::Terran_Machine_Shop, -9, 0, false);
  Unit* second = Building(UnitTypes::Terran_Machine_Shop, -9, 4, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Queue.updatePlan();
  const int now = State->frame;
  // Whichever the producers' order, the earlier one decides.
  for (const auto& [later, earlier] : {std::pair{first, second}, std::pair{second, first}})
  {
    producerBusyUntil.clear();
    producerBusyUntil[later] = now + 5000;
    const int end = now + earlier->getRemainingBuildTime();
    ASSERT_LT(end, now + 5000);
    EXPECT_EQ(Queue.typeReadyTime(UnitTypes::Terran_Machine_Shop), end);
  }
  // A finished one makes the type ready even while it is busy itself.
  producerBusyUntil[Building(UnitTypes::Terran_Machine_Shop, -9, 8)] = now + 5000;
  Queue.updatePlan();
  EXPECT_EQ(Queue.typeReadyTime(UnitTypes::Terran_Machine_Shop), State->frame);
}

// An upgrade beyond its first level also files its race's building for the later levels; the
// first level files only its upgrader.
TEST_F(BramixPlanner, AnUpgradePastItsFirstLevelFilesItsRacesTechBuilding)
{
  Workers.gasIncomeRate = 0.1;  // else an upgrade whose gas is not at hand is left out
  const struct
  {
    UpgradeType upgrade;
    UnitType upgrader, building;
  } cases[] = {
      {UpgradeTypes::Terran_Infantry_Weapons, UnitTypes::Terran_Engineering_Bay, UnitTypes::Terran_Science_Facility},
      {UpgradeTypes::Protoss_Ground_Weapons, UnitTypes::Protoss_Forge, UnitTypes::Protoss_Templar_Archives},
      {UpgradeTypes::Zerg_Melee_Attacks, UnitTypes::Zerg_Evolution_Chamber, UnitTypes::Zerg_Lair},
  };
  for (const auto& c : cases)
    for (int level : {1, 2})
    {
      Queue.clearQueue();
      Queue.upgrade(level, c.upgrade, 60);
      Queue.updatePlan();
      EXPECT_EQ(Wanted(c.upgrader, 60), 1) << c.upgrade.getName() << " " << level;
      for (const auto& other : cases)
        EXPECT_EQ(Wanted(other.building, 60), level > 1 && other.building == c.building ? 1 : -1)
            << c.upgrade.getName() << " " << level << ": " << other.building.getName();
    }
}

// Without gas income a tech or upgrade costing more gas than is at hand is left out: nothing is
// filed for it. With some income it counts.
TEST_F(BramixPlanner, WithoutGasIncomeResearchCostingMoreGasThanIsAtHandFilesNothing)
{
  const struct
  {
    const char* name;
    std::function<void()> request;
    UnitType researcher;
    int gas;
  } cases[] = {
      {"Stim Packs", [this] { Queue.research(TechTypes::Stim_Packs, 60); }, UnitTypes::Terran_Academy, 100},
      {"Infantry Armor", [this] { Queue.upgrade(1, UpgradeTypes::Terran_Infantry_Armor, 60); },
       UnitTypes::Terran_Engineering_Bay, 100},
  };
  for (const auto& c : cases)
    for (double income : {0.0, 0.1})
      for (int gas : {c.gas, c.gas - 1})
      {
        Workers.gasIncomeRate = income;
        Queue.clearQueue();
        c.request();
        GiveMoney(500, gas);
        At(State->frame);
        ASSERT_EQ(playerProfile->getGas(), gas);
        Queue.updatePlan();
        EXPECT_EQ(Wanted(c.researcher, 60), income > 0.0 || gas >= c.gas ? 1 : -1)
            << c.name << " with " << gas << " gas and an income of " << income;
      }
}

TEST_F(BramixPlanner, AResearchWithoutItsResearcherQueuesItOnce)
{
  Workers.gasIncomeRate = 0.1;  // else a tech whose gas is not at hand is left out
  Queue.research(TechTypes::Stim_Packs, 55);
  Queue.updatePlan();
  EXPECT_EQ(Wanted(UnitTypes::Terran_Academy, 55), 1);
  Queue.updatePlan();
  EXPECT_EQ(Wanted(UnitTypes::Terran_Academy, 55), 1);
  int academies = 0;
  for (const auto& [priority, level] : Queue.items)
    academies += Wanted(UnitTypes::Terran_Academy, priority) > 0;
  EXPECT_EQ(academies, 1);
  EXPECT_EQ(Queue.items[55].techs.size(), 1u);
}

// A level past the upgrade's last is dropped at the replan; the last level stays queued.
TEST_F(BramixPlanner, AnUpgradeLevelPastTheLastIsDroppedAtTheReplan)
{
  Workers.gasIncomeRate = 0.1;  // else an upgrade whose gas is not at hand is left out
  const UpgradeType weapons = UpgradeTypes::Terran_Vehicle_Weapons;
  for (int level : {weapons.maxRepeats(), weapons.maxRepeats() + 1})
  {
    Queue.clearQueue();
    Queue.upgrade(level, weapons, 60);
    Queue.updatePlan();
    EXPECT_EQ(Queue.items[60].techs.size(), level <= weapons.maxRepeats() ? 1u : 0u) << level;
  }
}

TEST_F(BramixPlanner, AnUpgradeLevelPassedByThePlannedLevelGoesAtTheNextReplan)
{
  Rich();
  Building(UnitTypes::Terran_Armory, -9, 0);
  Building(UnitTypes::Terran_Armory, -9, 4);
  Queue.upgrade(1, UpgradeTypes::Terran_Vehicle_Weapons, 64);
  Queue.upgrade(3, UpgradeTypes::Terran_Vehicle_Weapons, 64);
  Queue.update();  // both levels planned, one per Armory, and issued in one walk
  EXPECT_EQ(Upgrades.getPlannedLevel(UpgradeTypes::Terran_Vehicle_Weapons), 2);
  const int booked = Queue.usedGas;
  EXPECT_EQ(booked, 100 + 175);
  Queue.nextUpdateFrame = 0;
  Queue.update();
  ASSERT_EQ(Queue.items[64].techs.size(), 1u);
  EXPECT_EQ(Queue.items[64].techs.front().level, 3);
  // Its Armory is busy: the level-3 step waits and nothing more is booked.
  EXPECT_EQ(Queue.usedGas, booked);
}

TEST_F(BramixPlanner, RichDueStepsPassTheGateAndAWorkersBuildingIsPaidAfterItsWalk)
{
  // Poor: a Depot from an SCV is checked as paid 96 frames on, when the income covers it.
  GiveMoney(50, 0);
  Workers.mineralIncomeRate = 1.0;
  Queue.usedMinerals = Resources.getMineralsTotal() - 20;
  Queue.build(1, UnitTypes::Terran_Supply_Depot, 60, TilePositions::None);
  Queue.update();
  EXPECT_EQ(Builds.getPendingCount(UnitTypes::Terran_Supply_Depot), 1);
  EXPECT_EQ(Queue.usedMinerals, Resources.getMineralsTotal() - 20 + 100);
  // A Marine from a Barracks is checked now: 20 minerals do not pay 50.
  Building(UnitTypes::Terran_Barracks, -9, 0);
  Queue.usedMinerals = Resources.getMineralsTotal() - 20;
  Queue.build(1, UnitTypes::Terran_Marine, 60, TilePositions::None);
  Queue.update();
  EXPECT_EQ(Builds.getPendingCount(UnitTypes::Terran_Marine), 0);
  EXPECT_EQ(Queue.reservedSpending[State->frame], std::make_pair(50, 0));

  // Rich: the early rules and the tables hold nothing back.
  Rich();
  for (UnitType type : {UnitTypes::Terran_Engineering_Bay, UnitTypes::Terran_Missile_Turret, UnitTypes::Terran_Bunker,
                        UnitTypes::Terran_Armory, UnitTypes::Terran_Ghost, UnitTypes::Terran_Wraith})
    EXPECT_TRUE(Queue.isUnitTypeAllowed(type)) << type.getName();
  EXPECT_TRUE(Queue.hasResources(State->frame, 100000, 100000));
  Queue.build(1, UnitTypes::Terran_Engineering_Bay, 60, TilePositions::None);
  Queue.update();
  EXPECT_EQ(Builds.getPendingCount(UnitTypes::Terran_Engineering_Bay), 1);
}

TEST_F(BramixPlanner, AStepThatCanNeverBeMadeBooksNothingTheMoneyCheckCounts)
{
  // A Comsat Station from the Command Center, without an Academy: never.
  GiveMoney(100, 0);
  Workers.mineralIncomeRate = 1.0;
  Queue.usedMinerals = Resources.getMineralsTotal() - 100;
  Queue.updatePlan();
  BuildOrderManager::Producer* center = nullptr;
  for (BuildOrderManager::Producer& producer : Queue.producers)
    if (producer.unit == Depot)
      center = &producer;
  ASSERT_NE(center, nullptr);
  ASSERT_EQ(Queue.nextFreeTime(center, UnitTypes::Terran_Comsat_Station), -1);
  EXPECT_TRUE(Queue.hasResources(State->frame, 100, 0));
  Queue.reserveUnitCost(UnitTypes::Terran_Comsat_Station, center);
  EXPECT_TRUE(Queue.hasResources(State->frame, 100, 0));
  EXPECT_TRUE(Queue.hasResources(State->frame + 24, 100, 0));
  // Nor does a check at -1 leave a credit that a later check counts as money.
  State->frame = 0;
  EXPECT_TRUE(Queue.hasResources(-1, 50, 0));
  EXPECT_FALSE(Queue.hasResources(0, 150, 0));
  EXPECT_TRUE(Queue.reservedSpending.empty());
}

TEST_F(BramixPlanner, TheMoneyCheckHoldsAStepBackOnlyForTheKindOfMoneyItSpends)
{
  GiveMoney(100, 100);
  Workers.mineralIncomeRate = 0;
  Workers.gasIncomeRate = 0;
  // Minerals overdrawn, gas to spare: a step of gas alone passes, one of minerals does not.
  Queue.usedMinerals = Resources.getMineralsTotal() + 10;
  Queue.usedGas = Resources.getGasTotal() - 100;
  EXPECT_TRUE(Queue.hasResources(State->frame, 0, 50));
  EXPECT_FALSE(Queue.hasResources(State->frame, 1, 50));
  EXPECT_TRUE(Queue.reservedSpending.empty());
  // Gas overdrawn, minerals to spare: the other way round.
  Queue.usedMinerals = Resources.getMineralsTotal() - 100;
  Queue.usedGas = Resources.getGasTotal() + 10;
  EXPECT_TRUE(Queue.hasResources(State->frame, 50, 0));
  EXPECT_FALSE(Queue.hasResources(State->frame, 50, 1));
  // Both to spare, to the last unit.
  Queue.usedGas = Resources.getGasTotal() - 100;
  EXPECT_TRUE(Queue.hasResources(State->frame, 100, 100));
  EXPECT_FALSE(Queue.hasResources(State->frame, 101, 100));
  EXPECT_FALSE(Queue.hasResources(State->frame, 100, 101));
  EXPECT_TRUE(Queue.reservedSpending.empty());
}

TEST_F(BramixPlanner, TheEarlyRulesHoldTypesBackByFrameMoneyAndWhatTheEnemyHas)
{
  GiveMoney(500, 0);
  // A Missile Turret: before 6240, until 9120 unless the enemy is known to take gas.
  const auto turretWaits = [&](int frame) {
    State->frame = frame;
    return Requested.isMissileTurretDelayed(UnitTypes::Terran_Missile_Turret);
  };
  EXPECT_TRUE(turretWaits(6000));
  EXPECT_TRUE(turretWaits(7000));
  EXPECT_FALSE(turretWaits(9500));
  ASSERT_NE(Enemy(UnitTypes::Zerg_Extractor, -8, 4), nullptr);
  EXPECT_FALSE(turretWaits(7000));
  EXPECT_TRUE(turretWaits(6000));

  // A Bunker between 2880 and 6000 waits for the scripted expansion's frame.
  State->frame = 5000;
  State->expansionFrame = 4500;
  EXPECT_FALSE(Requested.isBunkerDelayed(UnitTypes::Terran_Bunker));
  State->expansionFrame = 13000;
  EXPECT_TRUE(Requested.isBunkerDelayed(UnitTypes::Terran_Bunker));
  State->frame = 2880;
  State->expansionFrame = 100;
  EXPECT_TRUE(Requested.isBunkerDelayed(UnitTypes::Terran_Bunker));
  // A file's request lifts the rule.
  Requested.markUnitTypeRequested(UnitTypes::Terran_Bunker, true);
  EXPECT_FALSE(Requested.isBunkerDelayed(UnitTypes::Terran_Bunker));

  // An Engineering Bay delayed by the war strategy waits with its trace, even with one owned.
  State->frame = 6000;
  Building(UnitTypes::Terran_Engineering_Bay, -9, 0);
  State->frame = 6000;
  EXPECT_FALSE(Requested.isEngineeringBayDelayed(UnitTypes::Terran_Engineering_Bay));
  Queue.delayUnitType(UnitTypes::Terran_Engineering_Bay, 6000 + 2160);
  SceneTraces().clear();
  EXPECT_FALSE(Queue.isUnitTypeAllowed(UnitTypes::Terran_Engineering_Bay));
  EXPECT_EQ(Traces("Delaying FIRST Terran Engineering Bay due to low early frame count"), 1);
  State->frame = 6000 + 2160;
  SceneTraces().clear();
  Queue.isUnitTypeAllowed(UnitTypes::Terran_Engineering_Bay);
  EXPECT_EQ(Traces("Delaying FIRST Terran Engineering Bay due to low early frame count"), 0);

  // Past frame 5000 a poor player with a small army waits only while it has no Barracks.
  GiveMoney(200, 0);
  State->frame = 6000;
  EXPECT_TRUE(Requested.isEngineeringBayDelayed(UnitTypes::Terran_Engineering_Bay));
  Building(UnitTypes::Terran_Barracks, -9, 4);
  State->frame = 6000;
  EXPECT_FALSE(Requested.isEngineeringBayDelayed(UnitTypes::Terran_Engineering_Bay));
}

TEST_F(BramixPlanner, TheBunkerTurretAndBayRulesHoldTheirTypeUpToTheirBoundsWhilePoor)
{
  struct Case
  {
    UnitType type;
    int frame, expansionFrame, minerals;
    bool delayed;
  };
  const Case cases[] = {
      // A Bunker: always to 2880, then until the scripted expansion's frame, never from 6000.
      {UnitTypes::Terran_Bunker, 2880, 100, 500, true},
      {UnitTypes::Terran_Bunker, 2881, 0, 500, true},
      {UnitTypes::Terran_Bunker, 2881, 2882, 500, true},
      {UnitTypes::Terran_Bunker, 2882, 2882, 500, false},
      {UnitTypes::Terran_Bunker, 5999, 13000, 500, true},
      {UnitTypes::Terran_Bunker, 6000, 13000, 500, false},
      {UnitTypes::Terran_Bunker, 2880, 100, 1200, false},
      {UnitTypes::Terran_Marine, 2880, 100, 500, false},
      // A Missile Turret: always to 6240, then to 9120 while no enemy gas is known.
      {UnitTypes::Terran_Missile_Turret, 6240, 0, 500, true},
      {UnitTypes::Terran_Missile_Turret, 9120, 0, 500, true},
      {UnitTypes::Terran_Missile_Turret, 9121, 0, 500, false},
      {UnitTypes::Terran_Missile_Turret, 6240, 0, 1200, false},
      {UnitTypes::Terran_Bunker, 9000, 0, 500, false},
      // An Engineering Bay: always to 5000, then while poor without a Barracks.
      {UnitTypes::Terran_Engineering_Bay, 5000, 0, 500, true},
      {UnitTypes::Terran_Engineering_Bay, 5001, 0, 280, true},
      {UnitTypes::Terran_Engineering_Bay, 5001, 0, 281, false},
      {UnitTypes::Terran_Engineering_Bay, 5000, 0, 1200, false},
      {UnitTypes::Terran_Missile_Turret, 5000, 0, 500, true},
  };
  for (const Case& test : cases)
  {
    GiveMoney(test.minerals, 0);
    At(test.frame);
    State->expansionFrame = test.expansionFrame;
    const bool delayed = Requested.isBunkerDelayed(test.type) || Requested.isMissileTurretDelayed(test.type) ||
                         Requested.isEngineeringBayDelayed(test.type);
    EXPECT_EQ(delayed, test.delayed) << test.type.getName() << " at " << test.frame << ", expansion at "
                                     << test.expansionFrame << ", " << test.minerals << " minerals";
  }
}

// Any enemy gas building lets the turret go between the two frames.
class BramixPlannerEnemyGas : public BramixPlanner, public testing::WithParamInterface<UnitType>
{
};

TEST_P(BramixPlannerEnemyGas, LetsTheTurretGoAfterFrame6240)
{
  GiveMoney(500, 0);
  At(9120);
  ASSERT_TRUE(Requested.isMissileTurretDelayed(UnitTypes::Terran_Missile_Turret));
  ASSERT_NE(Enemy(GetParam(), -8, 4), nullptr);
  At(9120);
  EXPECT_FALSE(Requested.isMissileTurretDelayed(UnitTypes::Terran_Missile_Turret));
  At(6241);
  EXPECT_FALSE(Requested.isMissileTurretDelayed(UnitTypes::Terran_Missile_Turret));
  At(6240);
  EXPECT_TRUE(Requested.isMissileTurretDelayed(UnitTypes::Terran_Missile_Turret));
}

INSTANTIATE_TEST_SUITE_P(EachRace, BramixPlannerEnemyGas,
                         testing::Values(UnitTypes::Terran_Refinery, UnitTypes::Protoss_Assimilator,
                                         UnitTypes::Zerg_Extractor));

TEST_F(BramixPlanner, AfterAnAlarmAnScvWaitsWithThirtyTwoWorkersOrWithTenWhenPoor)
{
  struct Case
  {
    int workers, minerals, sinceAlarm;
    bool delayed;
  };
  // In rising worker counts; no Vultures or tanks.
  const Case cases[] = {{9, 300, 120, false},  {10, 300, 120, true},  {10, 301, 120, false},
                        {10, 300, 121, false}, {31, 400, 0, false},   {32, 400, 480, true},
                        {32, 400, 481, false}, {32, 1199, 0, true},   {32, 1200, 0, false}};
  const TilePosition yard = Near(0, 5);
  for (const Case& test : cases)
  {
    for (int i = static_cast<int>(ownWorkers.size()); i < test.workers; ++i)
      PlaceAt(Me, UnitTypes::Terran_SCV, yard.x() * 32 + 16 * (i % 12), yard.y() * 32 + 16 * (i / 12));
    GiveMoney(test.minerals, 0);
    At(5000);
    ASSERT_EQ(static_cast<int>(ownWorkers.size()), test.workers);
    State->defenseEngageFrame = 5000 - test.sinceAlarm;
    EXPECT_EQ(Requested.isWorkerDelayed(UnitTypes::Terran_SCV), test.delayed)
        << test.workers << " workers, " << test.minerals << " minerals, " << test.sinceAlarm << " frames since the alarm";
  }
  // A file's request lifts it.
  Requested.markUnitTypeRequested(UnitTypes::Terran_SCV, true);
  EXPECT_FALSE(Requested.isWorkerDelayed(UnitTypes::Terran_SCV));
}

TEST_F(BramixPlanner, TheGateHoldsTheListedTypesByTheirTablesAndFrames)
{
  struct Case
  {
    TechType tech;
    UpgradeType upgrade;
    int minerals, gas;
    bool allowed;
  };
  // No army; a listed type without a row reads thresholds of 0.
  const Case cases[] = {
      {TechTypes::None, UpgradeTypes::Charon_Boosters, 301, 121, true},
      {TechTypes::None, UpgradeTypes::Charon_Boosters, 300, 121, false},
      {TechTypes::None, UpgradeTypes::Charon_Boosters, 301, 120, false},
      {TechTypes::None, UpgradeTypes::Ion_Thrusters, 500, 0, false},
      {TechTypes::None, UpgradeTypes::Ion_Thrusters, 500, 1, true},
      {TechTypes::None, UpgradeTypes::Protoss_Ground_Weapons, 0, 0, true},
      {TechTypes::Tank_Siege_Mode, UpgradeTypes::None, 201, 121, true},
      {TechTypes::Tank_Siege_Mode, UpgradeTypes::None, 200, 121, false},
      {TechTypes::Spider_Mines, UpgradeTypes::None, 500, 0, false},
      {TechTypes::Psionic_Storm, UpgradeTypes::None, 0, 0, true}};
  At(12000);
  for (const Case& test : cases)
  {
    GiveMoney(test.minerals, test.gas);
    const bool allowed =
        test.tech != TechTypes::None ? Queue.isTechTypeAllowed(test.tech) : Queue.isUpgradeTypeAllowed(test.upgrade);
    EXPECT_EQ(allowed, test.allowed) << test.tech.getName() << test.upgrade.getName() << " with " << test.minerals
                                     << " minerals and " << test.gas << " gas";
  }

  // A second Engineering Bay waits for frame 5000, however rich.
  Building(UnitTypes::Terran_Engineering_Bay, -9, 0);
  GiveMoney(1200, 300);
  for (const auto& [frame, allowed] : {std::pair{4999, false}, {5000, true}})
  {
    At(frame);
    EXPECT_EQ(Queue.isUnitTypeAllowed(UnitTypes::Terran_Engineering_Bay), allowed) << frame;
  }
}

TEST_F(BramixPlanner, ADueStepTheGateHoldsStaysWithoutBookingUntilItsRuleLetsItGo)
{
  GiveMoney(500, 10);  // the first one's table then lets it go
  Queue.usedMinerals = Resources.getMineralsTotal() - 500;
  State->frame = 4000;  // an Engineering Bay waits until 5000
  Queue.build(1, UnitTypes::Terran_Engineering_Bay, 60, TilePositions::None);
  Queue.update();
  EXPECT_EQ(Builds.getPendingCount(UnitTypes::Terran_Engineering_Bay), 0);
  EXPECT_EQ(Steps(UnitTypes::Terran_Engineering_Bay), 1);
  EXPECT_TRUE(Queue.reservedSpending.empty());
  State->frame = 5100;
  Queue.update();
  EXPECT_EQ(Builds.getPendingCount(UnitTypes::Terran_Engineering_Bay), 1);
}

TEST_F(BramixPlanner, TheGateOpensOnlyWithBothMineralsAndGasOrAFileRequestBeforeFrame11520)
{
  for (const auto& [minerals, gas, active] :
       {std::tuple{1201, 601, false}, {1200, 601, true}, {1201, 600, true}, {5000, 0, true}, {0, 5000, true}})
  {
    GiveMoney(minerals, gas);
    EXPECT_EQ(Queue.isGateActive(), active) << minerals << " minerals, " << gas << " gas";
  }
  // Three Medics and no Marines hold a fourth back; a file's request lifts that only until 11520.
  GiveMoney(500, 500);
  const TilePosition infantry = Near(0, 5);
  for (int i = 0; i < 3; ++i)
    PlaceAtTile(Me, UnitTypes::Terran_Medic, infantry.x() + i, infantry.y());
  Requested.markUnitTypeRequested(UnitTypes::Terran_Medic, true);
  State->frame = 11519;
  EXPECT_TRUE(Queue.isUnitTypeAllowed(UnitTypes::Terran_Medic));
  State->frame = 11520;
  EXPECT_FALSE(Queue.isUnitTypeAllowed(UnitTypes::Terran_Medic));
  // The same for a listed research and upgrade, short of their tables' gas.
  GiveMoney(500, 100);
  Requested.markTechTypeRequested(TechTypes::Tank_Siege_Mode);
  Requested.markUpgradeTypeRequested(UpgradeTypes::Charon_Boosters);
  for (const auto& [frame, allowed] : {std::pair{11519, true}, {11520, false}})
  {
    State->frame = frame;
    EXPECT_EQ(Queue.isTechTypeAllowed(TechTypes::Tank_Siege_Mode), allowed) << frame;
    EXPECT_EQ(Queue.isUpgradeTypeAllowed(UpgradeTypes::Charon_Boosters), allowed) << frame;
  }
  // Poor, an army of more than 120 supply opens it: 58 Marines and a Valkyrie (which counts one
  // less) make 121, 60 Marines 120.
  GiveMoney(0, 0);
  const Position yard = Depot->getPosition() + Position(-200, 150);
  for (int i = 0; i < 58; ++i)
    PlaceAt(Me, UnitTypes::Terran_Marine, yard.x() + 16 * (i % 10), yard.y() + 16 * (i / 10));
  Unit* valkyrie = PlaceAt(Me, UnitTypes::Terran_Valkyrie, yard.x(), yard.y() - 40);
  ASSERT_NE(valkyrie, nullptr);
  Match.step(1);
  At(State->frame + 1);
  EXPECT_EQ(Own->getOwnArmySize(), 121);
  EXPECT_FALSE(Queue.isGateActive());
  Match.world().killUnit(valkyrie->getID());
  for (int i = 0; i < 2; ++i)
    PlaceAt(Me, UnitTypes::Terran_Marine, yard.x() + 16 * i, yard.y() + 100);
  Match.step(1);
  At(State->frame + 1);
  EXPECT_EQ(Own->getOwnArmySize(), 120);
  EXPECT_TRUE(Queue.isGateActive());
}

TEST_F(BramixPlanner, ManyZerglingsMakeTheIdleBarracksTrainFirebats)
{
  GiveMoney(400, 125);
  const TilePosition infantry = Near(0, 5);
  for (int i = 0; i < 3; ++i)
    PlaceAtTile(Me, UnitTypes::Terran_Firebat, infantry.x() + i, infantry.y());
  for (int i = 0; i < 11; ++i)
    Enemy(UnitTypes::Zerg_Zergling, i - 5, -4);
  ASSERT_EQ(EnemyStrategy.getEnemyUnitCount(UnitTypes::Zerg_Zergling), 11);
  // Without an Academy only Marines.
  SceneTraces().clear();
  Queue.trainInfantryManually();
  EXPECT_EQ(Traces("training a Marine manually"), 1);
  Unit* barracks = Building(UnitTypes::Terran_Barracks, -9, 0);
  Building(UnitTypes::Terran_Academy, -9, 4);
  SceneTraces().clear();
  EXPECT_TRUE(Queue.trainInfantryManually());
  EXPECT_EQ(Traces("training a Firebat manually"), 1);
  Match.step(2);
  ASSERT_FALSE(barracks->getTrainingQueue().empty());
  EXPECT_EQ(barracks->getTrainingQueue().front(), UnitTypes::Terran_Firebat);
  // A fourth Firebat ends it: without healing researched only Marines follow.
  PlaceAtTile(Me, UnitTypes::Terran_Firebat, infantry.x() + 3, infantry.y());
  SceneTraces().clear();
  Queue.trainInfantryManually();
  EXPECT_EQ(Traces("training a Marine manually"), 1);
}

// Healing researched, gas, Marines, an Academy: whether the idle Barracks train a Medic on a won
// draw.
struct MedicCase
{
  const char* name;
  TechType healing;
  int gas, marines;
  bool academy, medics;
};

void PrintTo(const MedicCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixManualMedic : public BramixPlanner, public ::testing::WithParamInterface<MedicCase>
{
};

TEST_P(BramixManualMedic, AWonDrawTrainsAMedicOnlyWithHealingGasAndInfantry)
{
  const MedicCase& row = GetParam();
  GiveMoney(400, row.gas);
  Building(UnitTypes::Terran_Barracks, -9, 0);
  if (row.academy)
    Building(UnitTypes::Terran_Academy, -9, 4);
  const TilePosition infantry = Near(0, 5);
  for (int i = 0; i < row.marines; ++i)
    PlaceAtTile(Me, UnitTypes::Terran_Marine, infantry.x() + i, infantry.y());
  if (row.healing != TechTypes::None)
  {
    std::vector<char>& researched = Match.world().player(Me).researched;
    researched.resize(std::max<std::size_t>(researched.size(), row.healing.getID() + 1));
    researched[row.healing.getID()] = 1;
  }
  Own->onStart();  // reads the research from the game
  Refresh();

  // The draw is made on every call the Firebat test fails, before the other Medic conditions.
  constexpr int Calls = 40;
  std::srand(5);
  int won = 0;
  for (int i = 0; i < Calls; ++i)
    won += oneIn(4);
  const int next = std::rand();
  ASSERT_GT(won, 0);
  ASSERT_LT(won, Calls);

  std::srand(5);
  SceneTraces().clear();
  for (int i = 0; i < Calls; ++i)
    EXPECT_TRUE(Queue.trainInfantryManually());
  EXPECT_EQ(std::rand(), next);
  const int medics = row.medics ? won : 0;
  EXPECT_EQ(Traces("training a Medic manually"), medics);
  EXPECT_EQ(Traces("training a Marine manually"), Calls - medics);
}

const MedicCase MedicCases[] = {
    {"OpticalFlare", TechTypes::Optical_Flare, 126, 5, true, true},
    {"Restoration", TechTypes::Restoration, 126, 5, true, true},
    {"NoHealing", TechTypes::None, 126, 5, true, false},
    {"Gas125", TechTypes::Optical_Flare, 125, 5, true, false},
    {"FourMarines", TechTypes::Optical_Flare, 126, 4, true, false},
    {"NoAcademy", TechTypes::Optical_Flare, 126, 5, false, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, BramixManualMedic, ::testing::ValuesIn(MedicCases),
                         [](const ::testing::TestParamInfo<MedicCase>& row) { return row.param.name; });
// An upgrade already under way waits for its end on any other upgrader; one that cannot
// upgrade at all stays unable however soon the other finishes.
TEST_F(BramixPlanner, AnUpgradeUnderWayHoldsTheOtherUpgradersUntilItEndsAndAnUnfinishedOneStaysUnable)
{
  Rich();
  Unit* upgrading = Building(UnitTypes::Terran_Engineering_Bay, -9, 0);
  Unit* idle = Building(UnitTypes::Terran_Engineering_Bay, -9, 4);
  Unit* unfinished = Building(UnitTypes::Terran_Engineering_Bay, 6, 4, false);
  ASSERT_TRUE(upgrading->upgrade(UpgradeTypes::Terran_Infantry_Weapons));
  Match.step(2);
  At(Broodwar->getFrameCount());
  ASSERT_TRUE(Broodwar->self()->isUpgrading(UpgradeTypes::Terran_Infantry_Weapons));
  ASSERT_FALSE(unfinished->isBeingConstructed());
  Queue.updatePlan();
  auto producerOf = [&](Unit* unit) {
    auto found = std::find_if(Queue.producers.begin(), Queue.producers.end(),
                              [unit](const auto& producer) { return producer.unit == unit; });
    EXPECT_NE(found, Queue.producers.end());
    return &*found;
  };
  const int now = State->frame, end = now + upgrading->getRemainingUpgradeTime();
  ASSERT_GT(end, now);
  EXPECT_EQ(Queue.nextFreeTime(producerOf(idle), UpgradeTypes::Terran_Infantry_Weapons), end);
  EXPECT_EQ(Queue.nextFreeTime(producerOf(idle), UpgradeTypes::Terran_Infantry_Armor), now);
  EXPECT_EQ(Queue.nextFreeTime(producerOf(upgrading), UpgradeTypes::Terran_Infantry_Armor), end);
  EXPECT_EQ(Queue.nextFreeTime(producerOf(unfinished), UpgradeTypes::Terran_Infantry_Weapons), -1);
  EXPECT_EQ(Queue.nextFreeTime(producerOf(unfinished), UpgradeTypes::Terran_Infantry_Armor), -1);
}

// A Medic waits with ten standing, or from three on while they are at least a quarter of the
// Marines and Firebats not loaded.
TEST_F(BramixPlanner, AMedicWaitsWithTenOrFromThreeWithAQuarterOfTheInfantry)
{
  struct Case
  {
    int medics, marines, firebats, loaded;
    bool delayed;
  };
  // In rising counts.
  const Case cases[] = {
      {2, 0, 0, 0, false}, {3, 0, 0, 0, true},  {3, 15, 0, 0, true},  {3, 15, 1, 0, false},
      {3, 15, 1, 1, true}, {9, 48, 4, 1, false}, {10, 48, 4, 1, true},
  };
  const Position yard = Depot->getPosition() + Position(-200, 150);
  Unit* bunker = Building(UnitTypes::Terran_Bunker, -9, 4);
  ASSERT_NE(bunker, nullptr);
  std::vector<Unit*> marines;
  int placed = 0;
  const auto add = [&](UnitType type, int count) {
    for (int i = static_cast<int>(ownUnits.ofType(type).size()); i < count; ++i, ++placed)
    {
      Unit* unit = PlaceAt(Me, type, yard.x() + 16 * (placed % 10), yard.y() + 16 * (placed / 10));
      ASSERT_NE(unit, nullptr);
      if (type == UnitTypes::Terran_Marine)
        marines.push_back(unit);
    }
  };
  for (const Case& c : cases)
  {
    add(UnitTypes::Terran_Medic, c.medics);
    add(UnitTypes::Terran_Marine, c.marines);
    add(UnitTypes::Terran_Firebat, c.firebats);
    ASSERT_EQ(static_cast<int>(ownUnits.ofType(UnitTypes::Terran_Firebat).size()), c.firebats);
    for (int i = 0; i < c.loaded; ++i)
      Match.world().unit(marines[i]->getID()).status.transport = bunker->getID();
    Match.step(1);
    At(State->frame + 1);
    EXPECT_EQ(Requested.isMedicDelayed(UnitTypes::Terran_Medic), c.delayed)
        << c.medics << " Medics, " << c.marines << " Marines, " << c.firebats << " Firebats, " << c.loaded << " loaded";
  }
  EXPECT_FALSE(Requested.isMedicDelayed(UnitTypes::Terran_Marine));
}

}  // namespace
