#pragma once
// One own base: a terrain base location with the own resource depot found on it and the own
// refinery on its geyser. Active once the depot is (nearly) finished.
#include <BWAPI.h>
#include <BWTA.h>

struct Base
{
  explicit Base(BWTA::BaseLocation* location) : baseLocation(location) {}

  BWTA::BaseLocation* baseLocation;
  BWAPI::Unit* resourceDepot = nullptr;  // null until the periodic check finds one
  BWAPI::Unit* refinery = nullptr;
  bool active = false;
  bool refineryReady = false;
};
