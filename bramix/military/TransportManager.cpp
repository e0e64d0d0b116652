/*
 * Runs each Dropship through a small state machine that either ferries stuck units or carries four
 * fighters along the map edge into the enemy start base. An update refreshes the home, the ferry
 * list and the bids, lets performDrop handle one state per transport, and then requests missing
 * production and checks the enemy start. The fly and unload steps are polled: they order an idle
 * Dropship onward and return true once their leg is done. The drop and ferry methods read
 * gameState without a test, so they rely on update having checked it.
 */
#include "military/TransportManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "core/Walkability.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"
#include "military/VultureManager.h"
#include "military/WarManager.h"
#include "production/BuildOrderManager.h"
#include "production/DebugLog.h"

#include <algorithm>

using namespace BWAPI;

TransportManager* transportManager = nullptr;

namespace
{
// Compared with the number VultureManager::getTask returns, so the two must stay in step.
constexpr int GuardExpansionTask = 3;

// Lets Positions::Unknown through; isKnown is the stricter test, needed before a position is used
// for a search on the map.
bool isSet(Position position)
{
  return position != Positions::None && position != Positions::Invalid;
}

bool isKnown(Position position)
{
  return isSet(position) && position != Positions::Unknown;
}

// Counts units, not cargo space. A Vulture or Goliath takes two of a Dropship's eight slots, so a
// count of four means a full load.
int carried(Unit* dropship)
{
  return static_cast<int>(dropship->getLoadedUnits().size());
}
}  // namespace

TransportManager::TransportManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, VultureManager* vultureManager,
                                   IWarManager* warManager, Position homePosition)
    : homePosition(homePosition), arbitrator(arbitrator), vultureManager(vultureManager), warManager(warManager)
{
  // A missing argument is just logged here. The object still exists, and update returns at once
  // for as long as either pointer is null.
  if (arbitrator == nullptr || vultureManager == nullptr)
    debugLog("Invalid args to TransportManager()!");
}

void TransportManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string TransportManager::getName() const
{
  return "Transport Manager";
}

std::string TransportManager::getShortName() const
{
  return "Tra";
}

void TransportManager::addUnit(Unit* unit)
{
  // A unit that is already held keeps its state and destination, because emplace does not
  // overwrite an existing entry.
  transports.emplace(unit, TransportInfo());
}

bool TransportManager::hasUnit(Unit* unit)
{
  return transports.count(unit) != 0;
}

void TransportManager::onOffer(std::set<Unit*> units)
{
  if (arbitrator == nullptr)
    return;
  // Walks a copy because the loop erases from units itself. What remains in units afterwards is
  // what gets declined.
  for (Unit* unit : std::set<Unit*>(units))
  {
    // A Dropship already held is neither accepted again nor declined; it is just taken off the
    // offer.
    if (hasUnit(unit))
      units.erase(unit);
    else if (unit->getType() == UnitTypes::Terran_Dropship)
    {
      arbitrator->accept(this, unit);
      addUnit(unit);
      units.erase(unit);
    }
  }
  for (Unit* unit : units)
    arbitrator->decline(this, unit, 0.0);
}

void TransportManager::onRemoveUnit(Unit* unit)
{
  // The existence check is skipped because a unit may be reported here after it has died. Units of
  // other players are ignored.
  IUnitAgent* agent = IUnitAgent::factory(unit, true);
  if (agent == nullptr || !agent->isOwn())
    return;
  transports.erase(unit);
  ferryList = ferryList.without(unit);
}

void TransportManager::update()
{
  if (arbitrator == nullptr || vultureManager == nullptr || gameState == nullptr)
    return;
  const int frame = gameState->frame;
  // The profile finds its home only after the manager is made.
  if (homePosition == Positions::None && playerProfileExt != nullptr)
    homePosition = playerProfileExt->getHomePosition();
  // Ten seconds or so lie between rebuilds, and that gap is part of the test: refreshFerryList
  // compares a unit with what it was doing at an earlier rebuild.
  if (frame % 240 == 0)
    refreshFerryList();
  arbitrator->setBidsForGroup(this, ownUsableUnits(98), 10.0);
  performDrop();
  // The drop time holds back just these production requests. performDrop starts a drop as soon as
  // it is allowed and four units are ready.
  if (warManager != nullptr && warManager->getAttackMode() >= 1 &&
      (unitsDropEarly || frame >= performUnitsDropTime))
    requestDropUnits();
  if (frame % 24 == 0 && enemyProfile != nullptr)
  {
    // Tiles become pixels by a factor of 32, so start tile (119, 9) gives (3808, 288). The special
    // tile values are mapped to None first, since multiplying them would yield a position that
    // looks real.
    const TilePosition start = enemyProfile->getEnemyStartLocation();
    const Position known = start == TilePositions::None || start == TilePositions::Unknown ||
                                   start == TilePositions::Invalid
                               ? Positions::None
                               : Position(start.x() * 32, start.y() * 32);
    if (known != enemyStartPosition)
    {
      // Clearing the corner makes haveRoute compute a new route for the new start; otherwise
      // Dropships would keep flying to the old one.
      dropPosition = Positions::None;
      enemyStartPosition = known;
    }
  }
}

void TransportManager::requestDropUnits()
{
  if (gameState->frame % 120 != 0 || buildOrderManager == nullptr)
    return;
  // An early drop asks with a slightly higher priority, 69 against 66.
  const int priority = unitsDropEarly ? 69 : 66;
  if (ownUnits(92, 93).size() < 4)
    buildOrderManager->build(1, UnitTypes::Terran_Vulture, priority, TilePositions::None);
  // The buildings and the Dropship depend on each other, so one call asks for just the first
  // missing link: Starport, then Control Tower, then Dropship.
  if (ownUnits(155).empty())
  {
    buildOrderManager->build(1, UnitTypes::Terran_Starport, priority, TilePositions::None);
    return;
  }
  if (ownUnits(156).empty())
    buildOrderManager->build(1, UnitTypes::Terran_Control_Tower, priority, TilePositions::None);
  else if (ownUnits(98).empty())
    buildOrderManager->build(1, UnitTypes::Terran_Dropship, priority, TilePositions::None);
}

// ---- The ferry ----

void TransportManager::refreshFerryList()
{
  ferryList.clear();
  // Workers that have not left a small circle while ordered to move.
  for (Unit* worker : ownWorkers)
  {
    if (worker->getOrder() != Orders::Move || contains(ferryList, worker))
      continue;
    const auto last = lastPosition.find(worker);
    // A worker seen for the first time is compared with (0, 0), so it normally has to be found
    // moving at two rebuilds before it can count as stuck.
    const Position was = last != lastPosition.end() ? last->second : Position(0, 0);
    // Example: a worker recorded at (1000, 1000) and now at (1060, 1000) has moved 60 pixels,
    // within the limit of 96, and is listed.
    if (was != Positions::None && worker->getPosition().getDistance(was) <= 96)
      ferryList.push_back(worker);
    lastPosition[worker] = worker->getPosition();
  }
  // Units still far from the same walkable target as at the last rebuild.
  UnitGroup candidates;
  // Raiding Vultures are left out, as they are in getDropUnits, so that no Dropship picks them up.
  for (Unit* unit : ownWarUnits.ofOrder(Orders::AttackMove))
    if (!vultureManager->isScoutAggressor(IUnitAgent::factory(unit, true)))
      candidates.push_back(unit);
  for (Unit* worker : ownWorkers)
  {
    const Order order = worker->getOrder();
    if ((order == Orders::Move || order == Orders::MoveToMinerals || order == Orders::MoveToGas) &&
        !contains(candidates, worker))
      candidates.push_back(worker);
  }
  for (Unit* unit : candidates)
  {
    if (contains(ferryList, unit))
      continue;
    const auto last = lastTargetPosition.find(unit);
    const Position was = last != lastTargetPosition.end() ? last->second : Position(0, 0);
    const Position target = unit->getTargetPosition();
    const bool guardsExpansion =
        unit->getType() == UnitTypes::Terran_Vulture && vultureManager->getTask(unit) == GuardExpansionTask;
    // An unchanged target that is still more than 160 pixels away suggests the unit cannot get
    // there on foot. The target must be walkable, or the unit could not be put down on it;
    // Vultures guarding an expansion are left where they are.
    if (was != Positions::None && was == target && isWalkablePosition(target.x(), target.y()) &&
        unit->getDistance(target) > 160 && !guardsExpansion)
      ferryList.push_back(unit);
    lastTargetPosition[unit] = target;
  }
}

bool TransportManager::isBusy(Unit* unit) const
{
  return unit->isConstructing() || unit->isRepairing() || unit->getOrder() == Orders::MiningMinerals ||
         unit->isGatheringGas();
}

// Returns false for a position that is not known, so a unit without a real target is not held back
// by defences.
bool TransportManager::hasDefencesNear(Position target) const
{
  return isKnown(target) && enemyProfile != nullptr &&
         enemyProfile->countEnemyBuildingsNear(384, target, "enemy_land_attacking_buildings") > 0;
}

Unit* TransportManager::findFerryCandidate()
{
  const int frame = gameState->frame;
  for (Unit* unit : ferryList)
  {
    if (isBusy(unit) || hasDefencesNear(unit->getTargetPosition()))
    {
      // The stamp restarts the waiting time: a unit that worked, or whose target was defended, at
      // frame 1000 is offered again from frame 1480 at the earliest.
      lastBusyFrame[unit] = frame;
      continue;
    }
    if (frame - lastBusyFrame[unit] >= 480)
      return unit;
  }
  return nullptr;
}

// Called with a passenger while the Dropship is empty, and with null once it carries someone. The
// passenger form flies to the pickup, the null form flies to the stored destination and unloads
// there.
void TransportManager::ferryStep(Unit* dropship, TransportInfo& info, Unit* passenger)
{
  if (!dropship->isIdle() || (passenger == nullptr && carried(dropship) == 0))
  {
    if (passenger == nullptr || dropship->isIdle())
      return;
    // The Dropship is already on its way to a pickup. It is stopped if the passenger went back to
    // work, is within 128 pixels of its target, or has a target other than the stored destination,
    // so that a later call can choose afresh.
    const Position target = passenger->getTargetPosition();
    const bool nearTarget = isSet(target) && ((info.destination != Positions::None && info.destination != target) ||
                                              passenger->getDistance(target) <= 128);
    if (isBusy(passenger) || nearTarget)
      dropship->stop();
    return;
  }
  if (passenger == nullptr)
  {
    // Falls back to home when the stored place cannot be walked on, since units could not be set
    // down there.
    if (info.destination == Positions::None || !isWalkablePosition(info.destination.x(), info.destination.y()))
      info.destination = homePosition;
    if (dropship->getPosition().getDistance(info.destination) <= 64)
      unloadOne(dropship);
    else
      dropship->rightClick(info.destination);
    return;
  }
  const Position target = passenger->getTargetPosition();
  if (isBusy(passenger) || hasDefencesNear(target))
    return;
  dropship->rightClick(passenger);
  // The destination has to be stored at pickup: the later calls for the loaded Dropship no longer
  // get the passenger to ask.
  info.destination = isSet(target) ? target : homePosition;
  // Keeps findFerryCandidate from returning this unit for 480 frames, which also keeps other
  // Dropships from being sent to it.
  lastBusyFrame[passenger] = gameState->frame;
}

// ---- The drop ----

UnitGroup TransportManager::getDropUnits()
{
  UnitGroup units;
  for (Unit* unit : ownUsableUnits(92, 93))
    if (!vultureManager->isScoutAggressor(IUnitAgent::factory(unit, true)))
      units.push_back(unit);
  BWTA::Region* enemyMain = enemyProfile != nullptr ? enemyProfile->getEnemyStartRegion() : nullptr;
  // Units already unloaded in the enemy's main are left out, or the next Dropship would try to
  // fetch them back. Without a known region nothing is filtered.
  return enemyMain != nullptr ? units.notInRegion(enemyMain) : units;
}

void TransportManager::performDrop()
{
  const int frame = gameState->frame;
  // A route is computed once the enemy start is known; false when there is none.
  const auto haveRoute = [this]() {
    // The route is computed lazily and shared by the transports; dropPosition being None is what
    // marks it as missing.
    if (dropPosition == Positions::None && enemyStartPosition != Positions::None)
      computeDropRoute();
    return dropPosition != Positions::None;
  };
  for (auto& [dropship, info] : transports)
  {
    const int loaded = carried(dropship);
    switch (info.state)
    {
    case TransportState::Idle:
      // A drop that was called off also ends up here with units still aboard. Ferrying then takes
      // over and puts them down.
      if (loaded > 0)
        info.state = TransportState::Ferrying;
      else if (frame % 12 == 0)
      {
        // A drop goes before ferrying, and it starts with no fewer than four units ready, as
        // DropLoading waits for a count of four.
        if (isDropAllowed() && getDropUnits().size() >= 4)
          info.state = TransportState::DropLoading;
        else if (!ferryList.empty() && findFerryCandidate() != nullptr)
          info.state = TransportState::Ferrying;
        else if (frame % 120 == 0 && dropship->isIdle() && dropship->getDistance(gameState->defensePosition) > 160)
          info.state = TransportState::ReturnHome;
      }
      break;
    case TransportState::Ferrying:
      if (loaded == 0)
      {
        // The candidate is looked up anew on each call, so the Dropship goes back to Idle as soon
        // as nobody qualifies.
        Unit* passenger = ferryList.empty() ? nullptr : findFerryCandidate();
        if (passenger != nullptr)
          ferryStep(dropship, info, passenger);
        else
          info.state = TransportState::Idle;
      }
      else
        ferryStep(dropship, info, nullptr);
      break;
    case TransportState::DropLoading:
      if (!isDropAllowed())
        info.state = TransportState::ReturnHome;
      else if (!haveRoute())
        info.state = TransportState::Idle;
      else if (loaded == 4)
        info.state = unitsDropEarly ? TransportState::DropToBase : TransportState::DropToWaypoint;
      else
        loadDropUnit(dropship);
      break;
    case TransportState::DropToWaypoint:
      if (!isDropAllowed())
        info.state = TransportState::ReturnHome;
      else if (!haveRoute())
        info.state = TransportState::Idle;
      else if (flyViaWaypoint(dropship))
        info.state = loaded == 0 ? TransportState::ReturnHome : TransportState::DropToCorner;
      break;
    case TransportState::DropToCorner:
      // A drop that is no longer allowed retraces its path: from the corner leg to the waypoint,
      // from the base leg to the corner.
      if (!isDropAllowed())
        info.state = TransportState::ReturnToWaypoint;
      else if (!haveRoute())
        info.state = TransportState::Idle;
      else if (flyToDropCorner(dropship))
        info.state = loaded == 0 ? TransportState::ReturnToWaypoint : TransportState::DropToBase;
      break;
    case TransportState::DropToBase:
      if (!isDropAllowed())
        info.state = TransportState::ReturnToCorner;
      else if (!haveRoute())
        info.state = TransportState::Idle;
      else if (flyIntoEnemyBase(dropship))
        info.state = loaded == 0 ? TransportState::ReturnToCorner : TransportState::DropUnloading;
      break;
    case TransportState::DropUnloading:
      // Once unloading has begun, isDropAllowed is not asked again; the state lasts until the
      // Dropship is empty.
      if (unloadAll(dropship))
        info.state = TransportState::ReturnToCorner;
      break;
    case TransportState::ReturnToCorner:
      if (flyToDropCorner(dropship))
        info.state = TransportState::ReturnToWaypoint;
      break;
    case TransportState::ReturnToWaypoint:
      if (flyViaWaypoint(dropship))
        info.state = TransportState::ReturnHome;
      break;
    case TransportState::ReturnHome:
      if (flyHome(dropship))
        info.state = TransportState::Idle;
      break;
    default:
      info.state = TransportState::Idle;
      break;
    }
  }
  // Runs after the state step and for each transport, so a loaded Dropship under fire starts
  // unloading in whatever state it is.
  for (auto& [dropship, info] : transports)
  {
    unloadIfUnderAttack(dropship);
    if (frame % 240 == 0 && dropship->getOrder() == Orders::Follow)
      dropship->stop();
  }
}

bool TransportManager::isDropAllowed()
{
  // Counted on frames divisible by 12 and remembered in between, so a change can take up to 12
  // frames to show.
  if (gameState->frame % 12 == 0)
    dropAllowed = enemyProfile == nullptr ||
                  enemyProfile->countEnemyBuildingsNear(576, enemyStartPosition, "enemy_attacking_buildings") == 0;
  return dropAllowed;
}

// The map corner nearest the enemy start, and the corner across from it that lies farther from
// the enemy's chokepoint.
void TransportManager::computeDropRoute()
{
  // The corners lie 10 pixels inside the map. With a width of 128 tiles, right is 128 * 32 - 10 =
  // 4086.
  const int right = gameState->mapWidth * 32 - 10;
  const int bottom = gameState->mapHeight * 32 - 10;
  const Position corners[] = {Position(10, 10), Position(10, bottom), Position(right, 10), Position(right, bottom)};
  dropPosition = corners[0];
  int best = static_cast<int>(corners[0].getDistance(enemyStartPosition));
  for (const Position& corner : corners)
  {
    const int distance = static_cast<int>(corner.getDistance(enemyStartPosition));
    if (distance < best)
    {
      best = distance;
      dropPosition = corner;
    }
  }
  // The two corners that share an edge with the drop corner. For a drop corner of (4086, 10) on a
  // 128 by 128 map they are (10, 10) and (4086, 4086).
  const Position across(dropPosition.x() == right ? 10 : right, dropPosition.y());
  const Position over(dropPosition.x(), dropPosition.y() == bottom ? 10 : bottom);
  const Position choke = warManager != nullptr ? warManager->getNearestChokepointCenter(enemyStartPosition.x() / 32,
                                                                                        enemyStartPosition.y() / 32, 0)
                                               : Positions::Invalid;
  dropWaypoint = over.getDistance(choke) > across.getDistance(choke) ? over : across;
}

void TransportManager::loadDropUnit(Unit* dropship)
{
  if (carried(dropship) >= 4 || !dropship->isIdle())
    return;
  // Has to be tested for emptiness before the random pick, which needs at least one element to
  // index. Units are fetched one by one, each time the Dropship is idle again.
  const UnitGroup waiting = getDropUnits().exclude(41);
  if (waiting.empty())
    return;
  Unit* unit = waiting[static_cast<std::size_t>(randomInt(static_cast<int>(waiting.size())))];
  dropship->rightClick(unit);
  // Both sides get the order, so the unit comes to meet the Dropship.
  unit->rightClick(dropship);
}

bool TransportManager::flyViaWaypoint(Unit* dropship)
{
  // Used for the way out and the way back. Arrival is judged just for an idle Dropship, so it
  // finishes its move before the next leg.
  if (!dropship->isIdle())
    return false;
  // The middle of the map edge between the two corners: (4086, 10) and (10, 10) give (2048, 10).
  const Position middle((dropPosition.x() + dropWaypoint.x()) / 2, (dropPosition.y() + dropWaypoint.y()) / 2);
  const Position at = dropship->getPosition();
  if (at.getDistance(dropWaypoint) <= 64 || at.getDistance(middle) <= 64)
    return true;
  // Allows a short cut that skips the far corner. A loaded Dropship takes it if it is itself
  // within 640 pixels of the middle, an empty one if home is.
  const bool nearMiddle = carried(dropship) > 0 ? at.getDistance(middle) <= 640 : homePosition.getDistance(middle) <= 640;
  dropship->rightClick(nearMiddle ? middle : dropWaypoint);
  return false;
}

bool TransportManager::flyToDropCorner(Unit* dropship)
{
  // Tested before the idle check, so the next leg can begin while the Dropship is still moving.
  if (dropship->getPosition().getDistance(dropPosition) <= 64)
    return true;
  if (dropship->isIdle())
    dropship->rightClick(dropPosition);
  return false;
}

bool TransportManager::flyIntoEnemyBase(Unit* dropship)
{
  if (dropship->getPosition().getDistance(enemyStartPosition) <= 160)
    return true;
  // Unloading may begin before the start position is reached, when units of both lists are close
  // enough and the second has more than three.
  if (enemyUnits(78).countInRadiusOfUnit(dropship, 288, true) > 0 &&
      enemyUnits(80).countInRadiusOfUnit(dropship, 192, false) > 3)
    return true;
  if (dropship->isIdle())
    dropship->rightClick(enemyStartPosition);
  return false;
}

bool TransportManager::unloadAll(Unit* dropship)
{
  if (carried(dropship) == 0)
    return true;
  unloadOne(dropship);
  return false;
}

void TransportManager::unloadOne(Unit* dropship)
{
  const int frame = gameState->frame;
  // At most one unit leaves per 12 frames, so a full load of four needs at least 36 frames from
  // the first order to the last.
  if (frame - lastUnloadFrame[dropship] < 12)
    return;
  // Now and then a Dropship whose order is PickupIdle is moved 64 pixels towards home instead,
  // which gives the next unload another spot.
  if (oneIn(10) && dropship->getOrder() == Orders::PickupIdle)
  {
    dropship->rightClick(getPositionTowards(64, false, dropship->getPosition(), homePosition));
    return;
  }
  const std::set<Unit*> loaded = dropship->getLoadedUnits();
  if (loaded.empty())
    return;
  dropship->unload(*loaded.begin());
  lastUnloadFrame[dropship] = frame;
  unitsDropEarly = false;
}

bool TransportManager::flyHome(Unit* dropship)
{
  // Goes to the current defence position, not to homePosition, and counts as home when it is idle
  // within 160 pixels of it.
  const Position home = gameState->defensePosition;
  if (dropship->isIdle() && dropship->getPosition().getDistance(home) <= 160)
    return true;
  if (dropship->isIdle())
    dropship->rightClick(home);
  return false;
}

void TransportManager::unloadIfUnderAttack(Unit* dropship)
{
  IUnitAgent* agent = IUnitAgent::factory(dropship, true);
  if (carried(dropship) > 0 && agent != nullptr && agent->isUnderAttack())
    unloadOne(dropship);
}
