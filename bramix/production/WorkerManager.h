#pragma once
// Keeps the workers no other controller needs busy gathering.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

class WorkerManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  WorkerManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                IPlayerProfileExt* playerProfileExt, BaseManager* baseManager);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Forgets a destroyed unit it holds.
  void onRemoveUnit(BWAPI::Unit* unit);

  // The workers wanted: 2 per mineral field and 3 per refinery of the own bases.
  int wantedWorkerCount = 0;
  // Minerals per frame of the workers on mineral fields.
  double mineralIncomeRate = 0.0;

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  GameState* gameState;
  IPlayerProfileExt* playerProfileExt;
  BaseManager* baseManager;
};
