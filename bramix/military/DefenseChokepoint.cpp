// The defended chokepoint while the army waits at home: which border chokepoint to hold, the
// wall of workers standing in it, and the held units and Siege Tanks placed and sieged there.
#include "military/DefenseManager.h"

#include "core/BunkerManager.h"
#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManagerLinks.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"
#include "military/UnitAgentSiegeTank.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <iterator>

using namespace BWAPI;

namespace
{
// The nearest chokepoint is at most 180 wide and its centre within 128 of the unit.
bool standsInNarrowPassage(Unit* unit)
{
  BWTA::Chokepoint* nearest = BWTA::getNearestChokepoint(unit->getTilePosition());
  return nearest != nullptr && nearest->getWidth() <= 180.0 && unit->getDistance(nearest->getCenter()) <= 128;
}

int countNear(const UnitGroup& group, Unit* unit, int radius)
{
  return group.countInRadius(radius, unit->getPosition().x(), unit->getPosition().y(), false);
}
}  // namespace

// Rebuilds the chokepoint list only when the border set differs from the stored copy, then picks
// the one to defend. The copy keeps the set as it was given, so the exit swapped in at the end
// does not count as a change on the next call.
void DefenseManager::updateBorderChokepoint(const std::set<BWTA::Chokepoint*>& border)
{
  if (borderCopy == border)
    return;
  borderCopy = border;
  std::vector<BWTA::Chokepoint*>& chokes = gameState->defenseChokepoints;
  chokes.assign(border.begin(), border.end());
  // Makes placeDefensiveSiegeTanks send the held units to the choke afresh, whatever their state.
  borderChanged = true;
  gameState->defenseChokepointIndex = 0;

  if (chokes.size() > 1)
  {
    const std::set<TilePosition> enemyTiles = enemyProfile->getPossibleEnemyStartLocations();
    const TilePosition t = enemyTiles.empty() ? TilePositions::None : *enemyTiles.begin();
    // Only the first possible enemy start is looked at. If there is none, or it lies off the map,
    // distances are not compared and the first usable chokepoint is kept.
    const bool valid = !enemyTiles.empty() && t.x() >= 0 && t.x() < gameState->mapWidth && t.y() >= 0 &&
                       t.y() < gameState->mapHeight;
    int best = -1;
    int bestDistance = 9999999;
    for (std::size_t i = 0; i < chokes.size(); ++i)
    {
      if (chokes[i] == nullptr)
        continue;
      const Position c = chokes[i]->getCenter();
      // Minerals in the passage: a back door blocked by a mineral wall.
      if (mineralFields.countInRadius(64, c.x(), c.y(), true) > 0)
        continue;
      // The first usable chokepoint is the starting choice, and a later one replaces it only when
      // strictly nearer to the enemy: ground distances 900, 700, 700 pick the second.
      if (best == -1)
      {
        best = static_cast<int>(i);
        if (valid)
          bestDistance = getGroundDistance(tileOf(c), t);
      }
      else if (valid)
      {
        const int distance = getGroundDistance(tileOf(c), t);
        if (distance < bestDistance)
        {
          best = static_cast<int>(i);
          bestDistance = distance;
        }
      }
    }
    // When every chokepoint is null or blocked by minerals, the first entry is used all the same.
    gameState->defenseChokepointIndex = best == -1 ? 0 : best;
  }

  BWTA::Chokepoint* defended = defendedChokepoint();
  if (defended == nullptr)
    return;
  // A wide main ramp: hold the narrow exit of the region outside it instead.
  BWTA::Region* home = playerProfileExt->getHomeRegion();
  const std::pair<BWTA::Region*, BWTA::Region*> regions = defended->getRegions();
  if (defended->getWidth() > 120.0 && home != nullptr && (regions.first == home || regions.second == home))
  {
    BWTA::Region* outer = regions.first == home ? regions.second : regions.first;
    const std::set<BWTA::Chokepoint*>& exits = outer->getChokepoints();
    // With exactly two exits the one that is not the ramp is the only other way in; a third would
    // leave a way around the held one.
    if (exits.size() == 2)
    {
      BWTA::Chokepoint* other = *exits.begin() != defended ? *exits.begin() : *std::next(exits.begin());
      if (other->getWidth() <= 120.0)
      {
        // chokes is a reference, so this changes the shared list in gameState. The index stays and
        // now leads to the narrow exit.
        chokes[gameState->defenseChokepointIndex] = other;
        playerProfileExt->setOuterRegion(outer);
      }
    }
  }
  playerProfileExt->setHomeChokepoint(defendedChokepoint());
}

// Keeps the workers standing in the choke by slot: two stand 19 and 17 in from the sides, three
// stand 15 in from each side and one in the middle. defenseState is set to 1 up front, and
// moveChokeWorker puts it back to 0 while a worker is still off its spot.
void DefenseManager::manageChokeWorkers()
{
  BWTA::Chokepoint* choke = defendedChokepoint();
  if (choke == nullptr || chokeWorkers == 0 || roamingUnits > 2 ||
      enemyUnits(145, 135).countInRadius(300, choke->getCenter().x(), choke->getCenter().y(), true) > 0)
  {
    gameState->defenseState = 0;
    return;
  }
  gameState->defenseState = 1;
  const Position c = choke->getCenter();
  // Looks again only while the count from checkBaseAlarms is 0, and stores 1 for any number of
  // enemies.
  if (enemiesAtChoke == 0 && gameState->frame % 12 == 0)
    enemiesAtChoke = enemyUnits.exclude(136, 112).countInRadius(300, c.x(), c.y(), true) > 0 ? 1 : 0;
  const Position s1 = choke->getSides().first, s2 = choke->getSides().second;

  // Walked on a copy, so that a change to the held units during the loop cannot break the
  // iteration.
  const std::map<Unit*, int> held = ownedUnits;
  for (const auto& entry : held)
  {
    Unit* worker = entry.first;
    if (!worker->getType().isWorker() || isPositionDefender(worker) || isScoutAggressor(worker))
      continue;
    int slot = -1;
    for (int i = 0; i < chokeWorkers && slot < 0; ++i)
    {
      // Looked up with find, as operator[] would add an empty entry for a slot nobody has taken.
      auto found = chokeWorkerSlots.find(i);
      if (found != chokeWorkerSlots.end() && found->second == worker)
        slot = i;
    }
    if (slot < 0)
      arbitrator->setBid(this, worker, 0.0);
    else if (slot == 0)
      moveChokeWorker(worker, getPositionTowards(chokeWorkers == 2 ? 19 : 15, false, s1, s2));
    else if (slot == 1)
      moveChokeWorker(worker, getPositionTowards(chokeWorkers == 2 ? 17 : 15, false, s2, s1));
    else if (slot == 2)
      moveChokeWorker(worker, c);
  }
}

// Within 15 of the spot the worker repairs or holds. Farther off it is sent there, and
// defenseState drops to 0, so a single worker on its way is enough to report the wall as not
// standing.
void DefenseManager::moveChokeWorker(Unit* worker, Position spot)
{
  const int d = worker->getDistance(spot);
  if (d <= 15)
  {
    // A worker that targets an SCV, repairs or already holds is left alone, since a new order
    // would break that off.
    Unit* target = worker->getTarget();
    if ((target != nullptr && target->getType() == UnitTypes::Terran_SCV) || worker->isHoldingPosition() ||
        worker->isRepairing())
      return;
    if (!makeUnitGroup(worker).repairDamaged())
      worker->holdPosition();
    return;
  }
  // At 16 to 19 from the spot and still heading for it, the worker is halted early.
  if (d < 20 && worker->getTargetPosition() == spot && !worker->isHoldingPosition())
    worker->holdPosition();
  if (gameState->frame % 24 == 0)
  {
    auto last = chokeWorkerLastPositions.find(worker);
    // An unchanged position since the last order means it is stuck. The stored position is not
    // renewed in that case, so once the worker has moved away, the next check sends it to the spot
    // again.
    if (last != chokeWorkerLastPositions.end() && last->second == worker->getPosition())
    {
      // Stuck on the way: step aside and try again later.
      BWTA::Region* home = playerProfileExt->getHomeRegion();
      if (d < 70 && home != nullptr && BWTA::getRegion(worker->getPosition()) == home)
        worker->rightClick(getMapCenterWalkable());
      else
        worker->rightClick(playerProfileExt->getMineralLinePosition());
    }
    else
    {
      chokeWorkerLastPositions[worker] = worker->getPosition();
      worker->rightClick(spot);
    }
  }
  gameState->defenseState = 0;
}

// Behind means at least 128 farther from the map centre by ground than p: with p at 1000, a unit
// at 1200 is behind and one at 1100 is not.
bool DefenseManager::isBehindChokeFromCentre(Unit* unit, Position p)
{
  const TilePosition centre = tileOf(getMapCenterWalkable());
  return getGroundDistance(unit->getTilePosition(), centre) - 128 >= getGroundDistance(tileOf(p), centre);
}

// Places every held unit that is not a worker, not just tanks. State 0 means still to be sent to
// the choke; units in state 1 or 2 get a rule. Tanks try their own steps first, the rest start at
// General, which leads to Hold or Far, and Far can set a unit back to 0 so that it is sent again.
void DefenseManager::placeDefensiveSiegeTanks()
{
  BWTA::Chokepoint* choke = defendedChokepoint();
  if (choke == nullptr)
    return;
  const Position c = choke->getCenter();
  const int frame = gameState->frame;
  const bool researched = isSiegeResearched();
  UnitGroup tanks, sieged;
  // Before the siege research both groups stay empty, so the tests below for three tanks nearby
  // fail.
  if (researched)
  {
    tanks = ownWarUnits(94);
    sieged = tanks(55, 56);
  }
  const Race race = enemyProfile->getEnemyRace();
  const bool vsTerran = race == Races::Terran;
  const bool vsProtossOrZerg = race == Races::Protoss || race == Races::Zerg;
  const TilePosition homeTile = playerProfileExt->getHomeTilePosition();

  const std::map<Unit*, int> held = ownedUnits;
  for (const auto& [unit, state] : held)
  {
    IUnitAgent* agent = IUnitAgent::factory(unit, true);
    const UnitType type = unit->getType();
    if (isPositionDefender(unit) || isScoutAggressor(unit))
      continue;
    // Units that can shoot at air are passed over during an air attack, so the orders
    // assignDefenders gave them stand.
    if ((alarm != 0 || expansionAlarm) && airAttack && type.airWeapon() != WeaponTypes::None)
      continue;
    if (agent->hasRepairerNearby() || agent->isInAttackAnimation() || type.isWorker())
      continue;

    if (state == 0 || borderChanged)
    {
      // An idle unit is sent at once, a busy one only every 240 frames; Marines are left out while
      // bunkers are being loaded.
      if ((unit->isIdle() || frame % 240 == 0) && !(bunkerLoadingActive != 0 && type == UnitTypes::Terran_Marine))
      {
        unit->attack(c);
        ownedUnits[unit] = 1;
      }
      continue;
    }
    if (frame % (chokeWorkers > 0 ? 12 : 24) != 0 || (state != 1 && state != 2))
      continue;

    const int d = unit->getDistance(c);
    const bool far = d >= 224;
    // Makes three zones: near, far from 224 on, and a band between. A unit at 200 is in the band,
    // but counts as near while workers are wanted and their wall is not standing.
    const bool nearChoke = d < (chokeWorkers != 0 && gameState->defenseState == 0 ? 220 : 160);
    const bool idle = unit->isIdle(), holding = agent->isHoldingPosition(), moving = unit->isMoving();
    // The waits for 48 frames below keep these orders from cutting across one the vulture manager
    // has just given.
    const int orderAge = frame - getVultureOrderFrame(vultureManager, unit);
    enum class Rule { General, Far, Hold, Done };
    Rule rule = Rule::General;

    if (type == UnitTypes::Terran_Siege_Tank_Tank_Mode && isArmyMobilizing())
    {
      if (idle || holding)
      {
        if (d > gameState->tankDefenseRange || (researched && !nearChoke))
        {
          ownedUnits[unit] = 0;
          continue;
        }
        if (standsInNarrowPassage(unit) || (vsTerran && isBehindChokeFromCentre(unit, c)))
        {
          // Out of the passage: towards the map centre against Terran, else back home.
          if (vsTerran)
          {
            unit->attack(getRandomReachablePosition(c, c, getMapCenterWalkable()));
            debugLog("Moving siege tank towards map center VS Terran");
          }
          else if (vsProtossOrZerg && oneIn(5) && countNear(tanks, unit, 320) >= 3)
          {
            unit->attack(getPathPoint(256, unit->getTilePosition(), tileOf(getMapCenterWalkable())));
            debugLog("Moving siege tank towards map center vs Protoss when many siege tanks around");
          }
          else
            unit->attack(getPathPoint(256, unit->getTilePosition(), homeTile));
          continue;
        }
      }
      // The siege attempt.
      if (d <= gameState->tankDefenseRange && researched && (idle || holding || moving))
      {
        // A tank still rolling through the passage is left to go on, so that it does not siege
        // there.
        if (moving && standsInNarrowPassage(unit))
          continue;
        if (vsTerran && isBehindChokeFromCentre(unit, c))
        {
          if (moving)
            continue;
          unit->attack(getRandomReachablePosition(c, c, getMapCenterWalkable()));
          debugLog("Moving siege tank towards map center VS Terran (2)");
        }
        auto* tank = dynamic_cast<IUnitAgentSiegeTank*>(agent);
        // Limits how many tanks siege close together: with tankDefenseCount 2, a tank with two
        // sieged ones within 96 may still siege, one with three may not.
        if (countNear(sieged, unit, 96) <= gameState->tankDefenseCount && tank != nullptr && !tank->isSieged() &&
            !tank->isSieging() && tank->siege(true, -1, false))
        {
          SiegeFrameMap[unit] = 1;
          continue;
        }
        // The tank could not siege here, so a resting one is sent elsewhere; a moving one goes on
        // to the General rule.
        if (idle || holding)
        {
          if (vsProtossOrZerg && oneIn(2) && countNear(tanks, unit, 320) >= 3)
            unit->attack(getRandomMapPosition(256, c));
          else
            unit->attack(getPathPoint(256, unit->getTilePosition(), homeTile));
          continue;
        }
        rule = Rule::General;
      }
    }
    else if (type == UnitTypes::Terran_Siege_Tank_Siege_Mode)
    {
      // Leaves the passage only when idle and with no enemy counted in weapon range, as unsieging
      // takes time during which the tank cannot fire.
      if (nearChoke && unit->isSieged() && idle && standsInNarrowPassage(unit) &&
          makeUnitGroup(unit).countInWeaponRange(true, enemyUnits.exclude(69)) == 0)
      {
        unit->unsiege();
        continue;
      }
      if (!nearChoke)
        rule = far ? Rule::Far : Rule::Hold;
    }

    if (rule == Rule::General)
    {
      // With a wall ordered, a unit still moving this near is made to hold instead of running on;
      // tanks that could siege are exempt.
      if (nearChoke && moving)
      {
        if (gameState->isWallOrdered() && (type.isMechanical() || chokeWorkers > 0) &&
            !(type == UnitTypes::Terran_Siege_Tank_Tank_Mode && researched) && orderAge >= 48)
          unit->holdPosition();
        continue;
      }
      rule = !nearChoke && far ? Rule::Far : Rule::Hold;
    }

    if (rule == Rule::Hold)
    {
      // Hold is chosen only below 224 and Far acts only from 224 on, so the switch to Far means
      // that a sieged or busy unit gets no order.
      if (unit->isSieged() || !(idle || holding))
        rule = Rule::Far;
      else
      {
        // With the wall standing, units close up to 35. While it is not, a unit within 32 steps
        // back towards home, out of the workers' way.
        if (chokeWorkers > 0 && d > 35 && gameState->defenseState != 0)
          approachChokepoint(unit, c);
        else if (chokeWorkers > 0 && gameState->defenseState == 0 && d <= 32)
          unit->attack(getPositionTowards(160, false, unit->getPosition(), playerProfileExt->getHomePosition()));
        else if (chokeWorkers > 0)
        {
          if (!holding)
            unit->holdPosition();
        }
        else if (d > 60 && orderAge >= 48)
          unit->attack(getPositionTowards(10, false, unit->getPosition(), c));
        else if (!holding && orderAge >= 48)
          unit->holdPosition();
        rule = Rule::Done;
      }
    }

    // 96 is a multiple of both 12 and 24, so the frame test above lets these frames through in
    // either case.
    if (rule == Rule::Far && far && frame % 96 == 0 && orderAge >= 48 &&
        (idle || unit->getOrder() == Orders::PlayerGuard || holding))
      ownedUnits[unit] = 0;
  }
}

// Closes in by steps of 15 and judges by the stored position whether the last step got anywhere;
// 10 or less counts as having stayed. A shaken unit keeps its old stored position, so it is still
// compared with the place where it got stuck.
void DefenseManager::approachChokepoint(Unit* unit, Position c)
{
  auto last = chokeWorkerLastPositions.find(unit);
  const bool stayed = last != chokeWorkerLastPositions.end() &&
                      (unit->getPosition() == last->second || unit->getDistance(last->second) <= 10);
  // A stuck unit is tried again only every 120 frames.
  if (stayed && gameState->frame % 120 != 0)
    return;
  const Position target = getPositionTowards(15, false, unit->getPosition(), c);
  if (stayed || oneIn(25))
  {
    // Shaken loose from where it got stuck.
    int dx = oneIn(2) ? 25 : -25;
    // Half the time this axis gets no offset; the other axis is drawn the same way, so one time in
    // four the target is not shifted at all.
    if (!oneIn(2))
      dx = 0;
    int dy = oneIn(2) ? 32 : -32;
    if (!oneIn(2))
      dy = 0;
    unit->attack(Position(target.x() + dx, target.y() + dy));
  }
  else
  {
    unit->attack(target);
    chokeWorkerLastPositions[unit] = unit->getPosition();
  }
}
