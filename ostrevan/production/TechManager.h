#pragma once
// Researches techs asked of it: every request waits in the queue of its researcher type; the
// completed buildings of that type are bid for, and one offered is held for the first request
// it can start now, told to research until it does, and released once the tech is known. A
// building lost or taken away puts its request back unless the tech is known by then.
#include "arbitrator/Arbitrator.h"
#include "production/BuildingPlacer.h"

#include <BWAPI.h>

#include <list>
#include <map>
#include <set>
#include <string>

class TechManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  explicit TechManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator) : arbitrator(arbitrator) {}

  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onRevoke(BWAPI::Unit* unit, double bid) override;
  void update() override;
  std::string getName() const override { return "Tech Manager"; }

  // Queues the tech (again when asked again); always true.
  bool research(BWAPI::TechType tech);
  void onRemoveUnit(BWAPI::Unit* unit);
  void setBuildingPlacer(BuildingPlacer* placer) { buildingPlacer = placer; }

  const std::list<BWAPI::TechType>& queueOf(BWAPI::UnitType researcher) { return researchQueues[researcher]; }

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  BuildingPlacer* buildingPlacer = nullptr;
  std::map<BWAPI::UnitType, std::list<BWAPI::TechType>> researchQueues;
  std::map<BWAPI::Unit*, BWAPI::TechType> researchingUnits;
};
