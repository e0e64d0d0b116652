/*
 * Keeps research requests in researchQueues until an offered building can start one, then holds
 * the pair in researchingUnits until the player has the tech. update places the bids and drives
 * the held buildings, onOffer makes the pairs, and onRemoveUnit, also reached through onRevoke,
 * undoes them.
 */
#include "production/TechManager.h"

#include "production/Landing.h"

using namespace BWAPI;

bool TechManager::research(TechType tech)
{
  researchQueues[tech.whatResearches()].push_back(tech);
  return true;
}

void TechManager::onRemoveUnit(Unit* unit)
{
  auto found = researchingUnits.find(unit);
  if (found == researchingUnits.end())
    return;
  // A tech finished before the building was lost must not return to the queue, where no building
  // could start it any more.
  if (!Broodwar->self()->hasResearched(found->second))
    researchQueues[found->second.whatResearches()].push_back(found->second);
  researchingUnits.erase(found);
}

void TechManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

void TechManager::update()
{
  Player* self = Broodwar->self();
  for (Unit* unit : self->getUnits())
  {
    auto queue = researchQueues.find(unit->getType());
    if (queue != researchQueues.end() && !queue->second.empty() && unit->isCompleted())
      arbitrator->setBid(this, unit, 50);
  }
  for (auto held = researchingUnits.begin(); held != researchingUnits.end();)
  {
    Unit* unit = held->first;
    const TechType tech = held->second;
    if (unit->isResearching())
    {
      // Another tech is running here: it is cancelled, and the held one is started in a later
      // update.
      if (unit->getTech() != tech)
        unit->cancelResearch();
    }
    else if (self->hasResearched(tech))
    {
      arbitrator->removeBid(this, unit);
      held = researchingUnits.erase(held);
      continue;
    }
    else if (unit->isLifted())
      landNearby(unit, buildingPlacer);
    else if (Broodwar->canResearch(unit, tech))
      unit->research(tech);
    ++held;
  }
}

void TechManager::onOffer(std::set<Unit*> units)
{
  for (Unit* unit : units)
  {
    std::list<TechType>& queue = researchQueues[unit->getType()];
    auto entry = queue.begin();
    while (entry != queue.end() && !(Broodwar->canResearch(unit, *entry) && unit->isIdle()))
      ++entry;
    if (entry == queue.end())
    {
      arbitrator->decline(this, unit, 0);
      arbitrator->removeBid(this, unit);
      continue;
    }
    // Copied before the erase, which makes the iterator invalid.
    researchingUnits[unit] = *entry;
    queue.erase(entry);
    arbitrator->accept(this, unit);
    arbitrator->setBid(this, unit, 100);
  }
}
