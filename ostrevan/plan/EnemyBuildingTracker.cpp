/*
 * Remembers where enemy buildings stand, fed by unit discoveries and pruned by a periodic look at
 * visible tiles, and turns that memory into scouting and attack targets. The list keeps the order
 * of discovery for choosing targets, while the set answers membership; both must hold the same
 * positions, so changes go through addEnemyBuilding and forgetBuilding. The last sighting outlives
 * a forgotten building and serves as the fallback target.
 */
#include "plan/EnemyBuildingTracker.h"

#include "units/UnitGroup.h"

#include <BWTA.h>

using namespace BWAPI;

namespace
{
// Only players in the match proper: not rescuable, neutral or observing slots.
bool isEnemyPlayer(Player* owner)
{
  Player* self = Broodwar->self();
  if (owner == nullptr || self == nullptr || !self->isEnemy(owner))
    return false;
  const PlayerType type = owner->getType();
  return type == PlayerTypes::Player || type == PlayerTypes::Computer;
}
} // namespace

EnemyBuildingTracker::EnemyBuildingTracker(ostrevan::AIModule* module)
    : module(module), unexploredStartLocations(BWTA::getStartLocations()),
      scoutBaseLocations(BWTA::getBaseLocations().begin(), BWTA::getBaseLocations().end())
{
}

void EnemyBuildingTracker::onUnitDiscover(Unit* unit)
{
  checkEnemyFlyer(unit);
  if (!UnitGroup::passesFilter(unit, 69))
    return;
  const Position position = unit->getPosition();
  if (knownBuildingSet.count(position) != 0)
  {
    lastEnemySighting = position;
    return;
  }
  if (!isEnemyPlayer(unit->getPlayer()) || UnitGroup::passesFilter(unit, 77))
    return;
  addEnemyBuilding(unit);
}

void EnemyBuildingTracker::checkEnemyFlyer(Unit* unit)
{
  const UnitType type = unit->getType();
  if (type.isFlyer() && type.canAttack() && isEnemyPlayer(unit->getPlayer()))
    enemyHasFlyers = true;
}

void EnemyBuildingTracker::addEnemyBuilding(Unit* unit)
{
  const Position position = unit->getPosition();
  // The list grows only when the set took the position as new, so a position stands in it once.
  if (knownBuildingSet.insert(position).second)
    knownBuildingList.push_back(position);
  lastEnemySighting = position;
}

bool EnemyBuildingTracker::isKnownBuilding(Position position) const
{
  return knownBuildingSet.count(position) != 0;
}

void EnemyBuildingTracker::forgetBuilding(Position position)
{
  knownBuildingSet.erase(position);
  knownBuildingList.remove(position);
}

void EnemyBuildingTracker::update()
{
  if (Broodwar->getFrameCount() % 100 != 63)
    return;
  Player* self = Broodwar->self();
  // Collected first and forgotten after the loop, because forgetBuilding removes nodes from the
  // very list being walked.
  std::list<Position> gone;
  for (Position position : knownBuildingList)
  {
    const TilePosition tile(position);
    // A tile out of sight tells nothing about the building, so its position is kept.
    if (!Broodwar->isVisible(tile.x(), tile.y()))
      continue;
    const UnitGroup standing =
        UnitGroup(Broodwar->getUnitsOnTile(tile.x(), tile.y()))(69).exclude(72).notOwnedBy(self);
    if (standing.empty())
      gone.push_back(position);
  }
  for (Position position : gone)
    forgetBuilding(position);
}

Position EnemyBuildingTracker::nextScoutTarget()
{
  if (Broodwar->getFrameCount() < 10000 && knownBuildingSet.empty())
  {
    while (!unexploredStartLocations.empty())
    {
      // The set is ordered by pointer value, so which start location comes first has no meaning on
      // the map. An unexplored one stays in the set and is returned again until it is explored;
      // explored ones are dropped for good.
      BWTA::BaseLocation* first = *unexploredStartLocations.begin();
      const TilePosition tile = first->getTilePosition();
      if (!Broodwar->isExplored(tile.x(), tile.y()))
        return first->getPosition();
      unexploredStartLocations.erase(unexploredStartLocations.begin());
    }
  }
  if (!scoutBaseLocations.empty())
  {
    BWTA::BaseLocation* next = scoutBaseLocations.front();
    // Rotating before the visibility test keeps a visible base from blocking the turn: A, B, C
    // becomes B, C, A whatever the result.
    scoutBaseLocations.pop_front();
    scoutBaseLocations.push_back(next);
    const TilePosition tile = next->getTilePosition();
    if (!Broodwar->isVisible(tile.x(), tile.y()))
      return next->getPosition();
  }
  return Positions::None;
}

Position EnemyBuildingTracker::chooseAttackTarget(Position previous)
{
  if (ownNewestExpansion != Positions::None)
  {
    const UnitGroup near =
        UnitGroup(Broodwar->getUnitsInRadius(ownNewestExpansion, 200)).notOwnedBy(Broodwar->self()).exclude(72);
    if (!(near(69) + near(49)).empty())
      return ownNewestExpansion;
  }
  if (previous != Positions::None && isKnownBuilding(previous))
  {
    forgetBuilding(previous);
    Broodwar->printf("Removed previous enemy building position.");
  }
  if (previous != Positions::None)
  {
    // With a distance of 600 and a previous target at (1000, 1000), a building at (1400, 1300) is
    // 500 away and passed over, while one at (1800, 1600) is 1000 away and taken.
    for (Position position : knownBuildingList)
      if (position.getDistance(previous) > retargetDistance)
        return position;
    return lastEnemySighting;
  }
  return knownBuildingList.empty() ? lastEnemySighting : knownBuildingList.front();
}

void EnemyBuildingTracker::draw()
{
  for (BWTA::BaseLocation* base : scoutBaseLocations)
  {
    const Position p = base->getPosition();
    Broodwar->drawCircleMap(p.x(), p.y(), 300, Colors::Red);
  }
  for (Position p : knownBuildingList)
    Broodwar->drawCircleMap(p.x(), p.y(), 50, Colors::Red);
  // Shows the target chooseAttackTarget would give without a previous one or a threatened
  // expansion, but without calling it.
  const Position first = knownBuildingList.empty() ? lastEnemySighting : knownBuildingList.front();
  if (first != Positions::None)
    Broodwar->drawCircleMap(first.x(), first.y(), 150, Colors::Orange);
}
