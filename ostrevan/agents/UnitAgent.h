#pragma once
// One fighting unit under its own control: the agent manager makes an agent for each unit it
// receives and runs it once a frame. An agent holds at most one common target, a unit or a
// position, given to every agent by the attack orders.
#include <BWAPI.h>

namespace ostrevan
{
class UnitAgent
{
public:
  explicit UnitAgent(BWAPI::Unit* unit) : unit(unit) {}
  virtual ~UnitAgent() = default;

  // The agent's work for this frame.
  virtual void update() = 0;
  // A line to the target unit, else to the target position; nothing without a target.
  virtual void draw();
  // Either target clears the other.
  virtual void setTarget(BWAPI::Position position);
  virtual void setTarget(BWAPI::Unit* target);

  // Attack the target unit, else the target position; nothing without a target.
  void reissueAttack();

  BWAPI::Unit* getUnit() const { return unit; }
  BWAPI::Unit* getTargetUnit() const { return targetUnit; }
  BWAPI::Position getTargetPosition() const { return targetPosition; }

protected:
  BWAPI::Unit* unit;
  BWAPI::Unit* targetUnit = nullptr;
  BWAPI::Position targetPosition = BWAPI::Positions::None;
};

// Plane vectors between positions, for the agents' movement sums.
struct Vector2
{
  double x = 0;
  double y = 0;
};

// From `from` to `to`.
Vector2 differenceVector(BWAPI::Position from, BWAPI::Position to);
Vector2 operator+(Vector2 a, Vector2 b);
Vector2 operator*(Vector2 v, double factor);
// Length 1; the zero vector stays zero.
Vector2 normalised(Vector2 v);
} // namespace ostrevan
