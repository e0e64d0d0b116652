#include "core/PlayerProfileExt.h"

#include "production/StandIn.h"

using namespace BWAPI;

IPlayerProfileExt* playerProfileExt = nullptr;

PlayerProfileExt::PlayerProfileExt(int* walkabilityGrid, IPlayerProfile* profile)
    : profile(profile), walkabilityGrid(walkabilityGrid)
{
}

// The home, its surroundings and the placement seed are still to be found: the profile keeps
// what it is told and the values it starts with.
void PlayerProfileExt::onStart()
{
  refreshHome();
}

void PlayerProfileExt::onFrame() {}

void PlayerProfileExt::refreshHome()
{
  BRAMIX_STAND_IN_TRACE();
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

bool PlayerProfileExt::isBaseInHomeRegion(BWTA::BaseLocation*)
{
  return false;
}

bool PlayerProfileExt::isNearbyExpansion(BWTA::BaseLocation*)
{
  return false;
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

TilePosition PlayerProfileExt::findBuildLocation(bool)
{
  return buildLocation;
}
