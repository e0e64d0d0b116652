#pragma once
// Ground distances between build tiles in pixels (-1: no ground path), remembered for the match
// and kept per map in "bwapi-data/BWTA/HASH_grnd_dst.bwta": "1", then five integers per pair
// (source x, source y, destination x, destination y, distance), one a line.
#include "core/Declarations.h"
#include <BWAPI.h>

#include <map>

class GroundDistanceCache
{
public:
  // Names the file and takes the map size from the game state.
  GroundDistanceCache();

  // By source, then destination; not symmetric: (a, b) and (b, a) are two entries.
  std::map<BWAPI::TilePosition, std::map<BWAPI::TilePosition, int>> distances;
};

// The terrain analysis's distance, truncated, asked once per pair. The first pair of a source
// is asked only when the destination is walkable and the game sees a path; otherwise it is -1.
int getGroundDistance(BWAPI::TilePosition from, BWAPI::TilePosition to);
// A missing file or another version leaves the cache empty. Reading stops, keeping the pairs
// before it, at a token that is no integer, a pair cut short or a distance below -1 (with a
// screen line); a file over 1 MiB is ignored whole (with a screen line), and one of 8000 or
// more sources is dropped.
void loadGroundDistances();
void saveGroundDistances();

extern GroundDistanceCache* groundDistanceCache;
extern int groundMapWidth;   // build tiles
extern int groundMapHeight;  // build tiles
extern char groundDistanceFilePath[1000];
