#pragma once
// Researches tech types in the buildings it bids for.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

class TechManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  TechManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, RequestedTypes* requestedTypes);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Forgets a destroyed unit it holds.
  void onRemoveUnit(BWAPI::Unit* unit);

  // Set after construction: the build manager's placer, for landing tiles.
  BuildingPlacer* buildingPlacer = nullptr;

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  RequestedTypes* requestedTypes;
};
