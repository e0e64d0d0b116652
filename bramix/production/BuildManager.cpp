#include "production/BuildManager.h"

#include "production/DebugLog.h"

BuildManager* buildManager = nullptr;

BuildManager::BuildManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, IPlayerProfile* playerProfile,
                           IPlayerProfileExt* playerProfileExt, ConstructionManager* constructionManager,
                           ProductionManager* productionManager, MorphManager* morphManager,
                           BuildingPlacer* buildingPlacer)
{
  if (arbitrator == nullptr || playerProfile == nullptr || playerProfileExt == nullptr ||
      constructionManager == nullptr || productionManager == nullptr || morphManager == nullptr ||
      buildingPlacer == nullptr)
  {
    debugLog("Invalid arg passed in calling BuildManager()!");
    return;
  }
  this->arbitrator = arbitrator;
  this->playerProfile = playerProfile;
  this->playerProfileExt = playerProfileExt;
  this->constructionManager = constructionManager;
  this->productionManager = productionManager;
  this->morphManager = morphManager;
  this->buildingPlacer = buildingPlacer;
}
