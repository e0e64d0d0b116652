// Statuses that run down by the frame: a Defensive Matrix loses its points with its time, a
// cloak drains its energy at a steady pace and drops with the last point.
#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <gtest/gtest.h>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

TEST_F(Fight, AMatrixLosesItsPointsWhenItsTimeRunsOut)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 300, 300);
  m.world().unit(marine).status.matrixTimer = 3;
  m.world().unit(marine).status.matrixPoints256 = 100 * 256;
  m.step(2);
  EXPECT_EQ(at(marine).status.matrixPoints256, 100 * 256);
  EXPECT_TRUE(mine(marine)->isDefenseMatrixed());
  m.step();
  EXPECT_EQ(at(marine).status.matrixTimer, 0);
  EXPECT_EQ(at(marine).status.matrixPoints256, 0);
  EXPECT_FALSE(mine(marine)->isDefenseMatrixed());
}

// Irradiate burns a steady amount a frame; the unit dies on the frame its points reach zero.
TEST_F(Fight, AnIrradiatedUnitDiesWhenItsPointsReachExactlyZero)
{
  const int vessel = place(me, UnitTypes::Terran_Science_Vessel, 800, 800);
  const int marine = place(me, UnitTypes::Terran_Marine, 300, 300);
  UnitStatus& s = m.world().unit(marine).status;
  s.irradiateTimer = 100;
  s.irradiateBy = vessel;
  const int before = at(marine).hp256;
  m.step();
  const int burn = before - at(marine).hp256;
  ASSERT_GT(burn, 0);
  m.world().unit(marine).hp256 = 2 * burn;
  m.step();
  ASSERT_TRUE(alive(marine));
  EXPECT_EQ(at(marine).hp256, burn);
  m.step();
  EXPECT_FALSE(alive(marine));
}

// 13/256 of a point a frame while cloaked, and none regained: 13 points in 256 frames.
TEST_F(Fight, ACloakDrainsThirteenPointsIn256FramesAndDropsWithTheLast)
{
  const int wraith = place(me, UnitTypes::Terran_Wraith, 300, 300);
  const int last = place(me, UnitTypes::Terran_Wraith, 600, 300);
  for (int id : {wraith, last})
  {
    m.world().unit(id).status.cloaked = true;
    m.world().unit(id).status.energyFrac = 0;
    m.world().unit(id).order = Orders::HoldPosition;
  }
  m.world().unit(wraith).energy = 100;
  m.world().unit(last).energy = 1;
  m.step();
  EXPECT_EQ(at(wraith).energy, 99);
  EXPECT_TRUE(at(wraith).status.cloaked);
  EXPECT_EQ(at(last).energy, 0);
  EXPECT_FALSE(at(last).status.cloaked);
  m.step(255);
  EXPECT_EQ(at(wraith).energy, 100 - 13);
  EXPECT_EQ(at(wraith).status.energyFrac, 0);
}
}  // namespace
}  // namespace bwsim
