#pragma once
// Decides when to expand, through the base manager.
#include "core/Declarations.h"
#include "core/CommonManager.h"

class ExpansionManager : public CommonManager
{
public:
  ExpansionManager(GameState* gameState, IPlayerProfileResources* playerProfileResources, BaseManager* baseManager,
                   RepairerManager* repairerManager, ConstructionManager* constructionManager, IWarManager* warManager,
                   DefenseManager* defenseManager);

  void onFrame() override;
  void onUnitDestroy(BWAPI::Unit* unit) override;
};
