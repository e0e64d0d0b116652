#include "military/TransportManager.h"

#include "production/StandIn.h"

TransportManager* transportManager = nullptr;

TransportManager::TransportManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator,
                                   VultureManager* vultureManager, IWarManager* warManager,
                                   BWAPI::Position homePosition)
    : homePosition(homePosition), arbitrator(arbitrator), vultureManager(vultureManager), warManager(warManager)
{
  if (arbitrator == nullptr || vultureManager == nullptr)
    debugLog("Invalid args to TransportManager()!");
}

void TransportManager::onRevoke(BWAPI::Unit*, double) {}

std::string TransportManager::getName() const
{
  return "Transport Manager";
}

std::string TransportManager::getShortName() const
{
  return "Tra";
}

void TransportManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void TransportManager::onOffer(std::set<BWAPI::Unit*>) {}

void TransportManager::onRemoveUnit(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}
