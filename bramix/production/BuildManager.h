#pragma once
// Routes a unit type to the manager that makes it: construction, production or morph.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

class BuildManager
{
public:
  BuildManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, IPlayerProfile* playerProfile,
               IPlayerProfileExt* playerProfileExt, ConstructionManager* constructionManager,
               ProductionManager* productionManager, MorphManager* morphManager, BuildingPlacer* buildingPlacer);

  // The placer it was given, which the tech and upgrade managers share.
  BuildingPlacer* getBuildingPlacer() const { return buildingPlacer; }
  ConstructionManager* getConstructionManager() const { return constructionManager; }

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator = nullptr;
  IPlayerProfile* playerProfile = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
  ConstructionManager* constructionManager = nullptr;
  ProductionManager* productionManager = nullptr;
  MorphManager* morphManager = nullptr;
  BuildingPlacer* buildingPlacer = nullptr;
};

extern BuildManager* buildManager;
