#pragma once
// Holds every own worker no other manager bids more for, spreads them over the mineral fields
// and refineries of the active bases (each field's slots by value, the distances solved as
// an assignment), keeps them gathering and returning their cargo, measures the income per
// frame for the production queue, and asks the queue for workers up to 2 per field and 3 per
// geyser while autoBuild is on.
#include "arbitrator/Arbitrator.h"
#include "economy/Base.h"

#include <BWAPI.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class BaseManager;
class BuildOrderManager;

class WorkerManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  explicit WorkerManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator) : arbitrator(arbitrator) {}

  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onRevoke(BWAPI::Unit* unit, double bid) override;
  void update() override;
  std::string getName() const override { return "Worker Manager"; }
  std::string getShortName() const override { return "Work"; }

  void onRemoveUnit(BWAPI::Unit* unit);
  void rebalanceWorkers();
  void setBaseManager(BaseManager* manager) { baseManager = manager; }
  void setBuildOrderManager(BuildOrderManager* manager) { buildOrderManager = manager; }

  struct WorkerRecord
  {
    BWAPI::Unit* currentResource = nullptr;
    BWAPI::Unit* assignedResource = nullptr;
    int lastReturnFrame = 0;
  };
  const std::map<BWAPI::Unit*, WorkerRecord>& getWorkers() const { return workers; }
  int desiredOn(BWAPI::Unit* resource) const;
  const std::vector<std::pair<BWAPI::Unit*, int>>& getResourceSlots() const { return resourceSlots; }

  double mineralRate = 0, gasRate = 0;  // income per frame
  bool autoBuild = false;
  int autoBuildPriority = 80;
  int wantedWorkerCount = 0;

private:
  void assignWorkersToResources();
  void stepWorker(BWAPI::Unit* worker, WorkerRecord& record, int now);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  BaseManager* baseManager = nullptr;
  BuildOrderManager* buildOrderManager = nullptr;
  std::map<BWAPI::Unit*, WorkerRecord> workers;
  std::map<BWAPI::Unit*, std::set<BWAPI::Unit*>> workersOnResource;
  std::map<BWAPI::Unit*, Base*> resourceBase;
  std::map<BWAPI::Unit*, int> desiredWorkers;
  std::vector<std::pair<BWAPI::Unit*, int>> resourceSlots;  // mineral, value; largest first
  int nextSlot = 0;
  std::set<Base*> activeBasesSeen;
  int lastRebalanceFrame = 0;
  int workersPerRefinery = 3;
};
