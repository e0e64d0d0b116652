#pragma once
// The army's fighting, frame by frame: group selections and group orders, with the single-unit
// decisions left to the agents.
#include "core/Declarations.h"
#include "core/CommonManager.h"

class MicroManager : public CommonManager
{
public:
  MicroManager(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt,
               IEnemyProfile* enemyProfile, UnitListRegistry* unitListRegistry, VultureManager* vultureManager,
               IWarManager* warManager, IWarManagerStrategy* warManagerStrategy);

  void onFrame() override;
  void onUnitDestroy(BWAPI::Unit* unit) override;
};
