#pragma once
// Construction and placement. canBuildHere's rules: footprint on the map and buildable (a
// refinery on a free geyser instead), no landed building or ground unit in the way but the
// builder, no depot within 3 tiles of a resource, creep for Zerg buildings (but Hatchery and
// Extractor) and none for the others, Pylon power for Protoss buildings, explored tiles when
// asked. The three flows: a Drone becomes its building; an SCV builds it while it stays (and
// may leave and resume); a Probe starts a warp-in and goes.
#include "bwsim/Command.h"

#include <BWAPI/Error.h>
#include <BWAPI/UnitType.h>

namespace bwsim
{
class World;

namespace construction
{
BWAPI::Error canBuildHere(const World& world, int player, int builder, int tx, int ty,
                          BWAPI::UnitType type, bool checkExplored);
// Power over a footprint from the player's completed Pylons.
bool hasPower(const World& world, int player, int tx, int ty, int width, int height);
bool hasPowerAt(const World& world, int player, int x, int y);
BWAPI::Error checkBuild(const World& world, int worker, int tx, int ty, BWAPI::UnitType type,
                        const Budget& committed);
void build(World& world, int worker, int tx, int ty, BWAPI::UnitType type);
// An SCV resuming an abandoned building.
BWAPI::Error checkResume(const World& world, int worker, int building);
void resume(World& world, int worker, int building);
BWAPI::Error checkCancelConstruction(const World& world, int building);
void cancelConstruction(World& world, int building);
BWAPI::Error checkHalt(const World& world, int worker);
void halt(World& world, int worker);
// The geyser whose top-left tile is (tx, ty), free of any refinery; -1 otherwise.
int geyserAt(const World& world, int tx, int ty);
void step(World& world);
}  // namespace construction
}  // namespace bwsim
