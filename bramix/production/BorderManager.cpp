/*
 * Divides the map's regions between the own side and the enemy and derives the own border from
 * that split. The update compares the enemy profile's base locations with its last copy and
 * recalculates on a difference. The recalculation seeds both sides from their bases, floods
 * outwards over the chokepoints until nothing changes, and gives a region to a side only when the
 * other cannot reach it. The public sets are rebuilt in place, so whoever reads them sees the
 * result of the last recalculation.
 */
#include "production/BorderManager.h"

#include "core/EnemyProfile.h"
#include "core/PlayerProfileExt.h"
#include "production/DebugLog.h"

#include <BWTA.h>

BorderManager* borderManager = nullptr;

namespace
{
BWTA::Region* otherSide(BWTA::Chokepoint* chokepoint, BWTA::Region* region)
{
  const auto& sides = chokepoint->getRegions();
  return sides.first == region ? sides.second : sides.first;
}

// Spreads `reached` over the chokepoints, never into the other side's seed regions.
bool spread(BWTA::Region* region, std::set<BWTA::Region*>& reached, const std::set<BWTA::Region*>& otherSeeds)
{
  // A region not reached yet passes nothing on; the caller's repeated passes come back to it once
  // a neighbour has reached it.
  if (reached.count(region) == 0)
    return false;
  bool changed = false;
  for (BWTA::Chokepoint* chokepoint : region->getChokepoints())
  {
    BWTA::Region* other = otherSide(chokepoint, region);
    if (otherSeeds.count(other) == 0 && reached.insert(other).second)
      changed = true;
  }
  return changed;
}
}  // namespace

BorderManager::BorderManager(IPlayerProfileExt* playerProfileExt)
{
  if (playerProfileExt == nullptr)
  {
    debugLog("Invalid arg passed in calling BorderManager()!");
    return;
  }
  this->playerProfileExt = playerProfileExt;
  borderManager = this;
}

void BorderManager::update()
{
  if (playerProfileExt == nullptr || enemyProfile == nullptr)
    return;
  const std::set<BWTA::BaseLocation*>& known = enemyProfile->getEnemyBaseLocations();
  // Only a change in the enemy's bases gets past this test. A change in ownBaseLocations alone
  // takes effect when recalculateBorder is next called.
  if (known == enemyBaseLocations)
    return;
  enemyBaseLocations = known;
  recalculateBorder();
}

void BorderManager::recalculateBorder()
{
  if (playerProfileExt == nullptr)
    return;
  ownRegions.clear();
  enemyRegions.clear();
  ownBorder.clear();
  std::set<BWTA::Region*> ownReach, enemyReach;
  if (!ownBaseLocations.empty())
  {
    // The home region stands in below only while no own base is listed.
    for (BWTA::BaseLocation* location : ownBaseLocations)
      ownRegions.insert(location->getRegion());
  }
  else if (BWTA::Region* home = playerProfileExt->getHomeRegion())
    ownRegions.insert(home);
  for (BWTA::BaseLocation* location : enemyBaseLocations)
    enemyRegions.insert(location->getRegion());
  // A base location off every region has none to seed.
  ownRegions.erase(nullptr);
  enemyRegions.erase(nullptr);
  // The reach starts as a copy, so the seed sets stay unchanged as barriers during the whole
  // flood.
  ownReach = ownRegions;
  enemyReach = enemyRegions;

  if (!enemyBaseLocations.empty())
  {
    // The reach sets only grow and the regions are finite, so a pass without a change comes and
    // ends the loop.
    bool changed = true;
    while (changed)
    {
      changed = false;
      for (BWTA::Region* region : BWTA::getRegions())
      {
        // The call stands left of the || so that it runs even when changed is already true.
        changed = spread(region, ownReach, enemyRegions) || changed;
        changed = spread(region, enemyReach, ownRegions) || changed;
      }
    }
    for (BWTA::Region* region : BWTA::getRegions())
    {
      // With regions A-B-C in a row, A own and C enemy, both sides reach B and neither gets it. A
      // dead end behind A is reached by the own side alone, as the enemy's flood stops at A, and
      // becomes own territory.
      const bool own = ownReach.count(region) != 0, enemy = enemyReach.count(region) != 0;
      if (own && !enemy)
        ownRegions.insert(region);
      if (enemy && !own)
        enemyRegions.insert(region);
    }
  }

  // A chokepoint between two own regions is met twice and drops out.
  for (BWTA::Region* region : ownRegions)
    for (BWTA::Chokepoint* chokepoint : region->getChokepoints())
      if (!ownBorder.insert(chokepoint).second)
        ownBorder.erase(chokepoint);
}
