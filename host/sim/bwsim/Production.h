#pragma once
// Production: training queues of five (price and supply taken when queued, the head of the
// queue exists as an incomplete unit inside its producer), larvae (three per Hatchery, Lair or
// Hive at most, one every kLarvaFrames), eggs and the two-in-one-egg units, unit morphs
// (Lurker, Guardian, Devourer) and building morphs (Lair, Hive, colonies, Greater Spire),
// and add-ons.
#include "bwsim/Command.h"

#include <BWAPI/Error.h>
#include <BWAPI/UnitType.h>

namespace bwsim
{
class World;

namespace production
{
constexpr int kLarvaFrames = 342;
constexpr int kMaxLarvae = 3;

// canMake: money, supply, requirements; with a builder also its owner, type and add-on.
BWAPI::Error checkMake(const World& world, int player, int builder, BWAPI::UnitType type,
                       const Budget& committed);
BWAPI::Error checkTrain(const World& world, int unit, BWAPI::UnitType type, const Budget& committed);
void train(World& world, int unit, BWAPI::UnitType type);
BWAPI::Error checkCancelTrain(const World& world, int unit, int slot);
void cancelTrain(World& world, int unit, int slot);
BWAPI::Error checkMorph(const World& world, int unit, BWAPI::UnitType type, const Budget& committed);
void morph(World& world, int unit, BWAPI::UnitType type);
BWAPI::Error checkCancelMorph(const World& world, int unit);
void cancelMorph(World& world, int unit);
BWAPI::Error checkBuildAddon(const World& world, int unit, BWAPI::UnitType type, const Budget& committed);
void buildAddon(World& world, int unit, BWAPI::UnitType type);
BWAPI::Error checkCancelAddon(const World& world, int unit);
void cancelAddon(World& world, int unit);
// The supply a larva or unit morph into `type` takes (a pair counts twice).
int morphSupply(BWAPI::UnitType type);
// Three larvae for a depot (start units).
void spawnLarvae(World& world, int depot, int count);
void step(World& world);
}  // namespace production
}  // namespace bwsim
