#pragma once
// Morphs units into units and buildings into buildings with the units it bids for: targets
// wait in a queue per morphing type, each unit won is given the first target it can become,
// and an unaffordable target keeps the ones behind it waiting.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <list>
#include <map>

class MorphManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  MorphManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, RequestedTypes* requestedTypes);

  // False when one of the type and its maker is a building and the other is not.
  bool morph(BWAPI::UnitType type);
  int getPlannedCount(BWAPI::UnitType type) const;
  // The target of a held unit; None for any other unit.
  BWAPI::UnitType getBuildType(BWAPI::Unit* unit) const;

  // An unfinished target goes back to the front of its queue; a finished one is forgotten.
  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // A held unit is lost: its target goes back to the front of its queue.
  void onRemoveUnit(BWAPI::Unit* unit);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  RequestedTypes* requestedTypes;
  std::map<BWAPI::UnitType, std::list<BWAPI::UnitType>> morphQueues;
  std::map<BWAPI::Unit*, BWAPI::UnitType> morphers;
  std::map<BWAPI::UnitType, int> plannedCounts;
};
