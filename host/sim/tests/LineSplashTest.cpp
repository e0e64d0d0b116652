// The Lurker's spines strike every enemy whose box lies within 20 pixels of their line.
#include "Fixtures.h"

#include "bwsim/Combat.h"

#include <gtest/gtest.h>

using namespace BWAPI;
using namespace bwsim;
using bwsim::test::Fight;

namespace
{
TEST_F(Fight, SpinesStrikeWhatLiesWithinTheirSplashRadiusOfTheLine)
{
  const WeaponType spines = WeaponTypes::Subterranean_Spines;
  ASSERT_EQ(spines.outerSplashRadius(), 20);
  const int lurker = place(foe, UnitTypes::Zerg_Lurker, 100, 300);
  // A Marine's box reaches 9 pixels up and 10 down from its centre; the line runs along y = 300.
  struct Target
  {
    int x, y;
    bool struck;
  };
  const Target targets[] = {
      {150, 329, true},   // its top 20 below the line
      {200, 330, false},  // 21
      {250, 270, true},   // its bottom 20 above
      {280, 269, false},  // 21
      {330, 300, false},  // on the line's way, past its end
      {60, 300, false},   // behind the Lurker
  };
  std::vector<int> ids;
  for (const Target& t : targets)
    ids.push_back(place(me, UnitTypes::Terran_Marine, t.x, t.y));
  combat::Impact line;
  line.fromX = 100;
  line.fromY = 300;
  line.x = 250;
  line.y = 300;
  line.reach = 200;  // to x = 300
  AttackerStats stats;
  stats.weapon = spines;
  combat::splash(m.world(), lurker, foe, spines, stats, line);
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(at(ids[i]).hitPoints(), targets[i].struck ? 40 - 20 : 40) << targets[i].x << "," << targets[i].y;
}

// Spines that strike the Lurker's own spot (a unit standing on it) make a line of no length:
// they strike round that point, as far as their splash radius.
TEST_F(Fight, SpinesStruckAtTheLurkersOwnSpotStrikeRoundIt)
{
  const WeaponType spines = WeaponTypes::Subterranean_Spines;
  const int lurker = place(foe, UnitTypes::Zerg_Lurker, 100, 300);
  const int near = place(me, UnitTypes::Terran_Marine, 100, 329);  // its top 20 below the point
  const int far = place(me, UnitTypes::Terran_Marine, 129, 300);   // its left 21 beside it
  combat::Impact point;
  point.fromX = point.x = 100;
  point.fromY = point.y = 300;
  point.reach = 200;
  AttackerStats stats;
  stats.weapon = spines;
  combat::splash(m.world(), lurker, foe, spines, stats, point);
  EXPECT_EQ(at(near).hitPoints(), 40 - 20);
  EXPECT_EQ(at(far).hitPoints(), 40);
}
}  // namespace
