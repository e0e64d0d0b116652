#pragma once
// The player side of a match, in the player program (bwplayer; see PlayerLaunch.h for how it
// starts): builds the same world as the host from its setup, loads the module library fresh,
// and plays the lockstep: report a frame, wait for the Step, apply it, step the world, deliver
// the next frame. What it allocates itself does not depend on what bwhost asks of the reports,
// so the module's heap follows the game alone. Never returns.
#include "Channel.h"
#include "PlayerSetup.h"

#include <sys/types.h>

namespace bwhost
{
[[noreturn]] void runPlayer(const PlayerSetup& setup, Channel& channel, pid_t host);
}  // namespace bwhost
