#pragma once
// Walkability of build tiles, one cell per tile of a 256 x 256 grid: -1 not known yet, 0 not
// walkable, 1 walkable. A cell is filled from the game on first use and kept per map in
// "bwapi-data/BWTA/HASH_walkability.bwta": "1", then "x y v" per known cell, x outer.
#include <BWAPI.h>

constexpr int WalkabilityGridSize = 256 * 256;

extern int* walkabilityGrid;
extern int walkabilityWidth;   // build tiles
extern int walkabilityHeight;  // build tiles
extern char walkabilityFilePath[1000];

// Empty (no file read or written) unless the map hash is 40 hex digits.
void walkabilityFileName();
// False off the map, where nothing is stored. A tile counts as walkable when its four corner
// walk cells are: only those are asked.
bool isWalkableTile(int* grid, int x, int y);
bool isWalkablePosition(int px, int py);
// (px, py) clamped into the map; when requireWalkable, walked diagonally a tile at a time in
// random directions until on a walkable tile, giving up after 4096 steps where it stands.
BWAPI::Position getRandomWalkablePosition(bool requireWalkable, int px, int py);

// Build tiles, right and bottom exclusive.
struct TileRect
{
  int left, top, right, bottom;
  bool operator==(const TileRect& o) const
  {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
// The tiles a building of the type takes at `at`, its add-on's included; enlarged by one tile
// on every side.
TileRect getBuildTileRect(BWAPI::UnitType type, BWAPI::TilePosition at, bool enlarge);

// A missing file or another version leaves the grid as it is. Only lines of three integers,
// x and y on the map and a value 0 or 1, are stored; any other line is skipped with a screen
// line, and a file over 1 MiB is ignored whole.
void loadWalkability(int* grid);
void saveWalkability(int* grid);
