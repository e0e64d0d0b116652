/*
 * Carries planned buildings from a queued task to a finished building. Each update bids for
 * builders and then moves every task one step on: find and reserve a site, wait for a builder,
 * walk it there, order the building, watch over it and retire the task. Builders arrive through
 * onOffer and can vanish through onRevoke or onRemoveUnit, so a task must be ready to wait for a
 * new one at any step. Add-ons take their own path, with the parent building as builder. Two maps
 * hold pointers into the task list, so tasks must leave through removeTask.
 */
#include "production/ConstructionManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/MainManager.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"
#include "production/BuildOrderManager.h"
#include "production/BuildingPlacer.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <algorithm>
#include <cmath>

using namespace BWAPI;

// Kept by unit and not by task, and shared by the patch, mine, detour and site orders below. A
// unit without an entry reads as frame 0, so its first order is rarely held up.
std::map<Unit*, int> lastBuilderOrderFrame;
// Frame of the last mineral field click that sent a builder through a crowded choke.
std::map<Unit*, int> lastChokeMoveFrame;

namespace
{
// Stands for no candidate found; the distance comparisons start from it.
constexpr int noDistance = 9999999;

bool isStaticDefence(UnitType type)
{
  return type == UnitTypes::Terran_Missile_Turret || type == UnitTypes::Terran_Bunker;
}

bool needsCommandCenterInPlace(UnitType type)
{
  // These belong to a Command Center, which is not lifted for their sake: updateAddonTask gives
  // the task up instead.
  return type == UnitTypes::Terran_Comsat_Station || type == UnitTypes::Terran_Nuclear_Silo;
}

bool hasAddonSpace(UnitType type)
{
  // For tasks of these types removeTask also frees the 2 by 2 add-on block to the right of the
  // footprint.
  return type == UnitTypes::Terran_Command_Center || type == UnitTypes::Terran_Factory ||
         type == UnitTypes::Terran_Starport || type == UnitTypes::Terran_Science_Facility;
}

UnitType builderType(UnitType type)
{
  // For a Terran building this is the SCV, for an add-on the parent building's type; it is also
  // the key of tasksNeedingBuilder.
  return type.whatBuilds().first;
}

int truncatedDistance(Position a, Position b)
{
  return static_cast<int>(a.getDistance(b));
}

int frameNow()
{
  // Falls back to the game's own counter, so the free functions and tasks work without a game
  // state.
  return gameState != nullptr ? gameState->frame : Broodwar->getFrameCount();
}
}  // namespace

ConstructionManager::ConstructionManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, GameState* gameState,
                                         IPlayerProfileExt* playerProfileExt, BuildingPlacer* buildingPlacer)
    : arbitrator(arbitrator), gameState(gameState), playerProfileExt(playerProfileExt), buildingPlacer(buildingPlacer)
{
  for (UnitType type : UnitTypes::allUnitTypes())
    plannedCount[type] = 0;
  // Made as a match starts: the builders of an earlier match are gone.
  lastBuilderOrderFrame.clear();
  lastChokeMoveFrame.clear();
}

bool ConstructionManager::build(UnitType type, TilePosition goalTile)
{
  if (!type.isBuilding())
    return false;
  // Raised here and lowered in removeTask, so the count follows the number of live tasks.
  ++plannedCount[type];
  ConstructionTask task;
  task.goalTile = goalTile;
  task.type = type;
  // The waiting sets and builderTasks later hold the address of this element, so the container
  // must not move its elements when others are added or erased.
  tasks.push_back(task);
  return true;
}

int ConstructionManager::getPlannedCount(UnitType type) const
{
  const auto found = plannedCount.find(type);
  if (found == plannedCount.end())
    return 0;
  // A building finished since the last pass is already among the game's completed ones; its
  // task goes at the next pass, and until then it must not count a second time.
  int count = found->second;
  // With three planned Barracks of which one has just completed, the answer is 2 even though the
  // task is still in the list.
  for (const ConstructionTask& task : tasks)
    if (task.type == type && task.building != nullptr && task.building->exists() && task.building->isCompleted())
      --count;
  return count;
}

bool ConstructionManager::isQueuedAt(UnitType type, bool onlyUnstarted, TilePosition goalTile) const
{
  // Compares the goal tile that was asked for, not the site found later, and the first match
  // decides.
  for (const ConstructionTask& task : tasks)
    if (task.type == type && task.goalTile == goalTile)
      return !onlyUnstarted || task.building == nullptr;
  return false;
}

int ConstructionManager::countPlannedExpansions(bool onlyUnstarted)
{
  plannedExpansionCount = 0;
  // A Command Center counts only if its goal is exactly a base location's tile; one planned
  // elsewhere, such as inside the main, is left out.
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (isQueuedAt(UnitTypes::Terran_Command_Center, onlyUnstarted, location->getTilePosition()))
      ++plannedExpansionCount;
  return plannedExpansionCount;
}

bool ConstructionManager::isBuilder(Unit* unit) const
{
  for (const ConstructionTask& task : tasks)
    if (task.builder == unit)
      return true;
  return false;
}

void ConstructionManager::onRevoke(Unit* unit, double)
{
  // A builder lost to another bidder is treated like one that died: the task stays and asks for a
  // new builder on a later update.
  onRemoveUnit(unit);
}

std::string ConstructionManager::getName() const
{
  return "Construction Manager";
}

std::string ConstructionManager::getShortName() const
{
  return "Con";
}

void ConstructionManager::onRemoveUnit(Unit* unit)
{
  const auto found = builderTasks.find(unit);
  if (found != builderTasks.end())
  {
    // The entry may outlive a change of builder, so the task's pointer is cleared only if it still
    // names this unit.
    if (found->second->builder == unit)
      found->second->builder = nullptr;
    builderTasks.erase(found);
  }
  else
  {
    // A unit that was no builder may be a building under construction; clearing the pointer lets
    // findBuilding look at the site afresh.
    for (ConstructionTask& task : tasks)
      if (task.building == unit)
        task.building = nullptr;
  }
  const UnitType type = unit->getType();
  // Gives the ground of a lost building back to the placer, which would otherwise keep refusing
  // it.
  if (type.isBuilding() && buildingPlacer != nullptr)
    buildingPlacer->freeTiles(unit->getTilePosition(), type.tileWidth(), type.tileHeight());
}

// Each waiting task takes the nearest suitable unit on offer. The set is passed by value because
// taken units are struck from it, which keeps one unit from serving two tasks and leaves the
// remainder to be declined.
void ConstructionManager::onOffer(std::set<Unit*> units)
{
  for (auto& [type, waiting] : tasksNeedingBuilder)
  {
    for (auto it = waiting.begin(); it != waiting.end();)
    {
      ConstructionTask* task = *it;
      // Taken before the erase below, which invalidates the current iterator.
      const auto next = std::next(it);
      Unit* chosen = nullptr;
      int best = noDistance;
      for (Unit* unit : units)
      {
        if (unit->getType() != builderType(task->type))
          continue;
        // A parent can hold one add-on, so one that already has it is no use to this task.
        if (task->type.isAddon() && unit->getAddon() != nullptr)
          continue;
        const int distance = truncatedDistance(task->position, unit->getPosition());
        if (distance < best)
        {
          best = distance;
          chosen = unit;
        }
      }
      if (chosen == nullptr)
      {
        it = next;
        continue;
      }
      arbitrator->accept(this, chosen);
      // Lies above the highest bid of bidForBuilders, 80, so a unit at work is held more firmly
      // than one merely wanted.
      arbitrator->setBid(this, chosen, 100.0);
      builderTasks.insert({chosen, task});
      task->builder = chosen;
      // The parent is known only now, and its position decides where the add-on can stand.
      if (task->type.isAddon())
        placeParent(*task, chosen);
      units.erase(chosen);
      waiting.erase(it);
      it = next;
    }
  }
  for (Unit* unit : units)
  {
    // Units nobody took are turned down and their bids withdrawn; the next update bids again while
    // tasks still wait.
    arbitrator->decline(this, unit, 0.0);
    arbitrator->removeBid(this, unit);
  }
}

bool ConstructionManager::addonBlockFree(TilePosition tile) const
{
  // The add-on lies 4 columns right of and 1 row below the parent's corner: for a parent at (30,
  // 20) it covers columns 34 and 35 in rows 21 and 22. Reservations are not asked about, since the
  // task has reserved this block itself.
  for (int dx = 4; dx <= 5; ++dx)
    for (int dy = 1; dy <= 2; ++dy)
    {
      const TilePosition block(tile.x() + dx, tile.y() + dy);
      if (!buildingPlacer->buildable(block, TerrainTest::Buildable, true) || Broodwar->hasCreep(block.x(), block.y()))
        return false;
    }
  return true;
}

void ConstructionManager::reserveParentTiles(TilePosition tile)
{
  // Claims the 4 by 3 parent and the 2 by 2 add-on block but not the two tiles above the add-on.
  // freeParentTiles must mirror these rectangles exactly, or ground stays locked.
  buildingPlacer->reserveTiles(tile, 4, 3);
  buildingPlacer->reserveTiles(TilePosition(tile.x() + 4, tile.y() + 1), 2, 2);
}

void ConstructionManager::freeParentTiles(TilePosition tile)
{
  buildingPlacer->freeTiles(tile, 4, 3);
  buildingPlacer->freeTiles(TilePosition(tile.x() + 4, tile.y() + 1), 2, 2);
}

void ConstructionManager::placeParent(ConstructionTask& task, Unit* parent)
{
  const UnitType parentType = builderType(task.type);
  task.tile = parent->getTilePosition();
  if (parent->isLifted())
  {
    // A parent in the air keeps the place beneath it if there is room for the add-on too;
    // otherwise a site is searched from there.
    if (!buildingPlacer->canBuildHereWithSpace(task.tile, parentType, false))
      task.tile = buildingPlacer->getBuildLocation(task.tile, parentType, 0);
  }
  else
  {
    bool blocked = false;
    for (int dx = 4; dx <= 5; ++dx)
      for (int dy = 1; dy <= 2; ++dy)
        blocked = blocked || !buildingPlacer->buildable(TilePosition(task.tile.x() + dx, task.tile.y() + dy),
                                                        TerrainTest::Buildable, true);
    if (blocked)
    {
      // The parent's own claim must go before the search, or the placer would count those tiles as
      // taken.
      buildingPlacer->freeTiles(task.tile, 4, 3);
      // A Comsat Station searches no further than one tile from the Command Center, where 0 lets
      // other parents look across the map.
      task.tile = buildingPlacer->getBuildLocation(task.tile, parentType,
                                                   task.type == UnitTypes::Terran_Comsat_Station ? 1 : 0);
    }
  }
  // Without a site nothing is reserved; updateAddonTask searches again once the parent is in the
  // air.
  if (task.tile != TilePositions::None)
    reserveParentTiles(task.tile);
}

// Limits how many production buildings go up before the army and income justify them. With 2
// Factories, 8 war units, supply 100 and 300 minerals a third is held back. With 11 war units the
// third is allowed and a fourth waits; 12 war units lift the limit.
bool ConstructionManager::isHeldBack(UnitType type)
{
  int firstLimit = 0;
  if (type == UnitTypes::Terran_Factory || type == UnitTypes::Terran_Starport)
    firstLimit = 2;
  else if (type == UnitTypes::Terran_Barracks)
    firstLimit = 4;
  else
    return false;
  // Without a profile there are no figures to judge by, so nothing is held back.
  if (playerProfile == nullptr)
    return false;
  const int minerals = playerProfile->getMinerals(), gas = playerProfile->getGas();
  const int supply = playerProfile->getSupplyUsed();
  const int warUnits = static_cast<int>(ownWarUnits.size());
  const int count = static_cast<int>(ownBuildings.ofType(type).size());
  if (!(minerals >= 450 && gas >= 180) && warUnits < 10 && supply <= 180 && count >= firstLimit)
    return true;
  if ((minerals >= 700 && gas >= 250) || warUnits >= 12 || supply > 220)
    return false;
  return count >= firstLimit + 1;
}

void ConstructionManager::update()
{
  // Runs first and so bids for the tasks that registered as waiting during earlier updates.
  bidForBuilders();
  // Valid for one pass: it shows when two tasks name the same builder.
  seenBuilders.clear();
  int index = 0;
  for (auto it = tasks.begin(); it != tasks.end();)
  {
    // A task may erase itself during its step, so the next iterator is taken beforehand. A step
    // must therefore not remove any task but its own.
    const auto next = std::next(it);
    ++index;
    if (it->type.isAddon())
      updateAddonTask(it);
    else
      updateBuildingTask(it, index);
    it = next;
  }
}

void ConstructionManager::bidForBuilders()
{
  const UnitGroup candidates = ownUsableUnits(6, static_cast<Unit*>(nullptr)).exclude(26, 25, 35);
  for (const auto& [type, waiting] : tasksNeedingBuilder)
  {
    if (waiting.empty())
      continue;
    for (Unit* unit : candidates)
    {
      // A unit already bound to a task keeps the bid that onOffer gave it.
      if (unit->getType() != type || builderTasks.count(unit) != 0)
        continue;
      int best = noDistance;
      for (ConstructionTask* task : waiting)
        if (task->building != nullptr || !isHeldBack(task->type))
          best = std::min(best, truncatedDistance(unit->getPosition(), task->position));
      if (best == noDistance)
        continue;
      // The clamp keeps a worker's bid between 80 and 20: at distance 10 or less it is 80, at 2058
      // it is 65, from 8202 on it is 20. Near workers thus win over far ones, while parent
      // buildings bid a flat 80.
      best = std::max(10, std::min(8202, best));
      const double bid = type.isWorker() ? 80.0 - 60.0 * (best - 10) / 8192.0 : 80.0;
      arbitrator->setBid(this, unit, bid);
    }
  }
}

void ConstructionManager::waitForBuilder(ConstructionTask& task)
{
  // Inserting the same pointer again changes nothing, so a task may call this on every update
  // until a builder comes.
  tasksNeedingBuilder[builderType(task.type)].insert(&task);
}

void ConstructionManager::releaseBuilder(ConstructionTask& task)
{
  if (task.builder == nullptr)
    return;
  arbitrator->removeBid(this, task.builder);
  const auto found = builderTasks.find(task.builder);
  // The entry is erased only if it names this task, since the same unit may by now be registered
  // for another.
  if (found != builderTasks.end() && found->second == &task)
    builderTasks.erase(found);
  task.builder = nullptr;
}

void ConstructionManager::dropSite(ConstructionTask& task)
{
  // The tiles must be freed while the tile is still known. With the tile at None,
  // updateBuildingTask searches a new site from the original goal, and the builder stays with the
  // task.
  buildingPlacer->freeTiles(task.tile, task.type.tileWidth(), task.type.tileHeight());
  task.tile = TilePositions::None;
  task.position = Positions::None;
}

void ConstructionManager::updateAddonTask(TaskIterator it)
{
  ConstructionTask& task = *it;
  const UnitType parentType = builderType(task.type);
  const int frame = frameNow();
  // The parent itself tells which add-on belongs to the task, so no search on the map is needed.
  if (task.builder != nullptr)
    task.building = task.builder->getAddon();
  if (task.building != nullptr && task.building->isCompleted())
  {
    removeTask(it, false);
    return;
  }
  // Covers cost and tech requirements; until they are met the task does not even ask for a parent.
  if (!Broodwar->canMake(nullptr, task.type))
    return;
  if (task.builder == nullptr)
  {
    waitForBuilder(task);
    return;
  }
  Unit* parent = task.builder;
  // The add-on is attached but not complete, so there is nothing to do but wait.
  if (parent->getAddon() != nullptr)
    return;
  if (parent->isLifted() && (parent->isIdle() || frame > task.lastOrderFrame + 2 * latencyFrames + 48))
  {
    if (!buildingPlacer->canBuildHereWithSpace(task.tile, parentType, false))
    {
      // The task's own claim has to be lifted first, or its reserved tiles would refuse the very
      // tile the search starts from.
      freeParentTiles(task.tile);
      // Without a site the search starts from where the parent flies, and a failed search
      // keeps the old seed for the next try.
      const TilePosition seed = task.tile != TilePositions::None ? task.tile : parent->getTilePosition();
      const TilePosition found = buildingPlacer->getBuildLocation(seed, parentType, 0);
      if (found == TilePositions::None)
        return;
      task.tile = found;
      reserveParentTiles(task.tile);
    }
    parent->land(task.tile);
    task.lastOrderFrame = frame;
    return;
  }
  // Lifting off or starting an add-on has to wait until the unit in training is done.
  if (parent->isTraining())
    return;
  // The parent must stand on the planned tile and the add-on's ground must be free; otherwise it
  // takes off and a later update lands it on the planned site.
  if (parent->getTilePosition() == task.tile && addonBlockFree(task.tile))
  {
    parent->buildAddon(task.type);
    return;
  }
  task.lastOrderFrame = frame;
  // Lifting a Command Center would stop its mining and training, so the Comsat Station or Nuclear
  // Silo is given up and refunded.
  if (needsCommandCenterInPlace(task.type))
    removeTask(it, true);
  else
    parent->lift();
}

void ConstructionManager::updateBuildingTask(TaskIterator it, int index)
{
  ConstructionTask& task = *it;
  const int frame = frameNow();
  // Only a building not yet started waits; one that stands, started while it was allowed, is
  // finished and its task retired.
  if (isHeldBack(task.type) && !findBuilding(task))
  {
    releaseBuilder(task);
    return;
  }
  if (task.tile == TilePositions::None)
  {
    // Spreads the costly site searches over frames: the first task searches at frames 23, 47 and
    // so on, the second at 22, 46.
    if ((frame + index) % 24 != 0)
      return;
    task.tile = buildingPlacer->getBuildLocation(task.goalTile, task.type, 0);
    if (task.tile == TilePositions::None)
    {
      // Turrets, Bunkers and Refineries are tied to their place, so a failed search ends the task
      // with a refund. Other buildings keep the task and search again 24 frames later.
      if (isStaticDefence(task.type))
      {
        debugLog("Canceling a turret / bunker, too far from any CC 1! (%d, %d)", task.goalTile.x(), task.goalTile.y());
        removeTask(it, true);
      }
      else if (task.type.isRefinery())
        removeTask(it, true);
      return;
    }
    // The building's centre in pixels: a Barracks, 4 by 3 tiles, at tile (10, 10) gives (384,
    // 368).
    task.position = Position(task.tile.x() * 32 + 16 * task.type.tileWidth(),
                             task.tile.y() * 32 + 16 * task.type.tileHeight());
    task.region = BWTA::getRegion(task.tile);
    // Must follow the search directly, so that the next task in this same pass cannot be given the
    // same ground.
    buildingPlacer->reserveTiles(task.tile, task.type.tileWidth(), task.type.tileHeight());
  }

  if (task.type.isRefinery())
  {
    // Only while our own Refinery is not yet on the site: once it stands there, it is this task's.
    bool ownOnSite = false;
    for (Unit* refinery : ownBuildings(79))
      ownOnSite = ownOnSite || refinery->getTilePosition() == task.tile;
    const Position corner(task.tile.x() * 32, task.tile.y() * 32);
    // A Refinery takes over its geyser, so without the ownOnSite test the geyser check could throw
    // out a site that is already built on.
    if (!ownOnSite &&
        (getGeysers().inRadius(64, true, corner).empty() || !ownBuildings(79).inRadius(32, true, corner).empty()))
    {
      task.tile = TilePositions::None;
      task.position = Positions::None;
      return;
    }
  }

  if (task.builder != nullptr && !task.builder->exists())
  {
    // A builder that died on the way to a turret or Bunker ends the task; for other buildings a
    // replacement is sought.
    if (isStaticDefence(task.type))
    {
      debugLog("Canceling a turret / bunker, too far from any CC 2! (%d, %d)", task.goalTile.x(), task.goalTile.y());
      removeTask(it, true);
      return;
    }
    const auto found = builderTasks.find(task.builder);
    if (found != builderTasks.end() && found->second == &task)
      builderTasks.erase(found);
    task.builder = nullptr;
  }
  // Runs before any order is given, so a building that has appeared on the site moves the task on
  // to completion or supervision.
  findBuilding(task);
  if (task.building != nullptr)
  {
    if (task.building->isCompleted())
      removeTask(it, false);
    else
      underConstruction(it);
    return;
  }

  // True can mean that the task has been erased, so neither the iterator nor the reference may be
  // touched after it.
  if (cancelUnstarted(it))
    return;
  if (task.builder == nullptr)
  {
    waitForBuilder(task);
    return;
  }
  Unit* builder = task.builder;
  // Two tasks can name one builder; the task earlier in the list wins and this one goes back to
  // waiting.
  if (std::find(seenBuilders.begin(), seenBuilders.end(), builder) != seenBuilders.end())
  {
    // The earlier task keeps the builder, and its entry names that task.
    for (ConstructionTask& other : tasks)
      if (&other != &task && other.builder == builder)
      {
        builderTasks[builder] = &other;
        break;
      }
    task.builder = nullptr;
    waitForBuilder(task);
    return;
  }
  seenBuilders.push_back(builder);
  trackBuilder(task);
  if (task.builderChanges >= 3 && frame >= 6000)
  {
    debugLog("Canceling a building due to lost two workers on it!");
    removeTask(it, true);
    return;
  }
  // A build order is being carried out, and a new order would interrupt it.
  if (builder->isConstructing())
    return;

  // Small patches, at most 8 minerals from the start, block paths on some maps. An empty-handed
  // builder within 192 pixels mines them away first; once it carries minerals it goes on to the
  // site.
  if (frame >= 8000 && !builder->isCarryingMinerals())
  {
    Unit* patch = nullptr;
    for (Unit* field : mineralFields.inRadius(192, false, builder->getPosition()))
      if (field->getInitialResources() <= 8)
      {
        patch = field;
        break;
      }
    if (patch != nullptr)
    {
      if (builder->isGatheringMinerals())
        return;
      // Repeats the click at most every 192 frames, leaving the worker time to reach the patch.
      if (frame - lastBuilderOrderFrame[builder] >= 192)
      {
        builder->rightClick(patch);
        lastBuilderOrderFrame[builder] = frame;
        debugLog("Builder is clearing a mineral patch!");
      }
      return;
    }
  }

  const int distance = static_cast<int>(builder->getDistance(task.position));
  // Beyond three tiles the builder is only moved; the checks for mines, enemies, money and ground
  // begin when it is close.
  if (distance > 96)
    travel(task, distance);
  else
    atSite(it, distance);
}

bool ConstructionManager::findBuilding(ConstructionTask& task)
{
  // A pointer to a dead building, or to one of another type, is dropped so that the site is
  // searched again.
  if (task.building != nullptr && (!task.building->exists() || task.building->getType() != task.type))
    task.building = nullptr;
  if (task.building == nullptr && task.tile != TilePositions::None)
  {
    Unit* first = nullptr;
    // The lowest ID makes the choice the same on each call, whatever order the units come in. A
    // lifted building merely hovers over the site and does not count.
    for (Unit* unit : Broodwar->getUnitsOnTile(task.tile.x(), task.tile.y()))
      if (unit->getType() == task.type && !unit->isLifted() && (first == nullptr || unit->getID() < first->getID()))
        first = unit;
    // A worker that turns into the building itself, as a Zerg Drone does, is accepted as the
    // building.
    if (first == nullptr && task.builder != nullptr && task.builder->getType().isBuilding())
      first = task.builder;
    task.building = first;
  }
  return task.building != nullptr;
}

// Drops tasks whose site has lost its purpose before any money is spent. True tells the caller to
// stop, because the task is either gone or without a site.
bool ConstructionManager::cancelUnstarted(TaskIterator it)
{
  ConstructionTask& task = *it;
  const UnitType type = task.type;
  if (!enemyUnits(3).inRadius(400, true, task.position).empty() && !isStaticDefence(type))
  {
    // An expansion is tied to its base, so enemies nearby end it; other buildings look for a new
    // site and keep their task.
    if (type == UnitTypes::Terran_Command_Center)
      removeTask(it, true);
    else
      dropSite(task);
    return true;
  }
  if (type == UnitTypes::Terran_Command_Center)
  {
    const Position goal(task.goalTile.x() * 32, task.goalTile.y() * 32);
    // The resource test counts only when an own unit is within 50 pixels of the site, so a base
    // not yet reached is not written off by it.
    const bool resourcesGone = !ownUsableUnits.exclude(100).inRadius(50, true, task.position).empty() &&
                               mineralFields.inRadius(280, true, task.position).empty() &&
                               getGeysers()(4, ">=", 300).inRadius(280, true, task.position).empty();
    // A site 10 tiles or more from the goal no longer serves the base that was asked for.
    if (resourcesGone || tileDistance(task.tile, task.goalTile) >= 10.0 ||
        !ownBuildings(147).inRadius(350, true, goal).empty())
    {
      removeTask(it, true);
      return true;
    }
  }
  // The first two turrets may be planned anywhere. After that a turret or Bunker must be within
  // 288 pixels, nine tiles, of the defence choke, in the home region, or within 450 pixels of one
  // of the own buildings tested here.
  if (isStaticDefence(type) && ownBuildings.ofType(UnitTypes::Terran_Missile_Turret).size() >= 2)
  {
    const TilePosition choke = gameState != nullptr ? gameState->defenseChokepointTile : TilePositions::None;
    const bool farFromChoke = choke == TilePositions::None || tileDistance(task.tile, choke) * 32 >= 288;
    BWTA::Region* home = playerProfileExt != nullptr ? playerProfileExt->getHomeRegion() : nullptr;
    if (farFromChoke && task.region != home && ownBuildings(147).inRadius(450, true, task.position).empty())
    {
      removeTask(it, true);
      return true;
    }
  }
  return false;
}

void ConstructionManager::trackBuilder(ConstructionTask& task)
{
  // Counts real changes only: the callers come here with a builder set, so the same worker
  // returning after a gap is not counted again.
  if (task.builder != task.lastBuilder)
  {
    ++task.builderChanges;
    task.lastBuilder = task.builder;
  }
}

void ConstructionManager::travel(ConstructionTask& task, int distance)
{
  Unit* builder = task.builder;
  const int frame = frameNow();
  if (frame % 12 == 0 && frame - lastBuilderOrderFrame[builder] > 24)
  {
    Unit* abandoned = ownBuildings.exclude(30, 18, 87).inRadius(192, false, builder->getPosition()).last();
    if (abandoned != nullptr)
    {
      // Stamped so that this detour is not ordered again within the next 24 frames; the usual move
      // order is skipped on this frame.
      lastBuilderOrderFrame[builder] = frame;
      builder->rightClick(abandoned);
      return;
    }
  }

  const TilePosition builderTile = builder->getTilePosition();
  BWTA::Chokepoint* choke = BWTA::getNearestChokepoint(builderTile);
  bool crowded = false;
  if (choke != nullptr && choke->getWidth() <= 120)
  {
    const Position centre = choke->getCenter();
    // Two or more own units near a choke at most 120 pixels wide count as a jam the builder may
    // get stuck in.
    crowded = ownUsableUnits.exclude(100, 69, 86).countInRadius(160, centre.x(), centre.y(), false) >= 2;
    // Ends the special handling once the builder is through: it is in the site's region, at least
    // 96 frames have passed since the last click, and it is either near the site and away from the
    // choke or well beyond the choke by ground.
    if (crowded && frame - lastChokeMoveFrame[builder] >= 96 && BWTA::getRegion(builder->getPosition()) == task.region &&
        ((distance < 256 && builder->getDistance(centre) > 64) ||
         getGroundDistance(builderTile, TilePosition(centre.x() / 32, centre.y() / 32)) > 192))
      crowded = false;
  }

  if (crowded)
  {
    if (frame - lastChokeMoveFrame[builder] < 240)
      return;
    // Workers sent to a mineral field pass through other units, so a field on the far side carries
    // the builder through the jam. The site's own region is tried first.
    Unit* field = mineralFields.inRegion(task.region).last();
    if (field == nullptr)
    {
      const std::vector<TilePosition> path = getShortestTilePath(builderTile, task.tile);
      BWTA::Region* previous = BWTA::getRegion(builder->getPosition());
      // Otherwise walks the tile path and takes a field from the first region along it that has
      // one, skipping the start and end tiles. The size test comes first, so a short or empty path
      // yields nothing.
      for (size_t i = 1; path.size() > 2 && i + 1 < path.size() && field == nullptr; ++i)
      {
        BWTA::Region* region = BWTA::getRegion(path[i]);
        if (region == previous)
          continue;
        previous = region;
        field = mineralFields.inRegion(region).last();
      }
    }
    // A field closer than 224 is not used, and the builder gets the plain move order below.
    if (field != nullptr && getGroundDistance(builderTile, field->getTilePosition()) >= 224)
    {
      if (builder->getOrderTarget() == field && frame % 24 != 0)
        return;
      builder->rightClick(field);
      lastChokeMoveFrame[builder] = frame;
      return;
    }
  }

  // An order already being followed is renewed only on every 24th frame, which avoids flooding the
  // game with identical commands.
  if (builder->isMoving() && builder->getTargetPosition() == task.position && frame % 24 != 0)
    return;
  builder->rightClick(task.position);
  return;
}

void ConstructionManager::atSite(TaskIterator it, int distance)
{
  ConstructionTask& task = *it;
  Unit* builder = task.builder;
  const int frame = frameNow();
  // The placer accepts a Command Center site blocked only by own mines, so they have to be shot
  // here before the game allows the building.
  if (playerProfile != nullptr && playerProfile->getRace() == Races::Terran &&
      task.type == UnitTypes::Terran_Command_Center && !ownSpiderMines.empty())
  {
    const UnitGroup mines = ownSpiderMines.inRadius(128, true, task.position);
    if (!mines.empty())
    {
      // One attack order per 168 frames, unless the builder is already attacking.
      if (builder->getOrder() != Orders::AttackUnit && frame - lastBuilderOrderFrame[builder] >= 168)
      {
        builder->attack(mines[0]);
        lastBuilderOrderFrame[builder] = frame;
      }
      return;
    }
  }

  if (enemyProfile != nullptr)
  {
    const int all = enemyProfile->countEnemyBuildingsNear(416, task.position, "enemy_buildings");
    const int safe = enemyProfile->countEnemyBuildingsNear(416, task.position, "enemy_safe_buildings");
    // One enemy building beyond those listed as safe is enough to give up: 3 near with 3 safe goes
    // on, 3 with 2 safe ends the task with a refund.
    if (all > 0 && all > safe)
    {
      removeTask(it, true);
      return;
    }
  }

  const int minerals = playerProfile != nullptr ? playerProfile->getMinerals() : Broodwar->self()->minerals();
  const int gas = playerProfile != nullptr ? playerProfile->getGas() : Broodwar->self()->gas();
  // The builder waits beside the site until the price is there, which saves the walk later.
  if (gas < task.type.gasPrice() || minerals < task.type.mineralPrice())
    return;

  // A reference into the map, so assigning to it updates the builder's stamp.
  int& lastOrder = lastBuilderOrderFrame[builder];
  // Naming the builder keeps it from counting as an obstacle on its own site, and the last
  // argument demands explored ground.
  if (Broodwar->canBuildHere(builder, task.tile, task.type, true))
  {
    // A builder standing idle on the spot for 48 frames is nudged 15 pixels up and left to get it
    // out of a stuck state.
    if (frame % 48 == 0 && distance < 16 && !builder->isMoving() && builder->isIdle() && frame - lastOrder >= 48)
    {
      builder->rightClick(Position(task.position.x() - 15, task.position.y() - 15));
      lastOrder = frame;
      return;
    }
    if (frame - lastOrder < 24 || !Broodwar->canMake(builder, task.type))
      return;
    // Not stamped, so the order is repeated on each pass until the builder reports that it is
    // constructing.
    builder->build(task.tile, task.type);
    return;
  }
  // Deals with blocked ground. After a stamp at frame 5000 nothing happens up to 5240, and from
  // 5241 to 5960 the site is dropped. An older stamp is taken as a leftover from before the wait,
  // so the clock starts anew.
  const int waited = frame - lastOrder;
  if (waited > 960)
    lastOrder = frame;
  else if (waited > 240)
    dropSite(task);
}

void ConstructionManager::underConstruction(TaskIterator it)
{
  ConstructionTask& task = *it;
  Unit* building = task.building;
  const int frame = frameNow();
  // Barracks are never cancelled under fire; for the rest the look on every sixth frame limits the
  // cost.
  if (frame % 6 == 0 && frame > 6000 && !enemyUnits.empty() && task.type != UnitTypes::Terran_Barracks)
  {
    IUnitAgent* agent = IUnitAgent::factory(building, false);
    if (agent != nullptr && agent->getUnitAgentType() != nullptr)
    {
      const int most = agent->getUnitAgentType()->getMaxHitPointsAndShields();
      const int hp = agent->getHitPointsAndShields();
      // Cancelling returns part of the price, which losing the building would not. The limits
      // depend on size: 400 points for buildings with a maximum of 500 or more, 150 for smaller
      // ones, and an enemy must be aiming at it.
      if ((most >= 500 && hp < 400) || (most < 500 && hp < 150))
        for (Unit* enemy : enemyUnits(66).inRadius(400, false, building->getPosition()))
          if (enemy->getTarget() == building || enemy->getOrderTarget() == building)
          {
            removeTask(it, true);
            return;
          }
    }
  }
  // Protoss and Zerg buildings finish on their own, so the worker is let go as soon as the
  // building stands.
  if (task.type.getRace() != Races::Terran)
  {
    releaseBuilder(task);
    return;
  }
  if (task.builder == nullptr)
  {
    // A Terran building halts without an SCV, so a new one is requested, unless some worker is
    // already on it.
    if (!building->isBeingConstructed())
      waitForBuilder(task);
    return;
  }
  trackBuilder(task);
  // The third builder in a row means the site keeps costing workers, so the building is cancelled
  // and refunded.
  if (task.builderChanges >= 3)
  {
    removeTask(it, true);
    return;
  }
  // The maximum guards the modulo below against a latency of 0.
  const int period = std::max(1, 4 * latencyFrames);
  if (frame % period != 0 || task.builder->isConstructing())
    return;
  // Work goes on although this builder is not constructing, so another worker has the job and this
  // one is freed.
  if (building->isBeingConstructed())
  {
    releaseBuilder(task);
    return;
  }
  // A right click by an SCV on an unfinished Terran building resumes its construction.
  task.builder->rightClick(building);
}

// The one place where a task ends, finished or given up. Every pointer to it must be cleared
// before the erase at the end, after which the caller's iterator and reference are invalid and it
// has to return.
void ConstructionManager::removeTask(TaskIterator it, bool refund)
{
  ConstructionTask& task = *it;
  // An unfinished building is cancelled in the game too; a completed one is left standing.
  if (task.building != nullptr && task.building->exists() && !task.building->isCompleted())
    task.building->cancelConstruction();
  // Callers pass true when the building was given up, so that the build order learns of it, and
  // false when it was completed.
  if (refund && buildOrderManager != nullptr)
    buildOrderManager->refundUnitType(task.type);
  --plannedCount[task.type];
  if (task.builder != nullptr)
    arbitrator->removeBid(this, task.builder);
  // Every entry naming the task goes with it, not only its current builder's.
  for (auto entry = builderTasks.begin(); entry != builderTasks.end();)
    entry = entry->second == &task ? builderTasks.erase(entry) : std::next(entry);
  buildingPlacer->freeTiles(task.tile, task.type.tileWidth(), task.type.tileHeight());
  if (hasAddonSpace(task.type) && task.tile != TilePositions::None)
    buildingPlacer->freeTiles(TilePosition(task.tile.x() + 4, task.tile.y() + 1), 2, 2);
  // A pointer left in the waiting set would be followed by the next bidForBuilders or onOffer
  // after the task is gone.
  const auto waiting = tasksNeedingBuilder.find(builderType(task.type));
  if (waiting != tasksNeedingBuilder.end())
    waiting->second.erase(&task);
  tasks.erase(it);
}
