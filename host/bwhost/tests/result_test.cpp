// The match result as the JSON file and the summary line give it, field by field.
#include "ResultWriter.h"

#include <gtest/gtest.h>

using namespace bwhost;

namespace result_text
{
// Sets only what every player needs; the counters, lists and flags keep their defaults, which the
// second player's JSON shows as zeros, empty braces and false.
PlayerResult player(int index, const std::string& name, const std::string& race, const std::string& module,
                    const std::string& result)
{
  PlayerResult p;
  p.index = index;
  p.name = name;
  p.race = race;
  p.module = module;
  p.result = result;
  return p;
}

// Both tests read this one result, so a changed value here must be changed in the expected JSON
// and, where it is shown there, in the summary too.
MatchResult twoPlayers()
{
  MatchResult r;
  r.map = "Duel";
  r.mapHash = "ab12";
  // The largest unsigned 32-bit value: a writer that went through a signed int would print -1.
  r.seed = 4294967295u;
  r.frames = 1234;
  r.end = "elimination";
  // A player's index, not a count: 1 is Bo, whose own result must be set to win separately.
  r.winner = 1;
  PlayerResult a = player(0, "Ann", "Zerg", "z.so", "loss");
  a.crashed = true;
  a.why = "crashed at frame 9";
  // Times go in as microseconds and come out as milliseconds: 2500 is written as 2.500. The start
  // has its own field and stays out of the frame mean.
  a.times.addStart(2500);
  a.times.addFrame(55000);  // each limit's count takes only frames past it
  // Exactly one second counts as over 55 ms but not as over 1 s. With the 55000 before it the mean
  // is 1055000 / 2 = 527500, written 527.500, and the maximum is 1000.000.
  a.times.addFrame(1000000);
  a.mineralsGathered = 8;
  a.gasGathered = 16;
  a.kills = 3;
  a.unitsLost = 4;
  a.supplyUsed = 18;
  a.completed = {{"Zerg_Drone", 5}, {"Zerg_Hatchery", 1}};
  a.firstCompleted = {{"Zerg_Drone", 300}};
  a.researched = {"Burrowing", "Lurker_Aspect"};
  a.upgraded = {{"Zerg_Carapace", 2}};
  a.alive = {{"Zerg_Larva", 3}};
  a.lost = {{"Zerg_Drone", 4}};
  PlayerResult b = player(1, "Bo", "Terran", "idle", "win");
  // Leaving sets no reason, so the JSON has null there and the summary line ends without a colon
  // and text.
  b.left = true;
  // One frame of exactly ten seconds: over 55 ms and over 1 s, but not over 10 s, so the counts
  // are 1, 1 and 0. As the only frame it is mean, p99 and maximum at once.
  b.times.addFrame(10000000);
  // The players are copied in here, so everything set on a and b has to come before this line.
  r.players = {a, b};
  r.chat = {{7, 1, "gl hf", true}};
  // The last value, false, has no place in the JSON: only chat entries carry to_allies.
  r.screen = {{8, 0, "on screen", false}};
  return r;
}

TEST(ResultText, TheJsonHoldsEveryField)
{
  // The whole text is compared, so the order of the keys, the indentation, the three decimals of
  // each time and the final newline are all part of what is fixed here.
  EXPECT_EQ(resultJson(twoPlayers()),
            "{\n"
            "  \"map\": \"Duel\",\n"
            "  \"map_hash\": \"ab12\",\n"
            "  \"seed\": 4294967295,\n"
            "  \"frames\": 1234,\n"
            "  \"end\": \"elimination\",\n"
            "  \"winner\": 1,\n"
            "  \"players\": [\n"
            "    {\n"
            "      \"index\": 0,\n"
            "      \"name\": \"Ann\",\n"
            "      \"race\": \"Zerg\",\n"
            "      \"module\": \"z.so\",\n"
            "      \"result\": \"loss\",\n"
            "      \"crashed\": true,\n"
            "      \"left\": false,\n"
            "      \"reason\": \"crashed at frame 9\",\n"
            "      \"frame_time_ms\": {\n"
            "        \"mean\": 527.500,\n"
            "        \"p99\": 1000.000,\n"
            "        \"max\": 1000.000\n"
            "      },\n"
            "      \"start_time_ms\": 2.500,\n"
            "      \"frames_over_55ms\": 1,\n"
            "      \"frames_over_1s\": 0,\n"
            "      \"frames_over_10s\": 0,\n"
            "      \"minerals_gathered\": 8,\n"
            "      \"gas_gathered\": 16,\n"
            "      \"kills\": 3,\n"
            "      \"units_lost\": 4,\n"
            "      \"supply_used\": 18,\n"
            "      \"completed\": {\n"
            "        \"Zerg_Drone\": 5,\n"
            "        \"Zerg_Hatchery\": 1\n"
            "      },\n"
            "      \"first_completed\": {\n"
            "        \"Zerg_Drone\": 300\n"
            "      },\n"
            "      \"researched\": [\n"
            "        \"Burrowing\",\n"
            "        \"Lurker_Aspect\"\n"
            "      ],\n"
            "      \"upgraded\": {\n"
            "        \"Zerg_Carapace\": 2\n"
            "      },\n"
            "      \"alive\": {\n"
            "        \"Zerg_Larva\": 3\n"
            "      },\n"
            "      \"lost\": {\n"
            "        \"Zerg_Drone\": 4\n"
            "      }\n"
            "    },\n"
            "    {\n"
            "      \"index\": 1,\n"
            "      \"name\": \"Bo\",\n"
            "      \"race\": \"Terran\",\n"
            "      \"module\": \"idle\",\n"
            "      \"result\": \"win\",\n"
            "      \"crashed\": false,\n"
            "      \"left\": true,\n"
            "      \"reason\": null,\n"
            "      \"frame_time_ms\": {\n"
            "        \"mean\": 10000.000,\n"
            "        \"p99\": 10000.000,\n"
            "        \"max\": 10000.000\n"
            "      },\n"
            "      \"start_time_ms\": 0.000,\n"
            "      \"frames_over_55ms\": 1,\n"
            "      \"frames_over_1s\": 1,\n"
            "      \"frames_over_10s\": 0,\n"
            "      \"minerals_gathered\": 0,\n"
            "      \"gas_gathered\": 0,\n"
            "      \"kills\": 0,\n"
            "      \"units_lost\": 0,\n"
            "      \"supply_used\": 0,\n"
            "      \"completed\": {},\n"
            "      \"first_completed\": {},\n"
            "      \"researched\": [],\n"
            "      \"upgraded\": {},\n"
            "      \"alive\": {},\n"
            "      \"lost\": {}\n"
            "    }\n"
            "  ],\n"
            "  \"chat\": [\n"
            "    {\n"
            "      \"frame\": 7,\n"
            "      \"player\": 1,\n"
            "      \"text\": \"gl hf\",\n"
            "      \"to_allies\": true\n"
            "    }\n"
            "  ],\n"
            "  \"screen\": [\n"
            "    {\n"
            "      \"frame\": 8,\n"
            "      \"player\": 0,\n"
            "      \"text\": \"on screen\"\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

// Names, races and results are padded so that the columns line up. Frame times have two decimals
// here and the start time one, against three in the JSON, and a reason follows the counts after a
// colon.
TEST(ResultText, TheSummaryNamesTheWinnerAndEachPlayersTimes)
{
  MatchResult r = twoPlayers();
  EXPECT_EQ(resultSummary(r),
            "Duel: Bo (player 1) won by elimination at frame 1234\n"
            "  0 Ann                  Zerg    loss frame ms mean 527.50 p99 1000.00 max 1000.00, onStart 2.5 ms, over "
            "55ms/1s/10s 1/0/0: crashed at frame 9\n"
            "  1 Bo                   Terran  win  frame ms mean 10000.00 p99 10000.00 max 10000.00, onStart 0.0 ms, "
            "over 55ms/1s/10s 1/1/0\n");
  // -1 stands for no winner. The players' own results stay as they were, since only the first line
  // and the JSON's winner are looked at below.
  r.winner = -1;
  r.end = "frame-limit";
  const std::string summary = resultSummary(r);
  // Cut at the first newline, because the player lines were already compared in full above.
  EXPECT_EQ(summary.substr(0, summary.find('\n')), "Duel: no winner (frame-limit) at frame 1234");
  // The search text includes the comma and newline, so null must be the whole value, without
  // quotes.
  EXPECT_NE(resultJson(r).find("\"winner\": null,\n"), std::string::npos);
}
}  // namespace result_text
