#pragma once
// Combat: target acquisition (idle, guarding, holding, attack-moving and patrolling units, and
// armed buildings), attacks with the game's weapons, damage, cooldowns and ranges, splash,
// shields and regeneration, deaths with the killer's kill count and the players' scores.
// Runs once a frame after movement, units in id order; missiles land first, in firing order.
#include "bwsim/Damage.h"
#include "bwsim/Missiles.h"

namespace bwsim
{
class World;
struct UnitState;

namespace combat
{
// How far an idle unit chases from its guard point before it gives up and walks back.
constexpr int kGuardLeash = 320;

// Where an attack lands and what its splash may strike.
struct Impact
{
  int x = 0, y = 0;          // the impact point
  int fromX = 0, fromY = 0;  // where the attack came from: the line's start, the flame's side
  int reach = 0;             // a line's length from its start
  int skip = -1;             // the target, struck in full already
  bool air = false;          // the target's layer
};

// Upgrade level and research of a player; 0 / false for out-of-range ids.
int upgradeLevel(const World& world, int player, BWAPI::UpgradeType upgrade);
bool hasResearched(const World& world, int player, BWAPI::TechType tech);

// Cloaked or burrowed: only a detector shows it to an enemy.
bool hidden(const UnitState& unit);
bool detectedBy(const UnitState& unit, int player);
// Whether `attacker` may pick `target` at all (alive, not inside, not invincible, detected).
bool targetable(const World& world, const UnitState& attacker, const UnitState& target);
// The weapon `attacker` uses on `target` now: None when it has none for that layer, or
// cannot fire now (an unburrowed Lurker, a Bunker without a load...).
BWAPI::WeaponType weaponFor(const World& world, const UnitState& attacker, const UnitState& target);
// Maximum range with the owner's upgrades, and +32 for infantry firing from a Bunker.
int rangeOf(const World& world, const UnitState& attacker, BWAPI::WeaponType weapon);
// Edge to edge from the attacker (or its Bunker) to the target, within min and max range.
bool inWeaponRange(const World& world, const UnitState& attacker, const UnitState& target);

// One attack of `weapon` from `attacker` on `target`: its damage and splash at once, or a
// missile that lands them after its flight (flightFrames); deaths included.
void fire(World& world, UnitState& attacker, UnitState& target, BWAPI::WeaponType weapon);
// A missile's damage and splash where it lands.
void land(World& world, const Missile& missile);
// Damage from any source (spells, mines); `attacker` may be kNoUnit. Kills at 0 HP.
void damage(World& world, int attacker, UnitState& target, const AttackerStats& attack, int percent);
// A fixed amount in 1/256 points, armour and size aside (the nuke): the matrix takes it
// first, then shields, then hit points. Kills at 0 HP.
void damagePoints(World& world, int attacker, UnitState& target, int points256);
// Splash of `weapon` in its shape (splashShape) on every unit other than the impact's `skip`
// and the attacker.
void splash(World& world, int attacker, int attackerPlayer, BWAPI::WeaponType weapon, const AttackerStats& stats,
            const Impact& impact);
// The same around (x, y), coming from there.
void splash(World& world, int attacker, int attackerPlayer, BWAPI::WeaponType weapon, const AttackerStats& stats,
            int x, int y, int skip, bool air);
// A death by damage: the killer's kill count, the scores, the world's death.
void kill(World& world, int killer, UnitState& victim);

void step(World& world);
}  // namespace combat
}  // namespace bwsim
