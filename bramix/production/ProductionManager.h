#pragma once
// Trains units in the production buildings it bids for: requests wait in a queue per producing
// building type, each building won is given the first request it can make, trains it and is
// released when the unit is complete. A lost building sends its request back to the front.
#include "core/Declarations.h"
#include "core/UnitListRegistry.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <list>
#include <map>

class ProductionManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  struct TrainRequest
  {
    BWAPI::UnitType type;
    bool requireNoAddon;
  };
  struct TrainerRecord
  {
    BWAPI::UnitType type;
    bool requireNoAddon = false;
    int lastAttemptFrame = -100;
    BWAPI::Unit* trainedUnit = nullptr;
  };

  ProductionManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, BuildingPlacer* buildingPlacer,
                    RequestedTypes* requestedTypes);

  // False for a building, a Zerg unit (but of an Infested Command Center) or a maker that
  // produces nothing.
  bool train(BWAPI::UnitType type, bool requireNoAddon);
  int getPlannedCount(BWAPI::UnitType type) const;
  // The type assigned to a held building; None for any other unit.
  BWAPI::UnitType getBuildType(BWAPI::Unit* unit) const;

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // A held building is lost: its request goes back to the front of its queue.
  void onRemoveUnit(BWAPI::Unit* unit);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  RequestedTypes* requestedTypes;
  std::map<BWAPI::UnitType, std::list<TrainRequest>> trainQueues;
  std::map<BWAPI::Unit*, TrainerRecord> trainers;
  BuildingPlacer* buildingPlacer;
  std::map<BWAPI::UnitType, int> plannedCounts;

private:
  // False when a cap on the type's number holds it back.
  bool isCapped(BWAPI::UnitType type) const;
};

// Whether the own player can make the type now, with the builder when one is given: the
// builder's owner and type, carrier and reaver capacity, the required units (a Lair or Hive
// standing in for a Hatchery, a Hive for a Lair), the required tech and the builder's add-on.
bool canBuilderMake(BWAPI::Unit* builder, BWAPI::UnitType type);
// A lifted building lands, once idle, at the site the placer finds for its type one tile below.
void landWhenIdle(BuildingPlacer* placer, BWAPI::Unit* building);
// The own player: the profile's, or the game's before a profile exists.
BWAPI::Player* ownPlayer();

// ---- The bidding the production, morph, tech and upgrade managers share ----
using UnitArbitrator = Arbitrator::Arbitrator<BWAPI::Unit*, double>;
using UnitController = Arbitrator::Controller<BWAPI::Unit*, double>;
// An offered unit taken for a request: accepted, and the bid raised to 100.
void holdOffered(UnitArbitrator* arbitrator, UnitController* controller, BWAPI::Unit* unit);
// An offered unit no request fits: declined and the bid withdrawn.
void releaseOffered(UnitArbitrator* arbitrator, UnitController* controller, BWAPI::Unit* unit);
// 50 on every usable own unit whose type has requests waiting, unless skip says otherwise.
template <class Queues, class Skip>
void bidOnWaitingTypes(UnitArbitrator* arbitrator, UnitController* controller, const Queues& queues, Skip skip);

template <class Queues, class Skip>
void bidOnWaitingTypes(UnitArbitrator* arbitrator, UnitController* controller, const Queues& queues, Skip skip)
{
  for (BWAPI::Unit* unit : ownUsableUnits)
  {
    const auto queue = queues.find(unit->getType());
    if (queue != queues.end() && !queue->second.empty() && !skip(unit))
      arbitrator->setBid(controller, unit, 50.0);
  }
}
