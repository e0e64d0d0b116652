// The ground scout: when it chooses a target, where random targets fall, what it tells the
// tracker and when it gives a target up.
#include "agents/GroundScoutAgent.h"
#include "plan/EnemyBuildingTracker.h"

#include "FakeField.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace BWAPI;

namespace
{
// Seeds the generator, with the first fit from `from` on, so that its first draw modulo 5 is
// (random) or is not (false) 0; the seed.
unsigned seedForRandomTarget(bool random, unsigned from = 1)
{
  for (unsigned seed = from;; ++seed)
  {
    // The loop has no upper bound; it ends at the first seed whose opening draw fits.
    std::srand(seed);
    if ((std::rand() % 5 == 0) == random)
    {
      // The trial draw above used up the first number, so seeding again rewinds the sequence and
      // the agent's next draw is the one just tested.
      std::srand(seed);
      return seed;
    }
  }
}

class GroundScoutTest : public ::testing::Test
{
protected:
  GroundScoutTest() : tracker(nullptr)
  {
    // Set before the agent is built, because the tests count its first wait from this frame: 500 +
    // 100 = 600.
    game.frame = 500;
    scout = &game.add(&game.Own, UnitTypes::Terran_Vulture, Position(1000, 1000));
    agent.reset(new ostrevan::GroundScoutAgent(scout, &tracker));
  }
  // Updates from the current frame up to (not including) the frame.
  void runTo(int frame)
  {
    // On return the clock stands at the given frame with no update made on it, so runTo(601) makes
    // its last update on 600 and a following update() runs on 601.
    for (; game.frame < frame; ++game.frame)
      agent->update();
  }

  // Members are destroyed in reverse order, so the agent goes before the tracker and the game
  // whose addresses it was given.
  FieldGame game;
  EnemyBuildingTracker tracker;  // without map analysis: it offers no target
  FieldUnit* scout = nullptr;
  std::unique_ptr<ostrevan::GroundScoutAgent> agent;
};

TEST_F(GroundScoutTest, ItChoosesNoTargetBeforeAHundredFramesAfterItsCreation)
{
  seedForRandomTarget(true);
  runTo(600);
  EXPECT_EQ(agent->getScoutTarget(), Positions::None);
  EXPECT_TRUE(scout->commands.empty());
  agent->update();
  ASSERT_NE(agent->getScoutTarget(), Positions::None);
  EXPECT_TRUE(agent->isRandomTarget());
  ASSERT_EQ(scout->lastCommand(), UnitCommandTypes::Move);
  EXPECT_EQ(scout->commands.back().getTargetPosition(), agent->getScoutTarget());
}

TEST_F(GroundScoutTest, RandomTargetsOnA128By128MapLieBetween32And4096)
{
  // A fixed seed keeps the count of random targets the same from run to run on one C library.
  std::srand(11);
  int random = 0;
  for (int i = 1; i <= 2000; ++i)
  {
    // Each round moves on by the full wait of 100 frames: 600, 700, 800 and so on.
    game.frame = 500 + 100 * i;
    agent->chooseScoutTarget();
    if (!agent->isRandomTarget())
      continue;
    ++random;
    const Position target = agent->getScoutTarget();
    ASSERT_TRUE(target.x() >= 32 && target.x() <= 4096 && target.y() >= 32 && target.y() <= 4096)
        << target.x() << ", " << target.y();
    ASSERT_EQ(target.x() % 32, 0);
  }
  // One draw in five gives about 2000 / 5 = 400 random targets; the bounds leave 100 either way.
  EXPECT_GT(random, 300);
  EXPECT_LT(random, 500);
}

TEST_F(GroundScoutTest, WithNothingFromTheTrackerItStands)
{
  seedForRandomTarget(false);
  // The last update is on 699. The seed settles only the first draw, made on 600, and a second
  // choice on 700 could turn out random.
  runTo(700);
  EXPECT_EQ(agent->getScoutTarget(), Positions::None);
  EXPECT_TRUE(scout->commands.empty());
}

TEST_F(GroundScoutTest, ASightedZerglingIsReportedAtTheScoutEvenWhileTheWaitKeepsItsTarget)
{
  seedForRandomTarget(true);
  runTo(601);
  const Position target = agent->getScoutTarget();
  ASSERT_NE(target, Positions::None);
  scout->At = Position(1200, 1000);
  game.add(&game.Foe, UnitTypes::Zerg_Zergling, Position(1300, 1000));
  agent->update();
  // The zergling stands at (1300, 1000), so this tells the scout's own position from the enemy's.
  EXPECT_EQ(tracker.lastEnemySighting, Position(1200, 1000));
  EXPECT_EQ(agent->getScoutTarget(), target);
}

TEST_F(GroundScoutTest, ItIsSentToItsTargetAgainAtTheThirtyFirstFrameOfEveryFifty)
{
  seedForRandomTarget(true);
  runTo(601);
  const Position target = agent->getScoutTarget();
  ASSERT_NE(target, Positions::None);
  // Drops the move given on 600 with the choice, leaving only the repeats to count.
  scout->commands.clear();
  runTo(631);
  EXPECT_TRUE(scout->commands.empty());
  runTo(682);
  ASSERT_EQ(scout->commands.size(), 2u) << "at 631 and 681";
  for (const UnitCommand& command : scout->commands)
  {
    EXPECT_EQ(command.getType(), UnitCommandTypes::Move);
    EXPECT_EQ(command.getTargetPosition(), target);
  }
}

TEST_F(GroundScoutTest, ArrivingWithin50ClearsTheTarget)
{
  seedForRandomTarget(true);
  runTo(601);
  const Position target = agent->getScoutTarget();
  // The straight distance counts: 30 and 30 add up to 60, which would be too far.
  scout->At = Position(target.x() + 30, target.y() + 30);  // 42 away
  agent->update();
  EXPECT_EQ(agent->getScoutTarget(), Positions::None);
}

TEST_F(GroundScoutTest, MoreThan3000FramesOnOneTargetItChoosesAnotherAndGoesThere)
{
  const unsigned seed = seedForRandomTarget(true);
  runTo(601);
  const Position first = agent->getScoutTarget();
  ASSERT_NE(first, Positions::None);
  scout->commands.clear();
  // The target dates from 600, so this is exactly 3000 frames and still within the limit; 3601 is
  // the first frame past it. Neither is a 31st frame of fifty, so no repeated move blurs the
  // command counts.
  game.frame = 3600;
  agent->update();
  EXPECT_EQ(agent->getScoutTarget(), first) << "3000 frames after";
  EXPECT_TRUE(scout->commands.empty());
  // A later seed gives another sequence; the first one again would repeat the draws that led to
  // the old target.
  seedForRandomTarget(true, seed + 1);
  game.frame = 3601;
  agent->update();
  EXPECT_NE(agent->getScoutTarget(), first);
  ASSERT_EQ(scout->commands.size(), 1u);
  EXPECT_EQ(scout->lastCommand(), UnitCommandTypes::Move);
  EXPECT_EQ(scout->commands.back().getTargetPosition(), agent->getScoutTarget());
}

TEST_F(GroundScoutTest, AnEnemyBuildingInSightMakesItChooseAgainOnceTheWaitIsOver)
{
  const unsigned seed = seedForRandomTarget(true);
  runTo(601);
  const Position first = agent->getScoutTarget();
  scout->At = Position(0, 0);
  game.add(&game.Foe, UnitTypes::Terran_Supply_Depot, Position(100, 0));
  // Updates run through 699, the last frame of the wait that began on 600; the update below falls
  // on 700.
  runTo(700);
  EXPECT_EQ(agent->getScoutTarget(), first);
  EXPECT_EQ(tracker.lastEnemySighting, Positions::None) << "a building is not a sighting";
  seedForRandomTarget(true, seed + 1);
  agent->update();
  EXPECT_NE(agent->getScoutTarget(), first);
  ASSERT_FALSE(scout->commands.empty());
  // The commands were not cleared, so earlier moves are still listed and only the last one is
  // compared.
  EXPECT_EQ(scout->commands.back().getTargetPosition(), agent->getScoutTarget());
}
} // namespace
