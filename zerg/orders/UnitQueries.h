#pragma once
// Shared searches of the orders and scouting: walks over the level grids (0 is no value), and
// the own units to employ for a job.
#include "map/Grid.h"
#include "util/TileRect.h"

#include <BWAPI.h>

#include <boost/function.hpp>

#include <vector>

// Reads one level grid at a tile.
typedef boost::function<int(int, int)> CellReader;
// The reader of a grid that outlives it; 0 outside the grid.
CellReader ReadCells(const Grid<int>& grid);

// The first non-zero value in square rings of radius 0 to 3 around (x, y); 0 when none.
int FindNearestNonZero(const CellReader& cell, const TileRect& area, int x, int y);
// The tile of that value; (-1,-1) when none.
BWAPI::TilePosition FindNearestNonZeroTile(const CellReader& cell, const TileRect& area, int x, int y);
// Walks to the first lower neighbour while the budget lasts; each step costs its drop.
BWAPI::TilePosition DescendGrid(const CellReader& cell, const TileRect& area, BWAPI::TilePosition start, int budget);
bool RectContains(const TileRect& area, int x, int y);

// The enemy units among Game::getUnitsInRadius(center, radius), in the same (pointer) order:
// the accessible units of every enemy player within that edge distance. While the enemy shows
// few units they are read from the players, so that a crowd of own units around the centre is
// never gathered.
std::vector<BWAPI::Unit*> EnemyUnitsInRadius(BWAPI::Position center, int radius);

// Whether attacker has a weapon for target as it is (air, ground) and can see it.
bool CanAttackUnit(BWAPI::Unit* attacker, BWAPI::Unit* target);
// The own worker nearest to p that is free for a construction; miners count 100 pixels farther.
BWAPI::Unit* FindNearestWorker(BWAPI::Position p);
// The Hydralisk best spared for a Lurker morph: idle first, then the wounded.
BWAPI::Unit* FindMorphSource();
