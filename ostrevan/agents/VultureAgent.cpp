/*
 * Runs a Vulture by fixed priorities: finish laying a mine, then flee, then lay a new mine, then
 * attack; a step that takes effect ends the update. layingMine and runningAway carry the state
 * from frame to frame. Targets are scored from the units in sight, and the candidates are kept for
 * draw. Kiting needs BWTA's analysis of the map to be ready.
 */
#include "agents/VultureAgent.h"

#include <BWTA.h>

#include <cstdlib>

using namespace BWAPI;

namespace ostrevan
{
namespace
{
// Sieged Siege Tanks of any owner.
UnitGroup siegedTanks(const UnitGroup& units)
{
  return units(85)(38);
}

bool isEnemy(Unit* unit)
{
  Player* self = Broodwar->self();
  return self != nullptr && self->isEnemy(unit->getPlayer());
}
} // namespace

// mineEnemyRadius is computed from sightRange, which the class declares first and so initialises
// first; swapping the fields would read an unset value. A sight range of 256 gives 456.
VultureAgent::VultureAgent(Unit* unit)
    : UnitAgent(unit), sightRange(unit->getType().sightRange()), mineEnemyRadius(sightRange + 200),
      home(unit->getPosition())
{
}

void VultureAgent::update()
{
  const int frame = Broodwar->getFrameCount();
  if (layingMine)
  {
    // A mine begun at frame 500 holds back other decisions through frame 600 at the latest, so a
    // stuck order cannot block the Vulture for good.
    if (unit->getOrder() == Orders::PlaceMine && frame <= mineFrame + 100)
      return;
    layingMine = false;
  }
  // Armed units count within 130, armed buildings already within 300.
  const UnitGroup threats = enemiesInRange(threatRadius) + enemiesInRange(buildingThreatRadius)(69);
  const bool pressed = unit->isUnderAttack() || !threats.empty();
  if (runningAway)
  {
    if (pressed && isAwayFromHome())
    {
      // The escape order is renewed once in 15 frames, with its direction worked out from the
      // threats of that moment.
      if (frame % 15 == 7)
      {
        if (!threats.empty())
          kite(threats);
        else
          retreatHome();
      }
      return;
    }
    runningAway = false;
    unit->stop();
  }
  else if (pressed && isAwayFromHome())
  {
    if (!threats.empty())
      kite(threats);
    else
      retreatHome();
    return;
  }

  // canLayMine comes first, so wantsMineHere draws its random number only when a mine could be
  // laid.
  if (canLayMine() && wantsMineHere())
  {
    layMine();
    return;
  }
  chooseTarget();
  if (chosenTarget != nullptr && !unit->isAttacking())
    unit->attack(chosenTarget);
  else
    reissueAttack();
}

UnitGroup VultureAgent::enemiesInRange(int radius) const
{
  return UnitGroup(unit->getUnitsInRadius(radius)).notOwnedBy(unit->getPlayer()).exclude(72)(49);
}

bool VultureAgent::isAwayFromHome() const
{
  return unit->getPosition().getDistance(home) > 100;
}

void VultureAgent::retreatHome()
{
  runningAway = true;
  unit->move(home);
}

void VultureAgent::kite(const UnitGroup& threats)
{
  runningAway = true;
  const Position at = unit->getPosition();
  Vector2 away;
  for (Unit* threat : threats)
    away = away + differenceVector(threat->getPosition(), at);
  // With the Vulture at (1000, 1000) and threats at (900, 1000) and (1000, 900), the sum (100,
  // 100) scales to about (141.4, 141.4) and the flight goes to (1141, 1141). If the vectors cancel
  // out, the point is the Vulture's own position.
  away = normalised(away) * 200;
  // The sum is truncated, not the offset: left and up the point lies a pixel further off.
  const Position flee(int(at.x() + away.x), int(at.y() + away.y));
  if (BWTA::getGroundDistance(TilePosition(at), TilePosition(flee)) > maxFleeGroundDistance)
    unit->move(home);
  else
    unit->move(flee);
}

bool VultureAgent::canLayMine() const
{
  if (unit->getSpiderMineCount() <= 0)
    return false;
  if (!UnitGroup(unit->getUnitsInRadius(mineSpacing))(87).empty())
    return false;
  return siegedTanks(unit->getUnitsInRadius(tankClearance)).empty();
}

bool VultureAgent::wantsMineHere() const
{
  const bool draw = std::rand() % 201 == 0;
  const UnitGroup near(unit->getUnitsInRadius(mineEnemyRadius));
  // The random case needs more than one mine, which keeps the last for enemies, and no own
  // building nearby.
  if (draw && unit->isMoving() && unit->getSpiderMineCount() > 1 && near(69)(unit->getPlayer()).empty())
    return true;
  return !near.notOwnedBy(unit->getPlayer()).exclude(72).exclude(69).exclude(51)(49).empty();
}

void VultureAgent::layMine()
{
  layingMine = true;
  mineFrame = Broodwar->getFrameCount();
  unit->useTech(TechTypes::Spider_Mines, unit->getPosition());
}

double VultureAgent::score(Unit* candidate) const
{
  const UnitType type = candidate->getType();
  // Tested before isEnemy so that an own mine beside a sieged tank outranks the enemies, whose
  // scores end at 0.8; other own mines fall through.
  if (type == UnitTypes::Terran_Vulture_Spider_Mine && candidate->getPlayer() == Broodwar->self())
  {
    if (!siegedTanks(candidate->getUnitsInRadius(tankClearance)).empty())
      return 1.0;
  }
  if (!isEnemy(candidate))
    return 0.0;
  if (type.isBuilding())
    return type.canAttack() ? 0.1 : 0.2;
  return type.canAttack() ? 0.8 : 0.7;
}

void VultureAgent::chooseTarget()
{
  const UnitGroup inSight(unit->getUnitsInRadius(sightRange));
  candidates = inSight.exclude(51).exclude(12).exclude(9) + inSight(87);
  chosenTarget = nullptr;
  double best = 0;
  for (Unit* candidate : candidates)
  {
    const double value = score(candidate);
    // The strict comparison keeps the first of equal candidates and leaves chosenTarget null when
    // none scores above 0.
    if (value > best)
    {
      best = value;
      chosenTarget = candidate;
    }
  }
}

void VultureAgent::draw()
{
  const Position at = unit->getPosition();
  Broodwar->drawCircleMap(at.x(), at.y(), sightRange, Colors::Blue);
  Broodwar->drawCircleMap(at.x(), at.y(), mineEnemyRadius, Colors::Teal);
  Broodwar->drawCircleMap(at.x(), at.y(), threatRadius, Colors::Red);
  Broodwar->drawCircleMap(at.x(), at.y(), buildingThreatRadius, Colors::Orange);
  for (Unit* candidate : candidates)
  {
    Color color = Colors::Blue;
    if (isEnemy(candidate))
      color = candidate->getType().canAttack() ? Colors::Red : Colors::Orange;
    const Position p = candidate->getPosition();
    Broodwar->drawCircleMap(p.x(), p.y(), 30, color);
  }
  const Position target = unit->getTargetPosition();
  if (target != Positions::None && !target.isMarker())
    Broodwar->drawLineMap(at.x(), at.y(), target.x(), target.y(), Colors::Red);
  Broodwar->drawTextMap(at.x(), at.y() + 10, "VultureAgent");
  if (chosenTarget != nullptr)
    Broodwar->drawTextMap(at.x(), at.y() + 20, "Target: %s", chosenTarget->getType().getName().c_str());
  Broodwar->drawTextMap(at.x(), at.y() + 30, "isRunningAway: %s", runningAway ? "yes" : "no");
  Broodwar->drawTextMap(at.x(), at.y() + 40, "Mines count: %d", unit->getSpiderMineCount());
  Broodwar->drawTextMap(at.x(), at.y() + 50, "%s", unit->getOrder().getName().c_str());
}
} // namespace ostrevan
