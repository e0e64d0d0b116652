#pragma once
// Where enemy buildings were seen, where enemies were last seen, where the own newest
// expansion stands and whether the enemy has flying attackers; from that, where a scout should
// look next and where the army should attack. Positions of buildings found gone from a visible
// tile are forgotten every 100 frames.
#include <BWAPI.h>

#include <list>
#include <set>

namespace BWTA
{
class BaseLocation;
}
namespace ostrevan
{
class AIModule;
}

class EnemyBuildingTracker
{
public:
  // Takes the start and base locations of the map analysis made before it.
  explicit EnemyBuildingTracker(ostrevan::AIModule* module);

  // Forgets, on frames 63 mod 100, positions whose visible tile holds no other player's
  // building.
  void update();
  void onUnitDiscover(BWAPI::Unit* unit);
  // An enemy flyer that can attack sets the flag for good.
  void checkEnemyFlyer(BWAPI::Unit* unit);
  void addEnemyBuilding(BWAPI::Unit* unit);
  bool isKnownBuilding(BWAPI::Position position) const;
  void forgetBuilding(BWAPI::Position position);
  // Unexplored start locations first (before frame 10000 while no building is known), else
  // the base locations in turn, one looked at per call; None when that one is visible.
  BWAPI::Position nextScoutTarget();
  // The newest expansion when enemies stand at it; else a known building farther than
  // retargetDistance from the previous target (which is forgotten), or the last sighting.
  BWAPI::Position chooseAttackTarget(BWAPI::Position previous);
  void draw();

  const std::list<BWAPI::Position>& knownBuildings() const { return knownBuildingList; }

  // Written and read by the game plan and the scouts.
  BWAPI::Position ownNewestExpansion = BWAPI::Positions::None;
  BWAPI::Position lastEnemySighting = BWAPI::Positions::None;
  bool enemyHasFlyers = false;

private:
  ostrevan::AIModule* module;
  unsigned int retargetDistance = 600;
  std::set<BWTA::BaseLocation*> unexploredStartLocations;
  std::list<BWTA::BaseLocation*> scoutBaseLocations;
  std::list<BWAPI::Position> knownBuildingList;
  std::set<BWAPI::Position> knownBuildingSet;
};
