#pragma once
// The module's strategy: fixed frame rules, run once a frame after every other manager, that
// set what the production queue should hold, switch worker production, expand, sweep hidden
// enemies, defend the Command Centers, start, steer and call off the attack, and draw a status
// overlay. Most rules fire on one frame of every hundred (d = frame mod 100), staggered so
// that they rarely share a frame; a rule fires again every time its tests hold, so its
// requests repeat (a restated total changes nothing, a research or upgrade is queued again).
#include "units/UnitGroup.h"

#include <BWAPI.h>

#include <set>

namespace ostrevan
{
class AIModule;
}

class GamePlanManager
{
public:
  explicit GamePlanManager(ostrevan::AIModule* module) : module(module) {}

  // Nothing before frame 2; then every rule once, in its fixed order.
  void update();
  // Own Medics, Firebats and Marines, any state.
  UnitGroup getInfantry() const;
  // Non-invincible special buildings on a chokepoint's centre tile with at least 3 own
  // attackers (not buildings or workers) within 100 of them.
  std::set<BWAPI::Unit*> findChokepointBlockers() const;
  // At most one sweep a call, and none until scanInterval frames after the last.
  void updateScannerSweeps();

  ostrevan::AIModule* module;
  int maxWorkers = 100;
  int expansionInterval = 10000;
  int minExpansionGap = 3000;
  int scanInterval = 200;
  int retargetLimit = 150;
  bool attacking = false;
  bool defendingBase = false;
  bool attackWhileDefending = false;  // nothing sets it
  int lastScanFrame = 0;
  int expansionsLeft = 6;
  int nextExpansionFrame = 10000;
  int lastExpansionFrame = 0;
  int retargetCounter = 0;

private:
  struct Frame;  // what one update reads once: frame, workers, managers

  void openingGather() const;
  void barracksAndInfantry(const Frame& f);
  void airThreat(const Frame& f) const;
  void firstBarracksCompleted(const Frame& f) const;
  void workerCap(const Frame& f) const;
  void firstFactoryCompleted(const Frame& f) const;
  void secondFactory(const Frame& f) const;
  void armyMix(const Frame& f) const;
  void extraProductionBuildings(const Frame& f) const;
  void lateTechnology(const Frame& f) const;
  void expansion(const Frame& f);
  void backupRefinery(const Frame& f) const;
  void baseDefence(const Frame& f);
  void antiAir(const Frame& f) const;
  void attack(const Frame& f);
  void statusOverlay(const Frame& f) const;
};
