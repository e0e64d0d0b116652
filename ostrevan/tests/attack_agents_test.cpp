// The simple attack agent's stop-and-fight and the tank agent's weighing of what lies in
// siege range, with the counter that makes its mode changes wait.
#include "agents/SimpleAttackAgent.h"
#include "agents/TankAgent.h"

#include "FakeField.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
const UnitCommandType Stop = UnitCommandTypes::Stop;
const UnitCommandType AttackMove = UnitCommandTypes::Attack_Move;

TEST(SimpleAttackAgent, StopsOnceToFightThenOnceWhenClearAndGoesOnAtFrame13Mod20)
{
  FieldGame game;
  // The references stay valid as more units are added, because the game keeps its units in a deque
  // and adds at the end.
  FieldUnit& goliath = game.add(&game.Own, UnitTypes::Terran_Goliath, Position(1000, 1000));
  FieldUnit& zealot = game.add(&game.Foe, UnitTypes::Protoss_Zealot, Position(1100, 1000));
  ostrevan::SimpleAttackAgent agent(&goliath);
  agent.setTarget(Position(3000, 3000));
  game.frame = 1;
  // Covers frames 1 to 30 and so frame 13, where the agent would go on to its target if it were
  // not fighting.
  for (int i = 0; i < 30; ++i, ++game.frame)
    agent.update();
  EXPECT_EQ(goliath.commands.size(), 1u) << "stopped once, then left alone";
  EXPECT_EQ(goliath.lastCommand(), Stop);

  // The zealot leaves the radius queries, and the update at frame 31 gives the second stop.
  zealot.Exists = false;
  agent.update();
  ++game.frame;
  EXPECT_EQ(goliath.count(Stop), 2);
  EXPECT_FALSE(agent.isEngaged());
  // Runs frame 32 only, since 33 % 20 is 13; the attack move must then come from the update at 33
  // itself.
  while (game.frame % 20 != 13)
  {
    agent.update();
    ++game.frame;
  }
  EXPECT_EQ(goliath.commands.size(), 2u) << "nothing before the frame";
  agent.update();
  ASSERT_EQ(goliath.lastCommand(), AttackMove);
  EXPECT_EQ(goliath.commands.back().getTargetPosition(), Position(3000, 3000));
}

TEST(SimpleAttackAgent, WithoutTargetOrEnemiesAndWithOnlyOwnAlliedNeutralOrHiddenUnitsItIsNeverCommanded)
{
  FieldGame game;
  FieldUnit& goliath = game.add(&game.Own, UnitTypes::Terran_Goliath, Position(1000, 1000));
  game.add(&game.Own, UnitTypes::Terran_Marine, Position(1050, 1000));
  game.add(&game.Nature, UnitTypes::Resource_Mineral_Field, Position(1000, 1050));
  game.add(&game.Nature, UnitTypes::Critter_Rhynadon, Position(950, 1000));
  // About 71 pixels away, so it is being hidden, not distance, that keeps this enemy from stopping
  // the goliath.
  game.add(&game.Foe, UnitTypes::Protoss_Zealot, Position(1050, 1050)).Visible = false;
  ostrevan::SimpleAttackAgent agent(&goliath);
  // A hundred frames pass 13, 33, 53, 73 and 93, the frames on which an agent with a target would
  // be sent on.
  for (game.frame = 0; game.frame < 100; ++game.frame)
    agent.update();
  EXPECT_TRUE(goliath.commands.empty());
}

// The game must stay declared before the tank and the agent: the tank is a reference to a unit
// that the game holds, and the agent is built on that unit.
class TankAgentTest : public ::testing::Test
{
protected:
  TankAgentTest()
      : tank(game.add(&game.Own, UnitTypes::Terran_Siege_Tank_Tank_Mode, Position(2000, 2000))), agent(&tank)
  {
    game.frame = 1;
  }
  // A unit straight east of the tank.
  FieldUnit& at(Player* owner, UnitType type, int distance)
  {
    return game.add(owner, type, Position(2000 + distance, 2000));
  }
  // Updates until the tank gives `type` or `limit` updates are done; the updates made.
  int updatesUntil(UnitCommandType type, int limit)
  {
    for (int i = 1; i <= limit; ++i, ++game.frame)
    {
      // Compares counts, so a command of this type given before the call doesn't end the search.
      const int before = tank.count(type);
      agent.update();
      // Returns before the frame is advanced, so the game stays on the frame of the command.
      if (tank.count(type) > before)
        return i;
    }
    return -1;
  }

  // Distances in these tests are chosen around these two: 320 lies between 288 and 384, while 200
  // is closer than both.
  const int S = UnitTypes::Terran_Siege_Tank_Siege_Mode.groundWeapon().maxRange();
  const int N = 3 * S / 4;
  FieldGame game;
  FieldUnit& tank;
  ostrevan::TankAgent agent;
};

TEST_F(TankAgentTest, RangesAreTheSiegeWeapons)
{
  EXPECT_EQ(S, 384);
  EXPECT_EQ(N, 288);
}

TEST_F(TankAgentTest, WeighsWhatLiesInSiegeRangeButNotCloseAttackersFlyersOrFriends)
{
  // An enemy that can attack weighs nothing at 200 but does at 320, while a depot, which can't
  // attack, weighs 3 at 100 as well as at 350.
  const struct
  {
    Player* owner;
    UnitType type;
    int distance;
    int weight;
  } rows[] = {
      {&game.Foe, UnitTypes::Protoss_Photon_Cannon, 320, 3},
      {&game.Foe, UnitTypes::Protoss_Photon_Cannon, 200, 0},
      {&game.Foe, UnitTypes::Terran_Supply_Depot, 100, 3},
      {&game.Foe, UnitTypes::Terran_Supply_Depot, 350, 3},
      {&game.Foe, UnitTypes::Zerg_Zergling, 320, 1},
      {&game.Foe, UnitTypes::Zerg_Zergling, 100, 0},
      {&game.Foe, UnitTypes::Zerg_Drone, 100, 0},  // a worker attacks too
      {&game.Foe, UnitTypes::Zerg_Mutalisk, 320, 0},
      {&game.Own, UnitTypes::Terran_Supply_Depot, 320, 0},
      {&game.Friend, UnitTypes::Terran_Supply_Depot, 320, 0},
      {&game.Nature, UnitTypes::Resource_Mineral_Field, 320, 0},
  };
  for (const auto& row : rows)
  {
    FieldUnit& other = at(row.owner, row.type, row.distance);
    agent.update();
    EXPECT_EQ(agent.getAttackable(), row.weight) << row.type.getName() << " at " << row.distance;
    // The unit stays in the game's list but drops out of its queries, so each row is weighed
    // alone.
    other.Exists = false;
  }
}

TEST_F(TankAgentTest, SiegesOnceMoodPassesAHundredWithABuildingInRange)
{
  at(&game.Foe, UnitTypes::Protoss_Photon_Cannon, 320);
  // The mood climbs by one an update: 101 updates bring it to 101, the first value past a hundred,
  // and the next one gives the siege.
  EXPECT_EQ(updatesUntil(UnitCommandTypes::Siege, 200), 102) << "mood 0 to 101, then the siege";
  EXPECT_EQ(agent.getMood(), 0);
}

TEST_F(TankAgentTest, CloseZerglingsNeverMakeItSiege)
{
  // All three are nearer than 288, so they weigh nothing; 500 updates are well beyond the 102 that
  // a siege takes.
  for (int d : {60, 120, 200})
    at(&game.Foe, UnitTypes::Zerg_Zergling, d);
  EXPECT_EQ(updatesUntil(UnitCommandTypes::Siege, 500), -1);
}

TEST_F(TankAgentTest, SiegedItHoldsItsMoodWhileAnythingWeighsThenUnsiegesOnThe102ndEmptyUpdate)
{
  // Sets the fake's state directly, so no siege command is counted and the mood starts at 0.
  tank.Sieged = true;
  FieldUnit& depot = at(&game.Foe, UnitTypes::Terran_Supply_Depot, 200);
  // Almost three times the 102 updates that a change of mode takes, yet the mood must not move
  // while the depot weighs.
  for (int i = 0; i < 300; ++i, ++game.frame)
    agent.update();
  EXPECT_EQ(agent.getMood(), 0);
  EXPECT_EQ(tank.count(UnitCommandTypes::Unsiege), 0);
  // With nothing left to weigh, the wait begins from a mood of 0.
  depot.Exists = false;
  EXPECT_EQ(updatesUntil(UnitCommandTypes::Unsiege, 200), 102);
  EXPECT_EQ(agent.getMood(), 1);
}

TEST_F(TankAgentTest, TheOverlayCirclesTheNearestCloseAttacker)
{
  // The nearest is added second, so taking the first or the last one added would give a circle of
  // 200 or 250.
  for (int d : {200, 100, 250})
    at(&game.Foe, UnitTypes::Zerg_Zergling, d);
  agent.update();
  agent.draw();
  ASSERT_EQ(game.circles.size(), 2u);
  EXPECT_EQ(game.circles[0].radius, 100);
  EXPECT_EQ(game.circles[0].color, Colors::Red);
  EXPECT_EQ(game.circles[1].radius, S) << "nothing beyond siege range";
  EXPECT_EQ(game.circles[1].color, Colors::Green);
}

TEST_F(TankAgentTest, AnEnemyTargetUnitInRangeWeighsAndTheTargetIsAttackedAtFrame33Mod50)
{
  // An overlord flies, and flyers otherwise weigh nothing; being the target is what gives it the
  // 3.
  FieldUnit& target = at(&game.Foe, UnitTypes::Zerg_Overlord, 200);
  agent.setTarget(&target);
  game.frame = 33;
  agent.update();
  EXPECT_EQ(agent.getAttackable(), 3);
  ASSERT_EQ(tank.commands.size(), 1u);
  EXPECT_EQ(tank.lastCommand(), UnitCommandTypes::Attack_Unit);
  // One frame later the target still stands, but no second attack may be given.
  game.frame = 34;
  agent.update();
  EXPECT_EQ(tank.commands.size(), 1u);
}
} // namespace
