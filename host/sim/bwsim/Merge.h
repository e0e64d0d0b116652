#pragma once
// Archon merges: useTech(Archon_Warp, other) on two High Templar, useTech(Dark_Archon_Meld,
// other) on two Dark Templar. Both walk to each other (ArchonWarp / DarkArchonMeld); when they
// meet the one with the lower id becomes the Archon (the same unit, a morph) at the midpoint,
// the other goes (a death), and the Archon forms for its type's build time
// (CompletingArchonsummon, incomplete) before it completes.
#include "bwsim/Command.h"

#include <BWAPI/Error.h>

namespace bwsim
{
class World;

namespace merge
{
// Edge distance at which the two templar merge.
constexpr int kMergeDistance = 8;

bool handles(const Command& command);
BWAPI::Error check(const World& world, const Command& command);
void apply(World& world, const Command& command);
// The walks, the merges and the forming Archons; once a frame after movement.
void step(World& world);
}  // namespace merge
}  // namespace bwsim
