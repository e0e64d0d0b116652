#include "military/DefenseManagerLinks.h"

#include "core/Chat.h"
#include "military/IUnitAgent.h"
#include "military/VultureManager.h"

std::set<BWTA::Chokepoint*> getBorderChokepoints(BorderManager*)
{
  return {};
}

std::set<Base*> getActiveBasesOf(BaseManager*)
{
  return {};
}

BWTA::BaseLocation* getBaseLocationOf(Base*)
{
  return nullptr;
}

UnitGroup getUnitsNearBase(Base*)
{
  return UnitGroup();
}

bool isVultureScoutAggressor(VultureManager* vultureManager, IUnitAgent* agent)
{
  return vultureManager != nullptr && vultureManager->isScoutAggressor(agent);
}

int getVultureOrderFrame(VultureManager* vultureManager, BWAPI::Unit* unit)
{
  if (vultureManager == nullptr)
    return 0;
  const auto found = vultureManager->moveOrderFrames.find(unit);
  return found == vultureManager->moveOrderFrames.end() ? 0 : found->second;
}

int getWantedRepairers()
{
  return 0;
}

void setWantedRepairers(int) {}

void sendAllyMessage(int kind, BWAPI::TilePosition tile)
{
  if (allyChat == nullptr || !allyChat->on || BWAPI::Broodwar == nullptr)
    return;
  if (kind == 0)
    BWAPI::Broodwar->sendTextEx(true, "%sd%s%d%s%d", allyMessagePrefix.c_str(), allyMessageSeparator.c_str(),
                                tile.x(), allyMessageSeparator.c_str(), tile.y());
  else if (kind == 2)
    BWAPI::Broodwar->sendTextEx(true, "%sr", allyMessagePrefix.c_str());
}
