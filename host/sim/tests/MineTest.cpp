// A Spider Mine's life: laid where its Vulture was sent, armed after a while, going for what
// comes within its seek range, and burrowing again when its target gets away.
#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

// A Zergling `gap` px right of an armed mine's box: taken up to the mine's seek range only,
// and a burrowed one never.
TEST_F(Fight, AMineGoesForWhatComesWithinItsSeekRange)
{
  const int range = UnitTypes::Terran_Vulture_Spider_Mine.seekRange();
  struct Row
  {
    int gap;
    bool burrowed;
    bool taken;
  };
  const Row rows[] = {{range, false, true}, {range + 1, false, false}, {10, true, false}};
  for (const Row& r : rows)
  {
    const int mine = place(me, UnitTypes::Terran_Vulture_Spider_Mine, 600, 600);
    m.step();
    ASSERT_EQ(at(mine).order, Orders::Burrowed);
    const int ling = place(foe, UnitTypes::Zerg_Zergling, 600, 600);
    const int x = 600 + (at(ling).x() - at(ling).left()) + (at(mine).right() - 600) + r.gap;
    m.world().setPosition(ling, x, 600);
    m.world().unit(ling).order = Orders::Nothing;
    m.world().unit(ling).status.burrowed = r.burrowed;
    ASSERT_EQ(edgeDistance(at(mine), at(ling)), r.gap);
    m.step();
    EXPECT_EQ(at(mine).order == Orders::VultureMine, r.taken) << r.gap;
    EXPECT_EQ(at(mine).orderTarget, r.taken ? ling : kNoUnit) << r.gap;
    EXPECT_EQ(at(mine).status.burrowed, !r.taken) << r.gap;
    m.world().killUnit(mine);
    m.world().killUnit(ling);
    m.step();
  }
}

// A laid mine waits its arming frames before it takes anything, however near.
TEST_F(Fight, ALaidMineArmsAfterItsDelay)
{
  research(me, TechTypes::Spider_Mines);
  const int vulture = place(me, UnitTypes::Terran_Vulture, 400, 600);
  m.step();
  ASSERT_TRUE(mine(vulture)->useTech(TechTypes::Spider_Mines, Position(420, 600)));
  ASSERT_TRUE(runUntil(100, [&] { return at(vulture).status.spiderMines == 2; }));
  const int laid = m.world().unitCount() - 1;
  ASSERT_EQ(at(laid).type, UnitTypes::Terran_Vulture_Spider_Mine);
  EXPECT_EQ(at(vulture).order, Orders::PlayerGuard);
  EXPECT_EQ(at(vulture).status.castTech, -1);
  const int armed = m.world().frame() + abilities::kMineArmFrames;
  EXPECT_EQ(at(laid).status.mineArmFrame, armed);
  const int ling = place(foe, UnitTypes::Zerg_Zergling, at(laid).x() + 60, at(laid).y());
  m.world().unit(ling).order = Orders::HoldPosition;
  while (m.world().frame() < armed)
  {
    EXPECT_EQ(at(laid).order, Orders::Burrowed) << m.world().frame();
    m.step();
  }
  m.step();
  EXPECT_EQ(at(laid).order, Orders::VultureMine);
  EXPECT_EQ(at(laid).orderTarget, ling);
}

// A mine whose target gets away burrows again, its target dropped.
TEST_F(Fight, AMineWhoseTargetGetsAwayBurrowsAgain)
{
  const int mine = place(me, UnitTypes::Terran_Vulture_Spider_Mine, 600, 600);
  m.step();
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 680, 600);
  m.world().unit(ling).order = Orders::Nothing;
  m.step();
  ASSERT_EQ(at(mine).order, Orders::VultureMine);
  m.world().setPosition(ling, 1100, 600);
  m.step();
  EXPECT_EQ(at(mine).order, Orders::Burrowed);
  EXPECT_TRUE(at(mine).status.burrowed);
  EXPECT_EQ(at(mine).orderTarget, kNoUnit);
  EXPECT_EQ(at(mine).target, kNoUnit);
  EXPECT_FALSE(at(mine).moving);
}

// A Zergling `gap` px right of the mine's box (left when negative), standing still.
int lingBeside(TestMatch& m, int mine, int gap)
{
  const int ling = m.place(1, UnitTypes::Zerg_Zergling, 600, 600);
  const UnitState& l = m.world().unit(ling);
  const UnitState& mineState = m.world().unit(mine);
  const int x = gap >= 0 ? mineState.right() + (l.x() - l.left()) + gap
                         : mineState.left() - (l.right() - l.x()) + gap;
  m.world().setPosition(ling, x, mineState.y());
  m.world().unit(ling).order = Orders::Nothing;
  return ling;
}

// Of the Zerglings in its seek range a mine takes the nearest, the lower id at one distance.
TEST_F(Fight, AMineTakesTheNearestInReachThenTheLowerId)
{
  struct Row
  {
    const char* name;
    int gaps[2];  // placed in this order, so in id order
    int taken;
  };
  const Row rows[] = {
      {"TheNearerSecond", {60, -40}, 1},
      {"TheNearerFirst", {-40, 60}, 0},
      {"TheNearerSecondOnTheRight", {-60, 40}, 1},
      {"TheNearerFirstOnTheRight", {40, -60}, 0},
      {"TheLowerIdAtOneDistance", {50, -50}, 0},
  };
  for (const Row& r : rows)
  {
    SCOPED_TRACE(r.name);
    const int mine = place(me, UnitTypes::Terran_Vulture_Spider_Mine, 600, 600);
    m.step();
    ASSERT_EQ(at(mine).order, Orders::Burrowed);
    const int lings[2] = {lingBeside(m, mine, r.gaps[0]), lingBeside(m, mine, r.gaps[1])};
    for (int i = 0; i < 2; ++i)
      ASSERT_EQ(edgeDistance(at(mine), at(lings[i])), std::abs(r.gaps[i]));
    m.step();
    EXPECT_EQ(at(mine).orderTarget, lings[r.taken]);
    for (int id : {mine, lings[0], lings[1]})
      m.world().killUnit(id);
    m.step();
  }
}

// A mine goes only for enemies on the ground: never for its own side, a Vulture, a flyer, a
// building or a resource, however near.
TEST_F(Fight, AMineTakesOnlyAnEnemyOnTheGround)
{
  struct Row
  {
    UnitType type;
    bool own;
    bool taken;
  };
  const Row rows[] = {
      {UnitTypes::Zerg_Zergling, false, true},         {UnitTypes::Terran_Marine, true, false},
      {UnitTypes::Terran_Vulture, false, false},       {UnitTypes::Zerg_Overlord, false, false},
      {UnitTypes::Zerg_Spawning_Pool, false, false},   {UnitTypes::Resource_Mineral_Field, false, false},
  };
  place(foe, UnitTypes::Zerg_Spawning_Pool, 1150, 100);  // the foe plays on when the row's building goes
  int y = 0;
  for (const Row& r : rows)
  {
    SCOPED_TRACE(r.type.getName());
    y += 150;  // a fresh stretch of ground for each
    const int mine = place(me, UnitTypes::Terran_Vulture_Spider_Mine, 600, y);
    m.step();
    ASSERT_EQ(at(mine).order, Orders::Burrowed);
    const int owner = r.own ? me : r.type.isResourceContainer() ? m.world().neutralPlayer() : foe;
    const int other = place(owner, r.type, 900, y);
    const UnitState& o = at(other);
    m.world().setPosition(other, at(mine).right() + (o.x() - o.left()) + 20, y);
    m.world().unit(other).order = Orders::Nothing;
    m.step();
    EXPECT_EQ(at(mine).orderTarget, r.taken ? other : kNoUnit);
    m.world().killUnit(mine);
    m.world().killUnit(other);
    m.step();
  }
}

// A mine keeps after its target until it is more than 32 px beyond the seek range.
TEST_F(Fight, AMineChasesItsTargetTo32PxBeyondItsSeekRange)
{
  const int range = UnitTypes::Terran_Vulture_Spider_Mine.seekRange();
  for (const int gap : {range + 32, range + 33})
  {
    SCOPED_TRACE(gap);
    const int mine = place(me, UnitTypes::Terran_Vulture_Spider_Mine, 600, 600);
    m.step();
    const int ling = lingBeside(m, mine, 60);
    m.step();
    ASSERT_EQ(at(mine).orderTarget, ling);
    const UnitState& l = at(ling);
    m.world().setPosition(ling, at(mine).right() + (l.x() - l.left()) + gap, at(mine).y());
    ASSERT_EQ(edgeDistance(at(mine), at(ling)), gap);
    m.step();
    EXPECT_EQ(at(mine).orderTarget, gap <= range + 32 ? ling : kNoUnit);
    EXPECT_EQ(at(mine).status.burrowed, gap > range + 32);
    m.world().killUnit(mine);
    m.world().killUnit(ling);
    m.step();
  }
}

// A mine's blast counts the units it kills, and not the mine, which its own blast spares.
TEST_F(Fight, AMineCountsTheKillsOfItsBlastButNotItself)
{
  const int mine = place(me, UnitTypes::Terran_Vulture_Spider_Mine, 600, 600);
  m.step();
  ASSERT_EQ(at(mine).order, Orders::Burrowed);
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 640, 600);
  const int beside = place(foe, UnitTypes::Zerg_Zergling, 640, 630);
  const int far = place(foe, UnitTypes::Zerg_Zergling, 600, 900);
  ASSERT_TRUE(runUntil(100, [&] { return !alive(mine); }));
  EXPECT_FALSE(alive(ling));
  EXPECT_FALSE(alive(beside));
  EXPECT_TRUE(alive(far));
  EXPECT_EQ(at(mine).status.killCount, 2);
}

// A mine that takes a target within its weapon's 10 px goes off on the spot; from 11 px it first
// moves up to it.
TEST_F(Fight, AMineGoesOffAtOnceWithinTenPixelsOfItsTarget)
{
  const int reach = WeaponTypes::Spider_Mines.maxRange();
  for (const int gap : {reach, reach + 1})
  {
    SCOPED_TRACE(gap);
    const int mine = place(me, UnitTypes::Terran_Vulture_Spider_Mine, 600, 600);
    m.step();
    ASSERT_EQ(at(mine).order, Orders::Burrowed);
    const int ling = lingBeside(m, mine, gap);
    ASSERT_EQ(edgeDistance(at(mine), at(ling)), gap);
    const Position from(at(mine).x(), at(mine).y());
    m.step();
    EXPECT_EQ(alive(mine), gap > reach);
    EXPECT_EQ(at(ling).hp256 < UnitTypes::Zerg_Zergling.maxHitPoints() * 256, gap <= reach);
    if (alive(mine))
    {
      EXPECT_NE(Position(at(mine).x(), at(mine).y()), from);
      EXPECT_EQ(at(mine).orderTarget, ling);
    }
    m.world().killUnit(mine);
    m.world().killUnit(ling);
    m.step();
  }
}
}  // namespace
}  // namespace bwsim
