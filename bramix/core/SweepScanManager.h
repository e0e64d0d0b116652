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

  // From frame 7680, every 96 frames.
  void onFrame() override;

private:
  void chooseScan();
  void scanEnemyBase();
  void scanRandomBase();
  // With the last Comsat Station that has the energy, near the point; false when none has.
  bool castScan(int x, int y);

  bool noScanYet = true;
  int lastEnemyBaseScanFrame = 0;
};
