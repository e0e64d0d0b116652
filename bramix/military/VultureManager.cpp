#include "military/VultureManager.h"

#include "military/IUnitAgent.h"
#include "production/StandIn.h"

VultureManager::VultureManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                               IPlayerProfileExt* playerProfileExt, BaseManager* baseManager)
    : arbitrator(arbitrator), gameState(gameState), playerProfileExt(playerProfileExt), baseManager(baseManager)
{
}

void VultureManager::onRevoke(BWAPI::Unit*, double) {}

std::string VultureManager::getName() const
{
  return "Vulture Manager";
}

std::string VultureManager::getShortName() const
{
  return "Vul";
}

void VultureManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void VultureManager::onOffer(std::set<BWAPI::Unit*>) {}

void VultureManager::onStart()
{
  BRAMIX_STAND_IN_TRACE();
}

void VultureManager::onRemoveUnit(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}

bool VultureManager::isScoutAggressor(IUnitAgent* agent)
{
  return agent != nullptr && scoutAggressors.count(agent->getUnit()) != 0;
}
