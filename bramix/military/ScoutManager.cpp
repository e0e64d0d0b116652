/*
 * Works out at the start which locations need a look, then runs a small state machine for each
 * scout. onStart fills scoutTargets, and without targets update places no bids. Each update drops
 * targets already in view, settles how many scouts are wanted, bids or hands back the surplus, and
 * then steps the remaining scouts. Units enter through onOffer and leave through releaseScout,
 * onRemoveUnit or the surplus loop. The harass flags and baseCircuit are shared by all scouts, so
 * one weak scout can change what the others do.
 */
#include "military/ScoutManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <algorithm>
#include <cmath>

using namespace BWAPI;

ScoutManager* scoutManager = nullptr;

namespace
{
// From this frame on, update ends scouting once, as soon as no scout is circling or harassing.
constexpr int ScoutingEndFrame = 8000;

// A unit without an agent counts as 0, which is below every threshold here: an offered worker is
// declined and an idle scout is released.
int healthOf(Unit* unit)
{
  IUnitAgent* agent = IUnitAgent::factory(unit, true);
  return agent != nullptr ? agent->getHitPointsAndShields() : 0;
}

// Sorts by x, then y. The route search keeps the first of equally cheap routes, so this fixed
// order settles ties.
bool tileOrder(TilePosition a, TilePosition b)
{
  return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
}

std::vector<TilePosition> without(const std::vector<TilePosition>& tiles, std::size_t skipped)
{
  std::vector<TilePosition> rest;
  for (std::size_t i = 0; i < tiles.size(); ++i)
    if (i != skipped)
      rest.push_back(tiles[i]);
  return rest;
}
}  // namespace

ScoutManager::ScoutManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, GameState* gameState,
                           IPlayerProfileExt* playerProfileExt)
    : arbitrator(arbitrator), gameState(gameState), playerProfileExt(playerProfileExt)
{
  if (arbitrator == nullptr || gameState == nullptr || playerProfileExt == nullptr)
    debugLog("Invalid args to StrategyManager()!");
  scoutManager = this;
}

void ScoutManager::onRevoke(Unit* unit, double)
{
  // A revoked scout is treated like a lost one, so an unreached target goes back into the list.
  onRemoveUnit(unit);
}

std::string ScoutManager::getName() const
{
  return "Scout Manager";
}

std::string ScoutManager::getShortName() const
{
  return "Scout";
}

void ScoutManager::addUnit(Unit* unit)
{
  // emplace leaves an existing entry alone, so adding a known scout again keeps its state and
  // target.
  scouts.emplace(unit, ScoutInfo());
}

bool ScoutManager::hasUnit(Unit* unit)
{
  return scouts.count(unit) != 0;
}

// ---- Route planning ----

void ScoutManager::onStart()
{
  startBase = playerProfile != nullptr ? BWTA::getStartLocation(playerProfile->getPlayer()) : nullptr;
  if (startBase == nullptr || gameState == nullptr)
    return;
  const TilePosition own = startBase->getTilePosition();
  std::vector<TilePosition> others;
  for (TilePosition tile : gameState->startLocations)
  {
    const double dx = tile.x() - own.x();
    const double dy = tile.y() - own.y();
    // Distance in tiles, used to leave out the own start. With the own base at (10,10), a tile at
    // (16,18) is exactly 10 away and is still left out.
    if (std::sqrt(dx * dx + dy * dy) > 10.0)
      others.push_back(tile);
  }
  std::sort(others.begin(), others.end(), tileOrder);
  // Turns tiles into pixels, 32 to a tile: (3,2) becomes (96,64). An idle scout picks the nearest
  // target, so the list order matters there only for ties.
  for (TilePosition tile : planScoutingRoute(others).first)
    scoutTargets.push_back(Position(tile.x() * 32, tile.y() * 32));
}

// Every order of the set; the rest's first tile is chosen without regard to the one before it.
ScoutManager::Path ScoutManager::findBestPath(const std::vector<TilePosition>& tiles)
{
  // Ends the recursion. Larger sets always leave at least one tile in the rest, which is what
  // makes front() valid below. The work grows factorially with the number of tiles.
  if (tiles.size() <= 1)
    return {tiles, 0};
  Path best;
  bool found = false;
  for (std::size_t i = 0; i < tiles.size(); ++i)
  {
    Path rest = findBestPath(without(tiles, i));
    const int cost = getGroundDistance(tiles[i], rest.first.front()) + rest.second;
    if (!found || cost < best.second)
    {
      // Inserted only after the cost is known, because the cost reads the rest's old first tile.
      rest.first.insert(rest.first.begin(), tiles[i]);
      best = {rest.first, cost};
      found = true;
    }
  }
  return best;
}

ScoutManager::Path ScoutManager::planScoutingRoute(const std::vector<TilePosition>& tiles)
{
  // A lone tile gets cost 0 without the leg from the base; onStart reads only the path, so the
  // cost is not missed.
  if (tiles.size() <= 1)
    return {tiles, 0};
  const TilePosition from = startBase->getTilePosition();
  Path best;
  bool found = false;
  for (std::size_t i = 0; i < tiles.size(); ++i)
  {
    Path rest = findBestPath(without(tiles, i));
    // Adds the leg from the own base. If A is 50 away, B is 30 away and they lie 40 apart, A first
    // costs 90 and B first costs 70, so B, A wins.
    const int cost =
        getGroundDistance(from, tiles[i]) + getGroundDistance(tiles[i], rest.first.front()) + rest.second;
    if (!found || cost < best.second)
    {
      rest.first.insert(rest.first.begin(), tiles[i]);
      best = {rest.first, cost};
      found = true;
    }
  }
  return best;
}

// ---- Frame step ----

void ScoutManager::update()
{
  if (arbitrator == nullptr || gameState == nullptr)
    return;
  const int frame = gameState->frame;
  // Runs before the bidding, so a target that has just come into view no longer calls for a scout.
  removeVisibleTargets();
  if (frame < ScoutingEndFrame)
  {
    if (gameState->earlyScout)
    {
      // Written on this one frame only, so a count set elsewhere later is not overwritten.
      if (frame == 1200)
        wantedScouts = 1;
    }
    else if (!harassEnemyBase)
      wantedScouts = 0;
  }
  else if (!scoutingEnded && !hasBusyScout())
  {
    // The flag lets this branch run once; a count written afterwards stays in force.
    scoutingEnded = true;
    wantedScouts = 0;
  }
  if (!scoutTargets.empty() && static_cast<int>(scouts.size()) < wantedScouts)
    bidForScouts(100.0);
  else
    while (static_cast<int>(scouts.size()) > wantedScouts)
    {
      // The bid is dropped before the erase, since the unit is read from the entry being erased.
      arbitrator->setBid(this, scouts.begin()->first, 0.0);
      scouts.erase(scouts.begin());
    }
  scoutStep();
}

void ScoutManager::removeVisibleTargets()
{
  const int frame = gameState->frame;
  if (frame <= 0 || frame % 24 != 0)
    return;
  // Loops over a copy because remove changes the list. It also removes every equal entry, hence
  // the renewed find for duplicates. Targets already given to a scout are not in the list, so
  // sight of them does not cancel the trip.
  const std::list<Position> targets = scoutTargets;
  for (Position target : targets)
    if (std::find(scoutTargets.begin(), scoutTargets.end(), target) != scoutTargets.end() &&
        Broodwar->isVisible(target.x() / 32, target.y() / 32))
    {
      scoutTargets.remove(target);
      visitedTargets.insert(target);
      debugLog("SM) removing a visible scout position");
    }
}

void ScoutManager::bidForScouts(double bid)
{
  // Bids for the whole group even if one scout is wanted; onOffer limits how many are kept.
  arbitrator->setBidsForGroup(this, ownUsableUnits(80, 112).exclude(26, 25, 35), bid);
}

bool ScoutManager::canTakeScout() const
{
  // Asked anew for each offered unit: with one scout wanted, the first one added makes this false
  // for the rest.
  return !scoutTargets.empty() && static_cast<int>(scouts.size()) < wantedScouts;
}

bool ScoutManager::hasBusyScout() const
{
  // Idle and travelling scouts do not count, so scouting can end while one is still on its way.
  // Neither does one inside a transport.
  for (const auto& [scout, info] : scouts)
    if (!scout->isLoaded() && (info.state == ScoutState::CirclingBase || info.state == ScoutState::HarassingWorkers))
      return true;
  return false;
}

void ScoutManager::onOffer(std::set<Unit*> units)
{
  if (arbitrator == nullptr)
    return;
  // Overlords at any health, workers only with 16 or more.
  for (Unit* unit : std::set<Unit*>(units))
  {
    // Units already scouting are confirmed first, whatever their health, and overlords fill open
    // places before workers are considered.
    if (hasUnit(unit))
    {
      arbitrator->accept(this, unit);
      units.erase(unit);
    }
    else if (unit->getType() == UnitTypes::Zerg_Overlord && canTakeScout())
    {
      arbitrator->accept(this, unit);
      addUnit(unit);
      units.erase(unit);
    }
  }
  for (Unit* unit : std::set<Unit*>(units))
  {
    // Skipped units stay in the set and are declined at the end, so each offered unit gets one
    // answer.
    if (healthOf(unit) < 16)
      continue;
    if (hasUnit(unit))
    {
      arbitrator->accept(this, unit);
      units.erase(unit);
    }
    else if (unit->getType().isWorker() && canTakeScout())
    {
      arbitrator->accept(this, unit);
      addUnit(unit);
      units.erase(unit);
    }
  }
  for (Unit* unit : units)
    arbitrator->decline(this, unit, 0.0);
}

void ScoutManager::scoutStep()
{
  const int frame = gameState->frame;
  for (auto next = scouts.begin(); next != scouts.end();)
  {
    // The next entry first: a scout may be erased on the way.
    const auto current = next++;
    Unit* scout = current->first;
    ScoutInfo& info = current->second;
    // A scout that cannot act keeps its state and target and carries on from there later.
    if (scout->isLoaded() || scout->isStasised() || scout->isLockedDown())
      continue;
    const int health = healthOf(scout);
    switch (info.state)
    {
    case ScoutState::Idle:
      // Two steps: at health 20 only the attacks on workers stop, for all scouts; at 15 the scout
      // is also released and circling is switched off.
      if (health < 25)
        aggressiveHarass = false;
      if (health < 16)
      {
        // This erases the map entry, so info must not be used after the call.
        releaseScout(scout);
        aggressiveHarass = false;
        harassEnemyBase = false;
        break;
      }
      if (!scoutTargets.empty())
      {
        // The later of equal truncated distances wins.
        std::map<int, Position> byDistance;
        for (Position target : scoutTargets)
          byDistance[static_cast<int>(scout->getPosition().getDistance(target))] = target;
        // The map is sorted by distance, so its first entry is the nearest target.
        const Position target = byDistance.begin()->second;
        info.state = ScoutState::Travelling;
        scout->rightClick(target);
        info.target = target;
        // Taken off the list so that no other scout is sent there; info.target keeps it for
        // onRemoveUnit.
        scoutTargets.remove(target);
        debugLog("Scouting (%d,%d)", target.x(), target.y());
      }
      else
      {
        releaseScout(scout);
        if ((aggressiveHarass || harassEnemyBase) && scouts.empty())
          aggressiveHarass = harassEnemyBase = false;
      }
      break;
    case ScoutState::Travelling:
      if (health < 16)
        info.state = ScoutState::Idle;
      else if (frame % 4 == 0 && scout->getPosition().getDistance(info.target) < 160.0)
      {
        scoutTargets.remove(info.target);
        visitedTargets.insert(info.target);
        // Idle makes the next step choose another target, unless enemies within 416 pixels (13
        // tiles) start the circling below.
        info.state = ScoutState::Idle;
        if (enemyUnits(86).countInRadiusOfUnit(scout, 416, true) > 0 && harassEnemyBase)
          startCircling(info);
      }
      else if (!scout->isMoving())
        scout->rightClick(info.target);
      break;
    case ScoutState::CirclingBase:
      // Circling ends when it is switched off, the scout is weak, or it strays more than 1600
      // pixels (50 tiles) from its target.
      if (!harassEnemyBase || health < 16 ||
          (frame % 4 == 0 && scout->getPosition().getDistance(info.target) > 1600.0))
      {
        info.state = ScoutState::Idle;
        break;
      }
      if (aggressiveHarass && health >= 25 && !isTargetedByEnemy(scout) &&
          enemyUnits(80).countInRadiusOfUnit(scout, 400, true) > 0)
      {
        info.state = ScoutState::HarassingWorkers;
        break;
      }
      // Built on first need and then shared. If it stays empty, circleEnemyBase returns false and
      // the scout goes idle.
      if (baseCircuit.empty())
        buildEnemyBaseCircuit();
      if (!circleEnemyBase(scout, info))
        info.state = ScoutState::Idle;
      break;
    case ScoutState::HarassingWorkers:
    {
      if (!aggressiveHarass || health < 25)
      {
        info.state = ScoutState::Idle;
        break;
      }
      if (frame % 4 != 0 || enemyUnits(66).empty())
        break;
      // An enemy aiming at the scout sends it back to circling; it can attack again once nobody
      // targets it.
      if (isTargetedByEnemy(scout))
      {
        startCircling(info);
        break;
      }
      Unit* attacked = scout->getOrderTarget();
      // Already on a worker, so the order is left to run instead of being given again.
      if (attacked != nullptr && attacked->getType().isWorker())
        break;
      const UnitGroup workers = enemyUnits(80).inRadius(400, true, scout->getPosition());
      if (workers.empty())
        startCircling(info);
      else
        scout->rightClick(workers[0]);
      break;
    }
    }
  }
}

void ScoutManager::startCircling(ScoutInfo& info)
{
  info.state = ScoutState::CirclingBase;
  // -1 makes circleEnemyBase start from the point nearest to the scout.
  info.circuitIndex = -1;
}

bool ScoutManager::isTargetedByEnemy(Unit* scout) const
{
  for (Unit* enemy : enemyUnits(66))
    if (enemy->getOrderTarget() == scout || enemy->getTarget() == scout)
      return true;
  return false;
}

void ScoutManager::buildEnemyBaseCircuit()
{
  BWTA::Region* region = enemyProfile != nullptr ? enemyProfile->getEnemyStartRegion() : nullptr;
  if (region == nullptr)
    return;
  baseCircuit = getRegionPolygonPoints(region);
  // A region without polygon points switches circling off for all scouts; an unknown region
  // returns earlier and leaves the flag as it is.
  harassEnemyBase = !baseCircuit.empty();
}

bool ScoutManager::circleEnemyBase(Unit* scout, ScoutInfo& info)
{
  if (baseCircuit.empty())
    return false;
  // True without a new order: the scout is still circling, but orders go out only every fourth
  // frame.
  if (gameState->frame % 4 != 0)
    return true;
  int index = info.circuitIndex >= 0 && info.circuitIndex < static_cast<int>(baseCircuit.size())
                  ? info.circuitIndex
                  : nearestCircuitPoint(scout->getPosition());
  // Wraps around: with 10 points, index 9 is followed by 0.
  const int next = index + 1 < static_cast<int>(baseCircuit.size()) ? index + 1 : 0;
  // Moves on when the scout is within 128 pixels of the point or already past it. With points 300
  // apart, a scout 200 from this one and 250 from the next moves on, since 250 <= 300.
  if (scout->getDistance(baseCircuit[index]) <= 128 ||
      scout->getDistance(baseCircuit[next]) <= baseCircuit[index].getApproxDistance(baseCircuit[next]))
    index = next;
  scout->rightClick(baseCircuit[index]);
  info.circuitIndex = index;
  return true;
}

int ScoutManager::nearestCircuitPoint(Position position) const
{
  // Equal distances keep the lower index. An empty circuit would give 0, so the caller checks for
  // that first.
  int best = 0;
  int bound = 9999999;
  for (std::size_t i = 0; i < baseCircuit.size(); ++i)
  {
    const int distance = baseCircuit[i].getApproxDistance(position);
    if (distance < bound)
    {
      bound = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void ScoutManager::releaseScout(Unit* scout)
{
  // Sends the scout to minerals within 400 pixels of home, or to home itself, before giving up the
  // claim on it.
  const Position home = playerProfileExt->getHomePosition();
  const UnitGroup minerals = mineralFields.inRadius(400, true, home);
  if (!minerals.empty())
    scout->rightClick(minerals[0]);
  else
    scout->rightClick(home);
  arbitrator->setBid(this, scout, 0.0);
  scouts.erase(scout);
}

// A scout that never had a target gives nothing back.
void ScoutManager::onRemoveUnit(Unit* unit)
{
  IUnitAgent* agent = IUnitAgent::factory(unit, true);
  const auto scout = scouts.find(unit);
  if (agent == nullptr || !agent->isOwn() || scout == scouts.end())
    return;
  const Position target = scout->second.target;
  // (0, 0) marks a scout without a target. One lost on the way gives its target back; one lost
  // while circling does not, because arrival put the target in visitedTargets.
  if (target != Position(0, 0) && visitedTargets.count(target) == 0)
    scoutTargets.push_back(target);
  scouts.erase(scout);
}
