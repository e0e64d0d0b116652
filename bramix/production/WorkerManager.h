#pragma once
// Keeps the workers no other controller needs busy gathering: it bids on every own worker,
// spreads those it holds over the mineral fields and refineries of the active bases (leaving a
// threatened base, keeping the gas share in line with the stock), moves each to its new
// resource at a safe moment, sends loaded ones home and estimates the income.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

class Base;

struct WorkerRecord
{
  // Where the worker is kept now; it follows assignedResource at a safe moment.
  BWAPI::Unit* miningResource = nullptr;
  BWAPI::Unit* assignedResource = nullptr;
  int lastCargoCheckFrame = 0;
};

class WorkerManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  WorkerManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                IPlayerProfileExt* playerProfileExt, BaseManager* baseManager);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Forgets a destroyed own worker; an own refinery's workers lose it as their resource.
  void onRemoveUnit(BWAPI::Unit* unit);

  // Quotas from scratch over the active bases, then the workers that must move are moved.
  void rebalanceWorkers();
  // Moves the idle, strayed, unassigned and over-quota workers to the open places, nearest first.
  void assignWorkersToResources();

  // Sent to while no base offers a mineral field.
  BWAPI::Unit* fallbackMineral = nullptr;
  std::map<BWAPI::Unit*, WorkerRecord> workerRecords;
  std::map<BWAPI::Unit*, std::vector<BWAPI::Unit*>> resourceWorkers;
  std::map<BWAPI::Unit*, Base*> resourceBases;
  std::map<BWAPI::Unit*, int> resourceQuotas;
  // Every usable base's best field before any base's second best; spare workers go round it.
  std::vector<std::pair<BWAPI::Unit*, int>> mineralQueue;
  unsigned int mineralQueueIndex = 0;
  int lastRebalanceFrame = 0;
  std::set<Base*> rebalancedBases;
  int workersPerRefinery = 3;
  // Per frame.
  double mineralIncomeRate = 0.0;
  double gasIncomeRate = 0.0;
  // The workers wanted: 2 per mineral field and 3 per refinery of the usable bases.
  int wantedWorkerCount = 0;

  // The largest share of the workers that refineries may take, by the stock of minerals and gas.
  double gasShare() const;

private:
  bool isEndangered(Base* base, const UnitGroup& threats) const;
  // Gives the refinery workers while the gas share and the spare workers allow.
  void fillRefinery(BWAPI::Unit* refinery, unsigned int workers, unsigned int& remaining, double share,
                    bool mineralsQueued);
  void mineFarAway();
  void keepGathering(BWAPI::Unit* worker, WorkerRecord& record);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  GameState* gameState;
  IPlayerProfileExt* playerProfileExt;
  BaseManager* baseManager;
};

// Called by the module's frame between the managers' work and the unit agents'; it does nothing.
void frameHook();
