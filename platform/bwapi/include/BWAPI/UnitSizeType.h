// A unit's size class, against which damage types scale.
// Guarantees: Ids are the game's: 0 Independent, 1 Small, 2 Medium, 3 Large, 4 None, 5 Unknown. See detail/Type.h for what every type class guarantees.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
namespace detail
{
struct UnitSizeTypeIds;
}

class UnitSizeType : public detail::Type<UnitSizeType, detail::UnitSizeTypeIds>
{
 public:
  using Type::Type;
};

namespace UnitSizeTypes
{
// The type of that name; Unknown when none matches (case and blanks versus underscores ignored).
UnitSizeType getUnitSizeType(const std::string& name);
// Every UnitSizeType, ordered by id.
const std::set<UnitSizeType>& allUnitSizeTypes();
}  // namespace UnitSizeTypes
}  // namespace BWAPI

#include <BWAPI/generated/UnitSizeTypeConstants.h>
