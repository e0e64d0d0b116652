/*
 * Computes the tile ratings by which own Vultures pick a spot to evade to. An update collects the
 * Vultures and the sieged tanks, then the fill walks the tiles around each endangered Vulture and
 * adds up threat, tank bonus and obstacle penalty. The threat part comes from the virtual
 * getFieldValue, so a derived class can change it without touching the fill. The tanks must be
 * collected before the fill, because the bonus reads that list.
 */
#include "military/PotentialFields.h"

#include "core/GameState.h"
#include "core/UnitListRegistry.h"
#include "core/Walkability.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"

#include <algorithm>
#include <cstring>

using namespace BWAPI;

namespace
{
constexpr int NoEnemy = 9999999;
constexpr int MaxSide = 256;
}  // namespace

PotentialFieldsCalculator::PotentialFieldsCalculator(int width, int height)
    : width(std::clamp(width, 0, MaxSide)), height(std::clamp(height, 0, MaxSide))
{
  resetFieldGrid();
  resetFieldMarks();
}

void PotentialFieldsCalculator::resetFieldGrid()
{
  // Slots are packed without gaps, so a map of 128 x 96 tiles uses the first 12288 and the rest
  // need no clearing.
  std::fill(fieldValues, fieldValues + width * height, 0);
  fieldClean = true;
}

void PotentialFieldsCalculator::resetFieldMarks()
{
  std::memset(fieldMarks, 0, static_cast<std::size_t>(width * height));
}

void GroundUnitsPotentialFieldsCalculator::collectFieldUnits()
{
  fieldUnits = ownSiegeTanks(55);
}

int GroundUnitsPotentialFieldsCalculator::crowdBonus(int tileX, int tileY)
{
  if (!fieldUnits.empty() && fieldUnits.countInRadius(64, tileX * 32, tileY * 32, true) > 0)
    return 20;
  return 0;
}

int GroundUnitsPotentialFieldsCalculator::obstaclePenalty(int tileX, int tileY)
{
  const Position from(tileX * 32, tileY * 32);
  int penalty = 0;
  int blocked = 0;
  for (int i = tileX - 2; i <= tileX + 2; ++i)
    for (int j = tileY - 2; j <= tileY + 2; ++j)
    {
      if ((i == tileX && j == tileY) || !isOnMap(i, j))
        continue;
      if (isWalkableTile(walkabilityGrid, i, j) && Broodwar->hasPath(from, Position(i * 32, j * 32)))
        continue;
      penalty -= 10;
      // Stops at the third blocked tile with -30, which also saves the remaining path queries.
      if (++blocked == 3)
        return penalty;
    }
  return penalty;
}

void GroundUnitsPotentialFieldsCalculator::fillGroundField()
{
  if (gameState->frame % 4 != 0)
    return;
  fieldClean = false;
  resetFieldMarks();
  for (Unit* unit : ownVultures)
  {
    IUnitAgent* agent = IUnitAgent::factory(unit, false);
    IUnitAgentType* type = agent->getUnitAgentType();
    if (type->isBuilding() || type->isFlyer() || agent->isImmobile() || enemyGroundAttackers.empty() ||
        enemyGroundAttackers.countInRadiusOfUnit(unit, 608, true) == 0)
      continue;
    // A Vulture on tile (50, 50) covers the tiles 45 to 54 in both directions. Where two Vultures
    // overlap, the marks keep the second from repeating the costly rating.
    const TilePosition at = unit->getTilePosition();
    for (int x = at.x() - 5; x <= at.x() + 4; ++x)
      for (int y = at.y() - 5; y <= at.y() + 4; ++y)
      {
        if (!isOnMap(x, y) || fieldMarks[slot(x, y)] != 0 || !isWalkableTile(walkabilityGrid, x, y))
          continue;
        fieldValues[slot(x, y)] = getFieldValue(x, y) + crowdBonus(x, y) + obstaclePenalty(x, y);
        fieldMarks[slot(x, y)] = 1;
      }
  }
}

TileThreat GroundUnitsPotentialFieldsCalculator::evaluateTileThreat(int tileX, int tileY)
{
  const Position corner((tileX + 1) * 32, (tileY + 1) * 32);
  TileThreat threat{0, NoEnemy, 0};
  if (enemyGroundAttackers.countInRadius(416, corner.x(), corner.y(), true) == 0)
    return threat;
  IUnitAgentType* vulture = getUnitAgentType(UnitTypes::Terran_Vulture);
  for (Unit* enemy : enemyGroundAttackers.inRadius(416, false, corner))
  {
    IUnitAgent* agent = IUnitAgent::factory(enemy, false);
    if (!agent->isEnemy() || agent->isDisabled())
      continue;
    IUnitAgentType* type = agent->getUnitAgentType();
    const int damage = type->getWeaponDmgVsUnitType(vulture);
    // Threats add up over the enemies: a damage of 20 costs the tile 200 when the weapon reaches
    // its corner, and 80 when a mobile enemy is merely near that reach.
    if (agent->isInGroundWeaponRange(corner))
      threat.value -= 10 * damage;
    else if (type->canMove() && agent->isNearGroundWeaponRange(corner))
      threat.value -= 4 * damage;
    const int distance = static_cast<int>(enemy->getDistance(corner));
    if (distance < threat.nearestDistance)
    {
      threat.nearestDistance = distance;
      threat.nearestGroundRange = type->getGroundRange();
    }
  }
  return threat;
}

VulturePotentialFieldsCalculator::VulturePotentialFieldsCalculator(int width, int height)
    : GroundUnitsPotentialFieldsCalculator(width, height)
{
}

void VulturePotentialFieldsCalculator::update()
{
  trackedUnits = ownVultures;
  collectFieldUnits();
  // Clearing sets fieldClean, so further updates without Vultures skip the work until a fill has
  // run again.
  if (!trackedUnits.empty())
    fillGroundField();
  else if (!fieldClean)
    resetFieldGrid();
}

int VulturePotentialFieldsCalculator::getFieldValue(int tileX, int tileY)
{
  const TileThreat threat = evaluateTileThreat(tileX, tileY);
  // An enemy with range 32 standing 150 away qualifies, as 150 is at least 96. With range 96 or
  // more nothing qualifies, since the distance would have to be 160 and below 160 at once.
  if (threat.nearestDistance != NoEnemy && threat.value >= 0 && threat.nearestDistance < 160 &&
      threat.nearestDistance >= threat.nearestGroundRange + 64)
    return threat.value + 60;
  return threat.value;
}
