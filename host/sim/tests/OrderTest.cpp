// Orders that fight on their own: patrols, idle units guarding their place, holding units.
#include "Fixtures.h"

#include "bwsim/Combat.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

TEST_F(Fight, APatrolWalksBothWaysAndFightsWhatItMeets)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 200, 300);
  const int drone = place(foe, UnitTypes::Zerg_Drone, 450, 330);
  m.step();
  ASSERT_TRUE(mine(marine)->patrol(Position(700, 300)));
  m.step();
  EXPECT_EQ(mine(marine)->getOrder(), Orders::Patrol);
  EXPECT_TRUE(mine(marine)->isPatrolling());
  EXPECT_EQ(mine(marine)->getTargetPosition(), Position(700, 300));

  ASSERT_TRUE(runUntil(400, [&] { return !alive(drone); }));
  EXPECT_EQ(mine(marine)->getOrder(), Orders::Patrol);
  EXPECT_EQ(mine(marine)->getKillCount(), 1);
  // Each end turns it round, for good.
  for (const Position end : {Position(700, 300), Position(200, 300), Position(700, 300)})
  {
    ASSERT_TRUE(runUntil(300, [&] { return std::abs(at(marine).x() - end.x()) <= 2; })) << end.x();
    m.step();
    EXPECT_TRUE(mine(marine)->isPatrolling());
    EXPECT_TRUE(mine(marine)->isMoving());
    EXPECT_NE(mine(marine)->getTargetPosition(), end);
  }
}

// A Marine at (400, 400) fires on an Overlord in range that flies off faster each frame than
// the Marine's shots could bring it down.
struct GuardCase
{
  const char* name;
  Order order;
  bool chases;
};

class Guarding : public Fight, public ::testing::WithParamInterface<GuardCase>
{
};

TEST_P(Guarding, AnIdleUnitChasesWithinItsLeashAndComesBack)
{
  const GuardCase& c = GetParam();
  upgrade(foe, UpgradeTypes::Pneumatized_Carapace);
  const int marine = place(me, UnitTypes::Terran_Marine, 400, 400);
  const int overlord = place(foe, UnitTypes::Zerg_Overlord, 540, 400);
  m.world().unit(marine).order = c.order;
  m.step();
  ASSERT_TRUE(theirs(overlord)->move(Position(1260, 400)));
  int farthest = 0;
  bool shot = false;
  for (int i = 0; i < 800; ++i)
  {
    m.step();
    farthest = std::max(farthest, at(marine).x() - 400);
    shot = shot || at(overlord).hp256 < 200 * 256;
  }
  EXPECT_TRUE(shot) << c.name;
  EXPECT_TRUE(alive(overlord)) << c.name;
  if (c.chases)
  {
    EXPECT_GT(farthest, 100) << c.name;
    EXPECT_LE(farthest, combat::kGuardLeash + 8) << c.name;
  }
  else
    EXPECT_EQ(farthest, 0) << c.name;
  EXPECT_EQ(mine(marine)->getOrder(), c.order) << c.name;
  EXPECT_FALSE(mine(marine)->isMoving()) << c.name;
  EXPECT_EQ(mine(marine)->getPosition(), Position(400, 400)) << c.name;
  EXPECT_EQ(mine(marine)->isIdle(), c.order != Orders::HoldPosition) << c.name;
}

const GuardCase kGuardCases[] = {
    {"PlayerGuard", Orders::PlayerGuard, true},
    {"Guard", Orders::Guard, true},
    {"HoldPosition", Orders::HoldPosition, false},
};
INSTANTIATE_TEST_SUITE_P(Orders, Guarding, ::testing::ValuesIn(kGuardCases),
                         [](const ::testing::TestParamInfo<GuardCase>& i) { return std::string(i.param.name); });
}  // namespace
}  // namespace bwsim
