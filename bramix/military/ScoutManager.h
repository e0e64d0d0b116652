#pragma once
// Sends one worker to look at the other start locations early in the match; once it finds the
// enemy's base it circles the enemy's start region and, when allowed, attacks the workers
// there. It gets its scout only by bidding for it and gives it back with a bid of 0.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <list>
#include <map>
#include <set>
#include <vector>

enum class ScoutState
{
  Idle = 0,
  Travelling = 1,
  CirclingBase = 2,
  HarassingWorkers = 3,
};

struct ScoutInfo
{
  // Into baseCircuit; -1 while none is chosen.
  int circuitIndex = -1;
  // (0, 0) until a target is given.
  BWAPI::Position target = BWAPI::Position(0, 0);
  ScoutState state = ScoutState::Idle;
};

class ScoutManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  ScoutManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
               IPlayerProfileExt* playerProfileExt);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void addUnit(BWAPI::Unit* unit) override;
  bool hasUnit(BWAPI::Unit* unit) override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Plans the route over the other start locations; none without an own start base.
  void onStart();
  // A lost own scout gives back the target it had not reached.
  void onRemoveUnit(BWAPI::Unit* unit);

  // Read by tests.
  std::map<BWAPI::Unit*, ScoutInfo> scouts;
  std::list<BWAPI::Position> scoutTargets;
  std::set<BWAPI::Position> visitedTargets;
  BWTA::BaseLocation* startBase = nullptr;

  // Written by the settings: whether a circling scout may attack enemy workers.
  bool aggressiveHarass = true;
  bool harassEnemyBase = true;
  bool scoutingEnded = false;
  int wantedScouts = 0;
  std::vector<BWAPI::Position> baseCircuit;

private:
  using Path = std::pair<std::vector<BWAPI::TilePosition>, int>;

  void removeVisibleTargets();
  void bidForScouts(double bid);
  bool canTakeScout() const;
  bool hasBusyScout() const;
  void scoutStep();
  void releaseScout(BWAPI::Unit* scout);
  void startCircling(ScoutInfo& info);
  bool circleEnemyBase(BWAPI::Unit* scout, ScoutInfo& info);
  int nearestCircuitPoint(BWAPI::Position position) const;
  void buildEnemyBaseCircuit();
  bool isTargetedByEnemy(BWAPI::Unit* scout) const;
  Path planScoutingRoute(const std::vector<BWAPI::TilePosition>& tiles);
  Path findBestPath(const std::vector<BWAPI::TilePosition>& tiles);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  GameState* gameState;
  IPlayerProfileExt* playerProfileExt;
};

extern ScoutManager* scoutManager;
