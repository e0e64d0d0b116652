#include "bwsim/Damage.h"

#include <BWAPI/UpgradeType.h>

#include <gtest/gtest.h>

#include <vector>

using namespace BWAPI;

namespace bwsim
{
namespace
{
// One full-strength attack of `attacker` on a fresh `target`; returns {hp lost, shields lost}
// in 1/256 points.
std::pair<int, int> hit(UnitType attacker, UnitType target, int weaponLevel = 0, int armorLevel = 0,
                        int shieldLevel = 0)
{
  WeaponType w = weaponAgainst(attacker, target);
  AttackerStats a{w, hitsPerAttack(attacker, w), weaponLevel};
  DefenderStats d{target, armorLevel, shieldLevel, target.maxHitPoints() * 256, target.maxShields() * 256};
  applyAttack(a, d);
  return {target.maxHitPoints() * 256 - d.hp256, target.maxShields() * 256 - d.shields256};
}

struct Case
{
  UnitType attacker;
  UnitType target;
  int weaponLevel;
  int armorLevel;
  int hp256;       // hit points lost
  int shields256;  // shields lost
};

TEST(Damage, OneAttackDealsTheGamesNumbers)
{
  const Case cases[] = {
    // Normal: armour subtracted, full rate.
    {UnitTypes::Terran_Marine, UnitTypes::Zerg_Zergling, 0, 0, 6 * 256, 0},
    {UnitTypes::Terran_Marine, UnitTypes::Zerg_Zergling, 1, 0, 7 * 256, 0},
    {UnitTypes::Zerg_Zergling, UnitTypes::Terran_Marine, 0, 1, 4 * 256, 0},
    {UnitTypes::Terran_Marine, UnitTypes::Zerg_Ultralisk, 0, 0, 5 * 256, 0},
    // Explosive: half against small, three quarters against medium, after armour.
    {UnitTypes::Protoss_Dragoon, UnitTypes::Zerg_Zergling, 0, 0, 10 * 256, 0},
    {UnitTypes::Protoss_Dragoon, UnitTypes::Zerg_Hydralisk, 0, 0, 15 * 256, 0},
    {UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_Marine, 0, 0, 15 * 256, 0},
    // Concussive: a quarter against large.
    {UnitTypes::Terran_Vulture, UnitTypes::Terran_Siege_Tank_Tank_Mode, 0, 0, (20 - 1) * 256 / 4, 0},
    // Two hits of 8: the Zealot and the game's Firebat.
    {UnitTypes::Protoss_Zealot, UnitTypes::Terran_Marine, 0, 0, 16 * 256, 0},
    {UnitTypes::Terran_Firebat, UnitTypes::Zerg_Zergling, 0, 0, 16 * 256, 0},
    {UnitTypes::Terran_Firebat, UnitTypes::Zerg_Zergling, 0, 3, 10 * 256, 0},
    // Never below half a point per hit.
    {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Ultralisk, 0, 5, 128, 0},
    {UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Ultralisk, 0, 10, 2 * 128, 0},
    // Shields first at full rate, whatever the size factor.
    {UnitTypes::Terran_Vulture, UnitTypes::Protoss_Dragoon, 0, 0, 0, 20 * 256},
    {UnitTypes::Terran_Siege_Tank_Siege_Mode, UnitTypes::Protoss_Dragoon, 0, 0, 0, 70 * 256},
    // Shields run out: the rest takes armour and the factor.
    {UnitTypes::Terran_Siege_Tank_Siege_Mode, UnitTypes::Protoss_Zealot, 0, 0, (70 - 60 - 1) * 256 / 2, 60 * 256},
  };
  for (const Case& c : cases)
  {
    auto [hp, shields] = hit(c.attacker, c.target, c.weaponLevel, c.armorLevel);
    EXPECT_EQ(hp, c.hp256) << c.attacker.getName() << " on " << c.target.getName();
    EXPECT_EQ(shields, c.shields256) << c.attacker.getName() << " on " << c.target.getName();
  }
}

TEST(Damage, ShieldArmourAndUpgradeBonus)
{
  // Plasma Shields 2 take 2 off each hit on the shields: a Zealot's 2 x 8 strip 12.
  EXPECT_EQ(hit(UnitTypes::Protoss_Zealot, UnitTypes::Protoss_Zealot, 0, 0, 2).second, 12 * 256);
  // Arclite Shock Cannon +5 per level.
  EXPECT_EQ(hit(UnitTypes::Terran_Siege_Tank_Siege_Mode, UnitTypes::Terran_Goliath, 2, 0).first, (80 - 1) * 256);
}

TEST(Damage, NeverMoreThanTheHitPointsLeft)
{
  WeaponType w = WeaponTypes::Arclite_Shock_Cannon;
  DefenderStats d{UnitTypes::Terran_Marine, 0, 0, 3 * 256, 0};
  EXPECT_EQ(applyAttack({w, 1, 0}, d), 3 * 256);
  EXPECT_EQ(d.hp256, 0);
}

TEST(Damage, WeaponChoiceAndRanges)
{
  EXPECT_EQ(weaponAgainst(UnitTypes::Terran_Goliath, UnitTypes::Zerg_Mutalisk), WeaponTypes::Hellfire_Missile_Pack);
  EXPECT_EQ(weaponAgainst(UnitTypes::Terran_Goliath, UnitTypes::Zerg_Zergling), WeaponTypes::Twin_Autocannons);
  EXPECT_EQ(weaponAgainst(UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Mutalisk), WeaponTypes::None);
  EXPECT_EQ(weaponAgainst(UnitTypes::Terran_Marine, UnitTypes::Terran_Barracks), WeaponTypes::Gauss_Rifle);
  EXPECT_EQ(weaponAgainst(UnitTypes::Protoss_Reaver, UnitTypes::Terran_Marine), WeaponTypes::Scarab);
  // Goliath air: 2 missiles of 10.
  EXPECT_EQ(hitsPerAttack(UnitTypes::Terran_Goliath, WeaponTypes::Hellfire_Missile_Pack), 2);

  EXPECT_EQ(maxRangeFor(UnitTypes::Terran_Marine, WeaponTypes::Gauss_Rifle, 0), 128);
  EXPECT_EQ(maxRangeFor(UnitTypes::Terran_Marine, WeaponTypes::Gauss_Rifle, 1), 160);
  EXPECT_EQ(maxRangeFor(UnitTypes::Protoss_Dragoon, WeaponTypes::Phase_Disruptor, 1), 192);
  EXPECT_EQ(maxRangeFor(UnitTypes::Terran_Goliath, WeaponTypes::Hellfire_Missile_Pack, 1), 256);
  EXPECT_EQ(maxRangeFor(UnitTypes::Terran_Goliath, WeaponTypes::Twin_Autocannons, 1), 192);

  WeaponType siege = WeaponTypes::Arclite_Shock_Cannon;
  EXPECT_FALSE(inRange(40, siege.minRange(), siege.maxRange()));
  EXPECT_TRUE(inRange(64, siege.minRange(), siege.maxRange()));
  EXPECT_TRUE(inRange(384, siege.minRange(), siege.maxRange()));
  EXPECT_FALSE(inRange(385, siege.minRange(), siege.maxRange()));
}

TEST(Damage, SplashBandsAndWhoTheyStrike)
{
  WeaponType siege = WeaponTypes::Arclite_Shock_Cannon;
  EXPECT_EQ(splashPercent(siege, 0), 100);
  EXPECT_EQ(splashPercent(siege, 10), 100);
  EXPECT_EQ(splashPercent(siege, 25), 50);
  EXPECT_EQ(splashPercent(siege, 40), 25);
  EXPECT_EQ(splashPercent(siege, 41), 0);
  EXPECT_EQ(splashPercent(WeaponTypes::Gauss_Rifle, 0), 0);
  EXPECT_TRUE(splashHitsOwn(siege));
  EXPECT_TRUE(splashHitsOwn(WeaponTypes::Spider_Mines));
  EXPECT_FALSE(splashHitsOwn(WeaponTypes::Flame_Thrower));
  EXPECT_FALSE(splashHitsOwn(WeaponTypes::Subterranean_Spines));
}

// A missile, spore or bolt takes its flight at its speed (px a frame), a frame at the least;
// shells, beams and blades strike at once.
TEST(Damage, FlightFramesFollowEachMissilesSpeed)
{
  using namespace WeaponTypes;
  const std::pair<int, std::vector<WeaponType>> bySpeed[] = {
      {8, {Acid_Spore}},
      {10, {Corrosive_Acid}},
      {12, {Glave_Wurm, Phase_Disruptor, Phase_Disruptor_Cannon, STS_Photon_Cannon, STA_Photon_Cannon}},
      {14, {Halo_Rockets, Seeker_Spores}},
      {16, {Fragmentation_Grenade, Hellfire_Missile_Pack, Gemini_Missiles, Longbolt_Missile, Needle_Spines,
            Anti_Matter_Missiles, Pulse_Cannon}},
  };
  for (const auto& [speed, weapons] : bySpeed)
    for (WeaponType weapon : weapons)
    {
      SCOPED_TRACE(weapon.getName());
      EXPECT_EQ(flightFrames(weapon, -5), 1);
      EXPECT_EQ(flightFrames(weapon, 0), 1);
      EXPECT_EQ(flightFrames(weapon, speed), 1);
      EXPECT_EQ(flightFrames(weapon, speed + 1), 2);
      EXPECT_EQ(flightFrames(weapon, 10 * speed), 10);
      EXPECT_EQ(flightFrames(weapon, 10 * speed + 1), 11);
    }
  for (WeaponType weapon : {Gauss_Rifle, Claws, Psi_Blades, Arclite_Shock_Cannon, Burst_Lasers})
    EXPECT_EQ(flightFrames(weapon, 200), 0) << weapon.getName();
}

TEST(Damage, CooldownsWithStimAndAdrenalGlands)
{
  EXPECT_EQ(attackCooldown(UnitTypes::Terran_Marine, WeaponTypes::Gauss_Rifle, false, false), 15);
  EXPECT_EQ(attackCooldown(UnitTypes::Terran_Marine, WeaponTypes::Gauss_Rifle, true, false), 8);
  EXPECT_EQ(attackCooldown(UnitTypes::Zerg_Zergling, WeaponTypes::Claws, false, false), 8);
  EXPECT_EQ(attackCooldown(UnitTypes::Zerg_Zergling, WeaponTypes::Claws, false, true), 6);
  // One frame at the least: a Reaver's Scarab keeps its one, a weapon of none gets one.
  EXPECT_EQ(attackCooldown(UnitTypes::Protoss_Reaver, WeaponTypes::Scarab, false, false), 1);
  EXPECT_EQ(attackCooldown(UnitTypes::Terran_Marine, WeaponTypes::None, false, false), 1);
  // Each Interceptor hits every 30 frames.
  EXPECT_EQ(attackCooldown(UnitTypes::Protoss_Carrier, WeaponTypes::Pulse_Cannon, false, false), 30);
  // Stim halves, rounding up: 22 to 11, 15 to 8.
  EXPECT_EQ(attackCooldown(UnitTypes::Terran_Firebat, WeaponTypes::Flame_Thrower, true, false), 11);
  EXPECT_EQ(attackCooldown(UnitTypes::Terran_Firebat, WeaponTypes::Flame_Thrower, false, false), 22);
  // Adrenal Glands are the Zergling's alone; stim on top halves them too.
  EXPECT_EQ(attackCooldown(UnitTypes::Terran_Marine, WeaponTypes::Gauss_Rifle, false, true), 15);
  EXPECT_EQ(attackCooldown(UnitTypes::Zerg_Zergling, WeaponTypes::Claws, true, true), 3);
}
}  // namespace
}  // namespace bwsim
