#pragma once
// Trains the units that are not buildings: each order waits in the queue of its builder type
// until a completed building of that type that can make it is bid for, offered and taken;
// then the building is told to train it (again every 2 x latency frames until it does) and
// is released once the unit is completed. A producer lost or taken away puts its order back
// at the end of its queue.
#include "arbitrator/Arbitrator.h"
#include "production/BuildingPlacer.h"

#include <BWAPI.h>

#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>

class ProductionManager : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  ProductionManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, BuildingPlacer* placer);

  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onRevoke(BWAPI::Unit* unit, double bid) override;
  void update() override;
  std::string getName() const override { return "Production Manager"; }
  std::string getShortName() const override { return "Prod"; }

  // False for a building or a type whose builder cannot produce; else the order is queued.
  // With noAddon the unit must come from a producer without an add-on.
  bool train(BWAPI::UnitType type, bool noAddon);
  // Ordered and not yet completed.
  int getPlannedCount(BWAPI::UnitType type) const;
  // What that producer was taken for; None when it holds no order.
  BWAPI::UnitType getBuildType(BWAPI::Unit* unit) const;
  void onRemoveUnit(BWAPI::Unit* unit);
  // The prerequisites stand, and the producer (when given) is the own builder type carrying
  // the add-on the type needs of it.
  static bool canMakeNow(BWAPI::Unit* producer, BWAPI::UnitType type);

  typedef std::pair<BWAPI::UnitType, bool> Order;  // type, noAddon
  const std::list<Order>& queueOf(BWAPI::UnitType builderType) { return productionQueues[builderType]; }

private:
  struct Producer
  {
    BWAPI::UnitType type;
    bool noAddon = false;
    BWAPI::Unit* madeUnit = nullptr;
    int lastTrainFrame = -100;
  };

  // Advances one producer; false once it is done and forgotten.
  bool step(BWAPI::Unit* producer, Producer& record);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  BuildingPlacer* buildingPlacer;
  std::map<BWAPI::UnitType, std::list<Order>> productionQueues;
  std::map<BWAPI::Unit*, Producer> producingUnits;
  std::map<BWAPI::UnitType, int> plannedCount;
};
