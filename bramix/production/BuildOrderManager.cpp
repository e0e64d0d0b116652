/*
 * Keeps the production requests by priority and answers how many units of a type are planned.
 * Requests are checked and cut to limits, then filed in the item of their type under its builder;
 * removals look them up by the same key. Nothing is ordered here: a change sets the next update
 * frame to 0, and the frame update replans from the items. The counts walk the priorities from the
 * top and start from what the build manager already has.
 */
#include "production/BuildOrderManager.h"

#include "core/GameState.h"
#include "core/PlayerProfileExt.h"
#include "core/PlayerProfileResources.h"
#include "core/RequestedTypes.h"
#include "core/UnitFilterIds.h"
#include "core/UnitListRegistry.h"
#include "production/BuildManager.h"
#include "production/DebugLog.h"

#include <algorithm>
#include <climits>

using namespace BWAPI;

BuildOrderManager* buildOrderManager = nullptr;
std::map<UnitType, std::set<UnitType>> unitTypesByBuilder;
std::map<UnitType, std::set<TechType>> techTypesByResearcher;
std::map<UnitType, std::set<UpgradeType>> upgradeTypesByUpgrader;
// Keyed by unit address and global, so it outlives a queue object and has to be emptied by the
// next one.
std::map<Unit*, int> producerBusyUntil;

namespace
{

UnitType builderOf(UnitType type)
{
  // Requests are filed, removed and counted under this key, so all of them must take it from here
  // to find the same item. The second part of the pair, the number of builders, is not used.
  return type.whatBuilds().first;
}

// Counts are summed wide and kept within int, so no request can wrap a sum round.
int clampCount(long long count)
{
  return static_cast<int>(std::clamp<long long>(count, INT_MIN, INT_MAX));
}
}  // namespace

BuildOrderManager::BuildOrderManager(GameState* gameState, BuildManager* buildManager, IPlayerProfile* playerProfile,
                                     IPlayerProfileResources* playerProfileResources,
                                     IPlayerProfileExt* playerProfileExt, RequestedTypes* requestedTypes,
                                     TechManager* techManager, UpgradeManager* upgradeManager,
                                     WorkerManager* workerManager, SupplyManager* supplyManager,
                                     IEnemyWarManagerStrategy* enemyWarManagerStrategy)
{
  // All pointers are kept or none. The methods below test gameState alone as the sign of a
  // complete construction.
  if (gameState == nullptr || buildManager == nullptr || playerProfile == nullptr ||
      playerProfileResources == nullptr || playerProfileExt == nullptr || requestedTypes == nullptr ||
      techManager == nullptr || upgradeManager == nullptr || workerManager == nullptr || supplyManager == nullptr ||
      enemyWarManagerStrategy == nullptr)
  {
    debugLog("Invalid arg passed in calling BuildOrderManager()!");
    return;
  }
  this->gameState = gameState;
  this->buildManager = buildManager;
  this->playerProfile = playerProfile;
  this->playerProfileResources = playerProfileResources;
  this->playerProfileExt = playerProfileExt;
  this->requestedTypes = requestedTypes;
  this->techManager = techManager;
  this->upgradeManager = upgradeManager;
  this->workerManager = workerManager;
  this->supplyManager = supplyManager;
  this->enemyWarManagerStrategy = enemyWarManagerStrategy;
  usedMinerals = usedGas = 0;
  dependencyResolver = false;
  ::buildOrderManager = this;
  ::buildManager = buildManager;
  producerBusyUntil.clear();  // an earlier match's producers, whose addresses new units may take
  // The tables hold sets, so constructing a second queue inserts the same types again without
  // effect.
  for (UnitType type : UnitTypes::allUnitTypes())
    unitTypesByBuilder[builderOf(type)].insert(type);
  for (TechType tech : TechTypes::allTechTypes())
    techTypesByResearcher[tech.whatResearches()].insert(tech);
  for (UpgradeType upgrade : UpgradeTypes::allUpgradeTypes())
    upgradeTypesByUpgrader[upgrade.whatUpgrades()].insert(upgrade);
}

// ---- Unit items ----

int BuildOrderManager::UnitItem::getRemainingCount(int plannedCount) const
{
  long long remaining = 0;
  // A wanted total of 10 with 7 planned leaves 3, and 2 extra units make it 5. With 12 planned the
  // total adds nothing, yet the 2 extra ones are still asked for, as a surplus is not set off
  // against them.
  if (absoluteCount != 0)
  {
    // An item has no manager of its own, so it asks the published one; without one, nothing counts
    // as planned.
    if (plannedCount == -1)
      plannedCount = ::buildManager != nullptr ? ::buildManager->getPlannedCount(type) : 0;
    remaining = std::max(0LL, static_cast<long long>(absoluteCount) - plannedCount);
  }
  for (const auto& [tile, count] : additional)
    remaining += count;
  return clampCount(std::max(0LL, remaining));
}

TilePosition BuildOrderManager::UnitItem::decrementAdditional(TilePosition seed)
{
  if (additional.empty())
    return this->seed;
  // The map is ordered by tile, so begin is the smallest one.
  auto entry = seed == TilePositions::None ? additional.begin() : additional.find(seed);
  // A seed without an entry is handed back and no count changes.
  if (entry == additional.end())
    return seed;
  const TilePosition tile = entry->first;
  // A used-up entry is erased, because an empty map is what tells that no extra units are left.
  if (--entry->second <= 0)
    additional.erase(entry);
  return tile;
}

// ---- Requests ----

BuildOrderManager::UnitItem& BuildOrderManager::itemAt(int priority, UnitType type)
{
  // Creates the priority and the builder's map when missing, but leaves an existing item and its
  // counts alone. The type is passed twice, as key and as constructor argument, since an item
  // cannot be made without one. The reference stays valid while other items are added, as map
  // nodes do not move.
  return items[priority].units[builderOf(type)].try_emplace(type, type).first->second;
}

bool BuildOrderManager::admitUnitRequest(int& count, UnitType type, TilePosition& seed, bool additional,
                                         bool limitMedics)
{
  if (gameState == nullptr || type == UnitTypes::None || type == UnitTypes::Unknown)
    return false;
  // Stays at -1 for a type without a limit, which skips the cutting below.
  int owned = -1;
  int limit = 0;
  if (type.isWorker())
  {
    owned = static_cast<int>(ownWorkers.size());
    limit = 75;
  }
  else if (type == UnitTypes::Terran_Marine)
  {
    owned = static_cast<int>(ownUnits(MarineFilter).size());
    limit = 24;
  }
  else if (type == UnitTypes::Terran_Medic && limitMedics)
  {
    owned = static_cast<int>(ownUnits(MedicFilter).size());
    limit = 10;
  }
  if (owned >= 0)
  {
    // At the limit the whole request is dropped, so an earlier wanted total stays as it was.
    if (owned >= limit)
      return false;
    // Taken as unsigned, a negative count is above every limit and is cut to it.
    const int most = additional ? limit - owned : limit;
    // With 20 Marines owned, 10 additional ones are cut to 4, while a wanted total of 30 is cut to
    // 24, because a total already includes the owned ones.
    if (static_cast<unsigned>(count) > static_cast<unsigned>(most))
      count = most;
    // No extra units means nothing to file. A wanted total of 0 goes through, since it cancels an
    // earlier total.
    if (additional && count == 0)
      return false;
  }
  // Resolved last, so that a refused request does not search for a location.
  if (seed == TilePositions::None || seed == TilePositions::Unknown)
    seed = playerProfileExt->findBuildLocation(false);
  return true;
}

void BuildOrderManager::build(int count, UnitType type, int priority, TilePosition seed)
{
  if (!admitUnitRequest(count, type, seed, false, true))
    return;
  UnitItem& item = itemAt(priority, type);
  // Replaces the total and its seed; extra counts filed at this priority stay.
  item.absoluteCount = count;
  item.seed = seed;
  nextUpdateFrame = 0;
}

void BuildOrderManager::buildAtPriorityOnly(int count, UnitType type, int priority, TilePosition seed)
{
  if (!admitUnitRequest(count, type, seed, false, false))
    return;
  UnitItem& item = itemAt(priority, type);
  item.absoluteCount = count;
  item.seed = seed;
  // Erases the whole item at the other priorities, extra counts included, so that the type is
  // asked for at this one alone.
  for (auto& [level, requests] : items)
    if (level != priority)
      requests.units[builderOf(type)].erase(type);
  nextUpdateFrame = 0;
}

void BuildOrderManager::buildAdditional(int count, UnitType type, int priority, TilePosition seed, int cap)
{
  if (!admitUnitRequest(count, type, seed, true, false))
    return;
  UnitItem& item = itemAt(priority, type);
  // The seed is resolved by now, so repeated requests without a seed add up on whichever tile the
  // default search returned.
  const auto old = item.additional.find(seed);
  const long long before = old != item.additional.end() ? old->second : 0;
  if (cap == 0)
  {
    if (count > 0)
      item.additional[seed] = clampCount(before + count);
  }
  else
  {
    // With 3 already kept, 4 more and a cap of 5, the tile ends at 5; with cap 0 it would be 7.
    // The cap applies to the sum, so it also lowers a larger count kept earlier. A cap below 0
    // sets no bound.
    long long wanted = before + count;
    if (cap > 0)
      wanted = std::min<long long>(wanted, cap);
    if (wanted > 0)
      item.additional[seed] = clampCount(wanted);
  }
  nextUpdateFrame = 0;
}

void BuildOrderManager::research(TechType tech, int priority)
{
  if (gameState == nullptr || tech == TechTypes::None || tech == TechTypes::Unknown)
    return;
  // Appended at the end, so requests of one priority keep the order in which they were filed.
  items[priority].techs.push_back({tech, UpgradeTypes::None, 1});
  nextUpdateFrame = 0;
}

void BuildOrderManager::upgrade(int level, UpgradeType upgrade, int priority)
{
  if (gameState == nullptr || upgrade == UpgradeTypes::None || upgrade == UpgradeTypes::Unknown)
    return;
  items[priority].techs.push_back({TechTypes::None, upgrade, level});
  nextUpdateFrame = 0;
}

// ---- Removals ----

void BuildOrderManager::removeUnitType(UnitType type)
{
  if (gameState == nullptr || type == UnitTypes::None || type == UnitTypes::Unknown)
    return;
  for (auto& [level, requests] : items)
    requests.units[builderOf(type)].erase(type);
  nextUpdateFrame = 0;
}

template <typename Matches> void BuildOrderManager::removeTechItems(Matches matches)
{
  // The matcher sees techs and upgrades alike, as both share one list.
  for (auto& [level, requests] : items)
    requests.techs.remove_if(matches);
  nextUpdateFrame = 0;
}

void BuildOrderManager::removeTechType(TechType tech)
{
  // Upgrade records carry the tech None, so None has to be refused here or it would remove every
  // upgrade request.
  if (gameState != nullptr && tech != TechTypes::None && tech != TechTypes::Unknown)
    removeTechItems([tech](const TechUpgradeItem& item) { return item.tech == tech; });
}

void BuildOrderManager::removeUpgradeType(UpgradeType upgrade)
{
  if (gameState != nullptr && upgrade != UpgradeTypes::None && upgrade != UpgradeTypes::Unknown)
    removeTechItems([upgrade](const TechUpgradeItem& item) { return item.upgrade == upgrade; });
}

void BuildOrderManager::clearQueue()
{
  // Empties the requests only. The saved plan is untouched, so steps already planned may still be
  // issued until the next replan.
  for (auto& [level, requests] : items)
  {
    requests.units.clear();
    requests.techs.clear();
  }
}

void BuildOrderManager::clearMechItems()
{
  if (gameState == nullptr)
    return;
  for (UnitType type : {UnitTypes::Terran_Firebat, UnitTypes::Terran_Vulture, UnitTypes::Terran_Siege_Tank_Tank_Mode,
                        UnitTypes::Terran_Science_Vessel})
    removeUnitType(type);
  removeUpgradeType(UpgradeTypes::Ion_Thrusters);
  for (TechType tech : {TechTypes::Spider_Mines, TechTypes::Tank_Siege_Mode, TechTypes::Irradiate})
    removeTechType(tech);
  removeUpgradeType(UpgradeTypes::Titan_Reactor);
  debugLog("Clearing all siege tanks and science vessels from the build queue!");
  // Queued Factories go only if at least 2 are completed and minerals or gas are scarce; otherwise
  // their requests stay.
  if (ownCompletedBuildings(FactoryFilter).size() >= 2 &&
      (playerProfileResources->hasMineralsUnder(1.25) || playerProfileResources->isLowOnGas()))
  {
    debugLog("Clearing all future factories from the build queue since we already have 2!");
    removeUnitType(UnitTypes::Terran_Factory);
  }
}

void BuildOrderManager::clearInfantryItems()
{
  if (gameState == nullptr)
    return;
  for (UnitType type : {UnitTypes::Terran_Marine, UnitTypes::Terran_Firebat, UnitTypes::Terran_Medic})
    removeUnitType(type);
  removeTechType(TechTypes::Optical_Flare);
  removeUnitType(UnitTypes::Terran_Barracks);
}

// ---- Counts and timing ----

int BuildOrderManager::getPlannedCount(UnitType type, int topLevels)
{
  if (gameState == nullptr)
    return 0;
  // The starting number leaves out completed units when only the top priorities are asked for.
  long long total = topLevels > 0 ? buildManager->getPendingCount(type) : buildManager->getPlannedCount(type);
  int walked = 0;
  for (auto level = items.rbegin(); level != items.rend(); ++level)
  {
    const auto byBuilder = level->second.units.find(builderOf(type));
    if (byBuilder != level->second.units.end())
    {
      const auto item = byBuilder->second.find(type);
      // The running total is passed as the planned count, so wanted totals at several priorities
      // overlap instead of adding up. With 4 planned, a total of 6 at the top adds 2, and a total
      // of 10 below adds 4, which gives 10. Extra counts add in full at each priority.
      if (item != byBuilder->second.end())
        total += item->second.getRemainingCount(clampCount(total));
    }
    // A priority counts as walked even if it holds nothing of the type.
    if (topLevels > 0 && ++walked == topLevels)
      break;
  }
  // The recursion runs from Hatchery to Lair to Hive and ends there. It passes 0, so the grown
  // forms are counted over the whole queue with completed ones included, whatever topLevels was.
  if (type == UnitTypes::Zerg_Hatchery)
    total += getPlannedCount(UnitTypes::Zerg_Lair, 0);
  else if (type == UnitTypes::Zerg_Lair)
    total += getPlannedCount(UnitTypes::Zerg_Hive, 0);
  return clampCount(total);
}

void BuildOrderManager::delayUnitType(UnitType type, int frame)
{
  if (gameState == nullptr)
    return;
  // The gate reads this frame only for guarded types, while it is active and none of the type is
  // owned. The requested mark has to go as well, because it would let the type pass before the
  // frame is looked at.
  gameState->firstEarliestFrame[type] = frame;
  requestedTypes->markUnitTypeRequested(type, false);
}

void BuildOrderManager::refundUnitType(UnitType type)
{
  // Reverses the booking made when the order was issued, so it should run once for each order
  // given up; a second call would credit money that was never booked.
  usedMinerals -= type.mineralPrice();
  usedGas -= type.gasPrice();
}
