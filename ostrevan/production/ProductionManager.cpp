/*
 * Matches queued training orders to producer buildings and follows each until its unit is
 * completed. train puts an order in productionQueues and raises plannedCount; update bids 50 for
 * free buildings with a waiting order, onOffer moves the first order the building can make into
 * producingUnits, and step then drives it. An order thus sits either in a queue or in
 * producingUnits, and plannedCount covers both until step sees the unit completed.
 */
#include "production/ProductionManager.h"

#include "production/Landing.h"

using namespace BWAPI;

ProductionManager::ProductionManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, BuildingPlacer* placer)
    : arbitrator(arbitrator), buildingPlacer(placer)
{
}

bool ProductionManager::train(UnitType type, bool noAddon)
{
  const UnitType builder = type.whatBuilds().first;
  if (!builder.canProduce() || type.isBuilding())
    return false;
  productionQueues[builder].push_back(Order(type, noAddon));
  ++plannedCount[type];
  return true;
}

int ProductionManager::getPlannedCount(UnitType type) const
{
  auto found = plannedCount.find(type);
  return found == plannedCount.end() ? 0 : found->second;
}

UnitType ProductionManager::getBuildType(Unit* unit) const
{
  auto found = producingUnits.find(unit);
  return found == producingUnits.end() ? UnitTypes::None : found->second.type;
}

void ProductionManager::onRemoveUnit(Unit* unit)
{
  auto found = producingUnits.find(unit);
  if (found == producingUnits.end())
    return;
  // The order goes back while plannedCount stays as it is: the unit is still owed, and raising the
  // count again would count it twice.
  productionQueues[unit->getType()].push_back(Order(found->second.type, found->second.noAddon));
  producingUnits.erase(found);
}

void ProductionManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

bool ProductionManager::canMakeNow(Unit* producer, UnitType type)
{
  Player* self = Broodwar->self();
  const UnitType builderType = type.whatBuilds().first;
  if (producer != nullptr && (producer->getPlayer() != self || producer->getType() != builderType))
    return false;
  UnitType addon = UnitTypes::None;
  for (const auto& required : type.requiredUnits())
  {
    if (self->completedUnitCount(required.first) < required.second)
      return false;
    if (required.first.isAddon())
      addon = required.first;
  }
  if (type.requiredTech() != TechTypes::None && !self->hasResearched(type.requiredTech()))
    return false;
  // The add-on must hang on this very producer only when the producer's type builds it. A Siege
  // Tank needs a Machine Shop, built by the Factory that trains it, so that Factory must carry
  // one; a Ghost needs a Covert Ops, built by the Science Facility, so the completed count above
  // is enough.
  if (producer == nullptr || addon == UnitTypes::None || addon.whatBuilds().first != builderType)
    return true;
  return producer->getAddon() != nullptr && producer->getAddon()->getType() == addon;
}

void ProductionManager::update()
{
  for (Unit* unit : Broodwar->self()->getUnits())
  {
    // A building already in producingUnits is passed over, or its bid of 100 would fall back to
    // 50.
    auto queue = productionQueues.find(unit->getType());
    if (queue != productionQueues.end() && !queue->second.empty() && unit->isCompleted() &&
        producingUnits.count(unit) == 0)
      arbitrator->setBid(this, unit, 50);
  }
  for (auto producer = producingUnits.begin(); producer != producingUnits.end();)
  {
    if (step(producer->first, producer->second))
      ++producer;
    else
      producer = producingUnits.erase(producer);
  }
}

bool ProductionManager::step(Unit* producer, Producer& record)
{
  if (producer->isLifted())
  {
    landNearby(producer, buildingPlacer);
    return true;
  }
  // Noted while training runs, because completion is read from the unit itself in a later frame.
  if (producer->isTraining() && producer->getBuildUnit() != nullptr)
    record.madeUnit = producer->getBuildUnit();
  if (record.madeUnit != nullptr)
  {
    Unit* made = record.madeUnit;
    if (made->isCompleted())
    {
      if (made->getType() == record.type)
      {
        arbitrator->removeBid(this, producer);
        --plannedCount[record.type];
        return false;
      }
      record.madeUnit = nullptr;
    }
    else
    {
      // Something else is in training: it goes, so that the order's unit can start.
      if (made->exists() && made->getType() != record.type)
        producer->cancelTrain(-2);
      // Training stopped with the unit incomplete, so it is forgotten and a later update can train
      // again.
      if (!producer->isTraining())
        record.madeUnit = nullptr;
    }
    return true;
  }
  const int now = Broodwar->getFrameCount();
  // The gap gives the last command time to take effect: with a latency of 3, one sent at frame 100
  // is repeated at 107 at the earliest.
  if (now - record.lastTrainFrame > 2 * Broodwar->getLatency() && Broodwar->canMake(producer, record.type))
  {
    producer->train(record.type);
    record.lastTrainFrame = now;
  }
  return true;
}

void ProductionManager::onOffer(std::set<Unit*> units)
{
  for (Unit* unit : units)
  {
    std::list<Order>& queue = productionQueues[unit->getType()];
    auto order = queue.begin();
    for (; order != queue.end(); ++order)
      if (canMakeNow(unit, order->first) && !(order->second && unit->getAddon() != nullptr))
        break;
    if (order == queue.end())
    {
      // Not final: update bids 50 for the building again while its queue holds an order.
      arbitrator->decline(this, unit, 0);
      arbitrator->removeBid(this, unit);
      continue;
    }
    Producer record;
    record.type = order->first;
    record.noAddon = order->second;
    producingUnits[unit] = record;
    queue.erase(order);
    arbitrator->accept(this, unit);
    arbitrator->setBid(this, unit, 100);
  }
}
