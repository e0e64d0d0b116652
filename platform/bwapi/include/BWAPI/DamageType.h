// A damage type: how a weapon's damage scales with the target's size.
// Guarantees: Ids are the game's: 0 Independent, 1 Explosive, 2 Concussive, 3 Normal, 4 Ignore_Armor, 5 None, 6 Unknown. See detail/Type.h for what every type class guarantees.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
namespace detail
{
struct DamageTypeIds;
}

class DamageType : public detail::Type<DamageType, detail::DamageTypeIds>
{
 public:
  using Type::Type;
};

namespace DamageTypes
{
// The type of that name; Unknown when none matches (case and blanks versus underscores ignored).
DamageType getDamageType(const std::string& name);
// Every DamageType, ordered by id.
const std::set<DamageType>& allDamageTypes();
}  // namespace DamageTypes
}  // namespace BWAPI

#include <BWAPI/generated/DamageTypeConstants.h>
