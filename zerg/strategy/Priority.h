#pragma once
// Target scores for one kind of attacker: 0 excludes a unit, otherwise a smaller score is the
// better target. Orders keep their own copy through Clone.
#include <BWAPI.h>

class Priority
{
public:
  virtual int Evaluate(BWAPI::Unit* target) = 0;
  virtual ~Priority() {}
  virtual Priority* Clone() const = 0;
};

// Ground troops and every defender.
class RushPriority : public Priority
{
public:
  int Evaluate(BWAPI::Unit* target) override;
  Priority* Clone() const override { return new RushPriority(*this); }
};

// Flyers.
class AirUnitPriority : public Priority
{
public:
  int Evaluate(BWAPI::Unit* target) override;
  Priority* Clone() const override { return new AirUnitPriority(*this); }
};

class LurkerPriority : public Priority
{
public:
  int Evaluate(BWAPI::Unit* target) override;
  Priority* Clone() const override { return new LurkerPriority(*this); }
};
