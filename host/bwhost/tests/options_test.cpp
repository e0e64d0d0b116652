// The command line at the edges of each option's range: the value at a limit taken, the one just
// past it refused with the whole message.
#include "Options.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace bwhost;

// Named: the test programs are built as one unit, beside the other options tests' helpers.
namespace option_limits
{
// Runs the parser for its failure alone and hands back the text of the UsageError, so a test can
// compare the whole message with ==. An accepted command line gives an empty string. Any other
// exception type passes through and fails the calling test.
std::string refusal(std::vector<std::string> args)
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

// Flattens the time limits into pairs of milliseconds and count, in the order the parser stored
// them, so that a whole list can be compared with one EXPECT_EQ, which checks length, order and
// values together.
std::vector<std::pair<int, int>> limits(const Options& o)
{
  std::vector<std::pair<int, int>> out;
  for (const TimeLimit& t : o.timeLimits)
    out.emplace_back(t.ms, t.count);
  return out;
}

// Puts a valid player in front of a case's own words, since a command line without one is refused.
// That player takes index 0, so players a case adds start at index 1. Inserting at the front also
// leaves the case's last word at the back, where the loops read it as a label.
std::vector<std::string> withPlayer(std::vector<std::string> args)
{
  args.insert(args.begin(), {"--player", "zerg:x.so"});
  return args;
}

TEST(OptionLimits, TheValueAtEachLimitIsTaken)
{
  struct Case
  {
    std::vector<std::string> args;
    // Receives the parsed options and makes the case's own expectations, so one table can cover
    // options of different types.
    std::function<void(const Options&)> check;
  };
  // Where both ends of a range are tested, each has its own row, as with --frames at 1 and
  // 10000000. The largest --memory-limit, 1073741824, is 1 << 30. A team written 07 reads as
  // decimal 7.
  const Case cases[] = {
      {{"--frames", "1"}, [](const Options& o) { EXPECT_EQ(o.frames, 1); }},
      {{"--frames", "10000000"}, [](const Options& o) { EXPECT_EQ(o.frames, 10000000); }},
      {{"--seed", "0"}, [](const Options& o) { EXPECT_EQ(o.seed, 0u); }},
      {{"--hash-every", "1"}, [](const Options& o) { EXPECT_EQ(o.hashEvery, 1); }},
      {{"--hash-every", "100000"}, [](const Options& o) { EXPECT_EQ(o.hashEvery, 100000); }},
      {{"--memory-limit", "0"}, [](const Options& o) { EXPECT_EQ(o.memoryLimitMb, 0); }},
      {{"--memory-limit", "1073741824"}, [](const Options& o) { EXPECT_EQ(o.memoryLimitMb, 1 << 30); }},
      {{"--snapshot", "10000000:a.png"}, [](const Options& o) { EXPECT_EQ(o.snapshots[0].frame, 10000000); }},
      {{"--snapshot", "0:b:c.png"},
       [](const Options& o) {
         EXPECT_EQ(o.snapshots[0].frame, 0);
         // The value splits at its first colon: from 0:b:c.png, 0 is the frame and b:c.png, colon
         // included, is the file name.
         EXPECT_EQ(o.snapshots[0].file, "b:c.png");
       }},
      {{"--say", "0:10000000:x"},
       [](const Options& o) {
         EXPECT_EQ(o.says[0].player, 0);
         EXPECT_EQ(o.says[0].frame, 10000000);
         EXPECT_EQ(o.says[0].text, "x");
       }},
      {{"--say", "0:0::"}, [](const Options& o) { EXPECT_EQ(o.says[0].text, ":"); }},
      {{"--time-limits", "1:1,3600000:10000000"},
       [](const Options& o) { EXPECT_EQ(limits(o), (std::vector<std::pair<int, int>>{{1, 1}, {3600000, 10000000}})); }},
      // Each --time-limits adds to those before it; the defaults go at the first.
      {{"--time-limits", "5:6", "--time-limits", "7:8,9:10"},
       [](const Options& o) { EXPECT_EQ(limits(o), (std::vector<std::pair<int, int>>{{5, 6}, {7, 8}, {9, 10}})); }},
      {{"--player", "terran:y.so:1", "--player", "protoss:z.so:99"},
       [](const Options& o) {
         // Index 1 is the first player of this case, because withPlayer has already filled index
         // 0. Teams 1 and 99 are the two ends of the accepted range.
         EXPECT_EQ(o.players[1].team, 1);
         EXPECT_EQ(o.players[2].team, 99);
         EXPECT_EQ(o.players[2].race, "protoss");
         EXPECT_FALSE(o.players[2].observer);
       }},
      {{"--player", "terran:y.so:07"}, [](const Options& o) { EXPECT_EQ(o.players[1].team, 7); }},
      // An observer has no team: its module keeps a trailing number.
      {{"--observer", "random:obs:5"},
       [](const Options& o) {
         EXPECT_EQ(o.players[1].module, "obs:5");
         EXPECT_EQ(o.players[1].team, -1);
         EXPECT_TRUE(o.players[1].observer);
         EXPECT_FALSE(o.players[0].observer);
       }},
      {{"--player", "zerg:a", "--player", "zerg:b", "--player", "zerg:c", "--player", "zerg:d", "--player", "zerg:e",
        "--observer", "zerg:f", "--observer", "zerg:g", "--say", "7:1:last"},
       [](const Options& o) {
         // One player from withPlayer, five more and two observers make 8, the most a match takes.
         // ASSERT rather than EXPECT leaves this lambda at once on a wrong size, before the
         // indexes below could run past the end.
         ASSERT_EQ(o.players.size(), 8u);
         EXPECT_EQ(o.players[5].module, "e");
         EXPECT_EQ(o.players[6].module, "f");
         EXPECT_EQ(o.players[7].module, "g");
         // Observers count in the numbering: with eight entries the highest index --say accepts is
         // 7, which here is the observer g.
         EXPECT_EQ(o.says[0].player, 7);
       }},
      {{"-h"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
      {{}, [](const Options& o) {
         // With no words of its own, this case checks the defaults that hold when nothing but a
         // player is given.
         EXPECT_FALSE(o.help);
         EXPECT_FALSE(o.quiet);
         EXPECT_EQ(o.hashEvery, 24);
         EXPECT_EQ(o.hashTrace, "");
         EXPECT_EQ(o.memoryLimitMb, kDefaultMemoryLimitMb);
         EXPECT_EQ(limits(o), (std::vector<std::pair<int, int>>{{55, 320}, {1000, 10}, {10000, 1}}));
         EXPECT_EQ(o.json, "");
         // A player given without a team number gets -1, the same value an observer carries.
         EXPECT_EQ(o.players[0].team, -1);
         EXPECT_EQ(o.players[0].module, "x.so");
       }},
  };
  for (const Case& k : cases)
  {
    std::vector<std::string> args = withPlayer(k.args);
    // Labels any failure below with the case's last word. For the case with no words that is
    // zerg:x.so, and args is never empty because withPlayer adds two.
    SCOPED_TRACE(args.back());
    // A refusal is caught inside the loop and recorded as a failure, so the remaining cases still
    // run.
    try
    {
      k.check(parseOptions(args));
    }
    catch (const UsageError& e)
    {
      ADD_FAILURE() << e.what();
    }
  }
  // Help asked for: nothing else is required.
  EXPECT_TRUE(parseOptions({"--help"}).help);
  // The help flag is honoured after other options too, and still lifts the need for a player.
  EXPECT_TRUE(parseOptions({"--frames", "3", "-h"}).help);
}

TEST(OptionLimits, TheValueJustPastEachLimitIsRefused)
{
  struct Case
  {
    std::vector<std::string> args;
    // The exact text expected. An empty string marks a case that must be accepted, since refusal
    // returns that when nothing is thrown: zerg:y.so: ends in a colon with no digits after it and
    // is not refused as a bad team.
    const char* message;
  };
  // Each row is added to one valid player, hence the range 0 to 0 in the --say messages. In the
  // longest row that player and seven more fill the 8 places, so the observer is the ninth and is
  // refused.
  const Case cases[] = {
      {{"--frames", "10000001"}, "--frames: '10000001' is not a whole number from 1 to 10000000"},
      {{"--frames", "0"}, "--frames: '0' is not a whole number from 1 to 10000000"},
      {{"--frames", ""}, "--frames: '' is not a whole number from 1 to 10000000"},
      {{"--frames", "+5"}, "--frames: '+5' is not a whole number from 1 to 10000000"},
      {{"--frames", " 5"}, "--frames: ' 5' is not a whole number from 1 to 10000000"},
      {{"--frames", "00000000000000000005"}, "--frames: '00000000000000000005' is not a whole number from 1 to 10000000"},
      {{"--seed", "4294967296"}, "--seed: '4294967296' is not a whole number from 0 to 4294967295"},
      {{"--seed", "9999999999999999999"}, "--seed: '9999999999999999999' is not a whole number from 0 to 4294967295"},
      {{"--seed", "-1"}, "--seed: '-1' is not a whole number from 0 to 4294967295"},
      {{"--hash-every", "0"}, "--hash-every: '0' is not a whole number from 1 to 100000"},
      {{"--hash-every", "100001"}, "--hash-every: '100001' is not a whole number from 1 to 100000"},
      {{"--memory-limit", "1073741825"}, "--memory-limit: '1073741825' is not a whole number from 0 to 1073741824"},
      {{"--snapshot", "10000001:a.png"}, "--snapshot: '10000001' is not a whole number from 0 to 10000000"},
      {{"--snapshot", "5:"}, "--snapshot: '5:' is not FRAME:FILE.png"},
      {{"--snapshot", ":a.png"}, "--snapshot: '' is not a whole number from 0 to 10000000"},
      {{"--say", "0:10000001:x"}, "--say: '10000001' is not a whole number from 0 to 10000000"},
      {{"--say", "0:1:"}, "--say: '0:1:' is not PLAYER:FRAME:TEXT"},
      {{"--say", "0:1"}, "--say: '0:1' is not PLAYER:FRAME:TEXT"},
      {{"--say", "1:1:x"}, "--say: there is no player 1 (players count from 0 to 0)"},
      {{"--say", "-1:1:x"}, "--say: '-1' is not a whole number from 0 to 0 (the match's players)"},
      {{"--time-limits", "0:1"}, "--time-limits: '0' is not a whole number from 1 to 3600000"},
      {{"--time-limits", "3600001:1"}, "--time-limits: '3600001' is not a whole number from 1 to 3600000"},
      {{"--time-limits", "1:0"}, "--time-limits: '0' is not a whole number from 1 to 10000000"},
      {{"--time-limits", "1:10000001"}, "--time-limits: '10000001' is not a whole number from 1 to 10000000"},
      {{"--time-limits", "1:1,"}, "--time-limits: '' is not MS:COUNT"},
      {{"--time-limits", "1:1,2"}, "--time-limits: '2' is not MS:COUNT"},
      {{"--player", "zerg:y.so:100"}, "--player: team '100' in 'zerg:y.so:100' is out of range (1-99)"},
      {{"--player", "zerg:y.so:0"}, "--player: team '0' in 'zerg:y.so:0' is out of range (1-99)"},
      {{"--player", "zerg:y.so:"}, ""},
      {{"--player", "Zerg:y.so"}, "--player: race 'Zerg' is not zerg, terran, protoss or random"},
      {{"--player", "zerg::5"}, "--player: 'zerg::5' names no module"},
      {{"--player", "zerg"}, "--player: 'zerg' is not RACE:MODULE[:TEAM]"},
      {{"--observer", "zerg"}, "--observer: 'zerg' is not RACE:MODULE"},
      {{"--observer", "zerg:"}, "--observer: 'zerg:' names no module"},
      {{"--player", "zerg:a", "--player", "zerg:b", "--player", "zerg:c", "--player", "zerg:d", "--player", "zerg:e",
        "--player", "zerg:f", "--player", "zerg:g", "--observer", "zerg:h"},
       "at most 8 players and observers in a match"},
      {{"--"}, "unexpected argument '--'"},
      {{"-x"}, "unexpected argument '-x'"},
      {{"--frame", "5"}, "unknown option '--frame'"},
      {{"--say"}, "--say needs a value"},
      {{"--quiet", "--memory-limit"}, "--memory-limit needs a value"},
  };
  for (const Case& k : cases)
  {
    const std::vector<std::string> args = withPlayer(k.args);
    EXPECT_EQ(refusal(args), k.message) << args.back();
  }
  // These two skip withPlayer on purpose. The second shows that an observer does not count as the
  // required player.
  EXPECT_EQ(refusal({"--frames", "5"}), "no players: give at least one --player RACE:MODULE");
  EXPECT_EQ(refusal({"--observer", "zerg:x"}), "no players: give at least one --player RACE:MODULE");
}

// A whole decimal number within the bounds, both included; nothing else.
TEST(OptionLimits, ParseIntTakesOnlyWholeNumbersWithinItsBounds)
{
  struct Case
  {
    std::string text;
    // Both bounds are inclusive: with lo and hi both 5, the text 5 is taken.
    long long lo, hi;
    bool taken;
  };
  // The characters / and : sit just before 0 and just after 9 in ASCII, so they catch a digit test
  // that is off by one. A minus sign is refused even where the bounds allow negatives. Length
  // matters as well as value: 19 digits with leading zeros are taken, 20 are not.
  const Case cases[] = {
      {"5", 5, 5, true},          {"4", 5, 9, false},       {"10", 5, 9, false},        {"9", 5, 9, true},
      {"0", 0, 0, true},          {"", 0, 9, false},        {"1x", 0, 99, false},       {"x1", 0, 99, false},
      {"/", 0, 99, false},        {":", 0, 99, false},      {"-0", -5, 5, false},       {"1 ", 0, 99, false},
      {"9223372036854775807", 0, LLONG_MAX, true},          {"9223372036854775808", 0, LLONG_MAX, false},
      {"0000000000000000001", 0, 9, true},                  {"00000000000000000001", 0, 9, false},
  };
  for (const Case& k : cases)
  {
    // A marker no case can parse to, so the check below can tell that a refused text left the
    // output untouched.
    long long value = -42;
    EXPECT_EQ(parseInt(k.text, k.lo, k.hi, value), k.taken) << "'" << k.text << "'";
    // std::stoll serves as an independent reading of the same text. It is called for accepted
    // texts alone, because it throws on input such as an empty string or 9223372036854775808.
    if (k.taken)
      EXPECT_EQ(value, std::stoll(k.text)) << "'" << k.text << "'";
    else
      EXPECT_EQ(value, -42) << "'" << k.text << "' changed the value";
  }
}

// Up to 64 bytes a word is quoted whole; a longer one by its first 64 bytes, cut before a
// character it would split.
TEST(OptionLimits, QuotedCutsALongWordAtACharactersStart)
{
  // One character of two bytes in UTF-8, used to place a character across or exactly up to the
  // 64-byte cut.
  const std::string e = "\xc3\xa9";
  EXPECT_EQ(quoted(std::string(64, 'a')), "'" + std::string(64, 'a') + "'");
  EXPECT_EQ(quoted(std::string(65, 'a')), "'" + std::string(64, 'a') + "...' (65 bytes)");
  // 62 letters and the two-byte character fill exactly 64 bytes, so the character is kept and just
  // the b is dropped. The count in brackets is the full length in bytes, 65.
  EXPECT_EQ(quoted(std::string(62, 'a') + e + "b"), "'" + std::string(62, 'a') + e + "...' (65 bytes)");
  // Here the character occupies bytes 64 and 65. Cutting at 64 would split it, so the cut moves
  // back to 63.
  EXPECT_EQ(quoted(std::string(63, 'a') + e), "'" + std::string(63, 'a') + "...' (65 bytes)");
  // A three-byte character after 62 letters ends at byte 65, so the cut moves back two bytes to
  // 62. The total is 62 + 3 + 1 = 66.
  EXPECT_EQ(quoted(std::string(62, 'a') + "\xe2\x82\xac" + "b"), "'" + std::string(62, 'a') + "...' (66 bytes)");
  // Every byte is a UTF-8 continuation byte, so no character start is ever found. The cut must
  // stop at 0 and leave nothing before the dots.
  EXPECT_EQ(quoted(std::string(80, '\x80')), "'...' (80 bytes)");
  EXPECT_EQ(quoted(""), "''");
}
}  // namespace option_limits
