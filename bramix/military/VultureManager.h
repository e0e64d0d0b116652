#pragma once
// Sends Vultures on raids and mine runs.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <set>

class IUnitAgent;

class VultureManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  VultureManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                 IPlayerProfileExt* playerProfileExt, BaseManager* baseManager);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onStart();
  // Drops an own unit from its tasks.
  void onRemoveUnit(BWAPI::Unit* unit);
  // The agent's unit scouts aggressively; no Vulture does until the raids are built, tests set
  // scoutAggressors.
  bool isScoutAggressor(IUnitAgent* agent);
  std::set<BWAPI::Unit*> scoutAggressors;

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  GameState* gameState;
  IPlayerProfileExt* playerProfileExt;
  BaseManager* baseManager;
};
