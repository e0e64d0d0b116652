/*
 * Drives a scout as a small state machine around scoutTarget. Without a target, update picks one;
 * with one it walks there, changes course on sighting other owners' buildings or units, and drops
 * the target on arrival or replaces it after a long walk. The picks go through chooseScoutTarget,
 * whose interval limits how often the target changes.
 */
#include "agents/GroundScoutAgent.h"

#include "plan/EnemyBuildingTracker.h"

#include <cstdlib>

using namespace BWAPI;

namespace ostrevan
{
GroundScoutAgent::GroundScoutAgent(Unit* unit, EnemyBuildingTracker* tracker)
    : UnitAgent(unit), game(Broodwar), tracker(tracker), lastTargetFrame(Broodwar->getFrameCount()),
      sightRange(unit->getType().sightRange())
{
}

void GroundScoutAgent::update()
{
  const int frame = game->getFrameCount();
  if (scoutTarget == Positions::None)
  {
    // lastTargetFrame starts at the agent's creation, so a scout made at frame 500 gets no target
    // before frame 600.
    chooseScoutTarget();
    if (scoutTarget != Positions::None)
      moveToScoutTarget();
    return;
  }
  if (frame % 50 == 31)
    moveToScoutTarget();
  if (!buildingsInSight(sightRange).empty())
  {
    retargetAndMove();
    return;
  }
  if (seesEnemyUnits())
  {
    // The sighting stored is the scout's own position, not the enemy's.
    if (tracker != nullptr)
      tracker->lastEnemySighting = unit->getPosition();
    retargetAndMove();
  }
  if (isNearScoutTarget())
  {
    scoutTarget = Positions::None;
    return;
  }
  // A target chosen at frame 1000 and not reached is due for replacement from frame 4001.
  if (frame > lastTargetFrame + 3000)
  {
    chooseScoutTarget();
    if (scoutTarget != Positions::None)
      moveToScoutTarget();
  }
}

void GroundScoutAgent::chooseScoutTarget()
{
  const int frame = game->getFrameCount();
  if (frame < lastTargetFrame + retargetInterval)
    return;
  const int r = std::rand() % 5;
  if (r != 0)
  {
    scoutTarget = tracker != nullptr ? tracker->nextScoutTarget() : Positions::None;
    randomTarget = false;
  }
  else
  {
    const int width = game->mapWidth(), height = game->mapHeight();
    // Separate variables fix which draw goes to x and which to y; as constructor arguments their
    // order would be unspecified.
    const int a = std::rand(), b = std::rand();
    scoutTarget = Position(TilePosition(width - a % width, height - b % height));
    randomTarget = true;
  }
  // Set even when the tracker had no target, so the next try waits the full interval.
  lastTargetFrame = frame;
}

void GroundScoutAgent::retargetAndMove()
{
  chooseScoutTarget();
  if (scoutTarget != Positions::None)
    moveToScoutTarget();
}

void GroundScoutAgent::moveToScoutTarget()
{
  unit->move(scoutTarget);
}

bool GroundScoutAgent::isNearScoutTarget() const
{
  return unit->getPosition().getDistance(scoutTarget) < arrivalDistance;
}

bool GroundScoutAgent::seesEnemyUnits() const
{
  return !UnitGroup(unit->getUnitsInRadius(sightRange)).notOwnedBy(unit->getPlayer()).exclude(72).exclude(69).empty();
}

UnitGroup GroundScoutAgent::buildingsInSight(int radius) const
{
  return UnitGroup(unit->getUnitsInRadius(radius)).exclude(72).notOwnedBy(unit->getPlayer())(69);
}

void GroundScoutAgent::draw()
{
  const Position at = unit->getPosition();
  game->drawCircleMap(at.x(), at.y(), 40, Colors::Cyan);
  game->drawTextMap(at.x(), at.y() + 10, "GroundScoutAgent");
  if (scoutTarget == Positions::None)
    return;
  game->drawTextMap(at.x(), at.y() + 20, "Random scout target: %s", randomTarget ? "yes" : "no");
  game->drawLineMap(at.x(), at.y(), scoutTarget.x(), scoutTarget.y(), Colors::Green);
}
} // namespace ostrevan
