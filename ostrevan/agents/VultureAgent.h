#pragma once
// Vultures that do not scout: away from home (where the agent was made) a pressed Vulture
// kites away from its threats or falls back home; it lays spider mines where enemy ground
// attackers come near, now and then at random while moving; otherwise it attacks the best
// target in sight by a fixed score, or the common target.
#include "agents/UnitAgent.h"
#include "units/UnitGroup.h"

namespace ostrevan
{
class VultureAgent : public UnitAgent
{
public:
  explicit VultureAgent(BWAPI::Unit* unit);

  void update() override;
  void draw() override;

  // Units within the radius, of other owners, not neutral, that can attack.
  UnitGroup enemiesInRange(int radius) const;
  // More than 100 from home.
  bool isAwayFromHome() const;
  void retreatHome();
  // Away from the threats' sum, or home when that point is too far by ground.
  void kite(const UnitGroup& threats);
  // Mines left, and no spider mine nor sieged tank too close.
  bool canLayMine() const;
  // Draws one random number on every call.
  bool wantsMineHere() const;
  void layMine();
  void chooseTarget();

  bool isRunningAway() const { return runningAway; }
  bool isLayingMine() const { return layingMine; }
  BWAPI::Unit* getChosenTarget() const { return chosenTarget; }
  BWAPI::Position getHome() const { return home; }

private:
  // The score of a candidate target; 0 is never chosen.
  double score(BWAPI::Unit* candidate) const;

  int sightRange;
  int mineEnemyRadius;
  int threatRadius = 130;
  int buildingThreatRadius = 300;
  int mineSpacing = 50;
  int tankClearance = 75;
  int maxFleeGroundDistance = 300;
  int mineFrame = 0;
  bool runningAway = false;
  bool layingMine = false;
  UnitGroup candidates;
  BWAPI::Unit* chosenTarget = nullptr;
  BWAPI::Position home;
};
} // namespace ostrevan
