// What core relies on of the production and military classes that still stand in: random
// numbers, agents and their types, the tank settings, the queue's totals, the custom-file test.
#include "ModuleFixture.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"
#include "military/UnitAgentType.h"
#include "production/BaseManager.h"
#include "production/BuildOrderManager.h"
#include "production/StrategyManager.h"

#include <cstdlib>

using namespace BWAPI;

namespace
{
TEST(BramixRandom, EachNumberTakesTwoDrawsAndOneInZeroTakesNone)
{
  for (int n : {1, 7, 200})
  {
    std::srand(11);
    const int first = std::rand(), second = std::rand(), third = std::rand();
    std::srand(11);
    EXPECT_EQ(randomInt(n), std::abs(second * (first % 2 == 1 ? 1 : -1)) % n);
    EXPECT_EQ(std::rand(), third);
  }
  std::srand(11);
  const int first = std::rand();
  std::srand(11);
  EXPECT_FALSE(oneIn(0));
  EXPECT_EQ(std::rand(), first);
  EXPECT_TRUE(oneIn(1));
}

// Agents against a fake game with the own player's profile and the enemy profile in place.
class BramixAgents : public AgentFixture
{
};

TEST_F(BramixAgents, AnAgentKeepsTheOwnerAndTypeOfItsCreation)
{
  FakeUnit& unit = World.Add(&World.Own, UnitTypes::Terran_Marine);
  IUnitAgent* agent = IUnitAgent::factory(&unit, false);
  ASSERT_NE(agent, nullptr);
  EXPECT_TRUE(agent->isOwn());
  EXPECT_FALSE(agent->isEnemy());
  unit.Owner = &World.Foe;
  unit.Type = UnitTypes::Zerg_Ultralisk;
  EXPECT_EQ(IUnitAgent::factory(&unit, false), agent);
  EXPECT_TRUE(agent->isOwn());
  EXPECT_EQ(agent->getUnitAgentType()->getMaxHitPointsAndShields(), 40);
  EXPECT_EQ(agent->getUnitAgentType()->getSupplyRequired(), 2);
  EXPECT_TRUE(TraceLines().empty());
}

TEST_F(BramixAgents, AUnitThatDoesNotExistIsTracedAndStillGetsItsAgent)
{
  FakeUnit& unit = World.Add(&World.Foe, UnitTypes::Zerg_Drone);
  unit.Exists = false;
  EXPECT_NE(IUnitAgent::factory(&unit, true), nullptr);
  EXPECT_TRUE(TraceLines().empty());
  IUnitAgent* agent = IUnitAgent::factory(&unit, false);
  EXPECT_EQ(TracesWith("Invalid unit passed to IUnitAgent::factory()").size(), 1u);
  EXPECT_TRUE(agent->isEnemy());
  EXPECT_EQ(IUnitAgent::factory(nullptr, true), nullptr);
}

TEST_F(BramixAgents, AnIdleOrHoldingUnitAttackMovesStraightToTheTarget)
{
  FakeUnit& unit = World.Add(&World.Own, UnitTypes::Terran_Goliath);
  IUnitAgent* agent = IUnitAgent::factory(&unit, false);
  EXPECT_TRUE(agent->attackMoveIdleTo(Position(640, 320), 192));
  ASSERT_EQ(unit.Commands.size(), 1u);
  EXPECT_EQ(unit.Commands[0].getType(), UnitCommandTypes::Attack_Move);
  EXPECT_EQ(unit.Commands[0].getTargetPosition(), Position(640, 320));
  unit.Idle = false;
  EXPECT_FALSE(agent->attackMoveIdleTo(Position(640, 320), 0));
  EXPECT_EQ(unit.Commands.size(), 1u);
}

TEST_F(BramixAgents, ATankAgentSetsTheTankSettingsByTheEnemyRace)
{
  struct Case
  {
    Race race;
    int range, siege, defense;
  };
  const Case cases[] = {
      {Races::Terran, 192, 5, 5}, {Races::Zerg, 160, 1, 1}, {Races::Protoss, 256, 1, 1}, {Races::Unknown, 160, 0, 0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.race.getName());
    State->tankDefenseRange = State->tankSiegeCount = State->tankDefenseCount = 0;
    enemyProfile->setEnemyRace(c.race);
    EXPECT_EQ(enemyProfile->getEnemyRace(), c.race);
    FakeUnit& tank = World.Add(&World.Own, UnitTypes::Terran_Siege_Tank_Tank_Mode);
    IUnitAgent::factory(&tank, false);
    EXPECT_EQ(State->tankDefenseRange, c.range);
    EXPECT_EQ(State->tankSiegeCount, c.siege);
    EXPECT_EQ(State->tankDefenseCount, c.defense);
  }
}

TEST_F(BramixAgents, AgentTypeQueries)
{
  struct Case
  {
    UnitType type;
    bool immobile, staticDefense, supply, repairable, meleeGround;
  };
  const Case cases[] = {
      {UnitTypes::Terran_Vulture_Spider_Mine, true, false, false, false, true},
      {UnitTypes::Terran_Barracks, false, false, false, true, false},
      {UnitTypes::Terran_Bunker, true, true, false, true, false},
      {UnitTypes::Protoss_Photon_Cannon, true, true, false, true, false},  // mechanical
      {UnitTypes::Terran_Supply_Depot, true, false, true, true, false},
      {UnitTypes::Zerg_Overlord, false, false, true, false, false},
      {UnitTypes::Terran_Firebat, false, false, false, false, true},
      {UnitTypes::Protoss_Zealot, false, false, false, false, true},
      {UnitTypes::Terran_Goliath, false, false, false, true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type.getName());
    UnitAgentType type(c.type);
    EXPECT_EQ(type.isImmobileType(), c.immobile);
    EXPECT_EQ(type.isStaticDefense(), c.staticDefense);
    EXPECT_EQ(type.isSupplyProvider(), c.supply);
    EXPECT_EQ(type.isRepairable(), c.repairable);
    EXPECT_EQ(type.isMeleeGround(), c.meleeGround);
  }
}

TEST_F(BramixAgents, AGeyserTurnedOwnRefineryGetsAFreshOwnAgentAfterTheRenegade)
{
  WriteSettingsFile();
  Start();
  FakeUnit& geyser = World.Add(&World.Neutral, UnitTypes::Resource_Vespene_Geyser);
  IUnitAgent* before = IUnitAgent::factory(&geyser, false);
  EXPECT_TRUE(before->isNeutral());
  geyser.Owner = &World.Own;
  geyser.Type = UnitTypes::Terran_Refinery;
  EXPECT_FALSE(IUnitAgent::factory(&geyser, false)->isOwn());
  Module->onUnitRenegade(&geyser);
  IUnitAgent* after = IUnitAgent::factory(&geyser, false);
  EXPECT_TRUE(after->isOwn());
  EXPECT_FALSE(after->isNeutral());
  EXPECT_TRUE(after->getUnitAgentType()->isBuilding());
}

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

TEST_F(BramixAgents, TheBaseLocationFrameOfMinusOneIsTheCurrentFrame)
{
  BaseManager bases(State.get(), reinterpret_cast<ConstructionManager*>(this), nullptr);
  EXPECT_EQ(TracesWith("Invalid arg passed in calling BaseManager()!").size(), 1u);
  PlayerProfileExt home(nullptr, Own.get());
  BaseManager manager(State.get(), reinterpret_cast<ConstructionManager*>(this), &home);
  EXPECT_EQ(baseManager, &manager);
  auto* location = reinterpret_cast<BWTA::BaseLocation*>(this);
  State->frame = 777;
  manager.setBaseLocationFrame(location, -1);
  EXPECT_EQ(manager.baseLocationFrames[location], 777);
  manager.setBaseLocationFrame(location, 5);
  EXPECT_EQ(manager.baseLocationFrames[location], 5);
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
