#pragma once
// The one army group. It decides for the attack orders where the army attacks (the attack
// target), whether it first gathers at a gathering point (Regroup) or advances, and when the
// gathering is done. Combat units join one by one; members leave only when their record goes
// or the unit becomes a Lurker Egg. Distances are pixels unless said to be levels.
#include "util/Enums.h"
#include "util/TileRect.h"

#include <BWAPI.h>

#include <set>

// The same four ints as a tile rectangle, in pixels.
typedef TileRect PixelRect;

class CombatGroup
{
public:
  // Asked for every combat unit that is not in the group yet; true: the unit was added.
  // Workers and units that cannot attack never join.
  bool TryJoin(BWAPI::Unit* unit);
  // Once a frame, before the units' orders run; works only while the group regroups.
  void Update();
  // The remembered place of the enemy the army attacks, chosen afresh (TargetChanged set) when
  // the old one is gone; (-1,-1) when no enemy building has a known place.
  BWAPI::Position GetAttackTarget();
  // Gathers the army about 20 levels short of the target when it stands far from the enemy,
  // else lets it advance; nothing changes without an attack target.
  void UpdateGatherPoint();

  // The mean position of the settled members; (-1,-1) when none.
  BWAPI::Position GetCenter() const;
  // The box around every member, settled or not; (0,0,0,0) when there are none.
  PixelRect GetBounds() const;
  // The mean distance of the settled members from the centre; -1 when none.
  int GetMeanDistance() const;
  // The radius the ground members would fill if packed; 0 without ground members.
  int GetExpectedRadius() const;
  // The member nearest the enemy on the enemy tracker's grid; null without members.
  BWAPI::Unit* FindLeadUnit() const;
  // Close enough together at the gathering point, or mostly standing still there.
  bool IsGathered() const;

  std::set<BWAPI::Unit*> Members;
  EnumClass<EGroupState> State = EGroupState::Gather;
  int StateFrame = 0; // when the group last began to regroup
  BWAPI::Position GatherPoint = BWAPI::Position(-1, -1);
  BWAPI::Unit* TargetUnit = nullptr;
  bool TargetChanged = true; // cleared by the attack orders once they have regrouped for it

private:
  bool Accepts(BWAPI::Unit* unit) const;
  // The first enemy near around that attacker can hit becomes the target, and the gathering
  // point moves to the centre when it lies more than a tile away.
  bool EngageNear(BWAPI::Unit* around, BWAPI::Unit* attacker, BWAPI::Position center);
  bool IsGoodTarget(BWAPI::Unit* unit) const;
};

// Members whose record says they joined at least 50 frames ago.
bool IsSettledMember(BWAPI::Unit* unit);
