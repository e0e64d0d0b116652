#pragma once
// Decides once, at the match start, how the module opens: it applies the compiled-in order for
// the number of enemies and the enemy's race, lets the custom files tune and replace it, then
// derives the wall tile, the scouting building's state and the SCVs for the home chokepoint
// from what the order and the files left.
#include "core/Declarations.h"
#include "core/CommonManager.h"

struct BuildOrder;
class CustomFilesLoader;

class StrategyManager : public CommonManager
{
public:
  StrategyManager(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt,
                  IEnemyProfile* enemyProfile, RequestedTypes* requestedTypes, TransportManager* transportManager,
                  BuildOrderManager* buildOrderManager, IWarManagerStrategy* warManagerStrategy);
  ~StrategyManager() override;

  // Last of the match start; nothing for an own race other than Terran.
  void onStart() override;
  void onFrame() override;

  void chooseBuildOrder();
  void chooseZergBuildOrder();

  void buildOrderTvP2();
  void buildOrderTvP3();
  void buildOrderTvP4();
  void buildOrderTvT1();
  void buildOrderTvT2();
  void buildOrderTvT3();
  void buildOrderTvZ1();
  void buildOrderTvZ3();
  void buildOrderTvZ4();
  void buildOrderTvZ5();
  void buildOrderTvMany();
  void buildOrderTvUnknown1();

  // Title, army style, settings, gates, then the queue rows; each part whose object is missing
  // is left out.
  void applyBuildOrder(const BuildOrder& order);

  GameState* gameState;
  IPlayerProfile* playerProfile;
  IPlayerProfileExt* playerProfileExt;
  IEnemyProfile* enemyProfile;
  RequestedTypes* requestedTypes;
  BuildOrderManager* buildOrderManager;
  CustomFilesLoader* customFilesLoader = nullptr;
  TransportManager* transportManager;
  IWarManagerStrategy* warManagerStrategy;
  int tvtVariant = 2;
  int tvpVariant = 4;
  int tvzVariant = 5;
  // At least one custom settings or build-order file was read.
  bool customFilesLoaded = false;
};

// The SCVs for a home chokepoint whose sides lie width pixels apart; -1: none asked for.
int chokeSCVsForWidth(int width, bool wallOrdered);
