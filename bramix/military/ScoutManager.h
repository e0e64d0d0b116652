#pragma once
// Sends worker scouts to the start locations and scouting targets.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

class ScoutManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  ScoutManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
               IPlayerProfileExt* playerProfileExt);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Builds the list of scouting positions.
  void onStart();
  // Drops an own unit it holds, with its scouting target.
  void onRemoveUnit(BWAPI::Unit* unit);

  // Whether a circling scout may attack enemy workers.
  bool aggressiveHarass = true;

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  GameState* gameState;
  IPlayerProfileExt* playerProfileExt;
};

extern ScoutManager* scoutManager;
