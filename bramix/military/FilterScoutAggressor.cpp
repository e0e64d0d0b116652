#include "military/FilterScoutAggressor.h"

#include "military/VultureManager.h"
#include "production/DebugLog.h"

FilterScoutAggressor::FilterScoutAggressor(VultureManager* vultureManager) : vultureManager(vultureManager)
{
  if (vultureManager == nullptr)
    debugLog("Invalid args to TransportManager()!");
}

bool FilterScoutAggressor::operator()(IUnitAgent* agent)
{
  // Without a manager no unit is known to raid.
  return vultureManager != nullptr && vultureManager->isScoutAggressor(agent);
}
