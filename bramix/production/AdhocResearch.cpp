// Research and upgrades outside the build order, commanded straight on idle buildings.
#include "production/AdhocBuildOrderManager.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileResources.h"
#include "production/AdhocUnits.h"
#include "production/BuildOrderManager.h"
#include "production/DebugLog.h"

#include <algorithm>
#include <set>
#include <vector>

using namespace BWAPI;

namespace
{
// Each idle building of the kind in turn takes the first upgrade still to do, else the first
// research still to do, skipping work under way elsewhere; a level below upgradeLevels is still
// to do. With gated the queue's gate must allow the work too.
struct WorkList
{
  // The order in both lists is the order of preference.
  std::vector<UpgradeType> upgrades;
  std::vector<TechType> techs;
  // One value for the whole list: 1 suits upgrades with a single level, 3 the infantry weapons and
  // armor.
  int upgradeLevels = 1;
  bool gated = false;
};

template <typename T> bool contains(const std::vector<T>& list, T item)
{
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Takes two groups because work under way has to be looked for in all buildings of the kind, while
// orders go to the idle ones. The first loop collects the listed work in progress; the second
// gives each idle building at most one job and records it in the same sets, so the next building
// in the loop moves on to something else.
void startListedWork(const UnitGroup& buildings, const UnitGroup& idle, const WorkList& work,
                     IPlayerProfile* profile, BuildOrderManager* queue)
{
  std::set<UpgradeType> upgrading;
  std::set<TechType> researching;
  for (Unit* building : buildings)
  {
    if (building->isResearching() && contains(work.techs, building->getTech()))
      researching.insert(building->getTech());
    if (building->isUpgrading() && contains(work.upgrades, building->getUpgrade()))
      upgrading.insert(building->getUpgrade());
  }
  for (Unit* building : idle)
  {
    bool started = false;
    // The profile's level does not yet show an upgrade in progress, so the set has to be asked as
    // well. With weapons at 1, armor at 0, a limit of 3 and two idle bays, the first starts
    // weapons and the second armor.
    for (UpgradeType upgrade : work.upgrades)
      if (upgrading.count(upgrade) == 0 && profile->getUpgradeLevel(upgrade) < work.upgradeLevels &&
          (!work.gated || queue->isUpgradeTypeAllowed(upgrade)))
      {
        building->upgrade(upgrade);
        upgrading.insert(upgrade);
        debugLog("Upgrading %s manually", upgrade.getName().c_str());
        started = true;
        break;
      }
    // A building can do one job at a time, so research is considered just for those left without
    // an upgrade.
    if (started)
      continue;
    for (TechType tech : work.techs)
      if (researching.count(tech) == 0 && !profile->hasResearched(tech) &&
          (!work.gated || queue->isTechTypeAllowed(tech)))
      {
        building->research(tech);
        researching.insert(tech);
        debugLog("Researching %s manually", tech.getName().c_str());
        break;
      }
  }
}
}  // namespace

// A good bank opens the broad lists for Machine Shops, Academies and Engineering Bays. With less,
// upgradeForMechArmy() picks single items that the present army can use.
void AdhocBuildOrderManager::upgradeAndResearch()
{
  if (!resources->hasMineralsOver(0.7) || !resources->hasGasOver(1.0))
  {
    upgradeForMechArmy();
    return;
  }

  const UnitGroup shops = adhoc::completed(UnitTypes::Terran_Machine_Shop);
  if (!adhoc::notWorking(shops).empty())
  {
    // This list leaves gated off, so the shops start on it without asking the queue's gate. The
    // speed upgrade comes before both researches.
    WorkList work{{UpgradeTypes::Ion_Thrusters}, {TechTypes::Tank_Siege_Mode, TechTypes::Spider_Mines}};
    // Charon Boosters need an Armory, so they join the list once one is finished, behind Ion
    // Thrusters.
    if (!adhoc::completed(UnitTypes::Terran_Armory).empty())
      work.upgrades.push_back(UpgradeTypes::Charon_Boosters);
    startListedWork(shops, adhoc::notWorking(shops), work, playerProfile, buildOrderManager);
  }

  if (playerProfile->getMinerals() >= 150 && playerProfile->getGas() >= 150)
  {
    if (playerProfile->getUpgradeLevel(UpgradeTypes::Charon_Boosters) == 0 &&
        buildOrderManager->isUpgradeTypeAllowed(UpgradeTypes::Charon_Boosters))
      if (Unit* shop = adhoc::notWorking(adhoc::completed(UnitTypes::Terran_Machine_Shop)).last())
        shop->upgrade(UpgradeTypes::Charon_Boosters);
    if (!playerProfile->hasResearched(TechTypes::Tank_Siege_Mode) &&
        buildOrderManager->isTechTypeAllowed(TechTypes::Tank_Siege_Mode))
      if (Unit* shop = adhoc::notWorking(adhoc::completed(UnitTypes::Terran_Machine_Shop)).last())
        shop->research(TechTypes::Tank_Siege_Mode);
  }

  const UnitGroup academies = adhoc::completed(UnitTypes::Terran_Academy);
  if (!adhoc::notWorking(academies).empty())
  {
    // The last two values are upgradeLevels and gated. Marine range and Medic energy come before
    // the three researches, each subject to the queue's gate.
    const WorkList work{{UpgradeTypes::U_238_Shells, UpgradeTypes::Caduceus_Reactor},
                        {TechTypes::Stim_Packs, TechTypes::Optical_Flare, TechTypes::Restoration},
                        1,
                        true};
    startListedWork(academies, adhoc::notWorking(academies), work, playerProfile, buildOrderManager);
  }

  const UnitGroup bays = adhoc::completed(UnitTypes::Terran_Engineering_Bay);
  // An Engineering Bay in the air cannot upgrade, so lifted ones are left out.
  const UnitGroup idleBays = adhoc::landed(adhoc::notWorking(bays));
  // When no landed bay is idle, the other branch may ask for a second one, provided the bank is
  // large and fewer than two are on the ground.
  if (!idleBays.empty())
  {
    // Three levels each, with weapons preferred. A single bay turns to armor when weapons are at 3
    // or the gate refuses them.
    const WorkList work{{UpgradeTypes::Terran_Infantry_Weapons, UpgradeTypes::Terran_Infantry_Armor}, {}, 3, true};
    startListedWork(bays, idleBays, work, playerProfile, buildOrderManager);
  }
  else if (resources->hasMineralsOver(1.0) &&
           adhoc::landed(adhoc::owned(UnitTypes::Terran_Engineering_Bay)).size() < 2 &&
           buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Engineering_Bay))
    buildOrderManager->buildAtPriorityOnly(2, UnitTypes::Terran_Engineering_Bay, 55, TilePositions::None);
}

// Spends a modest bank on what the army already fields: Siege Mode from 4 tanks, Charon Boosters
// from 5 Goliaths, mines and speed from 5 Vultures. These orders do not ask the queue's gate; the
// unit counts and frames stand in for it.
void AdhocBuildOrderManager::upgradeForMechArmy()
{
  const int frame = gameState->frame;
  if (frame < 12000 || !resources->hasMineralsOver(0.3) || playerProfile->getGas() <= 180)
    return;
  // Charon Boosters do not count here: once these three are done the call ends, whatever the
  // Goliath range.
  if (playerProfile->hasResearched(TechTypes::Spider_Mines) && playerProfile->hasResearched(TechTypes::Tank_Siege_Mode) &&
      playerProfile->getUpgradeLevel(UpgradeTypes::Ion_Thrusters) > 0)
    return;

  // Collects what the shops are working on, as neither hasResearched() nor getUpgradeLevel() tells
  // of work in progress. Without it a second shop would be sent after the same item on the next
  // pass.
  std::set<TechType> researching;
  std::set<UpgradeType> upgrading;
  for (Unit* shop : adhoc::completed(UnitTypes::Terran_Machine_Shop))
  {
    const TechType tech = shop->getTech();
    if (shop->isResearching() && (tech == TechTypes::Spider_Mines || tech == TechTypes::Tank_Siege_Mode))
      researching.insert(tech);
    const UpgradeType upgrade = shop->getUpgrade();
    if (shop->isUpgrading() && (upgrade == UpgradeTypes::Ion_Thrusters || upgrade == UpgradeTypes::Charon_Boosters))
      upgrading.insert(upgrade);
  }
  // The group is built anew at each use, and a null result simply skips that order until a later
  // pass.
  const auto lastIdleShop = [] { return adhoc::notWorking(adhoc::completed(UnitTypes::Terran_Machine_Shop)).last(); };

  if (!playerProfile->hasResearched(TechTypes::Tank_Siege_Mode) && researching.count(TechTypes::Tank_Siege_Mode) == 0 &&
      ownSiegeTanks.size() >= 4)
    if (Unit* shop = lastIdleShop())
    {
      shop->research(TechTypes::Tank_Siege_Mode);
      debugLog("Upgrading %s manually because we have many siege tanks", TechTypes::Tank_Siege_Mode.getName().c_str());
    }

  // Goliaths need an Armory themselves, so an army with five of them has had one.
  if (frame >= 14500 && playerProfile->getUpgradeLevel(UpgradeTypes::Charon_Boosters) == 0 &&
      upgrading.count(UpgradeTypes::Charon_Boosters) == 0 && adhoc::countUnits(UnitTypes::Terran_Goliath) >= 5)
    if (Unit* shop = lastIdleShop())
      shop->upgrade(UpgradeTypes::Charon_Boosters);

  if (frame < 14000 || !resources->hasMineralsOver(0.5))
    return;
  const bool manyVultures = ownVultures.size() > 4;
  // This branch is taken until the mines are started, even with too few Vultures, and so it holds
  // back the speed upgrade. Once one shop is researching mines, the other branch can give the
  // speed to a second shop.
  if (!playerProfile->hasResearched(TechTypes::Spider_Mines) && researching.count(TechTypes::Spider_Mines) == 0)
  {
    // Mines first; the speed waits for a later call.
    if (manyVultures)
      if (Unit* shop = lastIdleShop())
      {
        shop->research(TechTypes::Spider_Mines);
        debugLog("Upgrading %s manually because we have many vultures", TechTypes::Spider_Mines.getName().c_str());
      }
  }
  else if (playerProfile->getUpgradeLevel(UpgradeTypes::Ion_Thrusters) == 0 &&
           upgrading.count(UpgradeTypes::Ion_Thrusters) == 0 && manyVultures)
    if (Unit* shop = lastIdleShop())
    {
      shop->upgrade(UpgradeTypes::Ion_Thrusters);
      debugLog("Upgrading %s manually because we have many vultures", UpgradeTypes::Ion_Thrusters.getName().c_str());
    }
}

// Covers the spells of Science Vessels and Ghosts, called from trainUnits() after its mineral and
// gas tests. Every order goes through the gate and is dropped quietly when no building is free.
void AdhocBuildOrderManager::researchAdvancedTech()
{
  // Idle here: completed and not researching, upgrading or not.
  const auto lastIdle = [](UnitType type) { return adhoc::notWorking(adhoc::completed(type), true).last(); };
  const auto researchAt = [&](UnitType type, TechType tech) {
    if (!playerProfile->hasResearched(tech) && buildOrderManager->isTechTypeAllowed(tech))
      if (Unit* building = lastIdle(type))
        building->research(tech);
  };
  const auto upgradeAt = [&](UnitType type, UpgradeType upgrade) {
    if (playerProfile->getUpgradeLevel(upgrade) == 0 && buildOrderManager->isUpgradeTypeAllowed(upgrade))
      if (Unit* building = lastIdle(type))
        building->upgrade(upgrade);
  };
  // EMP is asked for before Irradiate, so it gets the first claim on a free Science Facility.
  researchAt(UnitTypes::Terran_Science_Facility, TechTypes::EMP_Shockwave);
  // Lockdown stops only machines.
  if (enemyRace() != Races::Zerg)
    researchAt(UnitTypes::Terran_Covert_Ops, TechTypes::Lockdown);
  researchAt(UnitTypes::Terran_Science_Facility, TechTypes::Irradiate);
  if (resources->hasMineralsOver(1.0) && resources->hasGasOver(1.0))
  {
    // The reactors add energy for these spells, so they wait for a larger bank than the spells
    // themselves.
    upgradeAt(UnitTypes::Terran_Science_Facility, UpgradeTypes::Titan_Reactor);
    upgradeAt(UnitTypes::Terran_Covert_Ops, UpgradeTypes::Moebius_Reactor);
  }
}
