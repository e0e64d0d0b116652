/*
 * Wraps game units in agents that answer questions about their state and turn combat decisions
 * into orders. A registry creates one agent per unit on demand and owns it, while shared target
 * lists, filled by refreshCombatLists, feed the detector, target and tank checks. chooseTarget
 * picks what attackUnitAgent shoots at, maneuver decides whether to back off instead, and
 * attackMoveIdleTo gives idle units somewhere to go. Two frame stamps pace the orders:
 * commandReadyFrame after attack and hold orders, lastManeuverFrame after dodges and failed dodge
 * checks. The lists must be refreshed before the decisions that read them.
 */
#include "military/UnitAgent.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/MainManager.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/Random.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/UnitAgentVulture.h"
#include "production/BaseManager.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace BWAPI;

// Plain lists of unit pointers that own nothing. They are as old as the last refreshCombatLists
// call.
UnitGroup siegeTanksSnapshot;
UnitGroup enemyDetectors;
UnitGroup enemyTargets;
UnitGroup enemyGroundTargets;

namespace
{
// Owns the agents. A pointer handed out by factory stays valid until eraseUnitAgent or
// clearUnitAgents removes the entry.
std::map<Unit*, std::unique_ptr<IUnitAgent>> UnitAgentRegistry;

bool anyAtDistance(const UnitGroup& group, Unit* unit, int radius)
{
  for (Unit* other : group)
    if (unit->getDistance(other) <= radius)
      return true;
  return false;
}

// Returns the first match in list order, which need not be the nearest.
Unit* firstWithin(const UnitGroup& group, Unit* unit, int radius)
{
  for (Unit* other : group)
    if (unit->getDistance(other) <= radius)
      return other;
  return nullptr;
}

// The game's approximate distance, in whole pixels.
int approximateDistance(Position a, Position b)
{
  // Works with integers and no square root. Offsets of 300 and 400 give part = 900 >> 3 = 112 and
  // a result of 3 + 112 + 400 - 25 - 6 = 484, where the exact distance is 500.
  int smaller = std::abs(a.x() - b.x()), larger = std::abs(a.y() - b.y());
  if (larger < smaller)
    std::swap(smaller, larger);
  // When one offset is less than a quarter of the other it is ignored: 50 and 400 give 400.
  if (smaller < (larger >> 2))
    return larger;
  const int part = (3 * smaller) >> 3;
  return (part >> 5) + part + larger - (larger >> 4) - (larger >> 6);
}

// The base manager's active bases; none without a base manager.
std::vector<BWTA::BaseLocation*> activeBaseLocations()
{
  std::vector<BWTA::BaseLocation*> locations;
  if (baseManager != nullptr)
    for (Base* base : baseManager->getActiveBases())
      locations.push_back(base->baseLocation);
  return locations;
}

int strengthOf(Unit* unit)
{
  // The agent is used without a null test, so callers must pass a real unit.
  return IUnitAgent::factory(unit, false)->getHitPointsAndShields();
}

bool hasWeaponFor(IUnitAgentType* type, bool ground, bool air)
{
  return (ground && type->hasGroundWeapon()) || (air && type->hasAirWeapon());
}

// Whether the own units near the unit are weaker than four thirds of the enemy's.
bool isOutnumbered(Unit* unit, bool ground, bool air)
{
  // Multiplying before dividing keeps the integer result close: an enemy strength of 100 asks for
  // 133, and 132 own points count as outnumbered.
  return sumOwnStrengthNear(unit, ground, air) < sumEnemyStrengthNear(unit, ground, air) * 4 / 3;
}

Position clampedToMap(int x, int y)
{
  const int width = gameState->mapWidth * 32, height = gameState->mapHeight * 32;
  // The inner max keeps the upper bound from falling below 1, because std::clamp is undefined when
  // its bounds are reversed. A width of 128 tiles allows x from 1 to 4095.
  return Position(std::clamp(x, 1, std::max(1, width - 1)), std::clamp(y, 1, std::max(1, height - 1)));
}
}  // namespace

bool isLightFighter(UnitType type)
{
  return type == UnitTypes::Terran_Marine || type == UnitTypes::Terran_Firebat || type == UnitTypes::Terran_Vulture ||
         type == UnitTypes::Terran_Goliath;
}

bool hasTankSiegeMode()
{
  return playerProfile != nullptr && playerProfile->hasResearched(TechTypes::Tank_Siege_Mode);
}

// ---- The registry and the combat lists ----

IUnitAgent* IUnitAgent::factory(Unit* unit, bool skipExistsCheck)
{
  // An invalid unit is logged, but just null ends the call. A unit that no longer exists still
  // gets its agent, which code handling dead units relies on.
  if (unit == nullptr || (!skipExistsCheck && !unit->exists()))
    debugLog("Invalid unit passed to IUnitAgent::factory()");
  if (unit == nullptr)
    return nullptr;
  // The reference points into the map, so filling it below stores the new agent in the registry
  // itself.
  std::unique_ptr<IUnitAgent>& agent = UnitAgentRegistry[unit];
  if (!agent)
  {
    const UnitType type = unit->getType();
    // The class is chosen once, when the agent is first asked for. Both tank modes share one
    // class, so sieging or unsieging needs no new agent.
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
  // Destroys the agent, so pointers obtained earlier from factory for this unit must not be used
  // afterwards.
  UnitAgentRegistry.erase(unit);
}

void clearUnitAgents()
{
  // The lists and frame maps are cleared along with the registry because they hold entries for the
  // same units, whose pointers mean nothing in another game.
  UnitAgentRegistry.clear();
  siegeTanksSnapshot.clear();
  enemyDetectors.clear();
  enemyTargets.clear();
  enemyGroundTargets.clear();
  SiegeFrameMap.clear();
  SiegeStartMap.clear();
  NearSiegeFrameMap.clear();
  clearUnitOrderMemory();
}

std::size_t unitAgentCount()
{
  return UnitAgentRegistry.size();
}

void updateUnitAgents()
{
  // An update may create further agents, since inserting into a std::map keeps its iterators
  // valid. Erasing the entry being visited would break the loop.
  for (auto& [unit, agent] : UnitAgentRegistry)
    agent->update();
}

void refreshCombatLists()
{
  siegeTanksSnapshot = ownSiegeTanks;
  enemyDetectors = enemyUnits(76).exclude(21);
  enemyTargets = enemyUnits(16).exclude(41, 58, 134);
  // Built from enemyTargets, so it must come after that line.
  enemyGroundTargets = enemyTargets.exclude(69, 40);
}

bool isNearNarrowChokepoint(IUnitAgent* agent)
{
  Unit* unit = agent->getUnit();
  BWTA::Chokepoint* chokepoint = BWTA::getNearestChokepoint(unit->getPosition());
  // Narrow means at most 120 pixels wide, and near means within 128 pixels of the centre. A map
  // without chokepoints gives false.
  return chokepoint != nullptr && chokepoint->getWidth() <= 120 && unit->getDistance(chokepoint->getCenter()) <= 128;
}

// ---- State questions ----

UnitAgent::UnitAgent(Unit* unit)
    : owner(unit->getPlayer()), unit(unit), agentType(std::make_unique<UnitAgentType>(unit->getType()))
{
}

Unit* UnitAgent::getUnit()
{
  return unit;
}

void UnitAgent::update()
{
  stopIdleAttackMove(false);
}

IUnitAgentType* UnitAgent::getUnitAgentType()
{
  return agentType.get();
}

int UnitAgent::getState()
{
  return state;
}

bool UnitAgent::isCommandReady()
{
  // commandReadyFrame leaves the last order time to take effect. Sending another one earlier could
  // cancel it before the unit has acted on it.
  return frameCopy >= commandReadyFrame;
}

bool UnitAgent::isImmobileOrEnsnared()
{
  return isImmobile() || unit->isEnsnared();
}

bool UnitAgent::isImmobile()
{
  const Order order = unit->getOrder();
  // A building counts as immobile until it lifts off. A tank counts as immobile during the change
  // between its modes as well, as it cannot move then.
  return agentType->isImmobileType() || isDisabled() || (agentType->isBuilding() && !unit->isLifted()) ||
         unit->isSieged() || order == Orders::Unsieging || order == Orders::Sieging;
}

bool UnitAgent::isDisabled()
{
  // Covers more than spells: units inside a transport, unfinished ones and unpowered buildings
  // count too.
  return unit->isHallucination() || unit->isLoaded() || unit->isStasised() || unit->isLockedDown() ||
         unit->isMaelstrommed() || unit->isMorphing() || !unit->isCompleted() || unit->isUnpowered();
}

bool UnitAgent::isFullHealth()
{
  return getHitPointsAndShields() >= agentType->getMaxHitPointsAndShields();
}

bool UnitAgent::isHidden()
{
  // Cloak or burrow counts as hidden just while no known detector is within 384 pixels, which is
  // 12 tiles.
  return (unit->isCloaked() || unit->isBurrowed()) && !anyAtDistance(enemyDetectors, unit, 384);
}

bool UnitAgent::isUnderAttack()
{
  return unit->isUnderAttack();
}

bool UnitAgent::isLowHealth()
{
  // Marines are never reported as low, so maneuver does not send them into retreat for lost
  // health.
  if (unit->getType() == UnitTypes::Terran_Marine)
    return false;
  const int most = agentType->getMaxHitPointsAndShields();
  const int left = getHitPointsAndShields();
  // The largest limit that applies decides. With a maximum of 80 the 30 percent rule gives 24, but
  // the fixed rule already reports 39. With 500 the percentage gives 150, and a flyer with 120 is
  // low at 49.
  return (most > 60 && left < 40) || left < 30 * most / 100 || (agentType->isFlyer() && most > 100 && left < 50);
}

bool UnitAgent::isUntargetable()
{
  return agentType->isInvincible() || unit->isStasised() || unit->isLoaded() || !unit->isCompleted();
}

int UnitAgent::getHitPointsAndShields()
{
  return unit->getHitPoints() + unit->getShields();
}

bool UnitAgent::isBeingHealed()
{
  return agentType->isOrganicOrSCV() && unit->isBeingHealed();
}

bool UnitAgent::hasRepairerNearby()
{
  return agentType->isRepairable() && ownWorkers(52)(0, unit).countInRadius(64, unit->getPosition().x(),
                                                                             unit->getPosition().y(), true) > 0;
}

bool UnitAgent::canAttackNow()
{
  // A cooldown no longer than the latency is good enough, as it will have run out by the time an
  // order given now reaches the unit.
  return agentType->canAttack() && !isInAttackAnimation() && !isDisabled() &&
         unit->getGroundWeaponCooldown() <= latencyFrames && unit->getAirWeaponCooldown() <= latencyFrames;
}

bool UnitAgent::isInAttackAnimation()
{
  // At a latency of 5 or more the attack frame is ignored and just the start of an attack counts.
  return unit->isStartingAttack() || (unit->isAttackFrame() && latencyFrames < 5);
}

bool UnitAgent::isWeaponReady()
{
  // Stricter than canAttackNow about cooldowns, as both must be zero, yet a unit in the middle of
  // its attack counts as ready. maneuver uses this to let a healthy unit shoot before it dodges.
  return isInAttackAnimation() || (unit->getGroundWeaponCooldown() == 0 && unit->getAirWeaponCooldown() == 0);
}

bool UnitAgent::isIdle()
{
  return unit->isIdle();
}

bool UnitAgent::isHoldingPosition()
{
  return unit->isHoldingPosition() || unit->getOrder() == Orders::HoldPosition;
}

bool UnitAgent::isAttackMoving()
{
  return unit->getOrder() == Orders::AttackMove;
}

bool UnitAgent::isAttackMovingToEmptyArea(int radius)
{
  const Position target = unit->getTargetPosition();
  return isAttackMoving() && enemyUnits.countInRadius(radius, target.x(), target.y(), true) == 0;
}

bool UnitAgent::isInGroundWeaponRangeOfTile(int tileX, int tileY)
{
  // Measures to the top left corner of the tile: tile (10, 5) becomes (320, 160).
  return isInGroundWeaponRange(Position(tileX * 32, tileY * 32));
}

bool UnitAgent::isInGroundWeaponRange(Position position)
{
  return agentType->hasGroundWeapon() && unit->getDistance(position) <= unit->getType().groundWeapon().maxRange();
}

bool UnitAgent::isNearGroundWeaponRange(Position position)
{
  return agentType->hasGroundWeapon() &&
         unit->getDistance(position) <= unit->getType().groundWeapon().maxRange() + 96;
}

bool UnitAgent::isHeadingToBunker()
{
  const Position target = unit->getTargetPosition();
  // Special values such as None are sorted out before the tile lookup, which needs a place on the
  // map.
  const TilePosition tile(target.x() / 32, target.y() / 32);
  if (tile == TilePositions::Invalid || tile == TilePositions::None || tile == TilePositions::Unknown)
    return false;
  return !ownCompletedBuildings(164).atTile(0, tile.x(), tile.y()).empty();
}

bool UnitAgent::isInHomeRegion()
{
  BWTA::Region* region = BWTA::getRegion(unit->getTilePosition());
  // The null test has to come first: a profile region that is null as well would otherwise match
  // and report the unit as being at home.
  if (region == nullptr || playerProfileExt == nullptr)
    return false;
  return region == playerProfileExt->getHomeRegion() || region == playerProfileExt->getOuterRegion() ||
         region == playerProfileExt->getExtraRegion();
}

bool UnitAgent::isOwn()
{
  // The owner is the one recorded when the agent was created. Without a profile the answer is
  // false, and isEnemy behaves likewise.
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

// ---- Cloaking ----

bool UnitAgent::hasAttackerWithin(int radius)
{
  return anyAtDistance(agentType->isFlyer() ? enemyAirAttackers : enemyGroundAttackers, unit, radius);
}

bool UnitAgent::cloakIfTargeted()
{
  // Cloaking would be wasted next to a detector, so nothing is ordered.
  if (anyAtDistance(enemyDetectors, unit, 384))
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
  // Cloak that is seen through, or not active, brings nothing, so it is switched off to save
  // energy. The result is true just when a hidden unit came out with no attacker within 416
  // pixels.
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

// ---- Target choice and attack ----

bool canTarget(IUnitAgent* attacker, IUnitAgent* target)
{
  if (target->isUntargetable())
    return false;
  IUnitAgentType* attackerType = attacker->getUnitAgentType();
  IUnitAgentType* targetType = target->getUnitAgentType();
  // Dark Swarm protects ground units from ranged fire but not from melee, hence the exception for
  // melee attackers.
  return (targetType->isGroundUnit() && attackerType->hasGroundWeapon() &&
          (attackerType->isMeleeGround() || !target->getUnit()->isUnderDarkSwarm())) ||
         (targetType->isFlyer() && attackerType->hasAirWeapon());
}

bool shouldRetarget(IUnitAgent* attacker, IUnitAgent* target)
{
  Unit* unit = attacker->getUnit();
  Unit* orderTarget = unit->getOrderTarget();
  Unit* currentTarget = unit->getTarget();
  // Repeating an attack order on the same target is pointless and can interrupt the attack. The
  // null tests come first because an idle unit has neither target.
  if ((orderTarget != nullptr && orderTarget == target->getUnit()) ||
      (currentTarget != nullptr && currentTarget == target->getUnit()))
    return false;
  return canTarget(attacker, target);
}

Unit* UnitAgent::chooseSiegeTarget(const UnitGroup& candidates, UnitType type)
{
  Unit* chosen = nullptr;
  int best = 9999999;
  for (Unit* candidate : candidates)
  {
    if (candidate->getType() != type || !canTarget(this, IUnitAgent::factory(candidate, false)))
      continue;
    // Leave a target that four others shot at lately, unless this tank is one of them.
    const auto records = enemyProfile->getReservedTable();
    // The iterator points into records, so that table must outlive the checks below.
    const auto found = records.find(candidate);
    bool rejected = false;
    if (found != records.end())
    {
      int recent = 0;
      for (const auto& [attacker, frame] : found->second)
      {
        // Fresh means at most 16 frames old: at frame 1000, shots from frame 984 on count. The
        // records are read in order, and an own fresh one met before the fourth other ends the
        // count in favour of the target.
        const bool fresh = frameCopy - frame <= 16;
        if (fresh && attacker == unit)
          break;
        if (fresh && ++recent >= 4)
        {
          rejected = true;
          break;
        }
      }
    }
    if (rejected)
      continue;
    const int left = IUnitAgent::factory(candidate, false)->getHitPointsAndShields();
    const Position at = candidate->getPosition();
    // Takes the weakest target, but skips those with an own unit within 32 pixels, because sieged
    // tanks do splash damage.
    if (left < best && ownUsableUnits.countInRadius(32, at.x(), at.y(), true) == 0)
    {
      chosen = candidate;
      best = left;
    }
  }
  return chosen;
}

// Tries the unit type's priority list first, then the weakest enemy in range. Null means there is
// nothing to shoot at.
IUnitAgent* UnitAgent::chooseTarget(bool flyersOnly, bool inRangeOnly)
{
  const UnitGroup candidates = enemyTargets.inWeaponRangeOf(unit);
  if (candidates.empty())
  {
    if (inRangeOnly)
      return nullptr;
    Unit* chosen = nullptr;
    // With no enemy in range, a neutral unit in range will do. The loop does not stop at a match,
    // so the last fitting one is taken.
    for (Unit* neutral : neutralUnits.exclude(87).inWeaponRangeOf(unit))
      if (!flyersOnly || neutral->getType().isFlyer())
        chosen = neutral;
    return chosen != nullptr ? IUnitAgent::factory(chosen, false) : nullptr;
  }

  const TargetPriorityTable table = agentType->getTargetPriorityTable();
  const auto entry = table.find(unit->getType());
  if (entry != table.end())
    for (UnitType type : entry->second)
    {
      if (flyersOnly && !type.isFlyer())
        continue;
      Unit* chosen = nullptr;
      if (unit->getType() == UnitTypes::Terran_Siege_Tank_Siege_Mode)
        chosen = chooseSiegeTarget(candidates, type);
      // Also the fallback for a sieged tank whose stricter choice found nothing of this type. The
      // tests for other shooters and nearby own units no longer apply here.
      if (chosen == nullptr)
      {
        int best = 9999999;
        for (Unit* candidate : candidates)
        {
          if (candidate->getType() != type)
            continue;
          IUnitAgent* agent = IUnitAgent::factory(candidate, false);
          if (canTarget(this, agent) && agent->getHitPointsAndShields() < best)
          {
            chosen = candidate;
            best = agent->getHitPointsAndShields();
          }
        }
      }
      if (chosen != nullptr)
        return IUnitAgent::factory(chosen, false);
    }

  // None of the listed types gave a target, so the candidate with the fewest hit points and
  // shields is taken, whatever its type.
  Unit* weakest = nullptr;
  int best = 0;
  for (Unit* candidate : candidates.exclude(86))
  {
    const int left = IUnitAgent::factory(candidate, false)->getHitPointsAndShields();
    if (weakest == nullptr || left < best)
    {
      weakest = candidate;
      best = left;
    }
  }
  return weakest != nullptr ? IUnitAgent::factory(weakest, false) : nullptr;
}

bool UnitAgent::attackUnitAgent(IUnitAgent* target)
{
  // False means that no attack could be handled now. True is returned as well when the unit
  // already has this target and no new order is sent.
  if (!isCommandReady())
    return false;
  if (target == nullptr)
  {
    debugLog("Empty unitAgent passed in attackUnitAgent()!");
    return false;
  }
  const UnitType type = unit->getType();
  if ((type == UnitTypes::Terran_Goliath || type == UnitTypes::Terran_Firebat) && unit->isMoving())
  {
    // These two shoot late out of a move: stop first, attack on a later call.
    unit->holdPosition(false);
    // One frame longer than after an attack order: with a latency of 3, a stop at frame 100 blocks
    // orders until 104, an attack until 103.
    commandReadyFrame = frameCopy + latencyFrames + 1;
    return true;
  }
  if (shouldRetarget(this, target))
  {
    unit->attack(target->getUnit(), false);
    commandReadyFrame = frameCopy + latencyFrames;
  }
  return true;
}

// ---- Maneuvers ----

int sumOwnStrengthNear(Unit* unit, bool ground, bool air)
{
  int sum = 0;
  for (Unit* own : ownWarUnits)
    if (hasWeaponFor(IUnitAgent::factory(own, false)->getUnitAgentType(), ground, air) &&
        unit->getDistance(own) <= 320)
      sum += strengthOf(own);
  return sum;
}

int sumEnemyStrengthNear(Unit* unit, bool ground, bool air)
{
  int sum = 0;
  for (Unit* enemy : enemyUnits)
  {
    IUnitAgent* agent = IUnitAgent::factory(enemy, false);
    // Workers and disabled units are left out, as they add no real threat at the moment.
    if (!enemy->getType().isWorker() && !agent->isDisabled() && enemy->getType().canAttack() &&
        hasWeaponFor(agent->getUnitAgentType(), ground, air) && unit->getDistance(enemy) <= 416)
      sum += agent->getHitPointsAndShields();
  }
  return sum;
}

Position getMineralLinePoint(BWTA::BaseLocation* base)
{
  const Position at = base->getPosition();
  const UnitGroup fields = mineralFields.inRadius(300, false, at);
  // The centre of the minerals within 300 pixels, or the base itself when none are left there.
  return fields.empty() ? at : fields.getCenter();
}

Position getRetreatPoint(Position position)
{
  BWTA::BaseLocation* nearest = nullptr;
  int best = 0;
  for (BWTA::BaseLocation* base : activeBaseLocations())
  {
    // The cheap approximation is enough here, since the distances are just compared with each
    // other.
    const int distance = approximateDistance(base->getPosition(), position);
    if (nearest == nullptr || distance < best)
    {
      nearest = base;
      best = distance;
    }
  }
  return nearest != nullptr ? getMineralLinePoint(nearest) : Positions::None;
}

int UnitAgent::countEnemiesInWeaponRange(const UnitGroup& group, bool stopAtFirst)
{
  int count = 0;
  for (Unit* other : group)
    if (unit->isInWeaponRange(other))
    {
      ++count;
      // With stopAtFirst the result is 0 or 1, which is enough for a yes or no question.
      if (stopAtFirst)
        break;
    }
  return count;
}

// Returns true when a move was ordered. False leaves the caller free to give another order, such
// as an attack.
bool UnitAgent::maneuver(int n)
{
  const int frame = frameCopy;
  // The stamp may lie in the future to make the pause longer: frame + 4 blocks the next 8 frames,
  // frame + 8 the next 12.
  if (frame - lastManeuverFrame < 4)
    return false;
  // While the home is being defended, units there stand and fight.
  if (gameState->defenseState != 0 && isInHomeRegion())
    return false;
  if (oneIn(n))
    return false;
  // A Defensive Matrix with enough points and time left takes the damage, so there is no need to
  // dodge.
  if (unit->isDefenseMatrixed() && unit->getDefenseMatrixPoints() >= 50 && unit->getDefenseMatrixTimer() >= 2)
    return false;
  if (isBeingHealed() || hasRepairerNearby() || isImmobileOrEnsnared() || isHidden())
    return false;
  const bool flyer = agentType->isFlyer();
  const UnitGroup& attackers = flyer ? enemyAirAttackers : enemyGroundAttackers;
  // No attacker within 512 pixels means no danger soon, so the fuller checks are put off.
  if (!anyAtDistance(attackers, unit, 512))
  {
    lastManeuverFrame = frame + 4;
    return false;
  }

  const Position at = unit->getPosition();
  const UnitType type = unit->getType();
  // Mode 0 is a healthy unit dodging between shots, 1 a badly hurt one, 2 one that should hold
  // back from tanks' reach or defences. The radius is the safety margin added to the enemy's
  // range: 50, 96 or 128 pixels.
  int mode = 0;
  int radius = 50;
  if (isLowHealth())
  {
    mode = 1;
    radius = 96;
    const Position retreat = getRetreatPoint(at);
    BWTA::Region* enemyStart = enemyProfile->getEnemyStartRegion();
    BWTA::Region* here = BWTA::getRegion(at);
    // Going home is worth it if the base lies in another region, the unit is not inside the
    // enemy's start region and fewer than two own fighters are close by.
    const bool awayFromEnemy = BWTA::getRegion(retreat) != here && enemyStart != nullptr && here != enemyStart &&
                               ownWarUnits.countInRadius(256, at.x(), at.y(), false) < 2;
    bool awayFromAir = false;
    if (flyer)
    {
      // A flyer also retreats if it is nearer to the base than the centre of the enemy's anti-air
      // is, so that it does not fly through them.
      const UnitGroup air = enemyAirAttackers.inRadius(384, false, at);
      awayFromAir = retreat.getDistance(air.getCenter()) > unit->getDistance(retreat);
    }
    // Without an active base there is nowhere to retreat to.
    if (retreat != Positions::None && (awayFromEnemy || awayFromAir))
    {
      unit->rightClick(retreat, false);
      lastManeuverFrame = frame + 8;
      return true;
    }
  }
  else
  {
    if (!isInHomeRegion())
    {
      if (isLightFighter(type))
      {
        // Tanks are close enough to help, within 450 pixels, but the unit has strayed more than
        // 160 from them. moveAwayFrom then leads it back to a tank.
        if (hasTankSiegeMode() && anyAtDistance(siegeTanksSnapshot, unit, 450) &&
            !anyAtDistance(siegeTanksSnapshot, unit, 160))
          mode = 2;
        else if (enemyProfile->countEnemyBuildingsNear(416, at, "enemy_land_attacking_buildings") >= 1 &&
                 isOutnumbered(unit, true, false))
          mode = 2;
      }
      else if ((type == UnitTypes::Terran_Wraith || type == UnitTypes::Terran_Valkyrie) &&
               enemyProfile->countEnemyBuildingsNear(416, at, "enemy_air_attacking_buildings") >= 1 &&
               isOutnumbered(unit, false, true))
        mode = 2;
    }
    if (mode == 2)
      radius = 128;
    // A ready weapon is used first. The dodge happens while it reloads, so backing off costs no
    // shots.
    if (mode == 0 && isWeaponReady())
      return false;
    if (isLightFighter(type) && countEnemiesInWeaponRange(enemyGroundAttackers, true) > 0 &&
        anyAtDistance(siegeTanksSnapshot, unit, type == UnitTypes::Terran_Marine ? 192 : 128))
    {
      // Hold the place beside the tanks.
      lastManeuverFrame = frame;
      return false;
    }
    // One time in ten a unit that is holding back may still shoot, provided it is ready and has a
    // target.
    if (mode == 2 && oneIn(10) && isWeaponReady() && chooseTarget(false, false) != nullptr)
      return false;
  }

  // The most dangerous attacker that reaches the unit soon.
  Unit* threat = nullptr;
  double bestDist = 9999999;
  int bestRange = 0;
  bool targeted = false;
  for (Unit* enemy : attackers.inRadius(300, false, at))
  {
    if (enemy->getType() == UnitTypes::Protoss_Photon_Cannon && enemy->isUnpowered())
      continue;
    Unit* enemyTarget = enemy->getTarget();
    Unit* enemyOrderTarget = enemy->getOrderTarget();
    // Attackers busy with a target under Defensive Matrix, or for flyers one being healed, are not
    // counted, as someone else is absorbing their fire.
    const bool protectedTarget =
        (enemyTarget != nullptr && enemyTarget->isDefenseMatrixed()) ||
        (enemyOrderTarget != nullptr && enemyOrderTarget->isDefenseMatrixed()) ||
        (flyer && ((enemyTarget != nullptr && enemyTarget->isBeingHealed()) ||
                   (enemyOrderTarget != nullptr && enemyOrderTarget->isBeingHealed())));
    if (protectedTarget)
      continue;
    if (enemyTarget == unit || enemyOrderTarget == unit)
      targeted = true;
    const int range = flyer ? enemy->getType().airWeapon().maxRange() : enemy->getType().groundWeapon().maxRange();
    const double distance = unit->getDistance(enemy->getPosition());
    // An attacker matters if its range reaches to within radius of the unit. With range 192 and
    // radius 50, one at distance 230 counts since 180 is less than 192; one at 250 does not.
    if (range > bestRange && range > distance - radius)
    {
      threat = enemy;
      bestDist = distance;
      // Short ranges are replaced: 1 against ground units, so a healthy one reacts to melee just
      // below 51 pixels, and 64 against flyers.
      bestRange = range <= 64 ? (flyer ? 64 : 1) : range;
    }
    else if (distance < bestDist && range == bestRange && range > distance - radius)
    {
      threat = enemy;
      bestDist = distance;
    }
  }
  // A healthy ground unit that nobody nearby aims at stays where it is.
  if (!flyer && mode == 0 && !targeted)
    return false;
  if (threat == nullptr)
  {
    lastManeuverFrame = frame;
    return false;
  }
  if (mode == 0 && !flyer)
  {
    const bool sameLayerThreat = !threat->getType().isFlyer() && threat->getType() != type;
    const int ownRange = sameLayerThreat ? type.groundWeapon().maxRange() : type.airWeapon().maxRange();
    // Stepping back pays off when the unit reaches as far as its threat. Outranged, it would just
    // lose time for shooting.
    if (ownRange < bestRange)
      return false;
  }
  if (bestDist >= radius + bestRange)
    return false;
  // moveAwayFrom divides by this distance, so it must not be zero.
  bestDist = std::max(bestDist, 1.0);
  // A ground unit 32 pixels or more inside the enemy's range would be hit anyway and stays. With
  // range 192 and radius 50, it therefore moves at distances above 160 and below 242.
  if (bestDist + 32 <= bestRange && !flyer)
    return false;
  return moveAwayFrom(threat, bestDist, radius);
}

bool UnitAgent::moveAwayFrom(Unit* threat, double bestDist, int radius)
{
  const Position at = unit->getPosition();
  const UnitType type = unit->getType();
  // With siege mode researched, light fighters fall back to a tank within 384 pixels rather than
  // straight away from the threat. One already beside it stays.
  if (hasTankSiegeMode() && isLightFighter(type))
    if (Unit* tank = firstWithin(siegeTanksSnapshot, unit, 384))
    {
      if (unit->getDistance(tank) <= radius + 32)
        return false;
      unit->rightClick(getPositionTowards(radius, false, at, tank->getPosition()), false);
      return true;
    }

  // Scales the vector to the threat to a step of radius + 32 and turns it round. A unit at (1000,
  // 1000) with a threat at (1000, 1100), distance 100 and radius 50 gets k = 0.82 and goes to
  // (1000, 918).
  const double k = (radius + 32) / bestDist;
  const Position away = threat->getPosition();
  const Position destination = clampedToMap(static_cast<int>(at.x() - k * (away.x() - at.x())),
                                            static_cast<int>(at.y() - k * (away.y() - at.y())));
  Position chosen = Positions::None;
  if (agentType->isFlyer() || isNearByGround(at, destination))
    chosen = destination;
  else
  {
    // If the direct way is blocked on foot, the unit slides along one axis. The random order keeps
    // a group from choosing the same side each time.
    const Position keepX(at.x(), destination.y()), keepY(destination.x(), at.y());
    const bool xFirst = randomInt(2) == 1;
    for (const Position& option : {xFirst ? keepX : keepY, xFirst ? keepY : keepX})
      if (isNearByGround(at, option))
      {
        chosen = option;
        break;
      }
    if (chosen == Positions::None)
    {
      // Stamped although nothing moved, so the ground checks are not repeated at once.
      lastManeuverFrame = frameCopy;
      return false;
    }
  }
  // After clamping or sliding, the point can be the unit's own place, and a move there would be
  // pointless.
  if (chosen == at)
    return false;
  unit->rightClick(chosen, false);
  lastManeuverFrame = frameCopy;
  return true;
}

bool UnitAgent::attackMoveIdleTo(Position target, int range)
{
  // Units with another order are left alone, and false tells the caller so. Holding units are
  // accepted, which lets those halted by stopIdleAttackMove be sent on.
  if (!isIdle() && !isHoldingPosition())
    return false;
  const Position at = unit->getPosition();
  const TilePosition tile = unit->getTilePosition();
  bool besideTanks = false;
  UnitGroup nearTanks;
  UnitGroup groundEnemies;
  // One call in 80 skips the place beside the tanks, so units do not stay there for good.
  if (!oneIn(80) && isLightFighter(unit->getType()) && !siegeTanksSnapshot.empty() && !enemyGroundTargets.empty())
  {
    nearTanks = siegeTanksSnapshot.inRadius(224, false, at);
    groundEnemies = enemyGroundTargets.exclude(86);
    besideTanks = nearTanks.countInWeaponRange(true, groundEnemies) > 0;
  }
  if (besideTanks)
  {
    // In front of the tank that has something to shoot at.
    for (Unit* tank : nearTanks)
    {
      const UnitGroup inRange = groundEnemies.inWeaponRangeOf(tank);
      if (inRange.empty())
        continue;
      const Position spot = getPositionTowards(96, false, tank->getPosition(), inRange.last()->getPosition());
      // The spot is used if it is less than 448 away on the ground, which rules out places beyond
      // a cliff. Just the first tank with a target is considered, and the unit counts as handled
      // even without an order.
      if (getGroundDistance(tile, TilePosition(spot.x() / 32, spot.y() / 32)) < 448)
        unit->attack(spot, false);
      break;
    }
    return true;
  }
  // One call in ten treats the unit as if it were still far away, which stirs up units that have
  // settled.
  const bool anyway = randomInt(10) == 0;
  if (!anyway && unit->getDistance(target) <= 200)
  {
    if (unit->getDistance(target) <= 32)
      return true;
    if (range > 0)
    {
      const Position spot = getRandomMapPosition(range, target);
      if (getGroundDistance(tile, TilePosition(spot.x() / 32, spot.y() / 32)) < 448)
      {
        unit->attack(spot, false);
        return true;
      }
    }
    // Without a range, or when the random spot is too far on foot, the unit edges 15 pixels
    // towards the target.
    unit->attack(getPositionTowards(15, false, at, target), false);
    return true;
  }
  if (range > 0)
  {
    const Position spot = getRandomMapPosition(range, target);
    const int distance =
        getGroundDistance(TilePosition(target.x() / 32, target.y() / 32), TilePosition(spot.x() / 32, spot.y() / 32));
    // A random spot is dropped if the walk between it and the target is longer than 1.5 times the
    // range: with range 200, more than 300. The target itself is used then.
    unit->attack(distance <= 1.5 * range ? spot : target, false);
    return true;
  }
  unit->attack(target, false);
  return true;
}

void UnitAgent::stopIdleAttackMove(bool force)
{
  // Unless forced, this acts every 960 frames and just when no recent order is pending.
  if (!force && (frameCopy % 960 != 0 || !isCommandReady()))
    return;
  if (unit->getOrder() != Orders::AttackMove)
    return;
  // Even then just one unit in ten is halted, and none with an enemy within 384 pixels, so an army
  // on the march does not stop as a whole.
  if (!force && !(oneIn(10) && !anyAtDistance(enemyUnits, unit, 384)))
    return;
  unit->holdPosition(false);
  commandReadyFrame = frameCopy + latencyFrames;
}

bool UnitAgent::isOccupied()
{
  // One call in 200 ignores repairs, so a unit waiting for them is not held for ever.
  if (!oneIn(200) && agentType->isRepairable())
  {
    if (hasRepairerNearby())
      return true;
    // A badly hurt unit counts as occupied with a listed worker within 96 pixels, a wider circle
    // than the 64 of hasRepairerNearby, to give the repair time to begin.
    if (isLowHealth() && ownWorkers(95).countInRadius(96, unit->getPosition().x(), unit->getPosition().y(), true) > 0)
      return true;
  }
  return isInAttackAnimation() || unit->getOrderTarget() != nullptr;
}
