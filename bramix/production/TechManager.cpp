/*
 * A tech moves from its type's queue to the researchers map when a building is won, and leaves
 * that map when the player has it or the building is lost. The bids made in update bring the
 * offers that onOffer answers, and update then drives each held building until its research is
 * done. A revoke takes the same way back as a loss.
 */
#include "production/TechManager.h"

#include "core/RequestedTypes.h"
#include "core/UnitListRegistry.h"
#include "production/ProductionManager.h"

using namespace BWAPI;

TechManager::TechManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, RequestedTypes* requestedTypes)
    : arbitrator(arbitrator), requestedTypes(requestedTypes)
{
}

bool TechManager::research(TechType tech)
{
  researchQueues[tech.whatResearches()].push_back(tech);
  requestedTechs.insert(tech);
  return true;
}

void TechManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string TechManager::getName() const
{
  return "Tech Manager";
}

void TechManager::onOffer(std::set<Unit*> units)
{
  for (Unit* unit : units)
  {
    std::list<TechType>& queue = researchQueues[unit->getType()];
    auto tech = queue.begin();
    while (tech != queue.end() && !(Broodwar->canResearch(unit, *tech) && unit->isIdle()))
      ++tech;
    if (tech == queue.end())
    {
      releaseOffered(arbitrator, this, unit);
      continue;
    }
    researchers[unit] = *tech;
    queue.erase(tech);
    holdOffered(arbitrator, this, unit);
  }
}

// Every frame the bids on the researching types fall back to 50, held buildings' too.
void TechManager::update()
{
  bidOnWaitingTypes(arbitrator, this, researchQueues, [](Unit*) { return false; });

  Player* self = ownPlayer();
  for (auto held = researchers.begin(); held != researchers.end();)
  {
    Unit* building = held->first;
    const TechType tech = held->second;
    if (building->isResearching())
    {
      ++held;
      continue;
    }
    if (self->hasResearched(tech))
    {
      // The record goes at once, so a revoke that follows the withdrawn bid finds nothing to queue
      // again.
      arbitrator->removeBid(this, building);
      held = researchers.erase(held);
      continue;
    }
    if (building->isLifted())
    {
      landWhenIdle(buildingPlacer, building);
      ++held;
      continue;
    }
    // Saving ends the whole pass, so the buildings after this one in the map wait as well.
    if (requestedTypes->shouldSaveForExpansion(tech.mineralPrice()))
      return;
    if (Broodwar->canResearch(building, tech))
      building->research(tech);
    ++held;
  }
}

void TechManager::onRemoveUnit(Unit* unit)
{
  const auto held = researchers.find(unit);
  if (held == researchers.end())
    return;
  // The front of the queue offers the returned tech to the next suitable building before the
  // others.
  if (!ownPlayer()->hasResearched(held->second))
    researchQueues[held->second.whatResearches()].push_front(held->second);
  researchers.erase(held);
}
