#pragma once
// Gathers the army into attack waves and leads them: harassment first, then mass attacks in
// stages.
#include "core/Declarations.h"
#include "core/CommonManager.h"

#include <BWAPI.h>

#include <utility>
#include <vector>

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

  // The attack path and the place on it, as the real manager keeps them; tests set them.
  std::vector<std::pair<int, int>> attackPositions;
  int attackPositionIndex = 0;
  int attackPositionCount = 0;
  // The stage getAttackStage answers; the stand-in never advances it.
  int attackStage = 0;
};

extern IWarManager* warManager;
