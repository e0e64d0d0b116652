/*
 * Keeps a crew of workers that repairs damaged buildings, machines and Bunkers, and finds the crew
 * something to do in between. Workers are won through the arbitrator: update places bids, onOffer
 * accepts or declines what is offered, and a bid of 0 gives a worker back. Each update bids,
 * releases the surplus, rebuilds the target list on even frames and then advances the state of
 * each repairer. Frame stamps per unit, shared by these steps, space out bids, repair orders and
 * building attempts.
 */
#include "military/RepairerManager.h"

#include "core/EnemyProfile.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"
#include "military/VultureManager.h"
#include "military/WarManager.h"
#include "production/BuildManager.h"
#include "production/BuildOrderManager.h"
#include "production/BuildingPlacer.h"
#include "production/ConstructionManager.h"
#include "production/DebugLog.h"
#include "production/WorkerManager.h"

#include <BWTA.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace BWAPI;

RepairerManager* repairerManager = nullptr;

namespace
{
// A bid starts at the base and rises with nearness to a target, up to the cap.
constexpr double BaseBid = 110.0;
constexpr double MaxBid = 150.0;
// Up to this frame the expansion mode widens the Bunker radii.
constexpr int ExpansionModeEnd = 10400;

bool isBunker(Unit* unit)
{
  return unit->getType() == UnitTypes::Terran_Bunker;
}

bool isKnownPosition(Position position)
{
  return position != Positions::None && position != Positions::Invalid && position != Positions::Unknown;
}

RepairerState repairingStateFor(Unit* target)
{
  if (isBunker(target))
    return RepairerState::RepairingBunker;
  return target->getType().isBuilding() ? RepairerState::RepairingBuilding : RepairerState::RepairingUnit;
}
}  // namespace

// The counters are set whatever the arguments; the collaborators only when all are given.
RepairerManager::RepairerManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, IPlayerProfile* playerProfile,
                                 IPlayerProfileExt* playerProfileExt, BuildingPlacer* buildingPlacer,
                                 WorkerManager* workerManager, BuildManager* buildManager,
                                 VultureManager* vultureManager, IEnemyWarManagerStrategy* enemyWarManagerStrategy)
{
  if (arbitrator == nullptr || playerProfile == nullptr || playerProfileExt == nullptr || buildingPlacer == nullptr ||
      workerManager == nullptr || buildManager == nullptr || vultureManager == nullptr ||
      enemyWarManagerStrategy == nullptr)
  {
    // Returning here leaves the collaborators unset together, which is why hasCollaborators can
    // test the arbitrator for the whole set.
    debugLog("Invalid arg passed in calling RepairerManager()!");
    return;
  }
  this->arbitrator = arbitrator;
  this->playerProfile = playerProfile;
  this->playerProfileExt = playerProfileExt;
  this->buildingPlacer = buildingPlacer;
  this->workerManager = workerManager;
  this->buildManager = buildManager;
  this->vultureManager = vultureManager;
  this->enemyWarManagerStrategy = enemyWarManagerStrategy;
}

bool RepairerManager::hasCollaborators() const
{
  // The order matters: buildManager is read only after the arbitrator has shown that the
  // constructor accepted its arguments. gameState does not come from the constructor, so it has
  // its own test.
  return arbitrator != nullptr && gameState != nullptr && buildManager->getConstructionManager() != nullptr;
}

int RepairerManager::minerals() const
{
  return playerProfile->getMinerals();
}

int RepairerManager::frame() const
{
  return gameState->frame;
}

void RepairerManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string RepairerManager::getName() const
{
  return "Repairer Manager";
}

std::string RepairerManager::getShortName() const
{
  return "Rep";
}

void RepairerManager::addUnit(Unit* unit)
{
  // An existing entry stays as it is, so adding a repairer twice does not wipe its state and
  // target.
  repairers.emplace(unit, RepairerInfo());
}

bool RepairerManager::hasUnit(Unit* unit)
{
  return repairers.count(unit) != 0;
}

void RepairerManager::update()
{
  if (!hasCollaborators())
    return;
  const std::size_t workers = ownWorkers.size();
  // Repair needs more than four workers, and with five to ten of them also more than 288 minerals.
  // Otherwise the bids are withdrawn and the crew is emptied, leaving the workers to the economy.
  if (!(workers > 4 && (workers > 10 || minerals() > 288)))
  {
    arbitrator->setBidsForGroup(this, ownWorkers, 0.0);
    repairers.clear();
    return;
  }
  // A single frame above 48 minerals clears the note. The crew is dropped only if, say, the checks
  // at frames 2400 and 3000 both find 48 or less with no recovery between them.
  if (minerals() > 48)
    lowMineralsNoted = false;
  else if (frame() >= 2400 && frame() % 600 == 0)
  {
    // Two checks in a row at 48 minerals or less.
    if (lowMineralsNoted)
    {
      debugLog("Releasing all repairers");
      arbitrator->setBidsForGroup(this, ownWorkers, 0.0);
      repairers.clear();
      return;
    }
    lowMineralsNoted = true;
  }
  bidForWorkers(BaseBid);
  releaseSurplusRepairers();
  // The targets are refreshed before the repairers act, so that orderRepair, which insists on the
  // list, judges by a recent one.
  if (frame() % 2 == 0)
    refreshRepairTargets();
  updateRepairers();
}

// A worker that builds or has a defence assignment must not be pulled away; both the bidding and
// the acceptance ask this.
bool RepairerManager::isBusyWorker(Unit* unit) const
{
  return unit->isConstructing() || hasDefenseAssignment(unit) ||
         buildManager->getConstructionManager()->isBuilder(unit);
}

// Sets bids by three cases in falling order of urgency: machines close by, a repair target within
// 960 pixels, a Bunker farther off. A worker that fits none keeps the bid it had, as nothing is
// set for it here.
void RepairerManager::bidForWorkers(double bid)
{
  if (frame() % 8 != 0 || minerals() < 48)
    return;
  const UnitGroup workers = ownWorkers;
  if (workers.empty())
    return;
  const UnitGroup mech = ownUsableUnits(94, 92, 93);
  const int now = frame();
  for (Unit* worker : workers)
  {
    // The stamp holds back a worker only while there is nothing to repair. As soon as a target
    // exists, the worker is looked at on each pass again.
    if (repairTargets.empty() && now - nextBidCheck[worker] < 48)
      continue;
    nextBidCheck[worker] = now;
    if (hasUnit(worker) || isBusyWorker(worker))
      continue;
    if (mech.countInRadiusOfUnit(worker, 300, true) > 0)
    {
      arbitrator->setBid(this, worker, bid);
      continue;
    }
    // The worker itself does not count for the test, only for the nearest.
    if (!repairTargets.empty() && repairTargets.without(worker).countInRadiusOfUnit(worker, 960, true) > 0)
    {
      double nearest = 961;
      // A worker that is itself a target counts as distance 0, which gives it the highest bid.
      for (Unit* target : repairTargets)
        nearest = std::min(nearest, target == worker ? 0.0 : worker->getDistance(target));
      // The closer the target, the higher the bid: at 940 pixels it is 110 + 20 = 130, and from
      // 920 inwards the cap of 150 holds.
      const int d = nearest <= 960 ? 960 - nearest : 0;
      arbitrator->setBid(this, worker, std::min(d + bid, MaxBid));
      // The stamp lies in the future, so with the target list empty again the next look comes 96
      // frames from now, not 48.
      nextBidCheck[worker] = now + 48;
      continue;
    }
    const double radius = expansionMode && now <= ExpansionModeEnd ? 2688.0 : 1612.8;
    double nearestBunker = -1.0;
    for (Unit* bunker : repairTargets(164))
    {
      const double distance = worker->getDistance(bunker);
      if (distance <= static_cast<int>(radius) && (nearestBunker < 0 || distance < nearestBunker))
        nearestBunker = distance;
    }
    const double d = nearestBunker < 0 ? 0.0 : radius - nearestBunker;
    // A Bunker draws a worker only from well inside the radius. With 1612.8, a distance of 1500
    // gives 112.8 + 110 and is cut to 150, while 1600 gives 122.8 and no bid.
    if (nearestBunker >= 0 && d + bid > MaxBid)
    {
      arbitrator->setBid(this, worker, MaxBid);
      nextBidCheck[worker] = now + 48;
      continue;
    }
    // Nothing to repair within reach: with no targets listed, this worker is passed over for 288
    // frames.
    nextBidCheck[worker] = now + 240;
  }
}

void RepairerManager::onOffer(std::set<Unit*> units)
{
  if (units.empty() || !hasCollaborators())
    return;
  const int now = frame();
  // A working copy from which units are struck once they are dealt with; what remains at the end
  // is declined. The loops below iterate over further copies, because they erase from this set.
  std::set<Unit*> offered = units;
  // Each target takes at most one new repairer per offer, the nearest that may go.
  const UnitGroup targets = repairTargets;
  // Runs over a copy of the list, so changes to repairTargets during the pass do not disturb the
  // iteration.
  for (Unit* target : targets)
  {
    if (offered.empty())
      return;
    std::vector<std::pair<double, Unit*>> candidates;
    for (Unit* unit : std::set<Unit*>(offered))
    {
      // A worker already in the crew is confirmed at once and does not use up this target's place
      // for a new repairer.
      if (hasUnit(unit))
      {
        arbitrator->accept(this, unit);
        offered.erase(unit);
        continue;
      }
      IUnitAgent* agent = IUnitAgent::factory(unit, true);
      if (isBusyWorker(unit) || (agent != nullptr && agent->isUnderAttack()) || unit == target)
        continue;
      candidates.emplace_back(unit->getDistance(target), unit);
    }
    // Nearest first; a stable sort keeps the order of the set for equal distances.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const bool bunker = isBunker(target);
    for (const auto& [distance, candidate] : candidates)
    {
      const int count = countRepairersOf(target);
      // The usual crew is two per target and one for an SCV. A Bunker takes up to five while
      // damaged, but stops at three once it is at full health.
      bool enough = count >= 2;
      if (target->getType() == UnitTypes::Terran_SCV)
        enough = count >= 1;
      else if (bunker)
      {
        IUnitAgent* agent = IUnitAgent::factory(target, true);
        enough = count >= 5 || ((count == 3 || count == 4) && agent != nullptr && agent->isFullHealth());
      }
      if (enough)
        continue;
      bool taken = false;
      // Bunkers are measured along the ground path, with a far larger reach than the 896 pixels in
      // a straight line for other targets.
      if (bunker)
      {
        const double reach = expansionMode && now <= ExpansionModeEnd ? 2240.0 : 1612.8;
        taken = getGroundDistance(candidate->getTilePosition(), target->getTilePosition()) <= reach;
      }
      else
        taken = distance <= 896;
      if (!taken)
        continue;
      arbitrator->accept(this, candidate);
      addUnit(candidate);
      // When the order is refused, the worker still joins the crew and stays Idle, so
      // updateRepairers looks for another target for it.
      if (orderRepair(candidate, target))
      {
        RepairerInfo& info = repairers[candidate];
        info.state = repairingStateFor(target);
        info.target = target;
        lastActiveFrame[candidate] = now;
      }
      offered.erase(candidate);
      break;
    }
  }
  // Second pass: spare workers join without a target if own machines or repair targets are near.
  // Only this pass respects wantedRepairers; the first one may exceed it when targets ask for
  // repairers.
  const UnitGroup mech = ownWarUnits(94, 92, 93);
  for (Unit* unit : std::set<Unit*>(offered))
  {
    if (hasUnit(unit))
    {
      offered.erase(unit);
      continue;
    }
    if (isBusyWorker(unit) || unit->getType() != UnitTypes::Terran_SCV || repairers.size() >= wantedRepairers)
      continue;
    if (mech.countInRadiusOfUnit(unit, 512, true) > 0 || repairTargets.countInRadiusOfUnit(unit, 832, true) > 0)
    {
      arbitrator->accept(this, unit);
      addUnit(unit);
      offered.erase(unit);
      lastActiveFrame[unit] = now;
    }
  }
  for (Unit* unit : offered)
    arbitrator->decline(this, unit, 0.0);
}

void RepairerManager::releaseSurplusRepairers()
{
  if (frame() % 24 != 0)
    return;
  // No minerals for repairs and none coming in: the crew is then released even below the wanted
  // size, as far as releaseRepairer finds someone to let go.
  const bool broke = minerals() < 48 && workerManager->mineralIncomeRate == 0.0;
  if (repairers.size() >= wantedRepairers || (minerals() == 0 && lowMineralsNoted))
    while ((repairers.size() > wantedRepairers || broke) && releaseRepairer(nullptr))
    {
    }
  // A copy: each release takes the unit out of the map.
  std::vector<Unit*> crew;
  for (const auto& entry : repairers)
    crew.push_back(entry.first);
  // Repairers under fire leave the crew whatever its size.
  for (Unit* unit : crew)
  {
    IUnitAgent* agent = IUnitAgent::factory(unit, true);
    if (agent != nullptr && agent->isUnderAttack() && !releaseRepairer(unit))
      break;
  }
}

// Erasing first makes a second call harmless: it finds no entry and sets no bid. releaseRepairer
// relies on this, as it calls onRemoveUnit and then this method.
void RepairerManager::dropRepairer(Unit* unit)
{
  if (repairers.erase(unit) != 0)
    arbitrator->setBid(this, unit, 0.0);
}

// A released repairer always leaves the crew, also one that has changed owner, so that the
// release loops end.
bool RepairerManager::releaseRepairer(Unit* unit)
{
  if (repairers.empty())
    return false;
  // onRemoveUnit does nothing for a unit whose agent is not own, so the direct drop after it makes
  // sure that the entry is gone.
  if (unit != nullptr)
  {
    onRemoveUnit(unit);
    dropRepairer(unit);
    return true;
  }
  const bool exhausted = minerals() == 0 || (minerals() < 48 && workerManager->mineralIncomeRate == 0.0);
  // With minerals exhausted, one call in 50 releases the first repairer even if it is at work. The
  // draw stands first, so it is made whether or not minerals are short.
  if (oneIn(50) && exhausted)
  {
    Unit* first = repairers.begin()->first;
    onRemoveUnit(first);
    dropRepairer(first);
    return true;
  }
  for (const auto& [repairer, info] : repairers)
    if (!repairer->isLoaded() && !repairer->isStasised() && !repairer->isLockedDown() &&
        info.state == RepairerState::Idle)
    {
      // The loop variable refers to the key inside the map entry, which the release erases. The
      // copy stays valid, and returning at once avoids stepping on from an erased entry.
      Unit* chosen = repairer;
      onRemoveUnit(chosen);
      dropRepairer(chosen);
      return true;
    }
  return false;
}

void RepairerManager::onRemoveUnit(Unit* unit)
{
  IUnitAgent* agent = IUnitAgent::factory(unit, true);
  if (agent == nullptr || !agent->isOwn() || arbitrator == nullptr)
    return;
  dropRepairer(unit);
  // A repairer can be a repair target itself, so it has to leave the target list too.
  repairTargets = repairTargets.without(unit);
}

int RepairerManager::countRepairersOf(Unit* target)
{
  if (target == nullptr || !target->exists())
    return 0;
  int count = 0;
  // Only repairers in a repairing state count; one that is Idle may still carry a target from an
  // order that went through.
  for (const auto& [repairer, info] : repairers)
    if (info.target == target &&
        (info.state == RepairerState::RepairingUnit || info.state == RepairerState::RepairingBunker ||
         info.state == RepairerState::RepairingBuilding))
      ++count;
  return count;
}

void RepairerManager::resetRepairer(Unit* unit)
{
  RepairerInfo& info = repairers[unit];
  info.state = RepairerState::Idle;
  info.target = nullptr;
}

// ---- Repair targets ----

bool RepairerManager::needsRepair(Unit* unit, int now)
{
  const UnitType type = unit->getType();
  const int hitPoints = unit->getHitPoints();
  const int maximum = type.maxHitPoints();
  // Ordinary buildings wait until they fall below 80 percent: with a maximum of 1250, repair
  // starts at 999 hit points. Bunkers and Missile Turrets go on the list with the first point
  // lost.
  if (type.isBuilding() && type != UnitTypes::Terran_Bunker && type != UnitTypes::Terran_Missile_Turret)
    return hitPoints < static_cast<int>(maximum * 0.8);
  if (hitPoints < maximum)
    return true;
  if (type != UnitTypes::Terran_Bunker)
    return false;
  // A full Bunker: while the expansion is guarded, or loaded with fighters close by.
  if (bunkerRepairersEnabled && expansionMode && now <= ExpansionModeEnd)
    return true;
  if (unit->getLoadedUnits().empty() || enemyUnits.empty())
    return false;
  // One ground attacker of the general kind within 416 pixels is enough, while the kind counted
  // separately needs two.
  return enemyGroundAttackers.exclude(80, 107).countInRadiusOfUnit(unit, 416, true) > 0 ||
         enemyUnits(107).countInRadiusOfUnit(unit, 416, false) >= 2;
}

// Leaves out SCVs that are working or moving, and targets near certain enemies, where a repairer
// would be drawn into their reach. Buildings and flyers have an additional, wider limit of 384
// pixels.
bool RepairerManager::isKeptFromRepair(Unit* unit)
{
  const UnitType type = unit->getType();
  if (type == UnitTypes::Terran_SCV &&
      (unit->isConstructing() || unit->isGatheringMinerals() || unit->isGatheringGas() || unit->isMoving() ||
       buildManager->getConstructionManager()->isBuilder(unit)))
    return true;
  if (!enemyUnits.empty() && enemyUnits(135, 128).countInRadiusOfUnit(unit, 320, true) > 0)
    return true;
  return (type.isBuilding() || type.isFlyer()) && enemyUnits(94, 92).countInRadiusOfUnit(unit, 384, true) > 0;
}

void RepairerManager::refreshRepairTargets()
{
  // Rebuilt from nothing, so repaired or lost units drop out by themselves. Buildings are listed
  // first, and findRepairTarget takes the first match, so this order is also the priority.
  repairTargets.clear();
  const UnitGroup buildings = ownCompletedBuildings.exclude(40, 47);
  const UnitGroup machines = ownUsableUnits(74).exclude(41, 58, 39, 47).removeUnits(buildings);
  const int now = frame();
  for (const UnitGroup* part : {&buildings, &machines})
    for (Unit* candidate : *part)
    {
      // A unit that moved away from its repairer stays off the list for 120 frames, which keeps
      // repairers from chasing it.
      if (contains(repairTargets, candidate) || now - lastSeenMoving[candidate] <= 120)
        continue;
      if (needsRepair(candidate, now) && !isKeptFromRepair(candidate))
        repairTargets.push_back(candidate);
    }
}

// Returns the first listed target that fits, not the nearest one. Bunkers may be up to 870 pixels
// away, other targets less than 512.
Unit* RepairerManager::findRepairTarget(bool buildingsOnly, UnitType type, Position near)
{
  const int now = frame();
  for (Unit* target : repairTargets)
  {
    if (now - lastSeenMoving[target] <= 120)
      continue;
    const double distance = target->getDistance(near);
    if (isBunker(target) ? !(distance < 870.4) : !(distance < 512))
      continue;
    if (buildingsOnly && !target->getType().isBuilding())
      continue;
    if (type != UnitTypes::None && target->getType() != type)
      continue;
    if (target->getType() == UnitTypes::Terran_SCV &&
        (target->isConstructing() || target->isGatheringMinerals() || target->isGatheringGas() ||
         target->isMoving()))
    {
      // The stamp is set although no order was given: it puts the target off for 480 frames
      // instead of testing it on each search.
      lastRepairOrder[target] = now;
      continue;
    }
    const Position at = target->getPosition();
    if (isKnownPosition(at) && enemyProfile != nullptr &&
        enemyProfile->countEnemyBuildingsNear(416, at, "enemy_land_attacking_buildings") > 0)
    {
      lastRepairOrder[target] = now;
      continue;
    }
    // orderRepair sets the same stamp, so after an order at frame 5000 no second idle repairer
    // picks this target before frame 5480.
    if (now - lastRepairOrder[target] >= 480)
      return target;
  }
  return nullptr;
}

// Returns true while the repair stands and false when the target is lost, after which
// updateRepairers sends the repairer back to Idle. It is called again on each update, so it must
// not repeat an order that is already running.
bool RepairerManager::orderRepair(Unit* repairer, Unit* target)
{
  const int now = frame();
  RepairerInfo* info = repairer != nullptr && hasUnit(repairer) ? &repairers[repairer] : nullptr;
  const bool loadedBunker = target != nullptr && isBunker(target) && !target->getLoadedUnits().empty();
  // Being listed is not enough: a Bunker at full health is accepted only when loaded, even if the
  // expansion mode has put an empty one on the list.
  if (repairer == nullptr || target == nullptr || !contains(repairTargets, target) || !target->exists() ||
      now - lastSeenMoving[target] <= 120 || target->isLoaded() || target->isStasised() ||
      (target->getHitPoints() >= target->getType().maxHitPoints() && !loadedBunker))
  {
    if (info != nullptr)
      info->target = nullptr;
    return false;
  }
  // The target is moving off: the repairer halts, and the stamp keeps the target out of the list
  // and the searches for the next 120 frames.
  if (!repairer->isIdle() && target->isMoving())
  {
    repairer->stop();
    if (info != nullptr)
      info->target = nullptr;
    lastSeenMoving[target] = now;
    return false;
  }
  // Already repairing, so no new order: repeating it would restart the action and renew the stamp
  // of the target.
  if (repairer->getOrder() == Orders::Repair || repairer->isRepairing())
    return true;
  if (target->getHitPoints() < target->getType().maxHitPoints())
    repairer->repair(target);
  else if (now % 4 == 0)
  {
    // A full loaded Bunker: stand by it.
    const double distance = repairer->getDistance(target);
    const bool heading = repairer->isMoving() && TilePosition(repairer->getTargetPosition()) == target->getTilePosition();
    // Walks up only if it is not already heading for the Bunker's tile. Once it is within 32
    // pixels and an enemy comes within 96 of it, it stops there.
    if (distance >= 96 && !heading)
      repairer->rightClick(Position(target->getTilePosition()));
    else if (oneIn(100) && distance < 96)
      repairer->attack(target);
    else if (distance < 32 && !enemyUnits.empty() && enemyUnits.countInRadiusOfUnit(repairer, 96, true) > 0)
      repairer->stop();
  }
  if (info != nullptr)
    info->target = target;
  lastRepairOrder[target] = now;
  return true;
}

// ---- Repairer duties ----

void RepairerManager::updateRepairers()
{
  const int now = frame();
  // The keys are copied and looked up again one by one, so a repairer that leaves the crew during
  // the pass is skipped.
  std::vector<Unit*> crew;
  for (const auto& entry : repairers)
    crew.push_back(entry.first);
  for (Unit* repairer : crew)
  {
    const auto entry = repairers.find(repairer);
    if (entry == repairers.end() || repairer->isLoaded() || repairer->isStasised() || repairer->isLockedDown())
      continue;
    RepairerInfo& info = entry->second;
    Unit* target = info.target;
    switch (info.state)
    {
    case RepairerState::Idle:
      if (!repairer->isConstructing() && !repairer->isRepairing())
      {
        if (!repairTargets.empty())
        {
          // Bunkers first, then other buildings, then machines; the state at the same index
          // belongs to the search. The search ends with the first target found, even if the order
          // for it fails.
          const std::pair<bool, UnitType> searches[] = {
              {true, UnitTypes::Terran_Bunker}, {true, UnitTypes::None}, {false, UnitTypes::None}};
          const RepairerState states[] = {RepairerState::RepairingBunker, RepairerState::RepairingBuilding,
                                          RepairerState::RepairingUnit};
          Unit* found = nullptr;
          for (int i = 0; i < 3 && found == nullptr; ++i)
          {
            found = findRepairTarget(searches[i].first, searches[i].second, repairer->getPosition());
            if (found != nullptr && orderRepair(repairer, found))
              info.state = states[i];
          }
          // A target was found, so the idle jobs wait, also when its order was refused. The next
          // update tries again.
          if (found != nullptr)
            break;
        }
        employIdleRepairer(repairer);
      }
      else if (now % 360 == 0 && repairer->isRepairing() && repairer->getTarget() != nullptr)
      {
        Unit* repaired = repairer->getTarget();
        if (repaired->isMoving() || repairer->getDistance(repaired) > 60)
          repairer->stop();
      }
      break;
    case RepairerState::RepairingUnit:
    case RepairerState::RepairingBuilding:
      // A unit cannot repair itself, so a repairer that has become its own target is set back too.
      if (target == nullptr || !target->exists() || target == repairer || !orderRepair(repairer, target))
        resetRepairer(repairer);
      break;
    case RepairerState::RepairingBunker:
      if (target == nullptr || !target->exists() || !isBunker(target) || !orderRepair(repairer, target))
        resetRepairer(repairer);
      break;
    // The states for building and following last until the next update. Then the repairer is Idle
    // again and the update after that can give it a new job.
    default:
      resetRepairer(repairer);
      break;
    }
  }
}

bool RepairerManager::isAwayFromHomeAndBases(Unit* repairer)
{
  if (BWTA::getRegion(repairer->getPosition()) == playerProfileExt->getHomeRegion())
    return false;
  BWTA::BaseLocation* base = BWTA::getNearestBaseLocation(repairer->getTilePosition());
  // A map spot without a known base location counts as away.
  return base == nullptr || repairer->getPosition().getDistance(base->getPosition()) >= 256;
}

// Above 1200 minerals a free surrounding is enough. Below that the spot must be near the attack
// checkpoint, and the nearer it is, the closer another turret may stand: with 400 minerals at
// distance 200, a turret 150 pixels away fails the 192 test but passes the one for 128.
bool RepairerManager::allowsTurretHere(Unit* repairer, int money)
{
  const TilePosition tile = repairer->getTilePosition();
  if (money >= 1200 && buildingPlacer->countMissileTurretsNear(128, tile) == 0)
    return true;
  const Position checkpoint = warManager != nullptr ? warManager->getAttackCheckpoint() : Positions::None;
  if (checkpoint == Positions::None)
    return false;
  const double distance = repairer->getDistance(checkpoint);
  const bool airThreat = enemyWarManagerStrategy->getAirThreatLevel() >= 3;
  return (money >= 1000 && distance < 512 && buildingPlacer->countMissileTurretsNear(320, tile) == 0) ||
         (money >= 125 && distance < 256 && buildingPlacer->countMissileTurretsNear(192, tile) == 0) ||
         ((money >= 175 || (airThreat && money >= 125)) && distance < 224 &&
          buildingPlacer->countMissileTurretsNear(128, tile) == 0);
}

void RepairerManager::buildNear(Unit* repairer, UnitType type, int maxDistance)
{
  const int now = frame();
  const TilePosition site = buildingPlacer->getBuildLocation(repairer->getTilePosition(), type, maxDistance);
  if (Broodwar->canBuildHere(repairer, site, type, true))
  {
    repairer->build(site, type);
    repairers[repairer].state = RepairerState::Building;
    // The stamp lies 240 frames ahead, so the builder is not given back as inactive before 480
    // frames have passed.
    lastActiveFrame[repairer] = now + 240;
  }
  // Set for a failed attempt too, so that the search for a site is not repeated before 360 frames
  // are over.
  lastBuildAttempt[repairer] = now;
}

void RepairerManager::employIdleRepairer(Unit* repairer)
{
  const int now = frame();
  const int money = minerals();
  RepairerInfo& info = repairers[repairer];
  // An own building that passes the filter within 192 pixels comes before the other idle jobs; the
  // right click sends the repairer to it.
  if (now % 4 == 0)
  {
    Unit* abandoned = ownBuildings.exclude(30, 18, 87).inRadiusOfUnit(192, repairer).last();
    if (abandoned != nullptr)
    {
      lastActiveFrame[repairer] = now;
      repairer->rightClick(abandoned);
      return;
    }
  }
  // Following counts as activity. The comparison protects a stamp in the future, set by buildNear,
  // from being pulled back to now.
  if (now > lastActiveFrame[repairer] && repairer->isFollowing())
    lastActiveFrame[repairer] = now;

  const bool turretMoney =
      money > 800 || (money > 300 && (enemyWarManagerStrategy->getAirThreatLevel() >= 3 || ownWarUnits.size() >= 8));
  // The cheap tests stand first, so the turret counts around the repairer are made only when
  // money, stage and waiting time allow a turret at all.
  if (turretStage >= 1 && buildOrderManager != nullptr &&
      buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Missile_Turret) && turretMoney &&
      now - lastBuildAttempt[repairer] >= 360 && !ownCompletedBuildings(161).empty() &&
      allowsTurretHere(repairer, money) && isAwayFromHomeAndBases(repairer))
  {
    buildNear(repairer, UnitTypes::Terran_Missile_Turret, 8);
    return;
  }

  const Position checkpoint = warManager != nullptr ? warManager->getAttackCheckpoint() : Positions::None;
  // A forward Bunker needs own infantry groups within 384 pixels to go with it and no other Bunker
  // within 512.
  if (gameState->aggressiveBunkers >= 1 && now - lastBuildAttempt[repairer] >= 360 &&
      !ownCompletedBuildings(152).empty() &&
      BWTA::getRegion(repairer->getPosition()) != playerProfileExt->getHomeRegion() && checkpoint != Positions::None &&
      money >= 200 && repairer->getDistance(checkpoint) < 384 &&
      buildingPlacer->countBunkersNear(512, repairer->getTilePosition()) == 0 &&
      ownUsableUnits(90, 102).countInRadiusOfUnit(repairer, 384, true) > 0 && isAwayFromHomeAndBases(repairer))
  {
    buildNear(repairer, UnitTypes::Terran_Bunker, 5);
    return;
  }

  IUnitAgent* agent = IUnitAgent::factory(repairer, true);
  const bool gathering = repairer->isGatheringGas() || repairer->isGatheringMinerals();
  if (!repairer->isFollowing() &&
      (repairer->isIdle() || (agent != nullptr && agent->isHoldingPosition()) || gathering))
  {
    const Position home = playerProfileExt->getHomePosition();
    // Tried before giving the worker back: following the army keeps it near the machines it may
    // have to repair.
    if (makeUnitGroup(repairer).supportFollowArmy(false, false, home))
    {
      info.state = RepairerState::FollowingArmy;
      lastActiveFrame[repairer] = now;
      return;
    }
    // Without activity for 240 frames the worker is offered back. The bid of 0 leaves the crew
    // entry in place; onRevoke removes it when the arbitrator takes the worker.
    if (now - lastActiveFrame[repairer] >= 240)
      arbitrator->setBid(this, repairer, 0.0);
    info.state = RepairerState::Idle;
    if (gathering || repairer->isMoving())
      return;
    if (repairer->getPosition().getDistance(home) <= 300)
      repairer->rightClick(getPositionTowards(250, true, repairer->getPosition(), home));
    else if (now % 1200 == 0)
      arbitrator->setBid(this, repairer, 0.0);
    return;
  }
  if (now % 96 != 0)
    return;
  if (repairer->getOrder() == Orders::AttackUnit)
  {
    repairer->stop();
    info.state = RepairerState::Idle;
    return;
  }
  if (!repairer->isFollowing())
    return;
  Unit* followed = repairer->getOrderTarget();
  // The null test stands first because the later parts, and the condition below, read the followed
  // unit.
  const bool unfit = followed == nullptr || isPositionDefender(followed) ||
                     vultureManager->isScoutAggressor(IUnitAgent::factory(followed, true));
  // A damaged machine becomes a repair target instead.
  if (unfit || (followed->getType().isMechanical() && followed->getHitPoints() < followed->getType().maxHitPoints()))
  {
    // Stopping ends the following, so the next updates can find the damaged machine through the
    // target list.
    repairer->stop();
    info.state = RepairerState::Idle;
  }
}
