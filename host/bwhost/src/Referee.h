#pragma once
// The host side of a match: makes the game folders, forks one process per module player,
// runs its own copy of the world in lockstep with them, enforces the time limits, compares
// the state hashes, takes the snapshots and gathers the result.
#include "FrameStats.h"
#include "MatchSetup.h"
#include "Stop.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace bwhost
{
struct PlayerResult
{
  int index = 0;
  std::string name, race, module;
  std::string result = "draw";  // "win", "loss", "draw"
  bool crashed = false;
  bool left = false;
  bool timedOut = false;        // reached a time limit or hung
  std::string why;              // how it went out, for the summary
  int outFrame = -1;
  FrameStats times;
  int mineralsGathered = 0, gasGathered = 0, kills = 0, unitsLost = 0, supplyUsed = 0;
  // By type: each unit once for each type it completed as (each refinery on a geyser as one),
  // and the frame the first one did.
  std::map<std::string, int> completed, firstCompleted, upgraded;
  std::vector<std::string> researched;
  // The units living at the end (unfinished ones too) and those that died, by type: a refinery
  // destroyed or cancelled among them, not a worker its building used up. A spell (a Scanner
  // Sweep) is no unit here, nor in unitsLost or completed.
  std::map<std::string, int> alive, lost;
};

struct TextLine
{
  int frame = 0;
  int player = 0;
  std::string text;
  bool toAllies = false;
};

struct MatchResult
{
  std::string map, mapHash;
  uint32_t seed = 0;
  int frames = 0;
  std::string end;  // "elimination", "frame-limit", "left", "crash", "time-limit"
  int winner = -1;
  std::vector<PlayerResult> players;
  std::vector<TextLine> chat, screen;
  std::vector<std::string> writeErrors;  // snapshots and the hash trace that could not be written
};

// Plays the match. Throws std::runtime_error on an internal failure (a divergence among
// the processes, a failed fork); a module's failures are part of the result.
MatchResult playMatch(const MatchConfig& config, const std::string& dataDir);
}  // namespace bwhost
