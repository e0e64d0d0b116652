#pragma once
// Researches upgrade levels: each call queues the next level not yet asked for (none beyond
// the upgrade's maximum) with its upgrader type; the completed buildings of that type are bid
// for, one offered is held for the first level it can start now, told to upgrade until it
// does (a research in its way is cancelled first) and released once the level is reached.
#include "arbitrator/Arbitrator.h"
#include "production/BuildingPlacer.h"

#include <BWAPI.h>

#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>

class UpgradeManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  explicit UpgradeManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator) : arbitrator(arbitrator) {}

  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onRevoke(BWAPI::Unit* unit, double bid) override;
  void update() override;
  std::string getName() const override { return "Upgrade Manager"; }

  // Queues the next level; false, and nothing queued, beyond the upgrade's maximum.
  bool upgrade(BWAPI::UpgradeType type);
  // The highest level queued so far.
  int getPlannedLevel(BWAPI::UpgradeType type) const;
  void onRemoveUnit(BWAPI::Unit* unit);
  void setBuildingPlacer(BuildingPlacer* placer) { buildingPlacer = placer; }

  typedef std::pair<BWAPI::UpgradeType, int> Level;
  const std::list<Level>& queueOf(BWAPI::UnitType upgrader) { return upgradeQueues[upgrader]; }

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  BuildingPlacer* buildingPlacer = nullptr;
  std::map<BWAPI::UnitType, std::list<Level>> upgradeQueues;
  std::map<BWAPI::Unit*, Level> upgradingUnits;
  std::map<BWAPI::UpgradeType, int> plannedLevel;
};
