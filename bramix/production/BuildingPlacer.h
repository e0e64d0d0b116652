#pragma once
// Decides whether a building may stand on a tile and searches sites around a seed tile, keeping
// the bookkeeping that stops two planned buildings from claiming one piece of ground: the
// reserved tiles, the Missile Turret and Bunker sites handed out, and the searches that strayed
// too far. Tile (x, y) has its top-left pixel at (32x, 32y).
#include "core/Declarations.h"

#include <BWAPI.h>

#include <map>
#include <vector>

// One flag per build tile; a read outside the map answers reserved, a write outside is skipped.
class ReservedTileMap
{
public:
  ReservedTileMap(int width, int height) : width(width), height(height), cells(cellCount(width, height), false) {}

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  bool get(int x, int y) const { return !inside(x, y) || cells[index(x, y)]; }
  void set(int x, int y, bool reserved)
  {
    if (inside(x, y))
      cells[index(x, y)] = reserved;
  }
  int getWidth() const { return width; }
  int getHeight() const { return height; }

private:
  static std::size_t cellCount(int width, int height)
  {
    return width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
  }
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(x) * height + y; }

  int width, height;
  std::vector<bool> cells;
};

// The terrain a tile must have: 0 none, 1 walkable, any other value buildable.
enum class TerrainTest : int
{
  None = 0,
  Walkable = 1,
  Buildable = 2
};

class BuildingPlacer
{
public:
  // With any argument null the placer keeps no pointers and answers false or None.
  BuildingPlacer(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt);

  // ---- Site tests ----
  // The game allows the type there and no footprint tile is reserved, or it is a Command
  // Center on a base location held only by own spider mines; away from home also clear of
  // enemies and joined to home; never inside the keep-out round a base location.
  bool canBuildHere(BWAPI::UnitType type, BWAPI::TilePosition tile);
  // One tile on the map passes the terrain test and, with checkUnits, holds no blocking unit.
  bool buildable(BWAPI::TilePosition tile, TerrainTest test, bool checkUnits);
  // canBuildHere plus free space round the footprint (and room for an add-on); looseRing
  // accepts unwalkable ring tiles that hold no blocking unit.
  bool canBuildHereWithSpace(BWAPI::TilePosition tile, BWAPI::UnitType type, bool looseRing);
  // The test of one search candidate in pass 0 to 3; records accepted turret and bunker sites.
  bool isSuitableLocation(BWAPI::TilePosition tile, BWAPI::UnitType type, int pass, int radius, bool plainCheck,
                          BWTA::Region* requiredRegion, bool looseRing, BWAPI::Position seedPosition,
                          BWAPI::TilePosition seedTile);

  // ---- Site search ----
  // The first tile the search round the seed accepts; None when none is. A maxDistance of 0
  // or less searches up to the map's width (turrets 24 rings, bunkers 20).
  BWAPI::TilePosition getBuildLocation(BWAPI::TilePosition seed, BWAPI::UnitType type, int maxDistance);
  // A fast expansion to the natural is planned.
  bool isFastExpanding();
  // False when the building's centre tile lies closer than the clearance (in tiles) to the
  // centre of its nearest chokepoint of at most 120 pixels width.
  bool isClearOfNarrowChoke(BWAPI::TilePosition tile, int clearance, BWAPI::UnitType type);

  // ---- Reservations and records ----
  void reserveTiles(BWAPI::TilePosition tile, int width, int height);
  void freeTiles(BWAPI::TilePosition tile, int width, int height);
  // Every 120 frames drops the turret sites handed out 1200 frames ago or more where no
  // turret stands.
  void update();
  void purgeTurretRecords(int frame);
  // Recorded sites whose distance in whole tiles, times 32, is at most the radius.
  int countMissileTurretsNear(int radius, BWAPI::TilePosition tile) const;
  int countBunkersNear(int radius, BWAPI::TilePosition tile) const;

  std::map<BWAPI::TilePosition, std::map<BWAPI::UnitType, int>> failedSearches;
  std::map<BWAPI::TilePosition, int> turretRecords;
  std::map<BWAPI::TilePosition, int> bunkerRecords;
  GameState* gameState = nullptr;
  IPlayerProfile* playerProfile = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
  ReservedTileMap reservedTiles{1, 1};

private:
  bool isReserved(int x, int y) const { return reservedTiles.get(x, y); }
  bool footprintReserved(BWAPI::UnitType type, BWAPI::TilePosition tile) const;
  bool isSpiderMinedBaseLocation(BWAPI::UnitType type, BWAPI::TilePosition tile);
  bool isThreatenedAwayFromHome(BWAPI::UnitType type, BWAPI::TilePosition tile);
  bool isInBaseKeepOut(BWAPI::UnitType type, BWAPI::TilePosition tile);
  bool isBlockedOnTheLeft(BWAPI::TilePosition tile, BWAPI::UnitType type, bool wideMargin);
  bool isBlockedAround(BWAPI::TilePosition tile, int right, int bottom, bool addonRoom);
  // The defence manager's chokepoint at its index; null when the index or entry names none.
  BWTA::Chokepoint* currentDefenseChokepoint() const;
  BWAPI::TilePosition naturalChokepointTile();
};

extern BuildingPlacer* buildingPlacer;
