#pragma once
// Finds and reserves building sites on the map's tile grid.
#include "core/Declarations.h"

class BuildingPlacer
{
public:
  // Clears the game state's alternative-placement flag.
  BuildingPlacer(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt);
  // Every 120 frames refreshes the reserved tiles.
  void update();

private:
  GameState* gameState = nullptr;
  IPlayerProfile* playerProfile = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
};

extern BuildingPlacer* buildingPlacer;
