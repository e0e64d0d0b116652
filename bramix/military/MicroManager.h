#pragma once
// The army's fighting, frame by frame: group selections and group orders, with the single-unit
// decisions left to the agents. Two jobs of its own: own units shoot own spider mines that
// endanger them, and in quiet phases they clear neutral obstacles near home.
#include "core/Declarations.h"
#include "core/CommonManager.h"
#include "core/UnitGroup.h"

#include <BWAPI.h>

#include <map>

class MicroManager : public CommonManager
{
public:
  MicroManager(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt,
               IEnemyProfile* enemyProfile, UnitListRegistry* unitListRegistry, VultureManager* vultureManager,
               IWarManager* warManager, IWarManagerStrategy* warManagerStrategy);

  void onFrame() override;

  // Each ready unit shoots its agent's target in range, or else maneuvers (skipping one call in
  // n).
  void fightGroup(int n, UnitGroup group);
  void stopScoutAggressorChasers(const UnitGroup& units);
  void stopFollowingDefenders(const UnitGroup& units);
  void clearSpiderMines();
  void clearNeutralObstacles();

  // Per own spider mine, the frame of its last check; per Vulture or Goliath, the frame of its
  // last attack order on a mine plus 48. Absent entries read 0.
  std::map<BWAPI::Unit*, int> mineCheckFrames;
  std::map<BWAPI::Unit*, int> mineAttackFrames;

private:
  void castVesselSpells();
  void supportTheArmy();
  void housekeeping(int frame);

  GameState* gameState;
  IPlayerProfile* playerProfile;
  IPlayerProfileExt* playerProfileExt;
  IEnemyProfile* enemyProfile;
  UnitListRegistry* unitListRegistry;
  VultureManager* vultureManager;
  IWarManager* warManagerPart;
  IWarManagerStrategy* warManagerStrategy;
};
