#pragma once
// The own bases: records them, chooses and queues expansions, and remembers when base
// locations were last looked at.
#include "core/Declarations.h"
#include <BWAPI.h>

#include <map>

class BaseManager
{
public:
  BaseManager(GameState* gameState, ConstructionManager* constructionManager, IPlayerProfileExt* playerProfileExt);

  void update();
  void refreshBases();
  void onRemoveUnit(BWAPI::Unit* unit);
  // A frame of -1 stores the current frame.
  void setBaseLocationFrame(BWTA::BaseLocation* location, int frame);
  // A base location not looked at for more than 2400 frames, drawn at random; null when the
  // draw finds none.
  BWTA::BaseLocation* getRandomBaseToScan();

  // Set after construction.
  BuildOrderManager* buildOrderManager = nullptr;
  BorderManager* borderManager = nullptr;
  // Own bases as counted by the last refreshBases.
  int baseCount = 0;
  std::map<BWTA::BaseLocation*, int> baseLocationFrames;

private:
  GameState* gameState = nullptr;
  ConstructionManager* constructionManager = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
};

extern BaseManager* baseManager;
