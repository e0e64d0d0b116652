/*
 * Declares a controller for the unit arbitrator: units are offered to it through onOffer and taken
 * from it through onRevoke, while update is the step that drives it. Its settings are plain public
 * fields that other code can write directly, and an instance is reached through the global pointer
 * at the end.
 */
#pragma once
// Takes SCVs to repair damaged units and buildings.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

class RepairerManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  RepairerManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, IPlayerProfile* playerProfile,
                  IPlayerProfileExt* playerProfileExt, BuildingPlacer* buildingPlacer, WorkerManager* workerManager,
                  BuildManager* buildManager, VultureManager* vultureManager,
                  IEnemyWarManagerStrategy* enemyWarManagerStrategy);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Drops an own unit from the repairers.
  void onRemoveUnit(BWAPI::Unit* unit);

  bool bunkerRepairersEnabled = true;
  int wantedRepairers = 0;
  // Repairers also serve the expansion.
  bool expansionMode = false;

private:
  // Plain pointers: the class declares no destructor, so destroying the manager frees none of
  // these objects.
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  IPlayerProfile* playerProfile;
  IPlayerProfileExt* playerProfileExt;
  BuildingPlacer* buildingPlacer;
  WorkerManager* workerManager;
  BuildManager* buildManager;
  VultureManager* vultureManager;
  IEnemyWarManagerStrategy* enemyWarManagerStrategy;
};

// Published by MainManager.
extern RepairerManager* repairerManager;
