#pragma once
// The one army group. Stand-in until the combat group joins: nobody joins yet.
#include <BWAPI.h>

#include <set>

class CombatGroup
{
public:
  std::set<BWAPI::Unit*> Members;

  // Once a frame, before the units' orders run.
  void Update() {}
  // Asked for every combat unit that is not in the group yet.
  bool TryJoin(BWAPI::Unit* unit) { return false; }
};
