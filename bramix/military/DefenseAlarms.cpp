// The defense manager's alarms: who is inside the main base or at an expansion, whether it is a
// scout, an attack, a gas steal or flyers only, what is bid for and where to defend.
#include "military/DefenseManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManagerLinks.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/WarManager.h"
#include "production/DebugLog.h"

#include <BWTA.h>

using namespace BWAPI;

namespace
{
bool isPositionMarker(Position p)
{
  return p == Positions::None || p == Positions::Unknown || p == Positions::Invalid;
}

// Flyers that carry ground units end a flyers-only alarm.
bool isGroundThreat(Unit* unit)
{
  const UnitType type = unit->getType();
  return !type.isFlyer() || type == UnitTypes::Terran_Dropship || type == UnitTypes::Protoss_Shuttle;
}

// Workers, Observers and Overlords never count as attackers from outside.
bool isHarmlessVisitor(Unit* unit)
{
  return UnitGroup::passesFilter(unit, 80) || UnitGroup::passesFilter(unit, 136) ||
         UnitGroup::passesFilter(unit, 112);
}

}  // namespace

// Rebuilds the intruder list from the home region, and from the outer one too while defenseState
// is not 0. checkBaseAlarms judges by this list and checkExpansionAt overwrites it, so it has to
// be fresh before the base check.
void DefenseManager::updateIntruders()
{
  const UnitGroup enemies = enemyUnits.exclude(136);
  BWTA::Region* home = playerProfileExt->getHomeRegion();
  const UnitGroup inHome = home != nullptr ? enemies.inRegion(home) : UnitGroup();
  BWTA::Region* outer = playerProfileExt->getOuterRegion();
  intruders = gameState->defenseState != 0 && outer != nullptr ? inHome + enemies.inRegion(outer) : inHome;
  // With SCVs counted at the choke, enemies within 96 of its centre are left out, so contact at
  // the choke itself is not taken for a break-in.
  if (BWTA::Chokepoint* choke = defendedChokepoint(); choke != nullptr && gameState->chokeSCVs > 0)
    intruders = intruders.outsideRadius(96, choke->getCenter().x(), choke->getCenter().y());
  // Without detection a hidden unit cannot be fought.
  if (!intruders.empty() && ownBuildings(148, 163).empty())
    intruders = intruders(16);
}

// Tries three cases in order, and the first that fits ends the call: an early scout, intruders in
// the base, enemies on their way to it. alarm and airAttack are raised here but not cleared, so a
// value still set from before takes part in the decisions.
void DefenseManager::checkBaseAlarms()
{
  const int frame = gameState->frame;
  BWTA::Chokepoint* choke = defendedChokepoint();
  if (frame % 24 == 0 && choke != nullptr && enemyProfile->hasVisibleEnemies())
    enemiesAtChoke =
        enemyUnits.exclude(136, 112, 80).countInRadius(300, choke->getCenter().x(), choke->getCenter().y(), false);

  const int count = static_cast<int>(intruders.size());
  const Position mineralLine = playerProfileExt->getMineralLinePosition();
  // One or two intruders are a scout when all of them pass filter 80, or when the last one passes
  // 112, whatever the other is.
  if (frame <= 6000 && (count == 1 || count == 2) &&
      (static_cast<int>(intruders(80).size()) == count || UnitGroup::passesFilter(intruders.last(), 112)))
  {
    if (frame % 120 == 0)
      debugLog("Our base is under scouting: %d", count);
    if (ownWarUnits.countInRadius(500, mineralLine.x(), mineralLine.y(), true) == 0)
    {
      // A count of 0 puts the bid on every eligible worker, not on none; maxDefenders is what
      // keeps the answer small.
      bidForDefenders(0, 120.0);
      maxDefenders = 1;
      withdrawWorkerBids = false;
    }
    else
    {
      bidForArmyNearHome(120.0);
      maxDefenders = 999;
      withdrawWorkerBids = true;
    }
    // Without a defend position assignDefenders targets only enemies in the home region, so a
    // scout that leaves is not chased.
    assignDefenders(false, false, Positions::None);
    return;
  }

  // Two intruders or more are an attack. A lone one is an attack before frame 9000 only if it
  // fails both filters, so a single filter-80 unit at frame 7000 raises nothing.
  if (count >= 2 || (count == 1 && (frame >= 9000 || (!UnitGroup::passesFilter(intruders[0], 80) &&
                                                       !UnitGroup::passesFilter(intruders[0], 112)))))
  {
    // A gas steal still raises the alarm, but it sets neither earlyBaseAttack nor
    // attackedPosition.
    const bool gasSteal = count == 1 && !intruders(151, 192, 185).empty();
    const bool flyingBuildingScout = intruders.exclude(80, 86).empty() && !intruders(88).empty();
    alarm = 1;
    if (frame <= 6500 && !gasSteal)
      earlyBaseAttack = 1;
    if (!gasSteal && !flyingBuildingScout)
      attackedPosition = playerProfileExt->getHomePosition();
    gameState->baseAttackFrame = frame;
    if (frame % 120 == 0)
    {
      if (gasSteal)
        debugLog("Enemy obstructing our eco with a gas steal");
      else if (flyingBuildingScout)
        debugLog("Enemy is scouting with a flying building");
      else
        debugLog("Our base is under attack. Units in sight: %d", count);
    }
    const bool flyersOnly = (intruders.exclude(69).empty() && intruders(68).empty()) || flyingBuildingScout;
    // Against ground units three workers are asked for per intruder: four intruders give 12, less
    // the workers already held.
    if (flyersOnly)
    {
      airAttack = true;
      bidForAntiAirDefenders(70.0);
    }
    else
      bidForDefenders(3 * count, 70.0);
    maxDefenders = 999;
    assignDefenders(isArmyMobilizing(), airAttack, _getPositionToDefend());
    if (frame % 120 == 0 && airAttack)
      debugLog("Our base is under attack by Fliers!");
    withdrawWorkerBids = true;
    return;
  }

  // findApproachingEnemies writes lastObstructFrame through its reference parameter. An
  // obstruction found at frame 9000 keeps this check off until frame 9048.
  if (gameState->defenseState != 0 || frame < 8500 || frame - lastObstructFrame < 48 ||
      !enemyProfile->hasVisibleEnemies())
    return;
  const Position home = playerProfileExt->getHomePosition();
  const Approach approach = findApproachingEnemies(home, playerProfileExt->getHomeTilePosition(), lastObstructFrame);
  if (approach.alarm)
    alarm = 1;
  // Only a flyer sets the position here. The ground case below passes none, so units without a
  // target gather at the choke or the mineral line.
  if (approach.flyerSeen)
    attackedPosition = home;
  const bool flyersOnly = approach.flyersOnly;
  if (alarm == 0)
    return;
  if (flyersOnly)
    airAttack = true;
  if (frame % 120 == 0)
    debugLog("Our base is under attack 2. Units in sight: 1001");
  bidForDefenders(0, 70.0);
  maxDefenders = 999;
  if (airAttack)
  {
    assignDefenders(isArmyMobilizing(), true, _getPositionToDefend());
    if (frame % 120 == 0)
      debugLog("Our base is under attack by Fliers!");
  }
  else
    assignDefenders(isArmyMobilizing(), false, Positions::None);
  withdrawWorkerBids = true;
}

// Looks for enemies whose target position is within 350 of the defended spot. The first ground
// threat ends the search, as it settles both results; after a flyer the search goes on, since a
// ground threat may still follow.
DefenseManager::Approach DefenseManager::findApproachingEnemies(Position defended, TilePosition defendedTile,
                                                                int& obstructFrame)
{
  Approach approach;
  bool obstructionTested = false;
  for (Unit* enemy : enemyUnits)
  {
    if (isHarmlessVisitor(enemy))
      continue;
    const Position target = enemy->getTargetPosition();
    if (isPositionMarker(target) || target.getDistance(defended) > 350.0)
      continue;
    // The path is tested once, for the first enemy that qualifies, and the answer stands for all:
    // if the army is in the way, the search ends without an alarm.
    if (!obstructionTested)
    {
      obstructionTested = true;
      if (canArmyObstructEnemy(enemy->getTilePosition(), defendedTile))
      {
        obstructFrame = gameState->frame;
        break;
      }
    }
    approach.alarm = true;
    if (isGroundThreat(enemy))
    {
      approach.flyersOnly = false;
      break;
    }
    approach.flyerSeen = true;
  }
  return approach;
}

bool DefenseManager::canArmyObstructEnemy(TilePosition from, TilePosition to)
{
  if (warManager == nullptr || warManager->getAttackStage() < 2)
    return false;
  const std::vector<TilePosition> path = getShortestTilePath(from, to);
  // Besides ruling out short paths, this keeps the unsigned size() - 6 below from wrapping. With
  // 13 tiles the loop tests tiles 1 to 6 and leaves out the last six, next to the defended spot.
  if (path.size() <= 12)
    return false;
  for (std::size_t i = 1; i < path.size() - 6; ++i)
    if (ownWarUnits.countInRadius(160, path[i].x() * 32, path[i].y() * 32, false) >= 6)
    {
      if (gameState->frame % 4 == 0)
        debugLog("Our army can obstruct the enemy army!");
      return true;
    }
  return false;
}

void DefenseManager::checkExpansionAlarms()
{
  for (Base* base : getActiveBasesOf(baseManager))
  {
    // An alarm from the main base skips every expansion, and the first expansion to raise one ends
    // the loop, so attackedPosition and intruders go on describing that place.
    if (alarm != 0)
      break;
    BWTA::BaseLocation* location = getBaseLocationOf(base);
    if (location == nullptr || location == playerProfileExt->getStartLocation() || getUnitsNearBase(base).empty())
      continue;
    checkExpansionAt(location->getPosition());
  }
}

void DefenseManager::checkExpansionAt(Position basePosition)
{
  // Set even when nothing is found here, because raiseExpansionAlarm aims its orders at it.
  attackedPosition = basePosition;
  intruders = enemyUnits.exclude(136).inRadius(450, false, attackedPosition);
  if (intruders.empty())
  {
    checkExpansionThreats();
    return;
  }
  alarm = 1;
  expansionAlarm = true;
  // Assigned, not just raised: ground intruders here also clear an airAttack left from before.
  airAttack = intruders.exclude(69).empty() && intruders(68).size() < 2;
  if (airAttack)
    bidForAntiAirDefenders(70.0);
  else
    bidForArmyNearHome(70.0);
  if (gameState->frame % 120 == 0)
    debugLog("Our expansion is under attack. Units in sight: %d. By flyers: %d", static_cast<int>(intruders.size()),
             airAttack ? 1 : 0);
  if (isSiegeResearched() && (!intruders.exclude(69).empty() || !intruders(68).empty()))
    clearSiegeFramesBeyond(384, _getPositionToDefend());
  maxDefenders = 999;
  assignDefenders(false, airAttack, _getPositionToDefend());
  withdrawWorkerBids = true;
}

void DefenseManager::checkExpansionThreats()
{
  const int frame = gameState->frame;
  // One stamp serves all expansions, apart from the main base's: an obstruction found at one
  // pauses this check for the others too.
  if (frame - lastExpansionObstructFrame < 48 || !enemyProfile->hasVisibleEnemies())
    return;
  const Position defended = _getPositionToDefend();
  const Approach approach = findApproachingEnemies(defended, tileOf(defended), lastExpansionObstructFrame);
  if (!approach.alarm)
    return;
  alarm = 1;
  expansionAlarm = true;
  raiseExpansionAlarm(approach.flyersOnly);
}

void DefenseManager::raiseExpansionAlarm(bool flyersOnly)
{
  if (flyersOnly)
    airAttack = true;
  if (gameState->frame % 120 == 0)
    debugLog("Our expansion is under attack 2! Units in sight: 1001. Flyers only %d", airAttack ? 1 : 0);
  bidForArmyNearHome(70.0);
  if (isSiegeResearched())
    clearSiegeFramesBeyond(448, attackedPosition);
  maxDefenders = 999;
  if (airAttack)
    assignDefenders(false, true, attackedPosition);
  else
  {
    // The army waiting at a chokepoint close by covers the expansion.
    BWTA::Chokepoint* choke = defendedChokepoint();
    if (!(isArmyMobilizing() && choke != nullptr && choke->getCenter().getApproxDistance(attackedPosition) < 736))
      assignDefenders(false, false, attackedPosition);
  }
  withdrawWorkerBids = true;
}
