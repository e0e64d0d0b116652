#pragma once
// Decides when to expand, through the base manager.
#include "core/CommonManager.h"

class BaseManager;
class ConstructionManager;
class DefenseManager;
class GameState;
class IPlayerProfileResources;
class IWarManager;
class RepairerManager;

class ExpansionManager : public CommonManager
{
public:
  ExpansionManager(GameState* gameState, IPlayerProfileResources* playerProfileResources, BaseManager* baseManager,
                   RepairerManager* repairerManager, ConstructionManager* constructionManager, IWarManager* warManager,
                   DefenseManager* defenseManager);

  void onFrame() override;
  void onUnitDestroy(BWAPI::Unit* unit) override;
};
