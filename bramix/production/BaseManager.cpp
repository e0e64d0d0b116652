/*
 * Tracks own bases from the Command Centers found near base locations, and chooses where to expand
 * and what to scan. The periodic pass refreshes the known bases before it records new ones, so a
 * new base gets its depot pointer only in the following pass and can turn active from then on. A
 * set and a map by location hold the current bases, while a separate owning list keeps dropped
 * ones alive, so raw Base pointers stay valid. Adding and dropping a base also update the border,
 * when a border manager is set.
 */
#include "production/BaseManager.h"

#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"
#include "military/WarManager.h"
#include "production/BorderManager.h"
#include "production/BuildingPlacer.h"
#include "production/BuildOrderManager.h"
#include "production/ConstructionManager.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <cmath>

using namespace BWAPI;

BaseManager* baseManager = nullptr;
std::map<BWTA::BaseLocation*, int> expansionOrderFrames;

namespace
{
// Pixels; a build tile is 32 pixels wide, so this is 10 tiles.
constexpr int NearBase = 320;
constexpr int DepotNearLocation = 400;
constexpr int NearHome = 1792;
constexpr int UnfinishedBaseWait = 900;
constexpr int ActiveBuildTimeLeft = 250;
constexpr int RichField = 200;
constexpr int RichFieldsAtLeast = 5;
constexpr int EnemyBuildingKeepOut = 864;
constexpr int ExpansionReorderWait = 2500;
constexpr int ScanAfter = 2400;
constexpr int CenterRadius = 640;
constexpr int CenterScore = 9000;
constexpr int ScoreJitter = 480;
constexpr int MassAttack = 1;
constexpr int Push = 3;
}  // namespace

UnitGroup Base::getUnitsNearby()
{
  UnitGroup fields = mineralFields.inRadius(NearBase, false, baseLocation->getPosition());
  // Four rich fields are stored as 0 and five as 5. refreshBases reads this stored value, so a
  // base enters baseCount only after this method has run for it and found enough.
  const int rich = static_cast<int>(fields(4, ">", RichField).size());
  richMineralCount = rich < RichFieldsAtLeast ? 0 : rich;
  return fields;
}

UnitGroup Base::getRefineriesNearby() const
{
  return ownCompletedBuildings(151, 192, 185).inRadius(NearBase, false, baseLocation->getPosition());
}

BaseManager::BaseManager(GameState* gameState, ConstructionManager* constructionManager,
                         IPlayerProfileExt* playerProfileExt)
{
  // Returning here leaves gameState null, which the update, refresh, add, remove, expand and scan
  // methods test before they touch the other pointers. The global pointer is not set either.
  if (gameState == nullptr || constructionManager == nullptr || playerProfileExt == nullptr)
  {
    debugLog("Invalid arg passed in calling BaseManager()!");
    return;
  }
  this->gameState = gameState;
  this->constructionManager = constructionManager;
  this->playerProfileExt = playerProfileExt;
  baseManager = this;
}

BaseManager::~BaseManager() = default;

UnitGroup BaseManager::commandCentersNear(const UnitGroup& centers, BWTA::BaseLocation* location)
{
  return centers.inRadius(DepotNearLocation, false, location->getPosition());
}

UnitType BaseManager::depotType() const
{
  return playerProfile != nullptr ? playerProfile->getRace().getCenter() : UnitTypes::Terran_Command_Center;
}

void BaseManager::update()
{
  if (gameState == nullptr || gameState->frame % 4 != 0)
    return;
  refreshBases();
  const UnitGroup centers = ownBuildings(147);
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
  {
    // The map keeps a location that already has a base from being recorded again on each pass.
    if (basesByLocation.count(location) == 0)
      for (Unit* depot : commandCentersNear(centers, location))
      {
        if (playerProfile == nullptr || depot->getPlayer() != playerProfile->getPlayer() ||
            !depot->getType().isResourceDepot())
          continue;
        // Decides only whether the location joins the border: the first base, the natural
        // expansion and depots within 1792 of home by ground do, while a remote base is recorded
        // without moving the border.
        const bool nearHome =
            bases.empty() || location == playerProfileExt->getNaturalExpansion() ||
            getGroundDistance(playerProfileExt->getHomeTilePosition(), depot->getTilePosition()) <= NearHome;
        addBase(location, nearHome);
        // The leading :: picks the global build order manager, not the member of the same name.
        // The new base is already in the set, so size 2 means one base besides it, and a sole base
        // requests no SCVs.
        if (::buildOrderManager != nullptr && gameState->frame >= gameState->autoMaintainWorkerCountStartTime &&
            playerProfile->getMinerals() <= 2400)
        {
          if (bases.size() == 2)
            ::buildOrderManager->build(50, UnitTypes::Terran_SCV, 65, TilePositions::None);
          else if (bases.size() > 2)
            ::buildOrderManager->build(75, UnitTypes::Terran_SCV, 65, TilePositions::None);
        }
        // One base per location, however many depots stand there.
        break;
      }
    if (Broodwar->isVisible(location->getTilePosition()))
      lastSeenFrame[location] = gameState->frame;
  }
}

void BaseManager::refreshBases()
{
  if (gameState == nullptr)
    return;
  baseCount = 0;
  const UnitGroup allCenters = ownBuildings(147);
  // A copy: dropping a base must not break the walk.
  const std::set<Base*> walk = bases;
  for (Base* base : walk)
  {
    const UnitGroup centers = commandCentersNear(allCenters, base->baseLocation);
    if (base->active)
    {
      // Judged by position, so a depot that has moved out of the radius ends the base just as a
      // destroyed one does.
      if (centers.empty())
        dropBase(base);
      else if (base->richMineralCount > 0)
        ++baseCount;
      // Active bases skip the depot steps below; this method can drop them but never makes them
      // inactive again.
      continue;
    }
    if (base->resourceDepot == nullptr)
    {
      if (!centers.empty())
        base->resourceDepot = centers[0];
      else if (gameState->frame - base->createdFrame > UnfinishedBaseWait)
      {
        const UnitType depot = depotType();
        constructionManager->buildingPlacer->freeTiles(base->baseLocation->getTilePosition(), depot.tileWidth(),
                                                       depot.tileHeight());
        dropBase(base);
        continue;
      }
    }
    // With a pass every 4 frames, this runs on every third one. A vanished depot is only cleared
    // here; the next refresh looks for another nearby.
    if (gameState->frame % 12 == 0 && base->resourceDepot != nullptr)
    {
      if (!base->resourceDepot->exists())
        base->resourceDepot = nullptr;
      else if (base->resourceDepot->isCompleted() ||
               base->resourceDepot->getRemainingBuildTime() < ActiveBuildTimeLeft)
        base->active = true;
    }
  }
}

void BaseManager::addBase(BWTA::BaseLocation* location, bool updateBorder)
{
  if (location == nullptr)
  {
    debugLog("Invalid arg passed in calling Base()!");
    return;
  }
  if (gameState == nullptr)
    return;
  // The owning list must take the object first; the set and the map below hold plain pointers to
  // it.
  ownedBases.push_back(std::make_unique<Base>(location, gameState->frame));
  Base* base = ownedBases.back().get();
  bases.insert(base);
  basesByLocation[location] = base;
  lastSeenFrame[location] = gameState->frame;
  if (updateBorder && borderManager != nullptr)
  {
    borderManager->ownBaseLocations.insert(location);
    borderManager->recalculateBorder();
  }
}

void BaseManager::dropBase(Base* base)
{
  if (borderManager != nullptr)
  {
    // The location has to leave the set before the recalculation, or the border would still be
    // drawn around it.
    borderManager->ownBaseLocations.erase(base->baseLocation);
    borderManager->recalculateBorder();
  }
  bases.erase(base);
  const auto entry = basesByLocation.find(base->baseLocation);
  // Adding a second base at a location overwrites the map entry, so the entry goes only if it
  // still points to this base.
  if (entry != basesByLocation.end() && entry->second == base)
    basesByLocation.erase(entry);
}

Base* BaseManager::getBase(BWTA::BaseLocation* location) const
{
  const auto found = basesByLocation.find(location);
  return found != basesByLocation.end() ? found->second : nullptr;
}

std::set<Base*> BaseManager::getActiveBases() const
{
  std::set<Base*> active;
  for (Base* base : bases)
    if (base->active)
      active.insert(base);
  return active;
}

BWTA::BaseLocation* BaseManager::getBaseLocationOfDepot(Unit* depot) const
{
  for (Base* base : bases)
    if (base->resourceDepot == depot)
      return base->baseLocation;
  return nullptr;
}

void BaseManager::onRemoveUnit(Unit* unit)
{
  if (gameState == nullptr || unit == nullptr)
    return;
  IUnitAgent* agent = IUnitAgent::factory(unit, true);
  if (agent == nullptr || !agent->isOwn())
    return;
  for (Base* base : bases)
    if (base->resourceDepot == unit)
    {
      if (unit->isCompleted())
        dropBase(base);
      else
      {
        base->resourceDepot = nullptr;
        // A base turns active while its depot still has up to 249 frames to build, so the flag may
        // already be set for an unfinished one. The base itself stays and can take another depot
        // until its wait runs out.
        base->active = false;
      }
      return;
    }
}

bool BaseManager::hasResourcesNear(BWTA::BaseLocation* location) const
{
  const TilePosition site = location->getTilePosition();
  auto near = [&](Unit* resource) {
    // Initial positions are used because they are known even for resources out of sight.
    const TilePosition at = resource->getInitialTilePosition();
    const double dx = at.x() - site.x(), dy = at.y() - site.y();
    // Tile offsets are scaled to pixels and the limit is exclusive: offsets of 6 and 8 give 10
    // tiles, or 320, which fails, while 6 and 7 give about 295, which passes.
    return std::sqrt(dx * dx + dy * dy) * 32 < NearBase;
  };
  for (Unit* field : staticMinerals)
    if (near(field))
      return true;
  for (Unit* geyser : Broodwar->getStaticGeysers())
    if (near(geyser))
    {
      // A geyser seen drained no longer counts.
      const auto known = gameState->geyserHasGas.find(geyser->getInitialTilePosition());
      // A geyser with no entry has not been recorded as drained and counts as having gas.
      if (known == gameState->geyserHasGas.end() || known->second)
        return true;
    }
  return false;
}

void BaseManager::expand(int priority)
{
  if (gameState == nullptr || ::buildOrderManager == nullptr)
    return;
  const UnitType depot = depotType();
  const bool pushing =
      warManager != nullptr && warManager->getAttackMode() == MassAttack && warManager->getAttackStage() == Push;
  const Position center = getMapCenterWalkable();
  const TilePosition home = playerProfileExt->getHomeTilePosition();
  BWTA::BaseLocation* best = nullptr;
  int bestScore = 0;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
  {
    const TilePosition tile = location->getTilePosition();
    if (gameState->getDistanceToNearestEnemyBuilding(location->getPosition()) <= EnemyBuildingKeepOut ||
        constructionManager->isQueuedAt(depot, false, tile) || !hasResourcesNear(location))
      continue;
    int score = 0;
    // The lowest score wins. Locations near the map center normally get 9000 or more, which makes
    // them a late choice; during the push stage of a mass attack they compete by ground distance
    // like the rest.
    if (pushing || location->getPosition().getDistance(center) > CenterRadius)
    {
      score = getGroundDistance(home, tile);
      // Jitter varies the order of distant locations only: 3000 with 400 added loses to 3300 with
      // 50 added. Locations within 1792 keep their exact distance.
      if (score > NearHome)
        score += randomInt(ScoreJitter);
    }
    else
      score = CenterScore + randomInt(ScoreJitter);
    const auto ordered = expansionOrderFrames.find(location);
    // An order placed at frame 10000 blocks the location through 12500, so repeated calls move on
    // to other locations while that order is pending. A stored 0 counts as never ordered.
    if (ordered != expansionOrderFrames.end() && ordered->second != 0 &&
        gameState->frame - ordered->second <= ExpansionReorderWait)
      continue;
    if (score <= 0 || getBase(location) != nullptr)
      continue;
    if (best == nullptr || score < bestScore)
    {
      best = location;
      bestScore = score;
    }
  }
  if (best == nullptr)
    return;
  ::buildOrderManager->buildAdditional(1, depot, priority, best->getTilePosition(), 0);
  expansionOrderFrames[best] = gameState->frame;
}

void BaseManager::setBaseLocationFrame(BWTA::BaseLocation* location, int frame)
{
  if (gameState == nullptr)
    return;
  lastSeenFrame[location] = frame == -1 ? gameState->frame : frame;
}

BWTA::BaseLocation* BaseManager::pickRandomBaseLocation()
{
  const std::set<BWTA::BaseLocation*>& locations = BWTA::getBaseLocations();
  // The walk below dereferences its iterator, so an empty set must leave first.
  if (locations.empty())
    return nullptr;
  auto pick = locations.begin();
  // The walk starts at the first location and stops at each step with chance 1/40, wrapping at the
  // end, so earlier locations are slightly more likely.
  while (randomInt(40) != 0)
    if (++pick == locations.end())
      pick = locations.begin();
  return *pick;
}

BWTA::BaseLocation* BaseManager::getRandomBaseToScan()
{
  if (gameState == nullptr)
    return nullptr;
  BWTA::BaseLocation* candidate = nullptr;
  // Each round overwrites the candidate, so only the last draw counts: a recently seen location
  // drawn last gives null even if an earlier draw was suitable. Stopping before the first draw
  // also gives null.
  while (randomInt(40) != 0)
  {
    BWTA::BaseLocation* location = pickRandomBaseLocation();
    if (location == nullptr)
      continue;
    const auto seen = lastSeenFrame.find(location);
    // A location without a stamp counts as seen at frame 0, so it qualifies only from frame 2401
    // on.
    const int last = seen != lastSeenFrame.end() ? seen->second : 0;
    candidate = gameState->frame - last > ScanAfter ? location : nullptr;
  }
  return candidate;
}
