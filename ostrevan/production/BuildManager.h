#pragma once
// The door through which unit types are ordered: buildings and add-ons go to the construction
// manager, every other type to the production manager. It owns those managers, the morph
// manager and the building placer they share, and counts what exists or is on its way.
#include "arbitrator/Arbitrator.h"
#include "production/BuildingPlacer.h"
#include "production/ConstructionManager.h"
#include "production/MorphManager.h"
#include "production/ProductionManager.h"

#include <BWAPI.h>

#include <memory>

class BuildManager
{
public:
  explicit BuildManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator);

  // The construction, production and morph managers' frame work; in debug mode the reserved
  // tiles are outlined in red.
  void update();
  // False for UnitTypes::None and Unknown, else the receiving manager's answer.
  bool build(BWAPI::UnitType type, bool builderHasNoAddon = false,
             BWAPI::TilePosition seed = BWAPI::TilePositions::None);
  // Completed units plus those ordered and not finished.
  int getPlannedCount(BWAPI::UnitType type) const;
  // What that unit is about to make for the production or morph manager; None when nothing.
  BWAPI::UnitType getBuildType(BWAPI::Unit* unit) const;

  void setDebug(bool enabled) { debug = enabled; }
  bool getDebug() const { return debug; }
  BuildingPlacer* getBuildingPlacer() { return buildingPlacer.get(); }
  ConstructionManager* getConstructionManager() { return constructionManager.get(); }
  ProductionManager* getProductionManager() { return productionManager.get(); }
  MorphManager* getMorphManager() { return morphManager.get(); }

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  std::unique_ptr<BuildingPlacer> buildingPlacer;
  std::unique_ptr<ConstructionManager> constructionManager;
  std::unique_ptr<ProductionManager> productionManager;
  std::unique_ptr<MorphManager> morphManager;
  bool debug = false;
};
