#pragma once
// The module's agent of one unit, own, enemy or neutral: it answers questions about the unit
// and carries the unit's own fighting. One agent per unit, made on the first request and kept
// until the unit dies or changes owner.
#include "core/Declarations.h"
#include <BWAPI.h>

class IUnitAgent
{
public:
  // The unit's agent, made on the first request with the unit's type and owner of that moment.
  // Unless skipExistsCheck is set, a unit that does not exist leaves a trace line (and still
  // gets its agent). Null only for a null unit.
  static IUnitAgent* factory(BWAPI::Unit* unit, bool skipExistsCheck);

  virtual ~IUnitAgent() = default;
  virtual BWAPI::Unit* getUnit() = 0;
  virtual void update() = 0;
  // Fixed when the agent was made.
  virtual IUnitAgentType* getUnitAgentType() = 0;
  virtual bool isImmobileOrEnsnared() = 0;
  virtual bool isImmobile() = 0;
  virtual bool isDisabled() = 0;
  virtual bool isHidden() = 0;
  virtual bool isUnderAttack() = 0;
  virtual bool isLowHealth() = 0;
  virtual int getHitPointsAndShields() = 0;
  virtual bool hasRepairerNearby() = 0;
  virtual bool isInAttackAnimation() = 0;
  virtual bool isIdle() = 0;
  virtual bool isHoldingPosition() = 0;
  // Busy enough to be left alone by the group orders (a draw of the random generator).
  virtual bool isOccupied() = 0;
  virtual bool isInHomeRegion() = 0;
  // By the owner the agent was made with.
  virtual bool isOwn() = 0;
  virtual bool isEnemy() = 0;
  virtual bool isNeutral() = 0;
  virtual bool cloakIfTargeted() = 0;
  virtual bool decloakIfSafe() = 0;
  // An idle or holding unit attack-moves towards the target; true when it was ordered.
  virtual bool attackMoveIdleTo(BWAPI::Position target, int range) = 0;
};

// Forgets the unit's agent; the next request makes a new one.
void eraseUnitAgent(BWAPI::Unit* unit);
// Every agent's frame step, in the order of the units.
void updateUnitAgents();
// Rebuilds the agents' combat lists from the unit lists of the frame.
void refreshCombatLists();
