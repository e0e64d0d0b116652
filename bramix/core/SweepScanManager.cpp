#include "core/SweepScanManager.h"

#include "production/StandIn.h"

SweepScanManager::SweepScanManager()
{
  setName("Sweep Scan Manager");
}

// The schedule is still to be built: nothing is scanned.
void SweepScanManager::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}
