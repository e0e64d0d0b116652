#pragma once
// Trains the units that are not buildings. For now it takes no orders: train refuses every
// type, nothing is planned and no producer is assigned.
#include "arbitrator/Arbitrator.h"
#include "production/BuildingPlacer.h"

#include <BWAPI.h>

#include <set>
#include <string>

class ProductionManager : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  ProductionManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, BuildingPlacer* placer)
      : arbitrator(arbitrator), buildingPlacer(placer)
  {
  }

  void onOffer(std::set<BWAPI::Unit*>) override {}
  void onRevoke(BWAPI::Unit*, double) override {}
  void update() override {}
  std::string getName() const override { return "Production Manager"; }
  std::string getShortName() const override { return "Prod"; }

  bool train(BWAPI::UnitType, bool) { return false; }
  int getPlannedCount(BWAPI::UnitType) const { return 0; }
  BWAPI::UnitType getBuildType(BWAPI::Unit*) const { return BWAPI::UnitTypes::None; }
  void onRemoveUnit(BWAPI::Unit*) {}

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  BuildingPlacer* buildingPlacer;
};
