// The damage rules one at a time: size factors, armour and shields, splash bands and shapes,
// projectile flight, range upgrades and cooldowns.
#include "bwsim/Damage.h"

#include <BWAPI/DamageType.h>
#include <BWAPI/UnitSizeType.h>
#include <BWAPI/UpgradeType.h>

#include <gtest/gtest.h>

#include <vector>

using namespace BWAPI;

namespace bwsim
{
namespace
{
TEST(DamageRules, SizeFactorOfEachDamageTypeAndSize)
{
  struct Row
  {
    DamageType damage;
    int small, medium, large, independent;
  };
  const Row rows[] = {
    {DamageTypes::Explosive, 50, 75, 100, 100},
    {DamageTypes::Concussive, 100, 50, 25, 100},
    {DamageTypes::Normal, 100, 100, 100, 100},
    {DamageTypes::Ignore_Armor, 100, 100, 100, 100},
  };
  for (const Row& r : rows)
  {
    EXPECT_EQ(sizeFactorPercent(r.damage, UnitSizeTypes::Small), r.small) << r.damage.getName();
    EXPECT_EQ(sizeFactorPercent(r.damage, UnitSizeTypes::Medium), r.medium) << r.damage.getName();
    EXPECT_EQ(sizeFactorPercent(r.damage, UnitSizeTypes::Large), r.large) << r.damage.getName();
    EXPECT_EQ(sizeFactorPercent(r.damage, UnitSizeTypes::Independent), r.independent) << r.damage.getName();
  }
}

// A fresh defender of the type with the given upgrade levels.
DefenderStats fresh(UnitType type, int armorLevel = 0, int shieldLevel = 0)
{
  return {type, armorLevel, shieldLevel, type.maxHitPoints() * 256, type.maxShields() * 256};
}

TEST(DamageRules, StormIgnoresArmourAndShieldArmour)
{
  // 14 a hit, whatever the Ultralisk's 1 + 3 armour or a Zealot's Plasma Shields.
  DefenderStats ultra = fresh(UnitTypes::Zerg_Ultralisk, 3);
  EXPECT_EQ(applyAttack({WeaponTypes::Psionic_Storm, 1, 0}, ultra), 14 * 256);
  DefenderStats zealot = fresh(UnitTypes::Protoss_Zealot, 0, 3);
  applyAttack({WeaponTypes::Psionic_Storm, 1, 0}, zealot);
  EXPECT_EQ(zealot.shields256, (60 - 14) * 256);
}

TEST(DamageRules, PercentAndDivisorScaleTheHitBeforeArmour)
{
  // Gauss Rifle 6 on a Zergling (armour 0): half of it at 50 %, a third with a divisor of 3.
  DefenderStats a = fresh(UnitTypes::Zerg_Zergling);
  EXPECT_EQ(applyAttack({WeaponTypes::Gauss_Rifle, 1, 0}, a, 50), 3 * 256);
  DefenderStats b = fresh(UnitTypes::Zerg_Zergling);
  EXPECT_EQ(applyAttack({WeaponTypes::Gauss_Rifle, 1, 0, 3}, b), 2 * 256);
  // Armour comes off after the scaling: 6 / 2 - 1 on a Marine.
  DefenderStats c = fresh(UnitTypes::Terran_Marine, 1);
  EXPECT_EQ(applyAttack({WeaponTypes::Gauss_Rifle, 1, 0}, c, 50), 2 * 256);
  // A divisor of none or below divides nothing; an attack of no hits still lands one.
  DefenderStats d = fresh(UnitTypes::Zerg_Zergling);
  EXPECT_EQ(applyAttack({WeaponTypes::Gauss_Rifle, 0, 0, 0}, d), 6 * 256);
}

TEST(DamageRules, ShieldsThatTakeTheWholeHitSpareTheHitPoints)
{
  // Exactly a hit's worth of shields: they go to none and the hit points stay whole.
  DefenderStats z = fresh(UnitTypes::Protoss_Zealot);
  z.shields256 = 6 * 256;
  EXPECT_EQ(applyAttack({WeaponTypes::Gauss_Rifle, 1, 0}, z), 0);
  EXPECT_EQ(z.shields256, 0);
  EXPECT_EQ(z.hp256, 100 * 256);
  // One point short: the rest goes through armour 1, never below half a point.
  DefenderStats y = fresh(UnitTypes::Protoss_Zealot);
  y.shields256 = 5 * 256;
  EXPECT_EQ(applyAttack({WeaponTypes::Gauss_Rifle, 1, 0}, y), 128);
  EXPECT_EQ(y.shields256, 0);
  // Shield armour counts only while there are shields.
  DefenderStats x = fresh(UnitTypes::Protoss_Zealot, 0, 3);
  x.shields256 = 0;
  EXPECT_EQ(applyAttack({WeaponTypes::Gauss_Rifle, 1, 0}, x), 5 * 256);
  // Shield armour above the hit: the shields lose nothing.
  DefenderStats w = fresh(UnitTypes::Protoss_Zealot, 0, 3);
  applyAttack({WeaponTypes::Gauss_Rifle, 1, 0}, w);
  EXPECT_EQ(w.shields256, 60 * 256 - 3 * 256);
  DefenderStats u = fresh(UnitTypes::Protoss_Zealot, 0, 3);
  EXPECT_EQ(applyAttack({WeaponTypes::Gauss_Rifle, 1, 0}, u, 25), 0);
  EXPECT_EQ(u.shields256, 60 * 256);
  // The last 1/256 of shield still takes its share.
  DefenderStats t = fresh(UnitTypes::Protoss_Zealot);
  t.shields256 = 1;
  EXPECT_EQ(applyAttack({WeaponTypes::Gauss_Rifle, 1, 0}, t), 5 * 256 - 1);
  DefenderStats v = fresh(UnitTypes::Protoss_Zealot, 0, 6);
  EXPECT_EQ(applyAttack({WeaponTypes::Gauss_Rifle, 1, 0}, v), 0);
  EXPECT_EQ(v.shields256, 60 * 256);
}

TEST(DamageRules, HitsStopAtTheDeathAndCountWhatTheyDealt)
{
  // Two Zealot hits of 8 on a Marine of 5: the first kills, the second is not counted.
  DefenderStats m = fresh(UnitTypes::Terran_Marine);
  m.hp256 = 5 * 256;
  EXPECT_EQ(applyAttack({WeaponTypes::Psi_Blades, 2, 0}, m), 5 * 256);
  EXPECT_EQ(m.hp256, 0);
  // Both hits land on a Marine of 20.
  DefenderStats n = fresh(UnitTypes::Terran_Marine);
  n.hp256 = 20 * 256;
  EXPECT_EQ(applyAttack({WeaponTypes::Psi_Blades, 2, 0}, n), 16 * 256);
  EXPECT_EQ(n.hp256, 4 * 256);
  // The last 1/256 of a point still takes a hit.
  DefenderStats o = fresh(UnitTypes::Terran_Marine);
  o.hp256 = 1;
  EXPECT_EQ(applyAttack({WeaponTypes::Gauss_Rifle, 1, 0}, o), 1);
  EXPECT_EQ(o.hp256, 0);
}

TEST(DamageRules, WeaponsAndHitsOfTheSpecialAttackers)
{
  EXPECT_EQ(weaponAgainst(UnitTypes::Protoss_Reaver, true), WeaponTypes::None);
  EXPECT_EQ(weaponAgainst(UnitTypes::Protoss_Reaver, false), WeaponTypes::Scarab);
  EXPECT_EQ(weaponAgainst(UnitTypes::Protoss_Carrier, true), WeaponTypes::Pulse_Cannon);
  EXPECT_EQ(weaponAgainst(UnitTypes::Protoss_Carrier, false), WeaponTypes::Pulse_Cannon);
  EXPECT_EQ(weaponAgainst(UnitTypes::Protoss_Scout, false), WeaponTypes::Dual_Photon_Blasters);
  EXPECT_EQ(weaponAgainst(UnitTypes::Protoss_Scout, true), WeaponTypes::Anti_Matter_Missiles);
  EXPECT_TRUE(targetIsAir(UnitTypes::Zerg_Mutalisk));
  EXPECT_FALSE(targetIsAir(UnitTypes::Zerg_Lurker));

  EXPECT_EQ(hitsPerAttack(UnitTypes::Terran_Firebat, WeaponTypes::Flame_Thrower), 2);
  EXPECT_EQ(hitsPerAttack(UnitTypes::Terran_Marine, WeaponTypes::Gauss_Rifle), 1);
  EXPECT_EQ(hitsPerAttack(UnitTypes::Protoss_Zealot, WeaponTypes::Psi_Blades), 2);
  EXPECT_EQ(hitsPerAttack(UnitTypes::Protoss_Scout, WeaponTypes::Dual_Photon_Blasters), 1);
  EXPECT_EQ(hitsPerAttack(UnitTypes::Protoss_Scout, WeaponTypes::Anti_Matter_Missiles), 2);
  EXPECT_EQ(hitsPerAttack(UnitTypes::Terran_Goliath, WeaponTypes::Twin_Autocannons), 1);
  // Four pairs of Halo Rockets; the launchers, whose own weapons strike, once an attack.
  EXPECT_EQ(hitsPerAttack(UnitTypes::Terran_Valkyrie, WeaponTypes::Halo_Rockets), 8);
  EXPECT_EQ(hitsPerAttack(UnitTypes::Protoss_Reaver, WeaponTypes::Scarab), 1);
  EXPECT_EQ(hitsPerAttack(UnitTypes::Protoss_Carrier, WeaponTypes::Pulse_Cannon), 1);
}

TEST(DamageRules, SplashBandsOnBothSidesOfEachRadius)
{
  // Arclite Shock Cannon: 10 / 25 / 40.
  const WeaponType siege = WeaponTypes::Arclite_Shock_Cannon;
  const std::pair<int, int> rows[] = {{-1, 100}, {10, 100}, {11, 50}, {25, 50}, {26, 25}, {40, 25}, {41, 0}};
  for (auto [distance, percent] : rows)
    EXPECT_EQ(splashPercent(siege, distance), percent) << distance;
  // Scarab: 20 / 40 / 60.
  EXPECT_EQ(splashPercent(WeaponTypes::Scarab, 20), 100);
  EXPECT_EQ(splashPercent(WeaponTypes::Scarab, 21), 50);
  EXPECT_EQ(splashPercent(WeaponTypes::Scarab, 60), 25);
  EXPECT_EQ(splashPercent(WeaponTypes::Scarab, 61), 0);
}

TEST(DamageRules, WhoASplashStrikes)
{
  EXPECT_TRUE(splashHitsOwn(WeaponTypes::Nuclear_Strike));
  EXPECT_TRUE(splashHitsOwn(WeaponTypes::Psionic_Storm));
  EXPECT_FALSE(splashHitsOwn(WeaponTypes::Psionic_Shockwave));
  EXPECT_FALSE(splashHitsOwn(WeaponTypes::Neutron_Flare));
  EXPECT_FALSE(splashHitsOwn(WeaponTypes::Gauss_Rifle));

  const std::pair<WeaponType, SplashShape> rows[] = {
    {WeaponTypes::Subterranean_Spines, SplashShape::Line},
    {WeaponTypes::Flame_Thrower, SplashShape::EnemyInFront},
    {WeaponTypes::Flame_Thrower_Gui_Montag, SplashShape::EnemyInFront},
    {WeaponTypes::Flame_Thrower_Wall_Trap, SplashShape::EnemyInFront},
    {WeaponTypes::Gauss_Rifle, SplashShape::None},
    {WeaponTypes::Plague, SplashShape::None},
    {WeaponTypes::EMP_Shockwave, SplashShape::None},
    {WeaponTypes::Arclite_Shock_Cannon, SplashShape::Radial},
    {WeaponTypes::Spider_Mines, SplashShape::Radial},
    {WeaponTypes::Psionic_Shockwave, SplashShape::Enemy},
    {WeaponTypes::Scarab, SplashShape::Enemy},
    {WeaponTypes::Halo_Rockets, SplashShape::Air},
    {WeaponTypes::Neutron_Flare, SplashShape::Air},
    {WeaponTypes::Nuclear_Strike, SplashShape::Nuclear},
  };
  for (auto [weapon, shape] : rows)
    EXPECT_EQ(splashShape(weapon), shape) << weapon.getName();
}

TEST(DamageRules, SegmentToBoxDistance)
{
  // Box (10, 10)-(20, 20).
  struct Row
  {
    double x0, y0, x1, y1, distance;
  };
  const Row rows[] = {
    {0, 15, 30, 15, 0},   // through the box
    {12, 12, 18, 18, 0},  // wholly inside
    {0, 0, 10, 10, 0},    // ends on a corner
    {0, 10, 5, 10, 5},    // along the top edge's line, short of it
    {25, 10, 25, 20, 5},  // beside the right edge
    {15, 0, 15, 7, 3},    // above, pointing at it
    {15, 30, 15, 23, 3},  // below, pointing at it
    {0, 12, 6, 12, 4},    // left, pointing at it
    {3, 3, 3, 3, 7 * 1.4142135623730951},  // a point off the corner
    {0, 15, 15, 0, 3.5355339059327378},    // slanting past the top-left corner
    {0, 25, 25, 0, 0},                     // slanting across that corner
    {9, 15, 9.5, 15, 0.5},                 // a short piece pointing at the left edge
    {15, 21.5, 15, 21, 1},                 // a short piece pointing at the bottom edge
    {9.7, 10.5, 10.5, 9.7, 0},             // a short piece cutting the corner, both ends out
    {9.5, 10.1, 10.1, 9.5, 0.28284271247461906},  // a short piece passing the corner
    {24, 15, 29, 15, 4},                   // right of the box, pointing away
  };
  for (const Row& r : rows)
    EXPECT_NEAR(segmentBoxDistance(r.x0, r.y0, r.x1, r.y1, 10, 10, 20, 20), r.distance, 1e-9)
        << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1;
}

TEST(DamageRules, ProjectilesFlyAtTheirSpeeds)
{
  // Flight speeds in px a frame.
  struct Group
  {
    int speed;
    std::vector<WeaponType> weapons;
  };
  const Group groups[] = {
    {16, {WeaponTypes::Fragmentation_Grenade, WeaponTypes::Hellfire_Missile_Pack, WeaponTypes::Gemini_Missiles,
          WeaponTypes::Longbolt_Missile, WeaponTypes::Needle_Spines, WeaponTypes::Anti_Matter_Missiles,
          WeaponTypes::Pulse_Cannon}},
    {14, {WeaponTypes::Halo_Rockets, WeaponTypes::Seeker_Spores}},
    {12, {WeaponTypes::Glave_Wurm, WeaponTypes::Phase_Disruptor, WeaponTypes::Phase_Disruptor_Cannon,
          WeaponTypes::STS_Photon_Cannon, WeaponTypes::STA_Photon_Cannon}},
    {10, {WeaponTypes::Corrosive_Acid}},
    {8, {WeaponTypes::Acid_Spore}},
  };
  for (const Group& g : groups)
    for (WeaponType weapon : g.weapons)
    {
      const int speed = g.speed;
      EXPECT_EQ(flightFrames(weapon, 0), 1) << weapon.getName();
      EXPECT_EQ(flightFrames(weapon, -5), 1) << weapon.getName();
      EXPECT_EQ(flightFrames(weapon, speed), 1) << weapon.getName();
      EXPECT_EQ(flightFrames(weapon, speed + 1), 2) << weapon.getName();
      EXPECT_EQ(flightFrames(weapon, 10 * speed), 10) << weapon.getName();
    }
  // The rest strike at once.
  EXPECT_EQ(flightFrames(WeaponTypes::Gauss_Rifle, 100), 0);
  EXPECT_EQ(flightFrames(WeaponTypes::Arclite_Shock_Cannon, 300), 0);
}

TEST(DamageRules, RangeUpgradesAndTheirReach)
{
  EXPECT_EQ(rangeUpgrade(UnitTypes::Terran_Marine, WeaponTypes::Gauss_Rifle), UpgradeTypes::U_238_Shells);
  EXPECT_EQ(rangeUpgrade(UnitTypes::Terran_Goliath, WeaponTypes::Hellfire_Missile_Pack),
            UpgradeTypes::Charon_Boosters);
  EXPECT_EQ(rangeUpgrade(UnitTypes::Terran_Goliath, WeaponTypes::Twin_Autocannons), UpgradeTypes::None);
  EXPECT_EQ(rangeUpgrade(UnitTypes::Terran_Wraith, WeaponTypes::Gemini_Missiles), UpgradeTypes::None);
  EXPECT_EQ(rangeUpgrade(UnitTypes::Protoss_Dragoon, WeaponTypes::Phase_Disruptor), UpgradeTypes::Singularity_Charge);
  EXPECT_EQ(rangeUpgrade(UnitTypes::Zerg_Hydralisk, WeaponTypes::Needle_Spines), UpgradeTypes::Grooved_Spines);
  EXPECT_EQ(rangeUpgrade(UnitTypes::Zerg_Mutalisk, WeaponTypes::Glave_Wurm), UpgradeTypes::None);

  struct Row
  {
    UnitType unit;
    WeaponType weapon;
    int level, range;
  };
  const Row rows[] = {
    {UnitTypes::Zerg_Hydralisk, WeaponTypes::Needle_Spines, 0, 128},
    {UnitTypes::Zerg_Hydralisk, WeaponTypes::Needle_Spines, 1, 160},
    {UnitTypes::Protoss_Dragoon, WeaponTypes::Phase_Disruptor, 0, 128},
    {UnitTypes::Terran_Goliath, WeaponTypes::Hellfire_Missile_Pack, 0, 160},
    {UnitTypes::Terran_Goliath, WeaponTypes::Twin_Autocannons, 0, 192},
    {UnitTypes::Zerg_Mutalisk, WeaponTypes::Glave_Wurm, 1, 96},
    // The launchers reach as far as their Scarabs and Interceptors fly.
    {UnitTypes::Protoss_Reaver, WeaponTypes::Scarab, 0, 256},
    {UnitTypes::Protoss_Carrier, WeaponTypes::Pulse_Cannon, 0, 256},
    {UnitTypes::Protoss_Carrier, WeaponTypes::Pulse_Cannon, 1, 256},
  };
  for (const Row& r : rows)
    EXPECT_EQ(maxRangeFor(r.unit, r.weapon, r.level), r.range) << r.unit.getName() << " level " << r.level;
}
}  // namespace
}  // namespace bwsim
