// What a developed base should have, ordered near each Command Center: a Comsat Station or a
// Nuclear Silo, Refineries, a late Factory with Machine Shops, a Bunker and Missile Turrets.
#include "production/AdhocBuildOrderManager.h"

#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/PlayerProfileResources.h"
#include "core/RequestedTypes.h"
#include "military/DefenseManager.h"
#include "military/WarManagerStrategy.h"
#include "production/AdhocUnits.h"
#include "production/BaseManager.h"
#include "production/BuildOrderManager.h"
#include "production/BuildingPlacer.h"
#include "production/ConstructionManager.h"
#include "production/DebugLog.h"

#include <BWTA.h>

using namespace BWAPI;

namespace
{
}  // namespace

// Visits the Command Centers one by one and places orders through buildOrderManager. Per-base
// frame maps, keyed by the base's position, space out the Factories, Bunkers and turrets.
void AdhocBuildOrderManager::buildProductionBuildings()
{
  const int frame = gameState->frame;
  // Read once for the whole call; orders placed for one base do not lower the figures the next
  // base is tested against.
  const int minerals = playerProfile->getMinerals();
  const int gas = playerProfile->getGas();
  const int supply = playerProfile->getSupplyUsed();
  const Race race = enemyRace();
  const UnitGroup comsats = adhoc::owned(UnitTypes::Terran_Comsat_Station);
  const UnitGroup silos = adhoc::owned(UnitTypes::Terran_Nuclear_Silo);
  // Lives outside the loop and is refreshed only when a base's Factory interval has passed. While
  // it is 0, no Machine Shop is ordered.
  int factoryCount = 0;

  for (Unit* commandCenter : adhoc::owned(UnitTypes::Terran_Command_Center))
  {
    BWTA::BaseLocation* location = baseManager->getBaseLocationOfDepot(commandCenter);
    Base* base = location != nullptr ? baseManager->getBase(location) : nullptr;
    // Done before the threat check below, so a base under attack gets its defence position
    // recomputed too.
    if (base != nullptr)
      defenseManager->computeBaseDefensePosition(base);
    const Position basePosition = location != nullptr ? location->getPosition() : commandCenter->getPosition();
    const TilePosition baseTile = tileOf(basePosition);
    const Position depotPosition = commandCenter->getPosition();
    const bool completed = commandCenter->isCompleted();

    // A Command Center carries a single add-on, so either building within 100 pixels means the
    // place is taken. The first Comsat Station comes before any silo; a silo needs two of them, a
    // finished Covert Ops and fewer than three silos.
    if (completed && !adhoc::completed(UnitTypes::Terran_Academy).empty() &&
        comsats.inRadius(100, true, depotPosition).empty() && silos.inRadius(100, true, depotPosition).empty())
    {
      const TilePosition depotTile = commandCenter->getTilePosition();
      if (comsats.empty())
        buildOrderManager->buildAdditional(1, UnitTypes::Terran_Comsat_Station, 90, depotTile, 0);
      else if (gameState->goNuclear != 0 && minerals >= 250 && gas >= 180 && comsats.size() >= 2 && silos.size() < 3 &&
               !adhoc::completed(UnitTypes::Terran_Covert_Ops).empty())
      {
        buildOrderManager->buildAdditional(1, UnitTypes::Terran_Nuclear_Silo, 69, depotTile, 0);
        debugLog("Time to build a new NUCLEAR SILO near Command Center");
      }
      else
        buildOrderManager->buildAdditional(1, UnitTypes::Terran_Comsat_Station, 69, depotTile, 0);
    }

    // A base under threat gets nothing more.
    const UnitGroup nearEnemies = enemyUnits.inRadius(450, false, basePosition);
    if (!nearEnemies(4, 66).empty() || !nearEnemies.ofType(UnitTypes::Protoss_Reaver).empty())
      continue;

    // Without the minerals or a finished Command Center the group stays empty and the Refinery
    // loop below does nothing.
    const UnitGroup baseGeysers =
        minerals >= 220 && completed ? getGeysers().inRadius(352, false, basePosition) : UnitGroup();

    if (frame > 16000 && supply >= 220 && resources->hasMineralsOver(0.5) && resources->hasGasOver(1.0))
    {
      // A base not seen before starts at 0, and as the frame is already past 16000 its first check
      // passes.
      int& factoryFrame = baseFactoryFrames[basePosition];
      if (frame - factoryFrame >= 1600)
      {
        const UnitGroup factories = adhoc::owned(UnitTypes::Terran_Factory);
        factoryCount = static_cast<int>(factories.size());
        // The limit of 12 covers all bases together, the 704 pixels (22 tiles) this one. The frame
        // is noted only with an order, so a base that gets none is looked at again in the next
        // call.
        if (factoryCount < 12 && factories.inRadius(704, true, basePosition).empty())
        {
          buildOrderManager->buildAdditional(1, UnitTypes::Terran_Factory, 65, baseTile, 0);
          debugLog("Time to build a new FACTORY near Command Center");
          factoryFrame = frame;
        }
      }
      // Aims at two Machine Shops for three Factories: with 3 Factories, one shop gives 3 < 6 and
      // orders another, two give 6 < 6 and stop.
      if (3 * adhoc::countOwned(UnitTypes::Terran_Machine_Shop) < 2 * factoryCount)
        buildOrderManager->buildAdditional(1, UnitTypes::Terran_Machine_Shop, 65, TilePositions::None, 0);
    }

    // The queue is asked per geyser, so repeated calls do not order a second Refinery for the same
    // one.
    for (Unit* geyser : baseGeysers)
      if (!constructionManager->isQueuedAt(UnitTypes::Terran_Refinery, false, geyser->getTilePosition()))
        buildOrderManager->buildAdditional(1, UnitTypes::Terran_Refinery, 65, geyser->getTilePosition(), 0);

    const bool homeBase =
        BWTA::getNearestBaseLocation(commandCenter->getTilePosition()) == playerProfileExt->getStartLocation();
    const Position defensePosition =
        base != nullptr ? defenseManager->getBaseDefensePosition(base) : Positions::None;

    int& bunkerFrame = baseBunkerFrames[basePosition];
    // Against Protoss and Terran the 320 minerals are not enough; the stock must also pass the
    // resource check. Other races, including one not yet known, need just the 320.
    if (frame - bunkerFrame >= 1600 && frame > 12000 && requestedTypes->isBunkerWanted() && ownWorkers.size() >= 10 &&
        minerals >= 320 && ((race != Races::Protoss && race != Races::Terran) || resources->hasMineralsOver(1.0)))
    {
      bool order = false;
      const UnitGroup bunkers = adhoc::owned(UnitTypes::Terran_Bunker);
      // The home region gets one Bunker, and not before the army is ready, which is also true when
      // the army is not bionic.
      if (homeBase)
        order = warStrategy->isBionicArmyReady() && bunkers.inRegion(playerProfileExt->getHomeRegion()).empty();
      else
      {
        BWTA::BaseLocation* natural = playerProfileExt->getNaturalExpansion();
        BWTA::Chokepoint* naturalChokepoint = playerProfileExt->getNaturalChokepoint();
        // The natural's chokepoint Bunker already guards the natural.
        bool guarded = false;
        if (natural != nullptr && naturalChokepoint != nullptr &&
            BWTA::getNearestBaseLocation(commandCenter->getTilePosition()) == natural)
        {
          const Position center = naturalChokepoint->getCenter();
          // Looks at Bunkers already owned and at those the building placer counts near the
          // chokepoint; either is enough to skip this base.
          guarded = !bunkers.inRadius(288, true, center).empty() || buildingPlacer->countBunkersNear(288, tileOf(center)) > 0;
        }
        if (!guarded)
        {
          const std::size_t near = bunkers.inRadius(250, false, depotPosition).size();
          // The first Bunker near the depot needs no further reserve, a second one a larger stock
          // of minerals, and with two the base is full.
          order = near == 0 || (near == 1 && resources->hasMineralsOver(1.5));
        }
      }
      if (order)
      {
        const TilePosition tile = defensePosition != Positions::None ? tileOf(defensePosition) : baseTile;
        buildOrderManager->buildAdditional(1, UnitTypes::Terran_Bunker, 72, tile, 0);
        bunkerFrame = frame;
      }
    }

    int& turretFrame = baseTurretFrames[basePosition];
    // Missile Turrets require an Engineering Bay. Beyond that, one kind of threat from the air,
    // drops or cloaked units is reason enough, and a good stock of minerals allows turrets without
    // a threat.
    if (frame - turretFrame >= 1200 && frame > 12000 && !ownWorkers.empty() && minerals >= 320 &&
        !adhoc::completed(UnitTypes::Terran_Engineering_Bay).empty() &&
        (enemyWarStrategy->getAirThreatLevel() > 0 || enemyWarStrategy->getDropThreatLevel() > 0 ||
         enemyWarStrategy->getCloakThreatLevel() >= 2 || resources->hasMineralsOver(1.0)))
    {
      bool order = false;
      const UnitGroup turrets = adhoc::owned(UnitTypes::Terran_Missile_Turret);
      if (homeBase)
        order = turrets.inRegion(playerProfileExt->getHomeRegion()).size() < 4;
      else
      {
        const std::size_t near = turrets.inRadius(350, false, depotPosition).size();
        // With 0 or 1 turret near the depot the order goes out; with 2 or 3 it takes rich
        // minerals, or a moderate stock once the anti-air stage is 2; at 4 it stops.
        order = near < 2 || (near < 4 && (resources->hasMineralsOver(1.5) ||
                                          (resources->hasMineralsOver(0.5) && warStrategy->getAntiAirStage() >= 2)));
      }
      if (order)
      {
        // The place is chosen in order: the base's defence position, then its first field, and the
        // base tile if neither exists.
        TilePosition tile = baseTile;
        if (defensePosition != Positions::None)
          tile = tileOf(defensePosition);
        else if (base != nullptr)
        {
          // A mined-out base has no fields left to stand by.
          const UnitGroup fields = base->getUnitsNearby();
          if (!fields.empty())
            tile = fields[0]->getTilePosition();
        }
        buildOrderManager->buildAdditional(2, UnitTypes::Terran_Missile_Turret, 72, tile,
                                           resources->hasMineralsOver(1.5) ? 6 : 4);
        // Noted only when something was ordered, so the 1200 frames, about 50 seconds, run from
        // the last order for this base.
        turretFrame = frame;
      }
    }
  }
}
