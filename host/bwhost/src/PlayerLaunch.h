#pragma once
// Starting a player process. bwhost forks; the child enters the player's game folder, leads a
// session (so a process group, and a scheduling group) of its own, dies with bwhost, and becomes the player program (bwplayer, beside
// bwhost) by exec, which forks the player itself beside a reaper of its orphans. So a player
// starts from a fresh address space, the same in every match that is the same game: none of
// bwhost's heap, arguments or environment, address-space randomisation off, a fixed
// environment (BWAI_SEED, and in the sanitizer build the sanitizers' own variables), an 8 MiB
// stack limit, no CAP_SYS_RESOURCE, and no descriptors but the standard three, its exchange
// and its module library. A module that orders the objects it allocates by their
// addresses then plays the same match whatever bwhost watches and wherever its files lie.
#include "Channel.h"

#include <string>
#include <sys/types.h>

namespace bwhost
{
// The player program's descriptors.
constexpr int kExchangeFd = 3;  // the Channel's memory file
constexpr int kModuleFd = 4;    // the module library, open for reading
// The name the player loads its library by: one length whatever the library's path.
constexpr const char* kModuleName = "/proc/self/fd/4";

// The player program bwhost starts: bwplayer beside bwhost's own binary.
std::string playerProgramPath();

class PlayerProgram
{
public:
  // Opens the player program beside bwhost's binary (runtime_error when it is missing) and
  // asks once whether randomisation can be switched off for the players; when the system
  // refuses, warns on stderr and the players run with it.
  PlayerProgram();
  ~PlayerProgram();
  PlayerProgram(const PlayerProgram&) = delete;
  PlayerProgram& operator=(const PlayerProgram&) = delete;

  // Forks the player in `folder`, its library `module` (a path), its channel already holding
  // its setup, under a memory limit of `memoryLimitMb` MB (0: none). Returns the id of the
  // process it forked (the player's reaper, which goes as the player goes), also the id of the
  // player's session and process group, which exist by then. What fails in the child before the player program runs comes up the
  // channel as a crash.
  pid_t start(Channel& channel, const std::string& module, const std::string& folder, uint32_t seed,
              int memoryLimitMb) const;

private:
  int fd_ = -1;
  int persona_ = -1;  // the players' personality; -1: leave it as it is
};

// A player's crash reason with its library's path in place of kModuleName.
std::string withModulePath(std::string reason, const std::string& module);
}  // namespace bwhost
