/*
 * Switches a unit between marching to the common target and standing to fight, with engaged
 * remembering which. The stop order is given once on each change, so the unit's own fighting is
 * not interrupted every frame.
 */
#include "agents/SimpleAttackAgent.h"

#include "units/UnitGroup.h"

using namespace BWAPI;

namespace ostrevan
{
SimpleAttackAgent::SimpleAttackAgent(Unit* unit)
    : UnitAgent(unit), weaponRange(unit->getType().groundWeapon().maxRange())
{
}

void SimpleAttackAgent::update()
{
  const UnitGroup enemies =
      UnitGroup(unit->getUnitsInRadius(weaponRange)).notOwnedBy(unit->getPlayer()).exclude(72).exclude(77)(47);
  if (engaged)
  {
    if (enemies.empty())
    {
      unit->stop();
      engaged = false;
    }
    return;
  }
  if (!enemies.empty())
  {
    unit->stop();
    engaged = true;
    return;
  }
  // If the enemies clear at frame 100, the attack order goes out again at frame 113.
  if (Broodwar->getFrameCount() % 20 == 13)
    reissueAttack();
}

void SimpleAttackAgent::draw()
{
  if (targetPosition == Positions::None)
    return;
  const Position at = unit->getPosition();
  Broodwar->drawLineMap(at.x(), at.y(), targetPosition.x(), targetPosition.y(), Colors::Red);
  Broodwar->drawTextMap(at.x(), at.y() + 10, "SimpleAttackAgent");
}
} // namespace ostrevan
