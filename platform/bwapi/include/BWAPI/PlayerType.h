// A player slot's controller: a human Player, a Computer, Neutral, a slot left, ...
// Guarantees: Ids are the game's (0 None, 1 Computer, 2 Player ... 12 Unknown). See detail/Type.h for what every type class guarantees.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
namespace detail
{
struct PlayerTypeIds;
}

class PlayerType : public detail::Type<PlayerType, detail::PlayerTypeIds>
{
 public:
  using Type::Type;
};

namespace PlayerTypes
{
// The type of that name; Unknown when none matches (case and blanks versus underscores ignored).
PlayerType getPlayerType(const std::string& name);
// Every PlayerType, ordered by id.
const std::set<PlayerType>& allPlayerTypes();
}  // namespace PlayerTypes
}  // namespace BWAPI

#include <BWAPI/generated/PlayerTypeConstants.h>
