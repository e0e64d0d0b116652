#pragma once
// The module's agent of one unit, own, enemy or neutral: it answers questions about the unit
// and carries the unit's own fighting: target choice, attacks, maneuvers, cloaking and its
// command latency. One agent per unit, made on the first request and kept until the unit dies
// or changes owner.
#include "core/Declarations.h"
#include <BWAPI.h>

#include <cstddef>

class IUnitAgent
{
public:
  // The unit's agent, made on the first request with the unit's type and owner of that moment
  // (a tank's or a Vulture's agent of its own class). Unless skipExistsCheck is set, a unit
  // that does not exist leaves a trace line (and still gets its agent). A null unit leaves the
  // line and gets null.
  static IUnitAgent* factory(BWAPI::Unit* unit, bool skipExistsCheck);

  // The registry frees agents through this interface.
  virtual ~IUnitAgent() = default;
  virtual BWAPI::Unit* getUnit() = 0;
  // Once a frame: stops long idle attack-moves.
  virtual void update() = 0;
  // Fixed when the agent was made.
  virtual IUnitAgentType* getUnitAgentType() = 0;
  virtual int getState() = 0;
  // Past the latency of the agent's last command.
  virtual bool isCommandReady() = 0;
  virtual bool isImmobileOrEnsnared() = 0;
  virtual bool isImmobile() = 0;
  virtual bool isDisabled() = 0;
  virtual bool isFullHealth() = 0;
  // Cloaked or burrowed with no enemy detector within 384 pixels.
  virtual bool isHidden() = 0;
  virtual bool isUnderAttack() = 0;
  virtual bool isLowHealth() = 0;
  virtual bool isUntargetable() = 0;
  virtual int getHitPointsAndShields() = 0;
  virtual bool isBeingHealed() = 0;
  virtual bool hasRepairerNearby() = 0;
  virtual bool canAttackNow() = 0;
  virtual bool isInAttackAnimation() = 0;
  virtual bool isWeaponReady() = 0;
  virtual bool isIdle() = 0;
  virtual bool isHoldingPosition() = 0;
  virtual bool isAttackMoving() = 0;
  virtual bool isAttackMovingToEmptyArea(int radius) = 0;
  // The enemy to shoot by the type's priorities and the hit points left; null for none.
  virtual IUnitAgent* chooseTarget(bool flyersOnly, bool inRangeOnly) = 0;
  // Busy enough to be left alone by the group orders (a draw of the random generator).
  virtual bool isOccupied() = 0;
  virtual bool isInGroundWeaponRangeOfTile(int tileX, int tileY) = 0;
  virtual bool isInGroundWeaponRange(BWAPI::Position position) = 0;
  virtual bool isNearGroundWeaponRange(BWAPI::Position position) = 0;
  virtual bool isHeadingToBunker() = 0;
  virtual bool isInHomeRegion() = 0;
  // By the owner the agent was made with.
  virtual bool isOwn() = 0;
  virtual bool isEnemy() = 0;
  virtual bool isNeutral() = 0;
  virtual bool cloakIfTargeted() = 0;
  virtual bool decloakIfSafe() = 0;
  // An idle or holding unit attack-moves towards the target; false when it is neither.
  virtual bool attackMoveIdleTo(BWAPI::Position target, int range) = 0;
  // The non-attack micro of a fighting unit; true when it moved the unit. Skips one call in n.
  virtual bool maneuver(int n) = 0;
  // True unless the command latency or a null target stopped it.
  virtual bool attackUnitAgent(IUnitAgent* target) = 0;
  virtual void stopIdleAttackMove(bool force) = 0;
};

// Forgets and frees the unit's agent; the next request makes a new one.
void eraseUnitAgent(BWAPI::Unit* unit);
// Frees every agent, empties their combat lists, the tanks' siege frames and the group orders'
// memory: their units belong to a match that has ended.
void clearUnitAgents();
// Every agent's frame step, in the order of the units.
void updateUnitAgents();
// How many agents the registry holds.
std::size_t unitAgentCount();
// Rebuilds the agents' combat lists from the unit lists of the frame.
void refreshCombatLists();
// The nearest chokepoint is at most 120 pixels wide and its centre within 128 of the unit.
bool isNearNarrowChokepoint(IUnitAgent* agent);
