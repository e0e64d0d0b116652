#pragma once
// Gathers the army into attack waves and leads them: harassment first, then mass attacks in
// stages. It also drives the flying scouting building.
#include "core/Declarations.h"
#include "core/CommonManager.h"
#include "core/UnitGroup.h"

#include <BWAPI.h>

#include <utility>
#include <vector>

namespace AttackMode
{
enum
{
  Harass = 0,
  MassAttack = 1
};
}

namespace AttackStage
{
enum
{
  Mobilize = 0,
  Advance = 1,
  Attack = 2,
  Push = 3
};
}

class IWarManager : public virtual IMacroManager
{
public:
  virtual BWAPI::Position getAttackCheckpoint() = 0;
  // 0 harassment, 1 mass attack.
  virtual int getAttackMode() = 0;
  virtual int getAttackPositionCount() = 0;
  virtual int getAttackPositionIndex() = 0;
  // Build-tile coordinates of the attack targets.
  virtual std::vector<std::pair<int, int>> getAttackPositions() = 0;
  // 0 to 3.
  virtual int getAttackStage() = 0;
  virtual bool isTargetUnknown() = 0;
  virtual void refreshAttackPositionCount() = 0;
  // The scouting building flies home, to land there. The bodies here let small test fakes skip
  // them.
  virtual void sendScoutBuildingHome() {}
  virtual void landScoutBuilding() {}
  // The chokepoint of the tile's region the army gathers at; Invalid for a region without one.
  virtual BWAPI::Position getNearestChokepointCenter(int, int, int) { return BWAPI::Positions::Invalid; }
};

class WarManager : public virtual IWarManager, public MacroManager
{
public:
  WarManager(GameState* gameState, IPlayerProfile* playerProfile, IEnemyProfile* enemyProfile,
             IPlayerProfileExt* playerProfileExt, IEnemyWarManagerStrategy* enemyWarManagerStrategy,
             IWarManagerStrategy* warManagerStrategy);

  void onFrame() override;
  void onUnitShow(BWAPI::Unit* unit) override;
  void onUnitDestroy(BWAPI::Unit* unit) override;

  BWAPI::Position getAttackCheckpoint() override;
  int getAttackMode() override;
  int getAttackPositionCount() override;
  int getAttackPositionIndex() override;
  std::vector<std::pair<int, int>> getAttackPositions() override;
  int getAttackStage() override;
  bool isTargetUnknown() override;
  void refreshAttackPositionCount() override;
  void sendScoutBuildingHome() override;
  void landScoutBuilding() override;
  BWAPI::Position getNearestChokepointCenter(int tileX, int tileY, int translation) override;

  void reset();
  // All six collaborators were given; without them the manager does nothing.
  bool hasCollaborators() const;

  // ---- Frame step parts ----
  void refreshWarSiegeTanks();
  void reholdFastUnits();
  void updateSiegeTanks();

  // ---- Checkpoint, path and the shared army orders ----
  void updateArmyPositions(BWAPI::TilePosition target);
  BWAPI::Position computeAttackCheckpoint(int translation, int tileX, int tileY);
  BWAPI::Position computeCheckpointInEnemyRegion(int translation, int tileX, int tileY);
  BWAPI::Position findStandoffPosition(BWAPI::Position p);
  // With shrink, a path of one tile lowers attackOuterCheckpointTranslation and plans again.
  void planAttackPath(BWAPI::TilePosition target, bool shrink = true);
  int getArmyRadius();
  void siegeTanksInFormation(int tankPush, bool clearSiegeFrames, BWAPI::Position p);
  // Both checkpoints; Invalid (no chokepoint to gather at) stands for the target tile x 32.
  void setCheckpoint(BWAPI::Position checkpoint, BWAPI::TilePosition target);

  // ---- Modes and stages ----
  void updateHarass(BWAPI::TilePosition target);
  void updateMobilize(BWAPI::TilePosition target);
  bool isStrongEnough(const UnitGroup& group) const;
  void updateAdvance(BWAPI::TilePosition target);
  void retarget(BWAPI::TilePosition target);
  void advanceAlongPath();
  UnitGroup collectReinforcements();
  void updateAttack(BWAPI::TilePosition target);
  void updatePush(BWAPI::TilePosition target);

  // ---- Scouting building ----
  void liftScoutBuilding();
  void scoutWithBuilding(BWAPI::Position target);
  void moveScoutBuilding(BWAPI::Position p);

private:
  // The path from the defended chokepoint to the checkpoint and its gathering tile.
  void planPathToCheckpoint();
  void findGatheringTileByDistance();
  void pullBackFromDanger();
  void setWantedRepairers(const UnitGroup& gathered);
  void launchWave(BWAPI::TilePosition target, const UnitGroup& gathered);
  void updateChokeWorkers(const UnitGroup& gathered, int lastEnemiesAtChoke);
  void flyScoutBuildingHome(BWAPI::Unit* building);

public:

  // Not owned; they outlive the manager. Null until a valid constructor call sets them.
  GameState* gameState = nullptr;
  IPlayerProfile* playerProfile = nullptr;
  IEnemyProfile* enemyProfile = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
  IEnemyWarManagerStrategy* enemyWarManagerStrategy = nullptr;
  IWarManagerStrategy* warManagerStrategy = nullptr;

  // The war units of the current wave.
  UnitGroup squadron;
  UnitGroup warSiegeTanks;
  int attackStage = AttackStage::Mobilize;
  int attackMode = AttackMode::Harass;
  bool replanRequested = false;
  int checkpointPullIn = 0;
  BWAPI::Position attackCheckpoint = BWAPI::Positions::None;
  BWAPI::TilePosition lastTarget = BWAPI::TilePosition(0, 0);
  // None until a checkpoint is computed.
  BWAPI::Position computedCheckpoint = BWAPI::Positions::None;
  BWAPI::Position targetPosition = BWAPI::Position(0, 0);
  std::vector<BWAPI::TilePosition> attackPath;
  unsigned int attackPathIndex = 0;
  int attackPathCount = 0;
  int attackPathIndexFrame = 0;
  int tankPushFrame = 0;
  int targetUnknown = 0;
  bool sentToDefend = false;
};

extern IWarManager* warManager;
