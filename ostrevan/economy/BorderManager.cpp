/*
 * Divides the map's regions between the two sides and draws the chokepoints around each territory.
 * recalculateBorder rebuilds its four result sets from ownBaseLocations and knownEnemyBases, so
 * nothing else carries over from one call to the next. update copies the enemy bases from the
 * information manager only when they have changed, recalculates then, and draws in every call.
 */
#include "economy/BorderManager.h"

#include "economy/InformationManager.h"

using namespace BWAPI;

namespace
{
BorderManager* theInstance = nullptr;

BWTA::Region* otherSide(BWTA::Chokepoint* choke, BWTA::Region* region)
{
  const auto& sides = choke->getRegions();
  return sides.first == region ? sides.second : sides.first;
}

// A chokepoint between two regions of the territory cancels out; those leading out remain.
std::set<BWTA::Chokepoint*> borderOf(const std::set<BWTA::Region*>& territory)
{
  std::set<BWTA::Chokepoint*> border;
  for (BWTA::Region* region : territory)
    for (BWTA::Chokepoint* choke : region->getChokepoints())
      if (!border.erase(choke))
        border.insert(choke);
  return border;
}

void draw(const std::set<BWTA::Chokepoint*>& border, Color color)
{
  for (BWTA::Chokepoint* choke : border)
  {
    const auto& sides = choke->getSides();
    Broodwar->drawLineMap(sides.first.x(), sides.first.y(), sides.second.x(), sides.second.y(), color);
  }
}
} // namespace

BorderManager* BorderManager::create()
{
  if (theInstance == nullptr)
    theInstance = new BorderManager();
  return theInstance;
}

BorderManager* BorderManager::instance()
{
  return theInstance;
}

void BorderManager::destroy()
{
  delete theInstance;
  theInstance = nullptr;
}

void BorderManager::update()
{
  const InformationManager* information = InformationManager::instance();
  if (information != nullptr && information->enemyBases != knownEnemyBases)
  {
    knownEnemyBases = information->enemyBases;
    recalculateBorder();
  }
  draw(ownBorder, Colors::Red);
  draw(enemyBorder, Colors::Orange);
}

void BorderManager::recalculateBorder()
{
  ownRegions.clear();
  enemyRegions.clear();
  ownBorder.clear();
  enemyBorder.clear();
  std::set<BWTA::Region*> reachOwn, reachEnemy;
  for (BWTA::BaseLocation* location : ownBaseLocations)
  {
    ownRegions.insert(location->getRegion());
    reachOwn.insert(location->getRegion());
  }
  for (BWTA::BaseLocation* location : knownEnemyBases)
  {
    enemyRegions.insert(location->getRegion());
    reachEnemy.insert(location->getRegion());
  }
  // A base site on no region's ground has no region to add.
  ownRegions.erase(nullptr);
  reachOwn.erase(nullptr);
  enemyRegions.erase(nullptr);
  reachEnemy.erase(nullptr);
  // Without a known enemy base nothing would stop the spread, and the own side would take every
  // region it can reach, so only the base regions count then.
  if (!knownEnemyBases.empty())
  {
    // Repeats whole passes until one adds nothing, because a region reached late in a pass may
    // have neighbours that were visited earlier. It ends since the sets only grow.
    for (bool grown = true; grown;)
    {
      grown = false;
      for (BWTA::Region* region : BWTA::getRegions())
        for (BWTA::Chokepoint* choke : region->getChokepoints())
        {
          // Each reach stops at the other side's base regions but may overlap the other reach in
          // between.
          BWTA::Region* other = otherSide(choke, region);
          if (reachOwn.count(region) && !enemyRegions.count(other) && reachOwn.insert(other).second)
            grown = true;
          if (reachEnemy.count(region) && !ownRegions.count(other) && reachEnemy.insert(other).second)
            grown = true;
        }
    }
  }
  for (BWTA::Region* region : BWTA::getRegions())
  {
    // A region both sides reach goes to neither: with a single region between two bases, both
    // reach it and it stays neutral.
    const bool own = reachOwn.count(region) != 0, enemy = reachEnemy.count(region) != 0;
    if (own && !enemy)
      ownRegions.insert(region);
    if (enemy && !own)
      enemyRegions.insert(region);
  }
  ownBorder = borderOf(ownRegions);
  enemyBorder = borderOf(enemyRegions);
}
