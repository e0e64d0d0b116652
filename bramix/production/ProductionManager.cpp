/*
 * Carries a training request from queue to finished unit. train files it under its maker, update
 * bids 50 on usable buildings of that type, and onOffer binds an accepted building to one request
 * in trainers. Later updates land the building if needed, give the train order, follow the unit
 * being built and release the building once that unit is complete. plannedCounts rises in train
 * and falls at that release, so a request handed back to its queue is still counted. The free
 * functions at the top are shared with the other managers that bid for units.
 */
#include "production/ProductionManager.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/RequestedTypes.h"
#include "core/UnitListRegistry.h"
#include "military/WarManager.h"
#include "production/BuildingPlacer.h"

using namespace BWAPI;

namespace
{
// Lifted Barracks scout or wall off; they come down only late and while the army holds back.
constexpr int BarracksAirborneUntil = 19000;
constexpr int MedicCap = 10, ScienceVesselCap = 7, GhostCap = 9, WorkerCap = 75;

int countOwn(UnitType type)
{
  return static_cast<int>(ownUnits.ofType(type).size());
}
}  // namespace

Player* ownPlayer()
{
  return playerProfile != nullptr ? playerProfile->getPlayer() : Broodwar->self();
}

// A null builder limits the check to conditions of the player as a whole. Minerals, gas and supply
// are not looked at, so callers must test those separately.
bool canBuilderMake(Unit* builder, UnitType type)
{
  Player* self = ownPlayer();
  const UnitType maker = type.whatBuilds().first;
  if (builder != nullptr)
  {
    if (builder->getPlayer() != self || builder->getType() != maker)
      return false;
    const int queued = static_cast<int>(builder->getTrainingQueue().size());
    // Units already aboard and those queued share the limit: 3 Interceptors and 1 queued make 4,
    // which refuses a fifth until Carrier Capacity raises the limit to 8.
    if (builder->getType() == UnitTypes::Protoss_Carrier &&
        builder->getInterceptorCount() + queued >= (self->getUpgradeLevel(UpgradeTypes::Carrier_Capacity) > 0 ? 8 : 4))
      return false;
    if (builder->getType() == UnitTypes::Protoss_Reaver &&
        builder->getScarabCount() + queued >= (self->getUpgradeLevel(UpgradeTypes::Reaver_Capacity) > 0 ? 10 : 5))
      return false;
  }
  UnitType addon = UnitTypes::None;
  for (const auto& [required, count] : type.requiredUnits())
  {
    if (required.isAddon())
      addon = required;
    bool present = self->completedUnitCount(required) >= count;
    // A Hatchery that has morphed is no longer counted as one. With no Hatchery left but one Hive,
    // a need for one Hatchery is still met.
    if (required == UnitTypes::Zerg_Hatchery)
      present = present || self->completedUnitCount(UnitTypes::Zerg_Lair) >= count ||
                self->completedUnitCount(UnitTypes::Zerg_Hive) >= count;
    if (required == UnitTypes::Zerg_Lair)
      present = present || self->completedUnitCount(UnitTypes::Zerg_Hive) >= count;
    if (!present)
      return false;
  }
  if (type.requiredTech() != TechTypes::None && !self->hasResearched(type.requiredTech()))
    return false;
  // The add-on must be attached only if the maker itself carries it. A Siege Tank needs the
  // Machine Shop on this very Factory, whereas a Ghost's Covert Ops belongs to a Science Facility,
  // so the completed count above is enough for a Barracks.
  if (builder != nullptr && addon != UnitTypes::None && addon.whatBuilds().first == maker)
    return builder->getAddon() != nullptr && builder->getAddon()->getType() == addon;
  return true;
}

void holdOffered(UnitArbitrator* arbitrator, UnitController* controller, Unit* unit)
{
  arbitrator->accept(controller, unit);
  // Twice the 50 bid on units merely wanted, so a unit at work is claimed more strongly than a
  // waiting one.
  arbitrator->setBid(controller, unit, 100.0);
}

void releaseOffered(UnitArbitrator* arbitrator, UnitController* controller, Unit* unit)
{
  arbitrator->decline(controller, unit, 0);
  arbitrator->removeBid(controller, unit);
}

void landWhenIdle(BuildingPlacer* placer, Unit* building)
{
  // Waiting for idle keeps a building already on its way from being ordered again. If no site is
  // found nothing is sent, and a later call can try once more.
  if (placer == nullptr || !building->isIdle())
    return;
  const TilePosition at = building->getTilePosition();
  const TilePosition site = placer->getBuildLocation(TilePosition(at.x(), at.y() + 1), building->getType(), 0);
  if (site != TilePositions::None)
    building->land(site);
}

ProductionManager::ProductionManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, BuildingPlacer* buildingPlacer,
                                     RequestedTypes* requestedTypes)
    : arbitrator(arbitrator), requestedTypes(requestedTypes), buildingPlacer(buildingPlacer)
{
}

bool ProductionManager::train(UnitType type, bool requireNoAddon)
{
  const UnitType maker = type.whatBuilds().first;
  if (!maker.canProduce() || type.isBuilding() ||
      (type.getRace() == Races::Zerg && maker != UnitTypes::Zerg_Infested_Command_Center))
    return false;
  trainQueues[maker].push_back({type, requireNoAddon});
  ++plannedCounts[type];
  return true;
}

int ProductionManager::getPlannedCount(UnitType type) const
{
  const auto found = plannedCounts.find(type);
  if (found == plannedCounts.end())
    return 0;
  // A unit finished since the last walk (or while the walk waits to save for an expansion) is
  // already among the game's completed ones: it must not count a second time.
  int count = found->second;
  // With 3 planned Marines, one of them complete but its building not yet released, the result is
  // 2.
  for (const auto& [building, record] : trainers)
    if (record.type == type && record.trainedUnit != nullptr && record.trainedUnit->exists() &&
        record.trainedUnit->isCompleted() && record.trainedUnit->getType() == type)
      --count;
  return count;
}

UnitType ProductionManager::getBuildType(Unit* unit) const
{
  const auto found = trainers.find(unit);
  return found == trainers.end() ? UnitTypes::None : found->second.type;
}

void ProductionManager::onRevoke(Unit* unit, double)
{
  // Losing the bid is treated like losing the building: the request returns to the front of its
  // queue and stays planned.
  onRemoveUnit(unit);
}

std::string ProductionManager::getName() const
{
  return "Production Manager";
}

std::string ProductionManager::getShortName() const
{
  return "Prod";
}

void ProductionManager::onOffer(std::set<Unit*> units)
{
  for (Unit* unit : units)
  {
    std::list<TrainRequest>& queue = trainQueues[unit->getType()];
    auto request = queue.begin();
    // Takes the first request that fits this building and passes over the others, which keep their
    // places. One that forbids an add-on skips a building that has one, even if a later request
    // suits it.
    for (; request != queue.end(); ++request)
      if ((!request->requireNoAddon || unit->getAddon() == nullptr) && canBuilderMake(unit, request->type))
        break;
    if (request == queue.end())
    {
      releaseOffered(arbitrator, this, unit);
      continue;
    }
    TrainerRecord& record = trainers[unit];
    // Starting from a fresh record clears any remembered unit and puts the last attempt at frame
    // -100, so the new request need not wait out an earlier order's delay.
    record = TrainerRecord();
    record.type = request->type;
    record.requireNoAddon = request->requireNoAddon;
    queue.erase(request);
    holdOffered(arbitrator, this, unit);
  }
}

// A capped request is held back, not dropped: update gives no train order but keeps the building
// and the request until the number falls. Types without a cap here are never held back.
bool ProductionManager::isCapped(UnitType type) const
{
  if (type == UnitTypes::Terran_Medic)
    return countOwn(type) >= MedicCap;
  if (type == UnitTypes::Terran_Science_Vessel)
    return countOwn(type) >= ScienceVesselCap;
  if (type == UnitTypes::Terran_Ghost)
    return countOwn(type) >= GhostCap;
  return type.isWorker() && static_cast<int>(ownWorkers.size()) >= WorkerCap;
}

void ProductionManager::update()
{
  bidOnWaitingTypes(arbitrator, this, trainQueues,
                    [this](Unit* unit) { return !unit->isCompleted() || trainers.count(unit) != 0; });

  const int frame = gameState->frame;
  for (auto held = trainers.begin(); held != trainers.end();)
  {
    Unit* building = held->first;
    TrainerRecord& record = held->second;
    if (building->isLifted())
    {
      // With no attack stage reached, a Barracks stays up through frame 19000 and may land from
      // 19001. From attack stage 1 on it stays up at any frame; other building types come down at
      // once.
      const bool staysUp = building->getType() == UnitTypes::Terran_Barracks &&
                           (frame <= BarracksAirborneUntil || (warManager != nullptr && warManager->getAttackStage() >= 1));
      if (!staysUp)
      {
        landWhenIdle(buildingPlacer, building);
        ++held;
        continue;
      }
    }
    // Noted while training is under way, because the completion test below needs the unit after
    // the building has stopped working on it.
    if (building->isTraining() && building->getBuildUnit() != nullptr)
      record.trainedUnit = building->getBuildUnit();

    if (record.trainedUnit == nullptr)
    {
      // Ends the walk for this update, so buildings further on are neither ordered nor released
      // until a later one.
      if (requestedTypes->shouldSaveForExpansion(record.type.mineralPrice()))
        return;
      // An order takes some frames to show in the game, and repeating it sooner could queue a
      // second unit. With a latency of 3 frames, an order given at frame 100 can be repeated from
      // frame 109.
      if (frame > record.lastAttemptFrame + 2 + 2 * Broodwar->getLatencyFrames() && !isCapped(record.type) &&
          Broodwar->canMake(building, record.type))
      {
        building->train(record.type);
        record.lastAttemptFrame = frame;
      }
    }
    else if (record.trainedUnit->isCompleted())
    {
      // Only a finished unit of the requested type fulfils the request. After any other result, or
      // when training stops before completion, the remembered unit is cleared and the request is
      // ordered again.
      if (record.trainedUnit->getType() == record.type)
      {
        arbitrator->removeBid(this, building);
        --plannedCounts[record.type];
        held = trainers.erase(held);
        continue;
      }
      record.trainedUnit = nullptr;
    }
    else if (!building->isTraining())
      record.trainedUnit = nullptr;
    ++held;
  }
}

void ProductionManager::onRemoveUnit(Unit* unit)
{
  const auto held = trainers.find(unit);
  if (held == trainers.end())
    return;
  // Filed by the request's maker, the type the building had when won: a destroyed unit's own
  // type may read Unknown by now.
  trainQueues[held->second.type.whatBuilds().first].push_front({held->second.type, held->second.requireNoAddon});
  trainers.erase(held);
}
