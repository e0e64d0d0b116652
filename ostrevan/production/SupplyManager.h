#pragma once
// Keeps supply ahead of demand: every 26 frames it estimates what the own producers could
// start within two build times of a supply provider and, when that reaches the supply
// already planned, queues one more provider at the top priority.
#include <BWAPI.h>

class BuildManager;
class BuildOrderManager;

class SupplyManager
{
public:
  SupplyManager() = default;

  void update();
  // Supply of the providers planned by the queue plus that of every own resource depot.
  int getPlannedSupply() const;
  void setBuildManager(BuildManager* manager) { buildManager = manager; }
  void setBuildOrderManager(BuildOrderManager* manager) { buildOrderManager = manager; }

private:
  BuildManager* buildManager = nullptr;
  BuildOrderManager* buildOrderManager = nullptr;
  int lastUpdateFrame = 0;
  BWAPI::TilePosition supplySeed = BWAPI::TilePositions::None;
};
