#pragma once
// What every process of a match builds the same way: the terrain from the map file, the
// players, the scenario, and a World started from them. Host and players call makeWorld with
// one MatchConfig, so their simulations start identical.
#include "Options.h"
#include "Scenario.h"

#include <bwsim/World.h>

#include <memory>
#include <string>
#include <vector>

namespace bwhost
{
struct MatchConfig
{
  Options options;
  bwsim::Terrain terrain;
  std::string mapPath;
  Scenario scenario;
  std::vector<bwsim::PlayerSetup> setups;  // slot order
  std::vector<bool> randomRace;
  std::vector<std::string> modules;        // absolute library paths; "idle"
  int players() const { return static_cast<int>(setups.size()); }
};

// Reads the map and scenario and checks the players against them. Throws UsageError (bad
// arguments, unreadable or malformed files). The outputs are checkOutputsApart's.
MatchConfig prepareMatch(const Options& options, const std::string& defaultMap);

// Refuses (UsageError) a --memory-limit below what every player reserves before its module runs.
void checkMemoryLimit(int memoryLimitMb);

// Refuses (UsageError, naming both) what the match would lose or harm, by one list of what it
// reads, writes and makes: an output that is, once its links are resolved, a file the match
// reads (the map, the scenario, a module library, bwhost, bwplayer, a file of the data folder
// `dataDir`, one of the map's cache files under --keep-caches) or the file of another output,
// the copies back of --keep-caches among the outputs; an output at the path of a folder bwhost
// makes, or in one (--keep-caches DIR, --game-dir DIR, a game folder DIR/player-N); and an input,
// the data folder and the --keep-caches folder among them, in a game folder the match replaces.
// A character device (/dev/null, a terminal) may take several outputs. Then an output that cannot
// be written, and a --keep-caches folder that cannot be made or written in.
void checkOutputsApart(const MatchConfig& config, const std::string& dataDir);

bwsim::Terrain terrainFromMapFile(const std::string& path);

// A world with the match's players, started, with the scenario's frame-0 actions applied.
std::unique_ptr<bwsim::World> makeWorld(const MatchConfig& config);

// Test only: with BWHOST_TEST_DIVERGE=SLOT:FRAME in the environment, player SLOT's process (or,
// for SLOT "host", bwhost's own) gives a player one mineral after simulating FRAME, so that the
// state hashes must disagree. The frame for `slot` (-1: the host), or -1.
int testDivergenceFrame(int slot);

// The scenario's actions for the world's current frame: spawns now, orders as records for the
// next step. Frame 0's are part of makeWorld.
void applyScenario(bwsim::World& world, const Scenario& scenario, int frame);
}  // namespace bwhost
