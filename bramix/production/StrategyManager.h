#pragma once
// Chooses and queues the opening for the matchup and reads the custom settings and build-order
// files.
#include "core/Declarations.h"
#include "core/CommonManager.h"

class StrategyManager : public CommonManager
{
public:
  StrategyManager(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt,
                  IEnemyProfile* enemyProfile, RequestedTypes* requestedTypes, TransportManager* transportManager,
                  BuildOrderManager* buildOrderManager, IWarManagerStrategy* warManagerStrategy);

  // Last of the match start: notes whether a custom settings or build-order file is there.
  void onStart() override;
  void onFrame() override;

  // At least one custom settings or build-order file was read.
  bool customFilesLoaded = false;

private:
  IEnemyProfile* enemyProfile;
};
