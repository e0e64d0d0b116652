// Fixed selections, places, aggregates and the orders that give every unit the same command.
#include "core/UnitGroup.h"

#include "core/GroundDistanceCache.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"

#include <BWTA.h>

#include <cmath>

using namespace BWAPI;

// Written by launchNuke and read by castLockdown: a nonzero entry marks a Ghost taken for a
// nuclear strike, and castLockdown passes that Ghost over.
std::map<Unit*, int> engagedUnits;

namespace
{
// Units averaged at most, so that a large group costs no more than a squad.
constexpr int AveragedUnits = 15;
// In pixels, the side of one build tile.
constexpr int InitialPositionSlack = 32;

// Folds the results into one answer: true only if the command was accepted for every unit, and so
// also true for an empty group.
template <typename Command> bool commandEach(const UnitGroup& group, Command command)
{
  bool accepted = true;
  // The command stands left of the &&, so a refusal does not keep later units from getting it;
  // with the operands swapped, the first refusal would end the orders.
  for (Unit* unit : group)
    accepted = command(unit) && accepted;
  return accepted;
}

// BWAPI gives Unknown as the type of a unit it cannot see, so such a target counts like a null
// one.
bool knownType(Unit* unit)
{
  return unit != nullptr && unit->getType() != UnitTypes::Unknown;
}
}  // namespace

void clearTrackedTargets()
{
  engagedUnits.clear();
}

// The spell and support maps are keyed by raw Unit pointers and hold frame numbers. An entry
// carried into a new game, where frames count from zero again, could keep a gate shut for a long
// time.
void clearUnitOrderMemory()
{
  clearTrackedTargets();
  clearMovementOrderMemory();
  clearAbilityOrderMemory();
  clearSpellOrderMemory();
  clearSupportOrderMemory();
}

UnitGroup UnitGroup::mechAndShips() const
{
  return passingAny({94, 92, 93, 96, 99});
}

UnitGroup UnitGroup::armyUnits(int a, int b) const
{
  return passingAny({90, 102, a, b, 93, 96, 99});
}

UnitGroup UnitGroup::heavyTargets() const
{
  return passingAny({132, 133, 99, 135, 130, 94, 96, 98, 131, 127, 97});
}

UnitGroup UnitGroup::groundCombatUnits() const
{
  return passingNone({80, 86, 69, 58, 129, 100, 128, 116});
}

UnitGroup UnitGroup::usableUnits() const
{
  return passingNone({86, 41, 58, 39, 42, 21, 100});
}

UnitGroup UnitGroup::excludeBuildingsAnd(int a, int b, int c, int d, int e) const
{
  return passingNone({a, 86, b, c, d, e});
}

UnitGroup UnitGroup::ofOrder(Order order) const
{
  return where([order](Unit* unit) { return unit->getOrder() == order; });
}

// Mode 0 compares the tile a unit stands on, mode 2 the tile it is heading for; any other mode
// gives an empty group.
UnitGroup UnitGroup::atTile(int mode, int tileX, int tileY) const
{
  const TilePosition tile(tileX, tileY);
  if (mode == 0)
    return where([tile](Unit* unit) { return unit->getTilePosition() == tile; });
  if (mode == 2)
    return where([tile](Unit* unit) {
      // Pixels become build tiles by whole division: a target at pixel (100, 70) gives tile (3,
      // 2).
      const Position target = unit->getTargetPosition();
      return TilePosition(target.x() / 32, target.y() / 32) == tile;
    });
  return UnitGroup();
}

UnitGroup UnitGroup::ofType(UnitType type) const
{
  return where([type](Unit* unit) { return unit->getType() == type; });
}

UnitGroup UnitGroup::withAddon(UnitType type) const
{
  return where([type](Unit* unit) {
    Unit* addon = unit->getAddon();
    return addon != nullptr && addon->getType() == type;
  });
}

// With firstOnly the result holds at most one unit, the first in group order, which need not be
// the nearest.
UnitGroup UnitGroup::inRadius(int radius, bool firstOnly, Position position) const
{
  UnitGroup near;
  for (Unit* unit : units)
    if (unit->getDistance(position) <= radius)
    {
      near.units.push_back(unit);
      if (firstOnly)
        break;
    }
  return near;
}

UnitGroup UnitGroup::inRadiusOfUnit(int radius, Unit* other) const
{
  return where([radius, other](Unit* unit) { return unit->getDistance(other) <= radius; });
}

UnitGroup UnitGroup::outsideRadius(int radius, int x, int y) const
{
  const Position position(x, y);
  return where([radius, position](Unit* unit) { return unit->getDistance(position) > radius; });
}

UnitGroup UnitGroup::nearInitialPosition(int x, int y) const
{
  return where([x, y](Unit* unit) {
    const Position at = unit->getInitialPosition();
    const double dx = at.x() - x, dy = at.y() - y;
    // The distance is cut to a whole number before the test, so 32.9 still passes and 33 does not.
    return static_cast<int>(std::sqrt(dx * dx + dy * dy)) <= InitialPositionSlack;
  });
}

// The reach tested is that of `other`, not that of the units in the group.
UnitGroup UnitGroup::inWeaponRangeOf(Unit* other) const
{
  return where([other](Unit* unit) { return other->isInWeaponRange(unit); });
}

UnitGroup UnitGroup::inRegion(BWTA::Region* region) const
{
  return where([region](Unit* unit) { return BWTA::getRegion(unit->getPosition()) == region; });
}

UnitGroup UnitGroup::notInRegion(BWTA::Region* region) const
{
  // With no region there is nothing to leave out. Without this exit, units for which BWTA finds no
  // region would compare equal to null and be dropped.
  if (region == nullptr)
    return *this;
  return where([region](Unit* unit) { return BWTA::getRegion(unit->getPosition()) != region; });
}

// With firstOnly this is a presence test that stops at the first hit and gives 0 or 1.
int UnitGroup::countInRadius(int radius, int x, int y, bool firstOnly) const
{
  const Position position(x, y);
  int count = 0;
  for (Unit* unit : units)
    if (unit->getDistance(position) <= radius)
    {
      if (firstOnly)
        return 1;
      ++count;
    }
  return count;
}

int UnitGroup::countInRadiusOfUnit(Unit* unit, int radius, bool firstOnly) const
{
  const Position at = unit->getPosition();
  return countInRadius(radius, at.x(), at.y(), firstOnly);
}

// Counts pairs, not targets: three units that each reach the same two targets give 6.
int UnitGroup::countInWeaponRange(bool firstOnly, UnitGroup other) const
{
  int count = 0;
  for (Unit* unit : units)
    for (Unit* target : other)
      if (unit->isInWeaponRange(target))
      {
        if (firstOnly)
          return 1;
        ++count;
      }
  return count;
}

int UnitGroup::sumAgentValue() const
{
  int supply = 0;
  for (Unit* unit : units)
    supply += IUnitAgent::factory(unit, false)->getUnitAgentType()->getSupplyRequired();
  return supply;
}

// Averages over the first AveragedUnits units in group order. Units without a path stay out of the
// mean but still use up one of the 15 looks. 0.0 stands for an empty group, -1.0 for no path among
// the units looked at; distances 100, -1 and 200 give 150.
double UnitGroup::averageGroundDistanceTo(int tileX, int tileY) const
{
  if (units.empty())
    return 0.0;
  const TilePosition from(tileX, tileY);
  double sum = 0;
  int reachable = 0, looked = 0;
  for (Unit* unit : units)
  {
    if (looked++ == AveragedUnits)
      break;
    const int distance = getGroundDistance(from, unit->getTilePosition());
    if (distance < 0)
      continue;
    sum += distance;
    ++reachable;
  }
  return reachable == 0 ? -1.0 : sum / reachable;
}

// Takes pixels, unlike atTile, which takes build tiles.
bool UnitGroup::attack(int x, int y) const
{
  return commandEach(*this, [x, y](Unit* unit) { return unit->attack(Position(x, y)); });
}

bool UnitGroup::rightClick(int x, int y) const
{
  return commandEach(*this, [x, y](Unit* unit) { return unit->rightClick(Position(x, y)); });
}

bool UnitGroup::train(UnitType type) const
{
  return commandEach(*this, [type](Unit* unit) { return unit->train(type); });
}

bool UnitGroup::stop() const
{
  return commandEach(*this, [](Unit* unit) { return unit->stop(); });
}

bool UnitGroup::holdPosition() const
{
  return commandEach(*this, [](Unit* unit) { return unit->holdPosition(); });
}

bool UnitGroup::unloadAll() const
{
  return commandEach(*this, [](Unit* unit) { return unit->unloadAll(); });
}

bool UnitGroup::cancelTrain() const
{
  // Slots count from 0, so the unit in production goes on and the one queued behind it is dropped.
  return commandEach(*this, [](Unit* unit) { return unit->cancelTrain(1); });
}

void UnitGroup::holdPositionIfUntargeted() const
{
  for (Unit* unit : units)
    if (!knownType(unit->getOrderTarget()) && !knownType(unit->getTarget()))
      unit->holdPosition();
}
