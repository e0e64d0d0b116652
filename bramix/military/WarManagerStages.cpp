#include "military/WarManager.h"

void WarManager::updateAdvance(BWAPI::TilePosition) {}

void WarManager::retarget(BWAPI::TilePosition) {}

void WarManager::advanceAlongPath() {}

UnitGroup WarManager::collectReinforcements()
{
  return UnitGroup();
}

void WarManager::updateAttack(BWAPI::TilePosition) {}

void WarManager::updatePush(BWAPI::TilePosition) {}
