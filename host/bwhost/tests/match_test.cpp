// bwhost end to end: whole matches with the example module and its faulty copies, read
// back through the exit code, the JSON result, the snapshot files and the game folders.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <chrono>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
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

// `env`: NAME=VALUE settings for bwhost's environment. `before`: shell commands run first in
// the shell that then becomes bwhost (its $$ is bwhost's process id). `wrapper`: a command that
// runs bwhost. Without a --json of the caller's, the result is read from a file of the test's.
// Without --time-limits of the caller's a player gets an hour a frame, so that no match here is
// lost on time however busy the machine is; `defaultTimeLimits` leaves bwhost's own.
Outcome bwhost(std::vector<std::string> args, const std::string& tag, const std::string& env = "",
               const std::string& before = "", const std::string& wrapper = "", bool defaultTimeLimits = false)
{
  if (!defaultTimeLimits && std::find(args.begin(), args.end(), "--time-limits") == args.end())
    args.insert(args.end(), {"--time-limits", "3600000:10000000"});
  const bool ownJson = std::find(args.begin(), args.end(), "--json") == args.end();
  std::string json = tempPath(tag + ".json");
  std::remove(json.c_str());
  std::string cmd = (env.empty() ? "" : "env " + env + " ") + wrapper + (wrapper.empty() ? "" : " ") +
                    quote(BWHOST_BIN);
  if (!before.empty())
    cmd = before + "; exec " + cmd;
  for (const std::string& a : args)
    cmd += " " + quote(a);
  if (ownJson)
    cmd += " --json " + quote(json);
  cmd += " 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    r.output.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (ownJson)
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

// Plain string scanning: std::regex draws false warnings from the sanitizer build's compiler.
std::vector<std::string> lines(const std::string& text)
{
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

// The whole number after the first "key": in the text; -1 when there is none.
int intField(const std::string& json, const std::string& key)
{
  size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos)
    return -1;
  at += key.size() + 4;
  size_t end = json.find_first_not_of("-0123456789", at);
  std::string digits = json.substr(at, end - at);
  return digits.empty() || digits == "-" ? -1 : std::stoi(digits);
}

// The keys of the lines indented by exactly `indent` spaces, in order.
std::vector<std::string> keysAt(const std::string& json, int indent)
{
  std::vector<std::string> keys;
  for (const std::string& line : lines(json))
  {
    if (line.size() <= static_cast<size_t>(indent) + 1 || line.compare(0, indent, std::string(indent, ' ')) != 0 ||
        line[indent] != '"')
      continue;
    size_t close = line.find("\": ", indent + 1);
    if (close != std::string::npos)
      keys.push_back(line.substr(indent + 1, close - indent - 1));
  }
  return keys;
}

// The rest of the line after the first "key":, without a comma and quotes.
std::string valueOf(const std::string& text, const std::string& key)
{
  size_t at = text.find("\"" + key + "\": ");
  if (at == std::string::npos)
    return "";
  at += key.size() + 4;
  std::string v = text.substr(at, text.find('\n', at) - at);
  if (!v.empty() && v.back() == ',')
    v.pop_back();
  return v.size() >= 2 && v.front() == '"' ? v.substr(1, v.size() - 2) : v;
}

// The players who put `text` on their screens.
std::set<int> screenPlayers(const std::string& json, const std::string& text)
{
  std::set<int> players;
  std::vector<std::string> screen = lines(json.substr(json.find("\"screen\": [")));
  for (size_t i = 0; i + 1 < screen.size(); ++i)
    if (has(screen[i], "\"player\": ") && valueOf(screen[i + 1], "text") == text)
      players.insert(std::stoi(valueOf(screen[i], "player")));
  return players;
}

// The result without the wall-clock fields, which no two runs share.
std::string withoutTimes(const std::string& json)
{
  std::string out;
  bool inTimes = false;
  for (const std::string& line : lines(json))
  {
    if (has(line, "\"frame_time_ms\": {"))
      inTimes = true;
    bool skip = inTimes || has(line, "\"start_time_ms\": ") || has(line, "\"frames_over_");
    if (inTimes && has(line, "}"))
      inTimes = false;
    if (!skip)
      out += line + "\n";
  }
  return out;
}
}  // namespace

TEST(Match, ExampleMinesTrainsChatsAndIsSeeded)
{
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle", "--observer",
                  "protoss:" + module("example"), "--frames", "700", "--seed", "77", "--say", "0:5:hello there", "--say",
                      "0:6:\xff\xed\xa0\x80 \xc3\xa9"},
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
  // The seed seam reaches the module, and its C library generator starts from srand(seed).
  std::srand(77);
  std::string seeded = "seed 77 rand " + std::to_string(std::rand() % 1000);
  EXPECT_EQ(screenPlayers(r.json, seeded), (std::set<int>{0, 2})) << seeded;
  EXPECT_TRUE(has(r.json, "\"text\": \"typed hello there\""));
  // Bytes that are not UTF-8 reach the JSON as U+FFFD, the valid ones as they are.
  EXPECT_TRUE(has(r.json, "\"text\": \"typed \\ufffd\\ufffd\\ufffd\\ufffd \xc3\xa9\""));
  EXPECT_TRUE(has(r.json, "\"frame\": 10,\n      \"player\": 0,\n      \"text\": \"gl hf\",\n      \"to_allies\": false"))
      << r.json;
  EXPECT_TRUE(has(r.output, "no winner (frame-limit) at frame 700")) << r.output;
  std::string observer = player(r.json, 2);
  EXPECT_TRUE(has(observer, "\"result\": \"draw\""));
  EXPECT_TRUE(has(observer, "\"completed\": {}")) << observer;  // an observer has no units
  EXPECT_EQ(screenPlayers(r.json, "force Observers"), std::set<int>{2});
  EXPECT_EQ(screenPlayers(r.json, "force none"), std::set<int>{0});  // no teams: every player on its own
  EXPECT_EQ(screenPlayers(r.json, "sees 0 allied units, 0 enemy units"), (std::set<int>{0, 2}));

  // The result's keys, exactly and in order.
  EXPECT_EQ(keysAt(r.json, 2), (std::vector<std::string>{"map", "map_hash", "seed", "frames", "end", "winner", "players",
                                                         "chat", "screen"}));
  EXPECT_EQ(keysAt("\n      " + me, 6),
            (std::vector<std::string>{"index", "name", "race", "module", "result", "crashed", "left", "reason", "frame_time_ms",
                                      "start_time_ms", "frames_over_55ms", "frames_over_1s", "frames_over_10s",
                                      "minerals_gathered", "gas_gathered", "kills", "units_lost", "supply_used",
                                      "completed", "first_completed", "researched", "upgraded", "alive", "lost"}));
  std::string times = me.substr(me.find("\"frame_time_ms\": {"));
  EXPECT_EQ(keysAt(times.substr(0, times.find('}')), 8), (std::vector<std::string>{"mean", "p99", "max"}));
  std::string chat = r.json.substr(r.json.find("\"chat\": ["));
  std::vector<std::string> chatKeys = keysAt(chat.substr(0, chat.find("\"screen\": [")), 6);
  chatKeys.resize(4);
  EXPECT_EQ(chatKeys, (std::vector<std::string>{"frame", "player", "text", "to_allies"}));
  std::vector<std::string> screenKeys = keysAt(r.json.substr(r.json.find("\"screen\": [")), 6);
  screenKeys.resize(3);
  EXPECT_EQ(screenKeys, (std::vector<std::string>{"frame", "player", "text"}));
}

TEST(Match, TeamsShareVisionAndAllyChatObserversPlayApart)
{
  std::vector<std::string> args = {"--map", kMaps + "/Alliance.map", "--frames", "40"};
  for (int i = 0; i < 4; ++i)
  {
    args.push_back("--player");
    args.push_back((i % 2 ? "terran:" : "zerg:") + module("example") + ":" + std::to_string(1 + i / 2));
  }
  args.push_back("--observer");
  args.push_back("terran:" + module("example"));
  Outcome r = bwhost(args, "teams");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(screenPlayers(r.json, "force Team 1"), (std::set<int>{0, 1}));
  EXPECT_EQ(screenPlayers(r.json, "force Team 2"), (std::set<int>{2, 3}));
  EXPECT_EQ(screenPlayers(r.json, "force Observers"), std::set<int>{4});
  // Ally chat reaches the ally only; open chat reaches everyone else.
  EXPECT_EQ(screenPlayers(r.json, "heard ExampleModule: to my allies"), std::set<int>{1});
  EXPECT_EQ(screenPlayers(r.json, "heard ExampleModule (4): to my allies"), std::set<int>{2});
  EXPECT_EQ(screenPlayers(r.json, "heard ExampleModule: gl hf"), (std::set<int>{1, 2, 3, 4}));
  EXPECT_TRUE(has(r.json, "\"player\": 0,\n      \"text\": \"to my allies\",\n      \"to_allies\": true")) << r.json;
  // Each team sees its ally's start units (a Terran's 5, a Zerg's 9) from across the map, no enemy's.
  EXPECT_EQ(screenPlayers(r.json, "sees 5 allied units, 0 enemy units"), (std::set<int>{0, 2}));
  EXPECT_EQ(screenPlayers(r.json, "sees 9 allied units, 0 enemy units"), (std::set<int>{1, 3}));
  EXPECT_EQ(screenPlayers(r.json, "sees 0 allied units, 0 enemy units"), std::set<int>{4});
}

// A player's process shares its copy of the world with the module, which can corrupt it or
// write to the host itself: whatever it sends that does not fit drops that player alone.
TEST(Match, APlayerSendingWhatTheHostCannotTakeLosesAsCrashed)
{
  struct Case
  {
    const char* module;
    const char* env;
    const char* reason;
  };
  const Case cases[] = {
      {"forge", "", "sent a bad "},
      {"example", "BWHOST_TEST_DIVERGE=0:25", "its state hash differs from the host's at frame 30"},
  };
  for (const Case& c : cases)
  {
    Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module(c.module), "--player",
                        "zerg:" + module("example"), "--frames", "200", "--hash-every", "10"},
                       "refused", c.env);
    ASSERT_EQ(r.code, 0) << c.module << "\n" << r.output;
    EXPECT_TRUE(has(r.json, "\"end\": \"crash\"")) << r.json;
    EXPECT_EQ(intField(r.json, "winner"), 1) << r.json;
    std::string me = player(r.json, 0);
    EXPECT_TRUE(has(me, "\"crashed\": true")) << me;
    EXPECT_TRUE(has(valueOf(me, "reason"), c.reason)) << me;
    EXPECT_TRUE(has(player(r.json, 1), "\"reason\": null")) << r.json;
  }
}

TEST(Match, AHostThatDisagreesWithEveryPlayerFailsLoudly)
{
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player",
                      "zerg:" + module("example"), "--frames", "200", "--hash-every", "10"},
                     "diverge", "BWHOST_TEST_DIVERGE=host:25");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_TRUE(has(r.output, "bwhost: internal failure: the simulations diverged at frame 30: every player's state "
                            "hash differs from the host's"))
      << r.output;
  EXPECT_EQ(r.json, "");  // no result for a match that did not happen as played
}

// bwhost with `args`, NAME=VALUE `env` added to its environment and its output in `output`, run
// from here; the largest resident set of its match in MB, -1 when bwhost failed. What wait4 gives
// for bwhost covers the players it reaped and none of the earlier tests' matches.
long largestResidentMb(const std::vector<std::string>& args, const std::string& env, const std::string& output)
{
  std::vector<char*> argv{const_cast<char*>(BWHOST_BIN)};
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::string setting = env;
  const pid_t child = fork();
  if (child == 0)
  {
    if (!setting.empty())
      putenv(&setting[0]);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(out, 2);
    execv(BWHOST_BIN, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss / 1024;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer keeps freed memory a while and shadows the rest: a small quarantine, more room.
constexpr long kMemoryBoundMb = 128;
std::string memoryEnv()
{
  const char* options = std::getenv("ASAN_OPTIONS");
  return "ASAN_OPTIONS=" + std::string(options != nullptr && *options != '\0' ? std::string(options) + ":" : "") +
         "quarantine_size_mb=8";
}
#else
constexpr long kMemoryBoundMb = 64;
std::string memoryEnv() { return ""; }
#endif

// 100 chat and 100 screen lines of 104 characters a frame: 40 MB of text per 2,000 frames.
void playTheFloods()
{
  const std::string json = tempPath("spam.json"), output = tempPath("spam.out");
  const long largest = largestResidentMb({"--map", kDuel, "--player", "terran:" + module("spam"), "--player",
                                          "zerg:" + module("example"), "--frames", "20000", "--quiet", "--time-limits",
                                          "3600000:10000000", "--json", json},
                                         memoryEnv(), output);
  Outcome r;
  r.json = slurp(json);
  r.output = slurp(output);
  std::remove(json.c_str());
  std::remove(output.c_str());
  ASSERT_GE(largest, 0) << r.output;
  EXPECT_TRUE(has(r.json, "\"end\": \"frame-limit\"")) << r.output;
  EXPECT_TRUE(has(r.json, "\"text\": \"99 " + std::string(100, 'x') + "\""));
  std::printf("largest resident set: %ld MB\n", largest);
  EXPECT_LE(largest, kMemoryBoundMb);
  EXPECT_GT(intField(player(r.json, 1), "minerals_gathered"), 1000);
}

// The kernel counts in bwhost's resident set that of the process that started it, and this test
// process grows with the tests before (the sanitizer's quarantine): so the match is started from
// a process started afresh for it.
TEST(Match, ChatAndScreenFloodsKeepMemoryBounded)
{
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        playTheFloods();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "")
      << "the flood match failed in its own process (its largest resident set is above)";
}

// A module that takes all the memory it can loses as crashed; the others play on. The limit is
// on the address space, which the hog fills without touching it, so the test costs no memory.
TEST(Match, APlayerOutOfMemoryLosesAsCrashedAndTheOthersPlayOn)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build sets no memory limit";
#endif
  namespace fs = std::filesystem;
  struct Case
  {
    const char* module;
    std::vector<std::string> extra;
    long limitMb;  // 0: not noted by the module
    std::string reason;
  };
  const Case cases[] = {
      {"hog", {}, 4096, "ran out of memory: an allocation failed at the memory limit of 4096 MB (--memory-limit)"},
      {"hog", {"--memory-limit", "1500"}, 1500,
       "ran out of memory: an allocation failed at the memory limit of 1500 MB (--memory-limit)"},
      {"starve", {}, 0, "the player process died"},
      // A terabyte, asked for by a static initialiser as the library loads.
      {"loadhog", {}, 0, "ran out of memory: an allocation failed at the memory limit of 4096 MB (--memory-limit)"},
  };
  for (const Case& c : cases)
  {
    fs::path games = tempPath("hog");
    fs::remove_all(games);
    std::vector<std::string> args = {"--map", kMaps + "/Quadrant.map", "--player", "terran:" + module("example"),
                                     "--player", "zerg:" + module(c.module), "--player", "zerg:" + module("example"),
                                     "--frames", "250", "--game-dir", games.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    Outcome r = bwhost(args, "hog");
    ASSERT_EQ(r.code, 0) << c.module << "\n" << r.output;
    EXPECT_TRUE(has(r.json, "\"end\": \"frame-limit\"")) << r.json;
    std::string hog = player(r.json, 1);
    EXPECT_TRUE(has(hog, "\"crashed\": true")) << hog;
    EXPECT_EQ(valueOf(hog, "reason"), c.reason) << hog;
    EXPECT_FALSE(has(r.output, "terminate called")) << c.module << "\n" << r.output;
    for (int i : {0, 2})
    {
      EXPECT_TRUE(has(player(r.json, i), "\"result\": \"draw\"")) << i;
      EXPECT_GT(intField(player(r.json, i), "minerals_gathered"), 50) << i;
    }
    if (c.limitMb > 0)
    {
      // Its last allocation of 16 MB did not fit under the limit.
      long kb = -1;
      std::ifstream(games / "player-1" / "hoarded.txt") >> kb;
      EXPECT_LE(kb, c.limitMb << 10) << c.extra.size();
      EXPECT_GT(kb, (c.limitMb - 17) << 10) << c.extra.size();
    }
    fs::remove_all(games);
  }
}

// A limit below what every player reserves is refused, naming that reservation; at that
// reservation, below what a player needs to play, each loses at its start by the limit.
TEST(Match, AMemoryLimitBelowWhatAPlayerNeedsIsRefusedOrNamedAsTheReason)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build sets no memory limit";
#endif
  auto play = [](int limitMb) {
    return bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:" + module("example"),
                   "--frames", "50", "--quiet", "--memory-limit", std::to_string(limitMb)},
                  "low_limit");
  };
  Outcome refused = play(1);
  EXPECT_EQ(refused.code, 2) << refused.output;
  const std::string said = "--memory-limit 1 is below the ";
  ASSERT_TRUE(has(refused.output, said)) << refused.output;
  const int reservedMb = std::atoi(refused.output.c_str() + refused.output.find(said) + said.size());
  EXPECT_GT(reservedMb, 100) << refused.output;
  EXPECT_EQ(play(reservedMb - 1).code, 2);
  Outcome r = play(reservedMb);
  ASSERT_EQ(r.code, 0) << r.output;
  for (int i : {0, 1})
  {
    EXPECT_TRUE(has(player(r.json, i), "\"crashed\": true")) << player(r.json, i);
    EXPECT_EQ(valueOf(player(r.json, i), "reason"),
              "ran out of memory: an allocation failed at the memory limit of " + std::to_string(reservedMb) +
                  " MB (--memory-limit)");
  }
}

// Between the least limit bwhost takes and the least a player plays at, whatever fails for want
// of memory (the module's loading, a callback, the player's own step of the world) is named as
// the limit, every MB of the way.
TEST(Match, EveryLimitJustBelowWhatAPlayerNeedsIsNamedAsTheReason)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build sets no memory limit";
#endif
  auto play = [](const std::string& map, int limitMb) {
    return bwhost({"--map", kMaps + "/" + map, "--player", "zerg:" + kModules + "/Tarnwheel.so", "--player",
                   "terran:idle", "--frames", "200", "--quiet", "--memory-limit", std::to_string(limitMb)},
                  "near_limit");
  };
  const std::string said = "--memory-limit 1 is below the ";
  const Outcome refused = play("Outpost.map", 1);
  ASSERT_TRUE(has(refused.output, said)) << refused.output;
  const int reservedMb = std::atoi(refused.output.c_str() + refused.output.find(said) + said.size());
  for (const char* map : {"Outpost.map", "Crossing.map"})
  {
    int limitMb = reservedMb;
    for (; limitMb < reservedMb + 100; ++limitMb)
    {
      Outcome r = play(map, limitMb);
      ASSERT_EQ(r.code, 0) << map << " at " << limitMb << " MB\n" << r.output;
      const std::string me = player(r.json, 0);
      if (!has(me, "\"crashed\": true"))
        break;
      EXPECT_EQ(valueOf(me, "reason"), "ran out of memory: an allocation failed at the memory limit of " +
                                           std::to_string(limitMb) + " MB (--memory-limit)")
          << map << " at " << limitMb << " MB";
      EXPECT_FALSE(has(r.output, "bad_alloc")) << map << " at " << limitMb << " MB\n" << r.output;
    }
    EXPECT_GT(limitMb, reservedMb) << map;
    EXPECT_LT(limitMb, reservedMb + 100) << map << ": the player never played";
  }
  // A library the loader refuses for another reason is named as it was.
  const std::string notALibrary = tempPath("not_a_library.so");
  std::ofstream(notALibrary) << "not a library\n";
  Outcome r = bwhost({"--map", kDuel, "--player", "zerg:" + notALibrary, "--player", "terran:idle", "--frames", "10",
                      "--quiet", "--memory-limit", std::to_string(reservedMb + 100)},
                     "not_a_library");
  std::remove(notALibrary.c_str());
  EXPECT_EQ(valueOf(player(r.json, 0), "reason").rfind("cannot load module " + notALibrary + ": ", 0), 0u) << r.json;
}

// The least memory limit the README tells a user to give a player is enough for the example
// module on every shipped map, with all its starts taken, so that the figure cannot go stale.
TEST(Match, TheReadmesLeastMemoryLimitPlaysEveryShippedMap)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build sets no memory limit";
#endif
  namespace fs = std::filesystem;
  std::string readme;  // its words one space apart, as they read across its lines
  for (char c : slurp(kMaps + "/../README.md"))
    if (!std::isspace(static_cast<unsigned char>(c)))
      readme += c;
    else if (!readme.empty() && readme.back() != ' ')
      readme += ' ';
  const std::string said = "the least limit to give a player is ";
  ASSERT_TRUE(has(readme, said)) << "README.md states no least memory limit";
  const std::string limitMb = std::to_string(std::atoi(readme.c_str() + readme.find(said) + said.size()));
  std::set<fs::path> maps;
  for (const fs::directory_entry& e : fs::directory_iterator(kMaps))
    if (e.path().extension() == ".map")
      maps.insert(e.path());
  ASSERT_EQ(maps.size(), 4u);
  for (const fs::path& map : maps)
  {
    std::vector<std::string> args = {"--map", map.string(), "--frames", "50", "--memory-limit", limitMb};
    int players = 0;
    for (const std::string& line : lines(slurp(map.string())))
      if (line.rfind("start ", 0) == 0)
      {
        args.push_back("--player");
        args.push_back((players++ % 2 ? "terran:" : "zerg:") + module("example"));
      }
    Outcome r = bwhost(args, "least_limit");
    ASSERT_EQ(r.code, 0) << map << "\n" << r.output;
    EXPECT_TRUE(has(r.json, "\"end\": \"frame-limit\"")) << map << " at " << limitMb << " MB\n" << r.json;
    EXPECT_FALSE(has(r.json, "\"crashed\": true")) << map << " at " << limitMb << " MB\n" << r.json;
  }
}

bool processGone(pid_t pid)
{
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line))
    return true;
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST(Match, AModulesChildrenEndWithItsPlayer)
{
  namespace fs = std::filesystem;
  fs::path games = tempPath("lingerer");
  fs::remove_all(games);
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("fork"), "--player", "zerg:" + module("example"),
                      "--frames", "400", "--game-dir", games.string(), "--quiet"},
                     "lingerer");
  ASSERT_EQ(r.code, 0) << r.output;
  fs::path folder = games / "player-0";
  std::ifstream pidFile(folder / "lingerer.pid");
  pid_t pid = 0;
  ASSERT_TRUE(pidFile >> pid) << "the module's child never started";
  // A killed process leaves the table once the kernel has run its exit, which a loaded
  // machine may put off a while (a minute at the most here).
  for (int wait = 0; wait < 3000 && !processGone(pid); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(processGone(pid));
  std::string last = slurp((folder / "lingerer.txt").string());
  EXPECT_NE(last, "") << "the child never wrote";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(slurp((folder / "lingerer.txt").string()), last) << "the child still writes";
  fs::remove_all(games);
}

struct ProcessEntry
{
  pid_t pid = 0, ppid = 0;
  char state = 0;
};

// Every process of the system, from /proc.
std::vector<ProcessEntry> processTable()
{
  std::vector<ProcessEntry> out;
  for (const auto& e : std::filesystem::directory_iterator("/proc"))
  {
    std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
      continue;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    ProcessEntry p;
    p.pid = static_cast<pid_t>(std::stoi(name));
    if (rest >> p.state >> p.ppid)
      out.push_back(p);
  }
  return out;
}

// The pids of the processes whose parent is `parent`.
std::vector<pid_t> childrenOf(pid_t parent)
{
  std::vector<pid_t> out;
  for (const ProcessEntry& p : processTable())
    if (p.ppid == parent)
      out.push_back(p.pid);
  return out;
}

// The ids the escaping module noted in its game folder: its child in a session of its own and
// that child's orphaned grandchild.
std::vector<pid_t> escapedPids(const std::filesystem::path& folder)
{
  std::ifstream in(folder / "escaped.pids");
  std::vector<pid_t> pids;
  for (pid_t p = 0; in >> p;)
    pids.push_back(p);
  return pids;
}

// bwhost reaps them before it exits, so they are gone from the process table at once.
TEST(Match, WhatAModuleStartsInASessionOfItsOwnEndsBeforeBwhostExits)
{
  namespace fs = std::filesystem;
  fs::path games = tempPath("escape");
  fs::remove_all(games);
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("escape"), "--player",
                      "zerg:" + module("example"), "--frames", "200", "--game-dir", games.string(), "--quiet"},
                     "escape");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(has(r.json, "\"end\": \"frame-limit\"")) << r.json;
  std::vector<pid_t> escaped = escapedPids(games / "player-0");
  ASSERT_EQ(escaped.size(), 2u) << "the module's processes never started";
  for (pid_t p : escaped)
    EXPECT_TRUE(kill(p, 0) != 0 && errno == ESRCH) << p << " outlived bwhost";
  fs::remove_all(games);
}

// A module that starts a helper every 5th frame as daemons do (its child starts the helper and
// exits): each orphaned helper becomes its player's reaper's child (not bwhost's, which would
// keep it as a zombie), each is reaped as it exits, and the module's own waitpid gets its
// child's status. How soon the reaper gets a core is the machine's affair: what counts is that
// once the module pauses, its reaper is left with none of the helpers (without the reaping, all
// 301 stay).
TEST(Match, OrphansOfAModuleAreReapedAsTheyExitAndItsOwnChildrenStayItsOwn)
{
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("helpers"), "--player", "zerg:idle", "--frames",
                      "2000", "--quiet", "--time-limits", "3600000:10000000"},
                     "helpers");
  ASSERT_EQ(r.code, 0) << r.output;
  // Its last count: every 500th frame, "helpers N, statuses right M, the reaper's K".
  std::string last, left;
  for (const std::string& line : lines(r.json))
  {
    if (has(line, "\"text\": \"helpers "))
      last = valueOf(line, "text");
    if (has(line, "\"text\": \"orphans left after a pause "))
      left = valueOf(line, "text");
  }
  int started = 0, right = 0, adopted = 0, orphans = -1;
  ASSERT_EQ(std::sscanf(last.c_str(), "helpers %d, statuses right %d, the reaper's %d", &started, &right, &adopted),
            3)
      << last;
  EXPECT_GE(started, 300);  // by frame 1500, its last count
  EXPECT_EQ(right, started);
  EXPECT_EQ(adopted, started);
  ASSERT_EQ(std::sscanf(left.c_str(), "orphans left after a pause %d", &orphans), 1) << r.json;
  EXPECT_EQ(orphans, 0);
}

// The capability sets the module found, by name ("CapEff" ...) from its screen lines.
std::map<std::string, unsigned long long> capabilities(const std::string& json)
{
  std::map<std::string, unsigned long long> sets;
  for (const char* set : {"CapPrm", "CapEff", "CapBnd", "NoNewPrivs"})
  {
    size_t at = json.find("\"text\": \"" + std::string(set) + " ");
    if (at != std::string::npos)
      sets[set] = std::stoull(json.substr(at + std::strlen(set) + 10, 16), nullptr, 16);
  }
  return sets;
}

// Each player is a session of its own, apart from bwhost's and from each other's: Linux gives
// each session its share of the cores (autogroup), so that a load started from bwhost's own
// session (a build in the same shell) does not divide the players' share.
TEST(Match, EachPlayerRunsInASessionOfItsOwn)
{
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("capabilities"), "--player",
                      "zerg:" + module("capabilities"), "--frames", "5", "--quiet"},
                     "sessions");
  ASSERT_EQ(r.code, 0) << r.output;
  std::set<int> sessions;
  for (const std::string& line : lines(r.json))
    if (valueOf(line, "text").rfind("session ", 0) == 0)
      sessions.insert(std::stoi(valueOf(line, "text").substr(8)));
  EXPECT_EQ(sessions.size(), 2u) << r.json;
  EXPECT_EQ(sessions.count(static_cast<int>(getsid(0))), 0u) << "a player in bwhost's session";
  EXPECT_EQ(sessions.count(-1), 0u);
}

// Whether a process may drop `cap` from its bounding set: this one's child, or one that is root
// of a user namespace of its own.
bool mayDropFromBoundingSet(int cap, bool ownNamespace)
{
  const pid_t child = fork();
  if (child == 0)
    _exit((!ownNamespace || unshare(CLONE_NEWUSER) == 0) && prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) == 0 ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// No player holds CAP_SYS_RESOURCE, with which it could raise its memory limit again; nor, where
// bwhost may change it, in its bounding set, from which an exec as root gives it back. Also with
// bwhost as root of a user namespace of its own, where it has every capability, and as root
// without CAP_SETPCAP, which cannot drop it from the bounding set: a player that is root and
// still has it there may gain no privileges by an exec (no_new_privs), and only that player.
TEST(Match, APlayerCannotRaiseItsLimits)
{
  constexpr int kSysResource = 24;
  const bool ownNamespace = std::system("unshare -Ur true > /dev/null 2>&1") == 0;
  const bool withoutSetpcap = geteuid() == 0 && std::system("setpriv --bounding-set -setpcap true > /dev/null 2>&1") == 0;
  for (const char* wrapper : {"", "unshare -Ur", "setpriv --bounding-set -setpcap"})
  {
    const bool inNamespace = std::strcmp(wrapper, "unshare -Ur") == 0;
    const bool setpcapDropped = std::strncmp(wrapper, "setpriv", 7) == 0;
    if (inNamespace && !ownNamespace)
    {
      std::printf("skipped bwhost in a user namespace of its own: unshare -Ur fails here\n");
      continue;
    }
    if (setpcapDropped && !withoutSetpcap)
    {
      std::printf("skipped bwhost as root without CAP_SETPCAP: not root, or no setpriv here\n");
      continue;
    }
    Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("capabilities"), "--player", "zerg:idle",
                        "--frames", "5", "--quiet"},
                       "capabilities", "", "", wrapper);
    ASSERT_EQ(r.code, 0) << wrapper << "\n" << r.output;
    std::map<std::string, unsigned long long> sets = capabilities(r.json);
    ASSERT_EQ(sets.size(), 4u) << r.json;
    EXPECT_EQ(sets["CapEff"] >> kSysResource & 1, 0u) << wrapper;
    EXPECT_EQ(sets["CapPrm"] >> kSysResource & 1, 0u) << wrapper;
    // Without CAP_SETPCAP bwhost cannot drop it: what an exec could give back is checked below.
    const bool checkBounding = !setpcapDropped && mayDropFromBoundingSet(kSysResource, inNamespace);
    if (checkBounding)
      EXPECT_EQ(sets["CapBnd"] >> kSysResource & 1, 0u) << wrapper;
    else if (!setpcapDropped)
      std::printf("the bounding set is not checked%s: no process may change it here\n", inNamespace ? " in a namespace" : "");
    const bool root = inNamespace || geteuid() == 0;
    EXPECT_EQ(sets["NoNewPrivs"], root && (sets["CapBnd"] >> kSysResource & 1) ? 1u : 0u) << wrapper;
  }
}

// A module's heap is laid out the same whatever bwhost is asked that only observes or bounds the
// match: the addresses of what it allocates, as offsets from its first allocation, stay the same.
TEST(Match, WhatOnlyObservesOrBoundsTheMatchLeavesTheModulesHeapAlone)
{
  namespace fs = std::filesystem;
  auto addresses = [](std::vector<std::string> extra, const std::string& tag, bool quiet = true,
                      bool limited = true) {
    std::vector<std::string> args = {"--map", kDuel, "--player", "terran:" + module("addresses"), "--player",
                                     "zerg:idle", "--frames", "60"};
    if (quiet)
      args.push_back("--quiet");
    if (limited)
      args.insert(args.end(), {"--time-limits", "3600000:10000000"});
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome r = bwhost(args, tag, "", "", "", !limited);
    EXPECT_EQ(r.code, 0) << tag << "\n" << r.output;
    std::string shown;
    for (const std::string& line : lines(r.json))
      if (has(line, "\"text\": \"addresses "))
        shown += line + "\n";
    return std::make_pair(shown, r.output);
  };
  auto reference = addresses({}, "addresses");
  if (has(reference.second, "refuses to switch address-space randomisation off"))
    GTEST_SKIP() << "the system refuses to switch address-space randomisation off for the players";
  ASSERT_EQ(std::count(reference.first.begin(), reference.first.end(), '\n'), 4) << reference.first;
  fs::path folder = tempPath("addresses_files");
  fs::remove_all(folder);
  fs::create_directories(folder / "caches");
  const std::string longer = (folder / std::string(120, 'f')).string();
  struct Way
  {
    std::string name;
    std::vector<std::string> extra;
    bool quiet = true, limited = true;
  };
  const Way ways[] = {
      {"--memory-limit 0", {"--memory-limit", "0"}},
      {"--memory-limit 1000", {"--memory-limit", "1000"}},
      {"--memory-limit 4096", {"--memory-limit", "4096"}},
      {"--memory-limit 10000", {"--memory-limit", "10000"}},
      {"the default --time-limits", {}, true, false},
      {"--time-limits 100000:1,200000:22", {"--time-limits", "100000:1,200000:22"}, true, false},
      {"a short --hash-trace", {"--hash-trace", (folder / "t").string()}},
      {"a long --hash-trace", {"--hash-trace", longer + ".trace"}},
      {"a short --snapshot", {"--snapshot", "30:" + (folder / "s.png").string()}},
      {"a long --snapshot", {"--snapshot", "30:" + longer + ".png"}},
      {"no --quiet", {}, false},
      {"--game-dir", {"--game-dir", (folder / "games").string()}},
      {"an empty --keep-caches", {"--keep-caches", (folder / "caches").string()}},
  };
  for (const Way& w : ways)
    EXPECT_EQ(addresses(w.extra, "addresses", w.quiet, w.limited).first, reference.first) << "with " << w.name;
  // bwhost() writes the JSON to tempPath(TAG.json): other lengths of that path.
  for (const std::string& tag : {std::string("a"), std::string(150, 'j')})
    EXPECT_EQ(addresses({}, tag).first, reference.first) << "with a --json path of another length";
  fs::remove_all(folder);
}

TEST(Match, StopSignalsEndThePlayersAndRemoveTheTemporaryFolder)
{
  namespace fs = std::filesystem;
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
  {
    fs::path tmp = tempPath("stop_tmp");
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0)
    {
      setenv("TMPDIR", tmp.c_str(), 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(BWHOST_BIN, BWHOST_BIN, "--map", kDuel.c_str(), "--player", ("terran:" + module("escape")).c_str(),
            "--player", ("zerg:" + module("example")).c_str(), "--frames", "10000000", "--time-limits",
            "3600000:10000000", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Wait until both players run and the first has started its processes (a minute at the most).
    std::vector<pid_t> players, escaped;
    for (int i = 0; i < 3000 && (players.size() < 2 || escaped.size() < 2); ++i)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      players = childrenOf(host);
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(tmp, ec))
        escaped = escapedPids(e.path() / "player-0");
    }
    ASSERT_EQ(players.size(), 2u);
    ASSERT_EQ(escaped.size(), 2u) << "the module's processes never started";
    ASSERT_FALSE(fs::is_empty(tmp));
    kill(host, sig);
    int status = 0;
    ASSERT_EQ(waitpid(host, &status, 0), host);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
    for (pid_t p : players)
      EXPECT_TRUE(processGone(p)) << p;
    for (pid_t p : escaped)
      EXPECT_TRUE(kill(p, 0) != 0 && errno == ESRCH) << p << " outlived bwhost (signal " << sig << ")";
    fs::remove_all(tmp);
  }
}

// The hash trace has a line a frame, from frame 0 to the last; two runs of one match give the
// same trace, and a match that differs (another race) differs from its start.
TEST(Match, HashTraceFingerprintsEveryFrame)
{
  auto trace = [](const std::string& race, const std::string& tag) {
    std::string path = tempPath(tag + ".trace");
    Outcome r = bwhost({"--map", kDuel, "--player", race + ":" + module("example"), "--player", "zerg:idle",
                        "--frames", "120", "--hash-trace", path},
                       tag);
    EXPECT_EQ(r.code, 0) << r.output;
    std::string text = slurp(path);
    std::remove(path.c_str());
    return text;
  };
  const std::string a = trace("terran", "trace-a"), b = trace("terran", "trace-b"),
                    other = trace("protoss", "trace-c");
  std::istringstream lines(a);
  std::string line;
  int expected = 0;
  while (std::getline(lines, line))
  {
    std::istringstream fields(line);
    int frame = -1;
    std::string world, steps, digest;
    fields >> frame >> world >> steps >> digest;
    EXPECT_EQ(frame, expected++) << line;
    EXPECT_EQ(digest.size(), 16u) << line;
  }
  EXPECT_EQ(expected, 121);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.substr(0, a.find('\n')), other.substr(0, other.find('\n')));
}

// The names in a folder (not below it).
std::set<std::string> namesIn(const std::filesystem::path& dir)
{
  std::set<std::string> names;
  std::error_code ec;
  for (auto e = std::filesystem::directory_iterator(dir, ec); !ec && e != std::filesystem::directory_iterator();
       e.increment(ec))
    names.insert(e->path().filename().string());
  return names;
}

// The map hash of the open duel map, which names its cache files.
std::string duelHash()
{
  return valueOf(bwhost({"--map", kDuel, "--player", "zerg:idle", "--frames", "2"}, "duel_hash").json, "map_hash");
}

// Starts bwhost with `args`, its stdout and stderr to `log`, its temporary folder in `tmp` unless
// empty: the process id.
pid_t startBwhost(const std::vector<std::string>& args, const std::string& log, const std::string& tmp = "")
{
  std::vector<const char*> argv = {BWHOST_BIN};
  for (const std::string& a : args)
    argv.push_back(a.c_str());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0)
  {
    if (!tmp.empty())
      setenv("TMPDIR", tmp.c_str(), 1);
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    execv(BWHOST_BIN, const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  return pid;
}

// What the kernel says process `pid` waits in ("wait_for_partner": a FIFO's open; "pipe_write"
// in it: a write to a full pipe); empty once it is gone.
std::string waitChannel(pid_t pid) { return slurp("/proc/" + std::to_string(pid) + "/wchan"); }

// A stop signal while bwhost waits at an output FIFO (in its open, nobody reading; in the last
// write of the trace, the reader reading nothing) ends bwhost as the signal does, the players and
// the temporary folder gone with it.
TEST(Match, AStopSignalWhileAnOutputWaitsEndsBwhostAsTheSignalDoes)
{
  namespace fs = std::filesystem;
  struct Case
  {
    const char* name;
    bool readerOpens;   // and reads nothing, in a pipe of one page
    const char* waits;  // in the wait channel
  };
  const Case cases[] = {{"open", false, "wait_for_partner"}, {"write", true, "pipe_write"}};
  const fs::path dir = tempPath("stop_wait"), tmp = dir / "tmp";
  const std::string fifo = (dir / "trace").string();
  for (const Case& c : cases)
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
    {
      fs::remove_all(dir);
      fs::create_directories(tmp);
      ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
      // 140 frames: a trace within one buffer, written whole when the match ends.
      const pid_t host = startBwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player",
                                      "zerg:idle", "--frames", "140", "--hash-trace", fifo},
                                     "/dev/null", tmp.string());
      ASSERT_GE(host, 0);
      int reader = -1;
      if (c.readerOpens)
      {
        reader = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ::fcntl(reader, F_SETPIPE_SZ, 4096);
      }
      int status = 0;
      pid_t done = 0;
      while ((done = waitpid(host, &status, WNOHANG)) == 0 && !has(waitChannel(host), c.waits))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_EQ(done, 0) << c.name << ": bwhost ended before it waited: " << status;
      const std::vector<pid_t> players = childrenOf(host);
      kill(host, sig);
      ASSERT_EQ(waitpid(host, &status, 0), host);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
          << c.name << ", signal " << sig << ": exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      EXPECT_TRUE(fs::is_empty(tmp)) << c.name;
      for (pid_t p : players)
        EXPECT_TRUE(processGone(p)) << c.name << ": " << p;
      if (reader >= 0)
        ::close(reader);
    }
  fs::remove_all(dir);
}

// Plays bwhost with `args` for 3000 frames, its stdout and stderr to `log`, held in the match by
// its trace to the FIFO `fifo` until `meanwhile` has run: bwhost opens the trace once the caches
// are in the game folders, and a trace longer than a pipe holds keeps it from the copy back
// until the test reads. bwhost's wait status, or -1.
int playHeldInTheMatch(std::vector<std::string> args, const std::string& fifo, const std::string& log,
                       const std::function<void(pid_t)>& meanwhile)
{
  args.insert(args.end(), {"--frames", "3000", "--quiet", "--hash-trace", fifo});
  if (mkfifo(fifo.c_str(), 0600) != 0)
  {
    ADD_FAILURE() << "mkfifo " << fifo << ": " << std::strerror(errno);
    return -1;
  }
  const pid_t host = startBwhost(args, log);
  int reader = host < 0 ? -1 : ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
  if (reader < 0)
  {
    ADD_FAILURE() << "no bwhost reading " << fifo;
    return -1;
  }
  ::fcntl(reader, F_SETPIPE_SZ, 4096);
  meanwhile(host);
  char buf[65536];
  while (::read(reader, buf, sizeof buf) > 0)
  {
  }
  ::close(reader);
  int status = 0;
  return waitpid(host, &status, 0) == host ? status : -1;
}

int playHeldInTheMatch(const std::vector<std::string>& args, const std::string& fifo, const std::string& log,
                       const std::function<void()>& meanwhile)
{
  return playHeldInTheMatch(args, fifo, log, [&](pid_t) { meanwhile(); });
}

// A cache copy that fails after the match (here the cache folder was moved away during it, a
// file left at its name) is said on stderr with the file and why, and bwhost exits 2; the old
// cache is as it was.
TEST(Match, AFailedCacheCopyBackIsSaidAndExitsTwo)
{
  namespace fs = std::filesystem;
  const fs::path dir = tempPath("copy_back"), caches = dir / "caches", moved = dir / "moved";
  fs::remove_all(dir);
  fs::create_directories(caches);
  const std::string name = duelHash() + "_example.bwta", out = (dir / "out").string();
  std::ofstream(caches / name) << "41\n";
  const int status = playHeldInTheMatch(
      {"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle", "--keep-caches",
       caches.string()},
      (dir / "trace").string(), out, [&] {
        fs::rename(caches, moved);
        std::ofstream(caches) << "not a folder\n";
      });
  const std::string output = slurp(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status << "\n" << output;
  EXPECT_TRUE(has(output, "bwhost: cannot write " + (caches / name).string() + ": Not a directory")) << output;
  EXPECT_EQ(slurp((moved / name).string()), "41\n");
  fs::remove_all(dir);
}

// One rule both ways in the cache folder: what is at a cache name but a regular file of its own
// (a link, a second name of a file, a FIFO) is neither read in nor written through; bwhost
// refuses it before the match, and what it leads to keeps its bytes.
TEST(Match, ACacheNameHoldingALinkIsNeitherReadNorWrittenThrough)
{
  namespace fs = std::filesystem;
  const fs::path dir = tempPath("cache_link"), caches = dir / "caches", victim = dir / "victim";
  const std::string name = duelHash() + "_example.bwta";
  struct Case
  {
    const char* name;
    std::function<int(const fs::path&)> plant;
    const char* message;
  };
  const Case cases[] = {
      {"a link", [&](const fs::path& p) { return ::symlink(victim.c_str(), p.c_str()); }, "is a link"},
      {"a hard link", [&](const fs::path& p) { return ::link(victim.c_str(), p.c_str()); },
       "is a file with another name"},
      {"a FIFO", [](const fs::path& p) { return mkfifo(p.c_str(), 0600); }, "is neither a regular file nor a link"},
  };
  for (const Case& c : cases)
  {
    fs::remove_all(dir);
    fs::create_directories(caches);
    std::ofstream(victim) << "7\n";
    ASSERT_EQ(c.plant(caches / name), 0) << c.name;
    Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle",
                        "--frames", "20", "--keep-caches", caches.string()},
                       "cache_link");
    EXPECT_EQ(r.code, 2) << c.name << "\n" << r.output;
    EXPECT_TRUE(has(r.output, "--keep-caches: " + (caches / name).string() + " " + c.message)) << r.output;
    EXPECT_EQ(slurp(victim.string()), "7\n") << c.name;
    EXPECT_EQ(r.json, "") << c.name;
  }
  fs::remove_all(dir);
}

// Every name bwhost might write through leaves what a link planted there leads to byte for
// byte: the temporaries beside each output (PATH.tmp) and the cache copy's (.NAME.PID.tmp, by
// a hard link, which O_NOFOLLOW does not stop; the shell's $$ becomes bwhost's process id). A
// link at an output's path stays a link, its target holding the output.
TEST(Match, OutputsHarmNothingAtTheirPaths)
{
  namespace fs = std::filesystem;
  const fs::path dir = tempPath("outputs"), real = dir / "real", caches = dir / "caches", games = dir / "games";
  fs::remove_all(dir);
  fs::create_directories(real);
  fs::create_directories(caches);
  const std::string precious = "precious, byte for byte\n";
  const fs::path victim = dir / "victim";
  std::ofstream(victim, std::ios::binary) << precious;
  const fs::path json = dir / "result.json", snapshot = dir / "snap.png", trace = dir / "trace.txt";
  fs::create_symlink(real / "result.json", json);  // to a file not made yet
  for (const fs::path& planted : {fs::path(json.string() + ".tmp"), real / "result.json.tmp",
                                  fs::path(snapshot.string() + ".tmp"), fs::path(trace.string() + ".tmp")})
    fs::create_symlink(victim, planted);
  const std::string cache = duelHash() + "_example.bwta";
  const std::string plant = "ln " + quote(victim.string()) + " " + quote((caches / ("." + cache + ".")).string()) + "$$.tmp";
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle", "--frames",
                      "30", "--json", json.string(), "--snapshot", "10:" + snapshot.string(), "--hash-trace",
                      trace.string(), "--keep-caches", caches.string(), "--game-dir", games.string()},
                     "outputs", "", plant);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(slurp(victim.string()), precious);
  EXPECT_TRUE(fs::is_symlink(json));
  EXPECT_TRUE(has(slurp((real / "result.json").string()), "\"map_hash\"")) << r.output;
  EXPECT_EQ(lines(slurp(trace.string())).size(), 31u);
  EXPECT_EQ(slurp(snapshot.string()).substr(1, 3), "PNG");
  EXPECT_EQ(slurp((caches / cache).string()), "1\n");
  // No temporary left behind: the outputs and the planted names only.
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"caches", "games", "real", "result.json", "result.json.tmp",
                                                 "snap.png", "snap.png.tmp", "trace.txt", "trace.txt.tmp", "victim"}));
  EXPECT_EQ(namesIn(real), (std::set<std::string>{"result.json", "result.json.tmp"}));
  EXPECT_EQ(namesIn(caches).size(), 2u);
  fs::remove_all(dir);
}

// An output that is, once its links are resolved, a file the match reads or another output's file
// is refused before the match (exit 2, naming the option and the file), and the file keeps its
// bytes. The same file under two names counts as one, made or not; a device takes several.
TEST(Match, AnOutputOverAnInputOrAnotherOutputIsRefused)
{
  namespace fs = std::filesystem;
  const fs::path dir = tempPath("apart"), data = dir / "data", caches = dir / "caches";
  fs::remove_all(dir);
  fs::create_directories(caches);
  fs::copy(BWHOST_DATA, data, fs::copy_options::recursive);
  const std::string map = (dir / "my.map").string(), library = (dir / "ex.so").string(),
                    scenario = (dir / "s.txt").string(), x = (dir / "x").string(), link = (dir / "link").string(),
                    settings = (data / "AI" / "bramix_2_26" / "settings" / "common.txt").string(),
                    cache = (caches / (duelHash() + "_example.bwta")).string();
  fs::copy_file(kDuel, map);
  fs::copy_file(module("example"), library);
  std::ofstream(scenario) << "bwscenario 1\n";
  fs::create_symlink(map, link);
  // Root plays into a null device made here: a fault that replaced the device would otherwise
  // replace the machine's own /dev/null.
  const std::string null = geteuid() == 0 ? (dir / "null").string() : "/dev/null";
  const bool nullMade = geteuid() != 0 || ::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const std::string bin = fs::path(BWHOST_BIN).parent_path().string();
  struct Case
  {
    std::vector<std::string> outputs;
    std::string message;  // empty: the match plays
  };
  const Case cases[] = {
      {{"--json", map}, "--json " + map + ": that file is the map " + map},
      {{"--snapshot", "5:" + link}, "--snapshot 5:" + link + ": that file is the map " + map},
      {{"--hash-trace", scenario}, "--hash-trace " + scenario + ": that file is the scenario " + scenario},
      {{"--json", library}, "that file is the module library " + library},
      {{"--hash-trace", bin + "/bwhost"}, "that file is bwhost's own program"},
      {{"--json", bin + "/bwplayer"}, "that file is the player program"},
      {{"--json", settings}, "that file is the game data file " + settings},
      {{"--json", cache}, "that file is the cache file " + cache},
      {{"--json", x, "--hash-trace", x}, "--json " + x + " and --hash-trace " + x + " are one file"},
      {{"--json", x, "--snapshot", "10:" + x}, "--json " + x + " and --snapshot 10:" + x + " are one file"},
      {{"--snapshot", "10:" + x, "--snapshot", "20:" + (dir / "." / "x").string()}, "are one file"},
      {{"--json", null, "--hash-trace", null, "--snapshot", "5:" + null}, ""},
  };
  for (const Case& c : cases)
  {
    if (c.outputs.front() == null && !nullMade)
      continue;
    std::vector<std::string> args = {"--map", map, "--player", "terran:" + library, "--player", "zerg:idle",
                                      "--frames", "20", "--scenario", scenario, "--data-dir", data.string(),
                                      "--keep-caches", caches.string()};
    args.insert(args.end(), c.outputs.begin(), c.outputs.end());
    const std::string mapBytes = slurp(map), libraryBytes = slurp(library), settingsBytes = slurp(settings);
    Outcome r = bwhost(args, "apart");
    EXPECT_EQ(r.code, c.message.empty() ? 0 : 2) << c.message << "\n" << r.output;
    EXPECT_TRUE(has(r.output, c.message)) << c.message << "\n" << r.output;
    EXPECT_FALSE(has(r.output, "usage:")) << r.output;
    EXPECT_EQ(slurp(map), mapBytes) << c.message;
    EXPECT_EQ(slurp(library), libraryBytes) << c.message;
    EXPECT_EQ(slurp(settings), settingsBytes) << c.message;
    EXPECT_FALSE(fs::exists(x)) << c.message;
    EXPECT_EQ(fs::exists(cache), c.message.empty()) << c.message;  // a match played keeps its cache
  }
  fs::remove_all(dir);
}

// A socket cannot be opened: it is refused before the match, and stays.
TEST(Match, ASocketAtAnOutputPathIsRefusedBeforeTheMatch)
{
  namespace fs = std::filesystem;
  const fs::path dir = tempPath("socket");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "s").string();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  for (const std::string option : {"--json", "--hash-trace", "--snapshot"})
  {
    Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle", "--frames",
                        "20", option, option == "--snapshot" ? "5:" + path : path},
                       "socket");
    EXPECT_EQ(r.code, 2) << option << "\n" << r.output;
    EXPECT_TRUE(has(r.output, option + ": cannot write " + path + ": a socket")) << r.output;
    EXPECT_FALSE(has(r.output, "playing")) << r.output;
    struct stat st;
    EXPECT_TRUE(::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) << option;
  }
  ::close(fd);
  fs::remove_all(dir);
}

// Reads a FIFO while bwhost writes into it. The reader's own writer, open until text(), keeps
// the end of the data from coming before then, whether bwhost opened the FIFO or not.
class FifoReader
{
public:
  explicit FifoReader(const std::string& path)
      : read_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
        hold_(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)), thread_([this] {
          char buf[4096];
          for (;;)
          {
            pollfd p{read_, POLLIN, 0};
            ::poll(&p, 1, -1);
            ssize_t n = ::read(read_, buf, sizeof buf);
            if (n > 0)
              text_.append(buf, static_cast<size_t>(n));
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
              break;
          }
        })
  {
  }
  std::string text()
  {
    ::close(hold_);
    thread_.join();
    ::close(read_);
    return text_;
  }

private:
  int read_, hold_;
  std::string text_;
  std::thread thread_;
};

bool isFifo(const std::string& path)
{
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// What is not a regular file is written into, never replaced: FIFOs deliver the JSON and the
// trace, and a descriptor of bwhost's own (its standard output here) gets the JSON.
TEST(Match, OutputsToFifosAndDescriptorsAreWrittenInto)
{
  namespace fs = std::filesystem;
  const fs::path dir = tempPath("fifos");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string json = (dir / "json").string(), trace = (dir / "trace").string();
  ASSERT_EQ(mkfifo(json.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(trace.c_str(), 0600), 0);
  FifoReader jsonReader(json), traceReader(trace);
  Outcome r = bwhost({"--map", kDuel, "--player", "zerg:idle", "--frames", "20", "--json", json, "--hash-trace", trace},
                     "fifos");
  const std::string jsonText = jsonReader.text(), traceText = traceReader.text();
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(has(jsonText, "\"map_hash\"")) << jsonText;
  EXPECT_EQ(lines(traceText).size(), 21u);
  EXPECT_TRUE(isFifo(json));
  EXPECT_TRUE(isFifo(trace));
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"json", "trace"}));

  Outcome out = bwhost({"--map", kDuel, "--player", "zerg:idle", "--frames", "20", "--json", "/proc/self/fd/1"},
                       "descriptor");
  EXPECT_EQ(out.code, 0) << out.output;
  EXPECT_TRUE(has(out.output, "\"map_hash\"")) << out.output;
  fs::remove_all(dir);
}

// A device node (a copy of /dev/null made in the test folder) takes every output and stays the
// device.
TEST(Match, OutputsToADeviceLeaveTheDevice)
{
  namespace fs = std::filesystem;
  const fs::path dir = tempPath("device");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string node = (dir / "null").string();
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device node here: mknod: " << std::strerror(errno);
  int fd = ::open(node.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0)
  {
    const int error = errno;
    fs::remove_all(dir);
    GTEST_SKIP() << "the test folder's file system refuses devices: open: " << std::strerror(error);
  }
  ::close(fd);
  Outcome r = bwhost({"--map", kDuel, "--player", "zerg:idle", "--frames", "20", "--json", node, "--hash-trace", node,
                      "--snapshot", "5:" + node},
                     "device");
  EXPECT_EQ(r.code, 0) << r.output;
  struct stat st;
  ASSERT_EQ(::lstat(node.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, makedev(1, 3));
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"null"});
  fs::remove_all(dir);
}

// A write cut short (by a file-size limit on bwhost, SIGXFSZ ignored, so that it fails with
// EFBIG) is said on stderr, naming the file and why, and bwhost exits 2. The file it was to
// replace keeps its old content and no temporary stays: the trace, like the others, is written
// under a temporary name and takes the path's place only when whole.
TEST(Match, AnOutputCutShortFailsNamingTheFileAndKeepsTheOld)
{
  namespace fs = std::filesystem;
  struct Case
  {
    const char* option;
    const char* name;
    int blocks;  // the limit, in `ulimit -f`'s 512-byte blocks: below the file, above the JSON
  };
  const Case cases[] = {{"--hash-trace", "trace.txt", 16}, {"--json", "result.json", 1}, {"--snapshot", "snap.png", 1}};
  const fs::path dir = tempPath("cut");
  for (const Case& c : cases)
  {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / c.name).string();
    std::ofstream(file, std::ios::binary) << "old\n";
    std::vector<std::string> args = {"--map", kDuel, "--player", "zerg:idle", "--frames", "600", "--json",
                                     (dir / "result.json").string()};
    args.insert(args.end(), {c.option, std::string(c.option) == "--snapshot" ? "5:" + file : file});
    Outcome r = bwhost(args, "cut", "", "trap '' XFSZ; ulimit -f " + std::to_string(c.blocks));
    EXPECT_EQ(r.code, 2) << c.option << "\n" << r.output;
    EXPECT_TRUE(has(r.output, "bwhost: cannot write " + file + ": File too large")) << c.option << "\n" << r.output;
    EXPECT_EQ(slurp(file), "old\n") << c.option;
    for (const std::string& name : namesIn(dir))
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << c.option << ": " << name;
  }
  fs::remove_all(dir);
}

TEST(Match, GameFoldersHoldTheDataAndCachesCarryOverMatches)
{
  namespace fs = std::filesystem;
  fs::path games = tempPath("games"), caches = tempPath("caches");
  fs::remove_all(games);
  fs::remove_all(caches);
  std::vector<std::string> args = {"--map", kDuel, "--player", "terran:" + module("example"), "--player",
                                   "zerg:" + module("example"), "--frames", "20", "--game-dir", games.string()};
  Outcome alone = bwhost(args, "folders");
  ASSERT_EQ(alone.code, 0) << alone.output;
  EXPECT_EQ(screenPlayers(alone.json, "cache 0"), (std::set<int>{0, 1}));
  std::string hash = valueOf(alone.json, "map_hash");
  ASSERT_EQ(hash.size(), 40u) << alone.json;
  std::string cache = hash + "_example.bwta";
  const fs::path shipped = BWHOST_DATA;
  for (int i = 0; i < 2; ++i)
  {
    fs::path folder = games / ("player-" + std::to_string(i));
    for (const auto& entry : fs::recursive_directory_iterator(shipped))
    {
      if (!entry.is_regular_file())
        continue;
      EXPECT_EQ(slurp((folder / "bwapi-data" / fs::relative(entry.path(), shipped)).string()),
                slurp(entry.path().string()))
          << folder << ": " << entry.path();
    }
    EXPECT_EQ(slurp((folder / "bwapi-data/BWTA" / cache).string()), "1\n");  // its working directory
  }

  // With a cache folder the count goes on from match to match.
  args.insert(args.end(), {"--keep-caches", caches.string()});
  for (int match = 1; match <= 2; ++match)
  {
    Outcome r = bwhost(args, "caches");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(screenPlayers(r.json, "cache " + std::to_string(match - 1)), (std::set<int>{0, 1})) << match;
    EXPECT_EQ(slurp((caches / cache).string()), std::to_string(match) + "\n");
  }
  fs::remove_all(games);
  fs::remove_all(caches);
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

TEST(Match, RandomPlayersReportTheRaceTheyWereGiven)
{
  const std::map<std::string, std::string> workers = {
      {"zerg", "Zerg Drone"}, {"terran", "Terran SCV"}, {"protoss", "Protoss Probe"}};
  std::set<std::string> seen;
  for (const char* seed : {"1", "2"})  // between them, every race is drawn
  {
    Outcome r = bwhost({"--map", kDuel, "--player", "random:idle", "--player", "random:idle", "--frames", "2", "--seed",
                        seed, "--quiet"},
                       "random");
    ASSERT_EQ(r.code, 0) << r.output;
    for (int i = 0; i < 2; ++i)
    {
      std::string me = player(r.json, i);
      std::string race = valueOf(me, "race");
      ASSERT_EQ(workers.count(race), 1u) << me;
      EXPECT_EQ(intField(me, workers.at(race)), 4) << "seed " << seed << ": " << me;
      seen.insert(race);
    }
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST(Match, FailingModulesLoseAndTheMatchEndsCleanly)
{
  struct Case
  {
    const char* module;
    const char* end;
    const char* flag;
    const char* reason;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"crash", "crash", "\"crashed\": true", "the player process died", {}},
      {"throw", "crash", "\"crashed\": true", "exception in a callback: std::runtime_error: example fault", {}},
      // Ended by the C++ runtime (std::terminate), named all the same.
      {"loadthrow", "crash", "\"crashed\": true",
       "exception while loading the module: std::runtime_error: example fault at load", {}},
      {"noexcept", "crash", "\"crashed\": true", "exception in a callback: std::logic_error: example fault", {}},
      // Told at once: the reply timeout of the hang only bounds a player that never reports.
      {"oversize", "crash", "\"crashed\": true", "a report larger than 8 MB", {"--time-limits", "10000:10000000"}},
      {"leave", "left", "\"left\": true", "left the game", {}},
      // Caught by the reply timeout alone (the largest limit and 2 s, 12 s as bwhost's own): no
      // count of slow frames is reachable in 300 frames, so the opponent could lose on time only
      // by a frame of 12 s.
      {"hang", "time-limit", "\"crashed\": false", "no answer within 12000 ms (hung)",
       {"--time-limits", "10000:10000000"}},
      // Each of its frames takes 200 ms: the opponent could lose first only by ten frames over
      // 100 ms among its first ten, which no load makes of a callback that takes microseconds.
      {"slow", "time-limit", "\"crashed\": false", "reached the time limit: 10 frames over 100 ms",
       {"--time-limits", "100:10"}},
  };
  for (const Case& c : cases)
  {
    // The match ends early: the snapshot asked for its last frame is not taken, and bwhost says so.
    const std::string late = tempPath("late.png");
    std::vector<std::string> args = {"--map", kDuel, "--player", "zerg:" + module(c.module), "--player",
                                     "terran:" + module("example"), "--frames", "300", "--snapshot", "300:" + late};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    Outcome r = bwhost(args, std::string("fault_") + c.module);
    EXPECT_TRUE(has(r.output, "bwhost: no snapshot " + late + ": the match ended at frame " +
                                  std::to_string(intField(r.json, "frames")) + ", before frame 300"))
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(late));
    ASSERT_EQ(r.code, 0) << c.module << "\n" << r.output;
    EXPECT_TRUE(has(r.json, std::string("\"end\": \"") + c.end + "\"")) << c.module << "\n" << r.json;
    EXPECT_EQ(intField(r.json, "winner"), 1) << c.module;
    EXPECT_TRUE(has(player(r.json, 0), "\"result\": \"loss\"")) << c.module;
    EXPECT_TRUE(has(player(r.json, 0), c.flag)) << c.module;
    EXPECT_EQ(valueOf(player(r.json, 0), "reason"), c.reason) << c.module;
    EXPECT_FALSE(has(r.output, "terminate called")) << c.module << "\n" << r.output;
    EXPECT_TRUE(has(player(r.json, 1), "\"result\": \"win\"")) << c.module;
    EXPECT_LT(intField(r.json, "frames"), 300) << c.module;
    EXPECT_TRUE(has(r.output, std::string("(player 1) won by ") + c.end + " at frame")) << r.output;
  }
}

// A crash reason is told up to 1000 bytes whole; a longer one by its first 1000. The module's
// text is as long as the seed, after the 45 bytes that name where and what it threw.
TEST(Match, ACrashReasonIsCutAtAThousandBytes)
{
  const std::string head = "exception in a callback: std::runtime_error: ";
  ASSERT_EQ(head.size(), 45u);
  for (int length : {955, 956})
  {
    Outcome r = bwhost({"--map", kDuel, "--player", "zerg:" + module("longthrow"), "--player",
                        "terran:" + module("example"), "--frames", "50", "--seed", std::to_string(length)},
                       "long_reason");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(has(player(r.json, 0), "\"crashed\": true")) << length;
    EXPECT_EQ(valueOf(player(r.json, 0), "reason"), head + std::string(955, 'x')) << length;
  }
}

// A report right in form but wrong in one field drops its player with the field named, and so
// does a message numbered out of turn or longer than its mailbox; a right one is taken, so that
// player goes out only as its process is found gone. The forger sends its message at frame 30,
// the seed picking which.
TEST(Match, AReportWrongInOneFieldDropsItsPlayer)
{
  struct Case
  {
    int forgery;
    std::vector<std::string> extra;
    const char* reason;
  };
  const Case cases[] = {
      {1, {}, "sent a message of unknown kind 9"},
      {2, {}, "reported frame 31 at frame 30"},
      {3, {}, "sent a state hash at frame 30 unasked"},
      {4, {"--hash-every", "10"}, "sent a state hash at frame 30: none"},
      {5, {}, "sent impossible frame times at frame 30"},
      {6, {}, "sent impossible frame times at frame 30"},
      {7, {}, "ended a game that goes on at frame 30"},
      {8, {}, "crashed"},
      {9, {}, "the player process died"},
      {10, {}, "sent a bad message: message out of sequence"},
      {11, {}, "sent a bad message: bad message length 8388609"},
  };
  for (const Case& c : cases)
  {
    std::vector<std::string> args = {"--map", kDuel, "--player", "terran:" + module("forger"), "--player",
                                      "zerg:" + module("example"), "--frames", "100", "--seed", std::to_string(c.forgery)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    Outcome r = bwhost(args, "forged");
    ASSERT_EQ(r.code, 0) << c.forgery << "\n" << r.output;
    const std::string me = player(r.json, 0);
    EXPECT_TRUE(has(me, "\"crashed\": true")) << c.forgery << "\n" << me;
    EXPECT_EQ(valueOf(me, "reason"), c.reason) << c.forgery;
  }
}

// A player that leaves on the last frame still loses by leaving, not by the frame limit; a frame
// sooner the limit ends the match first, a draw. The leaver goes out at frame 31.
TEST(Match, ALeaveOnTheLastFrameEndsTheMatchByLeaving)
{
  struct Case
  {
    int frames;
    const char* end;
    const char* winner;
  };
  const Case cases[] = {{30, "frame-limit", "null"}, {31, "left", "1"}, {32, "left", "1"}};
  for (const Case& c : cases)
  {
    Outcome r = bwhost({"--map", kDuel, "--player", "zerg:" + module("leave"), "--player", "terran:" + module("example"),
                        "--frames", std::to_string(c.frames)},
                       "last_frame");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(valueOf(r.json, "end"), c.end) << c.frames;
    EXPECT_EQ(valueOf(r.json, "winner"), c.winner) << c.frames;
    EXPECT_EQ(intField(r.json, "frames"), std::min(c.frames, 31)) << c.frames;
  }
}

TEST(Match, OthersPlayOnToTheEndAfterACrash)
{
  Outcome r = bwhost({"--map", kMaps + "/Quadrant.map", "--player", "terran:" + module("example"), "--player",
                      "zerg:" + module("crash"), "--player", "zerg:" + module("example"), "--frames", "250"},
                     "crash_of_three");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(has(r.json, "\"end\": \"frame-limit\"")) << r.json;
  EXPECT_EQ(intField(r.json, "frames"), 250);
  EXPECT_TRUE(has(player(r.json, 1), "\"result\": \"loss\"")) << player(r.json, 1);
  EXPECT_TRUE(has(player(r.json, 1), "\"crashed\": true"));
  for (int i : {0, 2})
  {
    EXPECT_TRUE(has(player(r.json, i), "\"result\": \"draw\"")) << i;
    EXPECT_GT(intField(player(r.json, i), "minerals_gathered"), 50) << i;
  }
  EXPECT_TRUE(has(r.output, "bwhost_crash")) << r.output;
}

TEST(Match, SnapshotShowsMapAndEachPlayersView)
{
  // Player 1's Zergling runs east from the middle, leaving explored ground it no longer sees.
  std::string png = tempPath("snap.png"), scenario = tempPath("snap.txt");
  std::remove(png.c_str());
  std::ofstream(scenario) << "bwscenario 1\nunit 1 Zerg_Zergling 1000 1000\nmove 0 1 1900 1000 Zerg_Zergling\n";
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle", "--frames",
                      "160", "--snapshot", "150:" + png, "--scenario", scenario},
                     "snapshot");
  ASSERT_EQ(r.code, 0) << r.output;
  std::string bytes = slurp(png);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  const int panel = 64 * 4 + 4;  // one pixel per walk cell of the 64-tile map, then a gap
  ASSERT_EQ(image.width, 3u * 256 + 2 * 4);  // the map and the two players' views
  ASSERT_EQ(image.height, 256u + 20);  // the map, then the words under it

  struct Probe
  {
    int panel, x, y;  // x, y: walk cell
    int r, g, b;
    const char* what;
  };
  const Probe probes[] = {
      {0, 128, 200, 80, 100, 60, "low buildable ground"},
      {0, 48, 42, 230, 40, 40, "player 0's Command Center"},
      {0, 48, 36, 0, 0, 0, "the Command Center's outline"},
      {0, 208, 214, 40, 90, 240, "player 1's Hatchery"},
      {0, 48, 20, 40, 210, 110, "the geyser"},
      {0, 20, 12 * 4 + 2, 70, 170, 255, "a mineral field"},
      {0, 48, 34, 80, 100, 60, "no drawings on the whole map"},
      {1, 48, 42, 230, 40, 40, "player 0 sees its base"},
      {1, 48, 34, 255, 255, 0, "player 0's circle around its depot"},
      {1, 208, 214, 0, 0, 0, "player 0 never saw player 1's base"},
      {1, 125, 125, 0, 0, 0, "nor the middle"},
      {2, 208, 214, 40, 90, 240, "player 1 sees its base"},
      {2, 48, 42, 0, 0, 0, "player 1 never saw player 0's base"},
      {2, 125, 125, 36, 45, 27, "player 1 explored the middle and no longer sees it"},
  };
  for (const Probe& p : probes)
  {
    const unsigned char* px = &rgb[(static_cast<size_t>(p.y) * image.width + p.panel * panel + p.x) * 3];
    EXPECT_EQ((std::vector<int>{px[0], px[1], px[2]}), (std::vector<int>{p.r, p.g, p.b})) << p.what;
  }
  std::remove(png.c_str());
  std::remove(scenario.c_str());
}

namespace
{
// A match on the open duel map: `terran` (a module's name, as for module()) against a Zerg player
// who does only what the scenario `text` orders.
Outcome playScenario(const std::string& text, const std::string& terran, int frames, const std::string& tag)
{
  std::string scenario = tempPath(tag + ".txt");
  std::ofstream(scenario) << text;
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module(terran), "--player", "zerg:idle", "--frames",
                      std::to_string(frames), "--scenario", scenario},
                     tag);
  std::remove(scenario.c_str());
  return r;
}
}  // namespace

TEST(Match, ScenarioSpawnsAndOrdersScriptedUnits)
{
  Outcome r = playScenario("bwscenario 1\nunit 1 Zerg_Zergling 1000 1000 2\nspawn 40 1 Zerg_Zergling 1200 1200 "
                           "6\nattack 50 1 300 300 Zerg_Zergling\n",
                           "example", 120, "scenario");
  ASSERT_EQ(r.code, 0) << r.output;
  std::string idle = player(r.json, 1);
  EXPECT_EQ(intField(idle, "Zerg Zergling"), 8) << idle;
  EXPECT_TRUE(has(idle, "\"first_completed\": {\n        \"Zerg Drone\": 0,")) << idle;

  const std::string scenario = tempPath("rush.txt");
  const std::pair<const char*, std::string> refused[] = {
      {"bwscenario 1\nspawn 40 5 Zerg_Zergling 1 1\n", ":2: there is no player 5"},
      // The open duel map is 64 x 64 tiles: 2048 pixels each way.
      {"bwscenario 1\n\nunit 0 Terran_Marine 3000 100\n",
       ":3: x must be a whole number from 0 to 2047 (the map is 2048 x 2048 pixels), not '3000'"},
      {"bwscenario 1\nmove 5 0 100 9000\n",
       ":2: y must be a whole number from 0 to 2047 (the map is 2048 x 2048 pixels), not '9000'"},
      {"bwscenario 1\nspawn 5 0 Zerg_Zergling 2040 100 5\n", ":2: the group of 5 around 2040 100 reaches off the map"},
  };
  for (const auto& [text, message] : refused)
  {
    std::ofstream(scenario) << text;
    Outcome bad = bwhost({"--map", kDuel, "--player", "terran:idle", "--scenario", scenario}, "scenario_bad");
    EXPECT_EQ(bad.code, 2) << message;
    EXPECT_TRUE(has(bad.output, scenario + message)) << bad.output;
  }
  std::remove(scenario.c_str());
}

// A player whose last building falls is out by elimination, and the result says so.
TEST(Match, APlayerWhoseBuildingsAllFallLosesByElimination)
{
  // Battlecruisers for player 0 by both starts: those by the Zerg's raze its base.
  Outcome r = playScenario("bwscenario 1\nunit 0 Terran_Battlecruiser 384 480 8\n"
                           "unit 0 Terran_Battlecruiser 1664 1560 8\n",
                           "example", 900, "eliminated");
  ASSERT_EQ(r.code, 0) << r.output;
  const std::string zerg = player(r.json, 1), terran = player(r.json, 0);
  EXPECT_EQ(valueOf(zerg, "result"), "loss") << zerg;
  EXPECT_EQ(valueOf(zerg, "reason"), "lost every building") << zerg;
  EXPECT_EQ(valueOf(terran, "result"), "win") << terran;
  EXPECT_EQ(valueOf(terran, "reason"), "null") << terran;
  EXPECT_EQ(valueOf(r.json, "end"), "elimination");
  EXPECT_EQ(valueOf(r.json, "winner"), "0");
}

// The result counts the units a player made and lost: not the Scanner Sweeps, which the game
// makes and removes as units, and a unit once for each type it completed as, however often a
// Siege Tank changes back to a mode it held (every 50 frames here, from frame 50).
TEST(Match, TheResultCountsUnitsNotSpellsAndEachUnitOncePerType)
{
  Outcome r = playScenario("bwscenario 1\nresearch 0 Tank_Siege_Mode\nunit 0 Terran_Comsat_Station 700 1000 2\n"
                           "unit 0 Terran_Siege_Tank_Tank_Mode 1000 600 3\nspawn 300 0 Terran_Comsat_Station 700 1300\n",
                           "caster", 400, "casts");
  ASSERT_EQ(r.code, 0) << r.output;
  // Two sweeps cast at the start and gone by frame 300, the third one's still there at the end;
  // the tanks sieged, unsieged and sieged again.
  for (const char* seen : {"100: sieged 3, tank mode 0, sweeps 2", "150: sieged 0, tank mode 3, sweeps 2",
                           "300: sieged 3, tank mode 0, sweeps 0", "350: sieged 0, tank mode 3, sweeps 1"})
    EXPECT_EQ(screenPlayers(r.json, seen), std::set<int>{0}) << seen;
  std::string me = player(r.json, 0);
  EXPECT_FALSE(has(me, "Spell")) << me;
  EXPECT_EQ(intField(me, "units_lost"), 0) << me;
  EXPECT_TRUE(has(me, "\"lost\": {}")) << me;
  std::string completed = me.substr(me.find("\"completed\": {"));
  completed = completed.substr(0, completed.find('}'));
  EXPECT_EQ(intField(completed, "Terran Siege Tank Tank Mode"), 3) << completed;
  EXPECT_EQ(intField(completed, "Terran Siege Tank Siege Mode"), 3) << completed;
  EXPECT_EQ(intField(completed, "Terran Comsat Station"), 3) << completed;
  std::string first = me.substr(me.find("\"first_completed\": {"));
  EXPECT_EQ(intField(first, "Terran Siege Tank Tank Mode"), 0) << first;
  EXPECT_GT(intField(first, "Terran Siege Tank Siege Mode"), 50) << first;  // when the first siege ended
  EXPECT_LT(intField(first, "Terran Siege Tank Siege Mode"), 100) << first;
  std::string alive = me.substr(me.find("\"alive\": {"));
  EXPECT_EQ(intField(alive, "Terran Siege Tank Siege Mode"), 3) << alive;
  // The scenario's research is the player's one tech; the other side has none.
  std::string researched = me.substr(me.find("\"researched\": ["));
  researched = researched.substr(0, researched.find(']') + 1);
  EXPECT_EQ(std::count(researched.begin(), researched.end(), '"'), 4) << researched;
  EXPECT_TRUE(has(researched, "\"Tank Siege Mode\"")) << researched;
  EXPECT_TRUE(has(player(r.json, 1), "\"researched\": []")) << player(r.json, 1);
}

namespace
{
// The counts of the object "key": in a player's result, by name.
std::map<std::string, int> countsOf(const std::string& json, const std::string& key)
{
  std::map<std::string, int> counts;
  std::string object = json.substr(json.find("\"" + key + "\": {"));
  std::vector<std::string> entries = lines(object.substr(0, object.find('}')));
  for (size_t i = 1; i < entries.size(); ++i)
  {
    size_t open = entries[i].find('"'), close = entries[i].find("\": ", open + 1);
    if (open != std::string::npos && close != std::string::npos)
      counts[entries[i].substr(open + 1, close - open - 1)] = std::stoi(entries[i].substr(close + 3));
  }
  return counts;
}
}  // namespace

// A larva, an egg or a cocoon is a stage of a unit on its way, never one the player made: the
// result lists them among the living alone.
TEST(Match, TheResultCountsNoLarvaEggOrCocoonAsMade)
{
  const char* const stages[] = {"Zerg_Lurker_Egg", "Zerg_Egg", "Zerg_Cocoon", "Zerg_Larva"};
  std::string scenario = "bwscenario 1\n";
  for (const char* stage : stages)
    scenario += std::string("unit 1 ") + stage + " 1000 1000 1\n";
  Outcome r = playScenario(scenario, "example", 30, "stages");
  ASSERT_EQ(r.code, 0) << r.output;
  const std::map<std::string, int> completed = countsOf(player(r.json, 1), "completed");
  const std::map<std::string, int> alive = countsOf(player(r.json, 1), "alive");
  for (std::string stage : stages)
  {
    std::replace(stage.begin(), stage.end(), '_', ' ');
    EXPECT_EQ(completed.count(stage), 0u) << stage;
    EXPECT_EQ(alive.count(stage), 1u) << stage;
  }
  EXPECT_EQ(completed.at("Zerg Drone"), 4);
}

// The result counts what happened to a player's refineries, each one a unit of its own though
// the game keeps its geyser's unit: on one geyser the module cancels one (lost), its own units
// destroy the next once complete (made, lost) and the third stays (made); without those units the
// second stays. The Drone an Extractor uses up is not lost, nor made again when it comes back
// from the cancelled one.
TEST(Match, TheResultCountsEachRefineryAndNoWorkerItUsedUp)
{
  struct Case
  {
    const char* race;
    const char* attackers;  // the module's, for its second refinery; none: it stays
    const char* refinery;
    const char* worker;
    int workersLeft;
  };
  const Case cases[] = {
      {"zerg", "Zerg_Hydralisk", "Zerg Extractor", "Zerg Drone", 2},
      {"terran", "Terran_Marine", "Terran Refinery", "Terran SCV", 4},
      {"terran", "", "Terran Refinery", "Terran SCV", 4},
  };
  for (const Case& c : cases)
  {
    const bool attacked = *c.attackers != '\0';
    const std::string scenario = tempPath(std::string("refiner_") + c.race + ".txt");
    std::ofstream out(scenario);
    out << "bwscenario 1\n";
    if (attacked)
      out << "unit 0 " << c.attackers << " 600 300 6\n";
    out.close();
    Outcome r = bwhost({"--map", kDuel, "--player", std::string(c.race) + ":" + module("refiner"), "--player",
                        "terran:idle", "--frames", "3000", "--scenario", scenario},
                       "refiner");
    std::remove(scenario.c_str());
    ASSERT_EQ(r.code, 0) << r.output;
    for (const char* seen : {"refinery 1 started", "refinery 2 completed", "refinery 3 completed"})
    {
      const bool shown = attacked || std::string(seen) != "refinery 3 completed";
      EXPECT_EQ(screenPlayers(r.json, seen), shown ? std::set<int>{0} : std::set<int>{}) << c.race << ": " << seen;
    }
    const std::string me = player(r.json, 0);
    const int lost = attacked ? 2 : 1;
    EXPECT_EQ(countsOf(me, "lost"), (std::map<std::string, int>{{c.refinery, lost}})) << me;
    EXPECT_EQ(intField(me, "units_lost"), lost) << me;
    std::map<std::string, int> completed = countsOf(me, "completed"), alive = countsOf(me, "alive");
    EXPECT_EQ(completed[c.refinery], attacked ? 2 : 1) << me;
    EXPECT_EQ(completed[c.worker], 4) << me;
    EXPECT_EQ(alive[c.refinery], 1) << me;
    EXPECT_EQ(alive[c.worker], c.workersLeft) << me;
  }
}

TEST(Match, BadInputExitsWithTwoAndAClearMessage)
{
  struct Case
  {
    std::vector<std::string> args;
    std::string message;
    bool usage = false;  // a bad argument: the usage text follows
  };
  const Case cases[] = {
      {{"--player", "zerg:idle", "--map", "/nonexistent.map"}, "/nonexistent.map"},
      {{"--player", "zerg:/nonexistent/module.so"}, "cannot read the module library '/nonexistent/module.so'"},
      {{"--map", kDuel, "--player", "zerg:idle", "--player", "zerg:idle", "--player", "zerg:idle"},
       "has 2 start locations, not enough for 3 players"},
      {{"--player", "dwarf:idle"}, "race 'dwarf'", true},
      {{"--player", "zerg:idle", "--snapshot", "5:/nonexistent/dir/x.png"}, "--snapshot: cannot write /nonexistent/dir/x.png"},
      {{"--player", "zerg:idle", "--keep-caches", "/proc/version"}, "--keep-caches: cannot make the folder"},
      {{"--player", "zerg:idle", "--hash-trace", "/nonexistent/dir/t.trace"}, "--hash-trace: cannot write /nonexistent/dir/t.trace"},
      {{"--player", "zerg:idle", "--hash-trace", "/tmp"}, "--hash-trace: cannot write /tmp"},
      {{"--player", "zerg:idle:100"}, "--player: team '100' in 'zerg:idle:100' is out of range (1-99)", true},
      {{"--player", "zerg:idle:abc"},
       "--player: 'zerg:idle:abc': there is no module library 'idle:abc', and TEAM 'abc' is not a whole number from 1 "
       "to 99",
       true},
      {{"--player", "zerg:idle", "--memory-limit", "144"}, "--memory-limit 144 is below the 145 MB", true},
      {{"--player", "terran:" + module("example"), "--data-dir", kDuel}, "the game data folder " + kDuel + " is not a folder"},
      {{"--player", "terran:" + module("example"), "--data-dir", "/nonexistent"}, "the game data folder /nonexistent is missing"},
      {{"--player", "terran:" + module("example"), "--frames", "10", "--snapshot", "11:" + tempPath("after.png")},
       "--snapshot: frame 11 is after the last frame 10"},
  };
  for (const Case& c : cases)
  {
    Outcome r = bwhost(c.args, "bad");
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_TRUE(has(r.output, c.message)) << c.message << "\n" << r.output;
    EXPECT_FALSE(has(r.output, "internal failure")) << r.output;
    EXPECT_EQ(has(r.output, "usage:"), c.usage) << r.output;
  }
}

// Every path below `dir`, sorted.
std::vector<std::string> tree(const std::filesystem::path& dir)
{
  std::vector<std::string> out;
  std::error_code ec;
  for (auto e = std::filesystem::recursive_directory_iterator(dir, ec); !ec && e != std::filesystem::end(e);
       e.increment(ec))
    out.push_back(e->path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Files and folders bwhost must refuse before it writes anything, with a message and no usage text:
// among them a game folder another bwhost plays in (held in its match here), which is free again
// once that run is killed.
TEST(Match, BadMapsAndGameFoldersAreRefusedUnread)
{
  namespace fs = std::filesystem;
  fs::path dir = tempPath("bad_files");
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string fifo = (dir / "fifo.map").string(), empty = (dir / "empty.map").string(),
              emptyScenario = (dir / "empty.txt").string(), big = (dir / "big.map").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(empty).flush();
  std::ofstream(emptyScenario).flush();
  std::ofstream(big).flush();
  fs::resize_file(big, (8u << 20) + 1);
  const fs::path data = BWHOST_DATA, inData = data / "AI" / "games", around = data.parent_path(), busy = dir / "busy";
  struct Case
  {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--map", "/dev/zero"}, "/dev/zero: not a regular file"},
      {{"--map", fifo}, fifo + ": not a regular file"},
      {{"--map", dir.string()}, dir.string() + ": not a regular file"},
      {{"--map", big}, big + ": the map file is larger than 8 MB"},
      {{"--map", empty}, empty + ":1: empty file"},
      {{"--map", kDuel, "--scenario", emptyScenario}, emptyScenario + ":1: empty scenario"},
      {{"--map", kDuel, "--game-dir", inData.string()}, "--game-dir: " + inData.string() + " and the game data folder"},
      {{"--map", kDuel, "--game-dir", data.string()}, "must lie apart, neither inside the other"},
      {{"--map", kDuel, "--game-dir", around.string()}, "must lie apart, neither inside the other"},
      {{"--map", kDuel, "--frames", "2", "--game-dir", (dir / "." / "busy").string()},
       "--game-dir: " + (dir / "." / "busy").string() + " is in use by another bwhost"},
  };
  const std::vector<std::string> example = {"--map", kDuel, "--player", "terran:" + module("example"), "--player",
                                            "zerg:idle", "--game-dir", busy.string()};
  const int held = playHeldInTheMatch(example, (dir / "trace").string(), "/dev/null", [&](pid_t host) {
    const std::vector<std::string> before = tree(busy);
    for (const Case& c : cases)
    {
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"--player", "terran:" + module("example"), "--player", "zerg:idle"});
      Outcome r = bwhost(args, "bad_file");
      EXPECT_EQ(r.code, 2) << c.message;
      EXPECT_EQ(r.output.rfind("bwhost: ", 0), 0u) << r.output;
      EXPECT_TRUE(has(r.output, c.message)) << c.message << "\n" << r.output;
      EXPECT_FALSE(has(r.output, "usage:")) << r.output;
      EXPECT_EQ(r.json, "") << c.message;
    }
    EXPECT_EQ(tree(busy), before) << "a refused run changed the game folder in use";
    kill(host, SIGKILL);
  });
  EXPECT_TRUE(WIFSIGNALED(held) && WTERMSIG(held) == SIGKILL) << held;
  std::vector<std::string> again = example;
  again.insert(again.end(), {"--frames", "2"});
  Outcome r = bwhost(again, "bad_file");
  EXPECT_EQ(r.code, 0) << "the game folder of a killed run stays held\n" << r.output;
  EXPECT_FALSE(fs::exists(inData));
  EXPECT_FALSE(fs::exists(around / "player-0"));
  EXPECT_FALSE(fs::exists(data / "player-0"));
  fs::remove_all(dir);
}

// A data folder of the test's own (--data-dir) holding what cannot be copied into a game
// folder, or with a cache folder in it or around it: bwhost refuses it before it makes anything,
// naming the file (both folders).
TEST(Match, DataThatCannotBeCopiedIsRefusedNamingTheFile)
{
  namespace fs = std::filesystem;
  const fs::path root = tempPath("data_faults"), data = root / "data", outside = root / "outside";
  struct Case
  {
    const char* what;
    std::function<void()> make;
    std::string gameDir, message;
    std::string caches = "";  // --keep-caches
  };
  const fs::path ai = data / "AI";
  const Case cases[] = {
      {"a FIFO", [&] { mkfifo((ai / "pipe").c_str(), 0600); }, "",
       "the game data holds " + (ai / "pipe").string() + ", which is neither a regular file nor a folder"},
      {"a link to a device", [&] { fs::create_symlink("/dev/null", ai / "null"); }, "",
       "the game data holds " + (ai / "null").string() + ", which is neither a regular file nor a folder"},
      {"a dangling link", [&] { fs::create_symlink(data / "nothing", ai / "gone"); }, "",
       "the game data holds " + (ai / "gone").string() + ", a link to nothing"},
      {"a link to a folder around it", [&] { fs::create_directory_symlink(data, ai / "loop"); }, "",
       "the game data holds " + (ai / "loop").string() + ", a link to a folder it lies in"},
      {"a link to the game folder", [&] { fs::create_directory_symlink(outside, ai / "out"); },
       (outside / "games").string(),
       "the game data reaches --game-dir " + (outside / "games").string() + " at " + (ai / "out").string() +
           ": they must lie apart, neither inside the other"},
      {"the game folder through a link to the data", [&] { fs::create_directory_symlink(data, root / "link"); },
       (root / "link" / "games").string(), "must lie apart, neither inside the other"},
      {"the cache folder in the data", [] {}, "",
       "--keep-caches: " + (data / "BWTA").string() + " and the game data folder " + data.string() +
           " must lie apart, neither inside the other",
       (data / "BWTA").string()},
      {"the data in the cache folder", [] {}, "",
       "--keep-caches: " + root.string() + " and the game data folder " + data.string() + " must lie apart",
       root.string()},
  };
  for (const Case& c : cases)
  {
    fs::remove_all(root);
    fs::create_directories(ai);
    fs::create_directories(outside);
    std::ofstream(ai / "settings.txt") << "settings\n";
    c.make();
    const std::vector<std::string> before = tree(root);
    std::vector<std::string> args = {"--map",   kDuel,       "--player",    "terran:" + module("example"),
                                     "--player", "zerg:idle", "--data-dir", data.string()};
    if (!c.gameDir.empty())
      args.insert(args.end(), {"--game-dir", c.gameDir});
    if (!c.caches.empty())
      args.insert(args.end(), {"--keep-caches", c.caches, "--frames", "2"});
    Outcome r = bwhost(args, "data_fault");
    EXPECT_EQ(r.code, 2) << c.what << "\n" << r.output;
    EXPECT_EQ(r.output.rfind("bwhost: ", 0), 0u) << r.output;
    EXPECT_TRUE(has(r.output, c.message)) << c.what << "\n" << r.output;
    EXPECT_FALSE(has(r.output, "usage:")) << r.output;
    EXPECT_EQ(tree(root), before) << c.what;
  }

  // Without the fault the test's data is what the players get.
  fs::remove_all(root);
  fs::create_directories(ai);
  std::ofstream(ai / "settings.txt") << "settings\n";
  const fs::path games = root / "games";
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle", "--frames",
                      "2", "--game-dir", games.string(), "--data-dir", data.string()},
                     "data_fault");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(slurp((games / "player-0" / "bwapi-data" / "AI" / "settings.txt").string()), "settings\n");
  fs::remove_all(root);
}

// Runs bwhost in a user and mount namespace of its own, with the folder `from` bind-mounted on
// `at` there, read-only when `readOnly`. Empty, with the reason in `skip`, where the system allows
// no such namespace.
Outcome bwhostWithBindMount(const std::string& from, const std::string& at, std::vector<std::string> args,
                            const std::string& data, std::string& skip, bool readOnly = false)
{
  std::string output = tempPath("bind.out");
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0)
  {
    skip = "no pipe";
    return Outcome();
  }
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  pid_t child = fork();
  if (child == 0)
  {
    auto fail = [&](const std::string& step) {
      std::string why = step + ": " + std::strerror(errno);
      if (write(pipe[1], why.data(), why.size()) < 0)
        _exit(126);
      _exit(125);
    };
    auto writeTo = [&](const char* file, const std::string& text) {
      int fd = open(file, O_WRONLY);
      if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        fail(std::string("write ") + file);
      close(fd);
    };
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      fail("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    writeTo("/proc/self/setgroups", "deny");
    writeTo("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    writeTo("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      fail("making the mounts private");
    if (mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0)
      fail("mount --bind");
    if (readOnly && mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      fail("mount -o remount,bind,ro");
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(out, 2);
    args.insert(args.end(), {"--data-dir", data});
    std::vector<char*> argv{const_cast<char*>(BWHOST_BIN)};
    for (std::string& a : args)
      argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(BWHOST_BIN, argv.data());
    fail("exec");
  }
  close(pipe[1]);
  char buf[512];
  ssize_t n = read(pipe[0], buf, sizeof buf);
  close(pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Outcome r;
  if (n > 0)
  {
    skip = "no unprivileged user and mount namespace here (" + std::string(buf, static_cast<size_t>(n)) + ")";
    return r;
  }
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = slurp(output);
  std::remove(output.c_str());
  return r;
}

// Where the data folder is mounted again, under another path, a game folder there is still found
// inside it: directly on the mount, or on a mount of one of its folders. A mount point in a game
// folder the match replaces (of a folder holding the map, the library and a file of the user's)
// is refused, and the mount keeps all it holds; so is a cache folder on a read-only mount, before
// the match.
TEST(Match, FoldersOnBindMountsAreRefusedWhereTheMatchWouldHarmThem)
{
  namespace fs = std::filesystem;
  const fs::path root = tempPath("bind"), data = root / "data", mountPoint = root / "mount", games = root / "games",
                 outside = root / "outside", inGame = games / "player-0" / "mnt";
  const std::string example = "terran:" + module("example");
  struct Case
  {
    fs::path from, at;
    std::vector<std::string> args;
    std::string message;
    bool readOnly = false;
  };
  const Case cases[] = {
      {data, mountPoint, {"--player", example, "--game-dir", (mountPoint / "games").string()},
       "--game-dir: " + (mountPoint / "games").string() + " and the game data folder " + data.string() +
           " must lie apart, neither inside the other"},
      {data / "AI", mountPoint, {"--player", example, "--game-dir", (mountPoint / "games").string()},
       "the game data reaches --game-dir " + (mountPoint / "games").string() + " at " + (data / "AI").string() +
           ": they must lie apart, neither inside the other"},
      {outside, inGame,
       {"--map", (outside / "m.map").string(), "--player", "terran:" + (outside / "ex.so").string(), "--game-dir",
        games.string()},
       "the game folder " + (games / "player-0").string() + " (--game-dir " + games.string() +
           "), which bwhost replaces before the match, holds the mount point " + inGame.string() +
           ": bwhost removes nothing on another file system"},
      {outside, mountPoint, {"--player", example, "--keep-caches", mountPoint.string()},
       "--keep-caches: cannot write in the folder " + mountPoint.string() + ": Read-only file system", true},
  };
  for (const Case& c : cases)
  {
    fs::remove_all(root);
    fs::create_directories(data / "AI");
    fs::create_directories(mountPoint);
    fs::create_directories(inGame);
    fs::create_directories(outside);
    std::ofstream(data / "AI" / "settings.txt") << "settings\n";
    fs::copy_file(kDuel, outside / "m.map");
    fs::copy_file(module("example"), outside / "ex.so");
    std::ofstream(outside / "notes.txt") << "the user's own\n";
    const std::vector<std::string> before = tree(c.from);
    std::vector<std::string> args = {"--map", kDuel, "--frames", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--player", "zerg:idle"});
    std::string skip;
    Outcome r = bwhostWithBindMount(c.from.string(), c.at.string(), args, data.string(), skip, c.readOnly);
    if (!skip.empty())
    {
      fs::remove_all(root);
      GTEST_SKIP() << skip;
    }
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_TRUE(has(r.output, c.message)) << c.message << "\n" << r.output;
    EXPECT_FALSE(has(r.output, "at frame")) << "the match was played\n" << r.output;
    EXPECT_EQ(tree(c.from), before) << "bwhost wrote into " << c.from;
  }
  fs::remove_all(root);
}

// A cache write that fails (here at a file-size limit of 0 on the player) leaves the cache the
// module read as it was; without the limit the module counts on.
TEST(Match, AFailedCacheWriteKeepsTheOldCache)
{
  namespace fs = std::filesystem;
  const fs::path games = tempPath("cache_games"), caches = tempPath("cache_kept");
  const std::string old = "41\nkept byte for byte\n";
  for (const char* env : {"BWHOST_TEST_FILE_LIMIT=0", ""})
  {
    fs::remove_all(games);
    fs::remove_all(caches);
    Outcome first = bwhost({"--map", kDuel, "--player", "zerg:idle", "--frames", "2"}, "cache_hash");
    std::string name = valueOf(first.json, "map_hash") + "_example.bwta";
    fs::create_directories(caches);
    std::ofstream(caches / name, std::ios::binary) << old;
    Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle",
                        "--frames", "20", "--game-dir", games.string(), "--keep-caches", caches.string()},
                       "cache_write", env);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(screenPlayers(r.json, "cache 41"), std::set<int>{0}) << r.json;
    const std::string expected = *env != '\0' ? old : "42\n";
    const fs::path bwta = games / "player-0" / "bwapi-data" / "BWTA";
    EXPECT_EQ(slurp((bwta / name).string()), expected) << env;
    EXPECT_EQ(slurp((caches / name).string()), expected) << env;
    EXPECT_FALSE(fs::exists(bwta / (name + ".tmp"))) << env;
  }
  fs::remove_all(games);
  fs::remove_all(caches);
}

// Under --game-dir DIR, bwhost replaces DIR/player-N of every module player before the match: an
// input there (the map, also through a link, a scenario, a module library, the data folder, the
// cache folder of an earlier match in that game folder) is refused before anything is removed,
// naming both, and stays. A folder the match does not replace may hold one, and a link there to
// an input elsewhere (a library, a folder of libraries, a data folder) leads to it all match.
TEST(Match, AnInputInAGameFolderTheMatchReplacesIsRefused)
{
  namespace fs = std::filesystem;
  const fs::path dir = tempPath("replaced"), games = dir / "games", p0 = games / "player-0", p1 = games / "player-1",
                 outside = dir / "outside";
  const std::string example = "terran:" + module("example"), cache = duelHash() + "_example.bwta";
  const fs::path map = p0 / "m.map", linked = dir / "link" / "m.map", scenario = p0 / "s.txt", library = p1 / "ex.so",
                 data = p0 / "data", caches = p0 / "bwapi-data" / "BWTA", idleMap = p1 / "m.map";
  const std::string in0 = " lies in the game folder " + p0.string() + " (--game-dir " + games.string() + ")",
                    in1 = " lies in the game folder " + p1.string() + " (--game-dir " + games.string() + ")";
  struct Case
  {
    std::vector<std::string> args;
    fs::path input;
    std::string message;  // empty: the match plays
  };
  const Case cases[] = {
      {{"--map", map.string(), "--player", example, "--player", "zerg:idle"}, map, "the map " + map.string() + in0},
      {{"--map", linked.string(), "--player", example, "--player", "zerg:idle"}, map, "the map " + linked.string() + in0},
      {{"--scenario", scenario.string(), "--player", example, "--player", "zerg:idle"}, scenario,
       "the scenario " + scenario.string() + in0},
      {{"--player", "zerg:idle", "--player", "terran:" + library.string()}, library,
       "the module library " + library.string() + in1},
      {{"--data-dir", data.string(), "--player", example, "--player", "zerg:idle"}, data / "AI" / "settings.txt",
       "the game data folder " + data.string() + in0},
      {{"--keep-caches", caches.string(), "--player", example, "--player", "zerg:idle"}, caches / cache,
       "the --keep-caches folder " + caches.string() + in0},
      {{"--map", idleMap.string(), "--player", example, "--player", "zerg:idle"}, idleMap, ""},
      {{"--player", "zerg:idle", "--player", "terran:" + (p1 / "ex-link.so").string()}, outside / "ex.so", ""},
      {{"--player", "zerg:idle", "--player", "terran:" + (p1 / "out" / "ex.so").string()}, outside / "ex.so", ""},
      {{"--data-dir", (p1 / "out" / "data").string(), "--player", "zerg:idle", "--player", example},
       outside / "data" / "AI" / "settings.txt", ""},
  };
  for (const Case& c : cases)
  {
    fs::remove_all(dir);
    fs::create_directories(data / "AI");
    fs::create_directories(caches);
    fs::create_directories(p1);
    fs::copy_file(kDuel, map);
    fs::copy_file(kDuel, idleMap);
    fs::copy_file(module("example"), library);
    fs::create_directory_symlink(p0, dir / "link");
    std::ofstream(scenario) << "bwscenario 1\n";
    std::ofstream(data / "AI" / "settings.txt") << "settings\n";
    fs::create_directories(outside / "data" / "AI");
    fs::copy_file(module("example"), outside / "ex.so");
    std::ofstream(outside / "data" / "AI" / "settings.txt") << "settings\n";
    fs::create_symlink(outside / "ex.so", p1 / "ex-link.so");
    fs::create_directory_symlink(outside, p1 / "out");
    std::ofstream(caches / cache) << "7\n";
    const std::string bytes = slurp(c.input.string());
    std::vector<std::string> args = {"--map", kDuel, "--frames", "20", "--game-dir", games.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome r = bwhost(args, "replaced");
    EXPECT_EQ(r.code, c.message.empty() ? 0 : 2) << c.message << "\n" << r.output;
    EXPECT_EQ(has(r.output, c.message + ", which bwhost replaces before the match"), !c.message.empty())
        << c.message << "\n" << r.output;
    EXPECT_FALSE(has(r.output, "usage:")) << r.output;
    EXPECT_TRUE(slurp(c.input.string()) == bytes) << c.input << " changed";
    EXPECT_EQ(r.json.empty(), !c.message.empty()) << c.message;
    EXPECT_FALSE(has(r.json, "\"crashed\": true")) << c.input << "\n" << r.json;
  }
  fs::remove_all(dir);
}

// No folder bwhost makes (--keep-caches DIR, --game-dir DIR, a game folder DIR/player-N) takes an
// output's path or holds an output, through a link or not, the folder made yet or not: refused
// before the match, naming both, with nothing made or removed.
TEST(Match, AnOutputAtOrInAFolderBwhostMakesIsRefused)
{
  namespace fs = std::filesystem;
  const fs::path dir = tempPath("made"), games = dir / "games", kept = dir / "kept", caches = dir / "caches";
  const std::string x = (dir / "x").string(), fresh = (dir / "new").string(), p0 = (games / "player-0").string(),
                    inKept = (kept / "player-0" / "r.json").string(), link = (dir / "link").string();
  const std::string makes = ": bwhost makes a folder at that path, for ", liesIn = ": that path lies in ";
  struct Case
  {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--json", x, "--keep-caches", x}, "--json " + x + makes + "--keep-caches " + x},
      {{"--json", fresh, "--game-dir", fresh}, "--json " + fresh + makes + "--game-dir " + fresh},
      {{"--json", fresh, "--game-dir", fresh + "/games"}, "--json " + fresh + makes + "--game-dir " + fresh + "/games"},
      {{"--snapshot", "10:" + p0, "--game-dir", games.string()},
       "--snapshot 10:" + p0 + makes + "the game folder " + p0 + " (--game-dir " + games.string() + ")"},
      {{"--hash-trace", p0, "--game-dir", games.string()}, "--hash-trace " + p0 + makes + "the game folder " + p0},
      {{"--json", inKept, "--game-dir", kept.string()},
       "--json " + inKept + liesIn + "the game folder " + (kept / "player-0").string() + " (--game-dir " +
           kept.string() + "), which bwhost replaces before the match"},
      {{"--json", link, "--game-dir", kept.string()}, "--json " + link + liesIn + "the game folder"},
      {{"--json", (games / "r.json").string(), "--game-dir", games.string()},
       liesIn + "--game-dir " + games.string() + ", where bwhost makes the game folders"},
      {{"--json", (caches / "r.json").string(), "--keep-caches", caches.string()},
       liesIn + "--keep-caches " + caches.string() + ", where bwhost keeps the caches"},
      {{"--json", fresh + "/r.json", "--keep-caches", fresh},
       "--json " + fresh + "/r.json" + liesIn + "--keep-caches " + fresh + ", where bwhost keeps the caches"},
      {{"--hash-trace", fresh + "/player-0/t", "--game-dir", fresh},
       "--hash-trace " + fresh + "/player-0/t" + liesIn + "the game folder " + fresh + "/player-0 (--game-dir " + fresh +
           ")"},
  };
  for (const Case& c : cases)
  {
    fs::remove_all(dir);
    fs::create_directories(games);
    fs::create_directories(kept / "player-0");
    fs::create_directories(caches);
    fs::create_symlink(inKept, link);
    const std::vector<std::string> before = tree(dir);
    std::vector<std::string> args = {"--map", kDuel, "--player", "terran:" + module("example"), "--player",
                                     "zerg:idle", "--frames", "20"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome r = bwhost(args, "made");
    EXPECT_EQ(r.code, 2) << c.message << "\n" << r.output;
    EXPECT_TRUE(has(r.output, c.message)) << c.message << "\n" << r.output;
    EXPECT_TRUE(has(r.output, "; an output goes outside the folders bwhost makes")) << r.output;
    EXPECT_FALSE(has(r.output, "usage:")) << r.output;
    EXPECT_EQ(tree(dir), before) << c.message;
  }
  fs::remove_all(dir);
}

// The copies back of --keep-caches are outputs too: one that would land on a file the match reads
// (a file of the data folder, the map kept under a cache name) is refused before the match,
// naming both, and the file keeps its bytes.
TEST(Match, ACacheCopyBackOverAnInputIsRefused)
{
  namespace fs = std::filesystem;
  const fs::path dir = tempPath("copy_over"), data = dir / "data", caches = dir / "caches";
  const std::string name = duelHash() + "_example.bwta";
  const fs::path dataCache = data / "BWTA" / name, map = caches / name;
  struct Case
  {
    std::vector<std::string> args;
    fs::path input;
    std::string message;
  };
  const Case cases[] = {
      {{"--data-dir", data.string(), "--keep-caches", (data / "BWTA").string()}, dataCache,
       "--keep-caches " + (data / "BWTA").string() + " (its copy back of " + name + "): that file is the game data file " +
           dataCache.string()},
      {{"--map", map.string(), "--keep-caches", caches.string()}, map,
       "--keep-caches " + caches.string() + " (its copy back of " + name + "): that file is the map " + map.string()},
  };
  for (const Case& c : cases)
  {
    fs::remove_all(dir);
    fs::create_directories(data / "BWTA");
    fs::create_directories(caches);
    std::ofstream(dataCache) << "5\n";
    fs::copy_file(kDuel, map);
    const std::string bytes = slurp(c.input.string());
    std::vector<std::string> args = {"--map", kDuel, "--player", "terran:" + module("example"), "--player",
                                     "zerg:idle", "--frames", "20"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome r = bwhost(args, "copy_over");
    EXPECT_EQ(r.code, 2) << c.message << "\n" << r.output;
    EXPECT_TRUE(has(r.output, c.message + ", which the match reads")) << c.message << "\n" << r.output;
    EXPECT_TRUE(slurp(c.input.string()) == bytes) << c.input << " changed";
    EXPECT_EQ(r.json, "") << c.message;
  }
  fs::remove_all(dir);
}

// A cache holds at most 256 MB (the large files here are sparse): a larger one in the cache folder
// is refused before the match and stays; a module's larger one is not copied back, which bwhost
// says, exiting 2, the kept cache as it was. The module here keeps no cache of its own.
TEST(Match, ACacheOverTheBoundIsRefusedBeforeTheMatchAndSaidAfterIt)
{
  namespace fs = std::filesystem;
  const fs::path dir = tempPath("big_cache"), caches = dir / "caches", games = dir / "games";
  const std::string name = duelHash() + "_example.bwta", out = (dir / "out").string();
  const uintmax_t over = (uintmax_t(256) << 20) + 1;
  const std::string bound = " is 268435457 bytes, over the 256 MB (268435456 bytes) a cache may hold";
  fs::remove_all(dir);
  fs::create_directories(caches);
  std::ofstream(caches / name).flush();
  fs::resize_file(caches / name, over);
  Outcome r = bwhost({"--map", kDuel, "--player", "terran:" + module("example"), "--player", "zerg:idle", "--frames",
                      "20", "--keep-caches", caches.string()},
                     "big_cache");
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_TRUE(has(r.output, "bwhost: --keep-caches: " + (caches / name).string() + bound)) << r.output;
  EXPECT_EQ(fs::file_size(caches / name), over);
  EXPECT_EQ(r.json, "");

  std::ofstream(caches / name) << "41\n";
  const fs::path grown = games / "player-0" / "bwapi-data" / "BWTA" / name;
  const int status = playHeldInTheMatch({"--map", kDuel, "--player", "terran:" + module("caster"), "--player",
                                         "zerg:idle", "--game-dir", games.string(), "--keep-caches", caches.string()},
                                        (dir / "trace").string(), out, [&] { fs::resize_file(grown, over); });
  const std::string output = slurp(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status << "\n" << output;
  EXPECT_TRUE(has(output, "bwhost: cannot write " + (caches / name).string() + ": " + grown.string() + bound)) << output;
  EXPECT_EQ(slurp((caches / name).string()), "41\n");
  fs::remove_all(dir);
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

// A match's course follows only what defines the game: the same map, seed, frames and module
// libraries give the same JSON (apart from the measured times and the libraries' paths) and the
// same hash trace whatever bwhost observes, wherever the files lie and whatever its
// environment. The Terran modules order some of their own objects by address, so this holds
// only while each player's heap is laid out the same in every run.
struct Pairing
{
  const char* name;
  const char* first;   // RACE:LIBRARY file name in build/modules
  const char* second;
};

void PrintTo(const Pairing& p, std::ostream* os) { *os << p.name; }

class Course : public testing::TestWithParam<Pairing>
{
protected:
  struct Run
  {
    std::string json, trace;
  };

  // The pairing's match with `extra` arguments, its libraries from `modules`.
  Run play(const std::string& tag, std::vector<std::string> extra, const std::string& env = "",
           const std::string& modules = kModules, bool traced = true) const
  {
    auto player = [&](const char* spec) {
      std::string s = spec;
      size_t colon = s.find(':');
      return s.substr(0, colon + 1) + modules + "/" + s.substr(colon + 1);
    };
    std::vector<std::string> args = {"--map", kMaps + "/Crossing.map", "--player", player(GetParam().first),
                                     "--player", player(GetParam().second), "--frames", std::to_string(frames_),
                                     "--seed", "1", "--quiet", "--time-limits", "3600000:10000000",
                                     "--data-dir", BWHOST_TEST_DATA};
    std::string trace = tempPath(tag + ".trace");
    if (traced)
      extra.insert(extra.end(), {"--hash-trace", trace});
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome r = bwhost(args, tag, env);
    EXPECT_EQ(r.code, 0) << tag << "\n" << r.output;
    Run run;
    for (const std::string& line : lines(withoutTimes(r.json)))
      if (!has(line, "\"module\": "))
        run.json += line + "\n";
    run.trace = traced ? slurp(trace) : "";
    std::remove(trace.c_str());
    EXPECT_TRUE(has(run.json, "\"frames\": ")) << tag << "\n" << r.output;
    return run;
  }

  // `run` against the reference: the JSON, and the trace when both have one.
  static void same(const Run& reference, const Run& run, const std::string& way)
  {
    EXPECT_EQ(reference.json, run.json) << way;
    if (!reference.trace.empty() && !run.trace.empty())
    {
      size_t at = std::mismatch(reference.trace.begin(), reference.trace.end(), run.trace.begin(), run.trace.end())
                      .first - reference.trace.begin();
      EXPECT_EQ(reference.trace.size(), run.trace.size()) << way;
      EXPECT_EQ(at, reference.trace.size()) << way << ": the traces part at\n"
                                             << reference.trace.substr(reference.trace.rfind('\n', at) + 1, 60);
    }
  }

  // By default a short match (shorter under the sanitizers); the courses of these pairings
  // part later in a match than that, so BWHOST_COURSE_FRAMES=N plays N frames.
  static int frames()
  {
    const char* text = std::getenv("BWHOST_COURSE_FRAMES");
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : BWHOST_COURSE_FRAMES;
  }
  const int frames_ = frames();
};

TEST_P(Course, DependsOnlyOnWhatDefinesTheGame)
{
  namespace fs = std::filesystem;
  const Run plain = play("course_plain", {}, "", kModules, false);
  const int played = intField(plain.json, "frames");
  EXPECT_GT(played, 0);
  EXPECT_LE(played, frames_);
  same(plain, play("course_snapshots", {"--snapshot", std::to_string(frames_ / 5) + ":" + tempPath("course_a.png"),
                                        "--snapshot", std::to_string(frames_ / 2) + ":" + tempPath("course_b.png")},
                   "", kModules, false),
       "with two snapshots");
  std::remove(tempPath("course_a.png").c_str());
  std::remove(tempPath("course_b.png").c_str());

  const Run traced = play("course_traced", {});
  same(plain, traced, "with a hash trace");
  EXPECT_EQ(std::count(traced.trace.begin(), traced.trace.end(), '\n'), played + 1);
  same(traced, play("course_every", {"--hash-every", "1"}), "with --hash-every 1");
  same(traced, play("course_env", {}, "BWHOST_TEST_DUMMY=" + std::string(4096, 'e')), "with 4 KiB more environment");

  // The libraries under a path 100 characters longer, under their own names; game folders kept
  // elsewhere.
  fs::path libraries = tempPath("course_libraries" + std::string(100 - 16, 'l'));
  fs::create_directories(libraries);
  for (const char* spec : {GetParam().first, GetParam().second})
  {
    std::string file = std::string(spec).substr(std::string(spec).find(':') + 1);
    fs::copy_file(kModules + "/" + file, libraries / file, fs::copy_options::overwrite_existing);
  }
  fs::path games = tempPath("course_games_elsewhere");
  same(traced, play("course_paths", {"--game-dir", games.string()}, "", libraries.string()),
       "with the libraries and game folders elsewhere");
  fs::remove_all(libraries);
  fs::remove_all(games);

  // bwhost() writes the JSON to tempPath(TAG.json): a tag that makes that 200 characters.
  std::string tag = "course_json";
  tag += std::string(200 - tempPath(tag + ".json").size(), 'j');
  ASSERT_EQ(tempPath(tag + ".json").size(), 200u);
  same(traced, play(tag, {}), "with a 200-character --json path");
}

TEST_P(Course, IsTheSameWithRandomisationOffForBwhost)
{
  const int persona = personality(0xffffffff);
  errno = EPERM;
  if (persona == -1 || personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE) == -1 ||
      (personality(0xffffffff) & ADDR_NO_RANDOMIZE) == 0)
    GTEST_SKIP() << "the system refuses to switch address-space randomisation off: " << std::strerror(errno);
  const Run fixed = play("course_fixed", {});  // bwhost itself, through the shell, unrandomised
  personality(static_cast<unsigned long>(persona));
  same(play("course_random", {}), fixed, "bwhost with address-space randomisation off");
}

INSTANTIATE_TEST_SUITE_P(Terran, Course,
                         testing::Values(Pairing{"TarnwheelBramix", "zerg:Tarnwheel.so", "terran:BramixModule.so"},
                                         Pairing{"OstrevanBramix", "terran:OstrevanModule.so",
                                                 "terran:BramixModule.so"}),
                         [](const testing::TestParamInfo<Pairing>& p) { return std::string(p.param.name); });
