#pragma once
// The match host's command line. parseOptions checks everything that can be checked without
// reading files; a bad argument throws UsageError with a message for the user (exit code 2).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace bwhost
{
struct UsageError : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

// One player slot: RACE:MODULE[:TEAM]. MODULE is a library path or "idle".
struct PlayerSpec
{
  std::string race;    // "zerg", "terran", "protoss" or "random"
  std::string module;  // the path as given, or "idle"
  int team = -1;       // -1: on its own
  bool observer = false;
  bool idle() const { return module == "idle"; }
};

struct SnapshotSpec
{
  int frame = 0;
  std::string file;
};

// Text the player's local user types at a frame (reaches the module's onSendText).
struct SaySpec
{
  int player = 0;
  int frame = 0;
  std::string text;
};

// The tournament limits on frame time: a player loses on reaching `count` frames over `ms`.
struct TimeLimit
{
  int ms = 0;
  int count = 0;
};

// Each player process's address space by default, in MB (--memory-limit; 0: none): well above
// the most a shipped module's player takes. None in the sanitizer build, whose shadow memory
// needs far more.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultMemoryLimitMb = 0;
#else
constexpr int kDefaultMemoryLimitMb = 4096;
#endif

struct Options
{
  std::string map;                  // empty: the default shipped map
  std::vector<PlayerSpec> players;  // slot order: the players, then the observers
  int frames = 86400;
  uint32_t seed = 1;
  std::string json;
  std::vector<SnapshotSpec> snapshots;
  std::string scenario;
  std::string gameDir;
  std::string dataDir;  // empty: the shipped bwapi-data/
  std::string keepCaches;
  std::vector<SaySpec> says;
  bool quiet = false;
  bool help = false;
  std::vector<TimeLimit> timeLimits{{55, 320}, {1000, 10}, {10000, 1}};
  int hashEvery = 24;
  std::string hashTrace;  // empty: no trace
  int memoryLimitMb = kDefaultMemoryLimitMb;
};

Options parseOptions(const std::vector<std::string>& args);
const char* usageText();

// Refuses (UsageError) a --player whose module does not exist and read no team while its last
// ':' part is not a number: most likely a TEAM mistyped, which is a bad argument, not a file.
void checkTeams(const Options& options);

// Whole decimal number in [lo, hi]; false for anything else (sign, spaces, overflow).
bool parseInt(const std::string& text, long long lo, long long hi, long long& value);

// A word from outside in quotes for a message: at most its first 64 bytes, since a bad word can
// be megabytes long, then "..." and the word's length.
std::string quoted(const std::string& word);
}  // namespace bwhost
