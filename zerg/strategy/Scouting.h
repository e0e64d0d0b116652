#pragma once
// Start locations to scout, the enemy units and buildings seen, the resource set.
#include <BWAPI.h>

#include <boost/shared_ptr.hpp>

#include <set>

class CustomOrder;
class UnitInfo;

// One place a scout is sent to, normally another start location.
class ScoutingData
{
public:
  explicit ScoutingData(BWAPI::TilePosition location) : Location(location) {}

  BWAPI::TilePosition Location;
  bool Explored = false;        // set by the scout once the place came into sight
  UnitInfo* Watcher = nullptr;  // the Overlord that claimed the place; only tested for null
};

typedef boost::shared_ptr<ScoutingData> ScoutingDataPtr;

class Scouting
{
public:
  // At Global creation (not in replays): the other start locations and a record for every
  // mineral field and geyser.
  void Initialize();
  // Sends the unit (it has a UnitInfo) to the best place to scout; watch claims the place.
  void Scout(BWAPI::Unit* unit, bool watch);
  // A scout saw its place: it scouts on while no enemy building is known.
  void OnScoutFinished(CustomOrder* order);
  // An enemy unit was created, shown, morphed or destroyed, or a geyser turned renegade:
  // refreshes its record and files it as a unit or a building.
  void OnUnitEvent(BWAPI::Unit* unit);
  // Once a frame: gather samples of the fields, and resources found gone.
  void UpdateResources();
  // Once a frame for each of the two enemy sets: lost records restored, units refiled.
  void UpdateEnemies(std::set<BWAPI::Unit*>& units);
  // Whether an enemy of the type is known.
  bool Contains(BWAPI::UnitType type);
  // The known enemy building nearest to the own start; (-1,-1) when none has a known place.
  BWAPI::TilePosition GetAttackPosition();
  // Where the threat scout watches from: in front of the enemy base; (-1,-1) when none.
  BWAPI::TilePosition GetThreatScoutPosition();
  // The guess of the enemy's base: the nearest start location not yet explored; (-1,-1) when
  // every one is.
  BWAPI::TilePosition NearestUnexploredStart();
  // A resource died: true when scouting keeps its record, to read the remembered place until
  // it is seen empty; the record is then deleted by scouting, not by the caller.
  bool OnResourceDestroyed(BWAPI::Unit* unit);

  std::set<ScoutingDataPtr> ScoutingTargets;
  std::set<BWAPI::Unit*> EnemyUnits;
  std::set<BWAPI::Unit*> EnemyBuildings;
  // Mineral fields and geysers known at match start and not yet found gone, each with its record.
  std::set<BWAPI::Unit*> Resources;
  BWAPI::Unit* ThreatScout = nullptr; // kept by the threat-scout order

private:
  std::set<BWAPI::Unit*> DeadResources; // dead resources whose records scouting still holds
};
