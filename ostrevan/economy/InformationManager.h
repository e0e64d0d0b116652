#pragma once
// The base locations known to hold an enemy base when the match starts: the one other start
// location of a two-start map, and those of the enemy buildings in sight then. The border
// manager reads them. One instance per process.
#include <BWAPI.h>
#include <BWTA.h>

#include <set>

class InformationManager
{
public:
  // The instance; the first call makes it from the map and the units in sight.
  static InformationManager* create();
  // The instance, null before create().
  static InformationManager* instance();
  // Drops the instance (at the module's end).
  static void destroy();

  void onUnitDiscover(BWAPI::Unit* unit);

  std::set<BWTA::BaseLocation*> enemyBases;
  std::set<BWTA::BaseLocation*> possibleEnemyStarts;
  bool enemyBaseFound = false;

private:
  InformationManager();
};
