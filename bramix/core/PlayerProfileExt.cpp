/*
 * Works out where the player's home is and derives from it the region, chokepoint, natural
 * expansion, mineral line point and building seed that the getters hand out. refreshHome drives
 * this, at the start and on frames divisible by 240, and does nothing while the chosen depot still
 * stands. When it does choose again, order matters: first the position, then tile, region and
 * chokepoint, then findBuildLocation, which reads the tile and the region. The natural expansion
 * and the mineral line depend on startLocation, so setStartLocation has to come before the refresh
 * that picks the home.
 */
#include "core/PlayerProfileExt.h"

#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/UnitFilterIds.h"
#include "core/UnitListRegistry.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <cmath>
#include <cstdlib>

using namespace BWAPI;

IPlayerProfileExt* playerProfileExt = nullptr;

namespace
{
constexpr int DepotToHome = 96;
// An expansion must be strictly closer than this by ground: 1791 qualifies, 1792 does not.
// NearbyExpansionReach holds the same number but is compared inclusively.
constexpr double NaturalReach = 1792.0;
constexpr int NearbyExpansionReach = 1792;
constexpr int MineralLineReach = 300;
constexpr int BuildLocationPeriod = 240;

}  // namespace

// Null arguments are logged but stored all the same, so the caller has to pass a valid profile:
// findBuildLocation dereferences it.
PlayerProfileExt::PlayerProfileExt(int* walkabilityGrid, IPlayerProfile* profile)
    : profile(profile), walkabilityGrid(walkabilityGrid)
{
  if (walkabilityGrid == nullptr || profile == nullptr)
    debugLog("Invalid args to PlayerProfileExt()!");
}

void PlayerProfileExt::onStart()
{
  refreshHome();
}

void PlayerProfileExt::onFrame()
{
  if (gameState->frame % 240 == 0)
    refreshHome();
}

void PlayerProfileExt::refreshHome()
{
  // A standing depot ends the refresh here, which also preserves a chokepoint set through
  // setHomeChokepoint. A home taken from an ordinary building leaves homeDepot null, so the search
  // repeats at each refresh until a depot turns up.
  if (homePosition != Positions::None && homeDepot != nullptr && homeDepot->exists() &&
      homeDepot->getType().isResourceDepot())
    return;
  homePosition = Positions::None;
  homeDepot = nullptr;
  for (Unit* unit : ownUsableUnits)
    if (unit->getType().isResourceDepot())
    {
      homeDepot = unit;
      break;
    }
  // The home lies 96 pixels, or three tiles, right of and below the depot's centre: a depot at
  // (1000, 2000) gives (1096, 2096).
  if (homeDepot != nullptr)
    homePosition = homeDepot->getPosition() + Position(DepotToHome, DepotToHome);
  else if (!ownCompletedBuildings.empty())
    homePosition = ownCompletedBuildings.last()->getPosition();

  if (homePosition == Positions::None)
  {
    homeTilePosition = TilePositions::None;
    homeRegion = nullptr;
    homeChokepoint = nullptr;
  }
  else
  {
    homeTilePosition = tileOf(homePosition);
    homeRegion = BWTA::getRegion(homeTilePosition);
    homeChokepoint = BWTA::getNearestChokepoint(homeTilePosition);
    // Forced, because the stored location belongs to the previous home and might still be within
    // its 240 frames.
    findBuildLocation(true);
  }
  // Written on every new search for a home, even one that finds none, so a defense position set
  // elsewhere lasts only while the early return above is taken.
  gameState->defensePosition = homePosition;
  findNaturalExpansion();
  findMineralLine();
}

// The nearest other base location by ground, and the chokepoint of its region nearest to the
// map's centre.
void PlayerProfileExt::findNaturalExpansion()
{
  naturalExpansion = nullptr;
  naturalChokepoint = nullptr;
  if (startLocation == nullptr)
    return;
  double best = NaturalReach;
  for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
  {
    if (base == startLocation)
      continue;
    const int d = getGroundDistance(startLocation->getTilePosition(), base->getTilePosition());
    // Zero and -1 (no ground path) are rejected, since an unreachable base would otherwise win as
    // the nearest.
    if (d > 0 && d < best)
    {
      naturalExpansion = base;
      best = d;
    }
  }
  if (naturalExpansion == nullptr || naturalExpansion->getRegion() == nullptr)
    return;
  const TilePosition center = tileOf(getMapCenterWalkable());
  // The variable still holds the distance to the expansion. Without this reset, an expansion 1200
  // away would rule out chokepoints 1200 or more from the centre.
  best = 9999999.0;
  for (BWTA::Chokepoint* chokepoint : naturalExpansion->getRegion()->getChokepoints())
  {
    const int d = getGroundDistance(center, tileOf(chokepoint->getCenter()));
    if (d > 0 && d < best)
    {
      naturalChokepoint = chokepoint;
      best = d;
    }
  }
}

// Halfway between the home and the centre of the start location's mineral fields.
void PlayerProfileExt::findMineralLine()
{
  Position minerals = Positions::None;
  if (startLocation != nullptr)
  {
    const Position start = startLocation->getPosition();
    // Testing first means a centre is taken only of a group that holds fields. With none in reach,
    // minerals stays None and the home itself serves as the mineral line.
    if (anyWithin(mineralFields, MineralLineReach, start))
      minerals = mineralFields.inRadius(MineralLineReach, false, start).getCenter();
  }
  // The midpoint is taken per axis: home (1096, 2096) and minerals centred on (800, 2000) give
  // (948, 2048).
  if (minerals != Positions::Invalid && minerals != Positions::None)
    mineralLinePosition = Position(std::abs(homePosition.x() + minerals.x()) / 2,
                                   std::abs(homePosition.y() + minerals.y()) / 2);
  else
    mineralLinePosition = homePosition;
}

Position PlayerProfileExt::getMineralLinePosition()
{
  return mineralLinePosition;
}

void PlayerProfileExt::setStartLocation(BWTA::BaseLocation* location)
{
  startLocation = location;
}

BWTA::BaseLocation* PlayerProfileExt::getStartLocation()
{
  return startLocation;
}

BWTA::BaseLocation* PlayerProfileExt::getNaturalExpansion()
{
  return naturalExpansion;
}

BWTA::Chokepoint* PlayerProfileExt::getNaturalChokepoint()
{
  return naturalChokepoint;
}

void PlayerProfileExt::setHomeChokepoint(BWTA::Chokepoint* chokepoint)
{
  homeChokepoint = chokepoint;
}

BWTA::Chokepoint* PlayerProfileExt::getHomeChokepoint()
{
  return homeChokepoint;
}

Position PlayerProfileExt::getHomePosition()
{
  return homePosition;
}

TilePosition PlayerProfileExt::getHomeTilePosition()
{
  return homeTilePosition;
}

bool PlayerProfileExt::isBaseInHomeRegion(BWTA::BaseLocation* location)
{
  return location != nullptr && location->getRegion() == homeRegion;
}

// Signed: a base location without a ground path (-1) counts as near.
bool PlayerProfileExt::isNearbyExpansion(BWTA::BaseLocation* location)
{
  // Without a home nothing counts as nearby, and a base in the home region is part of the home,
  // not an expansion.
  if (location == nullptr || homeTilePosition == TilePositions::None || location->getRegion() == homeRegion)
    return false;
  return getGroundDistance(homeTilePosition, location->getTilePosition()) <= NearbyExpansionReach;
}

BWTA::Region* PlayerProfileExt::getHomeRegion()
{
  return homeRegion;
}

void PlayerProfileExt::setOuterRegion(BWTA::Region* region)
{
  outerRegion = region;
}

BWTA::Region* PlayerProfileExt::getOuterRegion()
{
  return outerRegion;
}

BWTA::Region* PlayerProfileExt::getExtraRegion()
{
  return extraRegion;
}

TilePosition PlayerProfileExt::findBuildLocation(bool force)
{
  // A location computed at frame 1000 is returned unchanged through frame 1239 and worked out
  // again from 1240 on.
  if (!force && gameState->frame - buildLocationFrame < BuildLocationPeriod)
    return buildLocation;
  TilePosition result = TilePositions::None;
  bool found = false;
  // Once the placer has had to search far from home, an own Command Center at another start
  // location, held with a Factory and a Bunker, or at least free of enemies, seeds instead.
  if (gameState->alternativePlacement)
  {
    const UnitGroup commandCenters = ownCompletedBuildings(CommandCenterFilter);
    const UnitGroup factories = ownCompletedBuildings(FactoryFilter);
    const UnitGroup bunkers = ownCompletedBuildings(BunkerFilter);
    BWTA::BaseLocation* own = BWTA::getStartLocation(profile->getPlayer());
    for (Unit* commandCenter : commandCenters)
    {
      BWTA::BaseLocation* base = BWTA::getNearestBaseLocation(commandCenter->getTilePosition());
      // The Command Center has to stand near its base location, and that base has to be a start
      // location outside the home region. The player's own start is excluded separately, which
      // matters once the home has moved elsewhere.
      if (base == nullptr || tileDistance(commandCenter->getTilePosition(), base->getTilePosition()) > 320.0 ||
          base == own || BWTA::getStartLocations().count(base) == 0 ||
          BWTA::getRegion(base->getTilePosition()) == homeRegion)
        continue;
      // A tile is 32 pixels wide, so this is the tile's upper left corner, used as the centre of
      // the radius tests.
      const Position at(base->getTilePosition().x() * 32, base->getTilePosition().y() * 32);
      if (anyWithin(enemyUnits, 512, at) || !anyWithin(factories, 480, at) || !anyWithin(bunkers, 480, at))
        continue;
      debugLog("Using alternative build placement location");
      result = base->getTilePosition();
      found = true;
      break;
    }
    // The second run goes through the same Command Centers with looser terms: up to 640 from the
    // base, and no test for start location, region, Factory or Bunker. In return the enemy-free
    // radius grows from 512 to 576.
    for (auto commandCenter = commandCenters.begin(); !found && commandCenter != commandCenters.end();
         ++commandCenter)
    {
      BWTA::BaseLocation* base = BWTA::getNearestBaseLocation((*commandCenter)->getTilePosition());
      if (base == nullptr || tileDistance((*commandCenter)->getTilePosition(), base->getTilePosition()) > 640.0)
        continue;
      const Position at(base->getTilePosition().x() * 32, base->getTilePosition().y() * 32);
      if (anyWithin(enemyUnits, 576, at))
        continue;
      debugLog("Using alternative build placement location (Second run)");
      result = base->getTilePosition();
      found = true;
    }
  }
  // Taking off three tiles undoes DepotToHome: the home (1096, 2096) lies on tile (34, 65), and
  // (31, 62) is the tile of the depot's centre. With no home, the player's start location is the
  // seed.
  if (!found)
    result = homeTilePosition == TilePositions::None ? profile->getPlayer()->getStartLocation()
                                                     : homeTilePosition - TilePosition(3, 3);
  buildLocation = result;
  buildLocationFrame = gameState->frame;
  return result;
}
