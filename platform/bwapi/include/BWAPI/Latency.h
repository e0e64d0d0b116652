// The game's command latency settings, in frames.
// Guarantees: the values are 3.7's.
#pragma once

namespace BWAPI
{
namespace Latency
{
enum Enum
{
  SinglePlayer = 2,
  LanLow = 5,
  LanMedium = 7,
  LanHigh = 9,
  BattlenetLow = 14,
  BattlenetMedium = 19,
  BattlenetHigh = 24
};
}  // namespace Latency
}  // namespace BWAPI
