// Weapons in the running simulation: the shapes of splash and whom it strikes, missiles that
// land after their flight, Stim Packs and the speed upgrades.
#include "Fixtures.h"

#include "bwsim/Abilities.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

// An attacker at (400, 400) and an enemy Drone `gap` px to its right (edge to edge); a
// bystander whose box edge lies (dx, dy) from the Drone's centre, the side given by the sign.
struct SplashCase
{
  const char* name;
  UnitType attacker;
  int gap;
  UnitType bystander;
  bool own;
  int dx, dy;        // edge offsets from the target's centre (0: centred on that axis)
  int expectHp;      // the bystander's hit points after the attacker's first hit
};

// Centre of a unit of `type` whose box edge lies `e` px from the point `c` (negative: the
// other side), along one axis with the given half extents.
int beside(int c, int e, int low, int high)
{
  return e > 0 ? c + e + low : e < 0 ? c + e - high : c;
}

class Splash : public Fight, public ::testing::WithParamInterface<SplashCase>
{
};

TEST_P(Splash, StrikesByTheWeaponsShapeAndSide)
{
  const SplashCase& c = GetParam();
  const int a = place(me, c.attacker, 400, 400);
  if (c.attacker == UnitTypes::Zerg_Lurker)
    m.world().unit(a).status.burrowed = true;
  const UnitType drone = UnitTypes::Zerg_Drone;
  const int tx = 400 + c.attacker.dimensionRight() + c.gap + drone.dimensionLeft() + 1, ty = 400;
  const int target = place(foe, drone, tx, ty);
  const UnitType b = c.bystander;
  const int bx = beside(tx, c.dx, b.dimensionLeft(), b.dimensionRight());
  const int by = beside(ty, c.dy, b.dimensionUp(), b.dimensionDown());
  const int bystander = place(c.own ? me : foe, b, bx, by);
  ASSERT_TRUE(runUntil(120, [&] { return at(target).hp256 < drone.maxHitPoints() * 256; }));
  EXPECT_EQ(at(bystander).hitPoints(), c.expectHp) << c.name;
}

// Siege Mode: 70 explosive (half on small), 100/50/25 % within 10/25/40 px, own units too,
// ground only. Firebat: 2 x 8 concussive on enemies within 15/20/25 px, on its far side.
// Lurker: 20 on every enemy within 20 px of its line, from its centre out to its range.
// Archon: 30 on enemies within 3/15/30 px.
const SplashCase kSplashCases[] = {
    {"TankInnerOwn", UnitTypes::Terran_Siege_Tank_Siege_Mode, 150, UnitTypes::Terran_SCV, true, 0, 8, 25},
    {"TankMedianEnemy", UnitTypes::Terran_Siege_Tank_Siege_Mode, 150, UnitTypes::Zerg_Drone, false, 0, 20, 23},
    {"TankOuterOwn", UnitTypes::Terran_Siege_Tank_Siege_Mode, 150, UnitTypes::Terran_SCV, true, 0, 35, 52},
    {"TankBeyond", UnitTypes::Terran_Siege_Tank_Siege_Mode, 150, UnitTypes::Zerg_Drone, false, 0, 45, 40},
    {"TankSparesFlyers", UnitTypes::Terran_Siege_Tank_Siege_Mode, 150, UnitTypes::Terran_Wraith, true, 0, 0, 120},
    {"FlameSparesOwn", UnitTypes::Terran_Firebat, 0, UnitTypes::Terran_SCV, true, 0, 5, 60},
    {"FlameInFront", UnitTypes::Terran_Firebat, 0, UnitTypes::Zerg_Drone, false, 0, 5, 24},
    {"FlameNotBehind", UnitTypes::Terran_Firebat, 0, UnitTypes::Zerg_Drone, false, -15, 16, 40},
    {"SpinesAlongTheLine", UnitTypes::Zerg_Lurker, 40, UnitTypes::Zerg_Drone, false, 90, 0, 20},
    {"SpinesOffTheLine", UnitTypes::Zerg_Lurker, 40, UnitTypes::Zerg_Drone, false, 50, 30, 40},
    {"SpinesSpareOwn", UnitTypes::Zerg_Lurker, 40, UnitTypes::Terran_SCV, true, 60, 0, 60},
    {"SpinesNotBehind", UnitTypes::Zerg_Lurker, 40, UnitTypes::Zerg_Drone, false, -140, 0, 40},
    {"ShockwaveSparesOwn", UnitTypes::Protoss_Archon, 10, UnitTypes::Terran_SCV, true, 0, 10, 60},
    {"ShockwaveMedianEnemy", UnitTypes::Protoss_Archon, 10, UnitTypes::Zerg_Drone, false, 0, 10, 25},
};
INSTANTIATE_TEST_SUITE_P(Shapes, Splash, ::testing::ValuesIn(kSplashCases),
                         [](const ::testing::TestParamInfo<SplashCase>& i) { return std::string(i.param.name); });

// A missile's damage lands after its flight; shells, beams and blades strike at once.
struct FlightCase
{
  const char* name;
  UnitType attacker;
  int gap;
  bool flies;
};

class MissileFlight : public Fight, public ::testing::WithParamInterface<FlightCase>
{
};

TEST_P(MissileFlight, DamageLandsWhenTheAttackArrives)
{
  const FlightCase& c = GetParam();
  const int a = place(me, c.attacker, 400, 400);
  const UnitType drone = UnitTypes::Zerg_Drone;
  const int target = place(foe, drone, 400 + c.attacker.dimensionRight() + c.gap + drone.dimensionLeft() + 1, 400);
  m.step();
  ASSERT_TRUE(runUntil(60, [&] { return mine(a)->isStartingAttack(); }));
  const int fired = m.world().frame();
  EXPECT_EQ(at(target).hp256 < drone.maxHitPoints() * 256, !c.flies) << c.name;
  ASSERT_TRUE(runUntil(60, [&] { return at(target).hp256 < drone.maxHitPoints() * 256; }));
  if (c.flies)
    EXPECT_GE(m.world().frame() - fired, 2) << c.name;  // a few frames over the gap
  else
    EXPECT_EQ(m.world().frame(), fired) << c.name;
}

const FlightCase kFlightCases[] = {
    {"DragoonBolt", UnitTypes::Protoss_Dragoon, 100, true},
    {"HydraliskSpines", UnitTypes::Zerg_Hydralisk, 100, true},
    {"GoliathCannon", UnitTypes::Terran_Goliath, 100, false},
    {"MarineRifle", UnitTypes::Terran_Marine, 100, false},
    {"ZealotBlades", UnitTypes::Protoss_Zealot, 0, false},
};
INSTANTIATE_TEST_SUITE_P(Weapons, MissileFlight, ::testing::ValuesIn(kFlightCases),
                         [](const ::testing::TestParamInfo<FlightCase>& i) { return std::string(i.param.name); });

// The attack's animation: from the frame the shot starts through four frames on (a Marine's
// cooldown is longer), then over until the next shot.
TEST_F(Fight, TheAttackFrameRunsFromTheShotThroughItsAnimation)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 400, 400);
  m.step();
  EXPECT_FALSE(mine(marine)->isAttackFrame());
  place(foe, UnitTypes::Zerg_Drone, 460, 400);
  ASSERT_TRUE(runUntil(60, [&] { return mine(marine)->isStartingAttack(); }));
  for (int k = 0; k <= 4; ++k)
  {
    EXPECT_TRUE(mine(marine)->isAttackFrame()) << k;
    EXPECT_EQ(mine(marine)->isStartingAttack(), k == 0) << k;
    m.step();
  }
  EXPECT_FALSE(mine(marine)->isAttackFrame());
}

TEST_F(Fight, AMissileFollowsItsTargetAndIsSpentWhenTheTargetDiesOnTheWay)
{
  const int dragoon = place(me, UnitTypes::Protoss_Dragoon, 400, 400);
  const int scv = place(foe, UnitTypes::Terran_SCV, 540, 400);
  ASSERT_TRUE(runUntil(60, [&] { return !m.world().missiles().empty(); }));
  // The target walks on: the bolt still lands on it, once, for 20 explosive on small.
  ASSERT_TRUE(theirs(scv)->move(Position(560, 470)));
  ASSERT_TRUE(runUntil(30, [&] { return m.world().missiles().empty(); }));
  EXPECT_EQ(at(scv).hitPoints(), 50);
  EXPECT_TRUE(theirs(scv)->isUnderAttack());

  // A bolt on its way when its target dies lands on no one and kills no one.
  ASSERT_TRUE(runUntil(60, [&] { return !m.world().missiles().empty(); }));
  m.world().killUnit(scv);
  ASSERT_TRUE(runUntil(30, [&] { return m.world().missiles().empty(); }));
  EXPECT_EQ(at(dragoon).status.killCount, 0);
}

TEST_F(Fight, StimPacksCostHitPointsAndQuickenMovesAndAttacks)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 200, 300);
  const int firebat = place(me, UnitTypes::Terran_Firebat, 200, 500);
  m.step();
  EXPECT_FALSE(mine(marine)->useTech(TechTypes::Stim_Packs));
  EXPECT_EQ(m.view(me).getLastError(), Errors::Insufficient_Tech);
  research(me, TechTypes::Stim_Packs);
  ASSERT_TRUE(mine(marine)->useTech(TechTypes::Stim_Packs));
  ASSERT_TRUE(mine(firebat)->useTech(TechTypes::Stim_Packs));
  m.step();
  EXPECT_EQ(at(marine).hitPoints(), 30);
  EXPECT_EQ(at(firebat).hitPoints(), 30);
  EXPECT_TRUE(mine(marine)->isStimmed());
  EXPECT_GT(mine(marine)->getStimTimer(), 0);

  // Half again as fast: 6 px a frame for a Marine.
  const int plain = place(me, UnitTypes::Terran_Marine, 200, 700);
  m.step();
  ASSERT_TRUE(mine(marine)->move(Position(1000, 300)));
  ASSERT_TRUE(mine(plain)->move(Position(1000, 700)));
  m.step(41);
  EXPECT_NEAR(at(marine).x() - 200, 240, 8);
  EXPECT_NEAR(at(plain).x() - 200, 160, 8);

  // The cooldown halves: 8 frames instead of 15.
  const int overlord = place(foe, UnitTypes::Zerg_Overlord, at(marine).x() + 60, 300);
  m.step();
  ASSERT_TRUE(mine(marine)->attack(mine(overlord)));
  ASSERT_TRUE(runUntil(40, [&] { return mine(marine)->isStartingAttack(); }));
  EXPECT_EQ(mine(marine)->getGroundWeaponCooldown(), 8);

  // A Marine with 10 hit points or fewer cannot stim, a Firebat with 20 or fewer; the status
  // wears off.
  const int plainBat = place(me, UnitTypes::Terran_Firebat, 200, 900);
  m.step();
  struct Bound
  {
    int unit, hitPoints;
    bool accepted;
  };
  for (const Bound& b : {Bound{plain, 10, false}, Bound{plain, 11, true}, Bound{plainBat, 20, false},
                         Bound{plainBat, 21, true}})
  {
    m.world().unit(b.unit).hp256 = b.hitPoints * 256;
    EXPECT_EQ(mine(b.unit)->useTech(TechTypes::Stim_Packs), b.accepted)
        << mine(b.unit)->getType().getName() << " at " << b.hitPoints;
  }
  ASSERT_TRUE(runUntil(400, [&] { return !mine(marine)->isStimmed(); }));
  EXPECT_EQ(mine(marine)->getStimTimer(), 0);
}

TEST_F(Fight, SpeedUpgradesQuickenTheirUnits)
{
  struct Case
  {
    UnitType type;
    UpgradeType upgrade;
  };
  const Case cases[] = {{UnitTypes::Zerg_Zergling, UpgradeTypes::Metabolic_Boost},
                        {UnitTypes::Terran_Vulture, UpgradeTypes::Ion_Thrusters},
                        {UnitTypes::Zerg_Overlord, UpgradeTypes::Pneumatized_Carapace}};
  int y = 100;
  for (const Case& c : cases)
  {
    EXPECT_DOUBLE_EQ(m.view(foe).self()->topSpeed(c.type), c.type.topSpeed()) << c.type.getName();
    upgrade(foe, c.upgrade);
    EXPECT_GT(m.view(foe).self()->topSpeed(c.type), c.type.topSpeed() * 1.2) << c.type.getName();
    EXPECT_DOUBLE_EQ(m.view(me).self()->topSpeed(c.type), c.type.topSpeed()) << c.type.getName();
    // The same walk with and without the upgrade.
    const int fast = place(foe, c.type, 100, y);
    const int plain = place(me, c.type, 100, y + 60);
    m.step();
    ASSERT_TRUE(theirs(fast)->move(Position(1200, y)));
    ASSERT_TRUE(mine(plain)->move(Position(1200, y + 60)));
    m.step(60);
    EXPECT_GT(at(fast).x() - 100, (at(plain).x() - 100) * 5 / 4) << c.type.getName();
    y += 150;
  }
}

// Each speed upgrade quickens its own type by the game's factor, for its owner, and no other.
TEST_F(Fight, EachSpeedUpgradeQuickensItsTypeByItsFactor)
{
  struct Case
  {
    UnitType type;
    UpgradeType upgrade;
    double factor;
  };
  const Case cases[] = {{UnitTypes::Zerg_Zergling, UpgradeTypes::Metabolic_Boost, 1.5},
                        {UnitTypes::Zerg_Hydralisk, UpgradeTypes::Muscular_Augments, 1.5},
                        {UnitTypes::Zerg_Ultralisk, UpgradeTypes::Anabolic_Synthesis, 1.25},
                        {UnitTypes::Zerg_Overlord, UpgradeTypes::Pneumatized_Carapace, 4.0},
                        {UnitTypes::Terran_Vulture, UpgradeTypes::Ion_Thrusters, 1.5},
                        {UnitTypes::Protoss_Zealot, UpgradeTypes::Leg_Enhancements, 1.5},
                        {UnitTypes::Protoss_Shuttle, UpgradeTypes::Gravitic_Drive, 1.5},
                        {UnitTypes::Protoss_Observer, UpgradeTypes::Gravitic_Boosters, 1.5},
                        {UnitTypes::Protoss_Scout, UpgradeTypes::Gravitic_Thrusters, 4.0 / 3.0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.upgrade.getName());
    PlayerState& p = m.world().player(foe);
    std::fill(p.upgradeLevel.begin(), p.upgradeLevel.end(), 0);
    upgrade(foe, c.upgrade);
    for (const Case& other : cases)
    {
      const double expected = other.type.topSpeed() * (other.type == c.type ? c.factor : 1.0);
      EXPECT_NEAR(m.view(foe).self()->topSpeed(other.type), expected, 1e-9) << other.type.getName();
      EXPECT_DOUBLE_EQ(m.view(me).self()->topSpeed(other.type), other.type.topSpeed()) << other.type.getName();
    }
  }
  EXPECT_EQ(abilities::speedUpgrade(UnitTypes::Terran_Marine), UpgradeTypes::None);
}
}  // namespace
}  // namespace bwsim
