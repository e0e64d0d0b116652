#pragma once
// Mining trips: a worker walks to its resource (MoveToMinerals / MoveToGas), waits while
// another worker uses it (WaitForMinerals / WaitForGas), works it (MiningMinerals /
// HarvestGas, with the order timer counting down), carries the cargo to the nearest completed
// own depot (ReturnMinerals / ReturnGas) and goes back, never passing through PlayerGuard.
// 8 minerals or 8 gas a trip, 2 gas from a depleted geyser; a mined-out field disappears.
#include <BWAPI/Error.h>

namespace bwsim
{
class World;
struct UnitState;

namespace economy
{
constexpr int kMineralsPerTrip = 8;
constexpr int kGasPerTrip = 8;
constexpr int kDepletedGasPerTrip = 2;
constexpr int kMiningFrames = 81;
// The hand-over at the depot, with the cargo still carried.
constexpr int kDeliveryFrames = 20;
constexpr int kHarvestGasFrames = 37;

BWAPI::Error checkGather(const World& world, const UnitState& worker, const UnitState& resource);
void gather(World& world, int worker, int resource);
BWAPI::Error checkReturnCargo(const World& world, const UnitState& worker);
void returnCargo(World& world, int worker);
// The nearest completed own resource depot; -1 when there is none.
int nearestDepot(const World& world, const UnitState& worker);
bool isMineralOrder(const UnitState& unit);
bool isGasOrder(const UnitState& unit);
// Stops a worker's trip: frees its resource; the cargo stays carried.
void leaveTrip(World& world, UnitState& worker);
void step(World& world);
}  // namespace economy
}  // namespace bwsim
