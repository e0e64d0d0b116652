/*
 * Judges whether a Terran building can stand on a tile and searches outward from a seed tile for
 * the first one that passes. getBuildLocation settles seed, region and spacing rules for the type,
 * then sends candidates through isSuitableLocation, which ends in canBuildHere or the stricter
 * canBuildHereWithSpace. Reserved tiles, turret and bunker records and the memory of strayed
 * searches outlive a call, so an accepted candidate changes what later searches answer. The search
 * does not reserve the tile it returns; the caller must do that with reserveTiles before another
 * search runs, and free it when the plan ends.
 */
#include "production/BuildingPlacer.h"

#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "core/Walkability.h"
#include "military/Random.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <cmath>

using namespace BWAPI;

BuildingPlacer* buildingPlacer = nullptr;

namespace
{
// Lifetimes and periods here are in frames, radii and distances in pixels; FastExpansionLastFrame
// is an absolute frame number.
constexpr int TurretRecordLifetime = 1200;
constexpr int TurretPurgePeriod = 120;
constexpr int FailedSearchMemory = 720;
// Straight-line distance from the seed decides first: beyond 1200 pixels a candidate has strayed,
// up to 500 it has not, and in between the ground distance must also exceed 900.
constexpr int FarSearchDistance = 1200;
constexpr int NearSearchDistance = 500;
constexpr int FarGroundDistance = 900;
constexpr int EnemyCombatRadius = 450;
constexpr int EnemyBuildingDistance = 600;
constexpr int PlacerNarrowChokeWidth = 120;
constexpr int FastExpansionLastFrame = 12000;
constexpr int NaturalBunkerRadius = 288;

// The four types that need two more columns on their right for an add-on. The widened footprints
// in isInBaseKeepOut and canBuildHereWithSpace depend on this list.
bool isAddonBuilder(UnitType type)
{
  return type == UnitTypes::Terran_Command_Center || type == UnitTypes::Terran_Factory ||
         type == UnitTypes::Terran_Starport || type == UnitTypes::Terran_Science_Facility;
}

bool fitsAddon(UnitType building, UnitType addon)
{
  if (building == UnitTypes::Terran_Command_Center)
    return addon == UnitTypes::Terran_Comsat_Station;
  if (building == UnitTypes::Terran_Factory)
    return addon == UnitTypes::Terran_Machine_Shop;
  if (building == UnitTypes::Terran_Starport)
    return addon == UnitTypes::Terran_Control_Tower;
  // Reached for the Science Facility, because the caller has already passed the type through
  // isAddonBuilder.
  return addon == UnitTypes::Terran_Covert_Ops || addon == UnitTypes::Terran_Physics_Lab;
}

// Buildings that leave no room beside them for a smaller building's ring.
bool blocksRing(UnitType type)
{
  return type == UnitTypes::Terran_Command_Center || type == UnitTypes::Terran_Barracks ||
         type == UnitTypes::Terran_Bunker || type == UnitTypes::Terran_Factory ||
         type == UnitTypes::Terran_Machine_Shop || type == UnitTypes::Terran_Comsat_Station ||
         type == UnitTypes::Terran_Nuclear_Silo;
}

// The distance is cut to whole tiles before it becomes pixels, so a record 8.9 tiles away counts
// as 256 pixels and still falls inside a radius of 256. The stored frame plays no part; age
// matters in purgeTurretRecords.
int countRecordsNear(const std::map<TilePosition, int>& records, int radius, TilePosition tile)
{
  int count = 0;
  for (const auto& [at, frame] : records)
    if (static_cast<int>(tileDistance(tile, at)) * 32 <= radius)
      ++count;
  return count;
}

}  // namespace

BuildingPlacer::BuildingPlacer(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt)
{
  if (gameState == nullptr || playerProfile == nullptr || playerProfileExt == nullptr)
  {
    debugLog("Invalid arg passed in calling BuildingPlacer()!");
    return;
  }
  this->gameState = gameState;
  this->playerProfile = playerProfile;
  this->playerProfileExt = playerProfileExt;
  // Published after the argument check, so a failed construction leaves the global pointer as it
  // was.
  buildingPlacer = this;
  // Replaces the one-tile placeholder map, which would answer reserved for nearly every tile
  // because reads outside it count as reserved.
  reservedTiles = ReservedTileMap(gameState->mapWidth, gameState->mapHeight);
  // isSuitableLocation sets this flag once a search strays and no method of this class clears it
  // again, so a new placer has to start with it off.
  gameState->alternativePlacement = false;
}

// ---- Site tests ----

bool BuildingPlacer::footprintReserved(UnitType type, TilePosition tile) const
{
  // A footprint that hangs over the map edge also counts as reserved, since the map answers
  // reserved for tiles outside it.
  for (int x = tile.x(); x < tile.x() + type.tileWidth(); ++x)
    for (int y = tile.y(); y < tile.y() + type.tileHeight(); ++y)
      if (isReserved(x, y))
        return true;
  return false;
}

// Own spider mines keep the game from placing a Command Center on its base location; the
// placer lets it stand there when nothing else is in the way.
bool BuildingPlacer::isSpiderMinedBaseLocation(UnitType type, TilePosition tile)
{
  if (playerProfile->getRace() != Races::Terran || type != UnitTypes::Terran_Command_Center || ownSpiderMines.empty())
    return false;
  BWTA::BaseLocation* location = BWTA::getNearestBaseLocation(tile);
  // The exact base tile is required; one tile beside it gets no exception and the game's refusal
  // stands.
  if (location == nullptr || location->getTilePosition() != tile)
    return false;
  for (int x = tile.x(); x < tile.x() + type.tileWidth(); ++x)
    for (int y = tile.y(); y < tile.y() + type.tileHeight(); ++y)
    {
      // The game's refusal does not say what caused it, so the other causes are ruled out here one
      // tile at a time: a reservation, creep, or a unit that is not a mine.
      if (isReserved(x, y) || Broodwar->hasCreep(x, y))
        return false;
      for (Unit* unit : Broodwar->getUnitsOnTile(x, y))
        if (unit->getType() != UnitTypes::Terran_Vulture_Spider_Mine)
          return false;
    }
  return true;
}

bool BuildingPlacer::isThreatenedAwayFromHome(UnitType type, TilePosition tile)
{
  // Inside the home region none of the checks below apply, so enemies in the base do not stop
  // building there.
  if (BWTA::getRegion(tile) == playerProfileExt->getHomeRegion())
    return false;
  const Position at = pixelOf(tile);
  // Turrets and Bunkers may go up close to enemy units, since they are built to meet them, but the
  // distance to enemy buildings below still binds them.
  if (type != UnitTypes::Terran_Missile_Turret && type != UnitTypes::Terran_Bunker &&
      enemyUnits(3).countInRadius(EnemyCombatRadius, at.x(), at.y(), true) > 0)
    return true;
  if (gameState->getDistanceToNearestEnemyBuilding(at) <= EnemyBuildingDistance)
    return true;
  // Without a ground connection to home a worker could not walk to the site, so islands are
  // refused.
  return !BWTA::isConnected(tile, playerProfileExt->getHomeTilePosition());
}

bool BuildingPlacer::isInBaseKeepOut(UnitType type, TilePosition tile)
{
  BWTA::BaseLocation* location = BWTA::getNearestBaseLocation(tile);
  if (location == nullptr)
    return false;
  const TileRect keepOut = getBuildTileRect(UnitTypes::Terran_Command_Center, location->getTilePosition(), true);
  // An add-on builder is measured 6 by 3, its own 4 columns plus 2 for the add-on, so that the
  // add-on stays out of the keep-out as well. The overlap test is strict: a Factory at column 14
  // ends at 20, which clears a keep-out starting at 20 but not one starting at 19.
  const int width = isAddonBuilder(type) && type != UnitTypes::Terran_Command_Center ? 6 : type.tileWidth();
  const int height = isAddonBuilder(type) && type != UnitTypes::Terran_Command_Center ? 3 : type.tileHeight();
  return tile.x() < keepOut.right && tile.x() + width > keepOut.left && tile.y() < keepOut.bottom &&
         tile.y() + height > keepOut.top;
}

bool BuildingPlacer::canBuildHere(UnitType type, TilePosition tile)
{
  if (gameState == nullptr)
    return false;
  // With no builder named and the explored check off, the game judges the ground alone, so sites
  // can be planned before anyone has been sent there. The game knows nothing of planned buildings,
  // hence the reservation test that follows.
  if (Broodwar->canBuildHere(nullptr, tile, type, false))
  {
    if (footprintReserved(type, tile))
      return false;
  }
  else if (!isSpiderMinedBaseLocation(type, tile))
    return false;
  if (isThreatenedAwayFromHome(type, tile))
    return false;
  // A Command Center belongs on the base location itself and a Refinery on a geyser near it, so
  // the keep-out would refuse the very places they need.
  if (type == UnitTypes::Terran_Command_Center || type == UnitTypes::Terran_Refinery)
    return true;
  return !isInBaseKeepOut(type, tile);
}

bool BuildingPlacer::buildable(TilePosition tile, TerrainTest test, bool checkUnits)
{
  if (gameState == nullptr)
    return false;
  const int x = tile.x(), y = tile.y();
  if (x < 0 || y < 0 || x >= gameState->mapWidth || y >= gameState->mapHeight)
    return false;
  if (test == TerrainTest::Walkable)
  {
    if (!isWalkableTile(walkabilityGrid, x, y))
      return false;
  }
  else if (test != TerrainTest::None)
  {
    // The false leaves buildings out of this test; it is about terrain, and units and buildings
    // are handled below when checkUnits is set.
    if (!Broodwar->isBuildable(x, y, false))
      return false;
    // Creep stops other races from building but is what Zerg buildings stand on.
    if (playerProfile->getRace() != Races::Zerg && Broodwar->hasCreep(x, y))
      return false;
  }
  // Callers that pass false want terrain alone, as the ring of the narrow-margin case in
  // canBuildHereWithSpace does.
  if (!checkUnits)
    return true;
  Player* self = playerProfile->getPlayer();
  for (Unit* unit : Broodwar->getUnitsOnTile(x, y))
  {
    const UnitType type = unit->getType();
    if (type.isResourceContainer())
      return false;
    // Enemy units block, while own mobile units do not, because they can be moved off the site.
    if (self != nullptr && self->isEnemy(unit->getPlayer()))
      return false;
    // A lifted building hovers and leaves the ground under it free.
    if (type.isBuilding() && !unit->isLifted())
      return false;
  }
  // A mineral field out of sight still stands where the match began.
  if (!Broodwar->isVisible(x, y))
    if (BWTA::BaseLocation* location = BWTA::getNearestBaseLocation(tile))
      for (Unit* field : location->getStaticMinerals())
        if (field->getInitialTilePosition() == tile)
          return false;
  return true;
}

bool BuildingPlacer::isBlockedOnTheLeft(TilePosition tile, UnitType type, bool wideMargin)
{
  const int x = tile.x(), y = tile.y(), height = type.tileHeight();
  // Keeps the add-on ground of a building on the left open. A Factory in columns 10 to 13 has its
  // add-on in 14 and 15; a new building at 16 scans 13 to 15, meets the Factory and is refused,
  // while one at 17 passes. The caller asks for x above 3, so the scan never leaves the map on the
  // left.
  for (int cx = x - 3; cx <= x - 1; ++cx)
    for (int ry = std::max(0, y - 1); ry <= y + height - 1; ++ry)
      for (Unit* unit : Broodwar->getUnitsOnTile(cx, ry))
      {
        if (unit->isLifted())
          continue;
        const UnitType other = unit->getType();
        if (other == UnitTypes::Terran_Command_Center || other == UnitTypes::Terran_Factory)
          return true;
        if (other == UnitTypes::Terran_Starport || other == UnitTypes::Terran_Science_Facility)
        {
          if (wideMargin)
            return true;
          // With a narrow margin a Starport or Science Facility may stand closer. One in columns
          // 10 to 13 refuses a building at 15, which would cover its add-on, but allows one at 16.
          // It matters only if it shares a row with the new footprint and its add-on, starting one
          // row below its top, begins above the new building's lower edge.
          if (cx >= x - 2 && ry != y - 1 && unit->getTilePosition().y() + 1 < y + height)
            return true;
        }
      }
  return false;
}

bool BuildingPlacer::isBlockedAround(TilePosition tile, int right, int bottom, bool addonRoom)
{
  const int x = tile.x(), y = tile.y();
  // The caller passes right and bottom as the first column and row beyond the building, add-on
  // columns included, so the loop covers the footprint and a ring one tile wide.
  for (int cx = x - 1; cx <= right; ++cx)
    for (int ry = y - 1; ry <= bottom; ++ry)
    {
      // An add-on starts one row below its parent's top, so the upper right corner of the ring is
      // left open to neighbours.
      if (addonRoom && ry == y - 1 && cx >= right - 1)
        continue;
      for (Unit* unit : Broodwar->getUnitsOnTile(cx, ry))
      {
        if (unit->getType().isResourceContainer())
          return true;
        // Types missing from blocksRing, such as Supply Depots, may touch the ring, which lets
        // small buildings stand in tight groups.
        if (!unit->isLifted() && blocksRing(unit->getType()))
          return true;
      }
    }
  return false;
}

bool BuildingPlacer::canBuildHereWithSpace(TilePosition tile, UnitType type, bool looseRing)
{
  if (!canBuildHere(type, tile))
    return false;
  const int x = tile.x(), y = tile.y();
  int width = type.tileWidth();
  const int height = type.tileHeight();
  bool addonRoom = false, wideMargin = false;
  if (isAddonBuilder(type))
  {
    // The probe tile is the upper right one of a 2 by 2 add-on attached here. If a fitting add-on
    // already stands in place, the site is taken at once; the space tests below would refuse it
    // because of that very add-on.
    for (Unit* unit : Broodwar->getUnitsOnTile(x + width + 1, y + 1))
      if (unit->getType().isAddon() && unit->getTilePosition() == TilePosition(x + width, y + 1) &&
          fitsAddon(type, unit->getType()))
        return true;
    // From here on the width includes the add-on's two columns, so right lies beyond the add-on
    // and not beyond the parent.
    width += 2;
    addonRoom = true;
    wideMargin = type == UnitTypes::Terran_Command_Center || type == UnitTypes::Terran_Factory;
  }
  // These two get the wide margin without add-on columns: their whole border must be free of
  // reservations and blocking units.
  if (type == UnitTypes::Terran_Barracks || type == UnitTypes::Terran_Bunker)
    wideMargin = true;

  const int right = x + width, bottom = y + height;
  // Keeps the ring off the map's last column and row. On a map 128 tiles wide right may be at most
  // 126, so a Barracks, 4 wide, can start no further right than column 122.
  if (right < 0 || right >= walkabilityWidth || bottom < 0 || bottom >= walkabilityHeight ||
      right >= gameState->mapWidth - 1 || bottom >= gameState->mapHeight - 1)
    return false;
  const int left = wideMargin ? x - 1 : x, top = wideMargin ? y - 1 : y;
  if (left <= 0 || top <= 0)
    return false;
  // A geyser is a resource container, which buildable refuses, so a Refinery has to leave before
  // the ring tests.
  if (type.isRefinery())
    return true;

  if (wideMargin)
  {
    for (int tx = left; tx <= right; ++tx)
      for (int ty = top; ty <= bottom; ++ty)
      {
        // For a Factory at (10, 10) the area runs from (9, 9) to (16, 13). Tiles (15, 9) and (16,
        // 9) are skipped, (14, 10) and (15, 10) above the add-on need only be walkable, and the
        // add-on's own ground, columns 14 and 15 in rows 11 and 12, must be buildable.
        if (addonRoom && ty == top && tx >= right - 1)
          continue;
        if (isReserved(tx, ty))
          return false;
        const bool border = tx == left || tx == right || ty == top || ty == bottom;
        TerrainTest test = TerrainTest::Buildable;
        // A loose ring lets the building stand against a cliff or other unwalkable ground;
        // reservations and units on the border still refuse it.
        if (border)
          test = looseRing ? TerrainTest::None : TerrainTest::Walkable;
        else if (addonRoom && ty <= top + 1 && tx >= right - 2)
          test = TerrainTest::Walkable;
        if (!buildable(TilePosition(tx, ty), test, true))
          return false;
      }
  }
  else
  {
    for (int tx = x - 1; tx <= right; ++tx)
      for (int ty = y - 1; ty <= bottom; ++ty)
      {
        if (addonRoom && ty == y - 1 && tx >= right)
          continue;
        const bool ring = tx == x - 1 || tx == right || ty == y - 1 || ty == bottom;
        if (ring)
        {
          // Ring tiles are tested for terrain alone here, which keeps a walkable lane in the
          // ground; neighbouring buildings are judged afterwards by isBlockedAround.
          if (!buildable(TilePosition(tx, ty), TerrainTest::Walkable, false))
            return false;
        }
        else
        {
          const TerrainTest test =
              addonRoom && tx == right - 1 && ty == y ? TerrainTest::Walkable : TerrainTest::Buildable;
          if (!buildable(TilePosition(tx, ty), test, true))
            return false;
        }
        // The right column and bottom row of the ring must be unreserved, but the left and top may
        // be reserved. Beside a reserved Supply Depot in columns 20 to 22, a second one fits at
        // column 23, while one at 17 is refused because its ring reaches 20.
        if (tx >= x && ty >= y && isReserved(tx, ty))
          return false;
      }
  }

  if (x > 3 && isBlockedOnTheLeft(tile, type, wideMargin))
    return false;
  // The wide margin needs no such scan, since its loop already tested the units on each border
  // tile it visited.
  if (!wideMargin && isBlockedAround(tile, right, bottom, addonRoom))
    return false;
  return true;
}

bool BuildingPlacer::isSuitableLocation(TilePosition tile, UnitType type, int pass, int radius, bool plainCheck,
                                        BWTA::Region* requiredRegion, bool looseRing, Position seedPosition,
                                        TilePosition seedTile)
{
  if (gameState == nullptr)
    return false;
  const int x = tile.x(), y = tile.y();
  if (x < 0 || y < 0 || x >= gameState->mapWidth || y >= gameState->mapHeight)
    return false;
  const Position at = pixelOf(tile);
  const double dx = seedPosition.x() - at.x(), dy = seedPosition.y() - at.y();
  const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));

  // Until the first search strays too far; from then on the alternative seed takes over.
  if (!gameState->alternativePlacement)
  {
    // The ground distance is looked up only between the two limits, which keeps a path query away
    // from near and hopeless candidates.
    const bool tooFar = distance > FarSearchDistance ||
                        (distance > NearSearchDistance && getGroundDistance(seedTile, tile) > FarGroundDistance);
    if (tooFar)
    {
      // Refuses this candidate but does not end the running search; the candidates after it skip
      // the check because the flag is now set. The stamp makes getBuildLocation turn away this
      // seed and type for a while.
      failedSearches[seedTile][type] = gameState->frame;
      gameState->alternativePlacement = true;
      return false;
    }
  }

  BWTA::Region* region = BWTA::getRegion(tile);
  // Passes 0 and 1 exist to spread turrets and Bunkers out, so other types fail them.
  if (pass <= 1)
  {
    if (region != requiredRegion)
      return false;
    if (type == UnitTypes::Terran_Missile_Turret)
    {
      // The records cover sites handed out but not yet built, which a look at standing buildings
      // would miss.
      if (countMissileTurretsNear(radius, tile) != 0 || ownBuildings(163).countInRadius(radius, at.x(), at.y(), true) != 0)
        return false;
    }
    else if (type == UnitTypes::Terran_Bunker)
    {
      if (ownBuildings(164).countInRadius(radius, at.x(), at.y(), true) != 0)
        return false;
    }
    else
      return false;
  }
  // Pass 2 drops the spacing but keeps the region and the distance limit; pass 3 drops these two
  // as well.
  if (pass == 2 && (distance >= FarSearchDistance || region != requiredRegion))
    return false;
  // Wall pieces stay in the home region even in pass 3 while a wall is ordered.
  if (pass >= 2 && gameState->isWallOrdered() && plainCheck && region != playerProfileExt->getHomeRegion())
    return false;
  // Wall pieces have to stand close together, so they skip the space tests that would force gaps
  // between them.
  if (plainCheck ? !canBuildHere(type, tile) : !canBuildHereWithSpace(tile, type, looseRing))
    return false;

  // Acceptance has a side effect: the site is recorded at once, so calling this method as a mere
  // question would keep later turrets and Bunkers away from the tile.
  if (type == UnitTypes::Terran_Missile_Turret)
    turretRecords[tile] = gameState->frame;
  else if (type == UnitTypes::Terran_Bunker)
    bunkerRecords[tile] = gameState->frame;
  return true;
}

// ---- Reservations and records ----

void BuildingPlacer::reserveTiles(TilePosition tile, int width, int height)
{
  if (tile == TilePositions::None)
  {
    debugLog("An invalid position passed to building placer(res tiles)");
    return;
  }
  // Each tile holds a flag and not a count, so two overlapping claims are cleared together by the
  // first freeTiles over them.
  for (int x = tile.x(); x < tile.x() + width; ++x)
    for (int y = tile.y(); y < tile.y() + height; ++y)
      reservedTiles.set(x, y, true);
}

void BuildingPlacer::freeTiles(TilePosition tile, int width, int height)
{
  // None is accepted quietly because a task can be dropped before it ever had a site.
  if (tile == TilePositions::None)
    return;
  for (int x = tile.x(); x < tile.x() + width; ++x)
    for (int y = tile.y(); y < tile.y() + height; ++y)
      reservedTiles.set(x, y, false);
}

void BuildingPlacer::update()
{
  if (gameState != nullptr && gameState->frame % TurretPurgePeriod == 0)
    purgeTurretRecords(gameState->frame);
}

void BuildingPlacer::purgeTurretRecords(int frame)
{
  for (auto record = turretRecords.begin(); record != turretRecords.end();)
  {
    bool turretStands = false;
    for (Unit* unit : Broodwar->getUnitsOnTile(record->first.x(), record->first.y()))
      turretStands = turretStands || unit->getType() == UnitTypes::Terran_Missile_Turret;
    // Both conditions must hold. A site handed out at frame 2400 goes at frame 3600 if no turret
    // stands there; a turret that falls later loses its record at the next purge, since its age is
    // long past the limit.
    if (frame - record->second >= TurretRecordLifetime && !turretStands)
      record = turretRecords.erase(record);
    else
      ++record;
  }
}

int BuildingPlacer::countMissileTurretsNear(int radius, TilePosition tile) const
{
  return countRecordsNear(turretRecords, radius, tile);
}

int BuildingPlacer::countBunkersNear(int radius, TilePosition tile) const
{
  return countRecordsNear(bunkerRecords, radius, tile);
}

// ---- Site search ----

bool BuildingPlacer::isFastExpanding()
{
  // The two null checks are what allow callers to use the natural's base and chokepoint without
  // testing them again.
  return gameState->expansionFrame > 0 && gameState->frame <= FastExpansionLastFrame &&
         playerProfileExt->getNaturalExpansion() != nullptr && playerProfileExt->getNaturalChokepoint() != nullptr;
}

bool BuildingPlacer::isClearOfNarrowChoke(TilePosition tile, int clearance, UnitType type)
{
  if (clearance <= 0)
    return true;
  BWTA::Chokepoint* chokepoint = BWTA::getNearestChokepoint(tile);
  if (chokepoint == nullptr || chokepoint->getWidth() > PlacerNarrowChokeWidth)
    return true;
  // Works in whole tiles. A Bunker, 3 by 2, at (40, 40) has its centre tile at (41, 41); with a
  // clearance of 3 a choke centre at tile (44, 41) is just far enough and one at (43, 41) is not.
  const double dx = tile.x() + type.tileWidth() / 2 - chokepoint->getCenter().x() / 32;
  const double dy = tile.y() + type.tileHeight() / 2 - chokepoint->getCenter().y() / 32;
  return std::sqrt(dx * dx + dy * dy) >= clearance;
}

BWTA::Chokepoint* BuildingPlacer::currentDefenseChokepoint() const
{
  const int index = gameState->defenseChokepointIndex;
  // The negative test must come first, because a negative index cast to size_t would become a huge
  // number. The entry returned may itself be null.
  if (index < 0 || static_cast<std::size_t>(index) >= gameState->defenseChokepoints.size())
    return nullptr;
  return gameState->defenseChokepoints[static_cast<std::size_t>(index)];
}

TilePosition BuildingPlacer::naturalChokepointTile()
{
  // Call this after isFastExpanding has answered true, since the chokepoint is used without a null
  // check.
  const Position center = playerProfileExt->getNaturalChokepoint()->getCenter();
  return TilePosition(center.x() / 32, center.y() / 32);
}

TilePosition BuildingPlacer::getBuildLocation(TilePosition seed, UnitType type, int maxDistance)
{
  if (gameState == nullptr)
    return TilePositions::None;
  if (seed == TilePositions::None)
    seed = playerProfileExt->getHomeTilePosition();

  const auto failed = failedSearches.find(seed);
  if (failed != failedSearches.end())
  {
    const auto frame = failed->second.find(type);
    const int failedAt = frame == failed->second.end() ? 0 : frame->second;
    // A search that strayed at frame 3000 gets None up to frame 3719 and is tried again from 3720.
    if (gameState->frame - failedAt < FailedSearchMemory)
      return TilePositions::None;
  }

  if (type.isRefinery())
  {
    const Position at = pixelOf(seed);
    const UnitGroup geysers = getGeysers();
    // A seed within 64 pixels of a geyser is taken as the geyser's own tile and returned untested;
    // otherwise the nearest geyser closer than 320 pixels is used.
    if (geysers.countInRadius(64, at.x(), at.y(), true) > 0)
      return seed;
    Unit* nearest = geysers.getNearest(false, at);
    if (nearest == nullptr || nearest->getDistance(at) >= 320)
      return TilePositions::None;
    return nearest->getTilePosition();
  }

  bool plainCheck = false, looseRing = false;
  int chokeClearance = -1;
  BWTA::Region* requiredRegion = nullptr;

  const bool isBarracks = type == UnitTypes::Terran_Barracks, isDepot = type == UnitTypes::Terran_Supply_Depot;
  const int barracksCount = isBarracks ? static_cast<int>(ownBuildings.ofType(type).size()) : 0;
  const int depotCount = isDepot ? static_cast<int>(ownBuildings.ofType(type).size()) : 0;
  // A tight wall takes the first Barracks and the first two Supply Depots, a loose wall one of
  // each; later ones are placed like other buildings.
  const bool wallPart = (isBarracks && barracksCount == 0) || (isDepot && depotCount < 2);
  const bool looseWallPart = (isBarracks && barracksCount == 0) || (isDepot && depotCount == 0);
  if ((gameState->buildTerranWall != 0 && wallPart) || (gameState->buildLooseTerranWall != 0 && looseWallPart))
  {
    // The loose wall keeps plainCheck off, so its pieces still need the usual space round them.
    plainCheck = gameState->buildTerranWall != 0 && wallPart;
    seed = isFastExpanding() ? naturalChokepointTile() : gameState->wallTile;
  }

  const TilePosition chokeTile = gameState->defenseChokepointTile;
  BWTA::Chokepoint* defenseChokepoint = currentDefenseChokepoint();
  TilePosition homeTile = playerProfileExt->getHomeTilePosition();
  if (type == UnitTypes::Terran_Missile_Turret)
  {
    if (chokeTile != TilePositions::None && seed == chokeTile && defenseChokepoint != nullptr)
      requiredRegion = getHigherGroundRegion(defenseChokepoint, homeTile);
    if (maxDistance == 0)
      maxDistance = 24;
  }
  else if (type == UnitTypes::Terran_Bunker)
  {
    // Without an own Bunker counted here, the first one goes to a choke whatever seed the caller
    // gave; later Bunkers keep the caller's seed.
    if (chokeTile != TilePositions::None && ownBuildings(164).empty())
    {
      // The record count sends a Bunker to the natural once. When one has been handed out near
      // that choke, the next first Bunker goes to the defence choke instead.
      if (isFastExpanding() && countBunkersNear(NaturalBunkerRadius, naturalChokepointTile()) == 0)
      {
        seed = naturalChokepointTile();
        if (defenseChokepoint != nullptr)
        {
          TilePosition naturalTile = playerProfileExt->getNaturalExpansion()->getTilePosition();
          requiredRegion = getHigherGroundRegion(playerProfileExt->getNaturalChokepoint(), naturalTile);
        }
        debugLog("Looks like we FE, so building at natural");
      }
      else
      {
        seed = chokeTile;
        if (defenseChokepoint != nullptr)
          requiredRegion = getHigherGroundRegion(defenseChokepoint, homeTile);
      }
      debugLog("Building the first bunker on choke at %d, %d", seed.x(), seed.y());
      // Chokes are lined by unwalkable ground, so a strict ring would refuse many useful sites;
      // the clearance of 3 tiles keeps the Bunker from plugging a narrow passage.
      looseRing = true;
      chokeClearance = 3;
    }
    if (maxDistance == 0)
      maxDistance = 20;
  }
  else if (gameState->defenseState != 0 && type != UnitTypes::Terran_Command_Center)
    requiredRegion = playerProfileExt->getHomeRegion();
  // Falls back to the seed's own region, which also serves when the higher-ground lookup gave
  // none.
  if (requiredRegion == nullptr)
    requiredRegion = BWTA::getRegion(seed);

  // Mirrors and swaps the order within a ring at random, so equally distant sites are not always
  // taken on the same side of the seed.
  const bool swapFirst = randomInt(2) == 0;
  const int signX = randomInt(2) == 0 ? 1 : -1;
  const int signY = randomInt(2) == 0 ? 1 : -1;

  const int width = gameState->mapWidth, height = gameState->mapHeight;
  const Position seedPosition = pixelOf(seed);
  const bool spaced = type == UnitTypes::Terran_Missile_Turret || type == UnitTypes::Terran_Bunker;
  // The sign and swap loops yield the same tile more than once, for example when a is 0 or equals
  // b; this table spares the repeated tests.
  std::vector<bool> tried(static_cast<std::size_t>(std::max(0, width * height)));
  // Turrets and Bunkers start with 256 pixels of spacing, then 160, then none; other types begin
  // at pass 2.
  for (int pass = spaced ? 0 : 2; pass <= 3; ++pass)
  {
    const int radius = pass == 0 ? 256 : pass == 1 ? 160 : 0;
    // A tile refused in one pass may pass the next, looser one, so the table starts empty again.
    std::fill(tried.begin(), tried.end(), false);
    // Off-map candidates are never suitable, so they are passed over untested.
    auto accepts = [&](int cx, int cy) {
      if (cx < 0 || cy < 0 || cx >= width || cy >= height)
        return false;
      const std::size_t cell = static_cast<std::size_t>(cx) * height + cy;
      if (tried[cell])
        return false;
      tried[cell] = true;
      const TilePosition candidate(cx, cy);
      return isClearOfNarrowChoke(candidate, chokeClearance, type) &&
             isSuitableLocation(candidate, type, pass, radius, plainCheck, requiredRegion, looseRing, seedPosition,
                                seed);
    };
    // d counts tiles across plus tiles down, so each ring is a diamond round the seed, and
    // maxDistance bounds d and not the straight-line distance.
    for (int d = 0; d < width && (maxDistance <= 0 || d <= maxDistance); ++d)
    {
      if (d == 0)
      {
        if (accepts(seed.x(), seed.y()))
          return seed;
        continue;
      }
      // Starts at the diagonal, where the straight-line distance is smallest. For d of 4 the
      // offsets run (2, 2), (1, 3), (0, 4), with the swap adding (3, 1) and (4, 0).
      for (int a = d / 2; a >= 0; --a)
      {
        const int b = d - a;
        for (int s1 : {signX, -signX})
          for (int s2 : {signY, -signY})
            for (bool swapped : {swapFirst, !swapFirst})
            {
              const int cx = swapped ? seed.x() + s1 * a : seed.x() + s1 * b;
              const int cy = swapped ? seed.y() + s2 * b : seed.y() + s2 * a;
              if (accepts(cx, cy))
                return TilePosition(cx, cy);
            }
      }
    }
  }
  return TilePositions::None;
}
