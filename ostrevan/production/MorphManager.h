#pragma once
// The family's manager for units that morph into another type. This Terran module never
// orders a morph, so it holds no work.
#include "arbitrator/Arbitrator.h"

#include <BWAPI.h>

#include <set>
#include <string>

class MorphManager : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  explicit MorphManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator) : arbitrator(arbitrator) {}

  void onOffer(std::set<BWAPI::Unit*>) override {}
  void onRevoke(BWAPI::Unit*, double) override {}
  void update() override {}
  std::string getName() const override { return "Morph Manager"; }
  std::string getShortName() const override { return "Morph"; }

  int getPlannedCount(BWAPI::UnitType) const { return 0; }
  BWAPI::UnitType getBuildType(BWAPI::Unit*) const { return BWAPI::UnitTypes::None; }
  void onRemoveUnit(BWAPI::Unit*) {}

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
};
