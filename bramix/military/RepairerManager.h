#pragma once
// Keeps a small crew of SCVs that repair damaged Bunkers, buildings and machines, stand by
// loaded Bunkers under threat and, with nothing to repair, resume abandoned constructions,
// build turrets and Bunkers near the army or follow it. It gets its SCVs only by outbidding
// the worker manager and gives them back with a bid of 0.
#include "core/Declarations.h"
#include "core/UnitGroup.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <map>

enum class RepairerState
{
  Idle = 0,
  // These two last one frame: the next step makes them Idle again.
  FollowingArmy = 1,
  RepairingUnit = 2,
  RepairingBunker = 3,
  RepairingBuilding = 4,
  Building = 5,
};

struct RepairerInfo
{
  BWAPI::Unit* target = nullptr;
  RepairerState state = RepairerState::Idle;
};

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
  // Does nothing while a collaborator is missing.
  void update() override;
  void addUnit(BWAPI::Unit* unit) override;
  bool hasUnit(BWAPI::Unit* unit) override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Drops an own unit from the repairers (bid 0) and from the repair targets.
  void onRemoveUnit(BWAPI::Unit* unit);
  // Repairers at work on a target that still exists.
  int countRepairersOf(BWAPI::Unit* target);
  // The given repairer, or one chosen by the release rules; false when none went.
  bool releaseRepairer(BWAPI::Unit* unit);

  void bidForWorkers(double bid);
  void releaseSurplusRepairers();
  void refreshRepairTargets();
  // The first target of the list near the position; UnitTypes::None means any type.
  BWAPI::Unit* findRepairTarget(bool buildingsOnly, BWAPI::UnitType type, BWAPI::Position near);
  // True while the repairer stays on the target.
  bool orderRepair(BWAPI::Unit* repairer, BWAPI::Unit* target);
  void updateRepairers();
  void resetRepairer(BWAPI::Unit* unit);
  void employIdleRepairer(BWAPI::Unit* repairer);

  // Written from outside: the production side, the expansion manager, the war manager and its
  // strategy, the settings.
  int turretStage = 0;
  bool expansionMode = false;
  bool bunkerRepairersEnabled = true;

  // Read by tests.
  bool lowMineralsNoted = false;
  unsigned int wantedRepairers = 0;
  std::map<BWAPI::Unit*, RepairerInfo> repairers;
  UnitGroup repairTargets;
  std::map<BWAPI::Unit*, int> nextBidCheck;
  std::map<BWAPI::Unit*, int> lastActiveFrame;
  std::map<BWAPI::Unit*, int> lastBuildAttempt;
  std::map<BWAPI::Unit*, int> lastRepairOrder;
  std::map<BWAPI::Unit*, int> lastSeenMoving;

private:
  bool hasCollaborators() const;
  // Out of the crew with bid 0, whoever owns it now.
  void dropRepairer(BWAPI::Unit* unit);
  bool isBusyWorker(BWAPI::Unit* unit) const;
  bool needsRepair(BWAPI::Unit* unit, int frame);
  bool isKeptFromRepair(BWAPI::Unit* unit);
  bool allowsTurretHere(BWAPI::Unit* repairer, int minerals);
  bool isAwayFromHomeAndBases(BWAPI::Unit* repairer);
  // The placer's site near the repairer, when the game agrees; the attempt is stamped anyway.
  void buildNear(BWAPI::Unit* repairer, BWAPI::UnitType type, int maxDistance);
  int minerals() const;
  int frame() const;

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator = nullptr;
  IPlayerProfile* playerProfile = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
  BuildingPlacer* buildingPlacer = nullptr;
  BuildManager* buildManager = nullptr;
  WorkerManager* workerManager = nullptr;
  VultureManager* vultureManager = nullptr;
  IEnemyWarManagerStrategy* enemyWarManagerStrategy = nullptr;
};

// Published by MainManager.
extern RepairerManager* repairerManager;
