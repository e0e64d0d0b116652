// The queue's replan: a producer and a start frame for each request, level by level, with the
// prices booked at the frames they fall due.
#include "production/BuildOrderManager.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "production/BuildManager.h"
#include "production/DebugLog.h"
#include "production/SupplyManager.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"
#include "production/WorkerManager.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
// planUnits asks this only about types that are not buildings, and puts a match in the bucket
// simulated ahead of the other units. The match therefore gets first claim on a shared producer:
// with a tank and a Vulture wanted at one level, a Factory able to make either is offered the tank
// first.
bool isCostlyUnit(UnitType type)
{
  // Tank mode and siege mode are two separate unit types in BWAPI, so both must be listed for a
  // tank to match in either form.
  return type == UnitTypes::Terran_Siege_Tank_Tank_Mode || type == UnitTypes::Terran_Siege_Tank_Siege_Mode ||
         type == UnitTypes::Terran_Dropship || type == UnitTypes::Terran_Battlecruiser ||
         type == UnitTypes::Terran_Science_Vessel || type == UnitTypes::Terran_Valkyrie;
}

// The lower bound keeps out -1, the "never" value of the timing methods. With the upper bound
// alone, -1 <= 5000 would hold and a producer that can never work would pass as free; within(4800,
// 5000) is true, within(-1, 5000) is false.
bool within(int frame, int last)
{
  return frame >= 0 && frame <= last;
}
}  // namespace

// ---- Timing ----

int BuildOrderManager::nextFreeTime(Producer* producer)
{
  Unit* unit = producer->unit;
  const int f = gameState->frame;
  // An unfinished building that nobody is working on, such as a Terran one whose SCV has left, has
  // no finishing frame, so the answer is -1. Addons are exempt and go on to the timers below.
  if (!unit->isCompleted() && !unit->isBeingConstructed() && !unit->getType().isAddon())
    return -1;
  // BWAPI reports remaining times as durations, so each is added to the current frame, and the
  // latest one wins because any of them keeps the producer busy. At frame 1000 with 300 frames of
  // training left and nothing else running, the result is 1300.
  int t = std::max(f, f + unit->getRemainingBuildTime());
  t = std::max({t, f + unit->getRemainingTrainTime(), f + unit->getRemainingResearchTime(),
                f + unit->getRemainingUpgradeTime()});
  // These entries are already absolute frames, so they are compared as they stand, without adding
  // the current frame.
  const auto busy = producerBusyUntil.find(unit);
  if (busy != producerBusyUntil.end())
    t = std::max(t, busy->second);
  // Covers the gap between an order being given and the game starting it: the timers above still
  // read zero then, and the producer would look idle. The full build time stands in until a build
  // unit, training or morphing shows that the real timers have taken over.
  const UnitType promised = buildManager->getBuildType(unit);
  if (promised != UnitTypes::None && unit->getBuildUnit() == nullptr && !unit->isTraining() && !unit->isMorphing())
    t = std::max(t, f + promised.buildTime());
  return t;
}

// Gives the frame at which a requirement of this type is expected to be met: now if one is
// complete, -1 if none is even under way, and otherwise the earliest finish among the unfinished
// ones. The three-step answer is what nextFreeTime with a unit type relies on to rule a producer
// out.
int BuildOrderManager::typeReadyTime(UnitType type)
{
  Player* self = playerProfile->getPlayer();
  if (self->completedUnitCount(type) > 0)
    return gameState->frame;
  if (self->incompleteUnitCount(type) == 0)
    return -1;
  int ready = -1;
  for (Producer* producer : producerSet)
    if (producer->unit->getType() == type)
    {
      const int t = nextFreeTime(producer);
      // One finished unit is enough, so the minimum is kept. -1 also means "nothing found yet"
      // here, hence the separate test: without it no frame could ever be smaller than the starting
      // value.
      if (t > -1 && (ready == -1 || t < ready))
        ready = t;
    }
  if (ready != -1 && type.supplyRequired() > 0)
  {
    // With 30 supply used and a type needing 4, need is 34. If the total is 32, the supply manager
    // must already plan at least 34, and it then names the frame; with only 32 planned the answer
    // is -1.
    const int need = playerProfile->getSupplyUsed() + type.supplyRequired();
    if (need > self->supplyTotal())
      ready = supplyManager->getPlannedSupply() < need ? -1 : supplyManager->getSupplyTime(need);
  }
  return ready;
}

// A producer that cannot produce stays so whatever its requirements; taking the later of
// "never" and a ready frame would make it free.
int BuildOrderManager::nextFreeTime(Producer* producer, UnitType type)
{
  int t = nextFreeTime(producer);
  if (t == -1)
    return -1;
  for (const auto& [required, count] : type.requiredUnits())
  {
    // The slowest requirement decides: a producer free at frame 2000 whose requirement is ready at
    // 2400 yields 2400. A single requirement that will never be ready makes the whole answer -1.
    const int ready = typeReadyTime(required);
    if (ready == -1)
      return -1;
    t = std::max(t, ready);
    // An addon has to hang on this very producer. A Machine Shop on another Factory gives
    // typeReadyTime a valid frame, yet does not let this Factory make tanks.
    if (required.isAddon() && required.whatBuilds().first == producer->unit->getType() &&
        producer->unit->getAddon() == nullptr)
      return -1;
  }
  return t;
}

// One upgrade cannot run in two buildings at once, so a second building has to wait for the first.
// If this Armory is free at frame 5000 while another is busy with the same upgrade until 6200, the
// result is 6200.
int BuildOrderManager::nextFreeTime(Producer* producer, UpgradeType upgrade)
{
  int t = nextFreeTime(producer);
  if (t == -1 || !playerProfile->getPlayer()->isUpgrading(upgrade))
    return t;
  for (Producer* other : producerSet)
    if (other->unit->getType() == upgrade.whatUpgrades() && other->unit->isUpgrading() &&
        other->unit->getUpgrade() == upgrade)
      t = std::max(t, nextFreeTime(other));
  return t;
}

// The set can only grow as the frame gets later, because a type belongs to it once its ready frame
// is at or before the given one. It ignores what the queue wants; chooseUnit makes that match.
std::set<UnitType> BuildOrderManager::unitsMakeableBy(Producer* producer, int frame)
{
  std::set<UnitType> makeable;
  const auto types = unitTypesByBuilder.find(producer->unit->getType());
  if (types == unitTypesByBuilder.end())
    return makeable;
  for (UnitType type : types->second)
    if (within(nextFreeTime(producer, type), frame))
      makeable.insert(type);
  return makeable;
}

std::set<TechType> BuildOrderManager::techsResearchableBy(Producer* producer, int frame)
{
  std::set<TechType> researchable;
  const auto techs = techTypesByResearcher.find(producer->unit->getType());
  // Techs are not timed one by one as upgrades are: the building's own free frame settles all of
  // them, and a tech already being researched is left out below instead of being waited for, as it
  // has no further level.
  if (techs == techTypesByResearcher.end() || !within(nextFreeTime(producer), frame))
    return researchable;
  for (TechType tech : techs->second)
    if (!playerProfile->getPlayer()->isResearching(tech))
      researchable.insert(tech);
  return researchable;
}

// Each upgrade is timed separately, since one in progress elsewhere is held back until that
// building finishes while the others may start sooner.
std::set<UpgradeType> BuildOrderManager::upgradesMakeableBy(Producer* producer, int frame)
{
  std::set<UpgradeType> makeable;
  const auto upgrades = upgradeTypesByUpgrader.find(producer->unit->getType());
  if (upgrades == upgradeTypesByUpgrader.end())
    return makeable;
  for (UpgradeType upgrade : upgrades->second)
    if (within(nextFreeTime(producer, upgrade), frame))
      makeable.insert(upgrade);
  return makeable;
}

// ---- Choices ----

UnitType BuildOrderManager::chooseUnit(const std::set<UnitType>& candidates,
                                       std::vector<std::pair<UnitType, int>>& remaining)
{
  // Sorting again on every call lets the choice alternate as counts fall. With 3 Vultures and 2
  // tanks left, a Vulture goes first; at 2 against 2 the cheaper Vulture wins the tie (75 against
  // 250 in minerals plus gas); then the tank leads by 2 to 1.
  std::stable_sort(remaining.begin(), remaining.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second)
      return a.second > b.second;
    return a.first.mineralPrice() + a.first.gasPrice() < b.first.mineralPrice() + b.first.gasPrice();
  });
  for (auto entry = remaining.begin(); entry != remaining.end(); ++entry)
    if (candidates.count(entry->first) != 0)
    {
      // The type is copied out first because the erase below invalidates the iterator it is read
      // from.
      const UnitType chosen = entry->first;
      if (--entry->second <= 0)
        remaining.erase(entry);
      return chosen;
    }
  return UnitTypes::None;
}

// The first record, in list order, that this producer can serve is taken and removed, so a later
// producer cannot be given it again. At most one half of the returned pair is set; a record
// holding both a tech and an upgrade is treated as a tech, and both halves are None when nothing
// fits.
std::pair<TechType, UpgradeType> BuildOrderManager::chooseTechOrUpgrade(const std::set<TechType>& techs,
                                                                        const std::set<UpgradeType>& upgrades,
                                                                        std::list<TechUpgradeItem>& records)
{
  for (auto record = records.begin(); record != records.end(); ++record)
  {
    std::pair<TechType, UpgradeType> chosen(TechTypes::None, UpgradeTypes::None);
    if (record->tech != TechTypes::None)
    {
      if (techs.count(record->tech) == 0)
        continue;
      chosen.first = record->tech;
    }
    else
    {
      if (record->upgrade == UpgradeTypes::None || upgrades.count(record->upgrade) == 0)
        continue;
      chosen.second = record->upgrade;
    }
    records.erase(record);
    return chosen;
  }
  return {TechTypes::None, UpgradeTypes::None};
}

bool BuildOrderManager::_isUnitTypeAffordable(UnitType type, double gasRate)
{
  if (type == UnitTypes::None)
  {
    debugLog("Invalid arg passed in calling _isUnitTypeAffordable()!");
    return true;
  }
  // Only gas is judged, and only after frame 7000 with no gas income at all. With 80 gas in hand
  // at frame 9000, a tank at 100 gas is then refused, while a Vulture, which needs none, passes.
  if (gameState->frame <= 7000 || gasRate != 0.0)
    return true;
  return type.gasPrice() <= playerProfile->getGas();
}

// ---- Reservations ----

void BuildOrderManager::reserve(int frame, int minerals, int gas)
{
  // A step that can never be made (-1) spends nothing: booked, it would count as a debt already
  // due, and fail every later money check of the walk.
  if (frame < 0)
    return;
  // The first booking at a frame creates a zero pair and later ones add to it: a Vulture (75/0)
  // and a tank (150/100) both due at frame 3000 leave 225/100 there.
  std::pair<int, int>& spending = reservedSpending[frame];
  spending.first += minerals;
  spending.second += gas;
}

// The price is booked at the frame when both the producer and the type's requirements are ready,
// or at the current frame when no producer is given.
void BuildOrderManager::reserveUnitCost(UnitType type, Producer* producer)
{
  reserve(producer != nullptr ? nextFreeTime(producer, type) : gameState->frame, type.mineralPrice(),
          type.gasPrice());
}

void BuildOrderManager::reserveTechCost(TechType tech, Producer* producer)
{
  reserve(producer != nullptr ? nextFreeTime(producer) : gameState->frame, tech.mineralPrice(), tech.gasPrice());
}

void BuildOrderManager::reserveUpgradeCost(UpgradeType upgrade, Producer* producer)
{
  // The price rises with the level already planned. For Terran Vehicle Weapons, at 100/100 plus
  // 75/75 a level, a planned level of 1 books 175/175.
  const int level = upgradeManager->getPlannedLevel(upgrade);
  reserve(producer != nullptr ? nextFreeTime(producer) : gameState->frame,
          upgrade.mineralPrice() + upgrade.mineralPriceFactor() * level,
          upgrade.gasPrice() + upgrade.gasPriceFactor() * level);
}

int BuildOrderManager::availableGas()
{
  Player* self = playerProfile->getPlayer();
  // Worked out from running totals rather than from the gas in hand: 500 gathered, 300 used, 10
  // spent on repairs and 25 refunded give 215.
  return self->gatheredGas() - usedGas - self->repairedGas() + self->refundedGas();
}

// ---- The replan ----

void BuildOrderManager::updatePlan()
{
  if (gameState == nullptr)
    return;
  // The saved plan goes first because its entries point at producers that are about to be
  // destroyed.
  savedPlan.clear();
  producers.clear();
  producerSet.clear();
  for (Unit* unit : playerProfile->getPlayer()->getUnits())
  {
    // The set stores the address of the element just added, so the container has to keep earlier
    // elements in place when it grows, and the two must always be rebuilt together.
    producers.push_back(Producer{unit});
    producerSet.insert(&producers.back());
  }
  // A working copy of the planned counts, which simulateResources raises with each choice, so that
  // later buckets and levels see what earlier ones have already assigned.
  planningCounts.clear();
  for (UnitType type : UnitTypes::allUnitTypes())
    planningCounts[type] = buildManager->getPlannedCount(type);
  for (auto level = items.begin(); level != items.end();)
    level = level->second.techs.empty() && level->second.units.empty() ? items.erase(level) : std::next(level);
  if (items.empty())
    return;
  reservedSpending.clear();
  reservedProducers.clear();
  const double gasRate = workerManager->gasIncomeRate;
  // Walking in reverse serves the highest priority first. Producers claimed at one level stay in
  // reservedProducers for the rest of the walk, so lower levels get only what is left over, and
  // within a level research claims its buildings before units do.
  for (auto level = items.rbegin(); level != items.rend(); ++level)
  {
    if (!level->second.techs.empty())
      planResearch(level->second, level->first, gasRate);
    planUnits(level->second, level->first, gasRate);
    pruneLevel(level->second);
  }
  debugLog("unit-limited");
}

void BuildOrderManager::planResearch(PriorityLevel& level, int priority, double gasRate)
{
  const int gas = playerProfile->getGas();
  const bool noGasIncome = gasRate == 0.0;
  std::list<TechUpgradeItem> records;
  std::set<UnitType> researchers;
  for (const TechUpgradeItem& entry : level.techs)
  {
    // The filter works on copies: with no gas income, an entry whose base gas price exceeds the
    // gas in hand sits out this replan but stays in the level for the next one.
    TechUpgradeItem record{TechTypes::None, UpgradeTypes::None, entry.level};
    if (entry.tech != TechTypes::None && !(noGasIncome && entry.tech.gasPrice() > gas))
    {
      record.tech = entry.tech;
      researchers.insert(entry.tech.whatResearches());
    }
    if (entry.upgrade != UpgradeTypes::None && !(noGasIncome && entry.upgrade.gasPrice() > gas))
    {
      record.upgrade = entry.upgrade;
      researchers.insert(entry.upgrade.whatUpgrades());
    }
    if (record.tech != TechTypes::None || record.upgrade != UpgradeTypes::None)
      records.push_back(record);
  }
  std::set<Producer*> candidates;
  // The set sorts the frames and merges equal ones, so the walk below runs from the earliest on. A
  // researcher that can never be free adds no frame.
  std::set<int> freeFrames;
  for (Producer* producer : producerSet)
    if (researchers.count(producer->unit->getType()) != 0 && reservedProducers.count(producer) == 0)
    {
      candidates.insert(producer);
      const int t = nextFreeTime(producer);
      if (t > -1)
        freeFrames.insert(t);
    }
  if (dependencyResolver)
  {
    const UnitType refinery = playerProfile->getRace().getRefinery();
    const auto fileMissing = [&](UnitType type) {
      if (getPlannedCount(type, 0) == 0)
        build(1, type, priority, TilePositions::None);
    };
    for (const TechUpgradeItem& record : records)
    {
      if (record.tech != TechTypes::None)
      {
        fileMissing(record.tech.whatResearches());
        if (record.tech.gasPrice() > availableGas())
          fileMissing(refinery);
        continue;
      }
      const UpgradeType upgrade = record.upgrade;
      fileMissing(upgrade.whatUpgrades());
      const int ownedLevel = playerProfile->getPlayer()->getUpgradeLevel(upgrade);
      if (upgrade.gasPrice() + upgrade.gasPriceFactor() * (ownedLevel - 1) > availableGas())
        fileMissing(refinery);
      // Levels 2 and 3 need a second building besides the one that does the upgrade, so it is
      // requested as well if none is planned.
      if (record.level > 1)
      {
        const Race race = upgrade.getRace();
        if (race == Races::Terran)
          fileMissing(UnitTypes::Terran_Science_Facility);
        else if (race == Races::Protoss)
          fileMissing(UnitTypes::Protoss_Templar_Archives);
        else if (race == Races::Zerg)
          fileMissing(UnitTypes::Zerg_Lair);
      }
    }
  }
  for (int frame : freeFrames)
  {
    // Drops the producers claimed at an earlier frame; a building free at frame 100 would
    // otherwise be given a second step at every later frame in the set.
    for (auto candidate = candidates.begin(); candidate != candidates.end();)
      candidate = reservedProducers.count(*candidate) != 0 ? candidates.erase(candidate) : std::next(candidate);
    for (Producer* producer : candidates)
    {
      const auto [tech, upgrade] =
          chooseTechOrUpgrade(techsResearchableBy(producer, frame), upgradesMakeableBy(producer, frame), records);
      if (tech == TechTypes::None && upgrade == UpgradeTypes::None)
        continue;
      reservedProducers.insert(producer);
      if (tech != TechTypes::None)
        reserveTechCost(tech, producer);
      else
        reserveUpgradeCost(upgrade, producer);
      savedPlan.push_back(PlanEntry{UnitTypes::None, tech, upgrade, producer, priority, frame});
    }
  }
}

void BuildOrderManager::planUnits(PriorityLevel& level, int priority, double gasRate)
{
  Bucket buildings, costly, others;
  const UnitType refinery = playerProfile->getRace().getRefinery();
  for (auto& [builder, byType] : level.units)
    for (auto& [type, item] : byType)
    {
      if (!_isUnitTypeAffordable(type, gasRate))
        continue;
      // An addon counts as a building, so a Machine Shop wanted at this level is offered the
      // Factory before any tank or Vulture is. The bucket keeps pointers to the level's own items,
      // not copies.
      Bucket& bucket = type.isBuilding() ? buildings : isCostlyUnit(type) ? costly : others;
      bucket[builder][type] = &item;
      if (!dependencyResolver)
        continue;
      // Larvae are left out because hatcheries spawn them by themselves; they cannot be ordered.
      for (const auto& [required, count] : type.requiredUnits())
        if (required != UnitTypes::Zerg_Larva && getPlannedCount(required, 0) == 0)
          build(1, required, priority, TilePositions::None);
      if (type.gasPrice() > availableGas() && type != UnitTypes::Zerg_Larva && type != UnitTypes::Zerg_Egg &&
          type != UnitTypes::Zerg_Lurker_Egg && type != UnitTypes::Zerg_Cocoon && getPlannedCount(refinery, 0) == 0)
        build(1, refinery, priority, TilePositions::None);
    }
  simulateResources(buildings, priority);
  simulateResources(costly, priority);
  simulateResources(others, priority);
}

void BuildOrderManager::simulateResources(Bucket& bucket, int priority)
{
  for (auto builder = bucket.begin(); builder != bucket.end();)
  {
    for (auto entry = builder->second.begin(); entry != builder->second.end();)
      entry = entry->second->getRemainingCount() == 0 ? builder->second.erase(entry) : std::next(entry);
    builder = builder->second.empty() ? bucket.erase(builder) : std::next(builder);
  }
  if (bucket.empty())
    return;
  std::vector<std::pair<Producer*, int>> builders;
  for (Producer* producer : producerSet)
    if (bucket.count(producer->unit->getType()) != 0 && reservedProducers.count(producer) == 0)
      builders.emplace_back(producer, nextFreeTime(producer));
  // Producers that become free latest come first and those that never do come last: 100, 900 and
  // -1 are ordered 900, 100, -1. At a frame when several can make a type, the one that freed up
  // last therefore picks first.
  std::stable_sort(builders.begin(), builders.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  // What a producer can make changes only at these frames, so checking them is enough. The current
  // frame is always included, even when nothing can ever start.
  std::set<int> frames{gameState->frame};
  for (const auto& [producer, free] : builders)
    for (const auto& [type, item] : bucket[producer->unit->getType()])
    {
      const int t = nextFreeTime(producer, type);
      if (t != -1)
        frames.insert(t);
    }
  std::vector<std::pair<UnitType, int>> remaining;
  for (const auto& [builder, byType] : bucket)
    for (const auto& [type, item] : byType)
      remaining.emplace_back(type, item->getRemainingCount(planningCounts[type]));
  for (int frame : frames)
  {
    builders.erase(std::remove_if(builders.begin(), builders.end(),
                                  [this](const auto& b) { return reservedProducers.count(b.first) != 0; }),
                   builders.end());
    for (const auto& [producer, free] : builders)
    {
      const UnitType chosen = chooseUnit(unitsMakeableBy(producer, frame), remaining);
      if (chosen == UnitTypes::None)
        continue;
      // The count, the booking and the claim go together: the claim limits each producer to one
      // step per replan, and the count tells later buckets that this one is covered.
      ++planningCounts[chosen];
      reserveUnitCost(chosen, producer);
      reservedProducers.insert(producer);
      savedPlan.push_back(PlanEntry{chosen, TechTypes::None, UpgradeTypes::None, producer, priority, frame});
    }
  }
}

// An upgrade level is done once the planned level has reached it (or it lies beyond the last
// level): an entry the planned level has passed would otherwise be issued, and booked, again
// after every replan.
void BuildOrderManager::pruneLevel(PriorityLevel& level)
{
  // A tech is finished with as soon as it has been requested, not when the research completes.
  level.techs.remove_if([this](const TechUpgradeItem& entry) {
    if (entry.tech != TechTypes::None)
      return techManager->requestedTechs.count(entry.tech) != 0;
    return upgradeManager->getPlannedLevel(entry.upgrade) >= entry.level || entry.level > entry.upgrade.maxRepeats();
  });
  // Emptied builder groups are removed too, so that a level with nothing left really is empty and
  // the sweep at the start of the next replan can delete it.
  for (auto builder = level.units.begin(); builder != level.units.end();)
  {
    for (auto item = builder->second.begin(); item != builder->second.end();)
      item = item->second.getRemainingCount() == 0 ? builder->second.erase(item) : std::next(item);
    builder = builder->second.empty() ? level.units.erase(builder) : std::next(builder);
  }
}
