#pragma once
// Siege Tanks: what lies within siege range is weighed every update (buildings three times a
// unit; enemy attackers closer than three quarters of the range, which a sieged tank fights
// poorly, not at all), and the tank sieges or unsieges only after more than 100 updates since
// its last change, so that it does not flicker between modes. Otherwise it goes on towards the
// common target.
#include "agents/UnitAgent.h"

namespace ostrevan
{
class TankAgent : public UnitAgent
{
public:
  explicit TankAgent(BWAPI::Unit* unit) : UnitAgent(unit) {}

  void update() override;
  // The three counters, and circles at the nearest attacker's and interest's distances.
  void draw() override;

  int getMood() const { return mood; }
  int getAttackable() const { return attackable; }
  int getInterests() const { return interests; }

private:
  // Updates since the last siege or unsiege.
  int mood = 0;
  // Enemies at or beyond siege range.
  int interests = 0;
  // Weight of what the tank can hit sieged.
  int attackable = 0;
  int nearestAttackerDistance = 0;
  int nearestInterestDistance = 0;
};
} // namespace ostrevan
