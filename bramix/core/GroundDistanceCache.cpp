#include "core/GroundDistanceCache.h"

#include "production/StandIn.h"

GroundDistanceCache* groundDistanceCache = nullptr;
int groundMapWidth = 0;
int groundMapHeight = 0;
char groundDistanceFilePath[1000] = "";

GroundDistanceCache::GroundDistanceCache()
{
  groundDistanceCache = this;
}

// The cache and its file are still to be built: nothing is known, read or written.
int getGroundDistance(BWAPI::TilePosition, BWAPI::TilePosition)
{
  return 0;
}

void loadGroundDistances() {}

void saveGroundDistances()
{
  BRAMIX_STAND_IN_TRACE();
}
