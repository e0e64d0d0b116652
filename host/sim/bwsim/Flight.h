#pragma once
// Lift-off and landing of Terran buildings. A lifted building keeps its type and flies: it
// moves straight, blocks neither placement nor paths, makes and researches nothing, and leaves
// its add-on behind to the neutral player. land(tile) flies it over the footprint, checks the
// placement rules there and sets it down; an add-on standing at the new site's add-on place
// (x + 4, y + 1) that the building makes attaches and goes to the lander's player.
//
// Orders: LiftingOff while it rises, Nothing in the air, BuildingLand on the way to the site
// and while it sets down. Commands on a building in the air or on its way up or down reach
// here through World::check and World::apply.
#include "bwsim/Command.h"

#include <BWAPI/Error.h>

namespace bwsim
{
class World;

namespace flight
{
// Frames a building takes to rise and to set down.
constexpr int kLiftFrames = 32;
constexpr int kLandFrames = 32;

bool handles(const World& world, const Command& command);
BWAPI::Error check(const World& world, const Command& command);
void apply(World& world, const Command& command);
// Rising, the flight to a landing site, setting down; once a frame after movement.
void step(World& world);
}  // namespace flight
}  // namespace bwsim
