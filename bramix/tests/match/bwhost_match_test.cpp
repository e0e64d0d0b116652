// The module library in whole matches through bwhost, read back through the JSON result.
#include "Bwhost.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The shipped settings file is found at the start.
const std::string SettingsNote = "Note: using custom Settings file(s)";

// The "text" values of the JSON result's chat lines, in order.
std::vector<std::string> chatTexts(const std::string& json)
{
  // Only "text" keys between the start of the chat array and the "screen" key count, so a text
  // field elsewhere in the result is not taken for chat. Without a chat array both searches start
  // from npos, the loop never runs and the list is empty.
  std::vector<std::string> texts;
  const std::size_t chat = json.find("\"chat\": [");
  const std::size_t end = json.find("\"screen\":", chat);
  const std::string key = "\"text\": \"";
  for (std::size_t at = json.find(key, chat); at != std::string::npos && at < end; at = json.find(key, at))
  {
    // Moving past the key does two jobs: it puts the position at the value's first character, and
    // it makes the loop's next search start beyond this key, so the same line is not found again.
    // The value runs up to the next double quote.
    at += key.size();
    texts.push_back(json.substr(at, json.find('"', at) - at));
  }
  return texts;
}

#if !defined(__SANITIZE_ADDRESS__)
// The own player's (the first) record of the JSON result: the frame a type was first completed
// (-1 when never), how many of a type were completed, and whether a tech was researched. The
// sanitizer build checks the chat only.
int firstCompleted(const std::string& json, const std::string& type)
{
  // The first table in the text is taken, which is why the answer is about the first player's
  // record. The type is searched with both its quotes, so a longer name that merely contains it
  // does not match.
  const std::size_t table = json.find("\"first_completed\": {");
  const std::size_t end = json.find('}', table);
  const std::size_t at = json.find("\"" + type + "\": ", table);
  // A match beyond the table's closing brace belongs to some later object and counts as never
  // completed. Otherwise the number starts after the name, its two quotes, the colon and the
  // space: for "Terran Academy", 14 characters, that is 18 past the match, and stoi stops at the
  // first character that is no digit.
  return table == std::string::npos || at == std::string::npos || at > end
             ? -1
             : std::stoi(json.substr(at + type.size() + 4));
}

int completedCount(const std::string& json, const std::string& type)
{
  // The opening quote in the key matters: "first_completed" has an underscore before the word, so
  // that table is not mistaken for this one. A type missing from the table gives 0 here, not the
  // -1 of firstCompleted, so the result can be compared as a count.
  const std::size_t table = json.find("\"completed\": {");
  const std::size_t end = json.find('}', table);
  const std::size_t at = json.find("\"" + type + "\": ", table);
  return table == std::string::npos || at == std::string::npos || at > end
             ? 0
             : std::stoi(json.substr(at + type.size() + 4));
}

bool researched(const std::string& json, const std::string& tech)
{
  // The techs stand in an array of plain names, so being listed before the closing bracket is the
  // whole answer. A name found only after the bracket, in another part of the result, does not
  // count.
  const std::size_t list = json.find("\"researched\": [");
  const std::size_t at = json.find("\"" + tech + "\"", list);
  return list != std::string::npos && at != std::string::npos && at < json.find(']', list);
}
#endif

TEST(BramixMatch, AsTerranAgainstAnIdleOpponentItPlaysWithTheGreetingAndNoErrorLine)
{
  // No map is named, so the host's own choice is played. The tag goes into the name of the JSON
  // file, which keeps this run's result apart from those of the other tests in the process.
  const Outcome outcome = bwhost(
      {"--player", std::string("terran:") + BRAMIX_MODULE, "--player", "zerg:idle", "--frames", "5000"}, "terran");
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  EXPECT_NE(outcome.json.find("\"frames\": 5000"), std::string::npos);
  EXPECT_NE(outcome.json.find("\"end\": \"frame-limit\""), std::string::npos);
  EXPECT_EQ(outcome.json.find("\"crashed\": true"), std::string::npos);
  // The whole chat is compared, not searched: an extra line, a missing one or a changed order each
  // fails the test, which is how an error line would show up.
  EXPECT_EQ(chatTexts(outcome.json), (std::vector<std::string>{"gl & hf by bramix bot ver 2.26", SettingsNote}));
}

class BramixOtherRace : public testing::TestWithParam<const char*>
{
};

// The race is the test's parameter and also the tag of the run. The exact comparison means that
// the settings note must be absent here, unlike in the Terran matches.
TEST_P(BramixOtherRace, ItSendsTheTwoLinesAndNothingMore)
{
  const Outcome outcome = bwhost(
      {"--player", std::string(GetParam()) + ":" + BRAMIX_MODULE, "--player", "terran:idle", "--frames", "2000"},
      GetParam());
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  EXPECT_EQ(outcome.json.find("\"crashed\": true"), std::string::npos);
  EXPECT_EQ(chatTexts(outcome.json),
            (std::vector<std::string>{"gl & hf by bramix bot ver 2.26",
                                      "ERROR: the AI currently only supports the Terran race!"}));
}

INSTANTIATE_TEST_SUITE_P(ZergAndProtoss, BramixOtherRace, testing::Values("zerg", "protoss"));

std::string slurp(const std::filesystem::path& path)
{
  // A file that cannot be opened gives an empty string, not an exception, so a cache that was not
  // written shows up as a failed comparison with the version line.
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The walkability file's cells, one a line after the version line.
std::set<std::string> cacheLines(const std::filesystem::path& path)
{
  std::istringstream text(slurp(path));
  std::set<std::string> lines;
  std::string line;
  // This first read takes the version line and drops it, so it is not counted as a cell. The set
  // then makes comparisons independent of the order in which cells were written.
  std::getline(text, line);
  while (std::getline(text, line))
    lines.insert(line);
  return lines;
}

// The numbers of the ground-distance file after its version.
std::size_t groundNumbers(const std::filesystem::path& path)
{
  std::istringstream text(slurp(path));
  long long version = 0, number = 0;
  std::size_t count = 0;
  text >> version;
  // Counting ends at the end of the file or at the first thing that is no number.
  while (text >> number)
    ++count;
  return count;
}

// Its pairs: source x, source y, destination x, destination y, distance.
std::set<std::vector<long long>> groundPairs(const std::filesystem::path& path)
{
  std::istringstream text(slurp(path));
  long long version = 0;
  text >> version;
  std::set<std::vector<long long>> pairs;
  std::vector<long long> pair(5);
  // A pair is inserted only when all five numbers were read, so a tail cut short is left out.
  // Equal pairs fall together in the set.
  while (text >> pair[0] >> pair[1] >> pair[2] >> pair[3] >> pair[4])
    pairs.insert(pair);
  return pairs;
}

TEST(BramixMatch, TheMapCachesComeBackWellFormedAlsoFromACutOrGarbageFile)
{
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory,
  // and the removal makes the first match start without caches.
  const fs::path caches = testing::TempDir() + "bramix_caches_" + std::to_string(getpid());
  fs::remove_all(caches);
  const std::vector<std::string> args = {"--player", std::string("terran:") + BRAMIX_MODULE, "--player", "zerg:idle",
                                         "--frames",  "300", "--keep-caches", caches.string()};
  const Outcome first = bwhost(args, "caches1");
  ASSERT_EQ(first.code, 0) << first.output;
  const std::size_t at = first.json.find("\"map_hash\": \"");
  ASSERT_NE(at, std::string::npos);
  // The key with its colon, space and opening quote is 13 characters long, and the 40 after it are
  // the hash that starts both cache file names.
  const std::string hash = first.json.substr(at + 13, 40);
  const fs::path walkability = caches / (hash + "_walkability.bwta"), ground = caches / (hash + "_grnd_dst.bwta");
  ASSERT_EQ(slurp(walkability).substr(0, 2), "1\n");
  ASSERT_EQ(slurp(ground).substr(0, 2), "1\n");

  // Each stream is a temporary, closed at the end of its statement, so the damaged files are
  // complete on disk before the second match starts. This one holds a bad line and a good cell;
  // the next one holds the version and only three of a pair's five numbers.
  std::ofstream(walkability) << "1\ngarbage here\n3 3 1\n";
  std::ofstream(ground) << "1\n3\n3\n4";
  const Outcome second = bwhost(args, "caches2");
  ASSERT_EQ(second.code, 0) << second.output;
  // The module's notes about the damaged files are looked for in the JSON result, since the run's
  // console output is kept only for the failure messages.
  EXPECT_NE(second.json.find("_walkability.bwta: 1 bad line skipped"), std::string::npos);
  EXPECT_NE(second.json.find("_grnd_dst.bwta: reading stopped at a pair cut short"), std::string::npos);
  EXPECT_EQ(second.json.find("\"crashed\": true"), std::string::npos);
  const std::string walkText = slurp(walkability);
  EXPECT_EQ(walkText.substr(0, 2), "1\n");
  EXPECT_EQ(walkText.find("garbage"), std::string::npos);
  // The newlines on both sides ask for a whole line: "13 3 1" would contain the same digits but
  // does not match.
  EXPECT_NE(walkText.find("\n3 3 1\n"), std::string::npos);
  // The cut pair dropped; what the start asked stands in whole pairs.
  EXPECT_EQ(slurp(ground).substr(0, 2), "1\n");
  // The two counts agree only if the numbers come in whole fives and no pair is repeated. With 12
  // numbers, for instance, there are at most 2 pairs, and 10 is not 12.
  EXPECT_EQ(groundPairs(ground).size() * 5, groundNumbers(ground));
  fs::remove_all(caches);
}


class BramixMapCaches : public testing::TestWithParam<const char*>
{
};

TEST_P(BramixMapCaches, TheStartFillsThemAndTheNextMatchKeepsEveryEntry)
{
  namespace fs = std::filesystem;
  // The map's name is part of the directory, so the instances of this test do not share caches.
  const fs::path caches = testing::TempDir() + "bramix_kept_" + std::to_string(getpid()) + "_" + GetParam();
  fs::remove_all(caches);
  const std::vector<std::string> args = {"--map",
                                         std::string(BRAMIX_MAPS_DIR) + "/" + GetParam() + ".map",
                                         "--player",
                                         std::string("terran:") + BRAMIX_MODULE,
                                         "--player",
                                         "zerg:idle",
                                         "--frames",
                                         "3000",
                                         "--keep-caches",
                                         caches.string()};
  const Outcome first = bwhost(args, "kept1");
  ASSERT_EQ(first.code, 0) << first.output;
  const std::size_t at = first.json.find("\"map_hash\": \"");
  ASSERT_NE(at, std::string::npos);
  const std::string hash = first.json.substr(at + 13, 40);
  const fs::path walkability = caches / (hash + "_walkability.bwta"), ground = caches / (hash + "_grnd_dst.bwta");
  const std::set<std::string> cells = cacheLines(walkability);
  const std::set<std::vector<long long>> pairs = groundPairs(ground);
  EXPECT_FALSE(cells.empty());
  EXPECT_GT(pairs.size(), 5u);  // the natural expansion's search

  // The arguments are the same, the cache directory included, so this match begins with the files
  // the first one left.
  const Outcome second = bwhost(args, "kept2");
  ASSERT_EQ(second.code, 0) << second.output;
  const std::set<std::string> cellsAfter = cacheLines(walkability);
  const std::set<std::vector<long long>> pairsAfter = groundPairs(ground);
  // The check goes one way: the second match may add entries but must keep the old ones. Whole
  // lines are compared, so a cell whose value changed counts as lost, and likewise a pair whose
  // distance changed.
  for (const std::string& cell : cells)
    EXPECT_EQ(cellsAfter.count(cell), 1u) << cell;
  for (const std::vector<long long>& pair : pairs)
    EXPECT_EQ(pairsAfter.count(pair), 1u) << ::testing::PrintToString(pair);
  fs::remove_all(caches);
}

INSTANTIATE_TEST_SUITE_P(EveryMap, BramixMapCaches, testing::Values("Crossing", "Quadrant", "Alliance", "Outpost"));

TEST(BramixMatch, WithItsScvsDeadItConcedesAt4080AndLeavesAt4200)
{
  // Six Zerglings kill the four SCVs mining beside the main at (10, 9), and the fifth the
  // opening trains, and go away before the Command Center falls.
  const std::string scenario = testing::TempDir() + "bramix_loss_" + std::to_string(getpid()) + ".scn";
  // The first attack is ordered one frame after the spawn, when the Zerglings exist, and is
  // repeated at 350 and 500 before the move at 700 takes them away. The temporary stream closes
  // the file at the end of the statement, before the host reads it.
  std::ofstream(scenario) << "bwscenario 1\n"
                             "spawn 100 1 Zerg_Zergling 240 480 6\n"
                             "attack 101 1 240 320 Zerg_Zergling\n"
                             "attack 350 1 240 320 Zerg_Zergling\n"
                             "attack 500 1 240 320 Zerg_Zergling\n"
                             "move 700 1 3600 3600 Zerg_Zergling\n";
  const Outcome outcome = bwhost({"--player", std::string("terran:") + BRAMIX_MODULE, "--player", "zerg:idle",
                                  "--frames", "6000", "--scenario", scenario},
                                 "loss");
  // The scenario is removed before the first assertion, because a failed ASSERT returns from the
  // test at once and would leave the file behind.
  std::remove(scenario.c_str());
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  EXPECT_NE(outcome.json.find("\"end\": \"left\""), std::string::npos);
  EXPECT_NE(outcome.json.find("\"left\": true"), std::string::npos);
  const std::size_t conceded = outcome.json.find("\"frame\": 4080");
  ASSERT_NE(conceded, std::string::npos);
  // Both searches start at the frame of the concession. They give the same position only when the
  // first text after it is the farewell, which ties the words to frame 4080.
  EXPECT_EQ(outcome.json.find("\"text\"", conceded), outcome.json.find("\"text\": \"good game! you win!\"", conceded));
  // The expected count is one more than 4200, the frame in which the module leaves.
  EXPECT_NE(outcome.json.find("\"frames\": 4201"), std::string::npos);
  EXPECT_EQ(chatTexts(outcome.json),
            (std::vector<std::string>{"gl & hf by bramix bot ver 2.26", SettingsNote, "good game! you win!"}));
}

// Every shipped map against an idle opponent of each race, for a tournament's full hour or until
// the module wins.
class BramixFullMatch : public testing::TestWithParam<MapAndRace>
{
};

TEST_P(BramixFullMatch, PlaysUntilItWinsOrTheHourEndsWithTheGreetingAndTheSettingsNoteOnly)
{
  const MapAndRace match = GetParam();
  // No frame limit is passed, so the host's own applies; the checks below expect it at 86400,
  // which is 3600 seconds of 24 frames.
  const Outcome outcome = bwhost({"--map", std::string(BRAMIX_MAPS_DIR) + "/" + match.map + ".map", "--player",
                                  std::string("terran:") + BRAMIX_MODULE, "--player", std::string(match.race) + ":idle"},
                                 std::string("full_") + match.map + "_" + match.race);
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  // The hour's end, unless the module's army wins earlier against the idle opponent.
  const bool won = outcome.json.find("\"end\": \"elimination\"") != std::string::npos &&
                   outcome.json.find("\"winner\": 0,") != std::string::npos;
  // A match the module did not win must have run to the limit. An elimination with another winner
  // therefore fails here, as its end is not the frame limit.
  if (!won)
  {
    EXPECT_NE(outcome.json.find("\"frames\": 86400"), std::string::npos);
    EXPECT_NE(outcome.json.find("\"end\": \"frame-limit\""), std::string::npos);
  }
  EXPECT_EQ(outcome.json.find("\"crashed\": true"), std::string::npos);
  EXPECT_EQ(outcome.json.find("\"left\": true"), std::string::npos);
  EXPECT_EQ(chatTexts(outcome.json), (std::vector<std::string>{"gl & hf by bramix bot ver 2.26", SettingsNote}));
#if !defined(__SANITIZE_ADDRESS__)
  // The opening is checked on Crossing alone; on the other maps the test ends here, with the
  // outcome and the chat already checked.
  if (std::string(match.map) != "Crossing")
    return;
  // The matchup's opening, played: its first buildings and units in order, its research, a
  // second base, and the Supply Depots and the Comsat Station no row asks for.
  const std::string& json = outcome.json;
  const bool zerg = std::string(match.race) == "zerg";
  const std::vector<std::string> order =
      zerg ? std::vector<std::string>{"Terran Barracks", "Terran Academy", "Terran Medic"}
           : std::vector<std::string>{"Terran Factory", "Terran Machine Shop", "Terran Siege Tank Tank Mode"};
  // Starting at -1 makes a type that was never completed fail, since firstCompleted gives -1 for
  // it and the comparison is strict. Completions at frames 3000, 5000 and 7000 pass; two in the
  // same frame do not.
  int previous = -1;
  for (const std::string& type : order)
  {
    const int frame = firstCompleted(json, type);
    EXPECT_GT(frame, previous) << type;
    previous = frame;
  }
  EXPECT_TRUE(researched(json, zerg ? "Stim Packs" : "Tank Siege Mode"));
  EXPECT_GE(completedCount(json, "Terran Command Center"), 2);
  EXPECT_GE(completedCount(json, "Terran Supply Depot"), 5);
  // The ad-hoc manager adds it once the Academy stands.
  const int academy = firstCompleted(json, "Terran Academy");
  // This has to be checked separately: with no Academy the value is -1, and a Comsat Station
  // completed at whatever frame would pass the next comparison.
  EXPECT_GT(academy, 0);
  EXPECT_GT(firstCompleted(json, "Terran Comsat Station"), academy);
#endif
}

// The four maps and three races give 12 matches, each named by nameOf, such as Crossing_zerg, so
// that one can be run by itself with a test filter.
INSTANTIATE_TEST_SUITE_P(EveryMapAndRace, BramixFullMatch,
                         testing::ValuesIn(std::vector<MapAndRace>{
                             {"Crossing", "zerg"}, {"Crossing", "terran"}, {"Crossing", "protoss"},
                             {"Quadrant", "zerg"}, {"Quadrant", "terran"}, {"Quadrant", "protoss"},
                             {"Alliance", "zerg"}, {"Alliance", "terran"}, {"Alliance", "protoss"},
                             {"Outpost", "zerg"}, {"Outpost", "terran"}, {"Outpost", "protoss"}}),
                         nameOf);
}  // namespace

namespace
{
// One chat entry with its frame, sender and audience, for the test that needs more than the bare
// words chatTexts returns.
struct ChatLine
{
  int frame = 0;
  int player = 0;
  bool toAllies = false;
  std::string text;
};

// The JSON result's chat lines, in order.
std::vector<ChatLine> chatLines(const std::string& json)
{
  std::vector<ChatLine> lines;
  const std::size_t chat = json.find("\"chat\": [");
  const std::size_t end = json.find("\"screen\":", chat);
  // Each opening brace starts an entry, which ends at the next closing one. This relies on the
  // entries being flat objects whose texts hold no braces.
  for (std::size_t at = json.find("{", chat); at != std::string::npos && at < end; at = json.find("{", at + 1))
  {
    ChatLine line;
    const std::size_t close = json.find('}', at);
    const std::string entry = json.substr(at, close - at);
    // The offsets are the lengths of the keys with their quotes, colon and space: 9 for the frame,
    // 10 for the player, and 9 for the text, where the value's opening quote is counted too.
    line.frame = std::stoi(entry.substr(entry.find("\"frame\": ") + 9));
    line.player = std::stoi(entry.substr(entry.find("\"player\": ") + 10));
    line.toAllies = entry.find("\"to_allies\": true") != std::string::npos;
    const std::size_t text = entry.find("\"text\": \"") + 9;
    line.text = entry.substr(text, entry.find('"', text) - text);
    lines.push_back(line);
  }
  return lines;
}

// A team game on Alliance: the module and an idle ally against two idle enemies. The scenario
// gives the module an army strong enough to strike early and sets it moving, which ends the
// harassment.
TEST(BramixMatch, InATeamGameTheAttackIsToldToTheAlliesAtTheStrikeAndEvery72FramesOfThePush)
{
  const std::string scenario = testing::TempDir() + "bramix_allies_" + std::to_string(getpid()) + ".scn";
  std::ofstream(scenario) << "bwscenario 1\n"
                             "unit 0 Terran_Marine 600 560 45\n"
                             "move 30 0 620 600 Terran_Marine\n";
  // The number at the end of each player's argument is the team: the module and the Terran idler
  // are on 1, the Zerg and the Protoss on 2. The module comes first, so it is player 0 in the
  // scenario and in the chat.
  const Outcome outcome = bwhost({"--map", std::string(BRAMIX_MAPS_DIR) + "/Alliance.map", "--player",
                                  std::string("terran:") + BRAMIX_MODULE + ":1", "--player", "terran:idle:1",
                                  "--player", "zerg:idle:2", "--player", "protoss:idle:2", "--frames", "36000",
                                  "--scenario", scenario},
                                 "allies");
  std::remove(scenario.c_str());
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  EXPECT_EQ(outcome.json.find("\"crashed\": true"), std::string::npos);
  // Both idle enemies fall.
  EXPECT_NE(outcome.json.find("\"end\": \"elimination\""), std::string::npos);
  std::vector<ChatLine> attacks;
  // Only the module's lines that begin with a colon are kept. The rfind from position 0 can match
  // only at the very start, so the greeting and a colon further on in a text are passed over.
  for (const ChatLine& line : chatLines(outcome.json))
    if (line.player == 0 && line.text.rfind(":", 0) == 0)
      attacks.push_back(line);
  // Without this the loop below would have nothing to check and the test would pass although no
  // attack was told.
  ASSERT_FALSE(attacks.empty()) << outcome.json.substr(outcome.json.find("\"chat\""), 2000);
  for (std::size_t i = 0; i < attacks.size(); ++i)
  {
    const ChatLine& line = attacks[i];
    EXPECT_TRUE(line.toAllies) << line.text;
    int x = -1, y = -1;
    char rest = 0;
    // The trailing %c catches leftovers: ":a 12 34" converts two values, while ":a 12 34x"
    // converts three and fails. Coordinates that could not be read keep their -1 and fail the
    // range check as well.
    EXPECT_EQ(std::sscanf(line.text.c_str(), ":a %d %d%c", &x, &y, &rest), 2) << line.text;
    EXPECT_TRUE(x >= 0 && x < 128 && y >= 0 && y < 112) << line.text;
    // The first is the strike; the push then repeats it on its own beat.
    if (i > 0)
    {
      // The strike may come at any frame, but a repeat must fall on a multiple of 72: 7200 passes
      // and 7201 does not. The frame itself is tested, not the distance from the line before.
      EXPECT_EQ(line.frame % 72, 0) << line.frame << " " << line.text;
    }
  }
}
}  // namespace
