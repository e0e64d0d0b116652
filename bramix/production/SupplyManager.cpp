/*
 * Orders supply providers before production runs out of room. Every 26 frames or more, update
 * estimates what the current producers could soon use and compares that with the supply already
 * planned; when it falls short, one provider goes to the build order manager. getSupplyTime
 * answers separately, from the game's own units, when a given supply will be reached.
 */
#include "production/SupplyManager.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/UnitListRegistry.h"
#include "production/BuildOrderManager.h"

#include <algorithm>
#include <climits>
#include <map>

using namespace BWAPI;

namespace
{
constexpr int SupplyCap = 400;
constexpr int ProviderPriority = 1000;
}  // namespace

// The bands are not monotonic: 15 used gives -1, 25 gives 0, 35 gives -1 and 90 gives -6. A
// negative margin makes the provider come later.
int SupplyManager::margin(int used)
{
  if (used > 80)
    return -6;
  if (used > 60)
    return -4;
  if (used > 40)
    return -2;
  if (used > 30)
    return -1;
  if (used > 20)
    return 0;
  if (used > 10)
    return -1;
  return 0;
}

void SupplyManager::update()
{
  if (buildOrderManager == nullptr || gameState == nullptr || playerProfile == nullptr)
    return;
  const int frame = gameState->frame;
  if (frame <= lastUpdateFrame + 25)
    return;
  lastUpdateFrame = frame;
  const UnitType provider = playerProfile->getRace().getSupplyProvider();
  const int windowEnd = frame + 2 * provider.buildTime();
  int demand = 0;
  for (BuildOrderManager::Producer* producer : buildOrderManager->producerSet)
  {
    const bool zerg = producer->unit == nullptr || producer->unit->getType().getRace() == Races::Zerg;
    int heaviest = 0;
    for (UnitType type : buildOrderManager->unitsMakeableBy(producer, windowEnd))
    {
      int weight = type.supplyRequired();
      if (type.isTwoUnitsInOneEgg())
        weight *= 2;
      // A non-Zerg unit built faster than the provider counts twice, since its producer could
      // start another meanwhile: a Marine needing 2 weighs 4.
      if (type.buildTime() < provider.buildTime() && !zerg)
        weight *= 2;
      heaviest = std::max(heaviest, weight);
    }
    demand += heaviest;
  }
  const int used = playerProfile->getPlayer()->supplyUsed();
  const int planned = getPlannedSupply();
  // With 70 used and a demand of 8, the margin is -4, so a provider is ordered at 74 planned or
  // less.
  if (planned < SupplyCap && planned <= used + demand + margin(used))
    buildOrderManager->buildAdditional(1, provider, ProviderPriority, TilePositions::None, 0);
}

int SupplyManager::getPlannedSupply()
{
  // Wide, so that a queue asking for a great many providers cannot wrap the sum round.
  long long planned = 0;
  if (buildOrderManager != nullptr)
    for (UnitType type : {UnitTypes::Terran_Supply_Depot, UnitTypes::Protoss_Pylon, UnitTypes::Zerg_Overlord})
      planned += static_cast<long long>(buildOrderManager->getPlannedCount(type, 0)) * type.supplyProvided();
  for (UnitType type : {UnitTypes::Terran_Command_Center, UnitTypes::Protoss_Nexus, UnitTypes::Zerg_Hatchery,
                        UnitTypes::Zerg_Lair, UnitTypes::Zerg_Hive})
    planned += static_cast<long long>(ownUnits.ofType(type).size()) * type.supplyProvided();
  return static_cast<int>(std::min<long long>(planned, INT_MAX));
}

// Counts providers under construction, not queued ones. The map sorts them by finishing frame and
// merges ties; with 20 now and 16 arriving in 100 frames, a need for 34 returns the current frame
// plus 100. If they never suffice the result is -1.
int SupplyManager::getSupplyTime(int supply)
{
  Player* self = playerProfile->getPlayer();
  const int frame = gameState->frame;
  if (self->supplyTotal() >= supply)
    return frame;
  std::map<int, int> arriving;
  for (Unit* unit : self->getUnits())
    if (!unit->isCompleted() && unit->getType().supplyProvided() > 0)
      arriving[frame + unit->getRemainingBuildTime()] += unit->getType().supplyProvided();
  int total = self->supplyTotal();
  for (const auto& [at, provided] : arriving)
  {
    total += provided;
    if (total >= supply)
      return at;
  }
  return -1;
}
