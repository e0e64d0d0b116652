// The late Battlecruiser fleet and the counts of Barracks, Engineering Bays and Factories.
#include "production/AdhocBuildOrderManager.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/PlayerProfileResources.h"
#include "military/Random.h"
#include "military/WarManagerStrategy.h"
#include "production/AdhocUnits.h"
#include "production/BaseManager.h"
#include "production/BuildOrderManager.h"
#include "production/DebugLog.h"

#include <set>

using namespace BWAPI;

// Works as a ladder: each call queues the first building that is short and leaves, and a call with
// a finished Physics Lab goes on to Battlecruisers, their research and the ship upgrades.
// lateAirPhase becomes true just when the bottom is reached, and trainUnits() reads it in the same
// pass.
void AdhocBuildOrderManager::buildLateAirFleet()
{
  // Cleared before the first return, so that a drop in supply or bank gives the other units their
  // turn again.
  lateAirPhase = false;
  const int supply = playerProfile->getSupplyUsed();
  if (supply < 280 || !resources->hasMineralsOver(1.0) || !resources->hasGasOver(1.5))
    return;
  // The second Armory does not end the call; it lets weapons and plating be upgraded side by side
  // further down.
  if (adhoc::countOwned(UnitTypes::Terran_Armory) < 2 && buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Armory))
    buildOrderManager->buildAtPriorityOnly(2, UnitTypes::Terran_Armory, 56, TilePositions::None);

  // The first count still short is queued and ends the call.
  const struct
  {
    // A type counts as short below fewerThan, but is then ordered up to wanted. Four Starports
    // lead to an order for 6, while five are left alone.
    UnitType type;
    int fewerThan;
    int wanted;
  } counts[] = {{UnitTypes::Terran_Starport, 5, 6},
                {UnitTypes::Terran_Control_Tower, 5, 6},
                {UnitTypes::Terran_Science_Facility, 2, 2},
                {UnitTypes::Terran_Physics_Lab, 1, 1}};
  // A type that is short but not allowed is passed over, so the loop can end with counts still
  // missing.
  for (const auto& count : counts)
    if (adhoc::countOwned(count.type) < count.fewerThan && buildOrderManager->isUnitTypeAllowed(count.type))
    {
      buildOrderManager->build(count.wanted, count.type, 55, TilePositions::None);
      return;
    }
  // The counts above can be met by a lab still under construction, but Battlecruisers need a
  // finished one.
  if (adhoc::completed(UnitTypes::Terran_Physics_Lab).empty())
    return;

  // A Battlecruiser takes 12 in BWAPI's doubled supply, and 388 + 12 = 400 is the cap.
  if (supply <= 388)
  {
    adhoc::withEmptyQueue(adhoc::completed(UnitTypes::Terran_Starport).withAddon(UnitTypes::Terran_Control_Tower))
        .train(UnitTypes::Terran_Battlecruiser);
    debugLog("training a BC manually");
  }

  // The research goes first; the upgrade gets its chance once the research is done or while the
  // gate refuses it. With no idle building nothing happens, and a later pass tries again.
  const auto researchOrUpgrade = [&](UnitType type, TechType tech, UpgradeType upgrade) {
    Unit* building = adhoc::notWorking(adhoc::completed(type)).last();
    if (building == nullptr)
      return;
    if (!playerProfile->hasResearched(tech) && buildOrderManager->isTechTypeAllowed(tech))
      building->research(tech);
    else if (playerProfile->getUpgradeLevel(upgrade) == 0 && buildOrderManager->isUpgradeTypeAllowed(upgrade))
      building->upgrade(upgrade);
  };
  researchOrUpgrade(UnitTypes::Terran_Physics_Lab, TechTypes::Yamato_Gun, UpgradeTypes::Colossus_Reactor);
  researchOrUpgrade(UnitTypes::Terran_Control_Tower, TechTypes::Cloaking_Field, UpgradeTypes::Apollo_Reactor);

  const UpgradeType weapons = UpgradeTypes::Terran_Ship_Weapons;
  const UpgradeType plating = UpgradeTypes::Terran_Ship_Plating;
  if ((playerProfile->getUpgradeLevel(weapons) < 3 && buildOrderManager->isUpgradeTypeAllowed(weapons)) ||
      (playerProfile->getUpgradeLevel(plating) < 3 && buildOrderManager->isUpgradeTypeAllowed(plating)))
  {
    const UnitGroup armories = adhoc::completed(UnitTypes::Terran_Armory);
    UnitGroup idle;
    // Holds the ship upgrades under way, including those ordered in the loop below, so that two
    // Armories never get the same one. With both idle and both levels at 1, the first takes
    // weapons and the second plating. A lone Armory brings weapons to 3 before it starts on
    // plating.
    std::set<UpgradeType> upgrading;
    // An Armory busy with some other upgrade is neither idle nor entered in the set.
    for (Unit* armory : armories)
      if (!armory->isUpgrading())
        idle.push_back(armory);
      else if (armory->getUpgrade() == weapons || armory->getUpgrade() == plating)
        upgrading.insert(armory->getUpgrade());
    for (Unit* armory : idle)
      if (upgrading.count(weapons) == 0 && playerProfile->getUpgradeLevel(weapons) < 3)
      {
        armory->upgrade(weapons);
        upgrading.insert(weapons);
        debugLog("Upgrading ship weapons manually");
      }
      else if (upgrading.count(plating) == 0 && playerProfile->getUpgradeLevel(plating) < 3)
      {
        armory->upgrade(plating);
        upgrading.insert(plating);
        debugLog("Upgrading ship plating manually");
      }
  }
  lateAirPhase = true;
}

void AdhocBuildOrderManager::maintainBarracksCount()
{
  // These two checks come before the mineral test, so a poor bank does not hold back a missing
  // Barracks or Engineering Bay.
  ensureBarracks();
  ensureEngineeringBay();
  if (gameState->frame % 240 != 0 || playerProfile->getMinerals() < 1600)
    return;
  const int barracks = adhoc::countOwned(UnitTypes::Terran_Barracks);
  const bool allowed = buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Barracks);
  if (warStrategy->shouldTrainInfantry(true))
  {
    // The trigger lies below the target to leave some slack: 13 Barracks lead to an order for 16,
    // while 14 or 15 are left as they are.
    if (barracks < 14 && allowed)
    {
      buildOrderManager->buildAtPriorityOnly(16, UnitTypes::Terran_Barracks, 55, TilePositions::None);
      debugLog("trying to maintain max barracks count in bionic mode");
    }
  }
  else if (barracks < 6 && allowed)
  {
    // Same slack as above, with smaller numbers: 5 Barracks lead to an order for 8.
    buildOrderManager->buildAtPriorityOnly(8, UnitTypes::Terran_Barracks, 55, TilePositions::None);
    debugLog("trying to maintain max barracks count in non-bionic mode");
  }
}

void AdhocBuildOrderManager::ensureBarracks()
{
  // The group can hold a Barracks still under construction, hence the isCompleted() test further
  // down.
  const UnitGroup barracks = adhoc::owned(UnitTypes::Terran_Barracks);
  if (gameState->frame % 240 == 0 && barracks.empty())
  {
    buildOrderManager->build(1, UnitTypes::Terran_Barracks, 70, TilePositions::None);
    return;
  }
  // The only Barracks flew off to scout or wall: another one at home.
  if (gameState->frame > 11000 && barracks.size() == 1 && barracks[0]->isCompleted() && barracks[0]->isLifted() &&
      barracks[0]->getDistance(playerProfileExt->getHomePosition()) > 700)
    buildOrderManager->build(2, UnitTypes::Terran_Barracks, 66, TilePositions::None);
}

void AdhocBuildOrderManager::ensureEngineeringBay()
{
  if (gameState->frame > 10000 && adhoc::owned(UnitTypes::Terran_Engineering_Bay).empty())
    buildOrderManager->build(1, UnitTypes::Terran_Engineering_Bay, 65, TilePositions::None);
}

bool AdhocBuildOrderManager::maintainFactoryCount()
{
  if (gameState->frame <= 14000 || !oneIn(4) || !warStrategy->isMecha(true))
    return false;
  // Three Factories per base: with 2 bases the limit is 6. Without a base it is 0 and nothing is
  // queued.
  const int limit = 3 * baseManager->baseCount;
  const int factories = adhoc::countOwned(UnitTypes::Terran_Factory);
  if (factories >= limit)
    return false;
  // Grows by one Factory per order, except that none or one goes straight to 2.
  const int wanted = factories < 2 ? 2 : factories + 1;
  buildOrderManager->buildAtPriorityOnly(wanted, UnitTypes::Terran_Factory, 55, TilePositions::None);
  // Integer division rounds down: 2 Factories ask for 1 Machine Shop, 4 for 3 and 5 also for 3.
  // The lower priority ranks the add-ons behind the Factories that carry them.
  buildOrderManager->buildAtPriorityOnly(3 * wanted / 4, UnitTypes::Terran_Machine_Shop, 54, TilePositions::None);
  debugLog("Building appropriate number of factories according to expansion count (%d / %d)", wanted, limit);
  return true;
}
