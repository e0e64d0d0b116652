/*
 * Turns the frame number, worker count, minerals and knowledge of the enemy into production
 * requests, expansions and army orders. One update gathers the managers into a Frame and hands it
 * to the rules in a fixed order, and most of them return at once unless their frame has come. The
 * rules also meet through members: baseDefence sets defendingBase, which changes what
 * barracksAndInfantry requests and holds attack back. An expansion is stored in the tracker, which
 * then prefers it as the attack target while enemies stand there.
 */
#include "plan/GamePlanManager.h"

#include "agents/AgentManager.h"
#include "economy/BaseManager.h"
#include "economy/BorderManager.h"
#include "economy/WorkerManager.h"
#include "module/AIModule.h"
#include "plan/EnemyBuildingTracker.h"
#include "production/BuildOrderManager.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"
#include "units/UnitGroupManager.h"

#include <BWTA.h>

#include <algorithm>
#include <cstdlib>

using namespace BWAPI;
using Keys = ostrevan::AIModule;

// Lives for one update on the stack. The manager pointers are borrowed from the module, and the
// worker count is taken before the first rule runs, so all rules of that update judge by the same
// number.
struct GamePlanManager::Frame
{
  int frame;
  int d;
  int workers;
  BuildOrderManager* queue;
  WorkerManager* workerManager;
  TechManager* techManager;
  UpgradeManager* upgradeManager;
  BaseManager* baseManager;
  BorderManager* borderManager;
  ostrevan::AgentManager* agentManager;
  EnemyBuildingTracker* tracker;

  // The count is a total to reach, not a number to add, which is why rules may repeat a request
  // each time they fire.
  void request(int count, UnitType type, int priority) const { queue->build(count, type, priority); }
};

namespace
{
int minerals()
{
  return Broodwar->self()->minerals();
}

int ownCount(int filter)
{
  // Counts units still under construction as well; ownCompletedCount is the stricter test.
  return static_cast<int>(selectAllOwn()(filter).size());
}

int ownCompletedCount(int filter)
{
  // Filters chained in parentheses narrow the group step by step, whereas + joins two groups.
  return static_cast<int>(selectAllOwn()(filter)(13).size());
}

// Flyers of other players that can attack.
UnitGroup enemyAir()
{
  return allUnits().notOwnedBy(Broodwar->self()).exclude(72)(51)(49);
}

// Goliaths, Siege Tanks in either mode and Vultures, completed.
UnitGroup army()
{
  return (selectAllOwn()(81) + selectAllOwn()(85) + selectAllOwn()(86))(13);
}

const char* yesNo(bool value)
{
  return value ? "yes" : "no";
}
} // namespace

void GamePlanManager::update()
{
  const int now = Broodwar->getFrameCount();
  if (now < 2)
    return;
  Frame f;
  f.frame = now;
  f.d = now % 100;
  f.workers = ownCount(63);
  // The casts are unchecked, so each key must be paired with the class of the manager registered
  // under it; a wrong pair would compile and fail only at run time.
  f.queue = static_cast<BuildOrderManager*>(module->getManager(Keys::BuildOrderManagerKey));
  f.workerManager = static_cast<WorkerManager*>(module->getManager(Keys::WorkerManagerKey));
  f.techManager = static_cast<TechManager*>(module->getManager(Keys::TechManagerKey));
  f.upgradeManager = static_cast<UpgradeManager*>(module->getManager(Keys::UpgradeManagerKey));
  f.baseManager = static_cast<BaseManager*>(module->getManager(Keys::BaseManagerKey));
  f.borderManager = static_cast<BorderManager*>(module->getManager(Keys::BorderManagerKey));
  f.agentManager = static_cast<ostrevan::AgentManager*>(module->getManager(Keys::AgentManagerKey));
  f.tracker = static_cast<EnemyBuildingTracker*>(module->getManager(Keys::EnemyBuildingTrackerKey));

  // The equality makes this a single order at the start; repeated on later frames, it would pull
  // workers away from whatever they were doing.
  if (now == 2)
    openingGather();
  barracksAndInfantry(f);
  airThreat(f);
  firstBarracksCompleted(f);
  workerCap(f);
  firstFactoryCompleted(f);
  secondFactory(f);
  armyMix(f);
  extraProductionBuildings(f);
  lateTechnology(f);
  expansion(f);
  updateScannerSweeps();
  backupRefinery(f);
  baseDefence(f);
  antiAir(f);
  attack(f);
  statusOverlay(f);
}

UnitGroup GamePlanManager::getInfantry() const
{
  const UnitGroup own = selectAllOwn();
  return own(83) + own(79) + own(82);
}

// Rule 1: one field for each worker, side by side in the groups' order.
void GamePlanManager::openingGather() const
{
  const UnitGroup workers = selectAllOwn()(63);
  const UnitGroup fields = allUnits()(238);
  auto field = fields.begin();
  // Stops at the end of the shorter group: 4 workers and 8 fields use the first 4 fields, and
  // workers beyond the number of fields get no order here.
  for (auto worker = workers.begin(); worker != workers.end() && field != fields.end(); ++worker, ++field)
    (*worker)->gather(*field);
}

// Rule 2. While a base is defended, every tenth frame asks for a Barracks and Marines first
// and lowers worker production; otherwise the standing Marine total is 5, raised to 10 (with
// Firebats and Medics once an Academy stands) on the frames of the test.
void GamePlanManager::barracksAndInfantry(const Frame& f)
{
  if (defendingBase && f.frame < 10000 && f.frame % 10 == 3)
  {
    if (f.workers > 9)
    {
      f.request(1, UnitTypes::Terran_Barracks, 99);
      f.request(3, UnitTypes::Terran_Marine, 99);
    }
    if (f.workers > 11)
      f.workerManager->autoBuildPriority = 30;
    return;
  }
  f.workerManager->autoBuildPriority = 100;
  if (f.workers > 10 && f.d == 1)
    f.request(1, UnitTypes::Terran_Barracks, 95);
  if (f.workers > 14 && f.d == 2)
    f.request(2, UnitTypes::Terran_Barracks, 90);
  // With no base under defence, frame 203 passes by the first half and frame 4990 by the second.
  // Frame 5010 passes by neither, so the smaller totals below are requested there.
  if ((f.frame < 10000 && f.d == 3) || (f.frame < 5000 && f.frame % 10 == 0))
  {
    f.request(10, UnitTypes::Terran_Marine, 90);
    if (ownCount(109) > 0)
    {
      f.request(6, UnitTypes::Terran_Firebat, 90);
      f.request(7, UnitTypes::Terran_Medic, 90);
    }
  }
  else
  {
    f.request(5, UnitTypes::Terran_Marine, 90);
    f.request(0, UnitTypes::Terran_Firebat, 90);
    f.request(0, UnitTypes::Terran_Medic, 90);
  }
}

// Rule 3.
void GamePlanManager::airThreat(const Frame& f) const
{
  // Works on multiples of 212 instead of a fixed d, so its place within the hundred shifts: 212,
  // 424, 636. The tracker does not clear the flag, so the rule goes on firing after the flyers are
  // gone.
  if (!f.tracker->enemyHasFlyers || f.frame % 212 != 0)
    return;
  f.request(1, UnitTypes::Terran_Engineering_Bay, 90);
  if (minerals() > 600)
  {
    f.request(30, UnitTypes::Terran_Marine, 90);
    f.request(10, UnitTypes::Terran_Medic, 90);
    f.request(5, UnitTypes::Terran_Missile_Turret, 90);
    f.upgradeManager->upgrade(UpgradeTypes::Terran_Infantry_Weapons);
    f.upgradeManager->upgrade(UpgradeTypes::Terran_Infantry_Armor);
    f.upgradeManager->upgrade(UpgradeTypes::U_238_Shells);
  }
  else
  {
    f.request(15, UnitTypes::Terran_Marine, 90);
    f.request(2, UnitTypes::Terran_Missile_Turret, 90);
  }
}

// Rule 4.
void GamePlanManager::firstBarracksCompleted(const Frame& f) const
{
  if (f.d != 5 || ownCompletedCount(111) == 0)
    return;
  f.workerManager->autoBuildPriority = 80;
  if (ownCount(82) > 4)
  {
    f.request(1, UnitTypes::Terran_Academy, 90);
    f.request(1, UnitTypes::Terran_Comsat_Station, 95);
  }
  f.request(1, UnitTypes::Terran_Factory, 50);
  f.request(1, UnitTypes::Terran_Machine_Shop, 90);
  f.techManager->research(TechTypes::Spider_Mines);
  f.techManager->research(TechTypes::Tank_Siege_Mode);
  f.upgradeManager->upgrade(UpgradeTypes::Ion_Thrusters);
  f.request(5, UnitTypes::Terran_Vulture, 90);
}

// Rule 5.
void GamePlanManager::workerCap(const Frame& f) const
{
  if (f.d != 7)
    return;
  WorkerManager* workers = f.workerManager;
  // Exactly maxWorkers matches neither branch, which keeps the switch from flapping. With a cap of
  // 100, production stops at 101 and resumes at 99. Testing the current setting as well means a
  // message appears only on a change.
  if (f.workers > maxWorkers && workers->autoBuild)
  {
    workers->autoBuild = false;
    Broodwar->printf("Disabled worker auto build, too many workers: %d/%d", f.workers, maxWorkers);
  }
  else if (f.workers < maxWorkers && !workers->autoBuild)
  {
    workers->autoBuild = true;
    Broodwar->printf("Enabled worker auto build, not enough workers: %d/%d", f.workers, maxWorkers);
  }
}

// Rule 6.
void GamePlanManager::firstFactoryCompleted(const Frame& f) const
{
  // Exactly one, not at least one: when a second Factory is completed this rule falls silent and
  // secondFactory takes over, so the lower totals here do not compete with the higher ones there.
  if (f.d != 11 || ownCompletedCount(115) != 1)
    return;
  f.request(1, UnitTypes::Terran_Engineering_Bay, 90);
  f.request(1, UnitTypes::Terran_Missile_Turret, 90);
  f.request(2, UnitTypes::Terran_Factory, 70);
  f.request(2, UnitTypes::Terran_Machine_Shop, 90);
}

// Rule 7.
void GamePlanManager::secondFactory(const Frame& f) const
{
  if (f.d != 13 || ownCompletedCount(115) != 2 || ownCount(113) < 2)
    return;
  f.request(2, UnitTypes::Terran_Missile_Turret, 90);
  f.request(3, UnitTypes::Terran_Factory, 70);
  f.request(2, UnitTypes::Terran_Machine_Shop, 90);
  f.request(1, UnitTypes::Terran_Starport, 50);
  f.request(1, UnitTypes::Terran_Armory, 60);
  f.upgradeManager->upgrade(UpgradeTypes::Charon_Boosters);
}

// Rule 8: the army's totals by bases and money.
void GamePlanManager::armyMix(const Frame& f) const
{
  if (f.d != 17)
    return;
  const int m = minerals();
  int vultures = 25, tanks = 15, wraiths = 10, goliaths = 15, vulturePriority = 60;
  // One active base with 3000 minerals still gets the smallest army: 8 Vultures, 4 tanks, no
  // Wraiths, 4 Goliaths. Two bases with 700 minerals get 15, 8, 7 and 10. With 1000 or more the
  // full totals hold, except that fewer than ten units of filter 86 cut the Vultures to 15 but
  // raise their priority to 70.
  if (f.baseManager->getActiveBases().size() < 2 || m < 500)
    vultures = 8, tanks = 4, wraiths = 0, goliaths = 4;
  else if (m < 1000)
    vultures = 15, tanks = 8, wraiths = 7, goliaths = 10;
  else if (ownCount(86) < 10)
    vultures = 15, vulturePriority = 70;
  f.request(vultures, UnitTypes::Terran_Vulture, vulturePriority);
  f.request(tanks, UnitTypes::Terran_Siege_Tank_Tank_Mode, 60);
  f.request(wraiths, UnitTypes::Terran_Wraith, 60);
  f.request(goliaths, UnitTypes::Terran_Goliath, 60);
}

// Rule 9.
void GamePlanManager::extraProductionBuildings(const Frame& f) const
{
  if (f.d != 19 || minerals() <= 1000)
    return;
  // The test and the request differ on purpose of totals: below 4 the queue is asked for 6 at
  // once, and from 4 on this rule adds nothing.
  if (ownCount(115) < 4)
    f.request(6, UnitTypes::Terran_Factory, 60);
  if (ownCount(119) < 2)
    f.request(2, UnitTypes::Terran_Starport, 60);
}

// Rule 10.
void GamePlanManager::lateTechnology(const Frame& f) const
{
  if (f.d != 23 || minerals() <= 1000)
    return;
  f.request(6, UnitTypes::Terran_Factory, 50);
  f.request(1, UnitTypes::Terran_Science_Facility, 50);
  f.upgradeManager->upgrade(UpgradeTypes::Terran_Vehicle_Plating);
  f.upgradeManager->upgrade(UpgradeTypes::Terran_Vehicle_Weapons);
  f.upgradeManager->upgrade(UpgradeTypes::Terran_Ship_Plating);
  f.upgradeManager->upgrade(UpgradeTypes::Terran_Ship_Weapons);
  f.request(3, UnitTypes::Terran_Armory, 50);
}

// Rule 11: when the interval has run out, or expansions are left and the gap has passed.
// Once expansionsLeft has run below zero the gap alone decides.
void GamePlanManager::expansion(const Frame& f)
{
  // There is no test of d here, so the rule is tried on every frame that passes these limits; the
  // stored frames below are what space the expansions out.
  if (f.frame <= 8000 || minerals() <= 600)
    return;
  const bool isTime = f.frame > nextExpansionFrame;
  // For example, a first expansion at frame 8001 leaves 5 to go. The gap then allows the next from
  // frame 11002, and the interval would force one from frame 18002 even with none left.
  const bool shouldExpand = expansionsLeft != 0 && lastExpansionFrame + minExpansionGap < f.frame;
  if (!isTime && !shouldExpand)
    return;
  Broodwar->printf("Expanding, %s.", isTime ? "is time" : "should expand");
  BWTA::BaseLocation* location = f.baseManager->expand();
  // Nothing is counted or postponed on failure, so the attempt is repeated on the next frame that
  // passes the tests.
  if (location == nullptr)
  {
    Broodwar->printf("Expand failed, can't get suitable location.");
    return;
  }
  // From here on chooseAttackTarget checks this place for enemies before it considers known
  // buildings.
  f.tracker->ownNewestExpansion = location->getPosition();
  --expansionsLeft;
  nextExpansionFrame = f.frame + expansionInterval;
  lastExpansionFrame = f.frame;
  f.request(ownCount(113) + 1, UnitTypes::Terran_Comsat_Station, 95);
}

// Rule 12.
void GamePlanManager::updateScannerSweeps()
{
  const int now = Broodwar->getFrameCount();
  // After a sweep at frame 1000 this returns through frame 1199. Only a sweep moves lastScanFrame,
  // so while none is cast the search below runs on each call.
  if (lastScanFrame + scanInterval > now)
    return;
  Player* self = Broodwar->self();
  const UnitGroup all = allUnits();
  const UnitGroup hidden = (all(54) + all(9) + all(12)).notOwnedBy(self).exclude(72);
  if (hidden.empty())
    return;
  const UnitGroup comsats = selectAllOwn()(121);
  for (Unit* unit : hidden)
  {
    // A sweep of our own already within 500 of this enemy is taken to cover it, so no second one
    // is spent there.
    const UnitGroup near = UnitGroup(unit->getUnitsInRadius(500))(self);
    if (!near(242).empty())
      continue;
    // Revealing an enemy helps only when something can shoot it, so one without an own attacker
    // within 300 is passed over.
    if (UnitGroup(unit->getUnitsInRadius(300))(self)(49).empty())
      continue;
    for (Unit* comsat : comsats)
    {
      // Scanner Sweep costs 50 energy, so a station with 49 or less cannot pay for it. The first
      // station that can is used.
      if (comsat->getEnergy() <= 49)
        continue;
      comsat->useTech(TechTypes::Scanner_Sweep, unit->getPosition());
      lastScanFrame = now;
      Broodwar->pingMinimap(unit->getPosition());
      return;
    }
  }
}

// Rule 13: a worker near an own Command Center builds a Refinery on a free geyser of the base.
void GamePlanManager::backupRefinery(const Frame& f) const
{
  // The first frame that passes is 10273, then every 300th after it.
  if (f.frame <= 10000 || f.frame % 300 != 73)
    return;
  Player* self = Broodwar->self();
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
  {
    if (location->isMineralOnly())
      continue;
    const UnitGroup near = UnitGroup(Broodwar->getUnitsInRadius(location->getPosition(), 300))(self);
    if (near(113).empty())
      continue;
    const std::set<Unit*>& geysers = location->getGeysers();
    // Compares counts before looking at single geysers: once the base has as many own units of
    // filter 117 as geysers, there is nothing left to build on.
    if (geysers.size() <= near(117).size())
      continue;
    const UnitGroup workers = near(63).exclude(14);
    if (workers.empty())
      continue;
    for (Unit* geyser : geysers)
    {
      const TilePosition tile = geyser->getTilePosition();
      if (!UnitGroup(Broodwar->getUnitsOnTile(tile.x(), tile.y()))(62).empty())
        continue;
      (*workers.begin())->build(tile, UnitTypes::Terran_Refinery);
      Broodwar->printf("Build backup refinery.");
      // The ping takes pixels, and a build tile is 32 pixels wide, so tile 64 becomes 2048.
      Broodwar->pingMinimap(tile.x() * 32, tile.y() * 32);
      // One order per base and run: the same first worker would be picked for the next geyser, and
      // the new order would replace the one just given.
      break;
    }
  }
}

// Rule 14: the first own Command Center with other players' units near, or buildings that
// can attack farther out, is defended with emergency Marines, the infantry and the agents.
void GamePlanManager::baseDefence(const Frame& f)
{
  // Before frame 5000 the check also runs on frames ending in 1, ten times as often, so an early
  // rush is noticed within about ten frames.
  if (f.d != 37 && !(f.frame < 5000 && f.frame % 10 == 1))
    return;
  for (Unit* center : selectAllOwn()(113))
  {
    Player* owner = center->getPlayer();
    const UnitGroup near = UnitGroup(center->getUnitsInRadius(700)).notOwnedBy(owner).exclude(72).exclude(77).exclude(70);
    const UnitGroup far = UnitGroup(center->getUnitsInRadius(1200)).notOwnedBy(owner).exclude(72).exclude(77).exclude(70);
    // Any counted unit within 700 is a threat, but between 700 and 1200 only buildings that can
    // attack are, so units passing at a distance do not raise the alarm.
    const UnitGroup enemies = near + far(69)(49);
    if (enemies.empty())
    {
      // A quiet Command Center clears the flag and the loop goes on, while the first threatened
      // one sets it and returns. One threatened base is therefore enough to leave it true.
      defendingBase = false;
      continue;
    }
    defendingBase = true;
    if (!enemies(49).empty())
    {
      const int price = UnitTypes::Terran_Marine.mineralPrice();
      for (Unit* barracks : selectAllOwn()(111)(13).exclude(43))
      {
        // Minerals are read again before each order, and the loop ends as soon as one Marine is no
        // longer affordable.
        if (minerals() < price)
          break;
        barracks->train(UnitTypes::Terran_Marine);
        Broodwar->printf("Training emergency marine.");
      }
    }
    const Position target = (*enemies.begin())->getPosition();
    getInfantry().attack(target);
    // The agents are called only if at least one enemy is not a flyer; the infantry goes in either
    // case.
    if (!enemies.exclude(51).empty())
      f.agentManager->attackPosition(target);
    return;
  }
}

// Rule 15: the infantry goes for enemy flyers when it outnumbers a third of them, and while
// none is seen, now and then, somewhere below and right of the first Command Center.
void GamePlanManager::antiAir(const Frame& f) const
{
  if (f.frame <= 10000 || f.d != 41 || !f.tracker->enemyHasFlyers)
    return;
  const UnitGroup air = enemyAir();
  if (!air.empty())
  {
    const UnitGroup infantry = getInfantry();
    // The division drops the remainder: 8 flyers give 2, so 3 infantry are needed. For 1 or 2
    // flyers it gives 0, so a single unit is enough, and an empty group still gets no order.
    if (infantry.size() > air.size() / 3)
      infantry.attack((*air.begin())->getPosition());
    return;
  }
  // Since 300 is a multiple of 100, this lets through one in three of the frames that passed
  // above, such as 10241 and 10541.
  if (f.frame % 300 != 41)
    return;
  const UnitGroup centers = selectAllOwn()(69)(113);
  if (centers.empty())
    return;  // nothing to roam around
  const Position home = (*centers.begin())->getPosition();
  // Both offsets run from 0 to 999, from the generator seeded when the library loads. A home at
  // (500, 700) gives points up to (1499, 1699).
  const int dx = std::rand() % 1000;
  const int dy = std::rand() % 1000;
  getInfantry().attack(Position(home.x() + dx, home.y() + dy));
}

// Rule 16: attack once the army is big enough, first through chokepoint blockers, else at
// the tracker's target (another one after retargetLimit checks); when too small, call the
// attack off and fall back to the own border.
void GamePlanManager::attack(const Frame& f)
{
  if (f.d != 43 || (defendingBase && !attackWhileDefending))
    return;
  const int armySize = static_cast<int>(army().size());
  // Starting takes more than continuing. With two bases, 12 units do not start an attack, but one
  // already under way goes on with 12 and is called off at 9. With a single active base 8 are
  // enough for both.
  const bool ready = armySize >= 15 || (f.baseManager->getActiveBases().size() == 1 && armySize >= 8) ||
                     (attacking && armySize >= 10);
  if (!ready)
  {
    // Remembered before the flag is cleared, because the retreat below must also happen on the
    // check that ends an attack, whatever the number of Command Centers.
    const bool calledOff = attacking;
    if (attacking)
      Broodwar->printf("Attack failed, fallback.");
    attacking = false;
    if ((ownCount(113) == 2 || calledOff) && !f.borderManager->ownBorder.empty())
    {
      const Position center = (*f.borderManager->ownBorder.begin())->getCenter();
      // Once enemy flyers are known the infantry is left for antiAir to direct, while the agents
      // fall back regardless.
      if (!f.tracker->enemyHasFlyers)
        getInfantry().attack(center);
      f.agentManager->attackPosition(center);
    }
    return;
  }
  if (!attacking)
  {
    attacking = true;
    Broodwar->printf("Commencing attack with %d units", armySize);
  }
  // While armed enemy flyers are in view the infantry gets no orders from this rule, so that it
  // does not counter those given by antiAir.
  const bool noEnemyAir = enemyAir().empty();
  const std::set<Unit*> blockers = findChokepointBlockers();
  if (!blockers.empty())
  {
    Unit* blocker = *blockers.begin();
    f.agentManager->attackUnit(blocker);
    if (noEnemyAir)
      getInfantry().attack(blocker);
    Broodwar->pingMinimap(blocker->getPosition());
    // Returning here keeps retargetCounter still, so time spent breaking through a chokepoint does
    // not count against the target behind it.
    return;
  }
  EnemyBuildingTracker* tracker = f.tracker;
  if (tracker->knownBuildings().empty() && tracker->lastEnemySighting == Positions::None)
    return;
  // Asking with None makes the tracker forget nothing, so the same target normally comes back on
  // each check until it is found gone.
  Position target = tracker->chooseAttackTarget(Positions::None);
  // The counter moves at most once per hundred frames, so a limit of 150 means roughly 15000
  // frames of attacking.
  if (++retargetCounter >= retargetLimit)
  {
    // Handing the target back makes the tracker drop it if it was a known building and look for
    // one farther away. A threatened expansion still comes first and can be returned again.
    target = tracker->chooseAttackTarget(target);
    retargetCounter = 0;
    Broodwar->printf("Attacking to same position for too long; getting another one.");
  }
  if (target == Positions::None)
    return;
  f.agentManager->attackPosition(target);
  if (noEnemyAir)
    getInfantry().attack(target);
  Broodwar->pingMinimap(target);
}

std::set<Unit*> GamePlanManager::findChokepointBlockers() const
{
  std::set<Unit*> blockers;
  Player* self = Broodwar->self();
  for (BWTA::Chokepoint* chokepoint : BWTA::getChokepoints())
  {
    const Position center = chokepoint->getCenter();
    // Chokepoint centres are in pixels and the lookup wants tiles: (1616, 2080) becomes tile (50,
    // 65).
    for (Unit* unit : Broodwar->getUnitsOnTile(center.x() / 32, center.y() / 32))
    {
      if (unit->isInvincible() || !UnitGroup::passesFilter(unit, 77))
        continue;
      // Requiring 3 own attackers close by means a blocker diverts the army only after part of it
      // has arrived; until then attack keeps steering by the tracker's target. The set keeps a
      // unit found at two chokepoints from being listed twice.
      if (UnitGroup(unit->getUnitsInRadius(100))(self).exclude(69).exclude(63)(49).size() >= 3)
        blockers.insert(unit);
    }
  }
  return blockers;
}

// Rule 17. Lines 30, 50 and 60 belong to other overlays.
void GamePlanManager::statusOverlay(const Frame& f) const
{
  Broodwar->drawTextScreen(10, 10, "Attacking? %s", yesNo(attacking));
  Broodwar->drawTextScreen(10, 20, "Defending base? %s", yesNo(defendingBase));
  Broodwar->drawTextScreen(10, 40, "Has enemy got flyers? %s", yesNo(f.tracker->enemyHasFlyers));
  Broodwar->drawTextScreen(10, 70, "Elapsed time: %d", Broodwar->elapsedTime());
  Broodwar->drawTextScreen(10, 80, "Elapsed frames: %d", f.frame);
  // The number shown is the count of checks so far, which starts again at 0 on reaching
  // retargetLimit.
  Broodwar->drawTextScreen(10, 90, "Threshold to change target: %d", retargetCounter);
  Broodwar->drawTextScreen(10, 100, "Expand planned at: %d", nextExpansionFrame);
  for (Unit* sweep : selectAllOwn()(242))
    Broodwar->drawCircleMap(sweep->getPosition().x(), sweep->getPosition().y(), 50, Colors::Blue, false);
}
