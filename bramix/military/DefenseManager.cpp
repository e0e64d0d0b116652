#include "military/DefenseManager.h"

#include "production/StandIn.h"

DefenseManager* defenseManager = nullptr;

DefenseManager::DefenseManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                               GroundDistanceCache* groundDistances, IPlayerProfileExt* playerProfileExt,
                               IEnemyProfile* enemyProfile, BaseManager* baseManager, BorderManager* borderManager,
                               VultureManager* vultureManager, IWarManagerStrategy* warManagerStrategy)
    : arbitrator(arbitrator),
      gameState(gameState),
      groundDistances(groundDistances),
      playerProfileExt(playerProfileExt),
      enemyProfile(enemyProfile),
      baseManager(baseManager),
      borderManager(borderManager),
      vultureManager(vultureManager),
      warManagerStrategy(warManagerStrategy)
{
  if (arbitrator == nullptr || gameState == nullptr || groundDistances == nullptr || playerProfileExt == nullptr ||
      enemyProfile == nullptr || baseManager == nullptr || borderManager == nullptr || vultureManager == nullptr ||
      warManagerStrategy == nullptr)
    debugLog("Invalid args to DefenseManager()!");
  defenseManager = this;
}

void DefenseManager::onRevoke(BWAPI::Unit*, double bid)
{
  debugLog("stand-in DefenseManager::onRevoke %.1f", bid);
}

std::string DefenseManager::getName() const
{
  return "Defense Manager";
}

void DefenseManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void DefenseManager::onOffer(std::set<BWAPI::Unit*>) {}

void DefenseManager::onStart()
{
  debugLog("stand-in DefenseManager::onStart at (%d, %d)", homeDefendPosition.x(), homeDefendPosition.y());
}

bool DefenseManager::hasPositionToDefend()
{
  return attackedPosition != BWAPI::Positions::None;
}

BWAPI::Position DefenseManager::_getPositionToDefend()
{
  return attackedPosition;
}

void DefenseManager::resetPositionDefenders(bool chokeWorkers, int count)
{
  debugLog("stand-in DefenseManager::resetPositionDefenders %d %d", chokeWorkers ? 1 : 0, count);
}
