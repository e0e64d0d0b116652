/*
 * Every frame the code bids on all own workers, renews the split of workers over resources when it
 * is due, and then steers each held worker by its record. The split runs in two steps: quotas per
 * resource are counted from nothing, then workers are matched to the open places. It only changes
 * assignedResource; the clicks come from keepGathering, which copies that into miningResource when
 * the worker may switch. Workers won between two splits join the mineral queue where the last one
 * stopped, and with no queue a far mineral field takes over.
 */
#include "production/WorkerManager.h"

#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "production/BaseManager.h"
#include "production/DebugLog.h"
#include "production/Hungarian.h"

#include <BWTA.h>

#include <algorithm>
#include <cmath>

using namespace BWAPI;

namespace
{
constexpr double WorkerBid = 10.0;
constexpr int RebalancePeriod = 120;
// One worker's income per frame.
constexpr double WorkerIncome = 2.0 / 45.0;
constexpr int IdleCheckPeriod = 48;
constexpr int RepairLeash = 960;
constexpr int MineralWatchPeriod = 96;
constexpr int CargoCheckPeriod = 24;
constexpr int Strayed = 320;
constexpr int MostGasWorkers = 18;
constexpr int FewSpareWorkers = 7;
constexpr int QueueRound = 1500;
constexpr int FarMiningPeriod = 1200;
constexpr int FarMineralClear = 350;

bool isMineralField(Unit* unit)
{
  const UnitType type = unit->getType();
  return type == UnitTypes::Resource_Mineral_Field || type == UnitTypes::Resource_Mineral_Field_Type_2 ||
         type == UnitTypes::Resource_Mineral_Field_Type_3;
}

int distanceToBase(Unit* field, Position base)
{
  return static_cast<int>(field->getPosition().getDistance(base));
}

void eraseWorker(std::vector<Unit*>& list, Unit* worker)
{
  list.erase(std::remove(list.begin(), list.end(), worker), list.end());
}
}  // namespace

WorkerManager::WorkerManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, GameState* gameState,
                             IPlayerProfileExt* playerProfileExt, BaseManager* baseManager)
    : arbitrator(arbitrator), gameState(gameState), playerProfileExt(playerProfileExt), baseManager(baseManager)
{
}

void WorkerManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string WorkerManager::getName() const
{
  return "Worker Manager";
}

std::string WorkerManager::getShortName() const
{
  return ".";
}

void WorkerManager::onOffer(std::set<Unit*> units)
{
  for (Unit* unit : units)
  {
    if (!unit->getType().isWorker() || (mineralQueue.empty() && fallbackMineral == nullptr))
    {
      // At 0 the bid is withdrawn, but the next update bids on every own worker again.
      arbitrator->decline(this, unit, 0.0);
      continue;
    }
    arbitrator->accept(this, unit);
    Unit* resource = fallbackMineral;
    if (!mineralQueue.empty())
    {
      resource = mineralQueue[mineralQueueIndex].first;
      ++resourceQuotas[resource];
      resourceWorkers[resource].push_back(unit);
      mineralQueueIndex = (mineralQueueIndex + 1) % mineralQueue.size();
    }
    WorkerRecord record;
    record.assignedResource = resource;
    workerRecords.emplace(unit, record);
  }
}

void WorkerManager::update()
{
  arbitrator->setBidsForGroup(this, ownWorkers, WorkerBid);
  const std::set<Base*> active = baseManager->getActiveBases();
  const int frame = gameState->frame;
  // Due when more than 120 frames have passed, at once when the set of active bases changes, and
  // on the first run.
  if (frame > lastRebalanceFrame + RebalancePeriod || active != rebalancedBases || lastRebalanceFrame == 0)
  {
    rebalancedBases = active;
    lastRebalanceFrame = frame;
    rebalanceWorkers();
  }
  mineralIncomeRate = 0.0;
  gasIncomeRate = 0.0;
  for (auto& [worker, record] : workerRecords)
  {
    if (record.miningResource != nullptr)
      (isMineralField(record.miningResource) ? mineralIncomeRate : gasIncomeRate) += WorkerIncome;
    keepGathering(worker, record);
  }
}

void WorkerManager::keepGathering(Unit* worker, WorkerRecord& record)
{
  const int frame = gameState->frame;
  // A worker on its way to a depot delivers its cargo before it moves over.
  Unit* target = worker->getTarget();
  if (record.miningResource == nullptr)
    record.miningResource = record.assignedResource;
  if (record.miningResource != record.assignedResource &&
      !(target != nullptr && target->getType().isResourceDepot()))
    record.miningResource = record.assignedResource;
  Unit* resource = record.miningResource;

  if (frame % IdleCheckPeriod == 0 && !worker->isGatheringMinerals() && !worker->isGatheringGas() &&
      !worker->isConstructing())
  {
    // A repair goes on when its target lies in the home region, when the worker has no resource,
    // or when that resource is within the leash. The other workers found here are stopped, which
    // leaves them idle for a click on their resource.
    const bool keepRepairing =
        worker->isRepairing() &&
        ((target != nullptr && IUnitAgent::factory(target, false)->isInHomeRegion()) || resource == nullptr ||
         worker->getDistance(resource) <= RepairLeash);
    if (!keepRepairing)
      worker->stop();
  }

  if (resource != nullptr && resource->getType().isResourceContainer())
  {
    const Order order = worker->getOrder();
    // Gas orders are watched in every frame, mineral orders only every 96 frames while there is a
    // single base. Workers that wait for a field may be sent to another by the game, and the click
    // brings them back to their own.
    const bool watched =
        order == Orders::MoveToGas || order == Orders::WaitForGas || order == Orders::Follow ||
        ((order == Orders::MoveToMinerals || order == Orders::WaitForMinerals) &&
         (baseManager->baseCount > 1 || frame % MineralWatchPeriod == 0));
    Unit* current = worker->getTarget();
    const bool onTrack = current != nullptr && ((current->exists() && current->getType().isResourceDepot()) ||
                                                current == resource);
    if (watched && !onTrack)
      worker->rightClick(resource);
    else if (worker->isIdle())
      worker->rightClick(resource);
  }

  if (frame > record.lastCargoCheckFrame + CargoCheckPeriod &&
      (worker->isCarryingGas() || worker->isCarryingMinerals()))
  {
    const Order order = worker->getOrder();
    // PlayerGuard is the order of a worker standing still, here with cargo. Leaving before the
    // time is noted means the check is tried again in the next frame.
    if (order != Orders::ReturnGas && order != Orders::ReturnMinerals && order != Orders::PlayerGuard)
      return;
    record.lastCargoCheckFrame = frame;
    BWTA::BaseLocation* location = BWTA::getNearestBaseLocation(worker->getTilePosition());
    Base* base = location != nullptr ? baseManager->getBase(location) : nullptr;
    Unit* depot = base != nullptr ? base->resourceDepot : nullptr;
    if (depot == nullptr)
      return;
    Unit* current = worker->getTarget();
    // A returning worker with a living target is already on its way; one on PlayerGuard is sent in
    // spite of a target.
    if (current != nullptr && current->exists() && order != Orders::PlayerGuard)
      return;
    if (depot != current && depot->isCompleted())
      worker->rightClick(depot);
  }
}

void WorkerManager::onRemoveUnit(Unit* unit)
{
  IUnitAgent* agent = IUnitAgent::factory(unit, true);
  if (agent == nullptr || !agent->isOwn())
    return;
  if (unit->getType().isWorker())
  {
    workerRecords.erase(unit);
    for (auto& [resource, workers] : resourceWorkers)
      eraseWorker(workers, unit);
  }
  if (unit->getType().isResourceContainer())
  {
    const auto assigned = resourceWorkers.find(unit);
    if (assigned == resourceWorkers.end())
      return;
    for (Unit* worker : assigned->second)
    {
      const auto record = workerRecords.find(worker);
      if (record == workerRecords.end())
        continue;
      if (record->second.miningResource == unit)
        record->second.miningResource = nullptr;
      if (record->second.assignedResource == unit)
        record->second.assignedResource = nullptr;
    }
  }
}

// The tests run from the largest surplus down, after two cases of plentiful gas that give 0. With
// 900 minerals and 300 gas the surplus is 600, which gives 0.35; with 300 and 300 it is 0, which
// gives 0.25.
double WorkerManager::gasShare() const
{
  const int minerals = playerProfile->getMinerals(), gas = playerProfile->getGas();
  if ((minerals <= 5000 && gas >= 2500) || (minerals <= 200 && gas >= 500))
    return 0.0;
  const int surplus = minerals - gas;
  if (surplus >= 700)
    return 0.45;
  if (surplus >= 400)
    return 0.35;
  if (surplus > -400)
    return 0.25;
  return 0.15;
}

// The order of the tests decides. Three threats within 384 pixels condemn the base after frame
// 14000 whatever defends it, and so do some types near it; only then can own units or bunkers
// nearby clear it. Two threats of other kinds with no defender still count as danger, since the
// last line is reached.
bool WorkerManager::isEndangered(Base* base, const UnitGroup& threats) const
{
  const Position at = base->baseLocation->getPosition();
  const UnitGroup near = threats.inRadius(448, false, at);
  if (near.empty())
    return false;
  const UnitGroup loadedBunkers = ownCompletedBuildings(164)(37, ">", 0);
  if (near.countInRadius(384, at.x(), at.y(), false) >= 3)
  {
    if (gameState->frame > 14000)
      return true;
    for (Unit* unit : near)
      if (UnitGroup::passesFilter(unit, 69) && UnitGroup::passesFilter(unit, 66))
        return true;
    if (loadedBunkers.countInRadius(192, at.x(), at.y(), true) == 0)
      return true;
  }
  if (!near(135, 94, 114, 128, 133, 91).empty())
    return true;
  if (near(145).countInRadius(352, at.x(), at.y(), true) > 0)
    return true;
  if (ownUsableUnits(66).exclude(100, 80).countInRadius(352, at.x(), at.y(), true) > 0)
    return false;
  if (loadedBunkers.countInRadius(320, at.x(), at.y(), true) > 0)
    return false;
  return true;
}

// Only refineries have taken workers so far, so workers minus remaining is the number on gas. With
// 20 workers, a share of 0.25 and 3 per refinery, the first gets 3 and the second 2, because 5 /
// 20 reaches the share. With no minerals queued only workersPerRefinery and the workers left limit
// it.
void WorkerManager::fillRefinery(Unit* refinery, unsigned int workers, unsigned int& remaining, double share,
                                 bool mineralsQueued)
{
  for (int given = 0; given < workersPerRefinery && remaining > 0; ++given)
  {
    const unsigned int placed = workers - remaining;
    if (mineralsQueued && ((mineralQueue.size() >= 3 && remaining <= FewSpareWorkers) || placed >= MostGasWorkers ||
                           static_cast<double>(placed) / workers >= share))
      break;
    ++resourceQuotas[refinery];
    --remaining;
  }
}

void WorkerManager::rebalanceWorkers()
{
  // The records survive this clearing, so assignWorkersToResources can rebuild the lists from them
  // and keep workers where they are.
  mineralQueue.clear();
  resourceQuotas.clear();
  resourceWorkers.clear();
  resourceBases.clear();
  const unsigned int workers = static_cast<unsigned int>(workerRecords.size());
  unsigned int remaining = workers;
  wantedWorkerCount = 0;
  double share = gasShare();
  const UnitGroup threats = enemyUnits(66, 4, 135, 145).exclude(80);

  for (Base* base : rebalancedBases)
  {
    const Position at = base->baseLocation->getPosition();
    // A sole base is never left. Skipping one keeps its fields out of resourceBases, which frees
    // their workers in assignWorkersToResources.
    if (rebalancedBases.size() >= 2 && !enemyUnits.empty() && isEndangered(base, threats))
    {
      debugLog("Abandanoning an endangered base!");
      continue;
    }
    struct Field
    {
      Unit* unit;
      int distance;
      int score;
    };
    std::vector<Field> fields;
    for (Unit* field : base->getUnitsNearby())
    {
      // A field near two bases is that of the first.
      if (!resourceBases.emplace(field, base).second)
        continue;
      resourceQuotas[field] = 0;
      const int distance = distanceToBase(field, at);
      fields.push_back({field, distance, field->getResources() - 2 * distance});
      wantedWorkerCount += 2;
    }
    std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.score > b.score; });
    // A field with 1500 minerals at 100 pixels is worth 1300 as the best of its base, but -1700 as
    // the second.
    for (std::size_t i = 0; i < fields.size(); ++i)
      mineralQueue.emplace_back(fields[i].unit,
                                fields[i].unit->getResources() -
                                    2 * (fields[i].distance + QueueRound * static_cast<int>(i)));
    // Once the workers outnumber two per field queued so far, 0.25 replaces the share for this
    // base and those after it.
    if (2 * mineralQueue.size() < workers)
      share = 0.25;
    for (Unit* refinery : base->getRefineriesNearby())
    {
      if (!resourceBases.emplace(refinery, base).second)
        continue;
      wantedWorkerCount += 3;
      resourceQuotas[refinery] = 0;
      if (refinery->getResources() > 0)
        fillRefinery(refinery, workers, remaining, share, true);
    }
  }

  // Refineries run dry come after those that still hold gas; the set keeps one near two bases from
  // being filled twice.
  std::set<Unit*> drained;
  for (Base* base : rebalancedBases)
    for (Unit* refinery : base->getRefineriesNearby())
      if (refinery->getResources() <= 0 && drained.insert(refinery).second)
        fillRefinery(refinery, workers, remaining, share, !mineralQueue.empty());

  if (mineralQueue.empty())
  {
    mineFarAway();
    return;
  }
  std::stable_sort(mineralQueue.begin(), mineralQueue.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  mineralQueueIndex = 0;
  // Ten workers over eight fields give the first two fields 2 and the others 1. The index stops at
  // the third field, where onOffer goes on.
  for (; remaining > 0; --remaining)
  {
    ++resourceQuotas[mineralQueue[mineralQueueIndex].first];
    mineralQueueIndex = (mineralQueueIndex + 1) % mineralQueue.size();
  }
  assignWorkersToResources();
}

void WorkerManager::mineFarAway()
{
  const int frame = gameState->frame;
  bool searched = false;
  for (auto& [worker, record] : workerRecords)
  {
    if (!worker->isIdle() && frame % FarMiningPeriod != 0)
      continue;
    // One search serves all workers of this call, and none is made when no worker needs a click.
    // Starting from null drops a field that enemies have come near to since.
    if (!searched)
    {
      searched = true;
      fallbackMineral = nullptr;
      int best = 0;
      for (Unit* field : mineralFields)
      {
        if (enemyUnits.countInRadiusOfUnit(field, FarMineralClear, true) > 0)
          continue;
        const int distance = getGroundDistance(playerProfileExt->getHomeTilePosition(), field->getTilePosition());
        if (distance == -1)
          continue;
        if (fallbackMineral == nullptr || distance < best)
        {
          fallbackMineral = field;
          best = distance;
        }
      }
    }
    if (fallbackMineral == nullptr)
      return;
    worker->rightClick(fallbackMineral);
  }
}

// Needs the fresh quotas and the empty lists that rebalanceWorkers leaves. Workers whose resource
// is no longer in use lose it, the lists are rebuilt, and then the free ones are gathered and
// matched.
void WorkerManager::assignWorkersToResources()
{
  for (auto& [worker, record] : workerRecords)
  {
    if (record.assignedResource == nullptr)
      continue;
    if (resourceBases.count(record.assignedResource) == 0)
      record.assignedResource = nullptr;
    else
      resourceWorkers[record.assignedResource].push_back(worker);
  }

  std::vector<Unit*> free;
  for (auto& [worker, record] : workerRecords)
  {
    if (record.assignedResource == nullptr)
      free.push_back(worker);
    else if (worker->isIdle() || worker->getDistance(record.assignedResource) > Strayed)
    {
      // The record keeps its resource here; the list entry goes, so the place counts as open and
      // may be given to a nearer worker.
      free.push_back(worker);
      eraseWorker(resourceWorkers[record.assignedResource], worker);
    }
  }

  for (const auto& [resource, quota] : resourceQuotas)
  {
    const auto assigned = resourceWorkers.find(resource);
    if (assigned == resourceWorkers.end())
      continue;
    std::vector<Unit*>& list = assigned->second;
    while (static_cast<int>(list.size()) > quota)
    {
      free.push_back(list.front());
      workerRecords[list.front()].assignedResource = nullptr;
      list.erase(list.begin());
    }
  }

  std::vector<Unit*> places;
  for (const auto& [resource, quota] : resourceQuotas)
  {
    const auto assigned = resourceWorkers.find(resource);
    const int held = assigned == resourceWorkers.end() ? 0 : static_cast<int>(assigned->second.size());
    // A resource with a quota of 3 and one worker left is entered twice, one column for each open
    // place.
    for (int missing = quota - held; missing > 0; --missing)
      places.push_back(resource);
  }

  // The quotas add up to the number of workers, so there are as many places as free workers. The
  // match makes the summed distance smallest, not each worker's own: with costs 10 and 20 for one
  // worker and 15 and 100 for another, the first takes its farther place, for 35 instead of 110.
  CostMatrix cost(static_cast<int>(free.size()), static_cast<int>(places.size()));
  for (std::size_t i = 0; i < free.size(); ++i)
    for (std::size_t j = 0; j < places.size(); ++j)
      // Whole pixels, so that the solver's reductions stay exact.
      cost(static_cast<int>(i), static_cast<int>(j)) = static_cast<int>(free[i]->getDistance(places[j]));
  for (const auto& [row, col] : hungarianAssign(cost))
  {
    workerRecords[free[row]].assignedResource = places[col];
    resourceWorkers[places[col]].push_back(free[row]);
  }
}

void frameHook() {}
