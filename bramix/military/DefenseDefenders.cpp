// The defense manager's units: the bids it raises, which offered units it takes, the orders of
// the held ones for the current threat, and the Siege Tanks that guard the bases outside the
// Arbitrator.
#include "military/DefenseManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManagerLinks.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/UnitAgentType.h"
#include "military/WarManagerStrategy.h"
#include "production/DebugLog.h"

#include <BWTA.h>

using namespace BWAPI;

// The whole army is a candidate while it waits at home. Otherwise only war units within 736 of the
// mineral line are, so units far out are not called back.
UnitGroup DefenseManager::getDefenderCandidates()
{
  if (isArmyMobilizing())
    return ownWarUnits;
  return ownWarUnits.inRadius(736, false, playerProfileExt->getMineralLinePosition());
}

void DefenseManager::bidForDefenders(int workerCount, double bid)
{
  arbitrator->setBidsForGroup(this, getDefenderCandidates(), bid);
  UnitGroup workers =
      ownWorkers(0, ">=", 16).exclude(31, 52, 45).inRadius(736, false, playerProfileExt->getMineralLinePosition());
  // Below 1 there is no limit on workers. Otherwise those already held count towards it: 9 asked
  // for with 4 held bids on 5 more.
  if (workerCount >= 1)
    workers = workers.first(workerCount - heldWorkers);
  arbitrator->setBidsForGroup(this, workers, bid);
}

void DefenseManager::bidForAntiAirDefenders(double bid)
{
  arbitrator->setBidsForGroup(this, getDefenderCandidates()(6), bid);
}

// Unlike bidForDefenders, this keeps to the radius even while the whole army waits at home, and it
// bids on no workers.
void DefenseManager::bidForArmyNearHome(double bid)
{
  arbitrator->setBidsForGroup(this, ownWarUnits.inRadius(736, false, playerProfileExt->getMineralLinePosition()),
                              bid);
}

// Recounts the held workers and lets weak ones go, then takes army units, then fills up with
// workers. Each unit dealt with is erased from offered, so what is left at the end is exactly what
// has to be declined.
void DefenseManager::onOffer(std::set<Unit*> offered)
{
  heldWorkers = 0;
  const int workerTotal = static_cast<int>(ownWorkers.size());
  // Walked on a copy: releasing a worker erases it from the held units.
  const std::map<Unit*, int> held = ownedUnits;
  for (const auto& entry : held)
  {
    Unit* worker = entry.first;
    if (!worker->getType().isWorker())
      continue;
    // Counted before the health check, so a worker released here still counts against the limits
    // for the rest of this call.
    ++heldWorkers;
    IUnitAgent* agent = IUnitAgent::factory(worker, true);
    if (agent->getHitPointsAndShields() < 16 || agent->isUnderAttack())
    {
      // Erased first, or the passes below could take the worker straight back.
      offered.erase(worker);
      arbitrator->decline(this, worker, 0.0);
      releaseWorker(worker);
    }
    else
      assignChokeWorkerSlot(worker);
  }

  for (Unit* unit : std::set<Unit*>(offered))
  {
    const UnitType type = unit->getType();
    // Units already held are accepted whatever maxDefenders says; the limit applies only to new
    // ones.
    if (hasUnit(unit))
    {
      arbitrator->accept(this, unit);
      offered.erase(unit);
    }
    else if (type.canAttack() && !type.isBuilding() && !type.isWorker() &&
             static_cast<int>(ownedUnits.size()) < maxDefenders)
    {
      arbitrator->accept(this, unit);
      addUnit(unit);
      offered.erase(unit);
    }
  }

  // At least 7 workers always stay with the economy.
  for (Unit* unit : std::set<Unit*>(offered))
  {
    // Tested before each worker is taken: with 10 workers and 3 held, 7 are left, so one more is
    // taken, and at 6 the loop ends.
    if (workerTotal - heldWorkers <= 6)
      break;
    IUnitAgent* agent = IUnitAgent::factory(unit, true);
    if (unit->getType().isWorker() && agent->getHitPointsAndShields() >= 16 && !agent->isUnderAttack() &&
        canTakeWorker())
    {
      arbitrator->accept(this, unit);
      addUnit(unit);
      ++heldWorkers;
      assignChokeWorkerSlot(unit);
      offered.erase(unit);
    }
  }

  for (Unit* unit : offered)
    arbitrator->decline(this, unit, 0.0);
}

bool DefenseManager::canTakeWorker()
{
  if (roamingUnits > 2)
    return false;
  // An open choke slot lets a worker in even when maxDefenders is reached. The threat still sets
  // the ceiling, three workers per intruder that fails filter 80 and two per one that passes: two
  // and one make 8, and no intruders make 0.
  if (heldWorkers < chokeWorkers || static_cast<int>(ownedUnits.size()) < maxDefenders)
    return heldWorkers < 3 * static_cast<int>(intruders.exclude(80).size()) + 2 * static_cast<int>(intruders(80).size());
  return false;
}

// Gives the worker the lowest vacant slot. A slot whose worker is gone or no longer held counts as
// vacant, so nobody has to clear it when a worker is lost.
void DefenseManager::assignChokeWorkerSlot(Unit* worker)
{
  if (chokeWorkers <= 0 || roamingUnits > 2)
    return;
  int freeSlot = -1;
  for (int i = 0; i < chokeWorkers; ++i)
  {
    Unit* standing = chokeWorkerSlots[i];
    const bool vacant = standing == nullptr || !standing->exists() || ownedUnits.count(standing) == 0;
    if (!vacant && standing == worker)
      return;
    // The vacant slot is only noted while the loop goes on, because the worker may already stand
    // in a later slot and would otherwise get two.
    if (vacant && freeSlot < 0)
      freeSlot = i;
  }
  if (freeSlot < 0)
    return;
  chokeWorkerSlots[freeSlot] = worker;
  defenseAssignments[worker] = Positions::None;
}

// Sends the worker back to mining unless it is gathering already, then drops the bid. For an own
// worker onRevoke is called directly, which takes it out of the held units at once, so callers
// must loop over a copy.
void DefenseManager::releaseWorker(Unit* worker)
{
  if (!worker->isGatheringMinerals() && !worker->isGatheringGas())
  {
    // The mineral is searched for once and shared by the workers released; the flag stops a search
    // that found nothing from being repeated. assignDefenders resets both.
    if (releaseMineral == nullptr && !releaseMineralChecked)
    {
      releaseMineralChecked = true;
      releaseMineral = mineralFields.inRadius(250, false, playerProfileExt->getHomePosition()).last();
    }
    if (releaseMineral != nullptr)
      worker->rightClick(releaseMineral);
    else
      worker->rightClick(playerProfileExt->getMineralLinePosition());
  }
  arbitrator->setBid(this, worker, 0.0);
  if (IUnitAgent::factory(worker, true)->isOwn())
    onRevoke(worker, 0.0);
}

// The flag chooses what is set: the number of choke slots when true, maxDefenders when false. A
// value of 0 also forgets the defense assignments.
void DefenseManager::resetPositionDefenders(bool chokeWorkerCount, int value)
{
  if (value == 0)
    defenseAssignments.clear();
  if (!chokeWorkerCount)
  {
    maxDefenders = value;
    return;
  }
  if (value == 0)
  {
    // Runs up to the old slot count, so it has to come before chokeWorkers is overwritten.
    for (int i = 0; i < chokeWorkers; ++i)
      chokeWorkerSlots[i] = nullptr;
    withdrawWorkerBids = true;
  }
  chokeWorkers = value;
}

bool DefenseManager::siegeInPlace(Unit* unit, const UnitGroup& sieged)
{
  // The mark below is set only after siege() succeeds, so a refused order leaves none behind.
  if (sieged.countInRadius(96, unit->getPosition().x(), unit->getPosition().y(), false) > gameState->tankDefenseCount ||
      !unit->siege())
    return false;
  // Held sieged while the army waits at home.
  SiegeFrameMap[unit] = 1;
  return true;
}

// Gives each held unit an enemy to attack or, failing that, a place to go: defendPosition, else
// the choke centre, else the mineral line. State 2 marks a unit sent at an enemy, state 1 one
// without a target. A busy army unit in state 2 keeps its order until it is idle, holding or has
// to be aimed again.
void DefenseManager::assignDefenders(bool armyAtHomeNow, bool airOnly, Position defendPosition)
{
  const int frame = gameState->frame;
  const UnitGroup sieged = isSiegeResearched() ? ownWarUnits(55, 56) : UnitGroup();
  releaseMineral = nullptr;
  releaseMineralChecked = false;
  const Position mineralLine = playerProfileExt->getMineralLinePosition();
  Position fallback = Positions::None;
  if (defendPosition == Positions::None)
  {
    BWTA::Chokepoint* choke = defendedChokepoint();
    fallback = choke == nullptr ? mineralLine : choke->getCenter();
  }
  BWTA::Region* homeRegion = playerProfileExt->getHomeRegion();
  const UnitGroup enemiesAtHome = homeRegion != nullptr ? enemyUnits.inRegion(homeRegion) : UnitGroup();

  // Walked on a copy: releasing a worker erases it from the held units.
  const std::map<Unit*, int> held = ownedUnits;
  for (const auto& [unit, state] : held)
  {
    IUnitAgent* agent = IUnitAgent::factory(unit, true);
    IUnitAgentType* type = agent->getUnitAgentType();
    const bool worker = unit->getType().isWorker();
    const Position at = unit->getPosition();
    if (isPositionDefender(unit) || (airOnly && !type->hasAirWeapon()) || agent->isInAttackAnimation())
      continue;
    if (worker && (enemyUnits(135).countInRadius(350, at.x(), at.y(), true) > 0 ||
                   enemyUnits(145).countInRadius(350, at.x(), at.y(), false) >= 2))
      continue;
    if (isScoutAggressor(unit))
      continue;
    if (worker && agent->isUnderAttack())
    {
      releaseWorker(unit);
      continue;
    }
    // Every 24 frames, unless the army waits at home, a unit attack-moving to where no enemy is
    // left gets a new target.
    const bool reaim = !armyAtHomeNow && frame % 24 == 0 && agent->isAttackMovingToEmptyArea(48);
    if (!worker && !unit->isIdle() && !agent->isHoldingPosition() && state == 2 && !reaim)
      continue;

    UnitGroup candidates;
    if (worker)
    {
      // A worker 512 or more from the mineral line is released, which keeps workers from being
      // drawn away from the base.
      if (agent->getHitPointsAndShields() < 16 || unit->getDistance(mineralLine) >= 512)
      {
        releaseWorker(unit);
        continue;
      }
      // A worker busy with its target gets no candidates, so it finds no new one and keeps its
      // order below.
      if (unit->isIdle() || agent->isHoldingPosition() || unit->isGatheringMinerals() || unit->isGatheringGas() ||
          state != 2 || reaim)
        candidates = enemyUnits.exclude(69).inRadius(armyAtHomeNow ? 560 : 280, false, at);
    }
    else
      candidates = enemiesAtHome + enemyUnits.inRadius(512, false, at);

    Unit* target = nullptr;
    int best = 768;
    for (Unit* enemy : candidates)
    {
      if (defendPosition == Positions::None && !IUnitAgent::factory(enemy, true)->isInHomeRegion())
        continue;
      const int d = unit->getDistance(enemy);
      const bool flyer = enemy->getType().isFlyer();
      // Takes the nearest enemy closer than 768 that the unit has a weapon for.
      if (d < best && ((flyer && type->hasAirWeapon()) || (!flyer && type->hasGroundWeapon())))
      {
        target = enemy;
        best = d;
      }
    }
    if (target != nullptr)
    {
      // At home the unit goes for this one enemy; otherwise it attack-moves to the enemy's
      // position and fights what it meets on the way.
      if (armyAtHomeNow)
        unit->attack(target);
      else
        unit->attack(target->getPosition());
      ownedUnits[unit] = 2;
      continue;
    }

    if (worker)
    {
      if (unit->isIdle())
      {
        releaseWorker(unit);
        // A released own worker is no longer held.
        if (ownedUnits.count(unit) != 0)
          ownedUnits[unit] = 1;
      }
      continue;
    }
    const bool holding = agent->isHoldingPosition();
    // Neither idle, holding nor moving means it is busy with something else, such as firing, and
    // is left to it.
    if (!unit->isIdle() && !holding && !unit->isMoving())
      continue;
    ownedUnits[unit] = 1;
    if (defendPosition != Positions::None)
    {
      if (unit->isIdle() || holding)
      {
        // A sieged tank cannot move, so this pass only unsieges it; a later one sends it off.
        if (unit->isSieged())
          unit->unsiege();
        else
          unit->attack(defendPosition);
      }
      continue;
    }
    const int d = unit->getDistance(fallback);
    // From 200 on the unit is sent to the fallback. Nearer, a tank below 120 may siege, and a unit
    // still moving is stopped: at 150 even a tank just stops.
    if (d >= 200)
    {
      if (!unit->isMoving())
        unit->attack(fallback);
      continue;
    }
    if (d < 120 && isSiegeResearched() && unit->getType() == UnitTypes::Terran_Siege_Tank_Tank_Mode &&
        siegeInPlace(unit, sieged))
      continue;
    if (frame - getVultureOrderFrame(vultureManager, unit) >= 48 && unit->isMoving())
      unit->stop();
  }
}

// Adds at most one tank per call to the guards at p. manageHomeDefenders stands last in the
// condition, so when an earlier part is true the guards already there get no orders.
void DefenseManager::ensureHomeDefenders(int count, Position p)
{
  if (ownPositionDefenders.size() >= 6 || ownSiegeTanks.size() < 5 ||
      (warManagerStrategy != nullptr && warManagerStrategy->hasResourceSurplus()) || manageHomeDefenders(count, p))
    return;
  Unit* tank = ownWarUnits(94).getNearest(true, p);
  if (tank == nullptr)
    return;
  // Taken out of ownWarUnits so that later bids and counts made from that group pass over the
  // guard.
  ownWarUnits = ownWarUnits.without(tank);
  setPositionDefender(tank, p);
  arbitrator->onRemoveObject(tank);
}

// Orders the first count guards assigned to p and leaves extra ones as they are. True only when at
// least one guard is there and count is reached, so a count of 0 with no guards gives false.
bool DefenseManager::manageHomeDefenders(int count, Position p)
{
  int n = 0;
  bool enough = false;
  const std::map<Unit*, Position> defenders = positionDefenders;
  for (const auto& [unit, at] : defenders)
  {
    if (at != p || !unit->exists())
      continue;
    IUnitAgent* agent = IUnitAgent::factory(unit, true);
    if (!agent->isOwn())
      continue;
    ++n;
    if (n >= count)
      enough = true;
    if (n > count)
      continue;
    const bool holding = agent->isHoldingPosition();
    // The region is compared too, since a spot within 96 can still lie on the other side of a
    // cliff.
    if (unit->getDistance(p) < 96 && BWTA::getRegion(unit->getPosition()) == BWTA::getRegion(p))
    {
      if (!unit->isSieged() && (unit->isIdle() || holding || unit->isMoving()))
        unit->siege();
    }
    else if (unit->isSieged())
    {
      if (auto* tank = dynamic_cast<IUnitAgentSiegeTank*>(agent))
        tank->updateUnsiege(0, true);
    }
    else if (unit->isIdle() || holding)
      unit->attack(p);
  }
  return n > 0 && enough;
}

// Places guards as well as releasing them, base by base. Before frame 9000, and against Protoss or
// Zerg with fewer than 17 tanks, it returns at once and changes nothing.
void DefenseManager::releaseAllPositionDefenders()
{
  if (gameState->frame < 9000)
    return;
  const Race race = enemyProfile->getEnemyRace();
  if ((race == Races::Protoss || race == Races::Zerg) && ownSiegeTanks.size() < 17)
    return;
  auto surplus = [this] { return warManagerStrategy != nullptr && warManagerStrategy->hasResourceSurplus(); };
  for (Base* base : getActiveBasesOf(baseManager))
  {
    computeBaseDefensePosition(base);
    const Position spot = getBaseDefensePosition(base);
    if (spot == Positions::None)
      continue;
    if (ownSiegeTanks.size() < 5 || surplus())
    {
      releasePositionDefenders(spot);
      continue;
    }
    const bool start = getBaseLocationOf(base) == playerProfileExt->getStartLocation();
    // The start base is guarded even with no units listed near it; other bases lose their guards
    // then.
    if (!getUnitsNearBase(base).empty() || start)
    {
      if (gameState->frame % 240 == 0 && start)
        gameState->defensePosition = spot;
      ensureHomeDefenders(1, spot);
    }
    else
      releasePositionDefenders(spot);
  }
  // Also drops guards whose spot belongs to no active base, which the loop above does not reach.
  if (surplus())
  {
    positionDefenders.clear();
    debugLog("Releasing ALL left position defenders");
  }
}
