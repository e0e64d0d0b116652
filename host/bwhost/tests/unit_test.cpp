/*
 * Checks bwhost's building blocks one by one with GoogleTest, mostly through tables of cases that
 * pair an input with the result or message expected. The pure parts, such as option and scenario
 * parsing, JSON, wire fields and frame timing, are called directly. The message channel is tried
 * between two real processes, drawing is read back pixel by pixel, and the folder tests work on
 * real files. Those folder tests share one fixture, which builds a data folder under a temporary
 * root named by process id and removes it afterwards. Their subject follows a fixed order:
 * construct, make each player's folder, finish to bring caches back, destroy.
 */
#include "FrameStats.h"
#include "GameFolders.h"
#include "Image.h"
#include "Json.h"
#include "Options.h"
#include "OutputFile.h"
#include "Scenario.h"
#include "Channel.h"
#include "Font.h"
#include "Wire.h"

#include <BWAPI/TechType.h>
#include <BWAPI/UnitType.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace bwhost;

namespace
{
// Lets a UsageError escape, so a test that expects good arguments fails by the exception itself.
Options parse(std::vector<std::string> args) { return parseOptions(args); }

// Returns the error's text, or an empty string when the arguments were accepted. Looking for a
// non-empty message in that empty string fails, so a table of bad arguments also catches one that
// wrongly passes.
std::string usageError(std::vector<std::string> args)
{
  try
  {
    parseOptions(args);
  }
  catch (const UsageError& e)
  {
    return e.what();
  }
  return "";
}

TEST(Options, ParsesEveryOption)
{
  // The seed is the largest 32-bit unsigned value. The snapshots come in falling frame order, 10
  // before 0, and must keep the order given. The say text holds a colon of its own, so
  // "1:20:hello: there" may be split at its first two colons only.
  Options o = parse({"--map", "m.map", "--player", "zerg:/a/b.so:2", "--player", "terran:idle", "--observer",
                     "protoss:obs.so", "--frames", "500", "--seed", "4294967295", "--json", "r.json", "--snapshot",
                     "10:a.png", "--snapshot", "0:b.png", "--scenario", "s.txt", "--game-dir", "g", "--data-dir", "d", "--keep-caches",
                     "c", "--say", "1:20:hello: there", "--quiet", "--time-limits", "10:2,20:1", "--hash-every", "5", "--hash-trace",
                     "t.trace", "--memory-limit", "2048"});
  EXPECT_EQ(o.map, "m.map");
  ASSERT_EQ(o.players.size(), 3u);
  EXPECT_EQ(o.players[0].race, "zerg");
  EXPECT_EQ(o.players[0].module, "/a/b.so");
  EXPECT_EQ(o.players[0].team, 2);
  EXPECT_TRUE(o.players[1].idle());
  // A player given without a team reads as -1, outside the 1 to 99 that a team may take.
  EXPECT_EQ(o.players[1].team, -1);
  EXPECT_TRUE(o.players[2].observer);  // observers come after the players
  EXPECT_EQ(o.frames, 500);
  EXPECT_EQ(o.seed, 4294967295u);
  ASSERT_EQ(o.snapshots.size(), 2u);
  EXPECT_EQ(o.snapshots[0].frame, 10);
  EXPECT_EQ(o.snapshots[0].file, "a.png");
  ASSERT_EQ(o.says.size(), 1u);
  EXPECT_EQ(o.says[0].player, 1);
  EXPECT_EQ(o.says[0].frame, 20);
  EXPECT_EQ(o.says[0].text, "hello: there");
  EXPECT_TRUE(o.quiet);
  ASSERT_EQ(o.timeLimits.size(), 2u);
  EXPECT_EQ(o.timeLimits[1].ms, 20);
  EXPECT_EQ(o.hashEvery, 5);
  EXPECT_EQ(o.hashTrace, "t.trace");
  EXPECT_EQ(o.memoryLimitMb, 2048);
  EXPECT_EQ(o.dataDir, "d");
}

TEST(Options, Defaults)
{
  Options o = parse({"--player", "random:x.so"});
  EXPECT_EQ(o.frames, 86400);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_TRUE(o.map.empty());
  // Each limit pairs a frame time in milliseconds with a number of frames; the three defaults run
  // from 320 frames over 55 ms up to a single frame over 10 seconds.
  ASSERT_EQ(o.timeLimits.size(), 3u);
  EXPECT_EQ(o.timeLimits[0].ms, 55);
  EXPECT_EQ(o.timeLimits[0].count, 320);
  EXPECT_EQ(o.timeLimits[2].ms, 10000);
  EXPECT_EQ(o.timeLimits[2].count, 1);
}

// The sanitizer build has no default memory limit; the usage text tells which this build has.
TEST(Options, TheUsageEndsWithThisBuildsDefaultMemoryLimit)
{
  const std::string usage = usageText();
#if defined(__SANITIZE_ADDRESS__)
  // The memory limit is left out here because AddressSanitizer reserves a vast range of addresses
  // for its shadow memory, far beyond any ordinary limit.
  const std::string end = "and no memory limit in this build (--memory-limit MB, 0: none).\n";
#else
  const std::string end = "and a memory limit of 4096 MB a player process (--memory-limit MB, 0: none).\n";
#endif
  // The sizes are unsigned, so with a usage text shorter than its expected end the subtraction
  // below would wrap round and substr would throw; this stops the test first.
  ASSERT_GE(usage.size(), end.size());
  EXPECT_EQ(usage.substr(usage.size() - end.size()), end);
  // With a start position of 0, rfind can match at the beginning only, which makes it a test for a
  // prefix.
  EXPECT_EQ(usage.rfind("usage: bwhost --player RACE:MODULE", 0), 0u);
}

TEST(Options, BadArgumentsSayWhatIsWrong)
{
  struct Case
  {
    std::vector<std::string> args;
    // A piece that must occur somewhere in the error, not the whole text, so wording around it may
    // change freely.
    const char* message;
  };
  // Numbers are tried just past their bounds: team 0 and 100 around 1 to 99, and seed 4294967296,
  // one above the 32-bit maximum. The team of 21 digits does not fit in 64 bits either, and must
  // be reported as out of range instead of wrapping into a valid number.
  const Case cases[] = {
      {{}, "no players"},
      {{"--player", "elf:x.so"}, "race 'elf'"},
      {{"--player", "zerg"}, "is not RACE:MODULE"},
      {{"--player", "zerg:"}, "names no module"},
      {{"--player", "zerg:idle:100"}, "--player: team '100' in 'zerg:idle:100' is out of range (1-99)"},
      {{"--player", "zerg:x.so:0"}, "team '0' in 'zerg:x.so:0' is out of range"},
      {{"--player", "zerg:x.so:123456789012345678901"}, "team '123456789012345678901' in"},
      {{"--player", "zerg:x.so", "--frames", "-3"}, "--frames: '-3'"},
      {{"--player", "zerg:x.so", "--frames", "0"}, "--frames: '0'"},
      {{"--player", "zerg:x.so", "--seed", "4294967296"}, "--seed"},
      {{"--player", "zerg:x.so", "--snapshot", "12"}, "FRAME:FILE.png"},
      {{"--player", "zerg:x.so", "--say", "0:5"}, "PLAYER:FRAME:TEXT"},
      {{"--player", "zerg:x.so", "--say", "3:5:hi"}, "no player 3"},
      // The match's players, observers among them, are what PLAYER may name.
      {{"--player", "zerg:x.so", "--player", "terran:idle", "--say", ":1:x"},
       "--say: '' is not a whole number from 0 to 1 (the match's players)"},
      {{"--player", "zerg:x.so", "--observer", "terran:idle", "--say", "3:1:x"},
       "--say: there is no player 3 (players count from 0 to 1)"},
      {{"--player", "zerg:x.so", "--bogus"}, "unknown option '--bogus'"},
      {{"--player", "zerg:x.so", "stray"}, "unexpected argument 'stray'"},
      {{"--player", "zerg:x.so", "--json"}, "--json needs a value"},
      {{"--player", "zerg:x.so", "--data-dir", ""}, "--data-dir: an empty value names no folder"},
      {{"--player", "zerg:x.so", "--time-limits", "55"}, "MS:COUNT"},
      {{"--player", "zerg:x.so", "--memory-limit", "-1"}, "--memory-limit: '-1'"},
      // An empty path would otherwise read as the option not given.
      {{"--player", "zerg:x.so", "--map", ""}, "--map: the path is empty"},
      {{"--player", "zerg:x.so", "--json", ""}, "--json: the path is empty"},
      {{"--player", "zerg:x.so", "--scenario", ""}, "--scenario: the path is empty"},
      {{"--player", "zerg:x.so", "--game-dir", ""}, "--game-dir: the path is empty"},
      {{"--player", "zerg:x.so", "--keep-caches", ""}, "--keep-caches: the path is empty"},
      {{"--player", "zerg:x.so", "--hash-trace", ""}, "--hash-trace: the path is empty"},
  };
  for (const Case& c : cases)
    EXPECT_NE(usageError(c.args).find(c.message), std::string::npos) << c.message << ": " << usageError(c.args);
}

// A bad word of a megabyte is quoted by its first 64 bytes and its length, whatever it is.
TEST(Options, MessagesQuoteABoundedPieceOfABadWord)
{
  // 1 << 20 is 1048576, the byte count that the quoted piece must state.
  const std::string word(1 << 20, 'w');
  const std::string piece = "'" + std::string(64, 'w') + "...' (1048576 bytes)";
  // Each command puts the long word in another place where a message quotes it: a stray argument,
  // an option's name, a player, its race and team, and the values of several options. The team is
  // made of digits, so that it is read as a number and fails by its range.
  const std::vector<std::string> commands[] = {
      {word},
      {"--" + word},
      {"--player", word},
      {"--player", word + ":x.so"},
      {"--player", "zerg:x.so:" + std::string(1 << 20, '7')},
      {"--player", "zerg:x.so", "--frames", word},
      {"--player", "zerg:x.so", "--seed", word},
      {"--player", "zerg:x.so", "--snapshot", word},
      {"--player", "zerg:x.so", "--say", word},
      {"--player", "zerg:x.so", "--time-limits", word},
  };
  for (const std::vector<std::string>& args : commands)
  {
    const std::string what = usageError(args);
    // The bound leaves room for the 64 quoted bytes, the length and the words around them; a
    // message that quoted the whole word would be over a million bytes.
    EXPECT_LT(what.size(), 300u) << what.substr(0, 300);
    EXPECT_NE(what.find(" bytes)"), std::string::npos) << what.substr(0, 300);
  }
  EXPECT_NE(usageError({word}).find(piece), std::string::npos);
  // A UTF-8 character is not cut in two.
  EXPECT_EQ(quoted(std::string(63, 'a') + "\xc3\xa9" + std::string(100, 'b')),
            "'" + std::string(63, 'a') + "...' (165 bytes)");
  // A word within the bound gets neither the dots nor the byte count.
  EXPECT_EQ(quoted("short"), "'short'");
}

TEST(Options, ModulePathsKeepTheirColons)
{
  // Only a last part that is a number is taken as the team. In "terran:dir:with:colons/m.so" the
  // last part is "colons/m.so", so the whole rest is the module; in "zerg:a:b:3" the 3 is taken
  // off and "a:b" remains.
  Options o = parse({"--player", "terran:dir:with:colons/m.so", "--player", "zerg:a:b:3"});
  EXPECT_EQ(o.players[0].module, "dir:with:colons/m.so");
  EXPECT_EQ(o.players[0].team, -1);
  EXPECT_EQ(o.players[1].module, "a:b");
  EXPECT_EQ(o.players[1].team, 3);
}

// A module that does not exist, with no team read and a last ':' part that is no number, is a
// TEAM mistyped; a team read, an observer (who has none) or a library there keep the colons.
TEST(Options, AMissingModuleWhoseLastPartIsNoNumberIsAMistypedTeam)
{
  // The name carries a colon on purpose: its last part, "x.so", is no number, just like a mistyped
  // team. The process id keeps test runs side by side from sharing the file.
  const std::string library = testing::TempDir() + "bwhost_" + std::to_string(getpid()) + "_lib:x.so";
  // The unnamed stream is closed at the end of this statement, so the file is on disk before the
  // teams are checked.
  std::ofstream(library) << "a library";
  // Pairs of arguments and the message expected, where an empty message means the arguments must
  // be accepted. In the case ending in "a:b:3" a team was read, so the missing module is not
  // blamed on the team.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--player", "zerg:idle:abc"},
       "--player: 'zerg:idle:abc': there is no module library 'idle:abc', and TEAM 'abc' is not a whole number from "
       "1 to 99"},
      {{"--player", "zerg:idle", "--player", "zerg:idle:"}, "TEAM '' is not a whole number from 1 to 99"},
      {{"--player", "zerg:/nonexistent/a:b:3"}, ""},
      {{"--player", "zerg:idle", "--observer", "zerg:idle:abc"}, ""},
      {{"--player", "zerg:" + library}, ""},
  };
  for (const auto& [args, message] : cases)
  {
    std::string what;
    try
    {
      checkTeams(parse(args));
    }
    catch (const UsageError& e)
    {
      what = e.what();
    }
    // An empty string is found in every string, so the accepted cases need an exact comparison; a
    // search would pass whatever error came.
    if (message.empty())
      EXPECT_EQ(what, "") << args.back();
    else
      EXPECT_NE(what.find(message), std::string::npos) << args.back() << ": " << what;
  }
  std::remove(library.c_str());
}

TEST(Json, WritesNestedValuesWithEscapes)
{
  JsonWriter j;
  // The string brings together a quote, a backslash, a newline, a control byte, a two-byte UTF-8
  // character and the byte FF, which UTF-8 does not allow. The space after \x01 also ends that
  // escape, since a hex escape takes in all hex digits that follow it.
  j.beginObject().key("a").value(1).key("s").value("q\"\\\n\x01 \xc3\xa9 \xff").key("list").beginArray();
  j.value(true).null().value(2.5, 3).endArray().key("empty").beginObject().endObject().endObject();
  // The layout is part of what is checked: two spaces for each level, an empty object kept on one
  // line, 2.5 written with the three decimals asked for as 2.500, and a newline at the end.
  EXPECT_EQ(j.text(), "{\n  \"a\": 1,\n  \"s\": \"q\\\"\\\\\\n\\u0001 \xc3\xa9 \\ufffd\",\n  \"list\": [\n"
                      "    true,\n    null,\n    2.500\n  ],\n  \"empty\": {}\n}\n");
}

// A module's chat may hold any bytes: only well-formed UTF-8 goes through, every other byte
// becomes one U+FFFD, so a strict reader takes the result.
TEST(Json, OnlyWellFormedUtf8GoesThrough)
{
  struct Case
  {
    // A string ended by a zero byte, so no case can hold a zero byte itself.
    const char* bytes;
    const char* written;
    const char* what;
  };
  // The second case sits on the edges of what is allowed: U+D7FF and U+E000 on either side of the
  // surrogates, and U+10FFFF, the last code point. F4 90 80 80 would be U+110000, one past it. C0
  // AF and E0 80 AF both spell '/' in more bytes than it needs. In the last case the literal is
  // split before "a", which the hex escape would otherwise swallow as another digit.
  const Case cases[] = {
      {"\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e", "\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e", "two, three and four bytes"},
      {"\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf", "\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf", "next to the bounds"},
      {"\xf5\x80\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd", "F5 starts nothing"},
      {"\xff\xfe", "\\ufffd\\ufffd", "FE, FF"},
      {"\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd", "a surrogate"},
      {"\xc0\xaf", "\\ufffd\\ufffd", "an overlong slash"},
      {"\xe0\x80\xaf", "\\ufffd\\ufffd\\ufffd", "an overlong three-byte form"},
      {"\xf0\x8f\xbf\xbf", "\\ufffd\\ufffd\\ufffd\\ufffd", "an overlong four-byte form"},
      {"\xf4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd", "above U+10FFFF"},
      {"a\xe2\x82", "a\\ufffd\\ufffd", "cut off at the end"},
      {"\xe2\x82" "a", "\\ufffd\\ufffda", "cut off before a letter"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(jsonEscape(c.bytes), "\"" + std::string(c.written) + "\"") << c.what;
}

TEST(Scenario, ParsesSpawnsAndOrdersSortedByFrame)
{
  // The statements are out of frame order, with a comment line, a neutral unit and a carriage
  // return at the end. Sorted, they give both units at frame 0, the spawn at 600, then attack and
  // move at 900; those sharing a frame stay in the order written.
  Scenario s = parseScenario("bwscenario 1\n# a rush\nattack 900 1 100 200 Zerg_Zergling\nspawn 600 1 "
                             "Zerg_Zergling 300 400 6\nunit 0 Terran_Marine 10 20\nmove 900 0 5 6\nunit neutral "
                             "Critter_Bengalaas 50 60\r\n",
                             "rush.txt");
  ASSERT_EQ(s.actions.size(), 5u);
  EXPECT_EQ(s.actions[0].kind, ScenarioAction::Spawn);
  EXPECT_EQ(s.actions[0].frame, 0);
  EXPECT_EQ(s.actions[0].unitType, BWAPI::UnitTypes::Terran_Marine.getID());
  EXPECT_EQ(s.actions[1].player, kNeutralPlayer);
  EXPECT_EQ(s.actions[2].frame, 600);
  EXPECT_EQ(s.actions[2].count, 6);
  EXPECT_EQ(s.actions[3].kind, ScenarioAction::AttackMove);
  // The line is that of the source text, with the header and the comment line counted, and it
  // survives the sorting.
  EXPECT_EQ(s.actions[3].line, 3);
  EXPECT_EQ(s.actions[4].kind, ScenarioAction::Move);
  // A move that names no unit type carries -1 here.
  EXPECT_EQ(s.actions[4].unitType, -1);
  // Players count from 0, so a match of one player has no player 1, whom the attack and the spawn
  // name. The neutral player needs no place among them, as the check for two players shows.
  EXPECT_THROW(s.checkPlayers(1), ScenarioError);
  EXPECT_NO_THROW(s.checkPlayers(2));

  Scenario research = parseScenario("bwscenario 1\nresearch 1 Tank_Siege_Mode\n", "research.txt");
  ASSERT_EQ(research.actions.size(), 1u);
  EXPECT_EQ(research.actions[0].kind, ScenarioAction::Research);
  EXPECT_EQ(research.actions[0].frame, 0);
  EXPECT_EQ(research.actions[0].player, 1);
  // For research the field unitType holds the id of a tech type, so the kind must be looked at
  // before the number is used.
  EXPECT_EQ(research.actions[0].unitType, BWAPI::TechTypes::Tank_Siege_Mode.getID());
}

TEST(Scenario, ErrorsNameFileAndLine)
{
  struct Case
  {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "s.txt:1: empty scenario"},
      {"unit 0 Terran_Marine 1 2\n", "s.txt:1: the first statement must be 'bwscenario 1'"},
      {"bwscenario 1\n\nunit 0 Terran_Marin 1 2\n", "s.txt:3: unknown unit type 'Terran_Marin'"},
      {"bwscenario 1\nspawn x 0 Terran_Marine 1 2\n", "s.txt:2: the frame must be a whole number"},
      {"bwscenario 1\nunit 9 Terran_Marine 1 2\n", "s.txt:2: the player"},
      {"bwscenario 1\nunit 0 Terran_Marine 1 2 0\n", "s.txt:2: the count"},
      {"bwscenario 1\nunit 0 Terran_Marine 1\n", "s.txt:2: y must"},
      {"bwscenario 1\nattack 5 neutral 1 2\n", "s.txt:2: orders are for players"},
      {"bwscenario 1\nmove 5 0 1 2 all extra\n", "s.txt:2: unexpected 'extra'"},
      {"bwscenario 1\nteleport 5 0 1 2\n", "s.txt:2: unknown statement 'teleport'"},
      {"bwscenario 1\nresearch 0 Tank_Siege\n", "s.txt:2: unknown tech type 'Tank_Siege'"},
      {"bwscenario 1\nresearch neutral Stim_Packs\n", "s.txt:2: research is for players"},
      {"bwscenario 1\nresearch 0\n", "s.txt:2: a tech type is missing"},
      {"bwscenario 1\nresearch 0 Stim_Packs 5\n", "s.txt:2: unexpected '5'"},
  };
  for (const Case& c : cases)
  {
    std::string what;
    try
    {
      parseScenario(c.text, "s.txt");
    }
    catch (const ScenarioError& e)
    {
      what = e.what();
    }
    // The message must start with the expected text, file and line included. A scenario that is
    // wrongly accepted leaves what empty, which fails here too.
    EXPECT_EQ(what.rfind(c.message, 0), 0u) << c.message << " / " << what;
  }
  EXPECT_THROW(loadScenario("/nonexistent/scenario.txt"), ScenarioError);
  // A folder needs its own case: on Linux a directory can be opened for reading, and the failure
  // comes only with the first read.
  EXPECT_THROW(loadScenario("/tmp"), ScenarioError);
}

// A megabyte word in a scenario is quoted by its first 64 bytes and its length.
TEST(Scenario, MessagesQuoteABoundedPieceOfABadWord)
{
  const std::string word(1 << 20, 's');
  // The long word stands in turn as the statement, the unit type, a coordinate and a surplus word
  // at the end of a move.
  for (const std::string& line : {word, "unit 0 " + word + " 1 2", "unit 0 Terran_Marine " + word + " 2",
                                  "move 5 0 1 2 all " + word})
  {
    std::string what;
    try
    {
      parseScenario("bwscenario 1\n" + line + "\n", "s.txt");
    }
    catch (const ScenarioError& e)
    {
      what = e.what();
    }
    EXPECT_LT(what.size(), 300u) << what.substr(0, 300);
    EXPECT_NE(what.find("'" + std::string(64, 's') + "...' (1048576 bytes)"), std::string::npos) << what.substr(0, 300);
  }
}

// Every point, and every unit of a group, must lie on the map: 0 to width - 1, 0 to height - 1.
TEST(Scenario, PlacesOffTheMapNameFileAndLine)
{
  struct Case
  {
    const char* statement;
    const char* message;  // empty: on the map
  };
  // A group stands in rows of up to five, centred on its point. Five zerglings around 2014 reach
  // 2014 + 2 * 17 = 2048, one past the last column 2047. Three marines stand 18 pixels apart, so
  // the first is at 5 - 18 = -13. With six marines the sixth opens a second row at 100 - 2 * 18 =
  // 64 and 1010 + 21 = 1031, below the last row 1023.
  const Case cases[] = {
      {"unit 0 Terran_Marine 2047 1023", ""},
      {"unit 0 Terran_Marine 2048 10", "s.txt:2: 2048 10 lies off the map (the map is 2048 x 1024 pixels)"},
      {"spawn 9 1 Zerg_Zergling 10 1024", "s.txt:2: 10 1024 lies off the map"},
      {"attack 5 0 10 5000", "s.txt:2: 10 5000 lies off the map"},
      {"move 5 0 3000 10 all", "s.txt:2: 3000 10 lies off the map"},
      {"spawn 5 1 Zerg_Zergling 2013 100 5", ""},  // rows of five, 17 px apart: 1979 to 2047
      {"spawn 5 1 Zerg_Zergling 2014 100 5",
       "s.txt:2: the group of 5 around 2014 100 reaches off the map at 2048 100 (the map is 2048 x 1024 pixels)"},
      {"unit 0 Terran_Marine 5 100 3", "s.txt:2: the group of 3 around 5 100 reaches off the map at -13 100"},
      {"unit neutral Terran_Marine 100 1010 6", "s.txt:2: the group of 6 around 100 1010 reaches off the map at 64 1031"},
  };
  for (const Case& c : cases)
  {
    // Parsing stands outside the try block: it has no map size to go by and must accept all these
    // points, leaving the refusal to checkPlaces.
    Scenario s = parseScenario(std::string("bwscenario 1\n") + c.statement + "\n", "s.txt");
    std::string what;
    try
    {
      s.checkPlaces(2048, 1024);
    }
    catch (const ScenarioError& e)
    {
      what = e.what();
    }
    if (*c.message == '\0')
      EXPECT_EQ(what, "") << c.statement;
    else
      EXPECT_EQ(what.rfind(c.message, 0), 0u) << c.statement << " / " << what;
  }
}

TEST(FrameStats, MeanPercentileMaxAndLimits)
{
  // Limits are in milliseconds with a count of frames, while addFrame takes microseconds.
  FrameStats s({{55, 3}, {1000, 2}});
  // Before the first frame the percentile is 0, with no division by or index into nothing.
  EXPECT_EQ(s.p99Ms(), 0.0);
  for (int i = 1; i <= 100; ++i)
    s.addFrame(i * 1000);  // 1 ms ... 100 ms
  // The sum of 1 to 100 is 5050, over 100 frames 50.5; the 99th of the 100 sorted times is 99.
  EXPECT_DOUBLE_EQ(s.meanMs(), 50.5);
  EXPECT_DOUBLE_EQ(s.p99Ms(), 99.0);
  EXPECT_DOUBLE_EQ(s.maxMs(), 100.0);
  // The frames of 56 to 100 ms, 45 in number; the one of exactly 55 is left out. That is well past
  // the 3 allowed for, so the first limit is reached.
  EXPECT_EQ(s.framesOver(55), 45);  // strictly over
  ASSERT_NE(s.limitReached(), nullptr);
  EXPECT_EQ(s.limitReached()->ms, 55);

  FrameStats t({{55, 320}, {1000, 10}, {10000, 1}});
  // Nine frames of 1.5 seconds stay one short of the ten that the 1000 ms limit needs, and far
  // short of 320 over 55 ms.
  for (int i = 0; i < 9; ++i)
    t.addFrame(1500000);
  EXPECT_EQ(t.limitReached(), nullptr);
  t.addFrame(55000);  // exactly 55 ms is not over
  EXPECT_EQ(t.limitReached(), nullptr);
  // One microsecond over 10 seconds. It is the tenth frame over 1000 ms and the first over 10000
  // ms, so two limits are reached at once, and the one listed earlier is reported.
  t.addFrame(10000001);
  ASSERT_NE(t.limitReached(), nullptr);
  EXPECT_EQ(t.limitReached()->ms, 1000);
}

TEST(Wire, FieldsRoundTripAndLyingCountsFail)
{
  WireWriter w;
  w.i32(-7);
  w.u64(0x0123456789abcdefull);
  w.str("text");
  // The fields must be read in the order and with the types they were written.
  WireReader r(w.bytes());
  EXPECT_EQ(r.i32(), -7);
  EXPECT_EQ(r.u64(), 0x0123456789abcdefull);
  EXPECT_EQ(r.str(), "text");
  EXPECT_TRUE(r.done());
  // Reading past the end throws instead of returning a made-up value, so a caller needs no check
  // before each field.
  EXPECT_THROW(r.u8(), WireError);

  WireWriter lying;
  lying.i32(1000000);  // a count no payload of this size can hold
  WireReader lr(lying.bytes());
  // Nothing follows the count itself, so a million items cannot be there. count() refuses the
  // number before a caller can size a buffer or a loop by it.
  EXPECT_THROW(lr.count(4), WireError);
}

// The mailboxes between two processes: messages in turn, the writer's death, a reader's
// timeout, and what a hostile writer can put in the shared words.
TEST(Channel, MessagesGoBothWaysAndBadOnesFail)
{
  // Made before the fork so that both processes share its memory. Messages go down to the child
  // and reports come up from it.
  Channel channel;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    // Echoes each step back as a report, one character longer, until told to stop.
    Message m;
    // An orphan handed over to process 1 sees that pid as its parent, which ends the wait in
    // receive instead of leaving the child behind for the full minute.
    auto parentAlive = [] { return getppid() != 1; };
    while (channel.down().receive(m, 60000, parentAlive) == ReadStatus::Ok && m.kind != 0)
      channel.up().send(m.kind, m.payload + "!");
    // Leaves without running exit handlers or flushing copied output buffers, and keeps the child
    // from carrying on with the rest of the tests.
    _exit(0);
  }
  // An exited child stays visible to kill until it is collected, so waitpid must also say that it
  // is still running, which is its result 0. Asking this way collects the child once it has
  // exited; after that kill fails and waitpid is not reached.
  auto childAlive = [child] { return kill(child, 0) == 0 && waitpid(child, nullptr, WNOHANG) == 0; };
  Message m;
  for (int i = 0; i < 1000; ++i)
  {
    ASSERT_TRUE(channel.down().send(7, std::to_string(i)));
    ASSERT_EQ(channel.up().receive(m, 60000, childAlive), ReadStatus::Ok);
    ASSERT_EQ(m.kind, 7);
    ASSERT_EQ(m.payload, std::to_string(i) + "!");
  }
  // One byte short of the largest report, so that with the child's added "!" the reply fills its
  // mailbox exactly.
  std::string big(kMaxReport - 1, 'b');
  ASSERT_TRUE(channel.down().send(1, big));
  ASSERT_EQ(channel.up().receive(m, 60000, childAlive), ReadStatus::Ok);
  EXPECT_EQ(m.payload.size(), kMaxReport);
  EXPECT_FALSE(channel.up().send(1, big + "xx"));  // a report larger than its mailbox

  // The child has nothing to answer, so the wait runs out while it lives. This also shows that the
  // refused send above left no message behind.
  EXPECT_EQ(channel.up().receive(m, 30, childAlive), ReadStatus::Timeout);
  // Kind 0 ends the child's loop without an echo. The receive that follows must notice the exit
  // and report Closed long before its minute is up.
  ASSERT_TRUE(channel.down().send(0, ""));
  EXPECT_EQ(channel.up().receive(m, 60000, childAlive), ReadStatus::Closed);  // exited without a word

  // Collects the child if childAlive has not done so already; in that case the call merely fails,
  // and its result is not used.
  waitpid(child, nullptr, 0);

  // A writer sharing the words can skip a number or claim any length.
  auto always = [] { return true; };
  Channel skipped;
  // On a fresh exchange, number 2 jumps over the first message.
  skipped.up().header()->seq.store(2);
  EXPECT_THROW(skipped.up().receive(m, 100, always), WireError);
  Channel lying;
  // A proper message goes first so that its sequence number is right, and the length overwritten
  // next is the only thing left to object to. It claims one byte more than a report may have.
  ASSERT_TRUE(lying.up().send(1, "x"));
  lying.up().header()->length.store(kMaxReport + 1);
  EXPECT_THROW(lying.up().receive(m, 100, always), WireError);
}

// The player's side maps the exchange by bwhost's memory file and reads what bwhost sends; a
// file of any other size or kind is no exchange. Each side unmaps its own mapping as it goes, and
// only bwhost's closes the file.
TEST(Channel, APlayerMapsTheFileAndEachSideLetsGoOfItsMapping)
{
  // Counts the lines of this process's memory map that name the exchange's memory file. Each
  // mapping of the file adds a line, so the count rises and falls with the channels alive.
  const auto mapped = [] {
    std::ifstream maps("/proc/self/maps");
    int n = 0;
    for (std::string line; std::getline(maps, line);)
      n += line.find("bwhost-exchange") != std::string::npos;
    return n;
  };
  const auto always = [] { return true; };
  // The checks compare against this starting count, so an exchange mapped elsewhere in the process
  // would not upset them.
  const int before = mapped();
  // Kept outside the block so that the descriptor's number can still be tried after the host's
  // channel is gone.
  int file = -1;
  {
    Channel host;
    file = host.fd();
    ASSERT_GE(file, 0);
    EXPECT_EQ(mapped(), before + 1);
    {
      // Maps the same file a second time through the host's descriptor without taking that
      // descriptor over.
      Channel player(file);
      EXPECT_EQ(mapped(), before + 2);
      Message m;
      ASSERT_TRUE(host.down().send(3, "step"));
      ASSERT_EQ(player.down().receive(m, 1000, always), ReadStatus::Ok);
      EXPECT_EQ(m.kind, 3);
      EXPECT_EQ(m.payload, "step");
      ASSERT_TRUE(player.up().send(4, "report"));
      ASSERT_EQ(host.up().receive(m, 1000, always), ReadStatus::Ok);
      EXPECT_EQ(m.kind, 4);
      EXPECT_EQ(m.payload, "report");
    }
    EXPECT_EQ(mapped(), before + 1);
    // The flags can only be read while the descriptor is open, and their value shows that it would
    // not pass to a program started by exec.
    EXPECT_EQ(::fcntl(file, F_GETFD), FD_CLOEXEC);  // the player's going left bwhost's file open
    // Closing early lets go of the mapping and forgets the descriptor. The destructor still runs
    // at the end of the block and must then cope with a channel already closed.
    host.close();
    EXPECT_EQ(mapped(), before);
    EXPECT_EQ(host.fd(), -1);
  }
  // fcntl gives -1 for a descriptor that is not open. This holds as long as nothing opened since
  // the close still occupies the same number.
  EXPECT_EQ(::fcntl(file, F_GETFD), -1);

  // Regular files a byte short and a byte over, a pipe and no file at all are refused.
  const off_t size = static_cast<off_t>(Channel::regionSize());
  // The exact size comes last as the counterpart: an ordinary file of that length is accepted, so
  // it was the length alone that ruled out the other two.
  for (off_t length : {size - 1, size + 1, size})
  {
    // A file with no name left in the folder, gone once it is closed, so no failure of the test
    // can leave it behind.
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::ftruncate(::fileno(f), length), 0);
    if (length == size)
      EXPECT_NO_THROW(Channel{::fileno(f)});
    else
      EXPECT_THROW(Channel{::fileno(f)}, WireError) << length;
    std::fclose(f);
  }
  // Stands for a descriptor that is open but is no regular file.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_THROW(Channel{ends[0]}, WireError);
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_THROW(Channel{-1}, WireError);
  EXPECT_EQ(mapped(), before);
}

TEST(Image, DrawsClippedAndWritesPng)
{
  Image img(16, 8, Rgb{1, 2, 3});
  // The shapes reach far beyond the 16 x 8 pixels and must be cut at the edges. The diagonal
  // passes through 0,0; the rectangle starts at row 6 and covers the rest below, so 15,7 is blue
  // while 15,0 still has the background's red of 1.
  img.line(-100, -100, 100, 100, Rgb{255, 0, 0});
  img.circle(8, 4, 2, Rgb{0, 255, 0}, true);
  img.fillRect(-5, 6, 100, 100, Rgb{0, 0, 255});
  EXPECT_EQ(img.at(0, 0).r, 255);
  EXPECT_EQ(img.at(8, 4).g, 255);
  EXPECT_EQ(img.at(15, 7).b, 255);
  EXPECT_EQ(img.at(15, 0).r, 1);
  std::string path = testing::TempDir() + "bwhost_image_" + std::to_string(getpid()) + ".png";
  // An empty string means success; otherwise the text says what went wrong, as for the missing
  // folder at the end.
  ASSERT_EQ(img.writePng(path), "");
  std::ifstream f(path, std::ios::binary);
  // The eight bytes are the signature that opens every PNG file. Its carriage return and newline
  // are why the file is read in binary.
  std::string head(8, '\0');
  f.read(&head[0], 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
  std::remove(path.c_str());
  EXPECT_NE(img.writePng("/nonexistent/dir/x.png"), "");
}

// The snapshots' words: each character 5 x 7 with a blank column after it; a byte outside the
// printable ASCII shows as '?'.
TEST(Image, WritesWordsInTheBuiltInFont)
{
  Image img(13, 8);
  // The result is the column after the last character's blank one: a start at 1 plus two
  // characters of 6 columns gives 13, which is also the image's width.
  EXPECT_EQ(img.text(1, 0, "T\xff", Rgb{255, 255, 255}), 13);
  std::vector<std::string> rows;
  // Turns the pixels into rows of '#' and '.', so that a mismatch prints as a picture of the
  // letters.
  for (int y = 0; y < img.height(); ++y)
  {
    rows.emplace_back();
    for (int x = 0; x < img.width(); ++x)
      rows.back() += img.at(x, y).r == 255 ? '#' : '.';
  }
  EXPECT_EQ(rows, (std::vector<std::string>{".#####..###..", "...#...#...#.", "...#.......#.", "...#......#..",
                                            "...#.....#...", "...#.........", "...#.....#...", "............."}));
}

// Letters that read the same in a mirror are drawn so, and mirror pairs are each other's mirror.
TEST(Image, BuiltInFontKeepsTheLettersMirrorImages)
{
  // Each row of a glyph is a number with one bit for each column. The loop moves bit col to bit
  // width - 1 - col, so in a row five wide 00111 becomes 11100.
  const auto mirrored = [](char c) {
    std::vector<int> rows;
    for (int row = 0; row < kGlyphHeight; ++row)
    {
      int m = 0;
      for (int col = 0; col < kGlyphWidth; ++col)
        m |= (glyph(c)[row] >> col & 1) << (kGlyphWidth - 1 - col);
      rows.push_back(m);
    }
    return rows;
  };
  // Copies the rows into a vector of int, the type that mirrored returns, so that the two compare
  // directly.
  const auto rows = [](char c) { return std::vector<int>(glyph(c), glyph(c) + kGlyphHeight); };
  for (char c : std::string("AHIMOTUVWXYowx"))
    EXPECT_EQ(mirrored(c), rows(c)) << c;
  // One direction is enough, because mirroring twice gives back the same rows.
  for (std::string pair : {"()", "<>", "[]", "{}", "/\\", "bd"})
    EXPECT_EQ(mirrored(pair[0]), rows(pair[1])) << pair;
}

TEST(Image, LinesWithFarOffEndsKeepTheirSlope)
{
  struct Case
  {
    int x1, y1, x2, y2;
    // Pixels inside the image that the line must colour.
    std::vector<std::pair<int, int>> on;
  };
  // The ends lie so far apart that their difference does not fit in an int: from INT_MIN to
  // INT_MAX it is 2^32 - 1. In the second case x = 2147483644 gives y = 7 - 536870911 =
  // -536870904, and at x = 12 the line is at 7 - 3 = 4. Pulling the ends in to the image's border
  // without regard to the slope would miss these pixels.
  const Case cases[] = {
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {{0, 0}, {5, 5}, {7, 7}}},
      {2147483644, -536870904, INT_MIN, 536870919, {{0, 7}, {4, 6}, {12, 4}}},  // y = 7 - x / 4
      {-1073741820, INT_MIN, 1073741827, 2147483646, {{4, 0}, {5, 2}, {7, 6}}},  // x = y / 2 + 4
  };
  for (const Case& k : cases)
  {
    Image img(16, 8);
    img.line(k.x1, k.y1, k.x2, k.y2, Rgb{255, 0, 0});
    for (auto [x, y] : k.on)
      EXPECT_EQ(img.at(x, y).r, 255) << k.x1 << "," << k.y1 << " to " << k.x2 << "," << k.y2 << " at " << x << "," << y;
  }
}

namespace fs = std::filesystem;

// Makes the folders above the file as well, and replaces what an existing file held. The stream is
// closed on return, so the text can be read at once.
void writeFile(const fs::path& path, const std::string& text)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, just like an empty file, so a check
// should expect some text to tell the two apart.
std::string readFile(const fs::path& path)
{
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Sorted because a directory is listed in no particular order; the tests compare the whole list,
// so a surplus file fails as well as a lacking one.
std::vector<std::string> names(const fs::path& dir)
{
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// 40 lower-case hex digits, the only form for which cache names are made.
const std::string kHash = "0123456789abcdef0123456789abcdef01234567";

// Gives each test a fresh root with a small data folder in it. The caches and games folders are
// only named here, not made, so a test can see whether the code under test creates them.
struct FolderFixture : testing::Test
{
  fs::path root = fs::path(testing::TempDir()) / ("bwhost_folders_" + std::to_string(getpid()));
  // These are built from root, which must stay declared above them, since members are initialised
  // in the order of declaration.
  fs::path data = root / "data", caches = root / "caches", games = root / "games";
  void SetUp() override
  {
    // Clears what a broken-off run with the same process id may have left.
    fs::remove_all(root);
    writeFile(data / "AI" / "bramix_2_26" / "settings" / "common.txt", "settings");
    fs::create_directories(data / "BWTA");
  }
  // Removes links themselves and not what they point to, so the tests may link freely within the
  // root.
  void TearDown() override { fs::remove_all(root); }
};

TEST(GameFolders, CacheNamesOnlyForAHexHash)
{
  EXPECT_EQ(GameFolders::cacheNames(kHash),
            (std::vector<std::string>{kHash + ".bwta", kHash + "_walkability.bwta", kHash + "_grnd_dst.bwta",
                                      kHash + "_example.bwta"}));
  // Wrong lengths on both sides of 40, capitals and a path. The last entry is 40 characters long,
  // so its length is right and only the slash can rule it out.
  for (const std::string& bad : std::vector<std::string>{"", kHash.substr(1), kHash + "0", "0123456789ABCDEF0123456789abcdef01234567",
                                 "../../../../../../../../../../../../../etc", std::string(39, 'a') + "/"})
    EXPECT_TRUE(GameFolders::cacheNames(bad).empty()) << bad;
  // Each hex digit's range on both sides: '/' and ':' around the digits, '`' and 'g' around a-f.
  for (const char* end : {"/", ":", "`", "g", "G", "F"})
    EXPECT_TRUE(GameFolders::cacheNames(kHash.substr(1) + end).empty()) << end;
  for (const char* end : {"0", "9", "a", "f"})
    EXPECT_EQ(GameFolders::cacheNames(kHash.substr(1) + end).size(), 4u) << end;
}

// Folders compare by what they are, whatever the path: through links, with dot steps, and
// for a game folder not made yet by the nearest folder above it.
TEST_F(FolderFixture, AFolderLiesWithinAnotherByIdentityAlongItsPath)
{
  fs::create_directories(root / "apart");
  // A neighbour whose name begins with "data": comparing the paths as text by prefix would put it
  // inside the data folder.
  fs::create_directories(root / "data-twin");
  fs::create_directory_symlink(data, root / "link");
  struct Case
  {
    fs::path inner, outer;
    bool within;
  };
  // The link leads to data, so "link/.." is data's parent, the root, and "link/../new" is the same
  // place as "new". With "new" not made yet, "newer" must still count as another folder, so the
  // names below the nearest existing folder are compared whole.
  const Case cases[] = {
      {data, data, true},
      {data / "AI", data, true},
      {data / "new" / "deeper", data, true},
      {root / "link", data, true},
      {root / "link" / "games", data, true},
      {data / "AI", root / "link", true},
      {data, root, true},
      {root, data, false},
      {root / "apart" / "games", data, false},
      {root / "data-twin", data, false},
      {data / "AI" / ".." / ".." / "apart", data, false},
      {root / "link" / ".." / "apart", data, false},
      {data, root / "none", false},
      // A folder not made yet, by the folder above it that is there and the names below.
      {root / "new", root / "new", true},
      {root / "new/", root / "new", true},
      {root / "new" / "deeper", root / "new", true},
      {root / "link" / "new" / "deeper", data / "new", true},
      {root / "." / "new", root / "link" / ".." / "new", true},
      {root / "newer", root / "new", false},
      {root / "new", root / "new" / "deeper", false},
      {root / "new" / "..", root / "new", false},
      {data / "AI", data / "AI" / "new", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(liesWithin(c.inner.string(), c.outer.string()), c.within) << c.inner << " in " << c.outer;
}

TEST_F(FolderFixture, FoldersHoldTheDataAndTheMapsCachesGoInAndBack)
{
  // Three caches of this map, with the fourth kind absent; beside them another map's cache, a file
  // with this map's hash but an unknown ending, and a plain file. Only the first three may reach
  // the players.
  writeFile(caches / (kHash + ".bwta"), "analysis");
  writeFile(caches / (kHash + "_walkability.bwta"), "walk");
  writeFile(caches / (kHash + "_grnd_dst.bwta"), "ground");
  writeFile(caches / ("ffffffffffffffffffffffffffffffffffffffff_walkability.bwta"), "another map");
  writeFile(caches / (kHash + "_notes.bwta"), "not a cache");
  writeFile(caches / "readme.txt", "mine");
  writeFile(root / "secret.txt", "secret");
  fs::path leak = root / "leak";
  // Has the name of a real cache, so it would be taken back if the link to this folder were
  // followed.
  writeFile(leak / (kHash + "_grnd_dst.bwta"), "leaked");

  // The last argument lists the players' slots, for which make is then called one by one.
  GameFolders folders(games.string(), data.string(), caches.string(), kHash, {0, 1, 2});
  std::vector<fs::path> made;
  for (int i = 0; i < 3; ++i)
    made.push_back(folders.make(i));
  EXPECT_EQ(made[1], fs::absolute(games / "player-1"));
  EXPECT_EQ(readFile(made[0] / "bwapi-data" / "AI" / "bramix_2_26" / "settings" / "common.txt"), "settings");
  fs::path bwta0 = made[0] / "bwapi-data" / "BWTA";
  EXPECT_EQ(names(bwta0), (std::vector<std::string>{kHash + ".bwta", kHash + "_grnd_dst.bwta", kHash + "_walkability.bwta"}));
  EXPECT_EQ(readFile(bwta0 / (kHash + "_grnd_dst.bwta")), "ground");

  // What the modules leave: new caches, files of other kinds, and links out of their folders.
  writeFile(bwta0 / (kHash + "_walkability.bwta"), "walk 0");
  // The copied file has to go first, since a link cannot be made over an existing name.
  fs::remove(bwta0 / (kHash + "_grnd_dst.bwta"));
  fs::create_symlink(root / "secret.txt", bwta0 / (kHash + "_grnd_dst.bwta"));
  fs::remove(bwta0 / (kHash + ".bwta"));
  // A hard link looks like a regular file to any check of the file's type, yet it is a second name
  // for the secret outside.
  fs::create_hard_link(root / "secret.txt", bwta0 / (kHash + ".bwta"));
  fs::path bwta1 = made[1] / "bwapi-data" / "BWTA";
  // Slots 0 and 1 now both offer a changed walkability cache, which puts to the test whose is
  // kept.
  writeFile(bwta1 / (kHash + "_walkability.bwta"), "walk 1");
  fs::remove(bwta1 / (kHash + "_grnd_dst.bwta"));  // so only the links offer these two
  fs::remove(bwta1 / (kHash + ".bwta"));
  writeFile(bwta1 / "evil.bwta", "evil");
  writeFile(bwta1 / ("ffffffffffffffffffffffffffffffffffffffff_walkability.bwta"), "other");
  // Slot 2 replaces its whole cache folder by a link. As the highest slot it would win over the
  // others, so a followed link would show up as "leaked" among the kept caches.
  fs::remove_all(made[2] / "bwapi-data" / "BWTA");
  fs::create_directory_symlink(leak, made[2] / "bwapi-data" / "BWTA");
  EXPECT_EQ(folders.finish(), std::vector<std::string>{});  // what a module made is no failure of the copy

  // The same six names as at the start: the module's file with no hash in its name added nothing,
  // and nothing was lost.
  EXPECT_EQ(names(caches), (std::vector<std::string>{kHash + ".bwta", kHash + "_grnd_dst.bwta", kHash + "_notes.bwta",
                                                     kHash + "_walkability.bwta",
                                                     "ffffffffffffffffffffffffffffffffffffffff_walkability.bwta",
                                                     "readme.txt"}));
  EXPECT_EQ(readFile(caches / (kHash + "_walkability.bwta")), "walk 1");  // the highest slot's
  EXPECT_EQ(readFile(caches / (kHash + "_grnd_dst.bwta")), "ground");     // neither link was followed
  EXPECT_EQ(readFile(caches / (kHash + ".bwta")), "analysis");
  EXPECT_EQ(readFile(caches / "ffffffffffffffffffffffffffffffffffffffff_walkability.bwta"), "another map");
  EXPECT_TRUE(fs::exists(made[0]));  // --game-dir folders stay
}

// Two output paths name one file exactly when their keys agree, whatever links and dot steps
// lead there, the file made or not; an input is known by the file itself.
TEST_F(FolderFixture, OutputKeysNameOneFileUnderEveryPath)
{
  writeFile(root / "file", "x");
  fs::create_symlink(root / "file", root / "to-file");
  fs::create_directory_symlink(root, root / "to-root");
  fs::create_hard_link(root / "file", root / "second-name");
  struct Case
  {
    fs::path a, b;
    bool same;
  };
  // A file that exists is known by itself, so a link and a second hard name both agree with it.
  // One not made yet is known by its folder and its name, so "data/../new" agrees with "new" while
  // "data/new" does not.
  const Case cases[] = {
      {root / "file", root / "to-file", true},
      {root / "file", root / "second-name", true},
      {root / "file", root / "to-root" / "file", true},
      {root / "new", root / "." / "new", true},
      {root / "new", root / "to-root" / "new", true},
      {root / "new", root / "data" / ".." / "new", true},
      {root / "new", root / "other", false},
      {root / "new", root / "data" / "new", false},
      {root / "file", root / "new", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outputKey(c.a.string()) == outputKey(c.b.string()), c.same) << c.a << " and " << c.b;
  EXPECT_TRUE(outputKey((root / "to-file").string()) == inputKey((root / "file").string()));
  EXPECT_FALSE(outputKey((root / "new").string()) == inputKey((root / "new").string()));  // no file to read
  // With the folder missing too, there is nothing to identify the path by, and the key says so.
  EXPECT_FALSE(outputKey((root / "none" / "new").string()).known());
  EXPECT_TRUE(outputKey("/dev/null").characterDevice);
}

// The game folder's lock and every file copied in or back are closed once the folders go.
TEST_F(FolderFixture, TheFoldersLeaveNoDescriptorOpen)
{
  // Listing the folder opens a descriptor of its own, but it is there in both counts and so
  // cancels out.
  const auto open = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  writeFile(caches / (kHash + ".bwta"), "analysis");
  const auto before = open();
  {
    GameFolders folders(games.string(), data.string(), caches.string(), kHash, {0, 1});
    // Only slot 0 changes its cache. Slot 1 keeps the copy it was given.
    writeFile(fs::path(folders.make(0)) / "bwapi-data" / "BWTA" / (kHash + ".bwta"), "new");
    folders.make(1);
    EXPECT_TRUE(folders.finish().empty());
  }
  EXPECT_EQ(open(), before);
  // Slot 1, the higher one, still held "analysis", and that wins over slot 0's "new".
  EXPECT_EQ(readFile(caches / (kHash + ".bwta")), "analysis");
}

TEST_F(FolderFixture, WithoutCachesNothingIsCopiedAndTemporaryFoldersGo)
{
  writeFile(caches / (kHash + "_walkability.bwta"), "walk");
  // Declared outside the block so that the path can be looked for after the folders object is
  // destroyed.
  fs::path made;
  {
    // An empty game folder asks for temporary ones, and an empty cache folder for no caches in or
    // back, though the map's hash is given.
    GameFolders folders("", data.string(), "", kHash, {0});
    made = folders.make(0);
    EXPECT_TRUE(fs::is_directory(made / "bwapi-data" / "BWTA"));
    EXPECT_TRUE(names(made / "bwapi-data" / "BWTA").empty());
    writeFile(made / "bwapi-data" / "BWTA" / (kHash + "_walkability.bwta"), "new");
    folders.finish();
  }
  // Unlike folders under a named game folder, the temporary ones go with the object.
  EXPECT_FALSE(fs::exists(made));
  EXPECT_EQ(readFile(caches / (kHash + "_walkability.bwta")), "walk");

  writeFile(root / "plain", "x");
  EXPECT_THROW(GameFolders("", data.string(), (root / "plain").string(), kHash, {}), UsageError);
  EXPECT_THROW(GameFolders("", (root / "none").string(), "", kHash, {}), UsageError);
  try
  {
    GameFolders("", (root / "plain").string(), "", kHash, {});
    // Reached only if the constructor did not throw.
    ADD_FAILURE() << "a file taken for the data folder";
  }
  catch (const UsageError& e)
  {
    EXPECT_EQ(std::string(e.what()), "the game data folder " + (root / "plain").string() + " is not a folder");
  }
  // A fresh cache folder is made, so the first match of a series can fill it.
  GameFolders fresh("", data.string(), (root / "new-caches").string(), kHash, {});
  EXPECT_TRUE(fs::is_directory(root / "new-caches"));
}

// A match refused before it starts leaves the game folders as they were: the look for mounts in
// them removes nothing, an empty player folder included.
TEST_F(FolderFixture, ARefusedMatchLeavesTheGameFoldersAsTheyWere)
{
  // An empty folder is the one a plain rmdir would remove, so it is the one most easily lost to a
  // clean-up.
  fs::create_directories(games / "player-0");
  writeFile(games / "player-1" / "note.txt", "kept");
  fs::create_directories(caches);
  fs::create_symlink(data / "BWTA", caches / (kHash + "_example.bwta"));  // refused: not a file of its own
  // The refusal must come from the constructor; make, which replaces a player's folder, is not
  // called at all.
  EXPECT_THROW(GameFolders(games.string(), data.string(), caches.string(), kHash, {0, 1}), UsageError);
  EXPECT_TRUE(fs::is_directory(games / "player-0"));
  EXPECT_EQ(readFile(games / "player-1" / "note.txt"), "kept");
}

// What an earlier match left at a player's folder goes before the data is copied in: a link
// alone, not what it names; a file; an old folder with all it held, links in it unfollowed.
TEST_F(FolderFixture, WhatAPlayersFolderHeldIsReplacedAndNoLinkIsFollowed)
{
  const fs::path outside = root / "outside";
  writeFile(outside / "kept.txt", "kept");
  fs::create_directories(games);
  // Slot 0 finds a link to a folder, slot 1 a plain file, and slot 2 a deep old folder with links
  // to a folder and to a file.
  fs::create_directory_symlink(outside, games / "player-0");
  writeFile(games / "player-1", "a file");
  writeFile(games / "player-2" / "old" / "deep" / "note.txt", "old");
  fs::create_directory_symlink(outside, games / "player-2" / "old" / "to-outside");
  fs::create_symlink(outside / "kept.txt", games / "player-2" / "to-kept");
  GameFolders folders(games.string(), data.string(), "", kHash, {0, 1, 2});
  for (int i = 0; i < 3; ++i)
  {
    const fs::path made = folders.make(i);
    SCOPED_TRACE(made.string());
    // Asked before is_directory, which follows a link and would be content with one that leads to
    // a folder.
    EXPECT_FALSE(fs::is_symlink(made));
    ASSERT_TRUE(fs::is_directory(made));
    EXPECT_EQ(names(made), std::vector<std::string>{"bwapi-data"});
    EXPECT_EQ(readFile(made / "bwapi-data" / "AI" / "bramix_2_26" / "settings" / "common.txt"), "settings");
  }
  // Had the link at slot 0 been followed, "bwapi-data" would now stand beside the kept file; had a
  // link been followed in removing, the kept file would be gone.
  EXPECT_EQ(names(outside), std::vector<std::string>{"kept.txt"});
  EXPECT_EQ(readFile(outside / "kept.txt"), "kept");
}

// A cache holds at most 256 MB: a larger kept cache is refused before anything is made, and a
// module's larger cache is not copied back, which finish() says; the kept cache stays as it was.
// The large files are sparse, so they cost no disk.
TEST_F(FolderFixture, ACacheOverTheBoundIsRefusedInAndSaidBack)
{
  const std::string name = kHash + "_example.bwta", walk = kHash + "_walkability.bwta";
  // 256 << 20 is 268435456, the bound itself, so this is the smallest size that must be refused.
  // The type is wide enough for the shift.
  const uintmax_t over = (uintmax_t(256) << 20) + 1;
  const std::string bound = " is 268435457 bytes, over the 256 MB (268435456 bytes) a cache may hold";
  writeFile(caches / name, "");
  // Growing a file this way leaves a hole that reads as zeros.
  fs::resize_file(caches / name, over);
  try
  {
    GameFolders folders(games.string(), data.string(), caches.string(), kHash, {0, 1, 2});
    ADD_FAILURE() << "a kept cache over the bound taken";
  }
  catch (const UsageError& e)
  {
    EXPECT_EQ(std::string(e.what()), "--keep-caches: " + (caches / name).string() + bound +
                                         ": bwhost neither reads it in nor replaces it");
  }
  // The games folder was not there before, so the refusal came before the constructor made it.
  EXPECT_FALSE(fs::exists(games));
  EXPECT_EQ(fs::file_size(caches / name), over);

  // Opening for writing empties the file first, so the large cache shrinks to three bytes and is
  // within the bound again.
  writeFile(caches / name, "41\n");
  GameFolders folders(games.string(), data.string(), caches.string(), kHash, {0, 1, 2});
  const fs::path bwta = fs::path(folders.make(0)) / "bwapi-data" / "BWTA";
  // The player's copy is grown in place, as a module could do while it runs.
  fs::resize_file(bwta / name, over);
  writeFile(bwta / walk, "walk");  // the other caches still come back
  // One refused cache costs one message and does not stop the rest. The kept cache is named by its
  // resolved path, hence the canonical call, and the module's by the path it was made under. Slots
  // 1 and 2 were listed but never made, and finish reports nothing about them.
  EXPECT_EQ(folders.finish(), std::vector<std::string>{"cannot write " + (fs::canonical(caches) / name).string() + ": " +
                                                       (bwta / name).string() + bound});
  EXPECT_EQ(readFile(caches / name), "41\n");
  EXPECT_EQ(readFile(caches / walk), "walk");
}

}  // namespace
