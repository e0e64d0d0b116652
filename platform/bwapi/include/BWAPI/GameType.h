// The kind of game a match is (Melee, Use_Map_Settings, ...).
// Guarantees: ids are the game's game-type codes (2 Melee ... 15 Top_vs_Bottom), with None 0
// and Unknown 16. See detail/Type.h.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
namespace detail
{
struct GameTypeIds
{
  static constexpr int none = 0;
  static constexpr int unknown = 16;
  static constexpr int end = 17;
  static constexpr unsigned long long present[1] = {0x1bfffull};  // all but 14
};
}  // namespace detail

class GameType : public detail::Type<GameType, detail::GameTypeIds>
{
 public:
  using Type::Type;
};

namespace GameTypes
{
// The game type of that name; Unknown when none matches (case and blanks versus underscores
// ignored).
GameType getGameType(const std::string& name);
// Every game type, ordered by id.
const std::set<GameType>& allGameTypes();

inline constexpr GameType None{0};
inline constexpr GameType Custom{1};
inline constexpr GameType Melee{2};
inline constexpr GameType Free_For_All{3};
inline constexpr GameType One_on_One{4};
inline constexpr GameType Capture_The_Flag{5};
inline constexpr GameType Greed{6};
inline constexpr GameType Slaughter{7};
inline constexpr GameType Sudden_Death{8};
inline constexpr GameType Ladder{9};
inline constexpr GameType Use_Map_Settings{10};
inline constexpr GameType Team_Melee{11};
inline constexpr GameType Team_Free_For_All{12};
inline constexpr GameType Team_Capture_The_Flag{13};
inline constexpr GameType Top_vs_Bottom{15};
inline constexpr GameType Unknown{16};
}  // namespace GameTypes
}  // namespace BWAPI
