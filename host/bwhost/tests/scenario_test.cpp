// Scenario files at the edges of each value's range, the places of a group's units, and the
// file's size.
#include "Scenario.h"

#include <BWAPI/UnitType.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace bwhost;

namespace scenario_limits
{
std::string refusal(const std::string& statements)
{
  try
  {
    parseScenario("bwscenario 1\n" + statements, "s.txt");
  }
  catch (const ScenarioError& e)
  {
    return e.what();
  }
  return "";
}

TEST(ScenarioLimits, EachValueAtItsLimitIsTakenAndPastItRefused)
{
  struct Case
  {
    const char* statement;
    const char* message;  // empty: taken
  };
  // Limits are tried in pairs where it matters: frame 10000000 is taken and 10000001 refused,
  // count 100 is taken and 101 refused. A wrong word is quoted after "not", while a missing one
  // leaves that part out. The count itself may be left out, as the move and unit lines with other
  // faults show the order of the checks.
  const Case cases[] = {
      {"spawn 10000000 7 Zerg_Zergling 8191 8191 100\n", ""},
      {"spawn 10000001 0 Zerg_Zergling 1 1\n", "s.txt:2: the frame must be a whole number from 0 to 10000000, not '10000001'"},
      {"attack 10000001 0 1 1\n", "s.txt:2: the frame must be a whole number from 0 to 10000000, not '10000001'"},
      {"move 10000000 0 0 0 Terran_Marine\n", ""},
      {"unit 8 Terran_Marine 1 1\n", "s.txt:2: the player must be a whole number from 0 to 7, not '8'"},
      {"unit 0 Terran_Marine 8192 1\n",
       "s.txt:2: x must be a whole number from 0 to 8191 (the map is 8192 x 8192 pixels), not '8192'"},
      {"unit 0 Terran_Marine 1 8192\n",
       "s.txt:2: y must be a whole number from 0 to 8191 (the map is 8192 x 8192 pixels), not '8192'"},
      {"unit 0 Terran_Marine 1\n", "s.txt:2: y must be a whole number from 0 to 8191 (the map is 8192 x 8192 pixels)"},
      {"unit 0 Terran_Marine 1 1 101\n", "s.txt:2: the count must be a whole number from 1 to 100, not '101'"},
      {"unit 0 Terran_Marine 1 1 0\n", "s.txt:2: the count must be a whole number from 1 to 100, not '0'"},
      {"unit 0 Terran_Marine 1 1 2 3\n", "s.txt:2: unexpected '3' at the end of the line"},
      {"unit 0\n", "s.txt:2: a unit type is missing"},
      {"unit\n", "s.txt:2: the player must be a whole number from 0 to 7"},
      {"unit 0 None 1 1\n", "s.txt:2: unknown unit type 'None'"},
      {"unit 0 Unknown 1 1\n", "s.txt:2: unknown unit type 'Unknown'"},
      {"move 5 0 1 1 all\n  # a comment\n\t\nresearch 7 Stim_Packs\r\n", ""},
      {"move 5 neutral 1 1\n", "s.txt:2: orders are for players, not the neutral player"},
      {"teleport\n", "s.txt:2: unknown statement 'teleport' (unit, spawn, attack, move or research)"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(refusal(k.statement), k.message) << k.statement;
  // A header with no statements after it is a valid scenario.
  EXPECT_EQ(refusal("").size(), 0u);
  // These texts carry their own first line, so they go to parseScenario directly; refusal would
  // put a good header before them. With nothing but comments and blanks the message names the last
  // line, here 3.
  const std::pair<const char*, const char*> headers[] = {
      {"bwscenario 2\n", "s.txt:1: the first statement must be 'bwscenario 1'"},
      {"bwscenario 1 1\n", "s.txt:1: the first statement must be 'bwscenario 1'"},
      {"bwscenario\n", "s.txt:1: the first statement must be 'bwscenario 1'"},
      {"# nothing\n\n# yet\n", "s.txt:3: empty scenario (it must start with 'bwscenario 1')"},
      {"# c\n  bwscenario   1  \r\n", ""},
  };
  for (const auto& [text, message] : headers)
  {
    // Made anew for each text, so it stays empty when nothing is thrown and no earlier message is
    // carried over.
    std::string what;
    try
    {
      parseScenario(text, "s.txt");
    }
    catch (const ScenarioError& e)
    {
      what = e.what();
    }
    EXPECT_EQ(what, message) << text;
  }
}

// A number or name missing at a line's end is refused, and a line never takes it from the words
// of the line before; with it there, the same line is taken.
TEST(ScenarioLimits, AValueMissingAtTheEndIsRefusedWhateverCameBefore)
{
  struct Case
  {
    const char* statements;
    std::string message;  // empty: taken
  };
  const std::string x = "s.txt:3: x must be a whole number from 0 to 8191 (the map is 8192 x 8192 pixels)";
  const std::string y = "s.txt:3: y must be a whole number from 0 to 8191 (the map is 8192 x 8192 pixels)";
  // The line before holds words that would fit the gap, so a parser that kept them would wrongly
  // take the statement. The fifth case is the fourth with its y added, and must pass.
  const Case cases[] = {
      {"# 1 2 3\nunit 0 Terran_Marine\n", x},
      {"# 1 2 3\nattack 5 0\n", x},
      {"# 1 2 Terran_Marine\nspawn 5 0\n", "s.txt:3: a unit type is missing"},
      {"# 1 2 3 4 5 6\nspawn 5 0 Terran_Marine 1\n", y},
      {"# 1 2 3 4 5 6\nspawn 5 0 Terran_Marine 1 2\n", ""},
      {"unit 0 Terran_Marine 1 2 3\nspawn 5 0 Terran_Marine 1\n", y},
  };
  for (const Case& k : cases)
    EXPECT_EQ(refusal(k.statements), k.message) << k.statements;
}

// A player index must be below the match's number of players; the neutral player is always there.
TEST(ScenarioLimits, PlayersCountFromZero)
{
  // Parsing takes any player from 0 to 7, as the match's size is not known yet; checkPlayers
  // compares with it later and still names the line, here 3.
  const Scenario s = parseScenario("bwscenario 1\nunit neutral Terran_Marine 1 1\nunit 2 Terran_Marine 1 1\n", "p.txt");
  EXPECT_NO_THROW(s.checkPlayers(3));
  try
  {
    s.checkPlayers(2);
    // Reached only if nothing was thrown; without it a missing refusal would pass unnoticed.
    ADD_FAILURE() << "player 2 of 2 accepted";
  }
  catch (const ScenarioError& e)
  {
    EXPECT_STREQ(e.what(), "p.txt:3: there is no player 2 in this match (players count from 0)");
  }
}

// Research has no place: it is on any map.
TEST(ScenarioLimits, ResearchLiesOnEveryMap)
{
  const Scenario s = parseScenario("bwscenario 1\nresearch 0 Stim_Packs\n", "r.txt");
  EXPECT_NO_THROW(s.checkPlaces(1, 1));
}

// A group stands in rows of five, centred on its point across and growing down, a unit's size
// (and two pixels) apart: for a Marine 18 across and 21 down.
TEST(ScenarioLimits, AGroupStandsInRowsOfFive)
{
  struct Case
  {
    int count;
    std::vector<std::pair<int, int>> places;
  };
  // A row starts (units in it - 1) / 2 places left of the point, rounded down: four units start
  // one place left, at 100 - 18 = 82, and five start two left, at 64. A last, shorter row starts
  // under the first unit instead of being centred: the eleventh stands at 64, 100 + 2 * 21 = 142.
  const Case cases[] = {
      {1, {{100, 100}}},
      {2, {{100, 100}, {118, 100}}},
      {3, {{82, 100}, {100, 100}, {118, 100}}},
      {4, {{82, 100}, {100, 100}, {118, 100}, {136, 100}}},
      {7, {{64, 100}, {82, 100}, {100, 100}, {118, 100}, {136, 100}, {64, 121}, {82, 121}}},
      {11, {{64, 100}, {82, 100}, {100, 100}, {118, 100}, {136, 100}, {64, 121}, {82, 121}, {100, 121}, {118, 121},
            {136, 121}, {64, 142}}},
  };
  for (const Case& k : cases)
  {
    ScenarioAction a;
    a.unitType = BWAPI::UnitTypes::Terran_Marine.getID();
    a.x = 100;
    a.y = 100;
    a.count = k.count;
    std::vector<std::pair<int, int>> places;
    for (int i = 0; i < k.count; ++i)
    {
      int x = 0, y = 0;
      spawnPlace(a, i, x, y);
      places.emplace_back(x, y);
    }
    EXPECT_EQ(places, k.places) << k.count;
  }
}

// A file of 16 MB is read; a byte more is refused unread.
TEST(ScenarioLimits, SixteenMegabytesAreTheLargestFile)
{
  // The process id keeps test runs at the same time from writing each other's file.
  const std::string path = testing::TempDir() + "bwhost_scenario_" + std::to_string(::getpid()) + ".txt";
  // The open comment sign at the end turns all the filler into one comment, so the file holds a
  // single action whatever its size.
  const std::string head = "bwscenario 1\nunit 0 Terran_Marine 5 6\n#";
  // The filler is 16777216 bytes less the head and the final newline, which makes the file exactly
  // 16 MB.
  std::string text = head + std::string((std::size_t(16) << 20) - head.size() - 1, 'c') + "\n";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded. Binary mode keeps each newline one byte.
  std::ofstream(path, std::ios::binary) << text;
  const Scenario s = loadScenario(path, 64, 64);
  // Stops the test here on a wrong size, as the next line reads the first action.
  ASSERT_EQ(s.actions.size(), 1u);
  EXPECT_EQ(s.actions[0].y, 6);
  EXPECT_EQ(s.path, path);
  std::ofstream(path, std::ios::binary | std::ios::app) << "\n";
  try
  {
    loadScenario(path);
    ADD_FAILURE() << "a file over 16 MB was read";
  }
  catch (const ScenarioError& e)
  {
    EXPECT_EQ(std::string(e.what()), path + ": the scenario file is too large");
  }
  // Removed both to clean up and to make the same path a missing file for the last check.
  std::remove(path.c_str());
  try
  {
    loadScenario(path);
    ADD_FAILURE() << "a missing file was read";
  }
  catch (const ScenarioError& e)
  {
    EXPECT_EQ(std::string(e.what()), path + ": cannot read the scenario file");
  }
}
}  // namespace scenario_limits
