#include "military/UnitAgent.h"

#include "core/MainManager.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/Random.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/UnitAgentType.h"
#include "military/UnitAgentVulture.h"
#include "production/StandIn.h"

#include <BWTA.h>

#include <map>

using namespace BWAPI;

UnitGroup enemyDetectors;

namespace
{
std::map<Unit*, std::unique_ptr<IUnitAgent>> UnitAgentRegistry;

bool anyWithin(const UnitGroup& group, Unit* unit, int radius)
{
  for (Unit* other : group)
    if (unit->getDistance(other) <= radius)
      return true;
  return false;
}
}  // namespace

IUnitAgent* IUnitAgent::factory(Unit* unit, bool skipExistsCheck)
{
  if (unit == nullptr || (!skipExistsCheck && !unit->exists()))
    debugLog("Invalid unit passed to IUnitAgent::factory()");
  if (unit == nullptr)
    return nullptr;
  std::unique_ptr<IUnitAgent>& agent = UnitAgentRegistry[unit];
  if (!agent)
  {
    const UnitType type = unit->getType();
    if (type == UnitTypes::Terran_Siege_Tank_Tank_Mode || type == UnitTypes::Terran_Siege_Tank_Siege_Mode)
      agent = std::make_unique<UnitAgentSiegeTank>(unit);
    else if (type == UnitTypes::Terran_Vulture)
      agent = std::make_unique<UnitAgentVulture>(unit);
    else
      agent = std::make_unique<UnitAgent>(unit);
  }
  return agent.get();
}

void eraseUnitAgent(Unit* unit)
{
  BRAMIX_STAND_IN_TRACE();
  UnitAgentRegistry.erase(unit);
}

void updateUnitAgents()
{
  for (auto& [unit, agent] : UnitAgentRegistry)
    agent->update();
}

void refreshCombatLists()
{
  BRAMIX_STAND_IN_TRACE();
}

UnitAgent::UnitAgent(Unit* unit)
    : owner(unit->getPlayer()), unit(unit), agentType(std::make_unique<UnitAgentType>(unit->getType()))
{
}

Unit* UnitAgent::getUnit()
{
  return unit;
}

void UnitAgent::update() {}

IUnitAgentType* UnitAgent::getUnitAgentType()
{
  return agentType.get();
}

bool UnitAgent::isImmobileOrEnsnared()
{
  return isImmobile() || unit->isEnsnared();
}

bool UnitAgent::isImmobile()
{
  const Order order = unit->getOrder();
  return agentType->isImmobileType() || isDisabled() || (agentType->isBuilding() && !unit->isLifted()) ||
         unit->isSieged() || order == Orders::Unsieging || order == Orders::Sieging;
}

bool UnitAgent::isDisabled()
{
  return unit->isHallucination() || unit->isLoaded() || unit->isStasised() || unit->isLockedDown() ||
         unit->isMaelstrommed() || unit->isMorphing() || !unit->isCompleted() || unit->isUnpowered();
}

bool UnitAgent::isHidden()
{
  return (unit->isCloaked() || unit->isBurrowed()) && !anyWithin(enemyDetectors, unit, 384);
}

bool UnitAgent::isUnderAttack()
{
  return unit->isUnderAttack();
}

// Nobody is low on health and no repairer is near until the fighting is built.
bool UnitAgent::isLowHealth()
{
  return false;
}

int UnitAgent::getHitPointsAndShields()
{
  return unit->getHitPoints() + unit->getShields();
}

bool UnitAgent::hasRepairerNearby()
{
  return false;
}

bool UnitAgent::isInAttackAnimation()
{
  return unit->isStartingAttack() || (unit->isAttackFrame() && latencyFrames < 5);
}

bool UnitAgent::isIdle()
{
  return unit->isIdle();
}

bool UnitAgent::isHoldingPosition()
{
  return unit->isHoldingPosition() || unit->getOrder() == Orders::HoldPosition;
}

bool UnitAgent::isOccupied()
{
  if (randomInt(200) != 0 && agentType->isRepairable())
  {
    if (hasRepairerNearby())
      return true;
    if (isLowHealth())
      for (Unit* worker : ownWorkers)
        if (worker->getType() == UnitTypes::Terran_SCV && unit->getDistance(worker) <= 96)
          return true;
  }
  return isInAttackAnimation() || unit->getOrderTarget() != nullptr;
}

bool UnitAgent::isInHomeRegion()
{
  BWTA::Region* region = BWTA::getRegion(unit->getTilePosition());
  if (region == nullptr || playerProfileExt == nullptr)
    return false;
  return region == playerProfileExt->getHomeRegion() || region == playerProfileExt->getOuterRegion() ||
         region == playerProfileExt->getExtraRegion();
}

bool UnitAgent::isOwn()
{
  return owner != nullptr && playerProfile != nullptr && owner == playerProfile->getPlayer();
}

bool UnitAgent::isEnemy()
{
  Player* self = playerProfile != nullptr ? playerProfile->getPlayer() : nullptr;
  return owner != nullptr && self != nullptr && self->isEnemy(owner);
}

bool UnitAgent::isNeutral()
{
  return owner != nullptr && owner->isNeutral();
}

bool UnitAgent::hasAttackerWithin(int radius)
{
  return anyWithin(agentType->isFlyer() ? enemyAirAttackers : enemyGroundAttackers, unit, radius);
}

bool UnitAgent::cloakIfTargeted()
{
  if (anyWithin(enemyDetectors, unit, 384))
    return false;
  for (Unit* enemy : agentType->isFlyer() ? enemyAirAttackers : enemyGroundAttackers)
    if (unit->getDistance(enemy) <= 416 && (enemy->getOrderTarget() == unit || enemy->getTarget() == unit))
    {
      unit->cloak();
      return true;
    }
  return false;
}

bool UnitAgent::decloakIfSafe()
{
  if (!isHidden())
  {
    unit->decloak();
    return false;
  }
  if (hasAttackerWithin(416))
    return false;
  unit->decloak();
  return true;
}

bool UnitAgent::attackMoveIdleTo(Position target, int)
{
  if (!isIdle() && !isHoldingPosition())
    return false;
  return unit->attack(target);
}
