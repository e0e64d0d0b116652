#pragma once
// A stop signal (SIGTERM, SIGINT, SIGHUP) ends a match early. Interrupted unwinds the match, which
// ends the players and removes the temporary game folder; bwhost then ends as the signal ends a
// process.
#include <csignal>
#include <stdexcept>
#include <string>

namespace bwhost
{
// The stop signal bwhost's handler caught during this match (0: none), so that an output that
// would wait after it does not begin to.
inline volatile std::sig_atomic_t stopSignal = 0;

struct Interrupted : std::runtime_error
{
  explicit Interrupted(int sig) : std::runtime_error("stopped by signal " + std::to_string(sig)), signal(sig) {}
  int signal;
};
}  // namespace bwhost
