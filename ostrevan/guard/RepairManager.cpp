/*
 * Works as a slow loop over two sets, the damaged buildings and the repair men. A pass refreshes
 * the damage list, then either withdraws the bids or asks for more men and orders the idle ones to
 * repair. Men join through onOffer after the Arbitrator's hand-out, so they get their repair order
 * on a later pass.
 */
#include "guard/RepairManager.h"

#include "module/AIModule.h"
#include "units/UnitGroupManager.h"

using namespace BWAPI;

namespace ostrevan
{
namespace
{
const size_t mostRepairMen = 3;
// Above the worker manager's 10 but below the guard's 100, so an alarm can take repair men away.
const double repairBid = 90.0;
// Repairs cost minerals; below this the bank is kept for other work.
const int fewestMinerals = 100;

bool isWhole(Unit* unit)
{
  return unit->getHitPoints() == unit->getType().maxHitPoints();
}
} // namespace

RepairManager::RepairManager(AIModule* module)
    : module(module), game(module->getGame()), arbitrator(&module->getArbitrator())
{
}

void RepairManager::onOffer(std::set<Unit*> units)
{
  for (Unit* unit : units)
  {
    // The set grows inside the loop, so an offer of ten workers to an empty crew yields three men
    // and seven refusals.
    if (unit->getType().isWorker() && repairMen.size() < mostRepairMen)
    {
      arbitrator->accept(this, unit);
      repairMen.insert(unit);
      unit->stop();
      game->printf("Repair man acquired :)");
    }
    else
      arbitrator->decline(this, unit, 0);
  }
}

void RepairManager::onRevoke(Unit* unit, double)
{
  repairMen.erase(unit);
}

void RepairManager::update()
{
  const int frame = game->getFrameCount();
  if (frame < 10 || frame % 30 != 13)
    return;
  findDamagedUnits();

  if (damagedUnits.empty())
  {
    // The Arbitrator takes each back at its next hand-out; onRevoke then forgets it.
    for (Unit* man : repairMen)
    {
      arbitrator->removeBid(this, man);
      game->printf("Firing repair man.");
      const UnitGroup minerals = UnitGroup(game->getUnitsInRadius(man->getPosition(), 1000))(238);
      if (!minerals.empty())
        man->gather(*minerals.begin());
    }
    return;
  }

  // With exactly 100 minerals no new bids or orders go out; men already repairing are not stopped.
  if (game->self()->minerals() <= fewestMinerals)
    return;
  // Bids for more workers than it needs; onOffer turns the extra ones away.
  if (repairMen.size() < mostRepairMen)
    for (Unit* worker : selectAllOwn()(63)(13).exclude(14))
      arbitrator->setBid(this, worker, repairBid);
  Unit* target = *damagedUnits.begin();
  // Men at work are left alone, as a new order would interrupt them.
  for (Unit* man : repairMen)
    if (!man->isRepairing())
      man->repair(target);
}

void RepairManager::findDamagedUnits()
{
  for (Unit* building : selectAllOwn()(69).exclude(14))
    if (!isWhole(building))
      damagedUnits.insert(building);
  // Drops buildings repaired since the last pass; erase returns the next element, which keeps the
  // loop valid.
  for (auto it = damagedUnits.begin(); it != damagedUnits.end();)
    it = isWhole(*it) ? damagedUnits.erase(it) : std::next(it);
}

void RepairManager::onRemoveUnit(Unit* unit)
{
  if (repairMen.count(unit) != 0)
  {
    arbitrator->removeBid(this, unit);
    repairMen.erase(unit);
    game->printf("Repair man killed :(");
  }
  else
    damagedUnits.erase(unit);
}

void RepairManager::draw()
{
  for (Unit* unit : damagedUnits)
    game->drawCircleMap(unit->getPosition().x(), unit->getPosition().y(), 50, Colors::Cyan);
  for (Unit* man : repairMen)
    game->drawCircleMap(man->getPosition().x(), man->getPosition().y(), 50, Colors::Red);
}
} // namespace ostrevan
