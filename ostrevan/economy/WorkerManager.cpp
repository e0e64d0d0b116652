/*
 * Turns won bids into mining work. update() renews the bids, rebalances when due and then steps
 * the held workers; the Arbitrator answers through onOffer and onRevoke, which add and drop worker
 * records. A rebalance rebuilds the slots and the wanted number per resource, and
 * assignWorkersToResources matches workers to them. The worker records and the holder sets in
 * workersOnResource describe the same pairing from both sides, so a change to one needs the
 * matching change in the other.
 */
#include "economy/WorkerManager.h"

#include "economy/BaseManager.h"
#include "economy/Hungarian.h"
#include "production/BuildOrderManager.h"
#include "units/UnitGroupManager.h"

#include <BWTA.h>

#include <algorithm>

using namespace BWAPI;

namespace
{
// What a worker mines or carries per frame while it works a field or refinery.
const double incomePerWorker = 2.0 / 45;

// Accepts null, so a worker's target can be passed in unchecked.
bool isDepot(Unit* unit)
{
  return unit != nullptr && unit->getType().isResourceDepot();
}
} // namespace

int WorkerManager::desiredOn(Unit* resource) const
{
  auto found = desiredWorkers.find(resource);
  return found == desiredWorkers.end() ? 0 : found->second;
}

// Takes a lost worker or a lost resource. A worker leaves its field's holder set before its record
// goes, because the record is what names the field.
void WorkerManager::onRemoveUnit(Unit* unit)
{
  auto worker = workers.find(unit);
  if (worker != workers.end())
  {
    if (worker->second.assignedResource != nullptr)
      workersOnResource[worker->second.assignedResource].erase(unit);
    workers.erase(worker);
  }
  if (!unit->getType().isResourceContainer())
    return;
  auto on = workersOnResource.find(unit);
  if (on == workersOnResource.end())
    return;
  // The holders' pointers to the lost resource are cleared, or stepWorker would go on using it.
  // Both fields are compared because currentResource can lag behind assignedResource.
  for (Unit* holder : on->second)
  {
    auto record = workers.find(holder);
    if (record == workers.end())
      continue;
    if (record->second.currentResource == unit)
      record->second.currentResource = nullptr;
    if (record->second.assignedResource == unit)
      record->second.assignedResource = nullptr;
  }
  workersOnResource.erase(on);
}

void WorkerManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

void WorkerManager::update()
{
  for (Unit* unit : selectAllOwn()(13)(63))
    arbitrator->setBid(this, unit, 10);
  const int now = Broodwar->getFrameCount();
  const std::set<Base*> active = baseManager ? baseManager->getActiveBases() : std::set<Base*>();
  // A changed set of bases forces a rebalance at once; otherwise more than 120 frames must pass,
  // so one at frame 240 is followed by one at 361.
  if (now - lastRebalanceFrame > 120 || active != activeBasesSeen || lastRebalanceFrame == 0)
  {
    rebalanceWorkers();
    activeBasesSeen = active;
    lastRebalanceFrame = now;
  }
  // stepWorker adds to the rates, so they start from zero each frame. Sixteen workers on minerals
  // give 16 * 2 / 45, about 0.71 per frame.
  mineralRate = 0;
  gasRate = 0;
  for (auto& worker : workers)
    stepWorker(worker.first, worker.second, now);
}

// The income is booked on the resource held since the last step, before a new assignment is taken
// over. After that come the click towards the field and the click towards the depot.
void WorkerManager::stepWorker(Unit* worker, WorkerRecord& record, int now)
{
  if (record.currentResource != nullptr)
  {
    // Every field type pays minerals.
    if (record.currentResource->getType().isMineralField())
      mineralRate += incomePerWorker;
    else
      gasRate += incomePerWorker;
  }
  Unit* target = worker->getTarget();
  // A worker heading for a depot keeps its old field until it turns back, so a rebalance does not
  // change what its current trip counts as.
  if (record.currentResource == nullptr || (target != nullptr && !isDepot(target)))
    record.currentResource = record.assignedResource;
  const Order order = worker->getOrder();
  // Sends a worker that is idle or bound for another field to its own. Comparing with the present
  // target avoids repeating the click each frame.
  if ((order == Orders::MoveToMinerals || order == Orders::WaitForMinerals || order == Orders::MoveToGas ||
       order == Orders::WaitForGas || order == Orders::PlayerGuard) &&
      (target == nullptr || !target->exists() || !isDepot(target)) && record.currentResource != nullptr &&
      record.currentResource != target)
    worker->rightClick(record.currentResource);
  const bool carrying = worker->isCarryingMinerals() || worker->isCarryingGas();
  // An idle worker with cargo waits out twice the latency, so that an earlier click can take
  // effect first: with a latency of 3, the next try comes 7 frames later.
  if (!carrying || !(order == Orders::ReturnGas || order == Orders::ReturnMinerals ||
                     (order == Orders::PlayerGuard && now - record.lastReturnFrame > 2 * Broodwar->getLatency())))
    return;
  record.lastReturnFrame = now;
  Base* base = baseManager ? baseManager->getBase(BWTA::getNearestBaseLocation(worker->getTilePosition())) : nullptr;
  // A base whose depot is not found yet, or was lost unfinished, has nowhere to return to.
  if (base == nullptr || base->resourceDepot == nullptr)
    return;
  Unit* depot = base->resourceDepot;
  // A worker already targeting the depot is clicked again only if it stands idle and the depot is
  // finished.
  if (target != depot || !depot->exists())
    worker->rightClick(depot);
  else if (depot->isCompleted() && order == Orders::PlayerGuard)
    worker->rightClick(depot);
}

// New workers continue the round over the mineral slots where the last rebalance stopped. Gas gets
// its workers in a rebalance, not here.
void WorkerManager::onOffer(std::set<Unit*> units)
{
  for (Unit* unit : units)
  {
    if (!unit->getType().isWorker() || resourceSlots.empty())
    {
      arbitrator->decline(this, unit, 0);
      continue;
    }
    arbitrator->accept(this, unit);
    Unit* mineral = resourceSlots[nextSlot].first;
    WorkerRecord record;
    record.assignedResource = mineral;
    workers[unit] = record;
    workersOnResource[mineral].insert(unit);
    // The wanted number rises with the holder, so the two stay in step until the next rebalance
    // recounts them.
    ++desiredWorkers[mineral];
    nextSlot = (nextSlot + 1) % static_cast<int>(resourceSlots.size());
  }
}

// Rebuilds the tables from the active bases. Refineries take their share of the free workers first
// and the mineral slots divide the rest. The records keep their assignments, from which
// assignWorkersToResources refills the holder sets.
void WorkerManager::rebalanceWorkers()
{
  resourceSlots.clear();
  desiredWorkers.clear();
  workersOnResource.clear();
  resourceBase.clear();
  wantedWorkerCount = 0;
  int free = static_cast<int>(workers.size());
  Player* self = Broodwar->self();
  const std::set<Base*> active = baseManager ? baseManager->getActiveBases() : std::set<Base*>();
  for (Base* base : active)
  {
    BWTA::BaseLocation* location = base->baseLocation;
    std::vector<std::pair<Unit*, int>> minerals;
    for (Unit* mineral : location->getMinerals())
    {
      resourceBase[mineral] = base;
      desiredWorkers[mineral] = 0;
      wantedWorkerCount += 2;
      const int distance = static_cast<int>(location->getPosition().getDistance(mineral->getPosition()));
      // Richer and nearer fields are worth more: 1500 minerals at 200 pixels give 1500 - 400 =
      // 1100.
      minerals.push_back(std::make_pair(mineral, mineral->getResources() - 2 * distance));
    }
    std::stable_sort(minerals.begin(), minerals.end(),
                     [](const std::pair<Unit*, int>& a, const std::pair<Unit*, int>& b) { return a.second > b.second; });
    // The k-th field of a base loses 3000 * k, so fields worth 1100 and 900 become 1100 and -2100.
    // After the common sort, the best fields of several bases normally come before any second-best
    // one, which spreads workers over the bases.
    for (size_t k = 0; k < minerals.size(); ++k)
      resourceSlots.push_back(std::make_pair(minerals[k].first, minerals[k].second - 3000 * static_cast<int>(k)));
    for (Unit* geyser : location->getGeysers())
    {
      wantedWorkerCount += 3;
      resourceBase[geyser] = base;
      desiredWorkers[geyser] = 0;
      // With 5 free workers and 3 per refinery, the first refinery takes 3; the 2 left are too few
      // for a second and go to minerals.
      if (free > 3 && geyser->getPlayer() == self && geyser->getType().isRefinery() && geyser->isCompleted())
      {
        const int taken = std::min(workersPerRefinery, free);
        desiredWorkers[geyser] = taken;
        free -= taken;
      }
    }
  }
  if (resourceSlots.empty())
  {
    // Nowhere to mine: the idle workers gather on one field of the map, when one is known.
    const UnitGroup fields = allUnits()(238);
    if (Broodwar->getFrameCount() > 10 && !fields.empty())
      for (Unit* idle : selectAllOwn()(63)(23))
        idle->rightClick(*fields.begin());
  }
  else
  {
    std::stable_sort(resourceSlots.begin(), resourceSlots.end(),
                     [](const std::pair<Unit*, int>& a, const std::pair<Unit*, int>& b) { return a.second > b.second; });
    nextSlot = 0;
    // Deals the rest out in turn: 20 workers on 8 slots give the first four slots 3 and the others
    // 2, and nextSlot stays at 4 for onOffer.
    for (; free > 0; --free)
    {
      ++desiredWorkers[resourceSlots[nextSlot].first];
      nextSlot = (nextSlot + 1) % static_cast<int>(resourceSlots.size());
    }
    assignWorkersToResources();
  }
  if (!autoBuild || buildOrderManager == nullptr)
    return;
  const UnitType worker = self->getRace().getWorker();
  // The queue is given the total wanted, not the shortfall. Eight fields and one geyser make 8 * 2
  // + 3 = 19.
  if (buildOrderManager->getPlannedCount(worker) < wantedWorkerCount)
    buildOrderManager->build(wantedWorkerCount, worker, autoBuildPriority, TilePositions::None);
}

// Keeps assignments that still fit, frees the surplus, then matches the freed workers to the open
// places by distance. Needs the tables rebalanceWorkers has just filled.
void WorkerManager::assignWorkersToResources()
{
  std::set<Unit*> toAssign;
  for (auto& worker : workers)
  {
    Unit*& assigned = worker.second.assignedResource;
    // A resource absent from resourceBase belongs to no active base any more.
    if (assigned != nullptr && resourceBase.count(assigned) == 0)
      assigned = nullptr;
    if (assigned == nullptr)
    {
      toAssign.insert(worker.first);
      continue;
    }
    // Workers farther off than 320 pixels, ten tiles, are matched afresh and may get a nearer
    // field.
    if (worker.first->getDistance(assigned) > 320)
    {
      assigned = nullptr;
      toAssign.insert(worker.first);
      continue;
    }
    workersOnResource[assigned].insert(worker.first);
  }
  for (auto& on : workersOnResource)
  {
    const int desired = desiredOn(on.first);
    while (static_cast<int>(on.second.size()) > desired)
    {
      Unit* surplus = *on.second.begin();
      workers[surplus].assignedResource = nullptr;
      on.second.erase(on.second.begin());
      toAssign.insert(surplus);
    }
  }
  const std::vector<Unit*> rows(toAssign.begin(), toAssign.end());
  std::vector<Unit*> columns;
  // One column per missing worker: a field that wants 3 and has 1 appears twice, so the one-to-one
  // matching can give it two workers.
  for (const auto& desired : desiredWorkers)
  {
    auto on = workersOnResource.find(desired.first);
    const int have = on == workersOnResource.end() ? 0 : static_cast<int>(on->second.size());
    for (int missing = desired.second - have; missing > 0; --missing)
      columns.push_back(desired.first);
  }
  if (rows.empty() || columns.empty())
    return;
  CostMatrix cost(rows.size(), std::vector<double>(columns.size()));
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < columns.size(); ++j)
      cost[i][j] = rows[i]->getDistance(columns[j]);
  // Each pair holds a row and a column index, which lead back to the worker and its resource.
  for (const auto& pair : hungarianAssign(cost))
  {
    workers[rows[pair.first]].assignedResource = columns[pair.second];
    workersOnResource[columns[pair.second]].insert(rows[pair.first]);
  }
}
