// The vulture manager's step for every Vulture each update: shoot what is in range, or else
// step onto the best-rated tile of the potential field nearby, and lay mines; and the task
// actions that move Vultures with the army.
#include "military/VultureManager.h"

#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "core/Walkability.h"
#include "military/IUnitAgent.h"
#include "military/PotentialFields.h"
#include "military/Random.h"
#include "military/UnitAgent.h"
#include "military/UnitAgentVulture.h"
#include "military/WarManager.h"

#include <algorithm>

using namespace BWAPI;

// Runs after the task pass of the same update, on the same vultureTasks entries. A Vulture is
// either given an attack order or considered for evading, never both, and mine laying comes last.
void VultureManager::updateVultureCombat()
{
  const int frame = gameState->frame;
  const bool minesResearched = playerProfile->hasResearched(TechTypes::Spider_Mines);
  for (const auto& [unit, task] : vultureTasks)
  {
    // A Vulture that is just starting its attack is left alone too, since a new order at that
    // moment could cancel the shot.
    if (unit->isLoaded() || unit->isLockedDown() || unit->isStasised() || unit->isStartingAttack())
      continue;
    auto* agent = dynamic_cast<IUnitAgentVulture*>(IUnitAgent::factory(unit, false));
    if (agent == nullptr)
      continue;
    if (!agent->isPlacingMine() && agent->isCommandReady())
    {
      // A successful attack order ends this Vulture's turn, so mine laying is skipped as well.
      // Without a target, or when the order fails, control falls through to evade.
      if (agent->canAttackNow())
        if (IUnitAgent* target = agent->chooseTarget(false, true))
          if (agent->attackUnitAgent(target))
            continue;
      if (!agent->isImmobileOrEnsnared())
        evade(unit);
    }
    if (!minesResearched)
      continue;
    if (frame % 2 == 0 && agent->hasSpiderMines())
      tryLayMine(unit);
    // A mine order still pending by now is given up.
    if (frame % 240 == 0 && agent->isPlacingMine())
      agent->stopPlacingMine();
  }
}

void VultureManager::evade(Unit* unit)
{
  const int frame = gameState->frame;
  // Waits at least 4 frames after a step and 2 after a check. A unit without entries reads as
  // frame 0 in both maps.
  if (frame - evadeOrderFrames[unit] < 4 || frame - evadeCheckFrames[unit] < 2)
    return;
  IUnitAgent* agent = IUnitAgent::factory(unit, false);
  // A unit under a strong Defensive Matrix, or one being healed or repaired, stays where it is.
  if ((unit->isDefenseMatrixed() && unit->getDefenseMatrixPoints() >= 50 && unit->getDefenseMatrixTimer() >= 4) ||
      agent->isBeingHealed() || agent->hasRepairerNearby())
  {
    evadeCheckFrames[unit] = frame;
    return;
  }
  // The cheap size tests come first and spare the radius counts when the whole list is too small.
  const bool bigGroup = (vultures.size() >= 9 && vultures.countInRadiusOfUnit(unit, 288, false) >= 9) ||
                        (ownWarUnits.size() >= 16 && ownWarUnits.countInRadiusOfUnit(unit, 288, false) >= 16);
  if (bigGroup && sumOwnStrengthNear(unit, true, false) != 0 && sumEnemyStrengthNear(unit, true, false) == 0)
  {
    evadeCheckFrames[unit] = frame;
    return;
  }
  if (enemyGround.countInRadiusOfUnit(unit, 512, true) == 0)
  {
    // The future stamp adds to the 2-frame wait: set at frame 100 it reads 112, so the next check
    // runs at frame 114.
    evadeCheckFrames[unit] = frame + 12;
    return;
  }
  evadeCheckFrames[unit] = frame;

  // Beside the own tanks the unit holds its ground.
  const UnitType type = unit->getType();
  if ((type == UnitTypes::Terran_Vulture || type == UnitTypes::Terran_Goliath || type == UnitTypes::Terran_Marine ||
       type == UnitTypes::Terran_Firebat) &&
      makeUnitGroup(unit).countInWeaponRange(true, enemyGround) > 0 &&
      siegeTanks.countInRadiusOfUnit(unit, type == UnitTypes::Terran_Marine ? 192 : 128, true) > 0)
  {
    evadeCheckFrames[unit] = frame + 4;
    return;
  }

  const TilePosition at = unit->getTilePosition();
  int best = -9999999;
  Position bestSpot = Positions::None;
  // The candidates are the top-left corners of tiles, so offsets -2 to +3 lie evenly around the
  // centre of the unit's own tile, 36 in all.
  for (int x = at.x() - 2; x <= at.x() + 3; ++x)
    for (int y = at.y() - 2; y <= at.y() + 3; ++y)
    {
      if (!isWalkableTile(walkabilityGrid, x, y))
        continue;
      // Leaves out tiles without a ground path and tiles that are close by air but a long way
      // round on foot.
      const int ground = getGroundDistance(at, TilePosition(x, y));
      if (ground == -1 || ground >= 384)
        continue;
      const Position spot(x * 32, y * 32);
      // A nearer tile scores up to 30 more.
      const int score =
          potentialField->storedValue(x, y) - 10 + (480 - static_cast<int>(unit->getDistance(spot))) / 16;
      // With a stored value of 50, a spot 32 pixels away scores 50 - 10 + 28 = 68 and one 96
      // pixels away 64. Equal scores are settled by oneIn(2), so the scan order alone does not
      // decide.
      if (score > best || (score == best && oneIn(2)))
      {
        best = score;
        bestSpot = spot;
      }
    }
  if (bestSpot == Positions::None)
    return;
  // Stamped even when the best spot is under 4 pixels away and no order follows, so the wait
  // applies in both cases.
  evadeOrderFrames[unit] = frame;
  if (unit->getDistance(bestSpot) >= 4)
    unit->rightClick(bestSpot, false);
}

// Fails only when the army's tile is asked for and there is none, which ends the FollowArmy task.
// The Defend task passes the attacked position instead.
bool VultureManager::followArmy(Unit* unit, Position target)
{
  if (target == Positions::None)
  {
    std::vector<std::pair<int, int>> path;
    TilePosition current;
    if (!getArmyPathTile(path, current))
      return false;
    target = Position(current.x() * 32, current.y() * 32);
  }
  UnitGroup one = makeUnitGroup(unit);
  UnitGroup::swarmTowardsHome(one, 0, target, playerProfileExt->getHomePosition());
  return true;
}

bool VultureManager::scoutAhead(Unit* unit)
{
  const std::vector<std::pair<int, int>> path = warManager->getAttackPositions();
  if (path.empty())
    return false;
  // Near the end of the path the goal is its last tile: with 20 tiles and index 17, min(22, 19)
  // gives 19.
  const int j = std::min(warManager->getAttackPositionIndex() + 5, static_cast<int>(path.size()) - 1);
  if (j < 0)
    return false;
  const Position ahead(path[j].first * 32, path[j].second * 32);
  // Only a Vulture that has stopped gets the order, so one on its way is not ordered again each
  // update. The task goes on, with true, even when no order was needed.
  if ((unit->isIdle() || unit->isHoldingPosition()) && unit->getDistance(ahead) > 64)
    unit->attack(ahead, false);
  return true;
}
