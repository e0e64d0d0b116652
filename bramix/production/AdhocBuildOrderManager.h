#pragma once
// Every 240 frames slips upgrades, research, units and buildings into the production queue as
// the match demands, beside the build order.
#include "core/Declarations.h"
#include "core/CommonManager.h"

class IAdhocBuildOrderManager : public virtual IMacroManager
{
};

class AdhocBuildOrderManager : public virtual IAdhocBuildOrderManager, public MacroManager
{
public:
  AdhocBuildOrderManager(GameState* gameState, IPlayerProfile* playerProfile,
                         IPlayerProfileResources* playerProfileResources, IPlayerProfileExt* playerProfileExt,
                         BuildingPlacer* buildingPlacer, BaseManager* baseManager, RequestedTypes* requestedTypes,
                         BuildOrderManager* buildOrderManager, ConstructionManager* constructionManager,
                         DefenseManager* defenseManager, IWarManager* warManager,
                         IEnemyWarManagerStrategy* enemyWarManagerStrategy, IWarManagerStrategy* warManagerStrategy);

  void onFrame() override;
};

extern IAdhocBuildOrderManager* adhocBuildOrderManager;
