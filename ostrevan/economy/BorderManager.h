#pragma once
// The frontier of the own territory on the terrain's region graph: the own regions (those of
// the own bases, plus, once an enemy base is known, those reached from them before the
// enemy's), the enemy's likewise, and the chokepoints that lead out of each side. Redrawn
// every frame; recalculated when the base manager changes the own bases or the known enemy
// bases change. One instance per process.
#include <BWAPI.h>
#include <BWTA.h>

#include <set>

class BorderManager
{
public:
  // The instance; the first call makes it, all sets empty.
  static BorderManager* create();
  // The instance, null before create().
  static BorderManager* instance();
  // Drops the instance (at the module's end).
  static void destroy();

  void update();
  void recalculateBorder();

  std::set<BWTA::BaseLocation*> ownBaseLocations;  // written by the base manager
  std::set<BWTA::BaseLocation*> knownEnemyBases;
  std::set<BWTA::Region*> ownRegions, enemyRegions;
  std::set<BWTA::Chokepoint*> ownBorder, enemyBorder;

private:
  BorderManager() = default;
};
