#pragma once
// The enemy picture the module steers by: a ground wave from the enemy's producing and armed
// buildings, the own building it reaches first and a defend position in front of it, the enemy
// units threatening the bases, and where the bulk of the enemy's power stands.
#include "map/Grid.h"
#include "util/Enums.h"
#include "util/TileRect.h"

#include <BWAPI.h>

#include <set>
#include <vector>

class EnemyTracker
{
public:
  EnemyTracker();
  // Once a frame; works at most once every 20 frames.
  void Update();

  Grid<int> Distance;              // wave levels from the enemy's buildings; 0 where it never came
  EnumClass<EEnemyState> State;    // Unknown until the first update
  std::set<BWAPI::Unit*> Threats;  // enemy units near the bases or attacking them, rebuilt each update
  BWAPI::TilePosition FrontTile;   // the own building tile the wave reaches first; (-1,-1): none
  BWAPI::Position DefendPosition;  // where defenders gather; kept while no front tile is found
  BWAPI::Unit* Follower;           // the Overlord following the army; kept by the follow order

private:
  void FillFromBuildings(const std::set<BWAPI::Unit*>& units);
  void FillFromTile(BWAPI::TilePosition tile);
  void Fill(const TileSet& seeds);
  void Flood(const std::vector<BWAPI::TilePosition>& seeds, const Grid<int>& unwalkable);
  void FindFrontTile();
  BWAPI::TilePosition StepTowardsEnemy(BWAPI::TilePosition tile) const;
  void UpdateThreats();
  void UpdateState();

  // The last wave, and the seeds and walkability it was made from.
  Grid<int> Wave;
  std::vector<BWAPI::TilePosition> WaveSeeds;
  std::vector<std::vector<int>> WaveUnwalkable;
};

// The unit's footprint in tiles: from its enemy record's remembered place and type when it has
// one, else from its current tile and type.
TileRect UnitTileRect(BWAPI::Unit* unit);
