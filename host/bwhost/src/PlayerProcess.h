#pragma once
// The player side of a match: runs in a forked process of its own, in the player's game
// folder, with BWAI_SEED and srand set from the match seed. It builds the same world as the
// host, loads the module library fresh, and plays the lockstep: report a frame, wait for the
// Step, apply it, step the world, deliver the next frame. Never returns.
#include "Channel.h"
#include "MatchSetup.h"

#include <string>
#include <sys/types.h>

namespace bwhost
{
[[noreturn]] void runPlayer(const MatchConfig& config, int slot, Channel& channel, pid_t host, const std::string& folder);
}  // namespace bwhost
