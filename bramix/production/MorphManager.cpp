/*
 * Turns morph requests into unit commands through the shared arbitrator. A request waits in
 * morphQueues, update bids on units of the morphing type, and onOffer moves a target from the
 * queue to morphers for a unit it accepts. Later updates repeat the morph order until the unit has
 * become its target, then drop the bid and the entry. plannedCounts covers queued and held targets
 * alike, so moving a target between the two leaves it unchanged.
 */
#include "production/MorphManager.h"

#include "core/GameState.h"
#include "core/RequestedTypes.h"
#include "core/UnitListRegistry.h"
#include "production/ProductionManager.h"

using namespace BWAPI;

MorphManager::MorphManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, RequestedTypes* requestedTypes)
    : arbitrator(arbitrator), requestedTypes(requestedTypes)
{
}

bool MorphManager::morph(UnitType type)
{
  const UnitType maker = type.whatBuilds().first;
  // Hatchery to Lair and Hydralisk to Lurker pass; a Drone becoming a building is refused here.
  if (type.isBuilding() != maker.isBuilding())
    return false;
  morphQueues[maker].push_back(type);
  ++plannedCounts[type];
  return true;
}

int MorphManager::getPlannedCount(UnitType type) const
{
  const auto found = plannedCounts.find(type);
  return found == plannedCounts.end() ? 0 : found->second;
}

UnitType MorphManager::getBuildType(Unit* unit) const
{
  const auto found = morphers.find(unit);
  return found == morphers.end() ? UnitTypes::None : found->second;
}

void MorphManager::onRevoke(Unit* unit, double)
{
  const auto held = morphers.find(unit);
  if (held == morphers.end())
    return;
  if (!(unit->getType() == held->second && !unit->isMorphing()))
    morphQueues[held->second.whatBuilds().first].push_front(held->second);
  morphers.erase(held);
}

std::string MorphManager::getName() const
{
  return "Morph Manager";
}

std::string MorphManager::getShortName() const
{
  return "Morph";
}

void MorphManager::onOffer(std::set<Unit*> units)
{
  Player* self = ownPlayer();
  for (Unit* unit : units)
  {
    std::list<UnitType>& queue = morphQueues[unit->getType()];
    bool accepted = false;
    for (auto target = queue.begin(); target != queue.end(); ++target)
    {
      // Price is not part of this test, so a makeable target is taken even when it cannot be paid
      // for yet. Cost matters only for one that cannot be made: if affordable, the search looks
      // past it.
      if (canBuilderMake(unit, *target))
      {
        morphers[unit] = *target;
        queue.erase(target);
        holdOffered(arbitrator, this, unit);
        accepted = true;
        break;
      }
      // An unaffordable target keeps its place and the ones behind it.
      if (self->minerals() < target->mineralPrice() || self->gas() < target->gasPrice())
        break;
    }
    if (!accepted)
    {
      releaseOffered(arbitrator, this, unit);
    }
  }
}

void MorphManager::update()
{
  bidOnWaitingTypes(arbitrator, this, morphQueues,
                    [this](Unit* unit) { return !unit->isCompleted() || morphers.count(unit) != 0; });

  for (auto held = morphers.begin(); held != morphers.end();)
  {
    Unit* unit = held->first;
    const UnitType target = held->second;
    if (unit->isCompleted())
    {
      if (unit->getType() == target)
      {
        arbitrator->removeBid(this, unit);
        --plannedCounts[target];
        held = morphers.erase(held);
        continue;
      }
      // Leaves the whole walk, not just this unit: the held units after it wait for a later
      // update.
      if (requestedTypes->shouldSaveForExpansion(target.mineralPrice()))
        return;
      if (Broodwar->canMake(nullptr, target))
        unit->morph(target);
    }
    ++held;
  }
}

void MorphManager::onRemoveUnit(Unit* unit)
{
  const auto held = morphers.find(unit);
  if (held == morphers.end())
    return;
  // The planned count stays as it is, because the target is still owed.
  morphQueues[held->second.whatBuilds().first].push_front(held->second);
  morphers.erase(held);
}
