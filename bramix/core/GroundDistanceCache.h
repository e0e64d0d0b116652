#pragma once
// Ground distances between build tiles in pixels (-1: no ground path), remembered for the match
// and kept per map in "bwapi-data/BWTA/HASH_grnd_dst.bwta".
#include <BWAPI.h>

#include <map>

class GroundDistanceCache
{
public:
  GroundDistanceCache();

  std::map<BWAPI::TilePosition, std::map<BWAPI::TilePosition, int>> distances;
};

int getGroundDistance(BWAPI::TilePosition from, BWAPI::TilePosition to);
void loadGroundDistances();
void saveGroundDistances();

extern GroundDistanceCache* groundDistanceCache;
extern int groundMapWidth;   // build tiles
extern int groundMapHeight;  // build tiles
extern char groundDistanceFilePath[1000];
