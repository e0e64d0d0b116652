#pragma once
// Defends the main base, the expansions and one border chokepoint with the units it bids for.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

class DefenseManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  DefenseManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                 GroundDistanceCache* groundDistances, IPlayerProfileExt* playerProfileExt, IEnemyProfile* enemyProfile,
                 BaseManager* baseManager, BorderManager* borderManager, VultureManager* vultureManager,
                 IWarManagerStrategy* warManagerStrategy);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Computes the home defend position.
  void onStart();

  // Where the home position defenders stand; MainManager clears it to None before onStart.
  BWAPI::Position homeDefendPosition = BWAPI::Position(0, 0);
  // The last frame that found enemies at the defended chokepoint; 0 until then.
  int lastEnemiesAtChokeFrame = 0;
  // How many units stand at the home defend position.
  int homeDefenders = 1;
  // Set once the main base was attacked early; never cleared.
  int earlyBaseAttack = 0;
  // A base or expansion alarm holds in this update.
  int alarm = 0;

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  GameState* gameState;
  GroundDistanceCache* groundDistances;
  IPlayerProfileExt* playerProfileExt;
  IEnemyProfile* enemyProfile;
  BaseManager* baseManager;
  BorderManager* borderManager;
  VultureManager* vultureManager;
  IWarManagerStrategy* warManagerStrategy;
};

extern DefenseManager* defenseManager;
