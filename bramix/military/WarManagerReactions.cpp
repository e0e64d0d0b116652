// The war strategy's answers to the enemy's mix: each check looks at what is known of the enemy
// and at the own units, and changes the production queue when its trigger holds.
#include "military/WarManagerStrategy.h"

#include "core/EnemyProfile.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/RequestedTypes.h"
#include "core/UnitListRegistry.h"
#include "military/Random.h"
#include "military/RepairerManager.h"
#include "production/BuildManager.h"
#include "production/BuildOrderManager.h"
#include "production/BuildingPlacer.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <algorithm>

using namespace BWAPI;

namespace
{
// Passed as the tile argument when a request names no particular place, for units as well as
// buildings.
const TilePosition NoSeed = TilePositions::None;

// Five Vultures against infantry.
void queueVultures()
{
  // The same figure guards the request and sizes it: with 3 units found five Vultures are asked
  // for, with 5 the queue is left alone.
  if (ownUnits(92).size() < 5)
    buildOrderManager->buildAtPriorityOnly(5, UnitTypes::Terran_Vulture, 96, NoSeed);
}

// Once Spider Mines are researched this returns before the Ion Thrusters line too, so the speed
// upgrade is requested solely while the mines are still missing.
void queueSpiderMines()
{
  if (playerProfile->hasResearched(TechTypes::Spider_Mines))
    return;
  buildOrderManager->upgrade(1, UpgradeTypes::Ion_Thrusters, 96);
  buildOrderManager->research(TechTypes::Spider_Mines, 95);
}

// A completed Bunker without anyone inside does not count, so raiseBunkerRepairers leaves the
// repairers untouched until a unit has been loaded.
bool hasLoadedBunker()
{
  for (Unit* bunker : ownCompletedBuildings(164))
    if (!bunker->getLoadedUnits().empty())
      return true;
  return false;
}

// Completed buildings of the filter with an empty training queue (and the add-on when given).
UnitGroup idleProducers(int filter, UnitType addon)
{
  UnitGroup idle;
  // UnitTypes::None switches the add-on filter off, as the Barracks call needs; the Starport calls
  // pass Control Tower and so skip Starports without one.
  const UnitGroup producers = addon == UnitTypes::None ? ownCompletedBuildings(filter)
                                                       : ownCompletedBuildings(filter).withAddon(addon);
  for (Unit* producer : producers)
    if (producer->getTrainingQueue().empty())
      idle.push_back(producer);
  return idle;
}
}  // namespace

// Runs the checks on staggered frames. Most are limited to even frames, which loses none of their
// inner 24, 120 or 240 frame steps, as those are all even. The Lurker and Defiler checks are
// called on odd frames too but return there by themselves. reactToAirThreat comes before
// buildUpAntiAir, so on a frame such as 240 a newly raised antiAirStage is already seen by the
// build-up. gameState and enemyWarManagerStrategy must be set, because they are used without a
// null check.
void WarManagerStrategy::update()
{
  if (buildOrderManager == nullptr || playerProfile == nullptr)
    return;
  const int frame = gameState->frame;
  const bool even = frame % 2 == 0;
  if (even)
    reactToCloakedUnits();
  if (even && frame < 11000)
    reactToMarines();
  if (even && frame < 16000)
    reactToZealots();
  if (even)
    reactToZerglings();
  reactToLurkers();
  reactToDefilers();
  if (even)
    reactToAirThreat();
  if (frame % 120 == 0)
    buildUpAntiAir();
}

// Holds back repeated answers. Level 0 or a frame below 12000 gives false, so the first answer and
// early repeats go through; later about one call in thirty passes. Each call past those two tests
// draws again, so code that needs one decision for several steps has to store the result.
bool WarManagerStrategy::isThrottled(UnitType type)
{
  return reactionLevels[type] >= 1 && gameState->frame >= 12000 && !oneIn(30);
}

// Does nothing unless the enemy is rushing with this type. The end frame is counted from now, so
// repeated calls during a rush ask for a later end: with a delay of 2160, frame 3000 gives 5160
// and frame 3002 gives 5162.
void WarManagerStrategy::delayStaticDefense(UnitType type, int delay)
{
  if (!enemyWarManagerStrategy->isEnemyRushing(type, false))
    return;
  const int until = gameState->frame + delay;
  buildOrderManager->delayUnitType(UnitTypes::Terran_Engineering_Bay, until);
  buildOrderManager->delayUnitType(UnitTypes::Terran_Missile_Turret, until);
  if (!shouldTrainInfantry(false))
    buildOrderManager->delayUnitType(UnitTypes::Terran_Academy, until);
}

// First lifts the wanted repairers to at least 2, then caps them at limit. The callers pass limits
// from 2 to 4, so the cap cannot undo the floor. limit must not be negative, as the cast to
// unsigned would turn it into a huge number.
void WarManagerStrategy::raiseBunkerRepairers(UnitType type, int limit)
{
  if (repairerManager == nullptr || !hasLoadedBunker())
    return;
  if (repairerManager->bunkerRepairersEnabled)
  {
    repairerManager->wantedRepairers = std::max(repairerManager->wantedRepairers, 2u);
    repairerManager->expansionMode = true;
  }
  // The cap holds at level 1 alone, and also when bunkerRepairersEnabled is false. With a limit of
  // 3, 5 wanted repairers become 3, while 2 stay 2; at level 0 or 2 a count of 5 is kept.
  if (reactionLevels[type] == 1 && repairerManager->wantedRepairers > static_cast<unsigned>(limit))
    repairerManager->wantedRepairers = static_cast<unsigned>(limit);
}

void WarManagerStrategy::reactToCloakedUnits()
{
  if (enemyWarManagerStrategy->getCloakThreatLevel() >= 2 && gameState->chokeDefenseLevel < 1)
  {
    // Raising the level makes the condition above fail from now on, so this check orders one
    // turret and not another on each even frame.
    gameState->chokeDefenseLevel = 1;
    buildOrderManager->buildAdditional(1, UnitTypes::Terran_Missile_Turret, 97, gameState->defenseChokepointTile, 0);
  }
}

void WarManagerStrategy::reactToMarines()
{
  const UnitType marine = UnitTypes::Terran_Marine;
  if (!isReactionEnabled(marine))
    return;
  const int frame = gameState->frame;
  const bool rushing = enemyWarManagerStrategy->isEnemyRushing(marine, false);
  // A stored threat cancels the expansion at any time; a rush does so on every 24th frame and up
  // to frame 6000.
  if (threatValues[marine] != 0 || (frame % 24 == 0 && frame <= 6000 && rushing))
    gameState->cancelScheduledExpansion();
  const bool triggered = reactionLevels[marine] <= 1 && (threatValues[marine] != 0 || (frame % 24 == 0 && rushing));
  if (triggered)
  {
    // Completed buildings of this filter decide between Vultures with their upgrades and a stopgap
    // of Marines and a Bunker. The stopgap leaves the level as it is, so from level 0 neither the
    // throttle nor the repairer cap starts to apply.
    if (!ownCompletedBuildings(154).empty())
    {
      if (!isThrottled(marine))
      {
        reactionLevels[marine] = 1;
        queueVultures();
        buildOrderManager->upgrade(1, UpgradeTypes::Charon_Boosters, 41);
        queueSpiderMines();
      }
    }
    else if (reactionLevels[marine] <= 1)
    {
      const std::size_t marines = ownUnits(90).size();
      if (marines < 4)
      {
        buildOrderManager->buildAtPriorityOnly(4, marine, 98, NoSeed);
        if (frame % 24 == 0)
          debugLog("Preparing for enemy MARINES attack by building ADDITIONAL MARINES due to no academy or factory");
      }
      // The Bunker waits for the first Marine, since a Bunker has no attack without infantry
      // inside.
      if (marines > 0 && ownBuildings(164).empty())
        buildOrderManager->buildAtPriorityOnly(1, UnitTypes::Terran_Bunker, 96, NoSeed);
    }
  }
  // Stands outside the trigger, so the delay also applies when the level has passed 1 and no units
  // are ordered any more.
  delayStaticDefense(marine, 2160);
  if (triggered)
    raiseBunkerRepairers(marine, rushing ? 3 : 2);
  // The stored threat is used up here, after the last step that reads it. The early return for a
  // disabled reaction skips this and leaves the value standing.
  setThreatValue(marine, 0);
}

// Level 1 marks the answer with Vultures and upgrades, which may repeat; level 2 marks the Firebat
// answer and ends further triggers, because they require a level of at most 1.
void WarManagerStrategy::reactToZealots()
{
  const UnitType zealot = UnitTypes::Protoss_Zealot;
  if (!isReactionEnabled(zealot))
    return;
  const int frame = gameState->frame;
  const int zealots = enemyWarManagerStrategy->getEnemyUnitCount(zealot);
  if (threatValues[zealot] != 0 || (frame % 24 == 0 && frame <= 6000 && zealots > 3))
    gameState->cancelScheduledExpansion();
  bool triggered = false;
  // The last alternative catches a thin army on any frame this runs: with 300 minerals, 2 war
  // units and 2 Zealots seen it triggers, although the count alone would need 8.
  if (reactionLevels[zealot] <= 1)
    triggered = threatValues[zealot] != 0 || (frame % 24 == 0 && zealots > 7) ||
                (playerProfile->getMinerals() > 225 && ownWarUnits.size() <= 2 && zealots >= 2);
  if (triggered)
  {
    if (!ownCompletedBuildings(154).empty())
    {
      if (!isThrottled(zealot))
      {
        reactionLevels[zealot] = 1;
        queueVultures();
        // Both items are taken out before they are requested again, so that the priorities 48 and
        // 41 given below are the ones that count.
        buildOrderManager->removeTechType(TechTypes::Tank_Siege_Mode);
        buildOrderManager->removeUpgradeType(UpgradeTypes::Charon_Boosters);
        buildOrderManager->research(TechTypes::Tank_Siege_Mode, 48);
        buildOrderManager->upgrade(1, UpgradeTypes::Charon_Boosters, 41);
        queueSpiderMines();
      }
    }
    else if (reactionLevels[zealot] <= 1)
    {
      // Firebats have a very short reach, so two known Dragoons are enough to rule them out and
      // leave the choice to the Marine branch.
      if (enemyWarManagerStrategy->getEnemyUnitCount(UnitTypes::Protoss_Dragoon) < 2 &&
          !ownCompletedBuildings(153).empty() && ownUnits(102).size() < 6)
      {
        reactionLevels[zealot] = 2;
        buildOrderManager->buildAtPriorityOnly(6, UnitTypes::Terran_Firebat, 96, NoSeed);
        debugLog("Preparing for enemy MASS Zealot attack by building ADDITIONAL Firebats");
      }
      else if (ownUnits(90).size() < 4)
      {
        buildOrderManager->buildAtPriorityOnly(4, UnitTypes::Terran_Marine, 98, NoSeed);
        if (frame % 24 == 0)
          debugLog("Preparing for enemy MASS Zealot attack by building ADDITIONAL MARINES due to no academy or factory");
      }
    }
  }
  delayStaticDefense(zealot, 1200);
  if (triggered)
  {
    // The repairer limit is 2 without a rush, 3 in a rush, and 4 when the enemy profile also
    // confirms the Zealots asked about with 4. A missing enemy profile keeps it at 3.
    int limit = 2;
    if (enemyWarManagerStrategy->isEnemyRushing(zealot, false))
      limit = enemyProfile != nullptr && enemyProfile->hasEnemyUnits(zealot, 4) ? 4 : 3;
    raiseBunkerRepairers(zealot, limit);
  }
  setThreatValue(zealot, 0);
}

// Works from unit counts and isThreatActive instead of a stored threat value, so there is nothing
// to clear at the end. Levels go from 0 to 1 to 2, each step taken once.
void WarManagerStrategy::reactToZerglings()
{
  const UnitType zergling = UnitTypes::Zerg_Zergling;
  if (!isReactionEnabled(zergling))
    return;
  const int frame = gameState->frame;
  const int zerglings = enemyWarManagerStrategy->getEnemyUnitCount(zergling);
  // Seven Zerglings cancel the expansion at frame 4488 but not at frame 4512, where at least nine
  // are needed.
  if (enemyWarManagerStrategy->isThreatActive(3) ||
      (frame % 24 == 0 && ((zerglings > 6 && frame <= 4500) || zerglings > 8)))
    gameState->cancelScheduledExpansion();
  if (reactionLevels[zergling] == 0 && ((zerglings >= 12 && frame <= 14000) || zerglings >= 20))
  {
    // The level rises even if there are already enough units and nothing is queued, which opens
    // the second step either way.
    reactionLevels[zergling] = 1;
    if (ownUnits(102).size() < 4)
    {
      buildOrderManager->buildAdditional(2, UnitTypes::Terran_Firebat, 96, NoSeed, 0);
      debugLog("Preparing for enemy MASS Zergling attack by building Firebats!");
    }
    // Leaving here keeps both Firebat orders out of the same frame; the second one waits for a
    // later multiple of 240.
    return;
  }
  if (frame % 240 == 0 && zerglings >= 12 && reactionLevels[zergling] == 1 && ownUnits(102).size() < 6)
  {
    reactionLevels[zergling] = 2;
    buildOrderManager->buildAtPriorityOnly(6, UnitTypes::Terran_Firebat, 96, NoSeed);
    debugLog("Preparing for enemy MASS Zergling attack by building ADDITIONAL Firebats");
  }
}

void WarManagerStrategy::reactToLurkers()
{
  reactToMassUnits(UnitTypes::Zerg_Lurker);
}

void WarManagerStrategy::reactToDefilers()
{
  reactToMassUnits(UnitTypes::Zerg_Defiler);
}

// Lurkers and Defilers: mecha, tanks and Siege Mode; against Lurkers an Academy and Bunker
// repairers too.
void WarManagerStrategy::reactToMassUnits(UnitType type)
{
  const int frame = gameState->frame;
  // The odd-frame test belongs here because update calls the Lurker and Defiler checks on every
  // frame.
  if (!isReactionEnabled(type) || frame % 2 != 0)
    return;
  const bool lurkers = type == UnitTypes::Zerg_Lurker;
  const bool triggered =
      threatValues[type] != 0 || (frame % 24 == 0 && enemyWarManagerStrategy->getEnemyUnitCount(type) > 0);
  if (triggered && reactionLevels[type] <= 1)
  {
    // These two calls come before the throttle, so the switch to mecha is repeated on each trigger
    // even when the orders below are held back.
    buildOrderManager->clearInfantryItems();
    setToMecha();
    // Drawn once and kept, so that the tank orders and the Academy order below share one decision;
    // a second call could answer differently.
    const bool throttled = isThrottled(type);
    if (!throttled)
    {
      reactionLevels[type] = 1;
      if (ownSiegeTanks.size() < 5)
      {
        buildOrderManager->buildAtPriorityOnly(5, UnitTypes::Terran_Siege_Tank_Tank_Mode, 96, NoSeed);
        if (lurkers && frame % 120 == 0)
          debugLog("Preparing for enemy MASS lurker attack by building more tanks");
      }
      // The Machine Shops go with the Factories because a Factory cannot train Siege Tanks without
      // that add-on.
      buildOrderManager->buildAtPriorityOnly(2, UnitTypes::Terran_Factory, 96, NoSeed);
      buildOrderManager->buildAtPriorityOnly(2, UnitTypes::Terran_Machine_Shop, 96, NoSeed);
      if (!playerProfile->hasResearched(TechTypes::Tank_Siege_Mode))
        buildOrderManager->research(TechTypes::Tank_Siege_Mode, 97);
    }
    if (lurkers)
    {
      if (!throttled && ownBuildings(153).empty())
      {
        buildOrderManager->buildAtPriorityOnly(1, UnitTypes::Terran_Academy, 96, NoSeed);
        debugLog("Building an urgent academy against an enemy MASS lurker attack");
      }
      int limit = 3;
      if (enemyWarManagerStrategy->isEnemyRushing(type, false))
        limit = enemyProfile != nullptr && enemyProfile->hasEnemyUnits(type, 3) ? 4 : 3;
      raiseBunkerRepairers(type, limit);
    }
  }
  setThreatValue(type, 0);
}

// antiAirStage makes both answers one-time: 0 to 1 places the first orders and returns, and 1 to 2
// clears the mech items if the enemy turns out to rely on air. The second step can therefore come
// on a later call at the earliest.
void WarManagerStrategy::reactToAirThreat()
{
  const int air = enemyWarManagerStrategy->getAirThreatLevel();
  const int airArmy = enemyWarManagerStrategy->getEnemyAirArmyCount();
  const int groundArmy = enemyWarManagerStrategy->getEnemyGroundArmyCount();
  if (antiAirStage == 0 && (air >= 1 || enemyWarManagerStrategy->getDropThreatLevel() >= 2))
  {
    antiAirStage = 1;
    // Air level 1 gives 3 turrets, level 2 gives 4, and an existing air army adds 2, so level 3
    // with one gives 8. A pure drop threat at level 0 still gives 3. The Goliath order below
    // reuses this number.
    int turrets = std::max(2 * air, 3);
    if (airArmy > 0)
      turrets += 2;
    // Any known Carrier skips the Engineering Bay and the turrets; the orders for air level 2 and
    // above still follow.
    if (enemyWarManagerStrategy->getEnemyUnitCount(UnitTypes::Protoss_Carrier) == 0)
    {
      buildOrderManager->build(1, UnitTypes::Terran_Engineering_Bay, 101, NoSeed);
      buildOrderManager->build(turrets, UnitTypes::Terran_Missile_Turret, 97, NoSeed);
    }
    if (air >= 2)
    {
      if (shouldTrainInfantry(true))
        buildOrderManager->trainInfantryManually();
      else if (!ownBuildings(162).empty())
      {
        buildOrderManager->build(turrets, UnitTypes::Terran_Goliath, 96, NoSeed);
        buildOrderManager->build(1, UnitTypes::Terran_Valkyrie, 94, NoSeed);
      }
      else if (!ownCompletedBuildings(154).empty())
        buildOrderManager->build(1, UnitTypes::Terran_Armory, 96, NoSeed);
    }
    debugLog("Preparing for enemy air attack or drop");
    if (air >= 3 && airArmy > 0 && groundArmy < 2)
    {
      buildOrderManager->clearMechItems();
      debugLog("Clearing BOM queue for anti-air");
    }
    if (air >= 3 && playerProfile->getMinerals() >= 170 && !ownCompletedBuildings(164).empty() &&
        ownUnits(90).size() < 2)
      buildOrderManager->build(2, UnitTypes::Terran_Marine, 98, NoSeed);
    if (!shouldTrainInfantry(true) && !ownCompletedBuildings(160).empty())
      buildOrderManager->upgrade(1, UpgradeTypes::Charon_Boosters, 96);
    return;
  }
  const auto count = [this](UnitType type) { return enemyWarManagerStrategy->getEnemyUnitCount(type); };
  // Large ground forces block the clearing: six Mutalisks with 4 ground units clear the mech
  // items, with 5 they do not.
  if (air >= 3 && antiAirStage <= 1 &&
      (count(UnitTypes::Zerg_Mutalisk) >= 6 || count(UnitTypes::Terran_Wraith) >= 3 ||
       count(UnitTypes::Protoss_Carrier) >= 1 || airArmy >= 4) &&
      groundArmy <= 4)
  {
    buildOrderManager->clearMechItems();
    debugLog("Clearing BOM queue for anti-air");
    antiAirStage = 2;
  }
}

// Runs the lasting anti-air effort once reactToAirThreat has raised the stage. A missing
// Engineering Bay comes first; without an enemy air army, or with Lurkers about, it adds turrets
// at home; otherwise it adds turrets, Valkyries, Science Vessels and Ghosts. Minerals, gas and
// supply are read once at the top, so later steps do not see what earlier ones spent.
void WarManagerStrategy::buildUpAntiAir()
{
  const int minerals = playerProfile->getMinerals();
  const int gas = playerProfile->getGas();
  const int supply = playerProfile->getSupplyUsed();
  if ((requestedTypes != nullptr && requestedTypes->shouldSaveForExpansion(0)) ||
      enemyWarManagerStrategy->getAirThreatLevel() < 3 || antiAirStage < 1 || minerals < 210)
    return;
  const int airArmy = enemyWarManagerStrategy->getEnemyAirArmyCount();
  const TilePosition homeTile = playerProfileExt != nullptr ? playerProfileExt->getHomeTilePosition() : NoSeed;
  if (ownCompletedBuildings(161).empty())
    buildOrderManager->buildAtPriorityOnly(1, UnitTypes::Terran_Engineering_Bay, 98, NoSeed);
  else if (airArmy <= 0 || enemyWarManagerStrategy->getEnemyUnitCount(UnitTypes::Zerg_Lurker) >= 1)
  {
    BWTA::Region* home = playerProfileExt != nullptr ? playerProfileExt->getHomeRegion() : nullptr;
    if (ownBuildings(163).inRegion(home).size() < 16)
    {
      if (minerals <= 1300)
        buildOrderManager->buildAtPriorityOnly(6, UnitTypes::Terran_Missile_Turret, 97, homeTile);
      else
        buildOrderManager->buildAdditional(6, UnitTypes::Terran_Missile_Turret, 97, NoSeed, 16);
    }
  }
  else
  {
    BuildingPlacer* placer = buildManager != nullptr ? buildManager->getBuildingPlacer() : nullptr;
    // Without a placer the count is 0, so turrets are still requested instead of being taken as
    // present.
    const int near = placer != nullptr ? placer->countMissileTurretsNear(550, homeTile) : 0;
    if (near < airArmy && near < 9)
    {
      // With 8 enemy air units, 5 turrets near home, 900 minerals and three production buildings
      // of these filters, further turrets are put off so that the minerals can go into units.
      const bool heldBack = minerals <= 1200 && supply < 390 && near >= 5 && airArmy > 6 &&
                            ownCompletedBuildings(152, 154, 156).size() >= 3;
      // The clamp asks for 9 turrets against 4 air units, 11 against 11 and 14 against 20.
      if (heldBack)
        debugLog("Holding building turrets so that we could build Marines, Goliaths, Valks...");
      else if (minerals <= 1200)
        buildOrderManager->buildAtPriorityOnly(std::clamp(airArmy, 9, 14), UnitTypes::Terran_Missile_Turret, 97,
                                               NoSeed);
      else
        buildOrderManager->buildAdditional(6, UnitTypes::Terran_Missile_Turret, 97, homeTile, 16);
    }
    const bool armory = !ownCompletedBuildings(162).empty();
    // The Armory is tested here and the Control Tower in the Starport filter, as a Valkyrie needs
    // both.
    if (supply <= 390 && minerals >= 350 && gas >= 150 && ownAntiAirUnits.size() < 12 && armory &&
        ownUnits(119).size() < 6)
    {
      const UnitGroup starports = idleProducers(155, UnitTypes::Terran_Control_Tower);
      if (!starports.empty())
      {
        starports.train(UnitTypes::Terran_Valkyrie);
        debugLog("training a Valkyrie manually");
      }
    }
    const bool scienceFacility = !ownCompletedBuildings(157).empty();
    if (minerals >= 250 && gas >= 600 && scienceFacility)
    {
      const UnitGroup starports = idleProducers(155, UnitTypes::Terran_Control_Tower);
      if (supply <= 390 && ownUnits(97).size() < 6 && !starports.empty())
      {
        starports.train(UnitTypes::Terran_Science_Vessel);
        debugLog("training a Science Vessel manually to defend against zerg");
      }
      // Irradiate is cast by Science Vessels, so its research waits until one is owned.
      if (!ownUnits(97).empty() && !playerProfile->hasResearched(TechTypes::Irradiate))
      {
        Unit* facility = ownCompletedBuildings(157).exclude(53, 63).last();
        // last() may have nothing to return once the exclusions are applied, hence the null check.
        if (facility != nullptr)
          facility->research(TechTypes::Irradiate);
        debugLog("researching Science_Vessel upgrades to defend against zerg");
      }
    }
    // This tests buildings in any state, so an unfinished Covert Ops already stops further
    // requests, while the Ghost steps below wait for a completed one.
    if (minerals >= 100 && gas >= 780 && scienceFacility && ownBuildings(158).empty())
    {
      buildOrderManager->buildAtPriorityOnly(1, UnitTypes::Terran_Covert_Ops, 90, homeTile);
      debugLog("building a covert ops manually to defend against muta");
    }
    if (minerals >= 100 && gas >= 780 && !ownCompletedBuildings(158).empty())
    {
      const UnitGroup barracks = idleProducers(152, UnitTypes::None);
      if (supply <= 390 && ownUnits(91).size() < 40 && !barracks.empty())
      {
        barracks.train(UnitTypes::Terran_Ghost);
        debugLog("training a Ghost manually to defend against muta");
      }
      if (!ownUnits(91).empty())
      {
        Unit* covertOps = ownCompletedBuildings(158).exclude(53, 63).last();
        // Cloaking goes first and Ocular Implants follow on a later pass, once hasResearched
        // reports the cloaking as done.
        if (!playerProfile->hasResearched(TechTypes::Personnel_Cloaking))
        {
          if (covertOps != nullptr)
            covertOps->research(TechTypes::Personnel_Cloaking);
          debugLog("researching Ghost upgrades to defend against muta");
        }
        else if (playerProfile->getUpgradeLevel(UpgradeTypes::Ocular_Implants) < 1)
        {
          if (covertOps != nullptr)
            covertOps->upgrade(UpgradeTypes::Ocular_Implants);
          debugLog("researching Ghost upgrades to defend against muta");
        }
      }
    }
  }
  // Goliaths and Armories.
  if (enemyWarManagerStrategy->getAirThreatLevel() < 2)
    return;
  // An infantry army ends the pass here, so no Goliaths, Charon Boosters or Armories are requested
  // for it.
  if (shouldTrainInfantry(true))
  {
    buildOrderManager->trainInfantryManually();
    return;
  }
  if (!ownCompletedBuildings(162).empty())
  {
    if (!shouldTrainInfantry(true) && ownUnits(93).size() < 4)
      buildOrderManager->build(4, UnitTypes::Terran_Goliath, 96, NoSeed);
    if (playerProfile->getUpgradeLevel(UpgradeTypes::Charon_Boosters) < 1 && !shouldTrainInfantry(true) &&
        !ownCompletedBuildings(160).empty())
      buildOrderManager->upgrade(1, UpgradeTypes::Charon_Boosters, 96);
  }
  else if (minerals > 600 && gas > 300)
    buildOrderManager->buildAtPriorityOnly(2, UnitTypes::Terran_Armory, 96, NoSeed);
  else
    buildOrderManager->buildAtPriorityOnly(1, UnitTypes::Terran_Armory, 96, NoSeed);
}
