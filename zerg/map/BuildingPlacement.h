#pragma once
// Sites for the module's buildings. Stand-in until placement joins.
#include <BWAPI.h>

class BuildingPlacement
{
public:
  // An own building appeared, completed, morphed or went away: refresh the base distances.
  void UpdateBaseDistances(BWAPI::Unit* unit) {}
};
