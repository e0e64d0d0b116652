// The kind of a command given to a unit (Attack_Move, Build, Train, ...); see UnitCommand.
// Guarantees: Ids are the API's (0 Attack_Move ... 44 None, 45 Unknown). See detail/Type.h for what every type class guarantees.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
namespace detail
{
struct UnitCommandTypeIds;
}

class UnitCommandType : public detail::Type<UnitCommandType, detail::UnitCommandTypeIds>
{
 public:
  using Type::Type;
};

namespace UnitCommandTypes
{
// The type of that name; Unknown when none matches (case and blanks versus underscores ignored).
UnitCommandType getUnitCommandType(const std::string& name);
// Every UnitCommandType, ordered by id.
const std::set<UnitCommandType>& allUnitCommandTypes();
}  // namespace UnitCommandTypes
}  // namespace BWAPI

#include <BWAPI/generated/UnitCommandTypeConstants.h>
