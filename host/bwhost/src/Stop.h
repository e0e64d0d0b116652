#pragma once
// A stop signal (SIGTERM, SIGINT, SIGHUP) ends a match early. Interrupted unwinds the match, which
// ends the players and removes the temporary game folder; bwhost then ends as the signal ends a
// process.
#include <stdexcept>
#include <string>

namespace bwhost
{
struct Interrupted : std::runtime_error
{
  explicit Interrupted(int sig) : std::runtime_error("stopped by signal " + std::to_string(sig)), signal(sig) {}
  int signal;
};
}  // namespace bwhost
