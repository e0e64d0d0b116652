#pragma once
// Start locations to scout, the enemy units and buildings seen, the resource set.
// So far it files the resource records; the rest of scouting joins later.
#include <BWAPI.h>

#include <set>

class Scouting
{
public:
  // At Global creation (not in replays): a record for every mineral field and geyser.
  void Initialize();
  // An enemy unit was created, shown, morphed or destroyed, or a geyser turned renegade.
  void OnUnitEvent(BWAPI::Unit* unit) {}
  // Once a frame: resources found gone.
  void UpdateResources() {}
  // Picks the start location for the unit to scout; the scout order joins later, so no
  // order is given yet.
  void Scout(BWAPI::Unit* unit, bool watch) {}
  // Once a frame for each of the two sets below.
  void UpdateEnemies(std::set<BWAPI::Unit*>& units) {}
  // The guess of the enemy's base: the nearest start location not yet explored; (-1,-1) when
  // every one is. Until the scouting targets join it walks the start locations themselves.
  BWAPI::TilePosition NearestUnexploredStart();

  std::set<BWAPI::Unit*> EnemyUnits;
  std::set<BWAPI::Unit*> EnemyBuildings;
  // Mineral fields and geysers known at match start and not yet found gone, each with its record.
  std::set<BWAPI::Unit*> Resources;
};
