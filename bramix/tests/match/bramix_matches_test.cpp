// The finished module in whole matches through bwhost: against an idle opponent on every shipped
// map and race, and against the Zerg module. Each result is printed and recorded; the sanitizer
// build plays the idle opponents on Crossing only, for fewer frames. The checks are outcomes, not
// frames: the module walks some sets in the order of object addresses (the Arbitrator's offers go
// by controller), so a match's course replays exactly only in one build, and shifts with any
// change to what the module or the platform allocates.
#include "Bwhost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr int IdleFrames = 24000;
#else
constexpr int IdleFrames = 36000;
#endif

// The text after "key": up to the next comma, brace or quote, without the quotes.
std::string field(const std::string& json, const std::string& key)
{
  std::size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos)
    return "";
  at += key.size() + 4;
  if (json[at] == '"')
    return json.substr(at + 1, json.find('"', at + 1) - at - 1);
  return json.substr(at, json.find_first_of(",}\n", at) - at);
}

// "MAP: end, winner W, frame F", the line a run leaves in the log and the test's properties.
std::string reportResult(const std::string& name, const Outcome& outcome)
{
  const std::string line = name + ": " + field(outcome.json, "end") + ", winner " + field(outcome.json, "winner") +
                           ", frame " + field(outcome.json, "frames");
  std::printf("%s\n", line.c_str());
  testing::Test::RecordProperty("result", line);
  return line;
}

class BramixIdleOpponent : public testing::TestWithParam<MapAndRace>
{
};

TEST_P(BramixIdleOpponent, NeverCrashesAndOnCrossingWinsByElimination)
{
  const MapAndRace match = GetParam();
  const Outcome outcome = bwhost({"--map", std::string(BRAMIX_MAPS_DIR) + "/" + match.map + ".map", "--player",
                                  std::string("terran:") + BRAMIX_MODULE, "--player", std::string(match.race) + ":idle",
                                  "--frames", std::to_string(IdleFrames)},
                                 std::string("idle_") + match.map + "_" + match.race);
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  const std::string result = reportResult(std::string(match.map) + " against an idle " + match.race, outcome);
  EXPECT_EQ(outcome.json.find("\"crashed\": true"), std::string::npos) << result;
  EXPECT_EQ(outcome.json.find("\"left\": true"), std::string::npos) << result;
  if (std::string(match.map) == "Crossing")
  {
    EXPECT_EQ(field(outcome.json, "end"), "elimination") << result;
    EXPECT_EQ(field(outcome.json, "winner"), "0") << result;
  }
}

const std::vector<MapAndRace> IdleMatches = {
    {"Crossing", "zerg"}, {"Crossing", "terran"}, {"Crossing", "protoss"},
#if !defined(__SANITIZE_ADDRESS__)
    {"Quadrant", "zerg"}, {"Quadrant", "terran"}, {"Quadrant", "protoss"},
    {"Alliance", "zerg"}, {"Alliance", "terran"}, {"Alliance", "protoss"},
    {"Outpost", "zerg"},  {"Outpost", "terran"},  {"Outpost", "protoss"},
#endif
};

INSTANTIATE_TEST_SUITE_P(EveryMapAndRace, BramixIdleOpponent, testing::ValuesIn(IdleMatches), nameOf);

// The JSON result's player record with the index, and all that follows it.
std::string playerRecord(const std::string& json, int index)
{
  const std::size_t at = json.find("\"index\": " + std::to_string(index) + ",");
  return at == std::string::npos ? "" : json.substr(at);
}

// The field of the JSON result's player record with the index.
std::string playerField(const std::string& json, int index, const std::string& key)
{
  return field(playerRecord(json, index), key);
}

// How many units of the type the player record's count object (such as "alive") holds.
int playerCount(const std::string& json, int index, const std::string& object, const std::string& type)
{
  const std::string record = playerRecord(json, index);
  const std::size_t at = record.find("\"" + object + "\": {");
  if (at == std::string::npos)
    return -1;
  return std::atoi(field(record.substr(at, record.find('}', at) - at), type).c_str());
}

// Eight Zealots of an idle Protoss player come from the map's middle at frame 4500 and attack the
// main until 7700 (zealot_rush.scenario): the module holds, loses no match to them, and they die.
// Holding is an outcome, not a count: by RushHeldBy every Zealot is dead and the module still has
// a Command Center and SCVs to mine with; how many it has kept or built is its play.
constexpr int RushHeldBy = 12000;

TEST(BramixAgainstAZealotRush, OnCrossingTheModuleHoldsAndTheZealotsDie)
{
  const Outcome outcome = bwhost({"--map", std::string(BRAMIX_MAPS_DIR) + "/Crossing.map", "--player",
                                  std::string("terran:") + BRAMIX_MODULE, "--player", "protoss:idle", "--frames",
                                  std::to_string(RushHeldBy), "--scenario",
                                  std::string(BRAMIX_SCENARIOS_DIR) + "/zealot_rush.scenario"},
                                 "zealot_rush");
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  const std::string result = reportResult("Crossing against an 8-Zealot rush", outcome);
  const std::string losses = "units lost: the module " + playerField(outcome.json, 0, "units_lost") + ", the rush " +
                             playerField(outcome.json, 1, "units_lost");
  const int centers = playerCount(outcome.json, 0, "alive", "Terran Command Center");
  const int scvs = playerCount(outcome.json, 0, "alive", "Terran SCV");
  const std::string standing =
      "at the end the module has " + std::to_string(centers) + " Command Centers and " + std::to_string(scvs) + " SCVs";
  std::printf("%s\n%s\n", losses.c_str(), standing.c_str());
  testing::Test::RecordProperty("losses", losses);
  testing::Test::RecordProperty("standing", standing);
  EXPECT_EQ(outcome.json.find("\"crashed\": true"), std::string::npos) << result;
  // The match reaches the frame: the counts below are the module's standing at RushHeldBy.
  EXPECT_EQ(field(outcome.json, "end"), "frame-limit") << result;
  EXPECT_EQ(field(outcome.json, "frames"), std::to_string(RushHeldBy)) << result;
  // Every Zealot of the rush is dead; the idle player's Probes are no part of it.
  EXPECT_EQ(playerCount(outcome.json, 1, "lost", "Protoss Zealot"), 8) << losses;
  EXPECT_EQ(playerCount(outcome.json, 1, "alive", "Protoss Zealot"), 0) << losses;
  // And the module holds: at least one Command Center stands and it still has SCVs to mine.
  EXPECT_GE(centers, 1) << standing;
  EXPECT_GT(scvs, 0) << standing;
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(BramixAgainstTarnwheel, OnCrossingNeitherModuleCrashes)
{
  const Outcome outcome = bwhost({"--map", std::string(BRAMIX_MAPS_DIR) + "/Crossing.map", "--player",
                                  std::string("terran:") + BRAMIX_MODULE, "--player",
                                  std::string("zerg:") + TARNWHEEL_MODULE, "--frames", "24000"},
                                 "tarnwheel");
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  const std::string result = reportResult("Crossing against Tarnwheel", outcome);
  EXPECT_EQ(outcome.json.find("\"crashed\": true"), std::string::npos) << result;
  EXPECT_NE(field(outcome.json, "end"), "crash") << result;
  EXPECT_NE(field(outcome.json, "end"), "time-limit") << result;
}
#endif
}  // namespace
