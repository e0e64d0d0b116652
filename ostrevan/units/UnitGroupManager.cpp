/*
 * Sorts units into sets by owner, by owner and type, and overall, so that a selection is a lookup
 * and a copied set instead of a walk. The owner and type last recorded for a unit say which
 * buckets hold it, which is how a later change can take it out of the old ones. The free functions
 * at the end read through the instance and give an empty group while there is none.
 */
#include "units/UnitGroupManager.h"

#include <memory>

using namespace BWAPI;

namespace
{
// Returned by reference so that create() can fill the pointer and destroy() can empty it.
std::unique_ptr<UnitGroupManager>& unitGroupManagerInstance()
{
  static std::unique_ptr<UnitGroupManager> instance;
  return instance;
}
} // namespace

UnitGroupManager* UnitGroupManager::create()
{
  std::unique_ptr<UnitGroupManager>& instance = unitGroupManagerInstance();
  if (instance)
    return instance.get();
  // Plain new, since std::make_unique could not reach the private constructor.
  instance.reset(new UnitGroupManager());
  for (Unit* unit : Broodwar->getAllUnits())
    instance->onUnitDiscover(unit);
  // If several players are neutral, the last one listed is kept.
  for (Player* player : Broodwar->getPlayers())
    if (player->isNeutral())
      instance->neutralPlayer = player;
  return instance.get();
}

UnitGroupManager* UnitGroupManager::instance()
{
  return unitGroupManagerInstance().get();
}

void UnitGroupManager::destroy()
{
  unitGroupManagerInstance().reset();
}

void UnitGroupManager::onUnitDiscover(Unit* unit)
{
  file(unit, true);
}

void UnitGroupManager::onUnitEvade(Unit* unit)
{
  file(unit, false);
}

// When the owner changed too, onUnitRenegade has already refiled the unit under its new type, and
// this repeats that without effect.
void UnitGroupManager::onUnitMorph(Unit* unit)
{
  refile(unit, false);
}

void UnitGroupManager::onUnitRenegade(Unit* unit)
{
  refile(unit, true);
}

void UnitGroupManager::file(Unit* unit, bool known)
{
  Player* owner = unit->getPlayer();
  const UnitType type = unit->getType();
  ownerOf[unit] = owner;
  typeOf[unit] = type;
  if (known)
  {
    byOwnerAndType[owner][type].insert(unit);
    byOwner[owner].insert(unit);
    allKnown.insert(unit);
  }
  else
  {
    byOwnerAndType[owner][type].erase(unit);
    byOwner[owner].erase(unit);
    allKnown.erase(unit);
  }
}

// A unit recorded as (A, Larva) that is now (A, Egg) moves between two type buckets; byOwner[A]
// already holds it and is left alone.
void UnitGroupManager::refile(Unit* unit, bool ownerChanged)
{
  auto owner = ownerOf.find(unit);
  auto type = typeOf.find(unit);
  if (owner != ownerOf.end() && type != typeOf.end())
  {
    byOwnerAndType[owner->second][type->second].erase(unit);
    if (ownerChanged)
      byOwner[owner->second].erase(unit);
  }
  typeOf[unit] = unit->getType();
  ownerOf[unit] = unit->getPlayer();
  byOwnerAndType[unit->getPlayer()][unit->getType()].insert(unit);
  if (ownerChanged)
    byOwner[unit->getPlayer()].insert(unit);
}

UnitGroup UnitGroupManager::ofOwner(Player* player) const
{
  auto found = byOwner.find(player);
  return found == byOwner.end() ? UnitGroup() : found->second;
}

UnitGroup UnitGroupManager::ofOwnerAndType(Player* player, UnitType type) const
{
  auto owner = byOwnerAndType.find(player);
  if (owner == byOwnerAndType.end())
    return UnitGroup();
  auto found = owner->second.find(type);
  return found == owner->second.end() ? UnitGroup() : found->second;
}

UnitGroup allUnits()
{
  const UnitGroupManager* manager = UnitGroupManager::instance();
  return manager ? manager->known() : UnitGroup();
}

UnitGroup selectAllOwn()
{
  const UnitGroupManager* manager = UnitGroupManager::instance();
  return manager ? manager->ofOwner(Broodwar->self()) : UnitGroup();
}

UnitGroup selectAllEnemy()
{
  const UnitGroupManager* manager = UnitGroupManager::instance();
  return manager ? manager->ofOwner(Broodwar->enemy()) : UnitGroup();
}

UnitGroup selectAllOfType(UnitType type)
{
  const UnitGroupManager* manager = UnitGroupManager::instance();
  if (!manager)
    return UnitGroup();
  // Without a neutral player, a neutral type falls through to the own units.
  if (type.isNeutral() && manager->neutral())
    return manager->ofOwnerAndType(manager->neutral(), type);
  return manager->ofOwnerAndType(Broodwar->self(), type);
}
