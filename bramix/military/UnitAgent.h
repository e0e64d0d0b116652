#pragma once
// The agent of any unit that has no agent class of its own.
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
  bool isImmobileOrEnsnared() override;
  bool isImmobile() override;
  bool isDisabled() override;
  bool isHidden() override;
  bool isUnderAttack() override;
  bool isLowHealth() override;
  int getHitPointsAndShields() override;
  bool hasRepairerNearby() override;
  bool isInAttackAnimation() override;
  bool isIdle() override;
  bool isHoldingPosition() override;
  bool isOccupied() override;
  bool isInHomeRegion() override;
  bool isOwn() override;
  bool isEnemy() override;
  bool isNeutral() override;
  bool cloakIfTargeted() override;
  bool decloakIfSafe() override;
  bool attackMoveIdleTo(BWAPI::Position target, int range) override;

private:
  // The enemy attackers of the unit's layer within the radius.
  bool hasAttackerWithin(int radius);

  BWAPI::Player* owner;
  BWAPI::Unit* unit;
  std::unique_ptr<IUnitAgentType> agentType;
};

// Enemy units that detect and can see.
extern UnitGroup enemyDetectors;
