#pragma once
// Raises the buildings and add-ons ordered of it: finds and reserves a site, bids for a
// builder (the SCV nearest a waiting site bids highest; the parent building for an add-on),
// walks it there, issues the build, watches the construction and releases builder and tiles
// once the building is finished. A lost builder or site sends the task back to waiting or to
// the search.
#include "arbitrator/Arbitrator.h"
#include "production/Building.h"
#include "production/BuildingPlacer.h"

#include <BWAPI.h>

#include <list>
#include <map>
#include <set>
#include <string>

class ConstructionManager : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  ConstructionManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, BuildingPlacer* placer);

  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onRevoke(BWAPI::Unit* unit, double bid) override;
  void update() override;
  std::string getName() const override { return "Construction Manager"; }
  std::string getShortName() const override { return "Con"; }

  // False for a type that is not a building; else the task is queued.
  bool build(BWAPI::UnitType type, BWAPI::TilePosition goal);
  // Tasks ordered and not finished.
  int getPlannedCount(BWAPI::UnitType type) const;
  void onRemoveUnit(BWAPI::Unit* unit);

  const std::list<Building>& getTasks() const { return incompleteBuildings; }

private:
  void bidForBuilders();
  // The task step; false when the task is done and erased.
  bool stepAddon(Building& task);
  bool stepBuilding(Building& task, int number);
  // The task is done: its count and builder go.
  void finish(Building& task);
  void wait(Building& task);
  void reserveAddonSite(const Building& task);
  void freeAddonSite(const Building& task);
  BWAPI::TilePosition offeredAddonSite(BWAPI::Unit* builder, BWAPI::UnitType addon);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  BuildingPlacer* buildingPlacer;
  std::list<Building> incompleteBuildings;
  std::map<BWAPI::UnitType, std::set<Building*>> buildingsNeedingBuilders;
  std::map<BWAPI::Unit*, Building*> builders;
  std::map<BWAPI::UnitType, int> plannedCount;
};
