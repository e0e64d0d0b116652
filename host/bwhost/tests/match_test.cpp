// bwhost end to end: whole matches with the example module and its faulty copies, read
// back through the exit code, the JSON result and the snapshot files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
const std::string kModules = BWHOST_MODULES;
const std::string kMaps = BWHOST_MAPS;
const std::string kDuel = kMaps + "/fixtures/open-duel.map";

std::string module(const std::string& name)
{
  return kModules + (name == "example" ? "/ExampleModule.so" : "/bwhost_" + name + ".so");
}

struct Outcome
{
  int code = -1;
  std::string output;  // stdout and stderr
  std::string json;
};

// Per test process, so that builds testing at once never share a file.
std::string tempPath(const std::string& name)
{
  return testing::TempDir() + "bwhost_" + std::to_string(getpid()) + "_" + name;
}

std::string slurp(const std::string& path)
{
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string quote(const std::string& s)
{
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Outcome bwhost(std::vector<std::string> args, const std::string& tag)
{
  std::string json = tempPath(tag + ".json");
  std::remove(json.c_str());
  std::string cmd = quote(BWHOST_BIN);
  for (const std::string& a : args)
    cmd += " " + quote(a);
  cmd += " --json " + quote(json) + " 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    r.output.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.json = slurp(json);
  std::remove(json.c_str());
  return r;
}

// The JSON of player `index` (from its "index" key to the next player's).
std::string player(const std::string& json, int index)
{
  size_t at = json.find("\"index\": " + std::to_string(index) + ",");
  if (at == std::string::npos)
    return "";
  size_t next = json.find("\"index\": ", at + 1);
  size_t chat = json.find("\"chat\": [", at);
  return json.substr(at, std::min(next, chat) - at);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int intField(const std::string& json, const std::string& key)
{
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\": (-?[0-9]+)")))
    return -1;
  return std::stoi(m[1]);
}

// The result without the wall-clock fields, which no two runs share.
std::string withoutTimes(const std::string& json)
{
  std::string s = std::regex_replace(json, std::regex("\"frame_time_ms\": \\{[^}]*\\}"), "");
  return std::regex_replace(s, std::regex("\"(start_time_ms|frames_over_[0-9a-z]+)\": [0-9.]+"), "");
}
}  // namespace

TEST(Match, ExampleMinesTrainsChatsAndIsSeeded)
{
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle", "--observer",
                  "protoss:" + module("example"), "--frames", "700", "--seed", "77", "--say", "0:5:hello there"},
                 "example");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(has(r.json, "\"end\": \"frame-limit\"")) << r.json;
  EXPECT_TRUE(has(r.json, "\"winner\": null"));
  EXPECT_EQ(intField(r.json, "frames"), 700);
  EXPECT_EQ(intField(r.json, "seed"), 77);
  std::string me = player(r.json, 0);
  EXPECT_TRUE(has(me, "\"result\": \"draw\""));
  EXPECT_GT(intField(me, "minerals_gathered"), 60) << me;
  EXPECT_EQ(intField(me, "Terran SCV"), 5) << me;  // four at the start and the one it trained
  EXPECT_EQ(intField(me, "Terran Command Center"), 1);
  EXPECT_TRUE(has(me, "\"frame_time_ms\": {"));
  EXPECT_TRUE(has(r.json, "\"text\": \"seed 77 rand "));  // the seed seam reaches the module
  EXPECT_TRUE(has(r.json, "\"text\": \"typed hello there\""));
  EXPECT_TRUE(has(r.json, "\"frame\": 10,\n      \"player\": 0,\n      \"text\": \"gl hf\",\n      \"to_allies\": false"))
      << r.json;
  EXPECT_TRUE(has(r.output, "no winner (frame-limit) at frame 700")) << r.output;
  std::string observer = player(r.json, 2);
  EXPECT_TRUE(has(observer, "\"result\": \"draw\""));
  EXPECT_TRUE(has(observer, "\"completed\": {}")) << observer;  // an observer has no units
}

TEST(Match, TwoCopiesOfOneModuleReplayExactlyFromTheSeed)
{
  std::vector<std::string> args = {"--map", kDuel, "--player", "terran:" + module("example"), "--player",
                                   "zerg:" + module("example"), "--frames", "400", "--seed", "5", "--quiet"};
  Outcome a = bwhost(args, "mirror_a");
  Outcome b = bwhost(args, "mirror_b");
  ASSERT_EQ(a.code, 0) << a.output;
  ASSERT_EQ(b.code, 0) << b.output;
  EXPECT_EQ(withoutTimes(a.json), withoutTimes(b.json));
  EXPECT_GT(intField(player(a.json, 1), "minerals_gathered"), 60);
  EXPECT_TRUE(has(player(a.json, 1), "\"name\": \"ExampleModule (2)\""));
  EXPECT_EQ(a.output, "");
}

TEST(Match, FailingModulesLoseAndTheMatchEndsCleanly)
{
  struct Case
  {
    const char* module;
    const char* end;
    const char* flag;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"crash", "crash", "\"crashed\": true", {}},
      {"throw", "crash", "\"crashed\": true", {}},
      {"leave", "left", "\"left\": true", {}},
      {"hang", "time-limit", "\"crashed\": false", {"--time-limits", "50:1000,300:1"}},
      {"slow", "time-limit", "\"crashed\": false", {"--time-limits", "15:5"}},
  };
  for (const Case& c : cases)
  {
    std::vector<std::string> args = {"--map", kDuel, "--player", "zerg:" + module(c.module), "--player",
                                     "terran:" + module("example"), "--frames", "300"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    Outcome r = bwhost(args, std::string("fault_") + c.module);
    ASSERT_EQ(r.code, 0) << c.module << "\n" << r.output;
    EXPECT_TRUE(has(r.json, std::string("\"end\": \"") + c.end + "\"")) << c.module << "\n" << r.json;
    EXPECT_EQ(intField(r.json, "winner"), 1) << c.module;
    EXPECT_TRUE(has(player(r.json, 0), "\"result\": \"loss\"")) << c.module;
    EXPECT_TRUE(has(player(r.json, 0), c.flag)) << c.module;
    EXPECT_TRUE(has(player(r.json, 1), "\"result\": \"win\"")) << c.module;
    EXPECT_LT(intField(r.json, "frames"), 300) << c.module;
  }
}

TEST(Match, SnapshotShowsMapAndEachPlayersView)
{
  std::string png = tempPath("snap.png");
  std::remove(png.c_str());
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle", "--frames",
                  "60", "--snapshot", "50:" + png},
                 "snapshot");
  ASSERT_EQ(r.code, 0) << r.output;
  std::string bytes = slurp(png);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  EXPECT_EQ(be32(16), 3u * 256 + 2 * 4);  // the map and two players' views of a 64-tile map
  EXPECT_EQ(be32(20), 256u);
  std::remove(png.c_str());
}

TEST(Match, ScenarioSpawnsAndOrdersScriptedUnits)
{
  std::string scenario = tempPath("rush.txt");
  std::ofstream(scenario) << "bwscenario 1\nunit 1 Zerg_Zergling 1000 1000 2\nspawn 40 1 Zerg_Zergling 1200 1200 "
                             "6\nattack 50 1 300 300 Zerg_Zergling\n";
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle", "--frames",
                  "120", "--scenario", scenario},
                 "scenario");
  ASSERT_EQ(r.code, 0) << r.output;
  std::string idle = player(r.json, 1);
  EXPECT_EQ(intField(idle, "Zerg Zergling"), 8) << idle;
  EXPECT_TRUE(has(idle, "\"first_completed\": {\n        \"Zerg Drone\": 0,")) << idle;

  std::ofstream(scenario) << "bwscenario 1\nspawn 40 5 Zerg_Zergling 1 1\n";
  Outcome bad = bwhost({"--map", kDuel, "--player", "terran:idle", "--scenario", scenario}, "scenario_bad");
  EXPECT_EQ(bad.code, 2);
  EXPECT_TRUE(has(bad.output, scenario + ":2: there is no player 5")) << bad.output;
  std::remove(scenario.c_str());
}

TEST(Match, BadInputExitsWithTwoAndAClearMessage)
{
  struct Case
  {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--player", "zerg:idle", "--map", "/nonexistent.map"}, "/nonexistent.map"},
      {{"--player", "zerg:/nonexistent/module.so"}, "cannot read the module library '/nonexistent/module.so'"},
      {{"--map", kDuel, "--player", "zerg:idle", "--player", "zerg:idle", "--player", "zerg:idle"},
       "has 2 start locations, not enough for 3 players"},
      {{"--player", "dwarf:idle"}, "race 'dwarf'"},
  };
  for (const Case& c : cases)
  {
    Outcome r = bwhost(c.args, "bad");
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_TRUE(has(r.output, c.message)) << c.message << "\n" << r.output;
  }
}

TEST(Match, EveryShippedMapWithAllItsStartsAndTheTeamMap)
{
  struct Case
  {
    const char* map;
    int players;
    bool teams;
  };
  const Case cases[] = {{"Crossing", 2, false}, {"Outpost", 2, false}, {"Quadrant", 4, false},
                        {"Alliance", 4, false}, {"Alliance", 4, true}};
  for (const Case& c : cases)
  {
    std::vector<std::string> args = {"--map", kMaps + "/" + c.map + ".map", "--frames", "200", "--quiet"};
    for (int i = 0; i < c.players; ++i)
    {
      std::string team = c.teams ? ":" + std::to_string(1 + i / 2) : "";
      args.push_back("--player");
      args.push_back((i % 2 ? "terran:" : "zerg:") + module("example") + team);
    }
    Outcome r = bwhost(args, std::string("map_") + c.map);
    ASSERT_EQ(r.code, 0) << c.map << "\n" << r.output;
    EXPECT_TRUE(has(r.json, "\"end\": \"frame-limit\"")) << c.map;
    for (int i = 0; i < c.players; ++i)
      EXPECT_GT(intField(player(r.json, i), "minerals_gathered"), 50) << c.map << " player " << i;
  }
}
