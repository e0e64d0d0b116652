/*
 * Runs a two-state alarm around the base position. update() compares intruders with the army
 * nearby and, on the change to alert, bids for workers; they arrive later through onOffer and get
 * their attack orders on frames divisible by 50. When the intruders are gone, releaseDefenders
 * hands the workers back and the alarm resets. The defenders set also steers the flow: while it is
 * empty, a strong enough army keeps the guard out of the fight.
 */
#include "guard/BaseGuardManager.h"

#include "module/AIModule.h"
#include "units/UnitGroupManager.h"

using namespace BWAPI;

namespace ostrevan
{
namespace
{
// Higher than the worker manager's 10 and the repair manager's 90, so defence wins a worker from
// both.
const double defenderBid = 100.0;
// Gas is only worth its three workers when more than this many were taken from mining.
const int fewestForGas = 8;
const int gasWorkers = 3;
const int resourceReach = 1000;

// The intruder nearest to the unit by straight-line distance (the first of equals), or null
// when none is closer than 10000.
Unit* nearestIntruder(Unit* unit, const UnitGroup& intruders)
{
  Unit* nearest = nullptr;
  double best = 10000;
  for (Unit* intruder : intruders)
  {
    const double distance = unit->getPosition().getDistance(intruder->getPosition());
    if (distance < best)
    {
      best = distance;
      nearest = intruder;
    }
  }
  return nearest;
}

Unit* first(const UnitGroup& units)
{
  return units.empty() ? nullptr : *units.begin();
}
} // namespace

BaseGuardManager::BaseGuardManager(AIModule* module, Position base)
    : module(module), game(module->getGame()), arbitrator(&module->getArbitrator()), basePosition(base)
{
}

void BaseGuardManager::onOffer(std::set<Unit*> units)
{
  for (Unit* unit : units)
  {
    arbitrator->accept(this, unit);
    defenders.insert(unit);
  }
}

void BaseGuardManager::onRevoke(Unit* unit, double)
{
  defenders.erase(unit);
}

void BaseGuardManager::update()
{
  const int frame = game->getFrameCount();
  if (frame < 10)
    return;
  const UnitGroup near(game->getUnitsInRadius(basePosition, guardRadius));
  Player* self = game->self();
  const UnitGroup army = near(self)(49)(13).exclude(69).exclude(63);
  const UnitGroup intruders = near.notOwnedBy(self).exclude(72).exclude(51);

  // The strength test applies only while no defenders are held; a defence under way runs on until
  // the intruders are gone.
  if (defenders.empty())
  {
    // An army of its own is left to fight; late in the match any army at all is.
    const bool weak = army.size() <= intruders.size() / 2;
    // The halving drops the remainder: against 5 intruders an army of 2 is weak and one of 3 is
    // not. Against a single intruder only an empty army is weak.
    if (!weak || (frame > 10000 && !army.empty()))
      return;
  }

  if (intruders.empty())
  {
    if (alert)
    {
      alert = false;
      releaseDefenders();
      game->printf("Base is safe.");
    }
  }
  else if (!alert)
  {
    alert = true;
    requestDefenders(intruders);
    game->printf("Base alert!");
  }
  else if (frame % 50 == 0)
  {
    // Renewed bids also reach workers finished since the alarm began, and the defenders pick their
    // nearest intruder again as positions change.
    requestDefenders(intruders);
    for (Unit* defender : defenders)
      if (Unit* target = nearestIntruder(defender, intruders))
        defender->attack(target);
  }

  if (alert)
    draw();
}

void BaseGuardManager::requestDefenders(const UnitGroup& intruders)
{
  const UnitGroup workers = selectAllOwn()(63)(13).exclude(14);
  const UnitGroup intrudingWorkers = intruders(63);
  if (!intrudingWorkers.empty() && intruders(139).empty() && intruders(191).empty())
  {
    // Scouting workers: one of ours for each.
    size_t wanted = intrudingWorkers.size();
    // Stops at whichever runs out first, the own workers or the number wanted.
    for (auto it = workers.begin(); it != workers.end() && wanted > 0; ++it, --wanted)
      arbitrator->setBid(this, *it, defenderBid);
  }
  else
    bidOnUnits(workers, defenderBid);
}

void BaseGuardManager::releaseDefenders()
{
  Player* self = game->self();
  Unit* refinery = first(UnitGroup(game->getUnitsInRadius(basePosition, resourceReach))(62)(self));
  // Counted before any orders go out, since the total decides about gas: 9 workers send 3 to the
  // refinery and 6 to minerals, while 8 all go to minerals.
  int workers = 0;
  for (Unit* defender : defenders)
    if (defender->getType().isWorker())
      ++workers;

  int sentToGas = 0;
  for (Unit* defender : defenders)
  {
    defender->stop();
    if (defender->getType().isWorker())
    {
      if (sentToGas < gasWorkers && refinery != nullptr && workers > fewestForGas)
      {
        defender->gather(refinery);
        ++sentToGas;
      }
      else if (Unit* mineral = first(UnitGroup(game->getUnitsInRadius(defender->getPosition(), resourceReach))(238)))
        defender->gather(mineral);
    }
    arbitrator->removeBid(this, defender);
  }
  // The set is emptied at once instead of waiting for onRevoke, whose later erase of an absent
  // unit does nothing.
  defenders.clear();
}

void BaseGuardManager::draw()
{
  game->drawCircleMap(basePosition.x(), basePosition.y(), guardRadius, Colors::Red);
  for (Unit* defender : defenders)
  {
    const Position at = defender->getPosition();
    game->drawCircleMap(at.x(), at.y(), 30, Colors::Green);
    Unit* target = defender->getOrderTarget();
    if (defender->getOrder() == Orders::AttackMove && target != nullptr)
    {
      const Position to = target->getPosition();
      game->drawLineMap(at.x(), at.y(), to.x(), to.y(), Colors::Red);
    }
  }
}

bool BaseGuardManager::bidOnUnits(const UnitGroup& units, double bid)
{
  bool any = false;
  // setBid stands left of the ||, so it runs for every unit. With the operands swapped, the first
  // success would skip the remaining bids.
  for (Unit* unit : units)
    any = arbitrator->setBid(this, unit, bid) || any;
  return any;
}
} // namespace ostrevan
