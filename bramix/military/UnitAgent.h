#pragma once
// The agent of any unit: state questions, target choice and attack, maneuvers, cloaking and the
// command latency. The tank and Vulture agents add operations of their own on top of it.
#include "core/UnitGroup.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"

#include <memory>

class UnitAgent : public virtual IUnitAgent
{
public:
  explicit UnitAgent(BWAPI::Unit* unit);

  BWAPI::Unit* getUnit() override;
  void update() override;
  IUnitAgentType* getUnitAgentType() override;
  int getState() override;
  bool isCommandReady() override;
  bool isImmobileOrEnsnared() override;
  bool isImmobile() override;
  bool isDisabled() override;
  bool isFullHealth() override;
  bool isHidden() override;
  bool isUnderAttack() override;
  bool isLowHealth() override;
  bool isUntargetable() override;
  int getHitPointsAndShields() override;
  bool isBeingHealed() override;
  bool hasRepairerNearby() override;
  bool canAttackNow() override;
  bool isInAttackAnimation() override;
  bool isWeaponReady() override;
  bool isIdle() override;
  bool isHoldingPosition() override;
  bool isAttackMoving() override;
  bool isAttackMovingToEmptyArea(int radius) override;
  IUnitAgent* chooseTarget(bool flyersOnly, bool inRangeOnly) override;
  bool isOccupied() override;
  bool isInGroundWeaponRangeOfTile(int tileX, int tileY) override;
  bool isInGroundWeaponRange(BWAPI::Position position) override;
  bool isNearGroundWeaponRange(BWAPI::Position position) override;
  bool isHeadingToBunker() override;
  bool isInHomeRegion() override;
  bool isOwn() override;
  bool isEnemy() override;
  bool isNeutral() override;
  bool cloakIfTargeted() override;
  bool decloakIfSafe() override;
  bool attackMoveIdleTo(BWAPI::Position target, int range) override;
  bool maneuver(int n) override;
  bool attackUnitAgent(IUnitAgent* target) override;
  void stopIdleAttackMove(bool force) override;

protected:
  BWAPI::Player* owner;
  int commandReadyFrame = 0;
  // May lie in the future, to hold the next maneuver back.
  int lastManeuverFrame = -9999999;
  BWAPI::Unit* unit;
  std::unique_ptr<IUnitAgentType> agentType;
  // 0, or 6 after a tank's siege asked for with the flag unset.
  int state = 0;

private:
  // The enemy attackers of the unit's layer within the radius.
  bool hasAttackerWithin(int radius);
  // The careful choice of a sieged tank among the candidates of one type; null for none.
  BWAPI::Unit* chooseSiegeTarget(const UnitGroup& candidates, BWAPI::UnitType type);
  // The group's units in this unit's weapon range; 1 at the first with stopAtFirst.
  int countEnemiesInWeaponRange(const UnitGroup& group, bool stopAtFirst);
  // The kite and tank steps of a maneuver, once the threat is known.
  bool moveAwayFrom(BWAPI::Unit* threat, double bestDist, int radius);
};

// The agents' combat lists, rebuilt at the start of every frame: the own tanks as the frame
// began, the enemy detectors that can see, the enemy units that can be shot, and those of them
// on the ground.
extern UnitGroup siegeTanksSnapshot;
extern UnitGroup enemyDetectors;
extern UnitGroup enemyTargets;
extern UnitGroup enemyGroundTargets;

// Hit points and shields of the own war units (within 320) and of the armed enemy non-workers
// that are not disabled (within 416) near the unit with a weapon for the named layers.
int sumOwnStrengthNear(BWAPI::Unit* unit, bool ground, bool air);
int sumEnemyStrengthNear(BWAPI::Unit* unit, bool ground, bool air);
// The mineral line of the active own base nearest to the position; None without one.
BWAPI::Position getRetreatPoint(BWAPI::Position position);
// The centre of the base location's mineral fields within 300; the location without any.
BWAPI::Position getMineralLinePoint(BWTA::BaseLocation* base);
// Marines, Firebats, Vultures and Goliaths.
bool isLightFighter(BWAPI::UnitType type);
// Whether Tank Siege Mode is researched.
bool hasTankSiegeMode();
// Whether the attacker may shoot the target (a ranged ground attacker not into Dark Swarm).
bool canTarget(IUnitAgent* attacker, IUnitAgent* target);
// Whether the attacker is not yet on the target and may shoot it.
bool shouldRetarget(IUnitAgent* attacker, IUnitAgent* target);
