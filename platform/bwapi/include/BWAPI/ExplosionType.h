// An explosion type: how a weapon's hit spreads (Normal, Radial_Splash, Enemy_Splash, ...) or which spell effect it carries.
// Guarantees: Ids are the game's (0 None ... 25 Unknown). See detail/Type.h for what every type class guarantees.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
namespace detail
{
struct ExplosionTypeIds;
}

class ExplosionType : public detail::Type<ExplosionType, detail::ExplosionTypeIds>
{
 public:
  using Type::Type;
};

namespace ExplosionTypes
{
// The type of that name; Unknown when none matches (case and blanks versus underscores ignored).
ExplosionType getExplosionType(const std::string& name);
// Every ExplosionType, ordered by id.
const std::set<ExplosionType>& allExplosionTypes();
}  // namespace ExplosionTypes
}  // namespace BWAPI

#include <BWAPI/generated/ExplosionTypeConstants.h>
