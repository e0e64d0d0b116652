#pragma once
// The module object: it owns the unit Arbitrator and the registry of managers. onStart greets,
// applies the speed settings, analyses the map and makes the managers; every frame they update
// in a fixed order and the Arbitrator hands out the units bid for; unit events go to the
// managers that keep units.
#include "arbitrator/Arbitrator.h"

#include <BWAPI.h>

#include <map>
#include <string>

class BaseManager;
class BorderManager;
class BuildManager;
class BuildOrderManager;
class EnemyBuildingTracker;
class GamePlanManager;
class SupplyManager;
class TechManager;
class UnitGroupManager;
class UpgradeManager;
class WorkerManager;

namespace ostrevan
{
class AgentManager;
class BaseGuardManager;
class RepairManager;

class AIModule : public BWAPI::AIModule
{
public:
  // Registry keys.
  enum Key
  {
    WorkerManagerKey = 0,
    BaseManagerKey = 1,
    BuildManagerKey = 2,
    TechManagerKey = 3,
    UpgradeManagerKey = 4,
    SupplyManagerKey = 5,
    BuildOrderManagerKey = 6,
    UnitGroupManagerKey = 7,
    BorderManagerKey = 8,
    AgentManagerKey = 9,
    EnemyBuildingTrackerKey = 10,
    BaseGuardManagerKey = 11,
    RepairManagerKey = 12,
  };

  explicit AIModule(BWAPI::Game* game);
  ~AIModule() override;

  void onStart() override;
  // Writes the result file only when writeResultEnabled is set, which nothing does.
  void onEnd(bool isWinner) override;
  void onFrame() override;
  // Typed text: echoed, then obeyed when it is one of the commands.
  void onSendText(std::string text) override;
  void onUnitDiscover(BWAPI::Unit* unit) override;
  void onUnitEvade(BWAPI::Unit* unit) override;
  void onUnitCreate(BWAPI::Unit* unit) override;
  void onUnitDestroy(BWAPI::Unit* unit) override;
  void onUnitMorph(BWAPI::Unit* unit) override;
  void onUnitRenegade(BWAPI::Unit* unit) override;

  // The manager under the key; null when none is registered there.
  void* getManager(int key) const;
  void applySpeedSettings();
  void updateAutoCamera();
  // For tests of single managers in a match: the module plays on without its game plan.
  void dropGamePlan();

  BWAPI::Game* getGame() const { return game; }
  Arbitrator::Arbitrator<BWAPI::Unit*, double>& getArbitrator() { return arbitrator; }
  BuildManager* getBuildManager() const { return buildManager; }
  AgentManager* getAgentManager() const { return agentManager; }
  EnemyBuildingTracker* getEnemyBuildingTracker() const { return enemyBuildingTracker; }
  GamePlanManager* getGamePlanManager() const { return gamePlanManager; }
  bool isDebug() const { return debug; }
  bool isAutoCamera() const { return autoCamera; }

private:
  BWAPI::Game* game;
  bool debug = false;
  bool autoCamera = true;
  bool guiEnabled = true;
  int localSpeed = 0;
  int frameSkip = 8;
  bool writeResultEnabled = false;
  Arbitrator::Arbitrator<BWAPI::Unit*, double> arbitrator;
  std::map<int, void*> managerRegistry;
  WorkerManager* workerManager = nullptr;
  BaseManager* baseManager = nullptr;
  BuildManager* buildManager = nullptr;
  TechManager* techManager = nullptr;
  UpgradeManager* upgradeManager = nullptr;
  SupplyManager* supplyManager = nullptr;
  BuildOrderManager* buildOrderManager = nullptr;
  UnitGroupManager* unitGroupManager = nullptr;
  BorderManager* borderManager = nullptr;
  AgentManager* agentManager = nullptr;
  EnemyBuildingTracker* enemyBuildingTracker = nullptr;
  BaseGuardManager* baseGuardManager = nullptr;
  RepairManager* repairManager = nullptr;
  GamePlanManager* gamePlanManager = nullptr;
};
} // namespace ostrevan
