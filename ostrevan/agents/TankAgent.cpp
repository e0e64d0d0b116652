/*
 * Weighs the enemies around a tank afresh each update, then decides from that weight and mood
 * whether to siege, unsiege or go on to the common target. The results stay in fields so that draw
 * can show them.
 */
#include "agents/TankAgent.h"

using namespace BWAPI;

namespace ostrevan
{
void TankAgent::update()
{
  const int siegeRange = UnitTypes::Terran_Siege_Tank_Siege_Mode.groundWeapon().maxRange();
  // Multiplying first matters in integer arithmetic: a siege range of 384 gives 288, whereas 3 / 4
  // alone would be 0.
  const int closeRange = (3 * siegeRange) / 4;
  const int frame = Broodwar->getFrameCount();
  nearestAttackerDistance = siegeRange;
  nearestInterestDistance = siegeRange;
  interests = 0;
  attackable = 0;

  Player* owner = unit->getPlayer();
  const Position at = unit->getPosition();
  for (Unit* other : unit->getUnitsInRadius(siegeRange))
  {
    if (owner == nullptr || !owner->isEnemy(other->getPlayer()) || other->getType().isFlyer())
      continue;
    const int distance = other->getPosition().getApproxDistance(at);
    if (distance < closeRange && other->getType().canAttack())
    {
      if (distance < nearestAttackerDistance)
        nearestAttackerDistance = distance;
    }
    else if (distance < siegeRange)
      attackable += other->getType().isBuilding() ? 3 : 1;
    else
    {
      ++interests;
      if (distance < nearestInterestDistance)
        nearestInterestDistance = distance;
    }
  }
  if (targetUnit != nullptr && targetUnit->getPosition().getDistance(at) < siegeRange)
    attackable += 3;

  if (attackable == 0)
  {
    if (unit->isSieged() && mood > 100)
    {
      unit->unsiege();
      mood = 1;
      return;
    }
    if (frame % 50 == 33)
      reissueAttack();
    ++mood;
    return;
  }
  // While the tank is sieged with something to hit, mood stands still, so after a siege it takes
  // 101 updates with nothing attackable before the next such update unsieges.
  if (!unit->isSieged())
  {
    // The weight must reach 3: one counted building, three counted units, or the target unit in
    // range by itself.
    if (mood > 100 && attackable > 2)
    {
      unit->siege();
      mood = 0;
    }
    else
      ++mood;
  }
  if (interests == 0 && frame % 50 == 33)
    reissueAttack();
}

void TankAgent::draw()
{
  const Position at = unit->getPosition();
  Broodwar->drawTextMap(at.x(), at.y() + 10, "%s: %d", "Interests", interests);
  Broodwar->drawTextMap(at.x(), at.y() + 20, "%s: %d", "Attackable", attackable);
  Broodwar->drawTextMap(at.x(), at.y() + 30, "%s: %d", "Mood", mood);
  Broodwar->drawCircleMap(at.x(), at.y(), nearestAttackerDistance, Colors::Red);
  Broodwar->drawCircleMap(at.x(), at.y(), nearestInterestDistance, Colors::Green);
}
} // namespace ostrevan
