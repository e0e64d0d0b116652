/*
 * Adds a forecast of what the own units can start to the supply in use, and orders one more
 * provider when the sum reaches the planned supply. The build order manager gives both the
 * startable types and the planned counts, so it must be set before the first estimate.
 */
#include "production/SupplyManager.h"

#include "production/BuildOrderManager.h"
#include "units/UnitGroupManager.h"

#include <algorithm>

using namespace BWAPI;

int SupplyManager::getPlannedSupply() const
{
  int supply = 0;
  for (UnitType provider : {UnitTypes::Terran_Supply_Depot, UnitTypes::Protoss_Pylon, UnitTypes::Zerg_Overlord})
    supply += buildOrderManager->getPlannedCount(provider) * provider.supplyProvided();
  for (UnitType depot : {UnitTypes::Terran_Command_Center, UnitTypes::Protoss_Nexus, UnitTypes::Zerg_Hatchery,
                         UnitTypes::Zerg_Lair, UnitTypes::Zerg_Hive})
    supply += static_cast<int>(selectAllOfType(depot).size()) * depot.supplyProvided();
  return supply;
}

void SupplyManager::update()
{
  const int now = Broodwar->getFrameCount();
  if (now - lastUpdateFrame <= 25)
    return;
  lastUpdateFrame = now;
  Player* self = Broodwar->self();
  const UnitType provider = self->getRace().getSupplyProvider();
  const int buildTime = provider.buildTime();
  const int horizon = now + 2 * buildTime;
  int demand = 0;
  for (Unit* unit : self->getUnits())
  {
    int most = 0;
    // Only the costliest choice of a unit counts, doubled when it builds faster than the provider:
    // a Marine (supply 2, 360 frames) against a Supply Depot (600 frames) adds 4.
    for (UnitType type : buildOrderManager->startableTypes(unit, horizon))
      most = std::max(most, type.supplyRequired() * (type.buildTime() < buildTime ? 2 : 1));
    demand += most;
  }
  if (self->supplyUsed() + demand >= getPlannedSupply())
    buildOrderManager->buildAdditional(1, provider, 1000, supplySeed);
}
