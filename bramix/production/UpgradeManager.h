#pragma once
// Raises upgrade levels in the buildings it bids for: every call plans the next level, levels
// wait in a queue per upgrading building type, a building won takes the first level it can
// start, and is released once the player has reached that level. A lost building sends an
// unreached level back.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <list>
#include <map>

class UpgradeManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  struct UpgradeRequest
  {
    BWAPI::UpgradeType upgrade;
    int level;  // 1 for the first
  };

  UpgradeManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, RequestedTypes* requestedTypes);

  // Plans the next level; false once the last level is planned.
  bool upgrade(BWAPI::UpgradeType upgradeType);
  int getPlannedLevel(BWAPI::UpgradeType upgradeType) const;

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onRemoveUnit(BWAPI::Unit* unit);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  RequestedTypes* requestedTypes;
  // Set after construction: the build manager's placer, for landing tiles.
  BuildingPlacer* buildingPlacer = nullptr;
  std::map<BWAPI::UnitType, std::list<UpgradeRequest>> upgradeQueues;
  std::map<BWAPI::Unit*, UpgradeRequest> upgraders;
  std::map<BWAPI::UpgradeType, int> plannedLevels;
};
