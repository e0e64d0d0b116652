/*
 * Carries each ordered building or add-on from request to completion as a task that is advanced
 * one step per update. A task without a builder is put in a waiting set; bids are placed for
 * suitable units, and onOffer ties an offered unit to the closest task. Builders, waiting sets and
 * tasks refer to one another by pointer, so they must be changed together when a unit is lost or a
 * task ends. Sites are reserved while a task holds them and freed when it finishes or moves.
 */
#include "production/ConstructionManager.h"

#include "units/UnitGroupManager.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
// Add-on tiles relative to the parent's top-left tile: two columns right of its four, rows 1-2.
bool addonTilesFree(const BuildingPlacer& placer, TilePosition parent, bool withoutCreep)
{
  for (int x = parent.x() + 4; x <= parent.x() + 5; ++x)
    for (int y = parent.y() + 1; y <= parent.y() + 2; ++y)
      if (!placer.buildable(x, y) || (withoutCreep && Broodwar->hasCreep(x, y)))
        return false;
  return true;
}

// 80 next to the site, falling to 20 at 8202 px and beyond.
double workerBid(double distance)
{
  // The distance is held between 10 and 8202, so 10 px gives 80 and 4106 px gives 80 - 4096 * 60 /
  // 8192 = 50.
  const double d = std::min(8202.0, std::max(10.0, distance));
  return 80 - (d - 10) * 60 / 8192;
}
} // namespace

ConstructionManager::ConstructionManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, BuildingPlacer* placer)
    : arbitrator(arbitrator), buildingPlacer(placer)
{
}

bool ConstructionManager::build(UnitType type, TilePosition goal)
{
  if (!type.isBuilding())
    return false;
  incompleteBuildings.push_back(Building(type, goal));
  // Counted at once, before a site or builder is found, so that the order shows in the planned
  // count from the start; finish takes it back.
  ++plannedCount[type];
  return true;
}

int ConstructionManager::getPlannedCount(UnitType type) const
{
  auto found = plannedCount.find(type);
  return found == plannedCount.end() ? 0 : found->second;
}

void ConstructionManager::onRemoveUnit(Unit* unit)
{
  auto builder = builders.find(unit);
  if (builder != builders.end())
  {
    // The task itself stays. With no builder set, its next steps ask for a replacement where one
    // is still needed.
    builder->second->builderUnit = nullptr;
    builders.erase(builder);
    return;
  }
  for (Building& task : incompleteBuildings)
    if (task.buildingUnit == unit)
      task.buildingUnit = nullptr;
}

void ConstructionManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

void ConstructionManager::update()
{
  // Bids cover the tasks that were waiting after the previous update; those that start waiting in
  // the loop below are bid for next time.
  bidForBuilders();
  int number = 0;
  for (auto task = incompleteBuildings.begin(); task != incompleteBuildings.end();)
  {
    ++number;
    const bool goesOn = task->type.isAddon() ? stepAddon(*task) : stepBuilding(*task, number);
    if (goesOn)
    {
      ++task;
      continue;
    }
    // The waiting sets hold the task's address, which must be gone from them before the task is
    // destroyed.
    for (auto& waiting : buildingsNeedingBuilders)
      waiting.second.erase(&*task);
    task = incompleteBuildings.erase(task);
  }
}

void ConstructionManager::bidForBuilders()
{
  const UnitGroup candidates = selectAllOwn()(13).withoutAddon().withoutCargo();
  for (const auto& waiting : buildingsNeedingBuilders)
  {
    if (waiting.second.empty())
      continue;
    const UnitType builderType = waiting.first;
    for (Unit* unit : candidates)
    {
      if (unit->getType() != builderType || builders.count(unit) != 0)
        continue;
      if (!builderType.isWorker())
      {
        // Other builders bid a flat 80, the same as a worker right at its site.
        arbitrator->setBid(this, unit, 80);
        continue;
      }
      double nearest = 1000000;
      // A unit has a single bid here, so the waiting site nearest to it sets the value.
      for (const Building* task : waiting.second)
        nearest = std::min(nearest, unit->getPosition().getDistance(task->position));
      arbitrator->setBid(this, unit, workerBid(nearest));
    }
  }
}

void ConstructionManager::onOffer(std::set<Unit*> units)
{
  for (auto& waiting : buildingsNeedingBuilders)
  {
    const UnitType builderType = waiting.first;
    for (auto it = waiting.second.begin(); it != waiting.second.end();)
    {
      Building* task = *it;
      Unit* closest = nullptr;
      double closestDistance = 0;
      for (Unit* unit : units)
      {
        // A parent may have gained an add-on between bid and offer, so this is checked again.
        if (unit->getType() != builderType || (task->type.isAddon() && unit->getAddon() != nullptr))
          continue;
        const double distance = unit->getPosition().getDistance(task->position);
        if (closest == nullptr || distance < closestDistance)
        {
          closest = unit;
          closestDistance = distance;
        }
      }
      if (closest == nullptr)
      {
        ++it;
        continue;
      }
      arbitrator->accept(this, closest);
      // Above the 80 at which the bids for new builders end, so an assigned unit is held more
      // firmly than a candidate.
      arbitrator->setBid(this, closest, 100);
      builders[closest] = task;
      task->builderUnit = closest;
      if (task->type.isAddon())
      {
        task->tilePosition = offeredAddonSite(closest, task->type);
        reserveAddonSite(*task);
      }
      // Removed so that no second task takes the same unit; whatever is left in the set at the end
      // is turned down.
      units.erase(closest);
      it = waiting.second.erase(it);
    }
  }
  for (Unit* unit : units)
  {
    arbitrator->decline(this, unit, 0);
    arbitrator->removeBid(this, unit);
  }
}

// The parent's own tile, unless its add-on could not go there: then a new site near it.
TilePosition ConstructionManager::offeredAddonSite(Unit* builder, UnitType addon)
{
  const TilePosition site = builder->getTilePosition();
  if (builder->isLifted())
  {
    if (buildingPlacer->canBuildHereWithSpace(site, addon))
      return site;
    // The search is for the parent's type, since the parent has to land there; the placer adds the
    // add-on's room for it.
    return buildingPlacer->getBuildLocation(site, builder->getType());
  }
  if (addonTilesFree(*buildingPlacer, site, false))
    return site;
  buildingPlacer->freeTiles(site, 4, 3);
  return buildingPlacer->getBuildLocation(site, builder->getType());
}

void ConstructionManager::reserveAddonSite(const Building& task)
{
  buildingPlacer->reserveTiles(task.tilePosition, 4, 3);
  // A parent at (10, 20) covers columns 10 to 13 and rows 20 to 22, its add-on columns 14 to 15
  // and rows 21 to 22.
  buildingPlacer->reserveTiles(TilePosition(task.tilePosition.x() + 4, task.tilePosition.y() + 1), 2, 2);
}

void ConstructionManager::freeAddonSite(const Building& task)
{
  buildingPlacer->freeTiles(task.tilePosition, 4, 3);
  buildingPlacer->freeTiles(TilePosition(task.tilePosition.x() + 4, task.tilePosition.y() + 1), 2, 2);
}

void ConstructionManager::finish(Building& task)
{
  // Must run once per task, just before its step returns false, to balance the increment in build.
  --plannedCount[task.type];
  if (task.builderUnit != nullptr)
  {
    builders.erase(task.builderUnit);
    arbitrator->removeBid(this, task.builderUnit);
  }
}

void ConstructionManager::wait(Building& task)
{
  // Called on each step without a builder; inserting the same pointer again changes nothing.
  buildingsNeedingBuilders[task.type.whatBuilds().first].insert(&task);
}

bool ConstructionManager::stepAddon(Building& task)
{
  const int now = Broodwar->getFrameCount();
  Unit* builder = task.builderUnit;
  if (builder != nullptr)
    task.buildingUnit = builder->getAddon();
  // Completion comes before the other tests so that a finished add-on ends its task even when
  // another one could not be made at present.
  if (task.buildingUnit != nullptr && task.buildingUnit->isCompleted())
  {
    finish(task);
    freeAddonSite(task);
    return false;
  }
  // No builder is asked for until the type can be made at all, which leaves units free in the
  // meantime.
  if (!Broodwar->canMake(nullptr, task.type))
    return true;
  if (builder == nullptr)
  {
    wait(task);
    return true;
  }
  if (builder->getAddon() != nullptr)
    return true;
  // A command takes effect only after the latency, so it is not repeated too soon: with a latency
  // of 3 frames, more than 6 must pass.
  const bool dueAgain = now - task.lastOrderFrame > 2 * Broodwar->getLatency();
  if (builder->isLifted())
  {
    if (!dueAgain)
      return true;
    if (!buildingPlacer->canBuildHereWithSpace(task.tilePosition, task.type))
    {
      // The task's own reservation is lifted before the search, because reserved tiles count as
      // blocked and the search starts from this same tile.
      freeAddonSite(task);
      TilePosition site = buildingPlacer->getBuildLocation(task.tilePosition, builder->getType());
      if (site == TilePositions::None)
        site = buildingPlacer->getBuildLocation(task.tilePosition, builder->getType(), 0);
      task.tilePosition = site;
      reserveAddonSite(task);
    }
    builder->land(task.tilePosition);
    task.lastOrderFrame = now;
    return true;
  }
  if (builder->isTraining())
  {
    // A training parent cannot build an add-on, so its queue is cancelled step by step before
    // anything else is tried.
    builder->cancelTrain(-2);
    return true;
  }
  if (builder->getTilePosition() != task.tilePosition)
  {
    // The offer moved the site off the parent: it lifts, and the lifted step lands it there.
    if (task.tilePosition != TilePositions::None && dueAgain)
      builder->lift();
    if (task.tilePosition == TilePositions::None || dueAgain)
      task.lastOrderFrame = now;
    return true;
  }
  // Creep is ruled out as well here, as Terran add-ons cannot be built on it. The order is
  // repeated until getAddon reports the add-on.
  if (addonTilesFree(*buildingPlacer, task.tilePosition, true))
    builder->buildAddon(task.type);
  else
    task.lastOrderFrame = now;
  return true;
}

bool ConstructionManager::stepBuilding(Building& task, int number)
{
  const int now = Broodwar->getFrameCount();
  const int width = task.type.tileWidth(), height = task.type.tileHeight();
  if (task.tilePosition == TilePositions::None)
  {
    // The search can be long, so a task tries once in 25 frames, and its number spreads the tasks
    // out: the first searches at frame 24, the second at 23.
    if ((now + number) % 25 == 0)
    {
      task.tilePosition = buildingPlacer->getBuildLocation(task.goalPosition, task.type);
      if (task.tilePosition != TilePositions::None)
      {
        // The centre in pixels: a 4 by 3 building at tile (10, 20) gives (320 + 64, 640 + 48) =
        // (384, 688).
        task.position = Position(task.tilePosition.x() * 32 + 16 * width, task.tilePosition.y() * 32 + 16 * height);
        buildingPlacer->reserveTiles(task.tilePosition, width, height);
      }
    }
    if (task.tilePosition == TilePositions::None)
      return true;
  }
  if (task.builderUnit != nullptr && !task.builderUnit->exists())
  {
    builders.erase(task.builderUnit);
    task.builderUnit = nullptr;
  }
  // Dropped when destroyed or of another type, so that the lookup below can find the right one.
  if (task.buildingUnit != nullptr && (!task.buildingUnit->exists() || task.buildingUnit->getType() != task.type))
    task.buildingUnit = nullptr;
  if (task.buildingUnit == nullptr)
  {
    for (Unit* unit : Broodwar->getUnitsOnTile(task.tilePosition.x(), task.tilePosition.y()))
      if (unit->getType() == task.type && !unit->isLifted())
      {
        task.buildingUnit = unit;
        break;
      }
    // A Zerg Drone turns into the building, so the builder itself is then the unit to follow.
    if (task.buildingUnit == nullptr && task.builderUnit != nullptr && task.builderUnit->getType().isBuilding())
      task.buildingUnit = task.builderUnit;
  }
  Unit* builder = task.builderUnit;
  if (task.buildingUnit != nullptr)
  {
    Unit* building = task.buildingUnit;
    if (building->isCompleted())
    {
      finish(task);
      buildingPlacer->freeTiles(task.tilePosition, width, height);
      return false;
    }
    // Only a Terran building needs its builder until the end. For the other races the builder is
    // released once the building exists, and the task goes on through the building alone.
    if (task.type.getRace() != Races::Terran)
    {
      if (builder != nullptr)
      {
        builders.erase(builder);
        arbitrator->removeBid(this, builder);
        task.builderUnit = nullptr;
      }
      return true;
    }
    if (builder == nullptr)
      wait(task);
    else if (now % (4 * Broodwar->getLatency()) == 0 && (!builder->isConstructing() || !building->isBeingConstructed()))
      builder->rightClick(building);
    return true;
  }
  if (builder == nullptr)
  {
    wait(task);
    return true;
  }
  if (builder->isConstructing())
    return true;
  // Far from the site the builder is walked there first; one already moving is not ordered again.
  if (builder->getDistance(task.position) > 100 && now - builder->getLastCommandFrame() > 4 &&
      builder->getOrder() != Orders::Move)
  {
    builder->rightClick(task.position);
    return true;
  }
  // The builder is passed in so that its own presence on the site does not count as an obstacle.
  if (Broodwar->canBuildHere(builder, task.tilePosition, task.type, false))
  {
    // If the type cannot be made yet, the builder keeps its task and the site stays reserved.
    if (Broodwar->canMake(builder, task.type))
      builder->build(task.tilePosition, task.type);
  }
  else
  {
    // The site has become unusable. It is released and cleared so that a later step searches again
    // from the goal, while the builder stays assigned.
    buildingPlacer->freeTiles(task.tilePosition, width, height);
    task.tilePosition = TilePositions::None;
    task.position = Positions::None;
  }
  return true;
}
