/*
 * Runs mining trips as a state machine kept in each worker's order: step() hands the live workers
 * with a mineral or gas order to stepWorker(), which moves them on when a walk, a wait or a
 * countdown ends. A field or refinery is shared through its gatheredBy id, set in claim() and
 * cleared in finishWork() or leaveTrip(). gatherResource outlives the order changes of a trip, so
 * resumeTrip() can send the worker back after a delivery. gather() and returnCargo() do not repeat
 * the tests of checkGather() and checkReturnCargo(), so those have to pass first.
 */
#include "bwsim/Economy.h"

#include "bwsim/Movement.h"
#include "bwsim/World.h"

#include <algorithm>

using namespace BWAPI;

namespace bwsim
{
namespace economy
{
namespace
{
// A worker whose field is gone looks for another this far around (edge to edge).
constexpr int kFieldSearchRadius = 320;

void walkTo(World& world, UnitState& worker, const UnitState& target)
{
  int x, y;
  movement::approachPoint(worker, target, x, y);
  movement::moveTo(world, worker, x, y);
}

// Leaves orderTimer alone: a caller whose new order counts frames must set or clear it itself, or
// the old order's count carries over.
void setOrder(UnitState& worker, Order order, int target)
{
  worker.order = order;
  worker.orderTarget = target;
  worker.target = target;
}

void idle(UnitState& worker)
{
  setOrder(worker, Orders::PlayerGuard, kNoUnit);
  worker.orderTimer = 0;
  movement::halt(worker);
}

// The nearest remaining mineral field around the worker, preferring its old field's group.
int nextField(const World& world, const UnitState& worker)
{
  int best = kNoUnit;
  // One more than the radius, so that with the strict comparison below a field exactly 320 away is
  // still taken and one 321 away is not. Among equal distances the first in live() order wins.
  double bestDistance = kFieldSearchRadius + 1;
  for (int id : world.live())
  {
    const UnitState& f = world.unit(id);
    if (!f.alive || !f.type.isMineralField())
      continue;
    double d = edgeDistance(worker, f);
    if (d < bestDistance)
    {
      best = id;
      bestDistance = d;
    }
  }
  return best;
}

void goToResource(World& world, UnitState& worker, int resource)
{
  const UnitState& r = world.unit(resource);
  worker.gatherResource = resource;
  setOrder(worker, r.type.isRefinery() ? Orders::MoveToGas : Orders::MoveToMinerals, resource);
  walkTo(world, worker, r);
}

// With no depot the order is set without a target; stepWorker() comes back here while the target
// is unusable, so the search repeats until a depot turns up.
void startReturn(World& world, UnitState& worker)
{
  int depot = nearestDepot(world, worker);
  Order order = worker.carrying == 2 ? Orders::ReturnGas : Orders::ReturnMinerals;
  if (depot == kNoUnit)
  {
    // Nowhere to deliver: the worker holds its cargo and waits for a depot.
    setOrder(worker, order, kNoUnit);
    movement::halt(worker);
    return;
  }
  setOrder(worker, order, depot);
  // For a return order zero means the hand-over has not begun. If the depot is lost halfway
  // through, the hand-over therefore starts afresh at the next one.
  worker.orderTimer = 0;
  walkTo(world, worker, world.unit(depot));
}

// Back to work after a delivery or a lost resource.
void resumeTrip(World& world, UnitState& worker)
{
  int resource = worker.gatherResource;
  bool usable = world.validUnit(resource) && world.unit(resource).alive &&
                (world.unit(resource).type.isMineralField() ||
                 (world.unit(resource).type.isRefinery() && world.unit(resource).player == worker.player &&
                  world.unit(resource).completed));
  // A resource that is still a refinery but cannot be used is not replaced, and the worker goes
  // idle. In the other cases the nearest mineral field takes its place, or the worker idles when
  // none is in range.
  if (!usable && (!world.validUnit(resource) || !world.unit(resource).type.isRefinery()))
    resource = nextField(world, worker), usable = resource != kNoUnit;
  if (usable)
    goToResource(world, worker, resource);
  else
    idle(worker);
}

// Overwrites gatheredBy without looking, so the caller must have found it to be kNoUnit. Only a
// gas worker is marked inside; a mineral worker stays outside beside its field.
void claim(UnitState& worker, UnitState& resource)
{
  resource.gatheredBy = worker.id;
  bool gas = resource.type.isRefinery();
  setOrder(worker, gas ? Orders::HarvestGas : Orders::MiningMinerals, resource.id);
  worker.orderTimer = gas ? kHarvestGasFrames : kMiningFrames;
  worker.inside = gas;
  movement::halt(worker);
}

void finishWork(World& world, UnitState& worker, UnitState& resource)
{
  resource.gatheredBy = kNoUnit;
  worker.inside = false;
  worker.orderTimer = 0;
  if (resource.type.isRefinery())
  {
    // The load is fixed before the stock is reduced: with 5 gas left the trip still brings 8 and
    // the stock stops at 0, and from then on each trip brings 2.
    worker.cargo = resource.resources > 0 ? kGasPerTrip : kDepletedGasPerTrip;
    resource.resources = std::max(0, resource.resources - kGasPerTrip);
    worker.carrying = 2;
  }
  else
  {
    // The last trip takes what is left: from 5 minerals the worker carries 5, the field reaches 0
    // and is removed. gatherResource still names that field, and resumeTrip() finds a new one
    // after the delivery.
    worker.cargo = std::min(kMineralsPerTrip, resource.resources);
    resource.resources -= worker.cargo;
    worker.carrying = 1;
    if (resource.resources <= 0)
      world.killUnit(resource.id);
  }
  startReturn(world, worker);
}

void deliver(World& world, UnitState& worker)
{
  PlayerState& p = world.player(worker.player);
  if (worker.carrying == 2)
  {
    p.gas += worker.cargo;
    p.gatheredGas += worker.cargo;
  }
  else
  {
    p.minerals += worker.cargo;
    p.gatheredMinerals += worker.cargo;
  }
  worker.carrying = 0;
  worker.cargo = 0;
  resumeTrip(world, worker);
}

void stepWorker(World& world, UnitState& w)
{
  // Read once, so an order set during this call is acted on in the next step, not in this one.
  const Order order = w.order;
  if (order == Orders::MoveToMinerals || order == Orders::MoveToGas || order == Orders::WaitForMinerals ||
      order == Orders::WaitForGas)
  {
    if (!world.validUnit(w.gatherResource) || !world.unit(w.gatherResource).alive ||
        (order == Orders::MoveToGas && !world.unit(w.gatherResource).type.isRefinery()))
    {
      resumeTrip(world, w);
      return;
    }
    UnitState& r = world.unit(w.gatherResource);
    if (order == Orders::MoveToMinerals || order == Orders::MoveToGas)
    {
      // The resource does not move: the walk set at the order goes on by itself.
      if (!movement::arrived(w))
        return;
      if (r.gatheredBy == kNoUnit)
        claim(w, r);
      else
        setOrder(w, order == Orders::MoveToGas ? Orders::WaitForGas : Orders::WaitForMinerals, r.id);
      return;
    }
    // Waiting workers form no queue: the first one that step() reaches after the release takes the
    // resource, so the order of live() decides.
    if (r.gatheredBy == kNoUnit)
      claim(w, r);
    return;
  }
  if (order == Orders::MiningMinerals || order == Orders::HarvestGas)
  {
    if (!world.validUnit(w.gatherResource) || !world.unit(w.gatherResource).alive)
    {
      // finishWork() will not run for this trip, so the worker has to be brought out here or it
      // would stay marked inside.
      w.inside = false;
      resumeTrip(world, w);
      return;
    }
    // claim() set the timer to 81 for minerals or 37 for gas, so the work ends in the 81st or 37th
    // step after the claim.
    if (--w.orderTimer <= 0)
      finishWork(world, w, world.unit(w.gatherResource));
    return;
  }
  if (order == Orders::ReturnMinerals || order == Orders::ReturnGas)
  {
    // The depot may have died, changed owner or lifted off since the order was given;
    // startReturn() then picks another and the cargo is kept.
    if (!world.validUnit(w.orderTarget) || !world.unit(w.orderTarget).alive ||
        world.unit(w.orderTarget).player != w.player || world.unit(w.orderTarget).lifted)
    {
      startReturn(world, w);
      return;
    }
    if (!movement::arrived(w))
      return;
    // The first step after arrival loads the timer with 20, the following ones count it down, and
    // the 20th of those delivers. deliver() leaves the return order, so the zero is not mistaken
    // for a new arrival.
    if (w.orderTimer == 0)
      w.orderTimer = kDeliveryFrames;
    else if (--w.orderTimer == 0)
      deliver(world, w);
  }
}
}  // namespace

Error checkGather(const World& world, const UnitState& worker, const UnitState& resource)
{
  if (!worker.type.isWorker() || !worker.completed)
    return Errors::Incompatible_UnitType;
  // Mineral fields are open to any player, so ownership and completion are tested for refineries
  // only.
  if (resource.type.isMineralField())
    return Errors::None;
  if (!resource.type.isRefinery())
    return Errors::Incompatible_UnitType;
  if (resource.player != worker.player)
    return Errors::Unit_Not_Owned;
  return resource.completed ? Errors::None : Errors::Incompatible_State;
}

// Does not release a claim the worker holds on another resource; that is the task of leaveTrip().
void gather(World& world, int worker, int resource)
{
  UnitState& w = world.unit(worker);
  if (w.carrying != 0)
  {
    // A worker with cargo delivers it first, then goes to its new resource.
    w.gatherResource = resource;
    startReturn(world, w);
    return;
  }
  goToResource(world, w, resource);
}

Error checkReturnCargo(const World& world, const UnitState& worker)
{
  if (!worker.type.isWorker())
    return Errors::Incompatible_UnitType;
  return worker.carrying != 0 ? Errors::None : Errors::Insufficient_Ammo;
}

void returnCargo(World& world, int worker)
{
  startReturn(world, world.unit(worker));
}

int nearestDepot(const World& world, const UnitState& worker)
{
  int best = kNoUnit;
  // The zero is never compared, because the first depot found is accepted at whatever distance.
  // Unlike nextField() this search has no range limit.
  double bestDistance = 0;
  for (int id : world.live())
  {
    const UnitState& d = world.unit(id);
    // A lifted Command Center takes no cargo.
    if (!d.alive || d.player != worker.player || !d.completed || !d.type.isResourceDepot() || d.lifted)
      continue;
    double dist = edgeDistance(worker, d);
    if (best == kNoUnit || dist < bestDistance)
    {
      best = id;
      bestDistance = dist;
    }
  }
  return best;
}

// Together with isGasOrder() this decides which workers step() moves on. An order added to the
// trip has to be listed in one of them, or its workers stand still.
bool isMineralOrder(const UnitState& u)
{
  return u.order == Orders::MoveToMinerals || u.order == Orders::WaitForMinerals ||
         u.order == Orders::MiningMinerals || u.order == Orders::ReturnMinerals;
}

bool isGasOrder(const UnitState& u)
{
  return u.order == Orders::MoveToGas || u.order == Orders::WaitForGas || u.order == Orders::HarvestGas ||
         u.order == Orders::ReturnGas;
}

// Must run before the worker gets its new order, since the tests below read the old one. The
// resource is freed only if this worker holds it: a worker that was merely waiting must not
// release another's claim.
void leaveTrip(World& world, UnitState& worker)
{
  if (world.validUnit(worker.gatherResource))
  {
    UnitState& r = world.unit(worker.gatherResource);
    if (r.gatheredBy == worker.id)
      r.gatheredBy = kNoUnit;
  }
  if (worker.inside && (worker.order == Orders::HarvestGas))
    worker.inside = false;
  if (isMineralOrder(worker) || isGasOrder(worker))
    worker.orderTimer = 0;
}

void step(World& world)
{
  for (int id : world.live())
  {
    UnitState& u = world.unit(id);
    if (u.alive && u.type.isWorker() && (isMineralOrder(u) || isGasOrder(u)))
      stepWorker(world, u);
  }
}
}  // namespace economy
}  // namespace bwsim
