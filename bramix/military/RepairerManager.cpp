#include "military/RepairerManager.h"

#include "production/StandIn.h"

RepairerManager* repairerManager = nullptr;

RepairerManager::RepairerManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator,
                                 IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt,
                                 BuildingPlacer* buildingPlacer, WorkerManager* workerManager,
                                 BuildManager* buildManager, VultureManager* vultureManager,
                                 IEnemyWarManagerStrategy* enemyWarManagerStrategy)
    : arbitrator(arbitrator),
      playerProfile(playerProfile),
      playerProfileExt(playerProfileExt),
      buildingPlacer(buildingPlacer),
      workerManager(workerManager),
      buildManager(buildManager),
      vultureManager(vultureManager),
      enemyWarManagerStrategy(enemyWarManagerStrategy)
{
  if (arbitrator == nullptr || playerProfile == nullptr || playerProfileExt == nullptr || buildingPlacer == nullptr ||
      workerManager == nullptr || buildManager == nullptr || vultureManager == nullptr ||
      enemyWarManagerStrategy == nullptr)
    debugLog("Invalid arg passed in calling RepairerManager()!");
}

void RepairerManager::onRevoke(BWAPI::Unit*, double) {}

std::string RepairerManager::getName() const
{
  return "Repairer Manager";
}

std::string RepairerManager::getShortName() const
{
  return "Rep";
}

void RepairerManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void RepairerManager::onOffer(std::set<BWAPI::Unit*>) {}

void RepairerManager::onRemoveUnit(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}
