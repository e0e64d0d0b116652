#pragma once
// A scouting unit: it walks from scout target to scout target, taking them from the enemy
// building tracker or, one time in five, a random point of the map, and tells the tracker
// where it saw enemy units. It ignores the common target.
#include "agents/UnitAgent.h"
#include "units/UnitGroup.h"

class EnemyBuildingTracker;

namespace ostrevan
{
class GroundScoutAgent : public UnitAgent
{
public:
  GroundScoutAgent(BWAPI::Unit* unit, EnemyBuildingTracker* tracker);

  void update() override;
  void draw() override;

  // At most once every retargetInterval frames: three draws in five the tracker's next
  // target, else a random tile of the map.
  void chooseScoutTarget();
  void retargetAndMove();
  void moveToScoutTarget();
  bool isNearScoutTarget() const;
  // Units of other owners in sight, neither neutral nor buildings.
  bool seesEnemyUnits() const;
  // Buildings of other owners within the radius, not neutral.
  UnitGroup buildingsInSight(int radius) const;

  BWAPI::Position getScoutTarget() const { return scoutTarget; }
  bool isRandomTarget() const { return randomTarget; }

private:
  BWAPI::Game* game;
  EnemyBuildingTracker* tracker;
  BWAPI::Position scoutTarget = BWAPI::Positions::None;
  bool randomTarget = false;
  int lastTargetFrame;
  int retargetInterval = 100;
  int sightRange;
  int arrivalDistance = 50;
};
} // namespace ostrevan
