#pragma once
// The plan and the three values the build order tunes. The values are real, and so is the
// order assignment; the plan's update is the seam the strategy fills when it joins.
#include "util/Enums.h"

#include <BWAPI.h>

class Strategy
{
public:
  EnumClass<ECombatPlan> CombatPlan = ECombatPlan::Scout;
  int GasLimit = -1; // -1: no limit
  double ResourceRatio = 3.0;
  double Aggressivity = 1.0;

  // Once a frame; works at most once every 10 frames.
  void Update() {}
  // Once a frame for every own unit, after the build-order walk (Zerg only): gas workers for
  // a completed Extractor, idle workers back to mining, and the plan's order for the rest.
  void AssignOrder(BWAPI::Unit* unit);
};
