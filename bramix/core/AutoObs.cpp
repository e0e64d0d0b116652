#include "core/AutoObs.h"

#include "production/StandIn.h"

IAutoObs* autoObs = nullptr;

AutoObs::AutoObs()
{
  autoObs = this;
}

// The camera's moves are still to be built: switched on or not, it stays where it is.
void AutoObs::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}

void AutoObs::onUnitComplete(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}

void AutoObs::onUnitShow(BWAPI::Unit*) {}

void AutoObs::toggle()
{
  enabled = !enabled;
}
