#pragma once
// What a player process is told of its match: only what defines the game (the map's terrain,
// the seed, the frame limit, the players, the scenario and the player's own --say lines), never
// a path or an option that only observes the match. A module's play may follow where its own
// objects lie in memory, so the player's heap must be the same whatever bwhost was asked to
// watch or where its files lie; what the player decodes here is the first thing on it.
#include "MatchSetup.h"

#include <string>

namespace bwhost
{
struct PlayerSetup
{
  int slot = 0;
  uint32_t seed = 1;
  int frames = 0;
  int divergeAt = -1;  // testDivergenceFrame(slot), read by bwhost: the player's environment is fixed
  bwsim::Terrain terrain;
  std::vector<bwsim::PlayerSetup> players;  // slot order
  std::vector<bool> randomRace;
  std::vector<ScenarioAction> actions;
  std::vector<SaySpec> says;  // this player's only
};

PlayerSetup playerSetup(const MatchConfig& config, int slot);

// The match as the player's world needs it (makeWorld); no options beyond the seed and frames.
MatchConfig matchConfig(const PlayerSetup& setup);

std::string encode(const PlayerSetup& setup);
// Throws WireError for bytes that are not a setup.
PlayerSetup decodePlayerSetup(const std::string& bytes);
}  // namespace bwhost
