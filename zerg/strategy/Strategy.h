#pragma once
// The plan and the three values the build order tunes. The values are real; the plan's
// update and the order assignment are the seams the strategy fills when it joins.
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
  // Once a frame for every own unit, after the build-order walk (Zerg only).
  void AssignOrder(BWAPI::Unit* unit) {}
};
