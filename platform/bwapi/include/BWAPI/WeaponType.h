// A weapon: what a unit's attack or a spell's effect does on a hit.
// Guarantees: ids are the game's (0 Gauss_Rifle ... 130 None, 131 Unknown); ranges and splash
// radii in pixels, cooldown in frames; None deals 0 and reaches 0. See detail/Type.h.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
class DamageType;
class ExplosionType;
class TechType;
class UnitType;
class UpgradeType;
namespace detail
{
struct WeaponTypeIds;
}

class WeaponType : public detail::Type<WeaponType, detail::WeaponTypeIds>
{
 public:
  using Type::Type;
  // The tech whose use fires it; None for a unit's ordinary weapon.
  TechType getTech() const;
  // The unit that carries it.
  UnitType whatUses() const;
  // Damage of one hit before upgrades; each upgrade level adds damageBonus().
  int damageAmount() const;
  int damageBonus() const;
  // Frames between attacks.
  int damageCooldown() const;
  // The weapon's own multiplier (Hellfire Missile Pack 2).
  int damageFactor() const;
  UpgradeType upgradeType() const;
  DamageType damageType() const;
  ExplosionType explosionType() const;
  int minRange() const;
  int maxRange() const;
  int innerSplashRadius() const;
  int medianSplashRadius() const;
  int outerSplashRadius() const;
  bool targetsAir() const;
  bool targetsGround() const;
  bool targetsMechanical() const;
  bool targetsOrganic() const;
  bool targetsNonBuilding() const;
  bool targetsNonRobotic() const;
  bool targetsTerrain() const;
  bool targetsOrgOrMech() const;
  bool targetsOwn() const;
};

namespace WeaponTypes
{
// The weapon of that name; Unknown when none matches (case and blanks versus underscores ignored).
WeaponType getWeaponType(const std::string& name);
// Every weapon, None and Unknown included, ordered by id.
const std::set<WeaponType>& allWeaponTypes();
// The weapons of units' attacks (no tech fires them), None and Unknown excluded.
const std::set<WeaponType>& normalWeaponTypes();
// The weapons techs fire.
const std::set<WeaponType>& specialWeaponTypes();
}  // namespace WeaponTypes
}  // namespace BWAPI

#include <BWAPI/generated/WeaponTypeConstants.h>
#include <BWAPI/DamageType.h>
#include <BWAPI/ExplosionType.h>
#include <BWAPI/TechType.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>
