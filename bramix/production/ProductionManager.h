#pragma once
// Trains units in the buildings it bids for.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

class ProductionManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  ProductionManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, BuildingPlacer* buildingPlacer,
                    RequestedTypes* requestedTypes);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Forgets a destroyed unit it holds.
  void onRemoveUnit(BWAPI::Unit* unit);

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  BuildingPlacer* buildingPlacer;
  RequestedTypes* requestedTypes;
};
