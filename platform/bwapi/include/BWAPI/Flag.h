// Switches a module may turn on in onStart (Game::enableFlag).
// Guarantees: the values are 3.7's.
#pragma once

namespace BWAPI
{
namespace Flag
{
enum Enum
{
  // The module sees the whole map, fog of war ignored.
  CompleteMapInformation = 0,
  // The human player may give commands beside the module.
  UserInput = 1,
  Max
};
}  // namespace Flag
}  // namespace BWAPI
