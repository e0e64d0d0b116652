// The Bunker and the Missile Turret at the defence tile, and the repairers' turret stage.
#include "production/AdhocBuildOrderManager.h"

#include "core/GameState.h"
#include "core/PlayerProfileExt.h"
#include "core/PlayerProfileResources.h"
#include "core/RequestedTypes.h"
#include "military/RepairerManager.h"
#include "production/AdhocUnits.h"
#include "production/BuildOrderManager.h"
#include "production/BuildingPlacer.h"

#include <BWTA.h>

using namespace BWAPI;

// Looks after one tile per call, with a Bunker and a turret judged separately. The order frames
// are kept per tile, so a change of tile starts with fresh timers.
void AdhocBuildOrderManager::buildStaticDefense()
{
  const int frame = gameState->frame;
  TilePosition tile = gameState->defenseChokepointTile;
  // During a planned fast expansion the natural's chokepoint is the one to hold.
  BWTA::Chokepoint* naturalChokepoint = playerProfileExt->getNaturalChokepoint();
  if (gameState->expansionFrame >= 1 && gameState->expansionFrame <= 8000 &&
      playerProfileExt->getNaturalExpansion() != nullptr && naturalChokepoint != nullptr)
  {
    // BWTA gives pixels and a build tile is 32 wide: a center at (1000, 2000) becomes tile (31,
    // 62).
    const Position center = naturalChokepoint->getCenter();
    tile = TilePosition(center.x() / 32, center.y() / 32);
  }

  // A tile not seen before gets the value 0, so its first order has to wait for frame 1200.
  int& bunkerFrame = defenseBunkerFrames[tile];
  if (requestedTypes->isBunkerWanted() && !resources->hasMineralsUnder(0.8) && frame - bunkerFrame >= 1200 &&
      !buildOrderManager->hasPendingInQueue(UnitTypes::Terran_Bunker) &&
      buildingPlacer->countBunkersNear(288, tile) == 0 && buildingPlacer->countBunkersNear(720, tile) < 2)
  {
    // The first order asks for one in total; later ones ask for one more, to replace a Bunker that
    // was lost.
    if (bunkerFrame < 1)
      buildOrderManager->buildAtPriorityOnly(1, UnitTypes::Terran_Bunker, 71, tile);
    else
      buildOrderManager->buildAdditional(1, UnitTypes::Terran_Bunker, 71, tile, 0);
    bunkerFrame = frame;
  }

  int& turretFrame = defenseTurretFrames[tile];
  // Missile Turrets need a finished Engineering Bay.
  if (!adhoc::completed(UnitTypes::Terran_Engineering_Bay).empty() && frame - turretFrame >= 1200 &&
      buildingPlacer->countMissileTurretsNear(256, tile) == 0 && buildingPlacer->countMissileTurretsNear(512, tile) < 2)
  {
    buildOrderManager->buildAdditional(1, UnitTypes::Terran_Missile_Turret, 100, tile, 0);
    turretFrame = frame;
  }

  if (repairerManager == nullptr)
    return;
  // One stage per call: starting from 0 at frame 8160, this call sets 1 and the next sets 2.
  if (frame >= 4000 && repairerManager->turretStage == 0)
    repairerManager->turretStage = 1;
  else if (frame >= 8000 && repairerManager->turretStage == 1)
    repairerManager->turretStage = 2;
}
