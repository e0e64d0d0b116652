/*
 * Serves weapon data from a generated table: a getter finds the row for its id and returns one
 * field. The tech field also splits the weapons into a normal and a special set, which are built
 * together on the first request and then handed out by reference, so callers share them and get no
 * copies.
 */
#include <BWAPI/WeaponType.h>

#include "Catalog.h"
#include "generated/WeaponTypeTable.h"

#include <array>

namespace BWAPI
{
namespace
{
const detail::WeaponTypeRow& row(WeaponType t) { return detail::rowOf(t); }

// Without this filter, a placeholder listed by allWeaponTypes would be filed as a weapon in
// whichever set its tech field picks.
bool isMarker(WeaponType t) { return t == WeaponTypes::None || t == WeaponTypes::Unknown; }

// The weapons a tech fires (special) or not (normal), markers left out of both.
const std::set<WeaponType>& byTech(bool fired)
{
  // A local static is initialised once, even if two threads arrive together, and later calls skip
  // the loop.
  static const std::array<std::set<WeaponType>, 2> sets = [] {
    // Index 0 takes the weapons whose tech is None and index 1 the rest; the return statement has
    // to map fired to the same two indexes.
    std::array<std::set<WeaponType>, 2> result;
    for (WeaponType w : WeaponTypes::allWeaponTypes())
      if (!isMarker(w))
        result[row(w).tech == TechTypes::None ? 0 : 1].insert(w);
    return result;
  }();
  return sets[fired ? 1 : 0];
}
}  // namespace

TechType WeaponType::getTech() const { return row(*this).tech; }
UnitType WeaponType::whatUses() const { return row(*this).whatUses; }
int WeaponType::damageAmount() const { return row(*this).damageAmount; }
int WeaponType::damageBonus() const { return row(*this).damageBonus; }
int WeaponType::damageCooldown() const { return row(*this).damageCooldown; }
int WeaponType::damageFactor() const { return row(*this).damageFactor; }
UpgradeType WeaponType::upgradeType() const { return row(*this).upgrade; }
DamageType WeaponType::damageType() const { return row(*this).damageType; }
ExplosionType WeaponType::explosionType() const { return row(*this).explosionType; }
int WeaponType::minRange() const { return row(*this).minRange; }
int WeaponType::maxRange() const { return row(*this).maxRange; }
int WeaponType::innerSplashRadius() const { return row(*this).innerSplashRadius; }
int WeaponType::medianSplashRadius() const { return row(*this).medianSplashRadius; }
int WeaponType::outerSplashRadius() const { return row(*this).outerSplashRadius; }
bool WeaponType::targetsAir() const { return row(*this).targetsAir; }
bool WeaponType::targetsGround() const { return row(*this).targetsGround; }
bool WeaponType::targetsMechanical() const { return row(*this).targetsMechanical; }
bool WeaponType::targetsOrganic() const { return row(*this).targetsOrganic; }
bool WeaponType::targetsNonBuilding() const { return row(*this).targetsNonBuilding; }
bool WeaponType::targetsNonRobotic() const { return row(*this).targetsNonRobotic; }
bool WeaponType::targetsTerrain() const { return row(*this).targetsTerrain; }
bool WeaponType::targetsOrgOrMech() const { return row(*this).targetsOrgOrMech; }
bool WeaponType::targetsOwn() const { return row(*this).targetsOwn; }

// Whichever of these two is called first fills both sets.
const std::set<WeaponType>& WeaponTypes::normalWeaponTypes() { return byTech(false); }
const std::set<WeaponType>& WeaponTypes::specialWeaponTypes() { return byTech(true); }
}  // namespace BWAPI
