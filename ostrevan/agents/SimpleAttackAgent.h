#pragma once
// Goliaths, Wraiths that do not scout, and any other unit the agent manager receives: the unit
// is stopped to fight whatever enters its weapon range (a stopped unit takes on the enemies
// near it by itself), and otherwise sent to the common target every 20 frames.
#include "agents/UnitAgent.h"

namespace ostrevan
{
class SimpleAttackAgent : public UnitAgent
{
public:
  explicit SimpleAttackAgent(BWAPI::Unit* unit);

  void update() override;
  // The line to the target position and the agent's name; a target unit is not drawn.
  void draw() override;

  bool isEngaged() const { return engaged; }

private:
  int weaponRange;
  bool engaged = false;
};
} // namespace ostrevan
