/*
 * Computes what an attack does from unit types, weapons and upgrade levels: which weapon is used,
 * how far it reaches, how often it fires, how long it flies, and how much damage and splash it
 * deals. The functions share no changing state; applyAttack alone alters an argument, the target's
 * hit points and shields. An attack would take its weapon from weaponAgainst and its hits from
 * hitsPerAttack, then pass both to applyAttack in AttackerStats. Splash uses the same path with
 * the percentage from splashPercent.
 */
#include "bwsim/Damage.h"

#include <BWAPI/DamageType.h>
#include <BWAPI/ExplosionType.h>
#include <BWAPI/UnitSizeType.h>
#include <BWAPI/UpgradeType.h>

#include <algorithm>
#include <cmath>

using namespace BWAPI;

namespace bwsim
{
namespace
{
// Half a point in the 1/256 units of hit points, the least that a hit reaching them deals before
// the cap at what the target has left.
constexpr int kHalfPoint = 128;
// An Interceptor's pass: each of a Carrier's Interceptors lands a hit this often.
constexpr int kInterceptorVolleyFrames = 30;
}

int sizeFactorPercent(DamageType damage, UnitSizeType size)
{
  if (damage == DamageTypes::Explosive)
    return size == UnitSizeTypes::Small ? 50 : size == UnitSizeTypes::Medium ? 75 : 100;
  // Sizes other than small, medium and large take full damage, here and for explosive weapons.
  if (damage == DamageTypes::Concussive)
    return size == UnitSizeTypes::Small ? 100 : size == UnitSizeTypes::Medium ? 50
         : size == UnitSizeTypes::Large ? 25 : 100;
  return 100;
}

bool targetIsAir(UnitType target)
{
  return target.isFlyer();
}

WeaponType weaponAgainst(UnitType attacker, UnitType target)
{
  return weaponAgainst(attacker, targetIsAir(target));
}

WeaponType weaponAgainst(UnitType attacker, bool air)
{
  // These two are answered before the unit table is read, since their damage comes from the Scarab
  // or the Interceptors.
  if (attacker == UnitTypes::Protoss_Reaver)
    return air ? WeaponTypes::None : WeaponTypes::Scarab;
  if (attacker == UnitTypes::Protoss_Carrier)
    return WeaponTypes::Pulse_Cannon;
  return air ? attacker.airWeapon() : attacker.groundWeapon();
}

int hitsPerAttack(UnitType attacker, WeaponType weapon)
{
  if (attacker == UnitTypes::Terran_Firebat)
    return 2;
  // The air count applies only to a weapon that isn't also the ground weapon; a weapon shared by
  // both layers uses the ground count.
  int hits = weapon == attacker.airWeapon() && weapon != attacker.groundWeapon() ? attacker.maxAirHits()
                                                                                 : attacker.maxGroundHits();
  return std::max(1, hits) * std::max(1, weapon.damageFactor());
}

int applyAttack(const AttackerStats& attack, DefenderStats& target, int percent)
{
  const WeaponType w = attack.weapon;
  const bool ignoreArmor = w.damageType() == DamageTypes::Ignore_Armor;
  const int armor256 = ignoreArmor ? 0 : (target.type.armor() + target.armorLevel) * 256;
  const int shieldArmor256 = ignoreArmor ? 0 : target.shieldLevel * 256;
  const int factor = sizeFactorPercent(w.damageType(), target.type.size());
  // Multiplication comes first to keep the fractions: 20 damage at 50 percent with divisor 3 is
  // 5120 * 50 / 100 / 3 = 853, about 3.3 points.
  const int perHit =
      (w.damageAmount() + attack.weaponLevel * w.damageBonus()) * 256 * percent / 100 / std::max(1, attack.divisor);
  int dealt = 0;
  for (int i = 0; i < std::max(1, attack.hits) && target.hp256 > 0; ++i)
  {
    int d = perHit;
    if (target.shields256 > 0)
    {
      int s = std::max(0, d - shieldArmor256);
      // Shields that absorb the whole hit leave the hit points alone, so the half-point floor
      // doesn't apply.
      if (s <= target.shields256)
      {
        target.shields256 -= s;
        continue;
      }
      // Only the part the shields couldn't hold goes on. A hit of 2560 against shield level 1 and
      // 1000 shields leaves 2304 - 1000 = 1304; one point of armour makes it 1048, and a 50
      // percent size factor 524.
      d = s - target.shields256;
      target.shields256 = 0;
    }
    int h = std::max(kHalfPoint, (d - armor256) * factor / 100);
    // Capping at the remaining hit points keeps them from going negative and leaves overkill out
    // of the returned sum.
    h = std::min(h, target.hp256);
    target.hp256 -= h;
    dealt += h;
  }
  return dealt;
}

int splashPercent(WeaponType weapon, int distance)
{
  if (weapon.outerSplashRadius() <= 0)
    return 0;
  // The radii are tested from the inside out, so a distance gets the strongest ring that contains
  // it.
  if (distance <= weapon.innerSplashRadius())
    return 100;
  if (distance <= weapon.medianSplashRadius())
    return 50;
  if (distance <= weapon.outerSplashRadius())
    return 25;
  return 0;
}

bool splashHitsOwn(WeaponType weapon)
{
  return weapon.explosionType() == ExplosionTypes::Radial_Splash ||
         weapon.explosionType() == ExplosionTypes::Nuclear_Missile;
}

SplashShape splashShape(WeaponType weapon)
{
  // The Lurker's and the flame weapons' shapes are chosen by weapon, ahead of the radius and
  // explosion type tests that would otherwise decide.
  if (weapon == WeaponTypes::Subterranean_Spines)
    return SplashShape::Line;
  if (weapon == WeaponTypes::Flame_Thrower || weapon == WeaponTypes::Flame_Thrower_Gui_Montag ||
      weapon == WeaponTypes::Flame_Thrower_Wall_Trap)
    return SplashShape::EnemyInFront;
  if (weapon.outerSplashRadius() <= 0)
    return SplashShape::None;
  const ExplosionType e = weapon.explosionType();
  if (e == ExplosionTypes::Radial_Splash)
    return SplashShape::Radial;
  if (e == ExplosionTypes::Enemy_Splash)
    return SplashShape::Enemy;
  if (e == ExplosionTypes::Air_Splash)
    return SplashShape::Air;
  if (e == ExplosionTypes::Nuclear_Missile)
    return SplashShape::Nuclear;
  return SplashShape::None;
}

double segmentBoxDistance(double x0, double y0, double x1, double y1, int left, int top, int right, int bottom)
{
  // Clip the segment against the box: any part inside means they touch.
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  // One entry per box edge: left, right, top, bottom. The segment is on the inner side of an edge
  // where p * t <= q, with t running from 0 at its start to 1 at its end.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  bool inside = true;
  for (int i = 0; i < 4 && inside; ++i)
  {
    // Parallel to this edge, the segment lies wholly on one side of it, and dividing by p would be
    // dividing by zero.
    if (p[i] == 0)
    {
      inside = q[i] >= 0;
      continue;
    }
    const double r = q[i] / p[i];
    // A negative p means the segment is entering, so t0 rises; otherwise it is leaving and t1
    // falls. From (0, 0) to (10, 0) against a box from x = 4 to 6 around y = 0, t0 becomes 0.4 and
    // t1 0.6, so they touch.
    if (p[i] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    inside = t0 <= t1;
  }
  if (inside)
    return 0;
  // Apart: the nearest pair has an end of the segment or a corner of the box in it.
  auto pointBox = [&](double x, double y) {
    const double ex = std::max({0.0, left - x, x - right});
    const double ey = std::max({0.0, top - y, y - bottom});
    return std::sqrt(ex * ex + ey * ey);
  };
  auto pointSegment = [&](double x, double y) {
    const double len2 = dx * dx + dy * dy;
    // A segment of zero length is treated as its starting point, which avoids a division by zero.
    const double t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
  };
  double best = std::min(pointBox(x0, y0), pointBox(x1, y1));
  for (int cx : {left, right})
    for (int cy : {top, bottom})
      best = std::min(best, pointSegment(cx, cy));
  return best;
}

int flightFrames(WeaponType weapon, int distance)
{
  // Flight speeds in px a frame; the rest strike at once.
  struct Flight
  {
    WeaponType weapon;
    int speed;
  };
  static const Flight kFlights[] = {
      {WeaponTypes::Fragmentation_Grenade, 16}, {WeaponTypes::Hellfire_Missile_Pack, 16},
      {WeaponTypes::Gemini_Missiles, 16},       {WeaponTypes::Longbolt_Missile, 16},
      {WeaponTypes::Halo_Rockets, 14},          {WeaponTypes::Needle_Spines, 16},
      {WeaponTypes::Acid_Spore, 8},             {WeaponTypes::Glave_Wurm, 12},
      {WeaponTypes::Seeker_Spores, 14},         {WeaponTypes::Corrosive_Acid, 10},
      {WeaponTypes::Phase_Disruptor, 12},       {WeaponTypes::Phase_Disruptor_Cannon, 12},
      {WeaponTypes::Anti_Matter_Missiles, 16},  {WeaponTypes::STS_Photon_Cannon, 12},
      {WeaponTypes::STA_Photon_Cannon, 12},     {WeaponTypes::Pulse_Cannon, 16},
  };
  for (const Flight& f : kFlights)
    if (f.weapon == weapon)
      return std::max(1, (std::max(0, distance) + f.speed - 1) / f.speed);
  return 0;
}

UpgradeType rangeUpgrade(UnitType unit, WeaponType weapon)
{
  if (unit == UnitTypes::Terran_Marine)
    return UpgradeTypes::U_238_Shells;
  // The weapon is tested too, so the Goliath's ground gun gains no range.
  if (unit == UnitTypes::Terran_Goliath && weapon == WeaponTypes::Hellfire_Missile_Pack)
    return UpgradeTypes::Charon_Boosters;
  if (unit == UnitTypes::Protoss_Dragoon)
    return UpgradeTypes::Singularity_Charge;
  if (unit == UnitTypes::Zerg_Hydralisk)
    return UpgradeTypes::Grooved_Spines;
  return UpgradeTypes::None;
}

int maxRangeFor(UnitType unit, WeaponType weapon, int rangeUpgradeLevel)
{
  int range = weapon.maxRange();
  if (unit == UnitTypes::Protoss_Reaver || unit == UnitTypes::Protoss_Carrier)
    range = 256;  // the Scarab's or Interceptor's own range is its flight, not the launcher's reach
  // Any level above zero gives the full bonus; it doesn't grow with the level.
  if (rangeUpgradeLevel <= 0)
    return range;
  UpgradeType up = rangeUpgrade(unit, weapon);
  if (up == UpgradeTypes::Charon_Boosters)
    return range + 96;
  if (up == UpgradeTypes::Singularity_Charge)
    return range + 64;
  if (up != UpgradeTypes::None)
    return range + 32;
  return range;
}

int attackCooldown(UnitType attacker, WeaponType weapon, bool stimmed, bool adrenal)
{
  int cd = weapon.damageCooldown();
  if (attacker == UnitTypes::Protoss_Carrier)
    cd = kInterceptorVolleyFrames;
  if (attacker == UnitTypes::Zerg_Zergling && adrenal)
    cd = 6;
  // Halving comes after the replacements above, so it acts on the final base value: 15 becomes 16
  // / 2 = 8.
  if (stimmed)
    cd = (cd + 1) / 2;
  // At least one frame passes between attacks, even for a weapon whose table cooldown is 0.
  return std::max(1, cd);
}
}  // namespace bwsim
