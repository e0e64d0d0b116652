// Units trained outside the build order, chosen by the enemy's threats and partly by chance;
// only the Dropship goes through the queue.
#include "production/AdhocBuildOrderManager.h"

#include "core/EnemyWarManagerStrategy.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileResources.h"
#include "military/Random.h"
#include "military/WarManagerStrategy.h"
#include "production/AdhocUnits.h"
#include "production/BuildOrderManager.h"
#include "production/DebugLog.h"

using namespace BWAPI;

namespace
{
// Completed Starports with a Control Tower and nothing in training.
UnitGroup idleTowerStarports()
{
  return adhoc::withEmptyQueue(adhoc::completed(UnitTypes::Terran_Starport).withAddon(UnitTypes::Terran_Control_Tower));
}

// Leaving out Vultures keeps a raiding army from unlocking the casters: 15 units with 8 Vultures
// count as 7, short of the 8 for Science Vessels and the 10 for Ghosts.
int countWarUnitsButVultures()
{
  int count = 0;
  for (Unit* unit : ownWarUnits)
    count += unit->getType() != UnitTypes::Terran_Vulture;
  return count;
}
}  // namespace

// The air fleet and building counts come first and run whatever the bank. After that the bank
// picks the path: low minerals end the call, low gas leads to trainWithLowGas(), and otherwise the
// full sequence runs. Its order matters, because the Dropship, infantry and anti-air steps leave
// flags that the steps after them read.
void AdhocBuildOrderManager::trainUnits()
{
  buildLateAirFleet();
  maintainBarracksCount();
  const int supply = playerProfile->getSupplyUsed();
  if (supply > 390 || !resources->hasMineralsOver(0.5))
    return;
  if (!resources->hasGasOver(0.5))
  {
    trainWithLowGas();
    return;
  }
  trainNuclearMissiles();
  researchAdvancedTech();
  // The late air fleet takes the supply left.
  if (!lateAirPhase || supply <= 280)
  {
    trainDropship();
    // Reset here because the call below is skipped when infantry is not wanted, and an old true
    // would mislead the later steps.
    infantryTrained = false;
    if (warStrategy->shouldTrainInfantry(true))
      infantryTrained = buildOrderManager->trainInfantryManually();
    // More Factories are considered just when no infantry was trained, so the two do not compete
    // in one pass.
    if (!infantryTrained)
      maintainFactoryCount();
    trainAntiAir();
    if (!antiAirWanted)
      trainGroundUnits();
  }
  trainGhosts();
  trainScienceVessels();
}

void AdhocBuildOrderManager::trainNuclearMissiles()
{
  // A silo holds one missile, so armed silos are left out.
  UnitGroup silos;
  for (Unit* silo : adhoc::idleProducers(UnitTypes::Terran_Nuclear_Silo))
    if (!silo->hasNuke())
      silos.push_back(silo);
  // A missile takes 16 in doubled supply, and 384 + 16 = 400 is the cap. A Ghost is required
  // because nothing else can launch it.
  if (playerProfile->getSupplyUsed() <= 384 && !silos.empty() && adhoc::countUnits(UnitTypes::Terran_Ghost) >= 1 &&
      buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Nuclear_Missile))
  {
    silos.train(UnitTypes::Terran_Nuclear_Missile);
    debugLog("training a Nuclear Missile manually");
  }
}

void AdhocBuildOrderManager::trainDropship()
{
  // trainAntiAir() reads this flag and then trains no Wraith, which leaves a Starport free for the
  // Dropship.
  dropshipOrdered = false;
  if (playerProfile->getSupplyUsed() >= 300 && adhoc::countUnits(UnitTypes::Terran_Dropship) == 0 &&
      buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Dropship))
  {
    buildOrderManager->buildAtPriorityOnly(1, UnitTypes::Terran_Dropship, 61, TilePositions::None);
    dropshipOrdered = true;
    debugLog("training a Dropship manually");
  }
}

// First decides by threat and chance whether this pass goes to anti-air, then picks Wraiths or
// Goliaths. antiAirWanted records the decision and not the outcome: it stays true when neither can
// be trained, and trainUnits() then skips the ground units.
void AdhocBuildOrderManager::trainAntiAir()
{
  antiAirWanted = false;
  // Leaves the flag false, so the ground units still get their turn after infantry.
  if (infantryTrained)
    return;
  const int air = enemyWarStrategy->getAirThreatLevel();
  const int drop = enemyWarStrategy->getDropThreatLevel();
  const int lurkers = enemyWarStrategy->getEnemyUnitCount(UnitTypes::Zerg_Lurker);
  const auto decide = [&]() -> bool {
    // Without an air or drop threat, ground units keep precedence. With one, the chances add up:
    // if oneIn(n) holds one time in n, a tank level of 3 and few Lurkers give 1 - 0.9 * 0.25,
    // about 78 in 100, against 10 in 100 without those tanks.
    bool groundFirst = true;
    if (air >= 1 || drop >= 1)
      groundFirst = oneIn(10) || (enemyWarStrategy->getEnemyTankLevel() >= 3 && !oneIn(4)) ||
                    (lurkers >= 4 && !oneIn(3));
    // Ground units that can still be made win the toss.
    if (groundFirst && (buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Vulture) ||
                        buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Siege_Tank_Tank_Mode)))
      return false;
    // Each test rolls for itself, and a failed one falls through to the weaker ones. At an air
    // level of 4 the first passes 3 times in 4 and the second 2 times in 3 of the rest, together
    // 11 in 12.
    if (!oneIn(4) && air >= 4)
      return true;
    if (!oneIn(3) && air >= 3)
      return true;
    if (air >= 2 && lurkers == 0 && oneIn(2))
      return true;
    if (air >= 1 && oneIn(6))
      return true;
    if (drop >= 2 && oneIn(7))
      return true;
    const Race race = enemyRace();
    if ((race == Races::Terran && oneIn(3)) || (race == Races::Protoss && oneIn(8)) ||
        (race == Races::Zerg && oneIn(6)))
    {
      // Keep the anti-air in step with the tanks, not far beyond them.
      const int antiAir = static_cast<int>(ownAntiAirUnits.size());
      const int tanks = static_cast<int>(ownSiegeTanks.size());
      return antiAir >= tanks && antiAir - tanks < (air >= 3 ? 20 : 12);
    }
    return false;
  };
  antiAirWanted = decide();
  if (!antiAirWanted)
    return;
  // Wraiths are the rarer choice and are ruled out once Hydralisks are known. Otherwise Goliaths
  // follow, which need an Armory.
  const UnitGroup starports = idleTowerStarports();
  if (!dropshipOrdered && oneIn(5) && enemyWarStrategy->getEnemyUnitCount(UnitTypes::Zerg_Hydralisk) == 0 &&
      !starports.empty() && buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Wraith))
  {
    starports.train(UnitTypes::Terran_Wraith);
    debugLog("training a Wraith manually");
  }
  else if (!adhoc::completed(UnitTypes::Terran_Armory).empty())
  {
    adhoc::idleProducers(UnitTypes::Terran_Factory).train(UnitTypes::Terran_Goliath);
    debugLog("training a Goliath manually");
  }
}

// Idle Factories make Vultures or tanks by a weighted draw; Barracks make Marines when no Factory
// is free or, after infantry was trained, on part of the passes.
void AdhocBuildOrderManager::trainGroundUnits()
{
  const bool vultureAllowed = buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Vulture);
  if (!vultureAllowed && !buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Siege_Tank_Tank_Mode))
    return;
  const UnitGroup factories = adhoc::idleProducers(UnitTypes::Terran_Factory);
  // With draws from 0 to 9, the values 4 to 9 pass: six times in ten the infantry is followed by
  // Marines.
  if ((infantryTrained && randomInt(10) > 3) || factories.empty())
  {
    // The limit is tested before a batch, so a batch can carry the count past it.
    if (adhoc::countUnits(UnitTypes::Terran_Marine) > 24)
      return;
    const UnitGroup barracks = adhoc::withEmptyQueue(adhoc::landed(adhoc::completed(UnitTypes::Terran_Barracks)));
    if (barracks.empty())
      return;
    debugLog("training a Marine manually");
    barracks.train(UnitTypes::Terran_Marine);
    return;
  }

  // The Vulture share of 11.
  int share = 4;
  // The order of the cases matters: a Terran enemy without an air threat already gets 2 in the
  // second case, and the Terran case sees just those with one. The starting 4 remains for an
  // unknown race that shows an air threat.
  const Race race = enemyRace();
  if (!vultureAllowed)
    share = 0;
  else if (race == Races::Protoss)
  {
    const int infantry = enemyWarStrategy->getEnemyUnitCount(UnitTypes::Protoss_Dark_Templar) +
                         enemyWarStrategy->getEnemyUnitCount(UnitTypes::Protoss_Zealot);
    // Vultures do well against small ground units: 6 of them give 5 parts in 11, 7 give 7 and 12
    // give 8.
    share = infantry >= 12 ? 8 : infantry >= 7 ? 7 : 5;
  }
  else if (race == Races::Zerg || enemyWarStrategy->getAirThreatLevel() == 0)
    share = 2;
  else if (race == Races::Terran)
    share = resources->hasMineralsOver(1.0) ? 3 : enemyWarStrategy->getEnemyMechLevel() >= 2 ? 2 : 3;

  const UnitGroup withShop = factories.withAddon(UnitTypes::Terran_Machine_Shop);
  // With draws from 0 to 10, a share of 5 covers 0 to 4. Siege Tanks need a Machine Shop, hence
  // the second test.
  if (randomInt(11) < share || withShop.empty())
  {
    factories.train(UnitTypes::Terran_Vulture);
    debugLog("training a Vulture manually");
  }
  else
  {
    withShop.train(UnitTypes::Terran_Siege_Tank_Tank_Mode);
    debugLog("training a Tank manually");
  }
}

void AdhocBuildOrderManager::trainGhosts()
{
  // Zerg has no machines for Lockdown to stop.
  if (enemyRace() == Races::Zerg)
    return;
  // A gas surplus of 800 is reason enough by itself; otherwise Lockdown, supply and army size must
  // all be there.
  const bool needed = playerProfile->getGas() >= 800 ||
                      (playerProfile->hasResearched(TechTypes::Lockdown) && playerProfile->getSupplyUsed() >= 220 &&
                       countWarUnitsButVultures() >= 10);
  if (!needed || adhoc::completed(UnitTypes::Terran_Covert_Ops).empty() ||
      adhoc::countUnits(UnitTypes::Terran_Ghost) >= 9 || !buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Ghost))
    return;
  // A lifted Barracks cannot train, so just the landed ones are used.
  adhoc::withEmptyQueue(adhoc::landed(adhoc::completed(UnitTypes::Terran_Barracks))).train(UnitTypes::Terran_Ghost);
  debugLog("training a Ghost manually");
}

void AdhocBuildOrderManager::trainScienceVessels()
{
  const int supply = playerProfile->getSupplyUsed();
  const Race race = enemyRace();
  const bool emp = playerProfile->hasResearched(TechTypes::EMP_Shockwave);
  // Ties the vessel to the spell that suits the enemy: EMP against Terran and Protoss, Irradiate
  // against Zerg, where it starts at the lowest supply. With an unknown race this stays false, and
  // the gas surplus alone can call for one.
  const bool spellsFit = (race == Races::Terran && supply >= 260 && emp) || (race == Races::Protoss && supply >= 220 && emp) ||
                         (race == Races::Zerg && supply >= 160 && playerProfile->hasResearched(TechTypes::Irradiate));
  const bool needed = playerProfile->getGas() >= 800 || (countWarUnitsButVultures() >= 8 && spellsFit);
  if (!needed || adhoc::completed(UnitTypes::Terran_Science_Facility).empty() ||
      adhoc::countUnits(UnitTypes::Terran_Science_Vessel) >= 7)
    return;
  adhoc::landed(idleTowerStarports()).train(UnitTypes::Terran_Science_Vessel);
  debugLog("training a Science Vessel manually");
}

// Turns minerals into units that cost no gas or little. A draw picks Vultures or infantry, and
// infantry that is full or unavailable hands the turn back to Vultures.
void AdhocBuildOrderManager::trainWithLowGas()
{
  // With draws from 0 to 3, Vultures come up three times in four, but once in four against Zerg.
  bool vultures = randomInt(4) <= (enemyRace() == Races::Zerg ? 0 : 2);
  // With the infantry at its limit, Vultures take the minerals.
  if (!vultures)
    vultures = (!warStrategy->shouldTrainInfantry(true) || !buildOrderManager->trainInfantryManually()) &&
               adhoc::countUnits(UnitTypes::Terran_Marine) >= 24 && adhoc::countUnits(UnitTypes::Terran_Firebat) >= 6;
  if (vultures)
  {
    adhoc::idleProducers(UnitTypes::Terran_Factory).train(UnitTypes::Terran_Vulture);
    debugLog("training a Vulture manually");
    return;
  }
  const UnitGroup barracks = adhoc::withEmptyQueue(adhoc::landed(adhoc::completed(UnitTypes::Terran_Barracks)));
  if (!barracks.empty())
    buildOrderManager->trainInfantryManually();
  // The group holds just the Barracks free at this moment. With one or none, infantry uses few
  // minerals, so the Factories add Vultures.
  if (barracks.size() <= 1 && !adhoc::completed(UnitTypes::Terran_Factory).empty())
  {
    adhoc::idleProducers(UnitTypes::Terran_Factory).train(UnitTypes::Terran_Vulture);
    debugLog("training a Vulture manually");
  }
}
