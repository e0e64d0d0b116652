#pragma once
// What keeps the processes of a match inside it, without privileges. bwhost and every player's
// reaper (the process bwhost starts, whose child runs the module: player_main.cpp) adopt the
// orphans among their descendants (Linux's child subreaper), so a process a module started, in
// whatever session or group, stays below bwhost: the reaper reaps it when it exits during the
// match, and once its player is gone, bwhost ends it and whatever it started in turn. And the
// limits a player process runs under, which every process it starts inherits.
#include <string>
#include <sys/types.h>
#include <vector>

namespace bwhost
{
// Makes the calling process the new parent of every descendant that loses its own.
void adoptOrphans();

// Kills every child of this process that is not one of `players`, reaps it, and goes on with
// the children it leaves, until none is left. The players stay as they are.
void endStrays(const std::vector<pid_t>& players);

// Whether this build limits a player's memory: the address sanitizer's shadow memory takes far
// more address space than any limit worth setting.
bool memoryLimitApplies();

// In a player process, before the module is loaded: at most `limitMb` MB of address space (0:
// no limit), the platform's own reservations included, and no CAP_SYS_RESOURCE (in no set,
// where the bounding set can be changed), which could raise it again. For tests only,
// BWHOST_TEST_FILE_LIMIT=BYTES in the environment also limits the files the player writes to
// BYTES, with SIGXFSZ ignored so that the write fails instead of killing the process.
void limitPlayer(int limitMb);

// How a player went out whose allocation failed (a std::bad_alloc escaped, or the loader found
// no room for its library), under the limit this process runs under. Its one allocation has the
// same size whatever the limit, so the player's heap does not follow the option.
std::string outOfMemoryReason();

// After the loader failed on the library open at `fd`: whether the limit this process runs
// under is what stopped it, the span of the library's loadable segments (which the loader
// maps in one piece first) not fitting in the address space left.
bool libraryOverMemoryLimit(int fd);
}  // namespace bwhost
