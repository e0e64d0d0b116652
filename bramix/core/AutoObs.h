#pragma once
// A spectator's camera that moves the screen to where something happens; off until toggled,
// and nothing in the module toggles it.
#include "core/CommonManager.h"

#include <BWAPI.h>

class UnitGroup;

class IAutoObs : public virtual ICommonManager
{
public:
  virtual void toggle() = 0;
};

class AutoObs : public virtual IAutoObs, public CommonManager
{
public:
  AutoObs();

  void onFrame() override;
  void onUnitComplete(BWAPI::Unit* unit) override;
  void onUnitShow(BWAPI::Unit* unit) override;
  void toggle() override;

private:
  // On, and at least that many seconds of game time since the last move.
  bool rested(int seconds) const;
  void moveTo(BWAPI::Position position);
  // Moves to the first existing unit that fires or casts; false when none does.
  bool findAction(const UnitGroup& group);

  bool enabled = false;
  int lastMoveFrame = 0;
};

extern IAutoObs* autoObs;
