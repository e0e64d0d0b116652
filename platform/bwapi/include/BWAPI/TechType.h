// A tech: a researchable ability (Stim Packs, Lurker Aspect) or one every unit of its kind has
// (Scanner Sweep, Healing, Archon Warp).
// Guarantees: ids are the game's (0 Stim_Packs ... 44 None, 45 Unknown, 46 Nuclear_Strike);
// prices and times are the game's, times in frames. See detail/Type.h.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
class Order;
class Race;
class UnitType;
class WeaponType;
namespace detail
{
struct TechTypeIds;
}

class TechType : public detail::Type<TechType, detail::TechTypeIds>
{
 public:
  using Type::Type;
  Race getRace() const;
  int mineralPrice() const;
  int gasPrice() const;
  // In frames; 0 for the techs nobody researches.
  int researchTime() const;
  // Energy one use costs.
  int energyUsed() const;
  // The building that researches it; None when it needs no research.
  UnitType whatResearches() const;
  // The weapon its use fires (Lockdown, EMP_Shockwave, ...), else WeaponTypes::None.
  WeaponType getWeapon() const;
  bool targetsUnit() const;
  bool targetsPosition() const;
  // The order a unit using it takes (CastLockdown), else Orders::None.
  Order getOrder() const;
  // The unit types that can use it. Valid for the run.
  const std::set<UnitType>& whatUses() const;
};

namespace TechTypes
{
// The tech of that name ("Stim Packs", "STIM_PACKS"); Unknown when none matches.
TechType getTechType(const std::string& name);
// Every tech, None and Unknown included, ordered by id.
const std::set<TechType>& allTechTypes();
}  // namespace TechTypes
}  // namespace BWAPI

#include <BWAPI/generated/TechTypeConstants.h>
#include <BWAPI/Order.h>
#include <BWAPI/Race.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/WeaponType.h>
