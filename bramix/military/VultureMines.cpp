// The Spider Mines of the vulture manager: one rule of a good spot that spaces the mines out,
// keeps them away from the own army and tanks and saves a raider's last two for the centres of
// base locations; the mine runs only bring Vultures where that rule lets them lay mines.
#include "military/VultureManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "core/Walkability.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"
#include "military/WarManager.h"

#include <BWTA.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

using namespace BWAPI;

namespace
{
bool noMineWithin(int radius, Position at)
{
  return ownSpiderMines.inRadius(radius, true, at).empty();
}

Position tileCorner(int tileX, int tileY)
{
  return Position(tileX * 32, tileY * 32);
}

bool isNoneTile(const std::pair<int, int>& tile)
{
  return tile.first == TilePositions::None.x() && tile.second == TilePositions::None.y();
}
}  // namespace

// Pulls a tile in from the map's edge: on a map 128 tiles wide, x = 130 becomes 126 and x = 0
// becomes 2.
TilePosition clampMineSpot(int x, int y, int width, int height)
{
  if (x >= width - 1)
    x = width - 2;
  else if (x <= 1)
    x = 2;
  if (y >= height - 1)
    y = height - 1;
  else if (y <= 1)
    y = 2;
  return TilePosition(x, y);
}

// Busy for a fixed time after an order, then for as long as the Vulture neither idles nor holds
// position. Stamps lie 72 frames ahead, so an order given at frame 1000 stores 1072 and blocks
// until frame 1120.
bool VultureManager::isMineRunBusy(Unit* unit)
{
  return gameState->frame - moveOrderFrames[unit] < 48 || (!unit->isIdle() && !unit->isHoldingPosition());
}

// Lays a mine where the Vulture stands; true means the order went out. The stored hold lies 42
// frames ahead and the test adds 6, so a laid mine bars the next for 48 frames, while a refused
// spot bars the next check for 6.
bool VultureManager::tryLayMine(Unit* unit)
{
  const int frame = gameState->frame;
  IUnitAgent* agent = IUnitAgent::factory(unit, false);
  // The cool-downs bind every Vulture but the raiders.
  if ((frame - mineHoldFrames[unit] < 6 || frame - mineSpotCheckFrames[unit] < 6) && !isScoutAggressor(agent))
    return false;
  if (agent->isInAttackAnimation() || unit->getOrder() == Orders::PlaceMine)
    return false;
  mineSpotCheckFrames[unit] = frame;
  const Position at = unit->getPosition();
  if (!isGoodMineSpot(unit, at.x(), at.y()))
    return false;
  unit->useTech(TechTypes::Spider_Mines, Position(at.x(), at.y() - 1));
  mineHoldFrames[unit] = frame + 42;
  return true;
}

// Takes pixels, not tiles. Terrain, raider rules, own ground and own units can refuse the spot
// first; after them only the spacing to other mines decides, and it shrinks near a chokepoint,
// near home or along the army's way.
bool VultureManager::isGoodMineSpot(Unit* unit, int x, int y)
{
  const Position at(x, y);
  const TilePosition tile(x / 32, y / 32);
  if (!isWalkableTile(walkabilityGrid, tile.x(), tile.y()))
    return false;

  if (isScoutAggressor(IUnitAgent::factory(unit, false)))
  {
    BWTA::BaseLocation* location = BWTA::getNearestBaseLocation(tile);
    // Close to a location's centre the answer is final for a raider: no mine at the own bases, one
    // mine per centre elsewhere, and none of the spacing rules below.
    if (location != nullptr && location->getPosition().getDistance(at) <= 32)
      return !playerProfileExt->isBaseInHomeRegion(location) && !playerProfileExt->isNearbyExpansion(location) &&
             noMineWithin(32, location->getPosition());
    // A raider keeps its last two mines for base locations.
    if (unit->getSpiderMineCount() <= 2)
      return false;
  }

  if (gameState->frame < raidStartFrame + 2000)
  {
    BWTA::Region* region = BWTA::getRegion(tile);
    if (region != nullptr && region == playerProfileExt->getHomeRegion())
      return false;
    BWTA::BaseLocation* natural = playerProfileExt->getNaturalExpansion();
    if (region != nullptr && natural != nullptr && region == natural->getRegion())
      return false;
  }

  // Own tanks roll over these places.
  if (enemyProfile->getEnemyRace() != Races::Terran && playerProfile->hasResearched(TechTypes::Tank_Siege_Mode) &&
      !ownSiegeTanks.empty())
  {
    if (BWTA::Chokepoint* border = gameState->currentDefenseChokepoint())
      if (border->getCenter().getApproxDistance(at) < 192)
        return false;
    std::vector<std::pair<int, int>> path;
    TilePosition current;
    if (getArmyPathTile(path, current) && current != TilePositions::None &&
        tileCorner(current.x(), current.y()).getApproxDistance(at) < 192)
      return false;
    if (BWTA::Chokepoint* natural = playerProfileExt->getNaturalChokepoint())
      if (natural->getCenter().getApproxDistance(at) < 192)
        return false;
    if (BWTA::BaseLocation* location = BWTA::getNearestBaseLocation(tile))
      if (location->getPosition().getDistance(at) <= 256)
        return false;
  }

  // One neighbour passing filter 94 refuses the spot alone; otherwise it takes three of the
  // counted units within 256 pixels.
  const UnitGroup near = ownUsableUnits.exclude(100, 86, 69, 41, 58).inRadius(256, false, at);
  if (!near.empty() && (!near(94).empty() || near.size() >= 3))
    return false;

  // The normal spacing is 192 pixels. With the nearest mine 100 pixels away this fails, but the
  // spot still passes within 480 pixels of home, where 96 is enough; beside a chokepoint 48 is
  // enough.
  if (noMineWithin(192, at))
    return true;
  if (BWTA::Chokepoint* choke = BWTA::getNearestChokepoint(tile))
    if (choke->getCenter().getApproxDistance(at) <= 192 && noMineWithin(48, at))
      return true;
  if (at.getApproxDistance(playerProfileExt->getHomePosition()) < 480 && noMineWithin(96, at))
    return true;

  const std::vector<std::pair<int, int>> path = warManager->getAttackPositions();
  if (path.size() <= 5)
    return false;
  const int last = static_cast<int>(path.size()) - 1;
  // Looks five tiles ahead of the army's gathering tile, capped at the path's end: with index 10
  // on a path of 13 tiles, j is 12. Mines may lie denser the closer the spot is to that tile.
  const int j = std::min(warManager->getAttackPositionIndex() + 5, last);
  if (j <= 0 || isNoneTile(path[j]))
    return false;
  const int distance = tileCorner(path[j].first, path[j].second).getApproxDistance(at);
  return (distance <= 384 && noMineWithin(64, at)) || (distance <= 768 && noMineWithin(128, at));
}

// Tries up to 40 random tiles around a centre given in tiles and sends the Vulture to the first
// that passes isGoodMineSpot; no mine is laid here. False means that no order went out.
bool VultureManager::moveToRandomMineSpot(Unit* unit, bool keepTowardsEnemy, int centreTileX, int centreTileY)
{
  for (int attempt = 0; attempt < 40; ++attempt)
  {
    // Two independent angles spread the tries over a square of 12 tiles each way instead of a
    // circle: from centre tile 50, a cosine of 0.5 gives (1600 + 192) / 32 = 56.
    const double r1 = std::rand();
    const double r2 = std::rand();
    int x = static_cast<int>((centreTileX * 32 + 384 * std::cos(r1)) / 32);
    int y = static_cast<int>((centreTileY * 32 + 384 * std::sin(r2)) / 32);
    const TilePosition spot = clampMineSpot(x, y, gameState->mapWidth, gameState->mapHeight);
    x = spot.x();
    y = spot.y();
    if (!isGoodMineSpot(unit, x * 32, y * 32))
      continue;
    if (keepTowardsEnemy)
    {
      const TilePosition enemy = enemyProfile->getEnemyStartLocation();
      // The spot may lie less than 128 pixels of ground farther from the enemy than the centre;
      // one without a ground path is dropped.
      const int there = getGroundDistance(TilePosition(x, y), enemy);
      const int centre = getGroundDistance(TilePosition(centreTileX, centreTileY), enemy);
      if (there == -1 || there - 128 >= centre)
        continue;
    }
    unit->attack(tileCorner(x, y), false);
    moveOrderFrames[unit] = gameState->frame + 72;
    return true;
  }
  return false;
}

// True also covers a Vulture still busy with an earlier order, so it does not prove a new one.
// Once a mass attack has left its first stage, the border is no longer mined.
bool VultureManager::mineBorderChoke(Unit* unit)
{
  if (isMineRunBusy(unit))
    return true;
  BWTA::Chokepoint* border = gameState->currentDefenseChokepoint();
  if (!hasSpiderMines(unit) || border == nullptr || isHeldAtHome(unit) ||
      (warManager->getAttackMode() >= 1 && warManager->getAttackStage() > 0))
    return false;
  const Position centre = border->getCenter();
  return moveToRandomMineSpot(unit, true, centre.x() / 32, centre.y() / 32);
}

bool VultureManager::guardExpansion(Unit* unit)
{
  if (isMineRunBusy(unit))
    return true;
  if (!hasSpiderMines(unit))
    return false;
  const UnitGroup centres = ownBuildings(147);
  const TilePosition home = playerProfileExt->getHomeTilePosition();
  BWTA::Region* homeRegion = playerProfileExt->getHomeRegion();
  // Five passes with odds of one in five per building keep the choice random yet likely: a lone
  // suitable centre is picked in about 67 percent of calls.
  for (int pass = 0; pass < 5; ++pass)
    for (Unit* centre : centres)
    {
      if (!oneIn(5) || BWTA::getRegion(centre->getTilePosition()) == homeRegion ||
          getGroundDistance(home, centre->getTilePosition()) <= 1920 || unit->getDistance(centre) <= 256)
        continue;
      unit->attack(centre->getPosition(), false);
      moveOrderFrames[unit] = gameState->frame + 72;
      return true;
    }
  return false;
}

bool VultureManager::mineBaseLocation(Unit* unit)
{
  if (isMineRunBusy(unit))
    return true;
  if (!hasSpiderMines(unit) || isHeldAtHome(unit))
    return false;
  const Position spot = pickBaseLocationMineSpot();
  if (spot == Positions::None)
    return false;
  // Only the idle test holds the next order back.
  unit->attack(spot, false);
  return true;
}

Position VultureManager::pickBaseLocationMineSpot()
{
  const std::set<BWTA::BaseLocation*>& locations = BWTA::getBaseLocations();
  if (locations.empty())
    return Positions::None;
  const TilePosition home = playerProfileExt->getHomeTilePosition();
  // Circles the set without end, so the one-in-40 draw is the way out when no location qualifies;
  // without it the game would hang. A distance of 0 or less drops places that have no ground path.
  for (auto it = locations.begin();; it = std::next(it) == locations.end() ? locations.begin() : std::next(it))
  {
    if (oneIn(40))
      return Positions::None;
    BWTA::BaseLocation* location = *it;
    if (getGroundDistance(home, location->getTilePosition()) <= 0 || !oneIn(3))
      continue;
    return firstMineralPoint(location);
  }
}

bool VultureManager::mineArmyPath(Unit* unit)
{
  if (warManager->getAttackPositions().empty())
    return false;
  if (isMineRunBusy(unit))
    return true;
  std::vector<std::pair<int, int>> path;
  TilePosition current;
  if (!getArmyPathTile(path, current))
    return false;
  return moveToRandomMineSpot(unit, false, current.x(), current.y());
}
