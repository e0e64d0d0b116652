#pragma once
// Unit abilities and statuses: detection, siege and unsiege, burrow, cloak with its energy
// drain, Stim Packs, loading into Bunkers and transports, SCV repair at its cost, Medic
// healing, Spider Mines, the Scanner Sweep and the Terran spells, energy regeneration and the
// status timers. Commands reach here through World::check and World::apply.
#include "bwsim/Command.h"

#include <BWAPI/Error.h>
#include <BWAPI/TechType.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>

namespace bwsim
{
class World;
struct UnitState;

namespace abilities
{
// Frames of the transitions and the statuses.
constexpr int kSiegeFrames = 36;
constexpr int kBurrowFrames = 12;
constexpr int kStimFrames = 296;
constexpr int kMatrixFrames = 1344;
constexpr int kMatrixPoints = 250;
constexpr int kLockdownFrames = 1048;
constexpr int kIrradiateFrames = 296;
constexpr int kScanFrames = 262;
constexpr int kMineArmFrames = 24;

// The upgrade that speeds the type up (Metabolic Boost, Ion Thrusters...), or None; and the
// type's top speed in px a frame with or without it.
BWAPI::UpgradeType speedUpgrade(BWAPI::UnitType type);
double topSpeed(BWAPI::UnitType type, bool upgraded);
// The unit's top speed now in 1/256 px a frame: its owner's speed upgrade, and half again
// while stimmed.
int topSpeed256(const World& world, const UnitState& unit);

// The upgrade that raises the type's maximum energy by 50 (the reactors and their kin), or
// None; and a unit's maximum energy with its owner's upgrades.
BWAPI::UpgradeType energyUpgrade(BWAPI::UnitType type);
int maxEnergy(const World& world, int player, BWAPI::UnitType type);

// Techs usable without research (Scanner Sweep, Defensive Matrix, Healing, the nuke), and the
// Lurker's burrow.
bool available(const World& world, int player, BWAPI::TechType tech);
// A right click of `unit` on `target` that means loading one into the other.
bool isLoadClick(const World& world, const UnitState& unit, const UnitState& target);

// Commands the abilities own: their own, load clicks, and moves of units that cannot move now
// (burrowed, in a transition, locked down) or queue behind an unburrow.
bool handles(const World& world, const Command& command);
BWAPI::Error check(const World& world, const Command& command);
void apply(World& world, const Command& command);

// Detection masks; before combat picks its targets.
void detect(World& world);
// Transitions, timers, energy, repair, healing, mines, loading; once a frame.
void step(World& world);
}  // namespace abilities
}  // namespace bwsim
