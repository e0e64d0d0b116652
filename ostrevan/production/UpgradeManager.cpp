/*
 * Turns each accepted upgrade call into a pair of type and level, and carries it through
 * upgradeQueues and upgradingUnits until the player's level reaches it. plannedLevel remembers the
 * highest level handed out, so repeated calls climb one level at a time. update bids for and
 * drives the buildings, while onOffer and onRemoveUnit move pairs between queue and holder.
 */
#include "production/UpgradeManager.h"

#include "production/Landing.h"

using namespace BWAPI;

bool UpgradeManager::upgrade(UpgradeType type)
{
  // With a maximum of 3, the first three calls queue levels 1, 2 and 3; the fourth finds 4 > 3 and
  // returns false.
  const int level = getPlannedLevel(type) + 1;
  if (level > type.maxRepeats())
    return false;
  upgradeQueues[type.whatUpgrades()].push_back(Level(type, level));
  plannedLevel[type] = level;
  return true;
}

int UpgradeManager::getPlannedLevel(UpgradeType type) const
{
  auto found = plannedLevel.find(type);
  return found == plannedLevel.end() ? 0 : found->second;
}

void UpgradeManager::onRemoveUnit(Unit* unit)
{
  auto found = upgradingUnits.find(unit);
  if (found == upgradingUnits.end())
    return;
  const Level level = found->second;
  // plannedLevel is not lowered, so the level put back here is not queued a second time by the
  // next upgrade call.
  if (Broodwar->self()->getUpgradeLevel(level.first) < level.second)
    upgradeQueues[level.first.whatUpgrades()].push_back(level);
  upgradingUnits.erase(found);
}

void UpgradeManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

void UpgradeManager::update()
{
  Player* self = Broodwar->self();
  for (Unit* unit : self->getUnits())
  {
    auto queue = upgradeQueues.find(unit->getType());
    if (queue != upgradeQueues.end() && !queue->second.empty() && unit->isCompleted())
      arbitrator->setBid(this, unit, 50);
  }
  for (auto held = upgradingUnits.begin(); held != upgradingUnits.end();)
  {
    Unit* unit = held->first;
    const Level level = held->second;
    if (unit->isUpgrading())
    {
      if (unit->getUpgrade() != level.first)
        unit->cancelUpgrade();
    }
    else if (self->getUpgradeLevel(level.first) >= level.second)
    {
      // Only reaching the stored level releases the building: one held for level 2 while the
      // player is at 0 finishes level 1 first and then upgrades again.
      arbitrator->removeBid(this, unit);
      held = upgradingUnits.erase(held);
      continue;
    }
    else if (unit->isLifted())
      landNearby(unit, buildingPlacer);
    else if (unit->isResearching())
      unit->cancelResearch();
    else if (Broodwar->canUpgrade(unit, level.first))
      unit->upgrade(level.first);
    ++held;
  }
}

void UpgradeManager::onOffer(std::set<Unit*> units)
{
  for (Unit* unit : units)
  {
    std::list<Level>& queue = upgradeQueues[unit->getType()];
    auto entry = queue.begin();
    while (entry != queue.end() && !Broodwar->canUpgrade(unit, entry->first))
      ++entry;
    if (entry == queue.end())
    {
      arbitrator->decline(this, unit, 0);
      arbitrator->removeBid(this, unit);
      continue;
    }
    upgradingUnits[unit] = *entry;
    queue.erase(entry);
    arbitrator->accept(this, unit);
    arbitrator->setBid(this, unit, 100);
  }
}
