/*
 * Turns stored wishes into starts in two stages. The build calls file items under priority,
 * builder type and unit type, and set nextPlanFrame to 0 so that the next update replans.
 * updatePlan pairs free builders with startable types level by level, sharing plannedCounts and
 * reservedBuilders so that one level does not repeat the work of another. update then walks the
 * plan in order, passing on what can be paid for and reserving the price of what is left, so an
 * entry early in the list has first claim on the resources.
 */
#include "production/BuildOrderManager.h"

#include "economy/WorkerManager.h"
#include "production/BuildManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

using namespace BWAPI;

namespace
{
UnitType builderTypeOf(UnitType type)
{
  return type.whatBuilds().first;
}

// Builder type -> the unit types it builds, for every type of the game.
std::map<UnitType, std::set<UnitType>>& buildsTable()
{
  // One table serves all instances; the first constructor to run fills it.
  static std::map<UnitType, std::set<UnitType>> table;
  return table;
}

// The units whose producer must carry an add-on.
bool needsAddon(UnitType type)
{
  return type == UnitTypes::Terran_Siege_Tank_Tank_Mode || type == UnitTypes::Terran_Siege_Tank_Siege_Mode ||
         type == UnitTypes::Terran_Dropship || type == UnitTypes::Terran_Battlecruiser ||
         type == UnitTypes::Terran_Science_Vessel || type == UnitTypes::Terran_Valkyrie;
}
} // namespace

int UnitItem::remaining(int planned) const
{
  // The planned count is held against the total alone, and extras are added on top. With total 5,
  // planned 3 and 2 extras the result is 4; with planned 7 it is still 2.
  int count = total != 0 ? std::max(0, total - planned) : 0;
  for (const auto& extra : additional)
    count += extra.second;
  return count;
}

TilePosition UnitItem::takeSeed()
{
  if (additional.empty())
    return seed;
  auto first = additional.begin();
  const TilePosition tile = first->first;
  // A used-up seed is erased so that an empty map keeps meaning that no extras are left. The total
  // is not reduced here: its share shrinks as the planned count rises.
  if (--first->second <= 0)
    additional.erase(first);
  return tile;
}

BuildOrderManager::BuildOrderManager(BuildManager* buildManager, TechManager* techManager,
                                     UpgradeManager* upgradeManager, WorkerManager* workerManager,
                                     SupplyManager* supplyManager)
    : buildManager(buildManager), techManager(techManager), upgradeManager(upgradeManager),
      workerManager(workerManager), supplyManager(supplyManager)
{
  if (buildsTable().empty())
    for (UnitType type : UnitTypes::allUnitTypes())
      buildsTable()[builderTypeOf(type)].insert(type);
}

UnitItem& BuildOrderManager::itemAt(int priority, UnitType type)
{
  // The subscripts create a missing level, builder entry or item, so a mere lookup should go
  // through findItem, which leaves the maps unchanged.
  UnitItem& item = levels[priority][builderTypeOf(type)][type];
  item.type = type;
  return item;
}

const UnitItem* BuildOrderManager::findItem(int priority, UnitType type) const
{
  auto level = levels.find(priority);
  if (level == levels.end())
    return nullptr;
  auto builder = level->second.find(builderTypeOf(type));
  if (builder == level->second.end())
    return nullptr;
  auto item = builder->second.find(type);
  return item == builder->second.end() ? nullptr : &item->second;
}

namespace
{
TilePosition seedOrStart(TilePosition seed)
{
  if (seed == TilePositions::None || seed == TilePositions::Unknown)
    return Broodwar->self()->getStartLocation();
  return seed;
}
} // namespace

void BuildOrderManager::build(int count, UnitType type, int priority, TilePosition seed)
{
  if (type == UnitTypes::None || type == UnitTypes::Unknown)
    return;
  UnitItem& item = itemAt(priority, type);
  // Extras already requested for the type stay as they are; a count of 0 removes the total.
  item.total = count;
  item.seed = seedOrStart(seed);
  nextPlanFrame = 0;
}

void BuildOrderManager::buildAdditional(int count, UnitType type, int priority, TilePosition seed)
{
  if (type == UnitTypes::None || type == UnitTypes::Unknown)
    return;
  itemAt(priority, type).additional[seedOrStart(seed)] += count;
  nextPlanFrame = 0;
}

int BuildOrderManager::getPlannedCount(UnitType type) const
{
  int count = buildManager->getPlannedCount(type);
  for (const auto& level : levels)
  {
    auto builder = level.second.find(builderTypeOf(type));
    if (builder == level.second.end())
      continue;
    auto item = builder->second.find(type);
    // The running count is passed in, so totals at several priorities overlap instead of adding
    // up. With 4 planned and totals of 6 and then 10, the count goes 4, 6, 10. Extras do add up.
    if (item != builder->second.end())
      count += item->second.remaining(count);
  }
  return count;
}

void BuildOrderManager::debugLine(const char* format, ...)
{
  if (!debug)
    return;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The finished line is passed as an argument and not as the format, so a percent sign in it is
  // not interpreted a second time.
  Broodwar->drawTextScreen(5, debugY, "%s", line);
  debugY += 15;
}

void BuildOrderManager::reserve(int frame, int minerals, int gas)
{
  // A builder that can no longer start the type holds nothing back.
  if (frame < 0)
    return;
  reservations[frame].first += minerals;
  reservations[frame].second += gas;
}

void BuildOrderManager::update()
{
  const int now = Broodwar->getFrameCount();
  if (now >= nextPlanFrame)
  {
    updatePlan();
    nextPlanFrame = now + 72;
  }
  // Reservations are rebuilt each frame from the entries that stay in the plan. An entry is
  // therefore tested only against the prices of those before it in the list.
  reservations.clear();
  debugY = 0;
  debugLine("time=%d", now);
  for (auto entry = plan.begin(); entry != plan.end();)
  {
    Unit* builder = entry->builder;
    // A builder gone since the planning takes its entry with it; the item keeps its counts.
    if (!builder->exists())
    {
      entry = plan.erase(entry);
      continue;
    }
    const UnitType type = entry->type;
    // A worker gets 96 frames on top, so income up to then counts towards the price. At frame 1000
    // an entry due at 990 is checked for 1096 with a worker and for 1000 with another builder.
    const int checkFrame = std::max(entry->frame, now) + (builder->getType().isWorker() ? 96 : 0);
    if (entry->frame < now)
      debugLine("%s as soon as possible", type.getName().c_str());
    else
      debugLine("%s at %d", type.getName().c_str(), entry->frame);
    if (entry->frame <= now && hasResources(checkFrame, type.mineralPrice(), type.gasPrice()))
    {
      UnitItem& item = levels[entry->priority][builder->getType()][type];
      item.type = type;
      // Taking the seed also uses up one extra, so this must run once per start.
      const TilePosition seed = item.takeSeed();
      buildManager->build(type, builder->getAddon() == nullptr, seed);
      // The order needs time to show in the unit's state. Until then this mark keeps nextFreeTime
      // from reporting the builder as free: a start at frame 1000 blocks it until 1144.
      busyUntil[builder] = now + 144;
      if (debug)
        Broodwar->printf("Build %s", type.getName().c_str());
      // Spending is counted when the order is handed over and set against everything gathered so
      // far, so the price is held even before the game deducts it.
      mineralsSpent += type.mineralPrice();
      gasSpent += type.gasPrice();
      entry = plan.erase(entry);
      continue;
    }
    // The start is worked out anew because builder and requirements may have changed since the
    // planning. Entries further down the list then have to leave this price covered.
    reserve(earliestStart(type, builder), type.mineralPrice(), type.gasPrice());
    ++entry;
  }
}

bool BuildOrderManager::hasResources(int frame, int minerals, int gas)
{
  const int now = Broodwar->getFrameCount();
  // The price is entered as a trial reservation and taken out again below, so the loop treats it
  // like the others. The reference stays valid because map nodes do not move.
  std::pair<int, int>& atFrame = reservations[frame];
  atFrame.first += minerals;
  atFrame.second += gas;
  Player* self = Broodwar->self();
  double availableMinerals = self->gatheredMinerals() - mineralsSpent;
  double availableGas = self->gatheredGas() - gasSpent;
  // Without a worker manager no income is assumed, and everything must be paid from what is in
  // hand.
  const double mineralRate = workerManager ? workerManager->mineralRate : 0;
  const double gasRate = workerManager ? workerManager->gasRate : 0;
  bool mineralsShort = false, gasShort = false;
  for (const auto& reserved : reservations)
  {
    // Frames come in ascending order, so the available amount has all prices up to that frame
    // deducted. With 200 in hand, a price of 100 now and 150 reserved in 100 frames, the balance
    // ends at -50: an income of 1 per frame covers it, 0.4 does not.
    availableMinerals -= reserved.second.first;
    availableGas -= reserved.second.second;
    const int dt = reserved.first - now;
    if (mineralRate * dt + availableMinerals < 0)
      mineralsShort = true;
    if (gasRate * dt + availableGas < 0)
      gasShort = true;
  }
  atFrame.first -= minerals;
  atFrame.second -= gas;
  // An entry that was created just for the trial is removed; one with earlier reservations keeps
  // them.
  if (atFrame.first == 0 && atFrame.second == 0)
    reservations.erase(frame);
  // A shortage blocks only a type that costs that resource, so a lack of gas does not hold up a
  // start that needs minerals alone.
  return !((mineralsShort && minerals != 0) || (gasShort && gas != 0));
}

int BuildOrderManager::nextFreeTime(Unit* unit)
{
  if (!unit->isCompleted() && !unit->isBeingConstructed() && !unit->getType().isAddon())
    return -1;
  const int now = Broodwar->getFrameCount();
  const int built = now + unit->getRemainingBuildTime();
  // Training, research and upgrading are counted from the end of the unit's own construction, and
  // the longest of them decides. A completed unit has no build time left, so its count begins now.
  int free = std::max({built, built + unit->getRemainingTrainTime(), built + unit->getRemainingResearchTime(),
                       built + unit->getRemainingUpgradeTime()});
  auto busy = busyUntil.find(unit);
  if (busy != busyUntil.end())
    free = std::max(free, busy->second);
  const UnitType coming = buildManager->getBuildType(unit);
  // The managers may hold an order that the unit does not show yet. The full build time is then
  // assumed, as if the work began now.
  if (coming != UnitTypes::None && unit->getBuildUnit() == nullptr && !unit->isTraining() && !unit->isMorphing())
    free = std::max(free, now + coming.buildTime());
  return free;
}

int BuildOrderManager::earliestStart(UnitType type, Unit* builder)
{
  // The latest of all conditions decides: a builder free at 1200 whose requirement is ready at
  // 1500 can start at 1500.
  int start = nextFreeTime(builder);
  if (start < 0)
    return -1;
  for (const auto& required : type.requiredUnits())
  {
    const int available = earliestAvailable(required.first);
    if (available < 0)
      return -1;
    start = std::max(start, available);
    // An add-on of the builder's own type has to be attached to this very builder; a Machine Shop
    // on another Factory does not help it.
    if (required.first.isAddon() && builderTypeOf(required.first) == builder->getType() &&
        builder->getAddon() == nullptr)
      return -1;
  }
  return start;
}

int BuildOrderManager::earliestAvailable(UnitType type)
{
  Player* self = Broodwar->self();
  if (self->completedUnitCount(type) > 0)
    return Broodwar->getFrameCount();
  if (self->incompleteUnitCount(type) == 0)
    return -1;
  int earliest = -1;
  // builderUnits is the set taken by the last updatePlan, so a unit that appeared since then is
  // not considered until the next planning.
  for (Unit* unit : builderUnits)
  {
    if (unit->getType() != type)
      continue;
    const int free = nextFreeTime(unit);
    if (free >= 0 && (earliest < 0 || free < earliest))
      earliest = free;
  }
  return earliest;
}

std::set<UnitType> BuildOrderManager::startableTypes(Unit* unit, int frame)
{
  std::set<UnitType> startable;
  auto built = buildsTable().find(unit->getType());
  if (built == buildsTable().end())
    return startable;
  for (UnitType type : built->second)
  {
    const int start = earliestStart(type, unit);
    if (start >= 0 && start <= frame)
      startable.insert(type);
  }
  return startable;
}

void BuildOrderManager::updatePlan()
{
  plan.clear();
  builderUnits = Broodwar->self()->getUnits();
  // The counts start from what the build manager knows and grow with each planned start, so later
  // groups and levels see what earlier ones took on.
  for (UnitType type : UnitTypes::allUnitTypes())
    plannedCounts[type] = buildManager->getPlannedCount(type);
  for (auto level = levels.begin(); level != levels.end();)
  {
    bool empty = true;
    // A level stays as long as one builder type in it still has items.
    for (const auto& builder : level->second)
      empty = empty && builder.second.empty();
    level = empty ? levels.erase(level) : std::next(level);
  }
  if (levels.empty())
    return;
  reservations.clear();
  reservedBuilders.clear();
  // Reverse order visits the largest priority first. Builders it takes stay in reservedBuilders
  // and are closed to the lower levels.
  for (auto level = levels.rbegin(); level != levels.rend(); ++level)
  {
    Group buildings, addonUnits, others;
    for (auto& builder : level->second)
      for (auto& item : builder.second)
      {
        const UnitType type = item.first;
        // Buildings are planned first, then units that need an add-on, then the rest. A Factory
        // with a Machine Shop is thus offered to tanks before a type that any Factory could make
        // takes it.
        Group& group = type.isBuilding() ? buildings : needsAddon(type) ? addonUnits : others;
        group[builder.first][type] = &item.second;
      }
    planUnitGroup(buildings, level->first);
    planUnitGroup(addonUnits, level->first);
    planUnitGroup(others, level->first);
    for (auto builder = level->second.begin(); builder != level->second.end();)
    {
      // Items are dropped by the build manager's count and not by plannedCounts, so one that is
      // planned but not yet started survives. This has to follow the planning, because the groups
      // point into these maps; plan entries hold no such pointers.
      for (auto item = builder->second.begin(); item != builder->second.end();)
        item = item->second.remaining(buildManager->getPlannedCount(item->first)) == 0 ? builder->second.erase(item)
                                                                                       : std::next(item);
      builder = builder->second.empty() ? level->second.erase(builder) : std::next(builder);
    }
  }
  debugY = 5;
  debugLine("unit-limited");
}

void BuildOrderManager::planUnitGroup(Group& group, int priority)
{
  for (auto builder = group.begin(); builder != group.end();)
  {
    // Only the group's pointers are erased here; the items stay in their level.
    for (auto item = builder->second.begin(); item != builder->second.end();)
      item = item->second->remaining(buildManager->getPlannedCount(item->first)) == 0 ? builder->second.erase(item)
                                                                                       : std::next(item);
    builder = builder->second.empty() ? group.erase(builder) : std::next(builder);
  }
  if (group.empty())
    return;
  const int now = Broodwar->getFrameCount();
  std::vector<std::pair<int, Unit*>> byFreeTime;
  // Only now and the frames at which some start becomes possible are examined, in ascending order,
  // since nothing new can be assigned in between.
  std::set<int> frames{now};
  for (Unit* unit : builderUnits)
  {
    auto items = group.find(unit->getType());
    if (items == group.end() || reservedBuilders.count(unit) != 0)
      continue;
    byFreeTime.push_back(std::make_pair(nextFreeTime(unit), unit));
    for (const auto& item : items->second)
    {
      const int start = earliestStart(item.first, unit);
      if (start >= 0)
        frames.insert(start);
    }
  }
  // Builders that are free sooner choose first. Those with -1 sort to the front but do no harm, as
  // earliestStart gives them nothing to start.
  std::stable_sort(byFreeTime.begin(), byFreeTime.end(),
                   [](const std::pair<int, Unit*>& a, const std::pair<int, Unit*>& b) { return a.first < b.first; });
  std::vector<std::pair<UnitType, int>> wanted;
  for (const auto& builder : group)
    for (const auto& item : builder.second)
    {
      const int count = item.second->remaining(plannedCounts[item.first]);
      if (count > 0)
        wanted.push_back(std::make_pair(item.first, count));
    }
  for (int frame : frames)
  {
    for (const auto& candidate : byFreeTime)
    {
      Unit* unit = candidate.second;
      if (reservedBuilders.count(unit) != 0 || wanted.empty())
        continue;
      const std::set<UnitType> startable = startableTypes(unit, frame);
      // Sorted again for each builder because the counts fall as types are taken. Two types both
      // wanted 3 times, at prices of 50 and 100, go to the cheaper first; it drops to 2, and the
      // next builder able to make both gets the other.
      std::stable_sort(wanted.begin(), wanted.end(),
                       [](const std::pair<UnitType, int>& a, const std::pair<UnitType, int>& b) {
                         if (a.second != b.second)
                           return a.second > b.second;
                         return a.first.mineralPrice() + a.first.gasPrice() < b.first.mineralPrice() + b.first.gasPrice();
                       });
      auto taken = wanted.begin();
      while (taken != wanted.end() && startable.count(taken->first) == 0)
        ++taken;
      if (taken == wanted.end())
        continue;
      const UnitType type = taken->first;
      // The type was copied above because erasing invalidates the iterator.
      if (--taken->second == 0)
        wanted.erase(taken);
      ++plannedCounts[type];
      reserve(earliestStart(type, unit), type.mineralPrice(), type.gasPrice());
      reservedBuilders.insert(unit);
      // Taking the builder out of the running here is what limits the plan to one start per
      // builder.
      plan.push_back(PlanEntry{type, unit, priority, frame});
    }
  }
}
