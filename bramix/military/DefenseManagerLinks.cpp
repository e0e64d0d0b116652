#include "military/DefenseManagerLinks.h"

#include "core/Chat.h"
#include "military/IUnitAgent.h"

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

bool isVultureScoutAggressor(VultureManager*, IUnitAgent*)
{
  return false;
}

int getVultureOrderFrame(VultureManager*, BWAPI::Unit*)
{
  return 0;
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
