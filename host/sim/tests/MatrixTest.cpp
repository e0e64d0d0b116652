// A Defensive Matrix takes every blow whole while it has points; the last one ends it.
#include "Fixtures.h"

#include "bwsim/Combat.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace BWAPI;
using namespace bwsim;
using bwsim::test::Fight;

namespace
{
// Matrices of 30 points (the second blow overshoots) and 40 (it ends them exactly).
TEST(Matrix, ItTakesEachAttackWholeUntilItsPointsRunOut)
{
  using Seen = std::vector<std::tuple<int, int, bool>>;  // hit points, matrix points, its timer runs
  const std::pair<int, Seen> cases[] = {
      {30, {{40, 30, true}, {40, 10, true}, {40, 0, false}, {20, 0, false}}},
      {40, {{40, 40, true}, {40, 20, true}, {40, 0, false}, {20, 0, false}}},
  };
  for (const auto& [points, expected] : cases)
  {
    TestMatch m(Terrain(40, 40));
    const int me = m.addPlayer({"me", Races::Terran, -1, false, false});
    const int foe = m.addPlayer({"foe", Races::Zerg, -1, false, false});
    m.start();
    const int marine = m.place(me, UnitTypes::Terran_Marine, 300, 300);
    m.place(foe, UnitTypes::Zerg_Ultralisk, 340, 300);  // 20 a blow, no upgrades
    m.world().unit(marine).status.matrixTimer = 2000;
    m.world().unit(marine).status.matrixPoints256 = points * 256;
    Seen seen{{40, points, true}};
    for (int f = 0; f < 300 && m.world().unit(marine).alive; ++f)
    {
      m.step();
      if (!m.world().unit(marine).alive)
        break;
      Unit* seenMarine = m.unit(me, marine);
      const std::tuple<int, int, bool> now{seenMarine->getHitPoints(), seenMarine->getDefenseMatrixPoints(),
                                           seenMarine->getDefenseMatrixTimer() > 0};
      if (now != seen.back())
        seen.push_back(now);
      EXPECT_EQ(seenMarine->isDefenseMatrixed(), std::get<1>(now) > 0) << points;
    }
    EXPECT_EQ(seen, expected) << points;
    EXPECT_FALSE(m.world().unit(marine).alive) << points;
  }
}

// A blow of points (a nuclear strike's) is taken whole too; the matrix ends at 0, never below.
TEST_F(Fight, AMatrixTakesABlowOfPointsWholeAndEndsAtZero)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 300, 300);
  UnitState& u = m.world().unit(marine);
  u.status.matrixTimer = 2000;
  u.status.matrixPoints256 = 30 * 256;
  struct Blow
  {
    int points;
    int hitPoints, matrixPoints, timer;  // after it
  };
  const Blow blows[] = {{10, 40, 20, 2000}, {25, 40, 0, 0}, {5, 35, 0, 0}};
  for (const Blow& b : blows)
  {
    combat::damagePoints(m.world(), kNoUnit, u, b.points * 256);
    EXPECT_EQ(u.hitPoints(), b.hitPoints) << b.points;
    EXPECT_EQ(u.status.matrixPoints256, b.matrixPoints * 256) << b.points;
    EXPECT_EQ(u.status.matrixTimer, b.timer) << b.points;
  }
}
}  // namespace

namespace
{
// Without a matrix the shields take a blow of points first, read rounded up, then hit points.
TEST_F(Fight, ABlowOfPointsTakesTheShieldsFirstReadRoundedUp)
{
  struct Blow
  {
    int points256;
    int shields, hitPoints;  // after it
  };
  const std::vector<Blow> zealots[] = {
      {
          {60 * 256 - (50 * 256 + 1), 51, 100},  // 50 and 1/256 left
          {50 * 256, 1, 100},                   // 1/256 left
          {1 + 30 * 256, 0, 70},
      },
      {{256, 59, 100}, {57 * 256, 2, 100}, {256 + 128, 1, 100}, {128, 0, 100}, {256, 0, 99}},  // whole points
  };
  int x = 300;
  for (const std::vector<Blow>& blows : zealots)
  {
    const int zealot = place(foe, UnitTypes::Protoss_Zealot, x, 300);  // 60 shields, 100 hit points
    x += 200;
    UnitState& u = m.world().unit(zealot);
    for (const Blow& b : blows)
    {
      combat::damagePoints(m.world(), kNoUnit, u, b.points256);
      EXPECT_EQ(u.shields, b.shields) << b.points256;
      EXPECT_EQ(u.hitPoints(), b.hitPoints) << b.points256;
    }
  }
}
}  // namespace
