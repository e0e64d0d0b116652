#pragma once
// The root of the module: creates every manager and shared record in a fixed order, wires them,
// publishes the most used ones, and passes the match start, each frame, the unit events and the
// end on to them in fixed orders.
#include "core/Declarations.h"
#include "core/CommonManager.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

class IMainManager : public virtual ICommonManager
{
public:
  // For a unit that changed owner: its next agent has the new owner.
  virtual void removeUnitAgent(BWAPI::Unit* unit) = 0;
  // Writes the map caches.
  virtual void onGameEnd() = 0;
};

class MainManager : public virtual IMainManager, public CommonManager
{
public:
  // After the terrain analysis: every object, in the order each needs the ones before it.
  MainManager();
  // Every object, in the reverse order of creation.
  ~MainManager() override;
  MainManager(const MainManager&) = delete;
  MainManager& operator=(const MainManager&) = delete;

  void onStart() override;
  void onFrame() override;
  void onUnitComplete(BWAPI::Unit* unit) override;
  void onUnitShow(BWAPI::Unit* unit) override;
  void onUnitHide(BWAPI::Unit* unit) override;
  void onUnitDestroy(BWAPI::Unit* unit) override;
  void removeUnitAgent(BWAPI::Unit* unit) override;
  void onGameEnd() override;

  AllyChat* allyChatObject = nullptr;
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator = nullptr;
  GameState* gameStateObject = nullptr;
  IPlayerProfileResources* playerProfileResources = nullptr;
  ICache* cacheObject = nullptr;
  IAutoObs* autoObsObject = nullptr;
  int* walkability = nullptr;
  GroundDistanceCache* groundDistances = nullptr;
  IPlayerProfile* playerProfileObject = nullptr;
  IPlayerProfileExt* playerProfileExtObject = nullptr;
  IEnemyProfile* enemyProfileObject = nullptr;
  BuildingPlacer* buildingPlacerObject = nullptr;
  RequestedTypes* requestedTypes = nullptr;
  MorphManager* morphManager = nullptr;
  ProductionManager* productionManager = nullptr;
  ConstructionManager* constructionManager = nullptr;
  BorderManager* borderManagerObject = nullptr;
  UnitListRegistry* unitListRegistry = nullptr;
  SweepScanManager* sweepScanManager = nullptr;
  BunkerManager* bunkerManager = nullptr;
  BaseManager* baseManagerObject = nullptr;
  BuildManager* buildManagerObject = nullptr;
  TechManager* techManager = nullptr;
  UpgradeManager* upgradeManager = nullptr;
  RepairerManager* repairerManagerObject = nullptr;
  TransportManager* transportManagerObject = nullptr;
  VultureManager* vultureManager = nullptr;
  ScoutManager* scoutManagerObject = nullptr;
  SupplyManager* supplyManager = nullptr;
  WorkerManager* workerManager = nullptr;
  BuildOrderManager* buildOrderManagerObject = nullptr;
  AdhocBuildOrderManager* adhocBuildOrderManagerObject = nullptr;
  IWorkerProducer* workerProducer = nullptr;
  DefenseManager* defenseManagerObject = nullptr;
  IWarManager* warManagerObject = nullptr;
  IEnemyWarManagerStrategy* enemyWarManagerStrategy = nullptr;
  IWarManagerStrategy* warManagerStrategy = nullptr;
  ExpansionManager* expansionManager = nullptr;
  MicroManager* microManager = nullptr;
  StrategyManager* strategyManager = nullptr;

  // Start and frame work; off for the match once no custom file was found.
  bool enabled = true;
  bool autoObsEnabled = false;
  bool playerProfileEnabled = false;
  bool enemyProfileEnabled = false;
  bool warManagerEnabled = false;
  bool repairerManagerEnabled = false;
  bool transportManagerEnabled = false;
  bool vultureManagerEnabled = false;
  bool sweepScanManagerEnabled = false;
  bool bunkerManagerEnabled = false;
  bool adhocBuildOrderManagerEnabled = false;
  bool bidOverlay = false;

private:
  void updateManagers();
  void drawBids();
};

// The host's command latency in frames, read at the start.
extern int latencyFrames;
// The current frame, copied for the unit agents every worked frame.
extern int frameCopy;
