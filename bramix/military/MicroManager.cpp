/*
 * Turns each frame's unit lists into orders for the own army, mostly by picking a group, narrowing
 * it with filters and giving the remainder one order. onFrame sets the rhythm through remainders
 * of the frame number and splits the work by whether enemies are visible: spells, cloaking and
 * mine clearing with enemies in sight, obstacle clearing without. Support and housekeeping steps
 * run in both cases, and the fight of the single units comes last, where the agents choose targets
 * and moves. The two frame maps carry the pacing of mine clearing from one frame to the next.
 */
#include "military/MicroManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/VultureManager.h"
#include "military/WarManager.h"
#include "military/WarManagerStrategy.h"
#include "production/DebugLog.h"

using namespace BWAPI;

MicroManager::MicroManager(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt,
                           IEnemyProfile* enemyProfile, UnitListRegistry* unitListRegistry,
                           VultureManager* vultureManager, IWarManager* warManager,
                           IWarManagerStrategy* warManagerStrategy)
    : gameState(gameState), playerProfile(playerProfile), playerProfileExt(playerProfileExt),
      enemyProfile(enemyProfile), unitListRegistry(unitListRegistry), vultureManager(vultureManager),
      warManagerPart(warManager), warManagerStrategy(warManagerStrategy)
{
  // A null argument only leaves the trace line; the object is still made. onFrame therefore tests
  // the pointers it uses, and stopScoutAggressorChasers tests the vulture manager for itself.
  if (gameState == nullptr || playerProfile == nullptr || playerProfileExt == nullptr || enemyProfile == nullptr ||
      unitListRegistry == nullptr || vultureManager == nullptr || warManager == nullptr ||
      warManagerStrategy == nullptr)
    debugLog("Invalid args to MicroManager()!");
}

void MicroManager::onFrame()
{
  // The main manager builds every collaborator; one made without them has nothing to drive.
  if (gameState == nullptr || playerProfile == nullptr || playerProfileExt == nullptr || enemyProfile == nullptr ||
      warManagerStrategy == nullptr || warManager == nullptr)
    return;
  const int frame = gameState->frame;

  // With Science Vessels to spot for the army, the scouting building is no longer needed.
  if (frame % 240 == 0 && gameState->scoutBuildingRecallCount < 2 && !ownUsableUnits(97).empty())
  {
    // The counter limits this recall to two per match state. As the block runs on multiples of
    // 240, the second recall comes at least 240 frames after the first, in case the first one did
    // not take.
    ++gameState->scoutBuildingRecallCount;
    gameState->useScoutBuildingEarly = 0;
    warManager->sendScoutBuildingHome();
    warManager->landScoutBuilding();
    debugLog("We've got science vessels now. Sending scoutbuilding home");
  }

  if (!enemyProfile->hasVisibleEnemies())
  {
    if (frame >= 6000 && frame % 48 == 0)
      clearNeutralObstacles();
  }
  else
  {
    const Race race = enemyProfile->getEnemyRace();
    // Spider mines are a danger to own units mainly when melee enemies drag them along, so a
    // Terran or unknown enemy race skips this step.
    if (frame % 6 == 0 && (race == Races::Protoss || race == Races::Zerg))
      clearSpiderMines();
    ownWarUnits(96).exclude(28).cloakWhenTargeted();
    ownUsableUnits(91).exclude(28).cloakWhenTargeted();
    if (frame % 24 == 0 && !warManagerStrategy->shouldGhostsFight())
      ownUsableUnits(91).ofOrder(Orders::AttackUnit).stop();
    if (!ownCompletedBuildings(148)(3, ">=", 50).empty())
      enemyUnits(28, 27, 24, 23).scanCloakedEnemies();
    if (frame % 4 == 0)
    {
      if (playerProfile->hasResearched(TechTypes::Stim_Packs))
        ownUsableUnits(90, 102).exclude(41, 58)(0, ">=", 11).useStimPacks();
      ownUsableUnits(90, 102).exclude(41, 58, 13).loadIntoBunkers();
      ownUsableUnits(104)(45).exclude(34).retreatToNearbyFighters();
    }
    if (playerProfile->hasResearched(TechTypes::Optical_Flare))
      ownUsableUnits(104)(3, ">=", 125).castOpticalFlare();
    if (playerProfile->hasResearched(TechTypes::Yamato_Gun))
      ownWarUnits(99).exclude(13)(3, ">=", 150).castYamatoGun();
    castVesselSpells();
    if (playerProfile->hasResearched(TechTypes::Lockdown))
      ownUsableUnits(91)(3, ">=", 100).castLockdown();
  }

  // Outside the branch for visible enemies on purpose of the condition: one matching completed
  // building is enough, whether or not an enemy is in sight.
  if (!ownCompletedBuildings(149).empty())
    ownUsableUnits(91).launchNuke();
  if (frame % 2 == 0)
    supportTheArmy();
  housekeeping(frame);

  if (enemyProfile->hasVisibleEnemies())
  {
    // Group 91 joins the fighters only while the strategy lets the Ghosts fight. Otherwise
    // supportTheArmy counts the same group among the followers, so the two selections have to
    // change together.
    const UnitGroup fighters = warManagerStrategy->shouldGhostsFight() ? ownUsableUnits(66).exclude(80, 92)
                                                                       : ownUsableUnits(66).exclude(80, 91, 92);
    // The first argument reaches each agent's maneuver as its skip rate: with a resource surplus,
    // one maneuver call in 99 is left out.
    fightGroup(warManagerStrategy->hasResourceSurplus() ? 99 : 0, fighters);
  }
}

// The limits decide which spells a vessel may still cast. Against Protoss a vessel at 120
// qualifies for EMP alone, one at 180 for Irradiate too, and one at 200 for the matrix as well.
// Against Zerg the matrix needs just 100 and Irradiate 75. Against Terran the limits equal those
// for Protoss, but Irradiate is ordered before the matrix.
void MicroManager::castVesselSpells()
{
  const UnitGroup vessels = ownUsableUnits(97);
  if (vessels.empty())
    return;
  const bool irradiate = playerProfile->hasResearched(TechTypes::Irradiate);
  const bool emp = playerProfile->hasResearched(TechTypes::EMP_Shockwave);
  const Race race = enemyProfile->getEnemyRace();
  if (race == Races::Zerg)
  {
    vessels(3, ">=", 100).castDefensiveMatrix();
    if (irradiate)
      vessels(3, ">=", 75).castIrradiate();
  }
  else if (race == Races::Protoss)
  {
    vessels(3, ">=", 200).castDefensiveMatrix();
    if (irradiate)
      vessels(3, ">=", 175).castIrradiate();
    if (emp)
      vessels(3, ">=", 100).castEmpShockwave();
  }
  else if (race == Races::Terran)
  {
    if (irradiate)
      vessels(3, ">=", 175).castIrradiate();
    vessels(3, ">=", 200).castDefensiveMatrix();
    if (emp)
      vessels(3, ">=", 100).castEmpShockwave();
  }
}

void MicroManager::supportTheArmy()
{
  // This method runs on even frames, and 240 is even, so the reset is reached. Moving the call to
  // odd frames would stop it.
  if (gameState->frame % 240 == 0)
    clearTrackedTargets();
  if (playerProfile->hasResearched(TechTypes::Cloaking_Field))
    ownWarUnits(96)(66)(28)(3, ">=", 30).decloakWhenSafe();
  if (!warManager->isTargetUnknown())
  {
    const UnitGroup support =
        warManagerStrategy->shouldGhostsFight() ? ownUsableUnits(97, 104) : ownUsableUnits(97, 91, 104);
    support(38).exclude(47, 34, 46)
        .supportFollowArmy(true, warManagerStrategy->isBionic(true), playerProfileExt->getHomePosition());
  }
  else
  {
    // No target to follow the army to: the supporters stay where they are.
    ownUsableUnits(97, 91, 104)(34).stop();
  }
  ownUsableUnits(91)(28)(3, ">=", 5).decloakWhenSafe();
}

// The periods are nested where one divides the other: frame 120 stops the idle units and checks
// the followers, while frame 240 does the same after the look at isolated tanks.
void MicroManager::housekeeping(int frame)
{
  if (frame % 72 == 0)
    ownCompletedBuildings(65)(36, ">", 1).cancelTrain();
  if (frame % 4 == 0)
  {
    ownUsableUnits(104).exclude(46)(3, ">=", 10)(34).healNearbyWounded();
    ownWarUnits.ofOrder(Orders::AttackUnit).holdPositionIfUntargeted();
  }
  if (frame % 48 == 0)
    ownUsableUnits(98)(38).unloadAll();
  if (frame % 120 == 0)
  {
    if (frame % 240 == 0)
      ownSiegeTanks(48).stopIfIsolated();
    ownWarUnits(34).stop();
    const UnitGroup followers = ownUsableUnits(97, 91, 104)(34);
    stopScoutAggressorChasers(followers);
    stopFollowingDefenders(followers);
  }
}

// A ready unit gets at most one successful attack here. With no target in range, or with an attack
// that was refused, it falls through to the maneuver instead of standing idle.
void MicroManager::fightGroup(int n, UnitGroup group)
{
  for (Unit* unit : group)
  {
    IUnitAgent* agent = IUnitAgent::factory(unit, false);
    if (agent == nullptr || !agent->isCommandReady())
      continue;
    if (agent->canAttackNow())
    {
      IUnitAgent* target = agent->chooseTarget(false, true);
      if (target != nullptr && agent->attackUnitAgent(target))
        continue;
    }
    // A move order during the attack animation could cut the shot short, so such a unit is left
    // alone until a later frame.
    if (!agent->isInAttackAnimation())
      agent->maneuver(n);
  }
}

void MicroManager::stopScoutAggressorChasers(const UnitGroup& units)
{
  if (vultureManager == nullptr)
    return;
  for (Unit* unit : units)
  {
    // A follower's order target is the unit it trails. It is null for orders without a unit, which
    // have nothing to check.
    Unit* target = unit->getOrderTarget();
    if (target != nullptr && vultureManager->isScoutAggressor(IUnitAgent::factory(target, false)))
      unit->stop(false);
  }
}

// Stops followers of units that hold a fixed post, and of Marines or Firebats on their way into a
// Bunker, since trailing those would keep support away from the army.
void MicroManager::stopFollowingDefenders(const UnitGroup& units)
{
  for (Unit* unit : units)
  {
    Unit* target = unit->getOrderTarget();
    if (target == nullptr)
      continue;
    const UnitType type = target->getType();
    if (isPositionDefender(target) ||
        ((type == UnitTypes::Terran_Marine || type == UnitTypes::Terran_Firebat) &&
         IUnitAgent::factory(target, false)->isHeadingToBunker()))
      unit->stop(false);
  }
}

// The cheap exits come first: own mines, enemy melee units, own units at risk and free shooters
// must all exist before the mines are looked at one by one.
void MicroManager::clearSpiderMines()
{
  const UnitGroup mines = ownSpiderMines;
  if (mines.empty() || !enemyProfile->hasVisibleEnemies())
    return;
  const UnitGroup melee = enemyUnits.groundCombatUnits()(2);
  if (melee.empty())
    return;
  const UnitGroup near = ownUsableUnits.excludeBuildingsAnd(100, 69, 41, 58, 47);
  if (near.empty())
    return;
  const UnitGroup shooters = ownWarUnits(92, 93)(38, 11, 47);
  if (shooters.empty())
    return;
  const int frame = gameState->frame;
  for (Unit* mine : mines)
  {
    // A mine that got its full check at frame 1200 is looked at again from frame 1236.
    if (frame - mineCheckFrames[mine] < 36)
      continue;
    const Position at = mine->getPosition();
    if (melee.countInRadius(512, at.x(), at.y(), true) == 0)
    {
      // Looked at again 12 frames later.
      mineCheckFrames[mine] = frame - 24;
      continue;
    }
    const UnitGroup guards = near.inRadius(160, false, at);
    bool clear = false;
    if (!guards(94)(55, 56).empty())
      clear = true;
    else if (guards.size() >= 3)
    {
      const Position checkpoint = warManager->getAttackCheckpoint();
      // Three or more units near the mine are enough when there is no checkpoint or the mine lies
      // within 192 pixels of it. Farther out, an enemy must be within 192 pixels and fewer than
      // four within 96: with three that close the mine is shot, with four it is left for them.
      if (checkpoint == Positions::None || mine->getDistance(checkpoint) <= 192)
        clear = true;
      else if (melee.countInRadius(192, at.x(), at.y(), true) != 0)
        clear = melee.countInRadius(96, at.x(), at.y(), false) < 4;
    }
    if (clear)
      for (Unit* shooter : shooters.inRadius(192, false, at).first(2))
        if (frame - mineAttackFrames[shooter] >= 48)
        {
          shooter->attack(mine, false);
          // Storing 48 frames ahead doubles the pause: an order at frame 1000 stores 1048, and the
          // test for a difference of 48 passes again at frame 1096.
          mineAttackFrames[shooter] = frame + 48;
        }
    mineCheckFrames[mine] = frame;
  }
}

void MicroManager::clearNeutralObstacles()
{
  const UnitGroup obstacles = neutralUnits.exclude(69, 87, 45).inRadius(1200, false, playerProfileExt->getHomePosition());
  if (obstacles.empty())
    return;
  const UnitGroup clearers = ownUsableUnits(90, 93).exclude(15);
  if (clearers.empty())
    return;
  const UnitGroup free = clearers(38, 11, 47).exclude(13);
  if (free.empty())
    return;
  const UnitGroup buildings = obstacles(86);
  // Buildings go first; other neutral units are taken only when no building is left in the radius.
  // The group was tested above, so last() has a unit to return.
  Unit* obstacle = buildings.empty() ? obstacles.last() : buildings.last();
  // One unit is enough: a random free one is sent only if neither lookup finds a clearer already
  // paired with this obstacle.
  if (clearers(1, obstacle).empty() && clearers(0, obstacle).empty())
    free.getRandom()->attack(obstacle, false);
}
