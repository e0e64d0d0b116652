// The Vulture agent: running home or kiting once away from home, its spider mines, and its
// choice of target by score.
#include "agents/VultureAgent.h"

#include "FakeField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace BWAPI;

namespace
{
// The Vulture stands here when the agent is built, and this is the point it is expected to run
// back to after a test has moved it.
const Position Home(1000, 1000);

class VultureAgentTest : public ::testing::Test
{
protected:
  // The members are initialised in the order of their declaration: the field first, then the
  // Vulture placed on it, then the agent that takes its address. Reordering the declarations would
  // use a member before it is built.
  VultureAgentTest() : vulture(game.add(&game.Own, UnitTypes::Terran_Vulture, Home)), agent(&vulture)
  {
    game.frame = 1;
  }
  // Runs updates until the frame; the moves given meanwhile.
  int runTo(int frame)
  {
    // The updates cover the current frame up to, but not including, the argument, which becomes
    // the current frame. From 22, runTo(23) makes one update, on frame 22. Counting the moves
    // before and after leaves out those given earlier in the test.
    const int before = vulture.count(UnitCommandTypes::Move);
    for (; game.frame < frame; ++game.frame)
      agent.update();
    return vulture.count(UnitCommandTypes::Move) - before;
  }

  FieldGame game;
  FieldUnit& vulture;
  ostrevan::VultureAgent agent;
};

TEST_F(VultureAgentTest, NearHomeItNeverRunsButMinesOrFights)
{
  // Only 80 from home, which counts as near: even under attack with a Zealot 70 away it fights
  // instead of running.
  vulture.At = Position(1080, 1000);
  vulture.UnderAttack = true;
  FieldUnit& zealot = game.add(&game.Foe, UnitTypes::Protoss_Zealot, Position(1150, 1000));
  agent.update();
  EXPECT_FALSE(agent.isRunningAway());
  ASSERT_EQ(vulture.commands.size(), 1u);
  EXPECT_EQ(vulture.lastCommand(), UnitCommandTypes::Attack_Unit);
  EXPECT_EQ(vulture.commands.back().getTarget(), &zealot);

  // With a mine in stock and the same Zealot near, laying it at its own position takes the place
  // of the attack.
  vulture.SpiderMines = 1;
  ++game.frame;
  agent.update();
  EXPECT_FALSE(agent.isRunningAway());
  EXPECT_EQ(vulture.lastCommand(), UnitCommandTypes::Use_Tech_Position);
  EXPECT_EQ(vulture.commands.back().getTargetPosition(), vulture.At);
  EXPECT_TRUE(agent.isLayingMine());
}

// Without an enemy to choose it keeps to the attack it was given, and without one it is left alone.
TEST_F(VultureAgentTest, WithNoEnemyToChooseItAttackMovesToItsTargetOrStaysUncommanded)
{
  agent.update();
  EXPECT_TRUE(vulture.commands.empty());
  agent.setTarget(Position(2000, 1000));
  agent.update();
  ASSERT_EQ(vulture.commands.size(), 1u);
  EXPECT_EQ(vulture.lastCommand(), UnitCommandTypes::Attack_Move);
  EXPECT_EQ(vulture.commands.back().getTargetPosition(), Position(2000, 1000));
}

TEST_F(VultureAgentTest, WithMinesItLaysOneOnlyWhereOneIsWanted)
{
  vulture.SpiderMines = 3;  // standing still: no chance mine either
  // Laying is allowed from the start, so the 50 updates without a mine show that being allowed is
  // not enough: wantsMineHere must agree too.
  ASSERT_TRUE(agent.canLayMine());
  for (int i = 0; i < 50; ++i, ++game.frame)
    agent.update();
  EXPECT_EQ(vulture.count(UnitCommandTypes::Use_Tech_Position), 0) << "no enemy near";
  game.add(&game.Foe, UnitTypes::Zerg_Zergling, Position(1300, 1000));
  agent.update();
  EXPECT_EQ(vulture.lastCommand(), UnitCommandTypes::Use_Tech_Position);
}

TEST_F(VultureAgentTest, AwayUnderAttackWithNoThreatInRangeItRunsHomeUntilNearThenStopsAndFights)
{
  // 500 from home with no enemy on the field: the attack alone makes it run, and there is no
  // threat to kite from.
  vulture.At = Position(1500, 1000);
  vulture.UnderAttack = true;
  game.frame = 10;
  agent.update();
  EXPECT_TRUE(agent.isRunningAway());
  ASSERT_EQ(vulture.lastCommand(), UnitCommandTypes::Move);
  EXPECT_EQ(vulture.commands.back().getTargetPosition(), Home);
  // Frame 10 has had its update, so counting starts at 11. Frames 11 to 21 give no move, and 22,
  // which is 15 + 7, gives one.
  ++game.frame;
  EXPECT_EQ(runTo(22), 0);
  EXPECT_EQ(runTo(23), 1) << "the move again at frame 22 (7 mod 15)";
  EXPECT_TRUE(agent.isRunningAway());

  // Now 90 from home and still under attack, so it is nearness that ends the run. The depot gives
  // it something to shoot at without being a threat.
  vulture.At = Position(1090, 1000);
  game.add(&game.Foe, UnitTypes::Terran_Supply_Depot, Position(1250, 1000));
  agent.update();
  EXPECT_FALSE(agent.isRunningAway());
  ASSERT_GE(vulture.commands.size(), 2u);
  // The order matters: the stop comes first and the attack after it, or the stop would cancel the
  // attack.
  EXPECT_EQ(vulture.commands[vulture.commands.size() - 2].getType(), UnitCommandTypes::Stop);
  EXPECT_EQ(vulture.lastCommand(), UnitCommandTypes::Attack_Unit) << "fights again in the same update";
}

TEST_F(VultureAgentTest, UnpressedARunningVultureStopsWhereverItIs)
{
  vulture.At = Position(1500, 1000);
  vulture.UnderAttack = true;
  agent.update();
  ASSERT_TRUE(agent.isRunningAway());
  // The Vulture is still 500 from home, so the end of the attack alone has to stop the run.
  vulture.UnderAttack = false;
  ++game.frame;
  agent.update();
  EXPECT_FALSE(agent.isRunningAway());
  EXPECT_EQ(vulture.count(UnitCommandTypes::Stop), 1);
}

TEST_F(VultureAgentTest, KitingAwayFromThreatsChangesItsMoveOnlyOnFrames7Mod15)
{
  vulture.At = Position(1500, 1000);
  game.add(&game.Foe, UnitTypes::Zerg_Zergling, Position(1600, 1000));
  // Frame 3 is not 7 mod 15, yet the first move is given at once; only the later ones wait for
  // frames 7 and 22.
  game.frame = 3;
  agent.update();
  ASSERT_EQ(vulture.lastCommand(), UnitCommandTypes::Move);
  // No map analysis here: the ground distance is -1, so the flee point stands.
  EXPECT_EQ(vulture.commands.back().getTargetPosition(), Position(1300, 1000));
  ++game.frame;
  EXPECT_EQ(runTo(7), 0);
  EXPECT_EQ(runTo(8), 1);
  EXPECT_EQ(runTo(22), 0);
  EXPECT_EQ(runTo(23), 1);
}

TEST(VultureAgentKite, TheFleePointIsTwoHundredAwayFromTheThreatsTruncated)
{
  const struct
  {
    std::vector<Position> threats;
    Position flee;
  } rows[] = {
      {{Position(1600, 1000), Position(1400, 1000)}, Position(1500, 1000)},  // symmetric: its own position
      {{Position(1580, 1080)}, Position(1358, 858)},                          // 1358.58, 858.58
      {{Position(1420, 920)}, Position(1641, 1141)},                          // 1641.42, 1141.42
  };
  for (const auto& row : rows)
  {
    // A new field for each row, so that threats of earlier rows do not bend the direction.
    FieldGame field;
    FieldUnit& runner = field.add(&field.Own, UnitTypes::Terran_Vulture, Home);
    ostrevan::VultureAgent kiting(&runner);
    // Moved only after the agent was built, so home stays at the old place.
    runner.At = Position(1500, 1000);  // away from home: it kites at once
    for (Position threat : row.threats)
      field.add(&field.Foe, UnitTypes::Zerg_Zergling, threat);
    kiting.update();
    ASSERT_EQ(runner.lastCommand(), UnitCommandTypes::Move);
    EXPECT_EQ(runner.commands.back().getTargetPosition(), row.flee) << row.threats.size() << " threats";
  }
}

TEST_F(VultureAgentTest, ItsLastMineIsLaidOnlyForAnEnemyGroundAttackerInRange)
{
  // A fixed seed makes the std::rand sequence repeat between runs, so a failing draw number can be
  // reproduced.
  std::srand(7);
  vulture.SpiderMines = 1;
  vulture.Moving = true;
  // Neither enemy justifies the last mine: the depot does not attack and the Mutalisk flies.
  game.add(&game.Foe, UnitTypes::Terran_Supply_Depot, Position(1200, 1000));
  game.add(&game.Foe, UnitTypes::Zerg_Mutalisk, Position(1200, 1000));
  for (int i = 0; i < 2000; ++i)
    ASSERT_FALSE(agent.wantsMineHere()) << "draw " << i;
  const int radius = UnitTypes::Terran_Vulture.sightRange() + 200;
  // Its box just beyond the radius from the Vulture's, then at it.
  const int edge = 1000 + UnitTypes::Terran_Vulture.dimensionRight() + UnitTypes::Terran_Marine.dimensionLeft();
  FieldUnit& marine = game.add(&game.Foe, UnitTypes::Terran_Marine, Position(edge + radius + 1, 1000));
  EXPECT_FALSE(agent.wantsMineHere());
  marine.At = Position(edge + radius, 1000);
  EXPECT_TRUE(agent.wantsMineHere());
}

TEST_F(VultureAgentTest, WithMinesToSpareItSometimesLaysOneWhileMovingAwayFromItsOwnBuildings)
{
  std::srand(7);
  vulture.SpiderMines = 3;
  vulture.Moving = true;
  int laid = 0;
  // Each true adds one. The bounds only ask that the chance mine happens and stays rare, from 1 to
  // 39 in 2010 draws, so they do not fix the exact odds.
  for (int i = 0; i < 2010; ++i)
    laid += agent.wantsMineHere();
  EXPECT_GT(laid, 0);
  EXPECT_LT(laid, 40);
  // One own building 200 away rules the chance mine out completely, with the same stock and the
  // same movement.
  game.add(&game.Own, UnitTypes::Terran_Supply_Depot, Position(1200, 1000));
  for (int i = 0; i < 2010; ++i)
    ASSERT_FALSE(agent.wantsMineHere());
}

TEST_F(VultureAgentTest, NoMineBesideASpiderMineOrASiegedTankOfAnyOwner)
{
  vulture.SpiderMines = 3;
  EXPECT_TRUE(agent.canLayMine());
  // The limits are inclusive: a Spider Mine blocks at 50 but not at 51, a sieged tank at 75 but
  // not at 76. The owner makes no difference, and an unsieged tank does not block even at 40.
  const struct
  {
    Player* owner;
    UnitType type;
    bool sieged;
    int distance;
    bool allowed;
  } rows[] = {
      {&game.Foe, UnitTypes::Terran_Vulture_Spider_Mine, false, 50, false},
      {&game.Own, UnitTypes::Terran_Vulture_Spider_Mine, false, 50, false},
      {&game.Own, UnitTypes::Terran_Vulture_Spider_Mine, false, 51, true},
      {&game.Own, UnitTypes::Terran_Siege_Tank_Siege_Mode, true, 75, false},
      {&game.Foe, UnitTypes::Terran_Siege_Tank_Siege_Mode, true, 75, false},
      {&game.Own, UnitTypes::Terran_Siege_Tank_Siege_Mode, true, 76, true},
      {&game.Own, UnitTypes::Terran_Siege_Tank_Tank_Mode, false, 40, true},
  };
  for (const auto& row : rows)
  {
    // Its box that far right of the Vulture's.
    const int x = 1000 + UnitTypes::Terran_Vulture.dimensionRight() + row.distance + row.type.dimensionLeft();
    FieldUnit& other = game.add(row.owner, row.type, Position(x, 1000));
    other.Sieged = row.sieged;
    EXPECT_EQ(agent.canLayMine(), row.allowed) << row.type.getName() << " at " << row.distance;
    // Takes the unit out of play, or a blocking one would also decide the rows after it.
    other.Exists = false;
  }
  vulture.SpiderMines = 0;
  EXPECT_FALSE(agent.canLayMine());
}

TEST_F(VultureAgentTest, AMarineOutranksADepotAndAnOwnMineBesideASiegedTankOutranksBoth)
{
  // The depot is 100 away and the Marine about 141, so the Marine wins by its score and not by
  // being closer.
  FieldUnit& depot = game.add(&game.Foe, UnitTypes::Terran_Supply_Depot, Position(1100, 1000));
  FieldUnit& marine = game.add(&game.Foe, UnitTypes::Terran_Marine, Position(1100, 1100));
  agent.chooseTarget();
  EXPECT_EQ(agent.getChosenTarget(), &marine);
  marine.Exists = false;
  agent.chooseTarget();
  EXPECT_EQ(agent.getChosenTarget(), &depot);
  marine.Exists = true;
  // A laid mine is burrowed, as the game reports it: only the mines' own filter brings it back.
  FieldUnit& mine = game.add(&game.Own, UnitTypes::Terran_Vulture_Spider_Mine, Position(900, 1000));
  mine.Burrowed = true;
  agent.chooseTarget();
  EXPECT_EQ(agent.getChosenTarget(), &marine) << "an own mine alone scores nothing";
  // The tank stands 60 from the mine. Its presence turns the mine from worthless to the best
  // target, ahead of the Marine, the depot and the tank itself.
  game.add(&game.Foe, UnitTypes::Terran_Siege_Tank_Siege_Mode, Position(900, 1060)).Sieged = true;
  agent.chooseTarget();
  EXPECT_EQ(agent.getChosenTarget(), &mine);
}

// Both Marines are 100 away and of the same type, so their scores tie. A later candidate must
// score strictly more to take the place, and the candidates come in address order, so the expected
// winner is the lower address and not the one added first.
TEST_F(VultureAgentTest, OfEqualScoresTheFirstCandidateKeepsThePlace)
{
  FieldUnit& one = game.add(&game.Foe, UnitTypes::Terran_Marine, Position(1100, 1000));
  FieldUnit& other = game.add(&game.Foe, UnitTypes::Terran_Marine, Position(1000, 1100));
  agent.chooseTarget();
  EXPECT_EQ(agent.getChosenTarget(), std::min<Unit*>(&one, &other)) << "the candidates go in the order of the pointers";
}
} // namespace
