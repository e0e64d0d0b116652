// The attack wave's march, gathering and assault: the Advance, Attack and Push stages, with the
// steps they share (following a moved target, walking the path, sending reinforcements).
#include "military/WarManager.h"

#include "core/Chat.h"
#include "core/EnemyProfile.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManager.h"
#include "military/RepairerManager.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/WarManagerStrategy.h"
#include "production/BorderManager.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <cmath>

using namespace BWAPI;

namespace
{
// Without a defense manager there is nothing to defend, so the stages march on as usual.
bool mustDefend()
{
  return defenseManager != nullptr && defenseManager->hasPositionToDefend();
}


// A wave counts as alive while a ground war unit stands near its checkpoint.
bool groundUnitNear(Position checkpoint)
{
  // Near means within 384 pixels, which is 12 build tiles of 32 pixels.
  return ownWarUnits.exclude(69).countInRadius(384, checkpoint.x(), checkpoint.y(), true) > 0;
}

// Too few Marines and anti-air units for the enemy's air army.
bool outnumberedInTheAir(IEnemyWarManagerStrategy* enemyMix)
{
  const int air = enemyMix->getEnemyAirArmyCount();
  // Units in ownAntiAirUnits weigh three on top of the first group. Against 10 enemy flyers, 4 of
  // the first and 2 of the second give 4 + 6 = 10 and still count as outnumbered; a lone flyer
  // does not trigger this.
  return air > 1 && static_cast<int>(ownWarUnits(90).size() + 3 * ownAntiAirUnits.size()) <= air;
}

int battlecruisers()
{
  // Enough of these keep a later wave alive however small it is: four in Advance and Attack, six
  // in Push.
  return static_cast<int>(ownUsableUnits(99).size());
}

void setWantedRepairers(unsigned int count)
{
  if (repairerManager != nullptr)
    repairerManager->wantedRepairers = count;
}

void recalculateBorder()
{
  if (borderManager != nullptr)
    borderManager->recalculateBorder();
}

// The army the stages send: all war units but sieged or sieging tanks and Vultures.
UnitGroup marchingArmy()
{
  // Units left out here get no march order from the stages, so deployed tanks hold their ground
  // while the rest moves.
  return ownWarUnits.exclude(55, 56, 92);
}

// The units not yet in the squadron are appended to it.
void join(UnitGroup& squadron, const UnitGroup& units)
{
  squadron = units + squadron;
}

// Into another region, or within the one the army already stands in.
bool targetMoved(TilePosition from, TilePosition to)
{
  // A shift inside a region the army has not reached yet is ignored, which spares a new checkpoint
  // and path for a small change.
  BWTA::Region* region = regionOf(to);
  return regionOf(from) != region || !ownWarUnits.inRegion(region).empty();
}

// Resets what the stages share and drops back to Mobilize. The checkpoint is gone and the squadron
// empty afterwards, so a caller must return at once instead of going on with its path steps. The
// flags pick the parts that differ between stages.
void callOffWave(WarManager& war, const char* message, bool recallScoutBuilding, bool clearSiegeFrames,
                 bool tellAllies)
{
  debugLog("%s", message);
  setWantedRepairers(0);
  if (clearSiegeFrames && war.playerProfile->hasResearched(TechTypes::Tank_Siege_Mode))
    clearSiegeFramesBeyond(0, Positions::None);
  war.attackMode = AttackMode::MassAttack;
  war.attackStage = AttackStage::Mobilize;
  // The stages read attackHold as the wave number, so with 2 they take their branches for later
  // waves, with the higher unit counts.
  war.gameState->attackHold = 2;
  if (recallScoutBuilding)
    war.sendScoutBuildingHome();
  recalculateBorder();
  war.attackCheckpoint = Positions::None;
  war.squadron.clear();
  if (tellAllies)
    AllyChat::send(allyChat, 2, "");
}

// The reinforcements go after the wave, or to the position the defence must hold.
void sendReinforcements(WarManager& war, const UnitGroup& reinforcements)
{
  const int range = war.warManagerStrategy->isMecha(true) ? 192 : 0;
  const Position home = war.playerProfileExt->getHomePosition();
  UnitGroup army = marchingArmy();
  // Needs a planned path: attackPathIndex must point at an existing tile, as nothing here checks
  // for an empty path.
  const Position pathTile(war.attackPath[war.attackPathIndex]);
  if (mustDefend())
  {
    // The order goes to the whole marching army, not just to the newcomers; those are merely
    // recorded in the squadron below, whichever way the army was sent.
    UnitGroup::swarmTowardsHome(army, range, defenseManager->_getPositionToDefend(), home);
    war.sentToDefend = true;
  }
  else
  {
    UnitGroup::swarmTowardsHome(army, range, pathTile, home);
    war.moveScoutBuilding(pathTile);
  }
  join(war.squadron, reinforcements);
}

// The checkpoint goes onto the target, the allies hear of it and the whole army heads there.
void strike(WarManager& war, TilePosition target, int gathered, bool stronger)
{
  debugLog("(1-2) Performing attack!!! War units count: %d!", gathered);
  setWantedRepairers(war.gameState->rush == 0 ? 5 : 1);
  // From here on the checkpoint is the target itself, so Push looks for surviving ground units
  // around the target and no longer around the gathering point.
  war.attackCheckpoint = Position(target);
  if (!mustDefend())
    AllyChat::send(allyChat, 1, formatAllyPosition(target.x(), target.y()));
  // Must come before the path tile is read below, or the army would be sent to a tile of the old
  // path.
  war.planAttackPath(target, false);
  if (war.playerProfile->hasResearched(TechTypes::Tank_Siege_Mode))
    clearSiegeFramesBeyond(0, Positions::None);
  const int range = war.warManagerStrategy->isMecha(true) ? 192 : 0;
  const Position pathTile(war.attackPath[war.attackPathIndex]);
  UnitGroup army = marchingArmy();
  UnitGroup::swarmTowardsHome(army, range, pathTile, war.playerProfileExt->getHomePosition());
  war.moveScoutBuilding(pathTile);
  war.attackStage = AttackStage::Push;
  if (stronger)
    debugLog("It looks like our army is a lot stronger than the enemy, so we push!!!");
}
}  // namespace

// ---- Shared steps ----

void WarManager::retarget(TilePosition target)
{
  // Callers run this before they step along the path, so that the steps and the reinforcements use
  // the path to the current target.
  if (target == lastTarget || !targetMoved(lastTarget, target))
    return;
  setCheckpoint(computeAttackCheckpoint(gameState->attackOuterCheckpointTranslation, target.x(), target.y()), target);
  targetPosition = Position(target);
  if (tileDistance(lastTarget, target) > 6.0)
    planAttackPath(target, true);
}

// Moves the index on while the current tile counts as reached. One call may pass several tiles,
// but it stops at the last one. The bound is written as index + 1 so that an empty path ends the
// loop, where size() - 1 would wrap around.
void WarManager::advanceAlongPath()
{
  const int n = static_cast<int>(ownWarUnits.size());
  while (attackPathIndex + 1 < attackPath.size())
  {
    const TilePosition p = attackPath[attackPathIndex];
    BWTA::Chokepoint* choke = p.isValid() ? BWTA::getNearestChokepoint(p) : nullptr;
    // A tile is given up after 1680 frames, about 70 seconds at the fastest game speed, so
    // stragglers cannot hold the wave forever. As the clock restarts with each step, this limit
    // passes one tile per call at the most.
    bool moveOn = gameState->frame - attackPathIndexFrame >= 1680;
    // A narrow chokepoint is passed at once, lest the army jam in it.
    if (!moveOn && choke != nullptr && choke->getWidth() <= 120.0)
      moveOn = tileDistance(p, TilePosition(choke->getCenter())) * 32 < 250.0;
    if (!moveOn)
    {
      // Enough of the army has reached the tile.
      const Position at(p);
      // With 30 war units, 22 near the tile are more than 0.7 * 30 = 21 and carry the index on.
      // With 14 near it, it moves on only while a position must be defended, and with none it
      // stays.
      const int k = ownWarUnits.countInRadius(getArmyRadius(), at.x(), at.y(), false);
      if (k == 0)
        break;
      if (k > 0.7 * n)
        moveOn = true;
      else if (k >= 14)
        moveOn = mustDefend();
    }
    if (!moveOn)
      break;
    ++attackPathIndex;
    attackPathIndexFrame = gameState->frame;
  }
}

// Reinforcements are the war units of these groups that are not squadron members waiting within
// 300 pixels of the path tile. A member that has strayed farther off therefore counts again and
// triggers a new march order.
UnitGroup WarManager::collectReinforcements()
{
  const UnitGroup waiting = squadron(38, 11).inRadius(300, false, Position(attackPath[attackPathIndex]));
  return ownWarUnits(38, 11).removeUnits(waiting);
}

// ---- Advance ----

void WarManager::updateAdvance(TilePosition target)
{
  const int n = static_cast<int>(ownWarUnits.size());
  const int wave = gameState->attackHold;
  // Above this supply the wave is not called off here, whatever its losses. The figures fit
  // BWAPI's doubled supply, where 330 is 165 of 200.
  if (playerProfile->getSupplyUsed() <= 330)
  {
    const int prepare = gameState->armyStrengthL2Prepare;
    // Both limits must be undercut, so a small armyStrengthL2Prepare tolerates smaller waves: with
    // 8, four units are too few (4 < 5 and 4 < 6), with 5 they still go on. A ground unit near the
    // checkpoint saves the wave from the count, but not from the enemy's air army.
    if ((wave == 1 && n < 5 && n < prepare - 2 && !groundUnitNear(attackCheckpoint)) ||
        (wave == 1 && outnumberedInTheAir(enemyWarManagerStrategy)) ||
        (wave > 1 && n < 8 && n < prepare - 3 && battlecruisers() < 4 && !groundUnitNear(attackCheckpoint)))
    {
      callOffWave(*this, "(1-1)Army got busted... :( Canceling attack!", true, false, false);
      return;
    }
  }

  retarget(target);
  if (wave == 1 && ownUsableUnits(97).empty())
    liftScoutBuilding();
  advanceAlongPath();

  const UnitGroup reinforcements = collectReinforcements();
  // The change to Attack is decided inside this branch, so a call that finds no reinforcements
  // leaves the stage as it is.
  if (!reinforcements.empty())
  {
    if (playerProfile->hasResearched(TechTypes::Tank_Siege_Mode))
      clearSiegeFramesBeyond(0, Positions::None);
    // Runs before the strength test because it adds the reinforcements to the squadron, whose size
    // is compared below.
    sendReinforcements(*this, reinforcements);

    const bool stronger = enemyProfile->isAttackTargetSafe(Positions::None);
    const int supply = playerProfile->getSupplyUsed();
    const bool rush = gameState->rush != 0;
    // Two gates must open. A rush or 360 supply opens both, while sufficient numbers or a safe
    // target open just the first and still need the larger army.
    const bool ready = (wave == 1 && static_cast<int>(squadron.size()) >= gameState->armyStrengthL2Attack) ||
                       (wave > 1 && n >= gameState->armyStrengthL3Attack) || stronger || supply >= 360 || rush;
    const bool go = enemyProfile->isOwnArmyLarger() || supply >= 360 || rush;
    if (ready && go)
    {
      attackStage = AttackStage::Attack;
      if (rush)
        debugLog("Performing RUSH!!!");
      if (stronger)
        debugLog("It looks like our army is a lot stronger than the enemy, so we push!!!");
    }
  }

  // Comes after the march orders. Tanks sieged here drop out of marchingArmy, so later orders pass
  // them by; while defending, no tank is set up at the checkpoint.
  if (!mustDefend() && playerProfile->hasResearched(TechTypes::Tank_Siege_Mode))
    siegeTanksInFormation(gameState->tankPush, false, computedCheckpoint);
}

// ---- Attack ----

void WarManager::updateAttack(TilePosition target)
{
  const int n = static_cast<int>(ownWarUnits.size());
  const int wave = gameState->attackHold;
  const int frame = gameState->frame;
  if (playerProfile->getSupplyUsed() <= 330)
  {
    const int prepare = gameState->armyStrengthL2Prepare;
    // The first wave is held to a stricter count after frame 19000, about 13 minutes. With
    // armyStrengthL2Prepare at 10 and nobody near the checkpoint, six units are spent at frame
    // 20000 (6 < 8 and 6 < 7) but carry on at frame 15000, as 6 < 6 fails. Later waves are judged
    // without looking at the checkpoint.
    const bool spent =
        wave == 1 ? (frame > 19000 && n < 8 && n < prepare - 3 && !groundUnitNear(attackCheckpoint)) ||
                        outnumberedInTheAir(enemyWarManagerStrategy) ||
                        (n < 6 && n < prepare - 2 && !groundUnitNear(attackCheckpoint))
                  : n < 10 && battlecruisers() < 4;
    if (spent)
    {
      callOffWave(*this, "(1-2)Either too late or army got busted... :( Canceling attack!", true, true, true);
      return;
    }
  }

  retarget(target);

  // Gathering is measured around the computed checkpoint, not the path tile, and later waves may
  // stand more loosely.
  const UnitGroup gathered = ownWarUnits(38, 11).inRadius(wave == 1 ? 370 : 420, false, computedCheckpoint);
  const bool stronger = enemyProfile->isAttackTargetSafe(Position(attackPath[attackPathIndex]));
  const int supply = playerProfile->getSupplyUsed();
  const bool rush = gameState->rush != 0;
  // The count must exceed the limit: with armyStrengthL3AllIn at 30, the 31st gathered unit makes
  // the wave ready. First and later waves share this limit.
  const bool ready =
      static_cast<int>(gathered.size()) > gameState->armyStrengthL3AllIn || supply >= 360 || rush || stronger;
  const bool go = enemyProfile->isOwnArmyLarger() || supply >= 360 || rush;
  if (ready && go)
  {
    strike(*this, target, static_cast<int>(gathered.size()), stronger);
    // strike has already ordered the army and set the stage to Push; going on would send it out
    // again by the steps below.
    return;
  }

  advanceAlongPath();
  const UnitGroup reinforcements = collectReinforcements();
  if (!reinforcements.empty())
    sendReinforcements(*this, reinforcements);

  // Tank push: the checkpoint moves 32 pixels nearer the target once the wave waits there.
  const int translation = gameState->attackOuterCheckpointTranslation;
  // Tries at most once in 600 frames, until the translation is used up. A translation of 96 gives
  // checkpoints at 64, 32 and 0, then 96 - 96 > 0 fails and the pushing ends.
  if (gameState->tankPush > 0 && frame - tankPushFrame >= 600 && translation - checkpointPullIn > 0)
  {
    const Position pathTile(attackPath[attackPathIndex]);
    const int waiting = static_cast<int>(squadron(38, 11).inRadius(getArmyRadius(), false, pathTile).size());
    if (waiting >= (wave == 1 ? gameState->armyStrengthL2Prepare : gameState->armyStrengthL3Prepare))
    {
      checkpointPullIn += 32;
      computedCheckpoint = computeAttackCheckpoint(translation - checkpointPullIn, target.x(), target.y());
      if (computedCheckpoint == Positions::Invalid)
        computedCheckpoint = Position(target);
      // If the nearer distance yields the same point, the 32 pixels are given back and the path is
      // kept. The clock restarts in both cases, so the next try waits its full time.
      if (computedCheckpoint != attackCheckpoint)
      {
        debugLog("Performing tank push");
        attackCheckpoint = computedCheckpoint;
        planAttackPath(target, true);
      }
      else
        checkpointPullIn -= 32;
      tankPushFrame = frame;
    }
  }

  if (!mustDefend() && playerProfile->hasResearched(TechTypes::Tank_Siege_Mode))
    siegeTanksInFormation(gameState->tankPush, false, attackCheckpoint);
}

// ---- Push ----

void WarManager::updatePush(TilePosition target)
{
  const int n = static_cast<int>(ownWarUnits.size());
  const int wave = gameState->attackHold;
  const int frame = gameState->frame;
  // A running rush or a target rated safe rules out calling off the push. Otherwise the first wave
  // ends below five units, or below eight after frame 25000; later waves end below twelve without
  // six battlecruisers.
  if (gameState->rush == 0 && !enemyProfile->isAttackTargetSafe(Positions::None) &&
      playerProfile->getSupplyUsed() <= 330 && !groundUnitNear(attackCheckpoint) &&
      ((wave == 1 && ((frame > 25000 && n < 8) || n < 5)) || (wave > 1 && n < 12 && battlecruisers() < 6)))
  {
    callOffWave(*this, "(1-3)Either too late or army got busted... :( Canceling attack!", false, false, true);
    return;
  }

  // Ends the rush but not the push: the stage stays, and the next update can apply the normal
  // check above. With the squadron empty, collectReinforcements finds nobody waiting and returns
  // all the units of its groups.
  if (gameState->rush != 0 && wave == 1 && n < 5 && n < gameState->armyStrengthL2Prepare - 2)
  {
    gameState->rush = 0;
    debugLog("Canceling RUSH!!!");
    squadron.clear();
  }

  // Stays empty when the target changed without counting as moved; the reinforcement step at the
  // end is then skipped.
  UnitGroup sent;
  if (target != lastTarget)
  {
    if (targetMoved(lastTarget, target))
    {
      // Straight to the target's new region, every war unit sent anew.
      lastTarget = target;
      // Unlike retarget, this puts the checkpoint right on the target, with no gathering point
      // before it.
      attackCheckpoint = targetPosition = Position(target);
      planAttackPath(target, false);
      ownWarUnits(47).stop();
      sent = ownWarUnits.removeUnits(squadron(38, 11).inRadius(300, false, Position(attackPath[attackPathIndex])));
      debugLog("Resetting target for all war units");
    }
  }
  else
  {
    advanceAlongPath();
    sent = collectReinforcements();
  }

  const int range = warManagerStrategy->isMecha(true) ? 192 : 0;
  const Position home = playerProfileExt->getHomePosition();
  UnitGroup army = marchingArmy();
  const TilePosition pathTile = attackPath[attackPathIndex];
  const Position pt(pathTile);
  if (mustDefend())
  {
    const Position defend = defenseManager->_getPositionToDefend();
    // Far out, the front keeps going and only the rear turns back.
    if (attackPathIndex >= 12 && pt.getApproxDistance(defend) >= 2150.4 &&
        ownWarUnits.countInRadius(640, pt.x(), pt.y(), false) >= 14)
    {
      UnitGroup front = army.inRadius(544, false, pt);
      UnitGroup rear = army.outsideRadius(544, pt.x(), pt.y());
      UnitGroup::swarmTowardsHome(front, range, pt, home);
      UnitGroup::swarmTowardsHome(rear, range, defend, home);
    }
    else
      UnitGroup::swarmTowardsHome(army, range, defend, home);
    sentToDefend = true;
  }
  else
  {
    UnitGroup::swarmTowardsHome(army, range, pt, home);
    moveScoutBuilding(pt);
    // Keeps the allies' chat from being flooded: the position goes out when an update falls on a
    // multiple of 72 frames, about three seconds apart.
    if (frame % 72 == 0)
      AllyChat::send(allyChat, 1, formatAllyPosition(pathTile.x(), pathTile.y()));
  }

  if (!sent.empty())
  {
    if (playerProfile->hasResearched(TechTypes::Tank_Siege_Mode))
      clearSiegeFramesBeyond(0, Positions::None);
    join(squadron, sent);
    // Falling back to Attack is considered only when units were sent in this call. They join the
    // squadron first, so they are part of it when the gathering resumes.
    if (!enemyProfile->isAttackTargetSafe(Positions::None))
    {
      attackStage = AttackStage::Attack;
      replanRequested = true;
      debugLog("It looks like our army is NO longer stronger than the enemy, so we hold on the PUSH!!!");
    }
  }
}
