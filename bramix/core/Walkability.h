#pragma once
// Walkability of build tiles, one cell per tile of a 256 x 256 grid: -1 not known yet, 0 not
// walkable, 1 walkable; kept per map in "bwapi-data/BWTA/HASH_walkability.bwta".
#include <BWAPI.h>

constexpr int WalkabilityGridSize = 256 * 256;

extern int* walkabilityGrid;
extern int walkabilityWidth;   // build tiles
extern int walkabilityHeight;  // build tiles
extern char walkabilityFilePath[1000];

void walkabilityFileName();
bool isWalkableTile(int* grid, int x, int y);
bool isWalkablePosition(int px, int py);
void loadWalkability(int* grid);
void saveWalkability(int* grid);
