/*
 * Each call of upgrade adds one level to the plan and files it under the type of building that
 * raises it. Offers won through update's bids move a level from the queue to the upgraders map,
 * and update starts it when the building is neither upgrading, lifted nor researching. The
 * player's own level, not the start of the work, decides when a building is let go. Planned levels
 * stay put when a building is lost, because the level itself goes back to the queue.
 */
#include "production/UpgradeManager.h"

#include "core/RequestedTypes.h"
#include "core/UnitListRegistry.h"
#include "production/ProductionManager.h"

using namespace BWAPI;

UpgradeManager::UpgradeManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, RequestedTypes* requestedTypes)
    : arbitrator(arbitrator), requestedTypes(requestedTypes)
{
}

bool UpgradeManager::upgrade(UpgradeType upgradeType)
{
  // With three repeats allowed, the first three calls plan levels 1, 2 and 3 and the fourth
  // returns false, whatever the player has reached by then.
  const int level = getPlannedLevel(upgradeType) + 1;
  if (level > upgradeType.maxRepeats())
    return false;
  upgradeQueues[upgradeType.whatUpgrades()].push_back({upgradeType, level});
  plannedLevels[upgradeType] = level;
  return true;
}

int UpgradeManager::getPlannedLevel(UpgradeType upgradeType) const
{
  const auto found = plannedLevels.find(upgradeType);
  return found == plannedLevels.end() ? 0 : found->second;
}

void UpgradeManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string UpgradeManager::getName() const
{
  return "Upgrade Manager";
}

// Unlike research, a busy building may take an upgrade: it starts once the building is free.
void UpgradeManager::onOffer(std::set<Unit*> units)
{
  for (Unit* unit : units)
  {
    std::list<UpgradeRequest>& queue = upgradeQueues[unit->getType()];
    auto request = queue.begin();
    while (request != queue.end() && !Broodwar->canUpgrade(unit, request->upgrade))
      ++request;
    if (request == queue.end())
    {
      releaseOffered(arbitrator, this, unit);
      continue;
    }
    upgraders[unit] = *request;
    queue.erase(request);
    holdOffered(arbitrator, this, unit);
  }
}

// Every frame the bids on the upgrading types fall back to 50, held buildings' too.
void UpgradeManager::update()
{
  bidOnWaitingTypes(arbitrator, this, upgradeQueues, [](Unit*) { return false; });

  Player* self = ownPlayer();
  for (auto held = upgraders.begin(); held != upgraders.end();)
  {
    Unit* building = held->first;
    const UpgradeRequest request = held->second;
    if (building->isUpgrading())
    {
      ++held;
      continue;
    }
    if (self->getUpgradeLevel(request.upgrade) >= request.level)
    {
      // The building is given up and its record erased together, so a later revoke has no level to
      // put back.
      arbitrator->removeBid(this, building);
      held = upgraders.erase(held);
      continue;
    }
    if (building->isLifted())
    {
      landWhenIdle(buildingPlacer, building);
      ++held;
      continue;
    }
    if (building->isResearching())
    {
      ++held;
      continue;
    }
    const int price =
        request.upgrade.mineralPrice() + getPlannedLevel(request.upgrade) * request.upgrade.mineralPriceFactor();
    if (requestedTypes->shouldSaveForExpansion(price))
      return;
    if (Broodwar->canUpgrade(building, request.upgrade))
      building->upgrade(request.upgrade);
    ++held;
  }
}

void UpgradeManager::onRemoveUnit(Unit* unit)
{
  const auto held = upgraders.find(unit);
  if (held == upgraders.end())
    return;
  // A level reached in the meantime is dropped here instead of being queued a second time.
  if (ownPlayer()->getUpgradeLevel(held->second.upgrade) < held->second.level)
    upgradeQueues[held->second.upgrade.whatUpgrades()].push_front(held->second);
  upgraders.erase(held);
}
