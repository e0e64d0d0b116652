#pragma once
// The truth about one player: stock, totals, supply, research and the match result.
#include <BWAPI/Race.h>

#include <array>
#include <string>
#include <vector>

namespace bwsim
{
// Races by id: Zerg 0, Terran 1, Protoss 2.
constexpr int kSupplyRaces = 3;
constexpr int kSupplyCap = 400;

struct PlayerState
{
  std::string name;
  BWAPI::Race race = BWAPI::Races::None;
  bool randomRace = false;    // chose Random: others read Unknown until they see a unit
  int playerType = 2;         // PlayerTypes::Player; Neutral is 7
  int force = -1;             // index into the world's forces; -1 none
  bool neutral = false;
  bool observer = false;
  int startX = -1, startY = -1;  // start tile; -1 none

  int minerals = 0, gas = 0;
  int gatheredMinerals = 0, gatheredGas = 0;
  int spentMinerals = 0, spentGas = 0;
  int refundedMinerals = 0, refundedGas = 0;
  int repairedMinerals = 0, repairedGas = 0;
  int killScore = 0, razingScore = 0;

  std::array<int, kSupplyRaces> supplyUsed{};
  std::array<int, kSupplyRaces> supplyTotal{};

  std::vector<char> researched;     // by tech id
  std::vector<char> researching;
  std::vector<int> upgradeLevel;    // by upgrade id
  std::vector<char> upgrading;

  // Per unit type id: own units of that exact type, completed and not.
  std::vector<int> completedCount;
  std::vector<int> incompleteCount;
  // Per unit type id: completed units that meet a requirement for that type (S25 successors).
  std::vector<int> requirementCount;
  // Per unit type id: the refineries that died or were cancelled; each became its geyser again,
  // so its unit shows no loss.
  std::vector<int> refineriesLost;

  bool hadBuilding = false;  // only a player who had a building can lose them all
  bool left = false;
  bool defeated = false;
  bool won = false;
  int leftFrame = -1;
};
}  // namespace bwsim
