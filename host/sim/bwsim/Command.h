#pragma once
// A command record: what one player asked of one unit (or of the game), in plain ids, so it
// can be exchanged between processes and applied in the same order everywhere.
#include <cstdint>
#include <string>

namespace bwsim
{
// Command types: the ids of BWAPI::UnitCommandTypes, and one player-level record.
enum CommandId
{
  kAttackMove = 0, kAttackUnit = 1, kBuild = 2, kBuildAddon = 3, kTrain = 4, kMorph = 5,
  kResearch = 6, kUpgrade = 7, kSetRallyPosition = 8, kSetRallyUnit = 9, kMove = 10,
  kPatrol = 11, kHoldPosition = 12, kStop = 13, kFollow = 14, kGather = 15, kReturnCargo = 16,
  kRepair = 17, kBurrow = 18, kUnburrow = 19, kCloak = 20, kDecloak = 21, kSiege = 22,
  kUnsiege = 23, kLift = 24, kLand = 25, kLoad = 26, kUnload = 27, kUnloadAll = 28,
  kUnloadAllPosition = 29, kRightClickPosition = 30, kRightClickUnit = 31,
  kHaltConstruction = 32, kCancelConstruction = 33, kCancelAddon = 34, kCancelTrain = 35,
  kCancelTrainSlot = 36, kCancelMorph = 37, kCancelResearch = 38, kCancelUpgrade = 39,
  kUseTech = 40, kUseTechPosition = 41, kUseTechUnit = 42, kPlaceCOP = 43,
  kCommandLeaveGame = 1000
};

struct Command
{
  int player = -1;
  int unit = -1;      // unit id; -1 for player-level records
  int type = 0;       // BWAPI::UnitCommandTypes id, or kCommandLeaveGame
  int target = -1;    // target unit id; -1 none
  int x = 0, y = 0;   // position (pixels) or tile, by command type
  int extra = 0;      // unit/tech/upgrade type id, train slot
  bool shift = false;
};

// What a player has committed but the world has not applied yet: the issuing view's
// immediate observables, subtracted from what the world says the player has.
struct Budget
{
  int minerals = 0;
  int gas = 0;
  int supply = 0;
};

// A chat line sent by a player; delivered to the others at the next frame.
struct ChatLine
{
  int frame = 0;
  int player = -1;
  bool toAllies = false;
  std::string text;
};
}  // namespace bwsim
