#pragma once
// Researches techs in the buildings it bids for: researches wait in a queue per researching
// building type, an idle building won takes the first one it can research, and the building is
// released once the player has the tech. A lost building sends an unfinished research back.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <list>
#include <map>
#include <set>

class TechManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  TechManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, RequestedTypes* requestedTypes);

  // Always queues, even a tech already researched or queued.
  bool research(BWAPI::TechType tech);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onRemoveUnit(BWAPI::Unit* unit);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  RequestedTypes* requestedTypes;
  // Set after construction: the build manager's placer, for landing tiles.
  BuildingPlacer* buildingPlacer = nullptr;
  std::map<BWAPI::UnitType, std::list<BWAPI::TechType>> researchQueues;
  std::map<BWAPI::Unit*, BWAPI::TechType> researchers;
  // Every tech ever handed over; never emptied.
  std::set<BWAPI::TechType> requestedTechs;
};
