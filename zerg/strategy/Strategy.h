#pragma once
// The combat plan and the three values the build order tunes. At most once every 10 frames the
// plan weighs the own power against the known enemy's: scout while no enemy building is known,
// attack once one is, fall back to defence when outpowered and attack again when ahead. While
// defending it keeps Zerglings coming and trims the ones it asked for once ahead.
#include "util/Enums.h"

#include <BWAPI.h>

class Strategy
{
public:
  EnumClass<ECombatPlan> CombatPlan = ECombatPlan::Scout;
  int GasLimit = -1; // negative: no limit
  double ResourceRatio = 3.0;
  double Aggressivity = 1.0; // factor on the own unit power in the plan's decisions

  // Once a frame; works at its first call and then at most once every 10 frames (the due
  // frame is kept for the library's life, not per match).
  void Update();
  // Switches to the Attack plan and lets the group choose where to gather.
  void Attack();
  // Every attacker gets a defend order.
  void Defend();
  // Once a frame for every own unit, after the build-order walk (Zerg only): gas workers for
  // a completed Extractor, idle workers back to mining, and the plan's order for the rest.
  void AssignOrder(BWAPI::Unit* unit);

private:
  // The Defend plan's Zergling steps: one Zergling always coming, reinforcements while the
  // enemy is strong, and the trim of earlier reinforcements once ahead.
  void KeepZerglingComing();
  void Reinforce(int ownTotal, int enemyArmy);
  void TrimReinforcements(int ownForces, int enemyArmy);
};
