#pragma once
// Every 240 frames slips upgrades, research, units and buildings into the production queue as
// the match demands, beside the build order; on every multiple of 240 it also orders a Bunker
// and a Missile Turret at the defence tile. Most research and training is commanded straight on
// idle buildings; buildings go through the queue at fixed priorities.
#include "core/Declarations.h"
#include "core/CommonManager.h"

#include <BWAPI.h>

#include <map>

class IAdhocBuildOrderManager : public virtual IMacroManager
{
};

class AdhocBuildOrderManager : public virtual IAdhocBuildOrderManager, public MacroManager
{
public:
  // With any argument null it keeps none of them and its frame step does nothing.
  AdhocBuildOrderManager(GameState* gameState, IPlayerProfile* playerProfile,
                         IPlayerProfileResources* playerProfileResources, IPlayerProfileExt* playerProfileExt,
                         BuildingPlacer* buildingPlacer, BaseManager* baseManager, RequestedTypes* requestedTypes,
                         BuildOrderManager* buildOrderManager, ConstructionManager* constructionManager,
                         DefenseManager* defenseManager, IWarManager* warManager,
                         IEnemyWarManagerStrategy* enemyWarManagerStrategy, IWarManagerStrategy* warManagerStrategy);

  void onFrame() override;

  // ---- Research and upgrades ----
  void upgradeAndResearch();
  void upgradeForMechArmy();
  void researchAdvancedTech();

  // ---- Units ----
  void trainUnits();
  void trainNuclearMissiles();
  void trainDropship();
  void trainAntiAir();
  void trainGroundUnits();
  void trainGhosts();
  void trainScienceVessels();
  void trainWithLowGas();

  // ---- Building counts ----
  void buildLateAirFleet();
  void maintainBarracksCount();
  void ensureBarracks();
  void ensureEngineeringBay();
  // True when it queued something.
  bool maintainFactoryCount();

  // ---- Buildings near each base, static defence ----
  void buildProductionBuildings();
  void buildStaticDefense();

  GameState* gameState = nullptr;
  IPlayerProfile* playerProfile = nullptr;
  IPlayerProfileResources* resources = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
  BuildingPlacer* buildingPlacer = nullptr;
  BaseManager* baseManager = nullptr;
  RequestedTypes* requestedTypes = nullptr;
  BuildOrderManager* buildOrderManager = nullptr;
  ConstructionManager* constructionManager = nullptr;
  DefenseManager* defenseManager = nullptr;
  IWarManager* warManager = nullptr;
  IEnemyWarManagerStrategy* enemyWarStrategy = nullptr;
  IWarManagerStrategy* warStrategy = nullptr;
  int lastRunFrame = -11111;
  // Scratch state of one pass, each set by its own step before it is read.
  bool lateAirPhase = false;
  bool infantryTrained = false;
  bool dropshipOrdered = false;
  bool antiAirWanted = false;
  // Frames of the last orders, by base position or defence tile; 0 for none.
  std::map<BWAPI::Position, int> baseTurretFrames;
  std::map<BWAPI::Position, int> baseBunkerFrames;
  std::map<BWAPI::Position, int> baseFactoryFrames;
  std::map<BWAPI::TilePosition, int> defenseTurretFrames;
  std::map<BWAPI::TilePosition, int> defenseBunkerFrames;

private:
  // The enemy's race as the enemy profile knows it; Unknown without one.
  BWAPI::Race enemyRace() const;
};

extern IAdhocBuildOrderManager* adhocBuildOrderManager;
