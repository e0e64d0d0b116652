// The Mutalisk's glave in the running simulation: its bounces from the first target, whom
// they may strike and how strong they are.
#include "bwsim/Combat.h"
#include "bwsim/TestMatch.h"
#include "bwsim/World.h"

#include <BWAPI/UpgradeType.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BWAPI;

namespace bwsim
{
namespace
{
// A Mutalisk with an ally beside it and an enemy; the Mutalisk's first target is a Firebat
// (1 armour, 50 hit points) at (400, 400), the only enemy within its reach.
class Glave : public ::testing::Test
{
protected:
  Glave() : m(Terrain(40, 40))
  {
    me = m.addPlayer({"me", Races::Zerg, 0, false, false});
    ally = m.addPlayer({"ally", Races::Terran, 0, false, false});
    foe = m.addPlayer({"foe", Races::Terran, 1, false, false});
    m.start();
    mutalisk = m.place(me, UnitTypes::Zerg_Mutalisk, 330, 400);
    target = m.place(foe, UnitTypes::Terran_Firebat, 400, 400);
  }

  UnitState& at(int id) { return m.world().unit(id); }
  // Runs until the first target is struck; false if it never is.
  bool firstHit()
  {
    const int full = at(target).hp256;
    for (int i = 0; i < 60 && at(target).hp256 == full; ++i)
      m.step();
    return at(target).hp256 != full;
  }

  TestMatch m;
  int me = 0, ally = 1, foe = 2;
  int mutalisk = -1, target = -1;
};

constexpr int kFirebat = 50 * 256;

// A unit near the first target (offsets from its centre) and its hit points after the chain.
struct Near
{
  int side;  // 0 the Mutalisk's owner, 1 its ally, 2 the enemy
  UnitType type;
  int dx, dy;
  bool burrowed;
  int expect256;
};

struct GlaveCase
{
  const char* name;
  int targetHp;  // the first target's hit points before the hit
  bool upgrades; // Flyer Attacks for the Mutalisk, Infantry Armor for the enemy
  int expectTarget256;
  std::vector<Near> near;
};

class GlaveChain : public Glave, public ::testing::WithParamInterface<GlaveCase>
{
};

TEST_P(GlaveChain, BouncesToNearbyEnemiesAThirdAsStrong)
{
  const GlaveCase& c = GetParam();
  if (c.upgrades)
  {
    m.world().player(me).upgradeLevel[UpgradeTypes::Zerg_Flyer_Attacks.getID()] = 1;
    m.world().player(foe).upgradeLevel[UpgradeTypes::Terran_Infantry_Armor.getID()] = 1;
  }
  at(target).hp256 = c.targetHp * 256;
  const int players[] = {me, ally, foe};
  std::vector<int> ids;
  for (const Near& n : c.near)
  {
    ids.push_back(m.place(players[n.side], n.type, 400 + n.dx, 400 + n.dy));
    at(ids.back()).status.burrowed = n.burrowed;
  }
  ASSERT_TRUE(firstHit());
  for (int id : ids)
    EXPECT_EQ(at(id).hp256, at(id).type.maxHitPoints() * 256);  // a few frames before a bounce lands
  m.step(kGlaveBounces * kGlaveBounceDelay + 1);  // the chain is over, the next attack not yet due
  EXPECT_TRUE(m.world().missiles().empty());
  EXPECT_EQ(at(target).hp256, c.expectTarget256);
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(at(ids[i]).hp256, c.near[i].expect256) << c.near[i].type.getName() << " " << i;
}

// Glave Wurms: 9 normal damage (+1 a level), then 3, then 1, less armour per hit, at least half
// a point. Firebats close together; a Firebat 70 px off is still 48 px away edge to edge.
const UnitType kBat = UnitTypes::Terran_Firebat;
const GlaveCase kGlaveCases[] = {
    {"FullThenAThirdThenANinth", 50, false, 42 * 256,
     {{2, kBat, 30, 0, false, 48 * 256}, {2, kBat, 55, 0, false, kFirebat - 128}}},
    {"UpgradesPerHit", 50, true, 42 * 256,
     {{2, kBat, 30, 0, false, kFirebat - (2560 / 3 - 512)}, {2, kBat, 55, 0, false, kFirebat - 128}}},
    {"WithTwoTargetsBackToTheFirst", 50, false, 42 * 256 - 128, {{2, kBat, 30, 0, false, 48 * 256}}},
    {"NeverOwnOrAllied", 50, false, 42 * 256 - 128,
     {{0, UnitTypes::Zerg_Overlord, 25, 0, false, 200 * 256},
      {1, UnitTypes::Terran_Science_Vessel, 0, 25, false, 200 * 256},
      {2, kBat, 70, 0, false, 48 * 256}}},
    {"StopsWhenNoneIsNear", 50, false, 42 * 256, {{2, kBat, 200, 0, false, kFirebat}}},
    {"SkipsWhatItCannotAttack", 50, false, 42 * 256 - 128,
     {{2, UnitTypes::Zerg_Zergling, 25, 0, true, 35 * 256}, {2, kBat, 70, 0, false, 48 * 256}}},
    {"ReachesFlyers", 50, false, 42 * 256 - 128, {{2, UnitTypes::Terran_Wraith, 40, 0, false, 117 * 256}}},
    {"AKillPassesItOn", 5, false, 0,
     {{2, kBat, 30, 0, false, 48 * 256}, {2, kBat, 55, 0, false, kFirebat - 128}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, GlaveChain, ::testing::ValuesIn(kGlaveCases),
                         [](const ::testing::TestParamInfo<GlaveCase>& i) { return std::string(i.param.name); });

TEST_F(Glave, TheChainEndsWhenItsNextTargetDiesOnTheWay)
{
  const int second = m.place(foe, UnitTypes::Terran_Firebat, 430, 400);
  const int third = m.place(foe, UnitTypes::Terran_Firebat, 460, 400);
  ASSERT_TRUE(firstHit());
  ASSERT_EQ(m.world().missiles().size(), 1u);
  EXPECT_EQ(m.world().missiles()[0].target, second);
  // The bounce's target dies on the way: the glave strikes no one and goes no further.
  m.world().killUnit(second);
  m.step(kGlaveBounces * kGlaveBounceDelay + 1);
  EXPECT_TRUE(m.world().missiles().empty());
  EXPECT_EQ(at(target).hp256, 42 * 256);
  EXPECT_EQ(at(third).hp256, kFirebat);
  EXPECT_EQ(at(mutalisk).status.killCount, 0);
}

// A unit struck dead earlier in the frame is no bounce target, though it stood nearest: the
// glave goes on to the next living enemy.
TEST_F(Glave, NeverBouncesToAUnitKilledThatFrame)
{
  const int dying = m.place(foe, UnitTypes::Terran_Firebat, 430, 400);
  const int next = m.place(foe, UnitTypes::Terran_Firebat, 470, 400);
  at(dying).hp256 = 256;
  Missile kill;
  kill.attacker = mutalisk;
  kill.player = me;
  kill.target = dying;
  kill.stats.weapon = WeaponTypes::Gauss_Rifle;
  kill.x = 430;
  kill.y = 400;
  Missile glave = kill;
  glave.target = target;
  glave.stats.weapon = WeaponTypes::Glave_Wurm;
  glave.x = 400;
  m.world().missiles() = {kill, glave};
  m.step();
  ASSERT_FALSE(at(dying).alive);
  EXPECT_LT(at(target).hp256, kFirebat);
  int bounces = 0;
  for (const Missile& b : m.world().missiles())
    if (b.bounces == 1)
    {
      ++bounces;
      EXPECT_EQ(b.target, next);
    }
  EXPECT_EQ(bounces, 1);
}
}  // namespace
}  // namespace bwsim
