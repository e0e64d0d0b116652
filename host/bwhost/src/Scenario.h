#pragma once
// A scenario: extra units and research at the start, timed spawns and timed orders for
// scripted players, read from the text format of host/bwhost/SCENARIO.md. Errors name the file and line.
#include <stdexcept>
#include <string>
#include <vector>

namespace bwhost
{
struct ScenarioError : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

constexpr int kNeutralPlayer = -2;  // "neutral" in a scenario file

struct ScenarioAction
{
  enum Kind { Spawn, AttackMove, Move, Research };
  Kind kind = Spawn;
  int line = 0;
  int frame = 0;          // 0 for the start units
  int player = 0;         // player index, or kNeutralPlayer
  int unitType = -1;      // Spawn: the type; orders: the units' type, -1 for all; Research: the tech
  int x = 0, y = 0;       // pixels
  int count = 1;          // Spawn only
};

struct Scenario
{
  std::string path;
  std::vector<ScenarioAction> actions;  // sorted by frame, file order within a frame
  // Throws ScenarioError ("path:line: ...") for a player index not below `players`.
  void checkPlayers(int players) const;
  // Throws ScenarioError ("path:line: ...") for a point, or a unit of a group, off a map of
  // `width` x `height` pixels.
  void checkPlaces(int width, int height) const;
};

// Where unit k (from 0) of a spawn stands: a group stands in rows of five around the point, a
// unit's width apart.
void spawnPlace(const ScenarioAction& spawn, int k, int& x, int& y);

// Every point must lie on a map of `mapWidth` x `mapHeight` pixels, by default the largest.
constexpr int kLargestMapPixels = 256 * 32;
Scenario loadScenario(const std::string& path, int mapWidth = kLargestMapPixels, int mapHeight = kLargestMapPixels);
Scenario parseScenario(const std::string& text, const std::string& sourceName, int mapWidth = kLargestMapPixels,
                       int mapHeight = kLargestMapPixels);
}  // namespace bwhost
