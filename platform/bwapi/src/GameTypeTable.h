// The game types; not among the game's fact tables, so written here.
#pragma once

#include <BWAPI/GameType.h>

#include "Catalog.h"

namespace BWAPI
{
namespace detail
{
// The Catalog reads only id and name from a row; constant is the identifier spelling, such as
// One_on_One for "One on One".
struct GameTypeRow
{
  int id;
  const char* constant;
  const char* name;
};

// Rows stand in id order with no row for id 14, so from Top_vs_Bottom on the row index is one less
// than the id.
inline constexpr GameTypeRow gameTypeRows[] = {
    {0, "None", "None"},
    {1, "Custom", "Custom"},
    {2, "Melee", "Melee"},
    {3, "Free_For_All", "Free For All"},
    {4, "One_on_One", "One on One"},
    {5, "Capture_The_Flag", "Capture The Flag"},
    {6, "Greed", "Greed"},
    {7, "Slaughter", "Slaughter"},
    {8, "Sudden_Death", "Sudden Death"},
    {9, "Ladder", "Ladder"},
    {10, "Use_Map_Settings", "Use Map Settings"},
    {11, "Team_Melee", "Team Melee"},
    {12, "Team_Free_For_All", "Team Free For All"},
    {13, "Team_Capture_The_Flag", "Team Capture The Flag"},
    {15, "Top_vs_Bottom", "Top vs Bottom"},
    {16, "Unknown", "Unknown"},
};
// Indexed by id: 14 holds -1, while 15 and 16 lead to rows 14 and 15. Adding or moving a row means
// changing this array and rowCount too.
inline constexpr short gameTypeRowOf[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1, 14, 15};

template <>
struct TableOf<GameType>
{
  using Row = GameTypeRow;
  static constexpr const Row* rows = gameTypeRows;
  static constexpr int rowCount = 16;
  static constexpr const short* rowOf = gameTypeRowOf;
};
}  // namespace detail
}  // namespace BWAPI
