#pragma once
// Decides when to take another base: the build order's one scripted expansion at its frame,
// then a ladder of gates on time, money, workers, army, bases and danger at home. The base
// manager queues what it decides.
#include "core/Declarations.h"
#include "core/CommonManager.h"

class ExpansionManager : public CommonManager
{
public:
  // A null argument is reported; the manager then decides nothing.
  ExpansionManager(GameState* gameState, IPlayerProfileResources* playerProfileResources, BaseManager* baseManager,
                   RepairerManager* repairerManager, ConstructionManager* constructionManager, IWarManager* warManager,
                   DefenseManager* defenseManager);

  void onFrame() override;
  void decideExpansion();
  // Bunker repairers, when enabled, also serve the new base: at least 2 of them.
  static void raiseRepairersForExpansion(RepairerManager* repairerManager);

private:
  // The ladder after the scripted frame; true when it is time to expand.
  bool ladderPasses();

  GameState* gameState;
  IPlayerProfileResources* playerProfileResources;
  BaseManager* baseManager;
  RepairerManager* repairerManager;
  ConstructionManager* constructionManager;
  IWarManager* warManager;
  DefenseManager* defenseManager;
  bool complete;
};
