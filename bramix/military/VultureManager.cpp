/*
 * Wins Vultures through the arbitrator and moves each between task codes, one step per update. The
 * entry in vultureTasks is what makes a Vulture held: offers add it, revocation or loss erases it,
 * and the task pass and the combat step both walk that map. The can... tests admit a Vulture to a
 * task, and those of the mine tasks are asked again on every pass to keep it there. Each update
 * needs its readings and list copies first, then the raid groups, then the tasks, and last
 * shooting and evading, because each step uses what the earlier ones set.
 */
#include "military/VultureManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManager.h"
#include "military/IUnitAgent.h"
#include "military/PotentialFields.h"
#include "military/Random.h"
#include "military/UnitAgentVulture.h"
#include "military/VultureManagerLinks.h"
#include "military/WarManager.h"
#include "production/BaseManager.h"
#include "production/DebugLog.h"

#include <BWTA.h>

using namespace BWAPI;

VultureManager::VultureManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, GameState* gameState,
                               IPlayerProfileExt* playerProfileExt, BaseManager* baseManager)
    : arbitrator(arbitrator), gameState(gameState), baseManager(baseManager), playerProfileExt(playerProfileExt)
{
  potentialField = std::make_unique<VulturePotentialFieldsCalculator>(gameState->mapWidth, gameState->mapHeight);
}

// Defined here because the header only declares the potential field's class, and destroying the
// unique_ptr needs the complete type.
VultureManager::~VultureManager() = default;

// Losing the Vulture to another controller is handled like its destruction, whatever the bid.
void VultureManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

std::string VultureManager::getName() const
{
  return "Vulture Manager";
}

std::string VultureManager::getShortName() const
{
  return "Vul";
}

void VultureManager::update()
{
  defense = readDefenseManager();
  potentialField->update();
  siegeTanks = ownSiegeTanks;
  vultures = ownVultures;
  enemyGround = enemyGroundAttackers;
  // Comes before the raid check below, so a lowered start frame already counts in this update.
  enforceEarlyAggressionScouting();
  arbitrator->setBidsForGroup(this, ownVultures, 130.0);
  // Raid groups get their targets before the task pass, since canJoinRaid looks for a group with a
  // target and a free place.
  if (gameState->frame >= raidStartFrame && !vultureTasks.empty())
    raidEnemyBases();
  controlVultures();
  updateVultureCombat();
}

void VultureManager::addUnit(Unit* unit)
{
  vultureTasks.emplace(unit, VultureTask::Unassigned);
}

bool VultureManager::hasUnit(Unit* unit)
{
  return vultureTasks.count(unit) != 0;
}

void VultureManager::onOffer(std::set<Unit*> units)
{
  std::vector<Unit*> others;
  for (Unit* unit : units)
  {
    // A held Vulture is not accepted a second time and keeps its task.
    if (hasUnit(unit))
      continue;
    if (unit->getType() == UnitTypes::Terran_Vulture)
    {
      arbitrator->accept(this, unit);
      addUnit(unit);
    }
    else
      others.push_back(unit);
  }
  for (Unit* unit : others)
    arbitrator->decline(this, unit, 0.0);
}

void VultureManager::onStart() {}

void VultureManager::onRemoveUnit(Unit* unit)
{
  IUnitAgent* agent = IUnitAgent::factory(unit, true);
  // Calls for units that are not own held Vultures change nothing.
  if (agent == nullptr || !agent->isOwn() || vultureTasks.count(unit) == 0)
    return;
  leaveRaidGroup(unit);
  vultureTasks.erase(unit);
}

int VultureManager::getTask(Unit* unit)
{
  // Uses find, as operator[] would add an entry and so make the asked unit count as held.
  const auto held = vultureTasks.find(unit);
  return held == vultureTasks.end() ? VultureTask::Unassigned : held->second;
}

bool VultureManager::isScoutAggressor(IUnitAgent* agent)
{
  return agent != nullptr && getTask(agent->getUnit()) == VultureTask::AggressionScouting;
}

void VultureManager::enforceEarlyAggressionScouting()
{
  const int frame = gameState->frame;
  // Looks every 24 frames between 9500 and 11000, so first at frame 9504. Once raidStartFrame is
  // 9500 the second test stops any further run.
  if (frame % 24 != 0 || raidStartFrame <= 9500 || frame <= 9500 || frame >= 11000 || gameState->expansionDone)
    return;
  BWTA::BaseLocation* natural = playerProfileExt->getNaturalExpansion();
  if (natural == nullptr)
    return;
  const Position at = natural->getPosition();
  if (ownBuildings(164).countInRadius(256, at.x(), at.y(), true) == 0)
    return;
  // The current frame is already past 9500, so raids open at once.
  raidStartFrame = 9500;
  debugLog("Enforcing earlier aggression scouting");
}

// ---- Readings shared by the task rules ----

bool VultureManager::isInHomeRegion(Unit* unit)
{
  return BWTA::getRegion(unit->getPosition()) == playerProfileExt->getHomeRegion();
}

bool VultureManager::isHeldAtHome(Unit* unit)
{
  return gameState->defenseState != 0 && isInHomeRegion(unit);
}

bool VultureManager::hasSpiderMines(Unit* unit)
{
  auto* agent = dynamic_cast<IUnitAgentVulture*>(IUnitAgent::factory(unit, false));
  return agent != nullptr && agent->hasSpiderMines();
}

bool VultureManager::getArmyPathTile(std::vector<std::pair<int, int>>& path, TilePosition& tile)
{
  path = warManager->getAttackPositions();
  const int index = warManager->getAttackPositionIndex();
  if (index < 0 || index >= static_cast<int>(path.size()))
    return false;
  tile = TilePosition(path[index].first, path[index].second);
  return true;
}

// ---- When a Vulture may take a task ----

bool VultureManager::isNeededForDefense(Unit* unit)
{
  if (!defense.hasPositionToDefend)
    return false;
  std::vector<std::pair<int, int>> path;
  TilePosition tile;
  // The exemption needs all three: path index 12 or more, the Vulture within 544 pixels (17 tiles)
  // of the army's tile, and 14 own war units within 640 pixels (20 tiles) of it.
  if (getArmyPathTile(path, tile) && warManager->getAttackPositionIndex() >= 12)
  {
    const Position at(tile.x() * 32, tile.y() * 32);
    if (unit->getDistance(at) <= 544 && ownWarUnits.countInRadius(640, at.x(), at.y(), false) >= 14)
      return false;
  }
  return true;
}

bool VultureManager::canJoinRaid(Unit* unit)
{
  const int frame = gameState->frame;
  // After an alarm stamped at frame 12000 raids are refused up to frame 12240 and possible from
  // 12241.
  if (isHeldAtHome(unit) || frame < raidStartFrame || defense.alarm || frame - defense.lastAlarmFrame <= 240)
    return false;
  BWTA::Region* enemyStart = enemyProfile->getEnemyStartRegion();
  if (enemyStart != nullptr && BWTA::getRegion(unit->getPosition()) == enemyStart)
    return false;
  // activeScouts is the count of the previous pass; raiders assigned during the current pass are
  // not in it yet.
  return activeScouts < 4 && hasOpenRaidGroup();
}

bool VultureManager::canMineBorderChoke(Unit* unit)
{
  const int frame = gameState->frame;
  // lastMineRunEndFrame is shared by all Vultures. As this test is repeated on every pass, one
  // Vulture's failed run also ends the border runs of the others and keeps all of them off the
  // task for 360 frames.
  if (enemyProfile->getEnemyStartLocation() == TilePositions::None || frame - defense.lastAlarmFrame < 60 ||
      defense.hasPositionToDefend || !hasSpiderMines(unit) || isHeldAtHome(unit) || frame - lastMineRunEndFrame < 360)
    return false;
  return !(warManager->getAttackMode() >= 1 && warManager->getAttackStage() != 0);
}

bool VultureManager::canGuardExpansion(Unit* unit)
{
  const int frame = gameState->frame;
  // Guarding opens at frame 13000, or 11500 after the early start. Unlike the border run, the
  // 360-frame wait is kept per Vulture.
  if (frame < raidStartFrame + 2000 || defense.hasPositionToDefend || frame - guardEndFrames[unit] < 360 ||
      frame - defense.lastAlarmFrame <= 240 || !hasSpiderMines(unit) || isHeldAtHome(unit))
    return false;
  return baseManager->baseCount > 1;
}

bool VultureManager::canMineBaseLocation(Unit* unit)
{
  // Has no wait after a failed run, so this task stays open as a fallback while the border run is
  // held back.
  return gameState->frame - defense.lastAlarmFrame >= 60 && !defense.hasPositionToDefend && hasSpiderMines(unit) &&
         !isHeldAtHome(unit);
}

bool VultureManager::canMineArmyPath(Unit* unit)
{
  return !defense.hasPositionToDefend && warManager->getAttackStage() > 0 && hasSpiderMines(unit);
}

bool VultureManager::canScoutAhead()
{
  return !defense.hasPositionToDefend && warManager->getAttackStage() > 0;
}

// ---- The task pass ----

void VultureManager::controlVultures()
{
  const int frame = gameState->frame;
  const int stage = warManager->getAttackStage();
  unsigned int scouts = 0, ahead = 0;
  for (auto& [unit, task] : vultureTasks)
  {
    // A disabled or loaded Vulture keeps its task but is left out of the counts of this pass.
    if (unit->isLoaded() || unit->isStasised() || unit->isLockedDown())
      continue;
    // A task chosen here first acts in the next update, and a Vulture sent back to Unassigned also
    // waits until then for a new one.
    switch (task)
    {
    case VultureTask::Unassigned:
      // Without an attack the order of the tests is the priority, with Defend as the last resort.
      if (stage <= 0)
      {
        if (!hasSpiderMines(unit) || defense.hasPositionToDefend || isHeldAtHome(unit))
          task = VultureTask::Defend;
        else if (canJoinRaid(unit))
          task = VultureTask::AggressionScouting;
        else if (canMineBorderChoke(unit))
          task = VultureTask::MineBorderChoke;
        else if (!oneIn(15) && canGuardExpansion(unit))
          task = VultureTask::GuardExpansion;
        else if (canMineBaseLocation(unit))
          task = VultureTask::MineBaseLocation;
        else
          task = VultureTask::Defend;
      }
      else if (isNeededForDefense(unit))
        task = VultureTask::Defend;
      else if (hasSpiderMines(unit))
      {
        // When none of these applies the task stays Unassigned and the choice is made again in the
        // next update.
        if (canJoinRaid(unit))
          task = VultureTask::AggressionScouting;
        else if (!oneIn(3) && canGuardExpansion(unit))
          task = VultureTask::GuardExpansion;
        else if (oneIn(2) && canMineArmyPath(unit))
          task = VultureTask::MineArmyPath;
        else if (canMineBaseLocation(unit))
          task = VultureTask::MineBaseLocation;
      }
      else if (canJoinRaid(unit))
        task = VultureTask::AggressionScouting;
      else if (forwardScouts < 2 && canScoutAhead())
      {
        task = VultureTask::ScoutAhead;
        // Raised at once so the limit of two holds within this pass: with one already ahead, this
        // Vulture makes two and the next one follows the army.
        ++forwardScouts;
        ++ahead;
      }
      else
        task = VultureTask::FollowArmy;
      break;
    case VultureTask::AggressionScouting:
      if (frame < raidStartFrame || !advanceRaid(unit))
        task = VultureTask::Unassigned;
      else
        ++scouts;
      break;
    case VultureTask::MineBorderChoke:
      if (!canMineBorderChoke(unit))
        task = VultureTask::Unassigned;
      else if (!mineBorderChoke(unit))
      {
        task = VultureTask::Unassigned;
        // Only a run that failed starts the shared wait; one that ended because its conditions
        // lapsed does not.
        lastMineRunEndFrame = frame;
      }
      break;
    case VultureTask::GuardExpansion:
      if (!canGuardExpansion(unit))
        task = VultureTask::Unassigned;
      else if (!guardExpansion(unit))
      {
        task = VultureTask::Unassigned;
        guardEndFrames[unit] = frame;
      }
      break;
    case VultureTask::MineBaseLocation:
      if (!canMineBaseLocation(unit))
        task = VultureTask::Unassigned;
      else if (!mineBaseLocation(unit))
      {
        task = VultureTask::Unassigned;
        lastMineRunEndFrame = frame;
      }
      break;
    case VultureTask::MineArmyPath:
      if (!canMineArmyPath(unit))
        task = VultureTask::Unassigned;
      else if (frame % 240 == 0 && oneIn(5) && canGuardExpansion(unit))
        task = VultureTask::GuardExpansion;
      else if (!mineArmyPath(unit))
        task = VultureTask::Unassigned;
      break;
    case VultureTask::FollowArmy:
      // Mines in hand end the task, since a Vulture with mines has other tasks to choose from.
      if (hasSpiderMines(unit) || stage == 0 || isNeededForDefense(unit) || !followArmy(unit, Positions::None))
        task = VultureTask::Unassigned;
      break;
    case VultureTask::ScoutAhead:
      if (stage == 0 || isNeededForDefense(unit) || !scoutAhead(unit))
        task = VultureTask::Unassigned;
      else
        ++ahead;
      break;
    case VultureTask::Defend:
      // During an attack on the base the Vulture is moved from here, straight to the attacked
      // position.
      if (isNeededForDefense(unit))
        followArmy(unit, defense.positionToDefend);
      else if (stage > 0)
      {
        // The defense manager is told to let go before the task changes, so that the Vulture does
        // not stay under two commands.
        defenseManager->onRevoke(unit, 0.0);
        task = VultureTask::Unassigned;
      }
      else
      {
        int next = VultureTask::Defend;
        // Other tasks are looked for on every twelfth frame only; on the frames between, next
        // stays Defend.
        if (frame % 12 == 0)
        {
          if (canJoinRaid(unit))
            next = VultureTask::AggressionScouting;
          else if (canMineBorderChoke(unit))
            next = VultureTask::MineBorderChoke;
          else if (canGuardExpansion(unit))
            next = VultureTask::GuardExpansion;
          else if (canMineBaseLocation(unit))
            next = VultureTask::MineBaseLocation;
        }
        // A Vulture that stays on Defend is handed to the defense manager once; the hasUnit test
        // prevents adding it again.
        if (next != VultureTask::Defend)
        {
          defenseManager->onRevoke(unit, 0.0);
          task = next;
        }
        else if (!defenseManager->hasUnit(unit))
          defenseManager->addUnit(unit);
      }
      break;
    default:
      task = VultureTask::Unassigned;
    }
  }
  // Stored only after the loop, so the raid limit is measured against a complete pass.
  activeScouts = scouts;
  forwardScouts = ahead;
}
