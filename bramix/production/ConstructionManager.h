#pragma once
// Places and builds structures with workers it bids for.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

class ConstructionManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  ConstructionManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                      IPlayerProfileExt* playerProfileExt, BuildingPlacer* buildingPlacer);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Forgets a destroyed unit it holds.
  void onRemoveUnit(BWAPI::Unit* unit);
  // Base locations with a Command Center queued (and, with the switch, not yet started).
  int countPlannedExpansions(bool notStartedOnly);

  int plannedExpansionCount = 0;

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  GameState* gameState;
  IPlayerProfileExt* playerProfileExt;
  BuildingPlacer* buildingPlacer;
};
