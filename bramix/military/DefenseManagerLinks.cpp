/*
 * Thin, null-tolerant access to the other managers: each reader checks its pointer and falls back
 * to an empty set, null, false or 0, so the defence code can call it without checks of its own.
 * The one setter and the ally message do nothing when their target is absent.
 */
#include "military/DefenseManagerLinks.h"

#include "core/Chat.h"
#include "military/IUnitAgent.h"
#include "military/RepairerManager.h"
#include "military/VultureManager.h"
#include "production/BaseManager.h"
#include "production/BorderManager.h"

// Returns a copy, so the caller's set does not follow later changes of the border.
std::set<BWTA::Chokepoint*> getBorderChokepoints(BorderManager* borderManager)
{
  return borderManager != nullptr ? borderManager->ownBorder : std::set<BWTA::Chokepoint*>();
}

std::set<Base*> getActiveBasesOf(BaseManager* baseManager)
{
  return baseManager != nullptr ? baseManager->getActiveBases() : std::set<Base*>();
}

BWTA::BaseLocation* getBaseLocationOf(Base* base)
{
  return base != nullptr ? base->baseLocation : nullptr;
}

UnitGroup getUnitsNearBase(Base* base)
{
  return base != nullptr ? base->getUnitsNearby() : UnitGroup();
}

bool isVultureScoutAggressor(VultureManager* vultureManager, IUnitAgent* agent)
{
  return vultureManager != nullptr && vultureManager->isScoutAggressor(agent);
}

int getVultureOrderFrame(VultureManager* vultureManager, BWAPI::Unit* unit)
{
  if (vultureManager == nullptr)
    return 0;
  // find() keeps a mere query from adding an entry for the unit.
  const auto found = vultureManager->moveOrderFrames.find(unit);
  return found == vultureManager->moveOrderFrames.end() ? 0 : found->second;
}

unsigned int getWantedRepairers(RepairerManager* repairerManager)
{
  return repairerManager != nullptr ? repairerManager->wantedRepairers : 0;
}

void setWantedRepairers(RepairerManager* repairerManager, unsigned int count)
{
  if (repairerManager != nullptr)
    repairerManager->wantedRepairers = count;
}

// Kinds other than 0 and 2 send nothing.
void sendAllyMessage(int kind, BWAPI::TilePosition tile)
{
  if (allyChat == nullptr || !allyChat->on || BWAPI::Broodwar == nullptr)
    return;
  // For tile (31, 20) the text is the prefix, d, separator, 31, separator, 20. Kind 2 does not
  // read the tile, so sendRecall() can pass None.
  if (kind == 0)
    BWAPI::Broodwar->sendTextEx(true, "%sd%s%d%s%d", allyMessagePrefix.c_str(), allyMessageSeparator.c_str(),
                                tile.x(), allyMessageSeparator.c_str(), tile.y());
  else if (kind == 2)
    BWAPI::Broodwar->sendTextEx(true, "%sr", allyMessagePrefix.c_str());
}
