// Attribute and relation numbers, passed as literals by their callers: each keeps its meaning.
#include "core/UnitGroup.h"

#include "military/IFilterUnitAgent.h"
#include "military/IUnitAgent.h"
#include "production/DebugLog.h"

#include <cstring>

using namespace BWAPI;

namespace
{
// What each comparison text admits of v = w, v < w and v > w.
struct Comparison
{
  const char* text;
  // The flags say whether a unit passes when its value equals, is below or is above the number
  // compared with.
  bool equal, less, greater;
};

const Comparison Comparisons[] = {
    {"=", true, false, false},  {"==", true, false, false}, {"<=", true, true, false}, {">=", true, false, true},
    {"<", false, true, false},  {"!=", false, true, true},  {"<>", false, true, true}, {">", false, false, true},
};
}  // namespace

// The numbers are a contract with callers that pass literals, such as 3 for energy and 37 for
// loaded units, so a case must not be renumbered. An unknown number reads as 0 and is then
// compared like any other value: attribute 99 with "<" and 4 would keep the whole group.
double UnitGroup::attributeValue(int attribute, Unit* unit)
{
  switch (attribute)
  {
  case 0: return unit->getHitPoints();
  case 1: return unit->getInitialHitPoints();
  case 2: return unit->getShields();
  case 3: return unit->getEnergy();
  case 4: return unit->getResources();
  case 5: return unit->getInitialResources();
  case 6: return unit->getKillCount();
  case 7: return unit->getGroundWeaponCooldown();
  case 8: return unit->getAirWeaponCooldown();
  case 9: return unit->getSpellCooldown();
  case 10: return unit->getDefenseMatrixPoints();
  case 11: return unit->getDefenseMatrixTimer();
  case 12: return unit->getEnsnareTimer();
  case 13: return unit->getIrradiateTimer();
  case 14: return unit->getLockdownTimer();
  case 15: return unit->getMaelstromTimer();
  case 16: return unit->getPlagueTimer();
  case 17: return unit->getRemoveTimer();
  case 18: return unit->getStasisTimer();
  case 19: return unit->getStimTimer();
  // Cases 20 to 23 give pixels, cases 24 to 27 build tiles of 32 pixels.
  case 20: return unit->getPosition().x();
  case 21: return unit->getPosition().y();
  case 22: return unit->getInitialPosition().x();
  case 23: return unit->getInitialPosition().y();
  case 24: return unit->getTilePosition().x();
  case 25: return unit->getTilePosition().y();
  case 26: return unit->getInitialTilePosition().x();
  case 27: return unit->getInitialTilePosition().y();
  // An angle in radians, which the comparison operator cuts to a whole number.
  case 28: return unit->getAngle();
  case 29: return unit->getVelocityX();
  case 30: return unit->getVelocityY();
  case 31: return unit->getTargetPosition().x();
  case 32: return unit->getTargetPosition().y();
  case 33: return unit->getOrderTimer();
  case 34: return unit->getRemainingBuildTime();
  case 35: return unit->getRemainingTrainTime();
  case 36: return static_cast<double>(unit->getTrainingQueue().size());
  case 37: return static_cast<double>(unit->getLoadedUnits().size());
  case 38: return unit->getInterceptorCount();
  case 39: return unit->getScarabCount();
  case 40: return unit->getSpiderMineCount();
  case 41: return unit->getRemainingResearchTime();
  case 42: return unit->getRemainingUpgradeTime();
  case 43: return unit->getRallyPosition().x();
  case 44: return unit->getRallyPosition().y();
  default: return 0.0;
  }
}

// Gives null when the unit has no such relation, so comparing with a null target selects the units
// without one: relation 6 with null keeps those that have no addon.
Unit* UnitGroup::relatedUnit(int relation, Unit* unit)
{
  switch (relation)
  {
  case 0: return unit->getTarget();
  case 1: return unit->getOrderTarget();
  case 2: return unit->getBuildUnit();
  case 4: return unit->getTransport();
  case 5: return unit->getRallyUnit();
  case 6: return unit->getAddon();
  // A number without a case, such as 3, yields the unit itself, so the comparison then keeps only
  // the target, if it is in the group.
  default: return unit;
  }
}

UnitGroup UnitGroup::operator()(int attribute, const char* comparison, int value) const
{
  // The text must match an entry exactly. A null or unknown text leaves admits null and gives an
  // empty group, with no message.
  const Comparison* admits = nullptr;
  for (const Comparison& candidate : Comparisons)
    if (comparison != nullptr && std::strcmp(candidate.text, comparison) == 0)
      admits = &candidate;
  if (admits == nullptr)
    return UnitGroup();
  return where([attribute, admits, value](Unit* unit) {
    // Fractions are dropped before comparing, so 3.9 counts as 3 and equals 3.
    const int v = static_cast<int>(attributeValue(attribute, unit));
    // For attribute 37 with "<" and 4, a Bunker holding three takes the less flag and stays, while
    // a full one takes the equal flag and is dropped.
    return v == value ? admits->equal : v < value ? admits->less : admits->greater;
  });
}

UnitGroup UnitGroup::operator()(int relation, Unit* target) const
{
  // Compares pointers, so it matches one particular unit, not units of the same type.
  return where([relation, target](Unit* unit) { return relatedUnit(relation, unit) == target; });
}

UnitGroup UnitGroup::operator()(IFilterUnitAgent* filter) const
{
  if (filter == nullptr)
  {
    debugLog("Invalid filter arg passed to operator()(IFilterUnitAgent* filter)!");
    return UnitGroup();
  }
  // The result is negated: the filter names the units to remove, and those for which it returns
  // false stay.
  return where([filter](Unit* unit) { return !(*filter)(IUnitAgent::factory(unit, false)); });
}
