/*
 * Keeps the own bases in step with what stands on the map. Each call of update refreshes the depot
 * and refinery of the known bases, then adds a base wherever an own depot has appeared on a base
 * location. A base added by expand comes before its buildings and stays inactive until a periodic
 * search finds a depot. Adding or dropping a base also recalculates the border, so the manager
 * pointers must be set before update, expand or onRemoveUnit runs.
 */
#include "economy/BaseManager.h"

#include "economy/BorderManager.h"
#include "production/BuildOrderManager.h"
#include "units/UnitGroup.h"

using namespace BWAPI;

namespace
{
// A refinery of any owner stands on the location's last geyser.
bool hasRefinery(BWTA::BaseLocation* location)
{
  if (location->getGeysers().empty())
    return false;
  const TilePosition tile = (*location->getGeysers().rbegin())->getInitialTilePosition();
  for (Unit* unit : Broodwar->getUnitsOnTile(tile.x(), tile.y()))
    if (unit->getType().isRefinery())
      return true;
  return false;
}

bool nearlyDone(Unit* unit)
{
  return unit->isCompleted() || unit->getRemainingBuildTime() < 250;
}
} // namespace

// Does not check for duplicates: callers first make sure that locationToBase has no entry, or an
// older base would stay in allBases, unreachable by location. madeBases owns the object; the other
// containers hold plain pointers.
void BaseManager::addBase(BWTA::BaseLocation* location)
{
  madeBases.emplace_back(new Base(location));
  Base* base = madeBases.back().get();
  allBases.insert(base);
  locationToBase[location] = base;
  borderManager->ownBaseLocations.insert(location);
  borderManager->recalculateBorder();
}

BWTA::BaseLocation* BaseManager::expand()
{
  BWTA::BaseLocation* home = BWTA::getStartLocation(Broodwar->self());
  BWTA::BaseLocation* best = nullptr;
  BWTA::BaseLocation* withoutGas = nullptr;
  double bestDistance = -1;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
  {
    if (location->isIsland())
      continue;
    // Zero is the start itself. With no start location the distance is -1 everywhere, so nothing
    // is chosen.
    const double distance = home ? home->getGroundDistance(location) : -1;
    if (distance <= 0 || locationToBase.count(location) != 0)
      continue;
    if (bestDistance < 0 || bestDistance > distance)
    {
      // A location without gas leaves bestDistance alone and so cannot crowd out one with gas:
      // given one at 800 without gas and one at 1500 with it, the latter is taken.
      if (location->isMineralOnly())
        withoutGas = location;
      else
      {
        best = location;
        bestDistance = distance;
      }
    }
  }
  if (best == nullptr && withoutGas != nullptr)
  {
    Broodwar->printf("Expanding to location without gas.");
    best = withoutGas;
  }
  if (best == nullptr)
    return nullptr;
  // From here on the location counts as taken, so the next call skips it although nothing is built
  // yet.
  addBase(best);
  const Race race = Broodwar->self()->getRace();
  buildOrderManager->buildAdditional(1, race.getCenter(), 100, best->getTilePosition());
  if (best->isMineralOnly())
    return best;
  const int geysers = static_cast<int>(best->getGeysers().size());
  refineryNeeded += geysers;
  if (!hasRefinery(best))
    buildOrderManager->buildAdditional(geysers, race.getRefinery(), 100, best->getTilePosition());
  return best;
}

std::set<Base*> BaseManager::getActiveBases() const
{
  std::set<Base*> active;
  for (Base* base : allBases)
    if (base->active)
      active.insert(base);
  return active;
}

Base* BaseManager::getBase(BWTA::BaseLocation* location) const
{
  auto found = locationToBase.find(location);
  return found == locationToBase.end() ? nullptr : found->second;
}

void BaseManager::updateBase(Base& base, int now)
{
  BWTA::BaseLocation* location = base.baseLocation;
  // The depot search runs at frames 231, 531, 831 and so on; in other frames the stored depot is
  // left as it is.
  if (now % 300 == 231)
  {
    const Position centre(location->getTilePosition().x() * 32, location->getTilePosition().y() * 32);
    double closest = 10000;
    for (Unit* unit : UnitGroup(Broodwar->getUnitsInRadius(centre, 600))(Broodwar->self())(61))
    {
      const double distance = unit->getPosition().getDistance(centre);
      if (distance < closest)
      {
        closest = distance;
        base.resourceDepot = unit;
      }
    }
    if (base.resourceDepot != nullptr)
    {
      if (!base.resourceDepot->exists())
        base.resourceDepot = nullptr;
      else if (nearlyDone(base.resourceDepot))
        base.active = true;
    }
  }
  if (base.refineryReady || location->isMineralOnly() || location->getGeysers().empty())
    return;
  if (base.refinery == nullptr)
  {
    const TilePosition tile = (*location->getGeysers().rbegin())->getTilePosition();
    for (Unit* unit : Broodwar->getUnitsOnTile(tile.x(), tile.y()))
      if (unit->getPlayer() == Broodwar->self() && unit->getType().isRefinery())
      {
        base.refinery = unit;
        break;
      }
  }
  else if (!base.refinery->exists())
    base.refinery = nullptr;
  else if (nearlyDone(base.refinery))
    base.refineryReady = true;
}

void BaseManager::update()
{
  const int now = Broodwar->getFrameCount();
  for (Base* base : allBases)
    updateBase(*base, now);
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
  {
    if (locationToBase.count(location) != 0)
      continue;
    const TilePosition tile = location->getTilePosition();
    for (Unit* unit : Broodwar->getUnitsOnTile(tile.x(), tile.y()))
      if (unit->getPlayer() == Broodwar->self() && unit->getType().isResourceDepot())
      {
        addBase(location);
        break;
      }
  }
  // Off while the priority is at its default of 0. At most one refinery is queued per pass, at
  // frame 3000 at the earliest.
  if (now % 500 != 0 || now < 3000 || refineryBuildPriority < 1)
    return;
  const UnitType refinery = Broodwar->self()->getRace().getRefinery();
  if (buildOrderManager->getPlannedCount(refinery) >= refineryNeeded)
    return;
  for (Base* base : allBases)
    if (!base->baseLocation->isMineralOnly() && !hasRefinery(base->baseLocation))
    {
      buildOrderManager->buildAdditional(1, refinery, refineryBuildPriority, base->baseLocation->getTilePosition());
      return;
    }
}

void BaseManager::onRemoveUnit(Unit* unit)
{
  for (Base* base : allBases)
  {
    if (base->resourceDepot == unit)
    {
      // Losing an unfinished depot does not cost the base: the location stays claimed and a later
      // search can find a new depot.
      if (!unit->isCompleted())
      {
        base->resourceDepot = nullptr;
        return;
      }
      borderManager->ownBaseLocations.erase(base->baseLocation);
      borderManager->recalculateBorder();
      locationToBase.erase(base->baseLocation);
      // The loop must not go on after this, as the erased element is the one its iterator stands
      // on. The object lives on in madeBases, so pointers held elsewhere stay valid.
      allBases.erase(base);
      return;
    }
    if (base->refinery == unit)
    {
      base->refinery = nullptr;
      base->refineryReady = false;
      return;
    }
  }
}
