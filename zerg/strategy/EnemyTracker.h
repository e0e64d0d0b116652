#pragma once
// How close the enemy's forces are to the own bases. Stand-in until the tracker joins: its
// distance wave reaches nowhere (all 0) and it knows no front tile.
#include "map/Grid.h"

#include <BWAPI.h>

class EnemyTracker
{
public:
  EnemyTracker() : Distance(BWAPI::Broodwar->mapWidth(), BWAPI::Broodwar->mapHeight(), 0), FrontTile(-1, -1) {}
  // Once a frame; the tracker keeps its own period.
  void Update() {}

  Grid<int> Distance;              // wave levels from the enemy's buildings; 0 where it never came
  BWAPI::TilePosition FrontTile;   // the own building tile the wave reaches first; (-1,-1): none
};
