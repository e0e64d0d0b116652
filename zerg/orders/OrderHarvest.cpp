/*
 * Drives one worker through walking, gathering, returning cargo and defending, and keeps the
 * shared economy counts in step with what it mines. SetResource is the one place where those
 * counts and the resource's worker set change, from taking the order up to its destruction.
 * Execute checks the gas limit, idleness, danger and a changed gather target before it acts on the
 * state, since each of these can change the state or end the order. AssignMineralHarvest picks the
 * field for a new order.
 */
#include "orders/OrderHarvest.h"

#include "map/BuildingPlacement.h"
#include "module/Global.h"
#include "orders/UnitQueries.h"
#include "records/Factories.h"
#include "util/Format.h"

using namespace BWAPI;

namespace
{
const int FleeHitPoints = 22;
const int MaxGasWorkers = 3;
const int GasPerTrip = 8;
} // namespace

// Nothing is counted yet: Resource stays null until OwnerInitialize, so an order that never gets
// an owner leaves the counts alone.
OrderHarvest::OrderHarvest(BWAPI::Unit* resource)
    : RequestedResource(resource), StateFrame(Broodwar->getFrameCount())
{
}

OrderHarvest::~OrderHarvest()
{
  if (Owner != nullptr && TheGlobal != nullptr && !TheGlobal->ShuttingDown)
    SetResource(nullptr);
}

std::string OrderHarvest::ToString() const
{
  std::string text = ":OrderHarvest\n";
  if (Resource != nullptr)
    text += Format(" target: {0} at {1}\n", Args() << Resource->getType().getName() << Resource->getPosition());
  return text + Format(" state: {0}", Args() << State.Value);
}

void OrderHarvest::SetState(int state)
{
  State = state;
  // Execute measures from this frame how long the worker has been gathering before it trusts the
  // unit's own target.
  StateFrame = Broodwar->getFrameCount();
}

void OrderHarvest::Finish() { SetState(EOrderHarvestState::Finished); }

void OrderHarvest::SetResource(BWAPI::Unit* resource)
{
  // Joining the same resource again would otherwise give back and retake the count, and could fail
  // on a full refinery.
  if (resource == Resource)
    return;
  Economy& economy = TheGlobal->Economy;
  if (Resource != nullptr)
  {
    if (CountedKind == CountedGas)
    {
      economy.GasInTransit -= GasPerTrip;
      economy.GasWorkers -= 1;
    }
    else if (CountedKind == CountedMinerals)
      economy.MineralWorkers -= 1;
    // The economy count is given back before the record is looked up, so it is returned even when
    // the resource has lost its record.
    CountedKind = CountedNone;
    if (ResourceInfo* info = GetInfoAs<ResourceInfo>(Resource))
      info->Workers.erase(Owner);
  }
  if (resource != nullptr)
  {
    ResourceInfo* info = GetInfoAs<ResourceInfo>(resource);
    const UnitType type = resource->getType();
    if (type.isRefinery())
    {
      // The old resource has already been left at this point, so a refused worker is counted
      // nowhere.
      if (info == nullptr || static_cast<int>(info->Workers.size()) >= MaxGasWorkers)
      {
        Resource = nullptr;
        Finish();
        return;
      }
      economy.GasInTransit += GasPerTrip;
      economy.GasWorkers += 1;
      CountedKind = CountedGas;
    }
    else if (type.isMineralField())
    {
      economy.MineralWorkers += 1;
      CountedKind = CountedMinerals;
    }
    if (info != nullptr)
      info->Workers.insert(Owner);
  }
  Resource = resource;
}

void OrderHarvest::CheckGasLimit()
{
  // A negative limit means no limit.
  const int limit = TheGlobal->Strategy.GasLimit;
  if (limit < 0)
    return;
  const bool carrying = Owner->isCarryingGas();
  // Only a change matters: picking gas up is just recorded below, and the limit is tested when the
  // load has gone.
  if (carrying == CarryingGas)
    return;
  // The worker's own 8 are taken off because its trip has just ended. With a limit of 100, 84
  // gathered and three gas workers (24 in transit), 84 + 24 - 8 = 100 reaches the limit and this
  // worker leaves.
  if (!carrying && Broodwar->self()->gatheredGas() + TheGlobal->Economy.GasInTransit - GasPerTrip >= limit)
  {
    SetResource(nullptr);
    Owner->stop();
    Finish();
  }
  CarryingGas = Owner->isCarryingGas();
}

// Attacks the first enemy found that is attacking something able to fight, be it this worker or
// another unit. Enemy workers count only within 50 pixels, so a miner is not drawn into a chase
// after them.
bool OrderHarvest::FindAttacker()
{
  Player* self = Broodwar->self();
  // Only enemies matter: the units in reach without the own miners and the minerals around.
  for (BWAPI::Unit* unit : EnemyUnitsInRadius(Owner->getPosition(), 100))
  {
    if (!self->isEnemy(unit->getPlayer()) || !unit->isAttacking())
      continue;
    BWAPI::Unit* victim = unit->getOrderTarget();
    if (victim == nullptr || !victim->getType().canAttack() || !CanAttackUnit(Owner, unit))
      continue;
    if (unit->getType().isWorker() && Owner->getDistance(unit) > 50)
      continue;
    AttackTarget = unit;
    Owner->attack(unit);
    SetState(EOrderHarvestState::Defending);
    return true;
  }
  return false;
}

void OrderHarvest::Execute()
{
  CheckGasLimit();
  if (State == EOrderHarvestState::Finished)
    return;
  const BWAPI::Order order = Owner->getOrder();
  // PlayerGuard means the unit stands idle, so its command has ended. Start and ReturnCargo are
  // exempt because they issue their command further down.
  if (State != EOrderHarvestState::Start && State != EOrderHarvestState::ReturnCargo && order == Orders::PlayerGuard)
  {
    Finish();
    return;
  }
  const int hitPoints = Owner->getHitPoints();
  const bool underAttack = Owner->isUnderAttack();
  if (underAttack && hitPoints < FleeHitPoints)
  {
    if (BWAPI::Unit* far = FindFarthestMineral(Owner->getPosition()))
    {
      Owner->gather(far);
      // This restarts the 10 frame delay, after which the check below moves the worker's count to
      // the far field.
      SetState(EOrderHarvestState::Gathering);
    }
  }
  const int timer = Owner->getOrderTimer();
  // A gathering worker whose order timer is between 1 and 20 is left to its work unless it is
  // being hit.
  const bool midCycle = State == EOrderHarvestState::Gathering && timer >= 1 && timer <= 20 && !underAttack;
  if (State != EOrderHarvestState::Defending && hitPoints >= FleeHitPoints && !midCycle)
    FindAttacker();
  // The game may send a worker to another field by itself; the order then follows, so that the
  // counts match where it really mines. The delay gives a fresh gather command time to show in the
  // unit's target.
  if (State == EOrderHarvestState::Gathering && Broodwar->getFrameCount() - StateFrame > 10)
  {
    BWAPI::Unit* target = Owner->getTarget();
    if (target != nullptr && target->getType().isResourceContainer() && target != Resource)
    {
      SetResource(target);
      // The new target was a full refinery and SetResource has finished the order.
      if (Resource == nullptr)
        return;
    }
  }
  BWAPI::Unit* r = Resource;
  switch (State.Value)
  {
  case EOrderHarvestState::Start:
    // Cargo goes home first, also after a fight, because Defending returns to Start.
    if (Owner->isCarryingMinerals() || Owner->isCarryingGas())
      SetState(EOrderHarvestState::ReturnCargo);
    else if (r == nullptr)
      Finish();
    else if (r->isVisible())
    {
      Owner->gather(r);
      SetState(EOrderHarvestState::Gathering);
    }
    else if (ResourceInfo* info = GetInfoAs<ResourceInfo>(r))
    {
      Owner->move(info->Position);
      SetState(EOrderHarvestState::MoveToResource);
    }
    else
      Finish(); // nowhere known to walk to
    break;
  case EOrderHarvestState::MoveToResource:
    if (r != nullptr && r->isVisible())
    {
      Owner->gather(r);
      SetState(EOrderHarvestState::Gathering);
    }
    break;
  case EOrderHarvestState::Gathering:
    if (r != nullptr && !Owner->isGatheringMinerals() && !Owner->isGatheringGas())
      Owner->gather(r);
    break;
  case EOrderHarvestState::Defending:
    if (AttackTarget == nullptr || !AttackTarget->isAttacking())
    {
      AttackTarget = nullptr;
      SetState(EOrderHarvestState::Start);
    }
    break;
  case EOrderHarvestState::ReturnCargo:
    if (!Owner->isCarryingMinerals() && !Owner->isCarryingGas())
      State = EOrderHarvestState::Start;
    else if (order != Orders::ReturnMinerals && order != Orders::ReturnGas)
      Owner->returnCargo();
    break;
  default: break;
  }
}

// Looks for two candidates: a is the best-scored field that is unworked or remote (base distance
// above 12), b a near field with a low gather rate, worked or not. A field without a base distance
// is skipped.
void AssignMineralHarvest(BWAPI::Unit* worker)
{
  Global& global = *TheGlobal;
  BWAPI::Unit* a = nullptr;
  int scoreA = 0;
  BWAPI::Unit* b = nullptr;
  int rateB = 0;
  for (BWAPI::Unit* resource : global.Scouting.Resources)
  {
    const MineralInfo* mineral = GetInfoAs<MineralInfo>(resource);
    if (mineral == nullptr)
      continue;
    const TilePosition tile = mineral->TilePosition;
    // A field first seen out of sight has no known tile.
    const bool onMap = RectContains(global.MapArea, tile.x(), tile.y());
    const int v = onMap ? global.Placement.CompletedBaseDistanceAt(tile.x(), tile.y()) : 0;
    if (v == 0)
      continue;
    const int q = static_cast<int>(worker->getDistance(resource) / 300);
    // A field at base distance 5 with the worker 700 pixels away scores 5 + 2 * 2 = 9; one at
    // distance 14 right beside the worker scores 14 + 50 = 64.
    const int score = v + 2 * q + (v > 12 ? 50 : 0);
    const int rate = mineral->GatherRate();
    if ((mineral->Workers.empty() || v > 12) && (a == nullptr || score < scoreA))
    {
      a = resource;
      scoreA = score;
    }
    // The first near field is taken as it comes; a later one replaces it only with a lower rate
    // and less than 1200 pixels from the worker.
    if (v <= 12 && (b == nullptr || (q <= 3 && rate < rateB)))
    {
      b = resource;
      rateB = rate;
    }
  }
  BWAPI::Unit* chosen = a;
  // A remote field scores above 30 through its extra 50, so it is chosen only when there is no
  // near field to share.
  if (a == nullptr || (b != nullptr && scoreA > 30))
    chosen = b;
  if (chosen != nullptr)
    SetUnitOrder(worker, OrderHarvest(chosen));
}
