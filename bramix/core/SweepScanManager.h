#pragma once
// Casts the Comsat Station's Scanner Sweep on the enemy's main base and on bases not seen for
// long, on a schedule.
#include "core/CommonManager.h"

class ISweepScanManager : public virtual IMacroManager
{
};

class SweepScanManager : public virtual ISweepScanManager, public MacroManager
{
public:
  SweepScanManager();

  void onFrame() override;

private:
  bool noScanYet = true;
  int lastEnemyBaseScanFrame = 0;
};
