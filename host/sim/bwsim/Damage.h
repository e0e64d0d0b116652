#pragma once
// The game's damage model, weapon choice and weapon ranges, as plain functions of types and
// upgrade levels. Hit points and shields are in 1/256 points, as the world keeps them.
#include <BWAPI/UnitType.h>
#include <BWAPI/WeaponType.h>

namespace bwsim
{
// What the attacker's side brings to one attack.
struct AttackerStats
{
  BWAPI::WeaponType weapon = BWAPI::WeaponTypes::None;
  int hits = 1;          // hits per attack
  int weaponLevel = 0;   // the weapon's upgrade level
  int divisor = 1;       // divides the damage before armour (a glave's later hits)
};

// What the target's side has against it.
struct DefenderStats
{
  BWAPI::UnitType type = BWAPI::UnitTypes::None;
  int armorLevel = 0;    // the type's armour upgrade level
  int shieldLevel = 0;   // Plasma Shields level (Protoss)
  int hp256 = 0;
  int shields256 = 0;
};

// Percent of the damage the type deals against the size.
int sizeFactorPercent(BWAPI::DamageType damage, BWAPI::UnitSizeType size);

// The weapon `attacker` uses against `target`: air for flyers (lifted buildings included),
// ground otherwise. None when it has none for that layer. The Reaver fires Scarabs, the
// Carrier strikes with its Interceptors' Pulse Cannons.
BWAPI::WeaponType weaponAgainst(BWAPI::UnitType attacker, BWAPI::UnitType target);
BWAPI::WeaponType weaponAgainst(BWAPI::UnitType attacker, bool air);
bool targetIsAir(BWAPI::UnitType target);

// Hits one attack lands: the unit table's count times the weapon's own factor, with the
// game's Firebat at 2.
int hitsPerAttack(BWAPI::UnitType attacker, BWAPI::WeaponType weapon);

// Applies one attack (all its hits) at `percent` of full strength (splash), divided by the
// attack's divisor; returns the hit point damage dealt in 1/256 points. Shields absorb first, at full rate less their armour;
// then armour, the size factor and the half-point floor apply to what remains, per hit.
int applyAttack(const AttackerStats& attack, DefenderStats& target, int percent = 100);

// Splash strength in percent at an edge distance from the impact: 100 within the inner
// radius, 50 within the median, 25 within the outer, else 0. Weapons without splash: 0.
int splashPercent(BWAPI::WeaponType weapon, int distance);
// Splash that strikes own and allied units too (the Siege Tank, mines, Scarabs, the nuke).
bool splashHitsOwn(BWAPI::WeaponType weapon);

// Where a weapon's splash falls.
enum class SplashShape
{
  None,          // the target alone
  Radial,        // every unit around the impact, own ones too (Siege Mode, Spider Mine, Storm)
  Enemy,         // enemies around the impact (Archon, Scarab)
  EnemyInFront,  // enemies around the impact on the far side of the attacker (the Firebat's flame)
  Line,          // enemies along the attacker's line to the target, out to its range (Lurker)
  Air,           // enemy flyers around the impact (Valkyrie, Corsair)
  Nuclear        // everything around the impact, flyers and ground alike
};
SplashShape splashShape(BWAPI::WeaponType weapon);

// Edge distance from a box (inclusive pixel bounds) to the segment (x0, y0)-(x1, y1); 0 when
// they touch.
double segmentBoxDistance(double x0, double y0, double x1, double y1, int left, int top, int right, int bottom);

// Frames an attack of `weapon` takes to reach a target `distance` px away (centre to centre):
// 0 for the weapons whose damage lands at once (melee, beams, shells that appear on the
// target), at least 1 for the missiles and spores that fly.
int flightFrames(BWAPI::WeaponType weapon, int distance);

// The weapon's maximum range for that unit with its owner's range upgrade level (U-238 Shells,
// Charon Boosters, Singularity Charge, Grooved Spines), in pixels.
int maxRangeFor(BWAPI::UnitType unit, BWAPI::WeaponType weapon, int rangeUpgradeLevel);
// The upgrade that extends the weapon's range for that unit; None when there is none.
BWAPI::UpgradeType rangeUpgrade(BWAPI::UnitType unit, BWAPI::WeaponType weapon);

// Edge distance within [minRange, maxRange].
inline bool inRange(int distance, int minRange, int maxRange)
{
  return distance >= minRange && distance <= maxRange;
}

// Cooldown frames of an attack: halved (rounded up) by Stim Packs; Adrenal Glands give the
// Zergling 6 frames.
int attackCooldown(BWAPI::UnitType attacker, BWAPI::WeaponType weapon, bool stimmed, bool adrenal);
}  // namespace bwsim
