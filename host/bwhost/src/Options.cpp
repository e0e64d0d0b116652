/*
 * Turns the words of the command line into an Options and refuses a bad one with UsageError.
 * parseOptions walks the arguments once and hands values to small helpers, whose numbers all pass
 * through parseInt's strict digit check. What depends on the whole line waits for the end of that
 * walk: the player count, the player named by a --say, and the joining of observers behind the
 * players. checkTeams stands apart because it looks at the file system, and it works on the module
 * and team that parsePlayer left in each spec.
 */
#include "Options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace bwhost
{
namespace
{
// Ends in a comma on purpose: usageText completes the sentence with the memory limit, which
// depends on the build.
const char kUsage[] =
    "usage: bwhost --player RACE:MODULE[:TEAM] [--player ...] [--observer RACE:MODULE]\n"
    "              [--map FILE] [--frames N] [--seed N] [--json FILE]\n"
    "              [--snapshot FRAME:FILE.png ...] [--scenario FILE] [--game-dir DIR]\n"
    "              [--data-dir DIR] [--keep-caches DIR] [--say PLAYER:FRAME:TEXT ...] [--quiet]\n"
    "              [--time-limits MS:COUNT,MS:COUNT,...] [--hash-every N]\n"
    "              [--hash-trace FILE] [--memory-limit MB]\n"
    "  RACE is zerg, terran, protoss or random; MODULE is a module library or idle.\n"
    "  Players with the same TEAM (1-99) are allies; at most 8 players and observers in all.\n"
    "  PLAYER in --say is a player index from 0. --help prints this text.\n"
    "  --data-dir DIR: the players get DIR as bwapi-data/ in place of the shipped folder.\n"
    "  Defaults: the shipped default map, 86400 frames, seed 1,\n"
    "  time limits 55:320,1000:10,10000:1 (a player loses on reaching COUNT frames over MS),\n";

// The bounds must fit an int, since the checked value is cast to one. A failure names the option,
// so one helper serves every int option.
int number(const std::string& option, const std::string& text, long long lo, long long hi)
{
  long long v = 0;
  if (!parseInt(text, lo, hi, v))
    throw UsageError(option + ": " + quoted(text) + " is not a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi));
  return static_cast<int>(v);
}

// The first colon ends the race and the last may begin a team. "zerg:/lib/a.so:2" gives module
// "/lib/a.so" and team 2, while "zerg:5" has no second colon and so gives module "5". An observer
// never has a team read, so a ":2" stays in its module path.
PlayerSpec parsePlayer(const std::string& option, const std::string& text, bool observer)
{
  size_t colon = text.find(':');
  if (colon == std::string::npos)
    throw UsageError(option + ": " + quoted(text) + " is not RACE:MODULE" + (observer ? "" : "[:TEAM]"));
  PlayerSpec p;
  p.observer = observer;
  p.race = text.substr(0, colon);
  std::string rest = text.substr(colon + 1);
  if (p.race != "zerg" && p.race != "terran" && p.race != "protoss" && p.race != "random")
    throw UsageError(option + ": race " + quoted(p.race) + " is not zerg, terran, protoss or random");
  // A trailing ":digits" is the team; a module path keeps any other colon.
  size_t last = rest.rfind(':');
  const std::string tail = last == std::string::npos ? "" : rest.substr(last + 1);
  if (!observer && !tail.empty() && tail.find_first_not_of("0123456789") == std::string::npos)
  {
    long long team = 0;
    // A numeric tail is taken as a team even when out of range, so ":0" or ":100" is refused here
    // instead of becoming part of the path.
    if (!parseInt(tail, 1, 99, team))
      throw UsageError(option + ": team " + quoted(tail) + " in " + quoted(text) + " is out of range (1-99)");
    p.team = static_cast<int>(team);
    rest = rest.substr(0, last);
  }
  // Catches both "zerg:" and "zerg::3", whose rest is empty once the team is cut off.
  if (rest.empty())
    throw UsageError(option + ": " + quoted(text) + " names no module");
  p.module = rest;
  return p;
}

// Splits "A:B:REST" at its first two colons.
bool splitTwo(const std::string& text, std::string& a, std::string& b, std::string& rest)
{
  size_t c1 = text.find(':');
  if (c1 == std::string::npos)
    return false;
  size_t c2 = text.find(':', c1 + 1);
  if (c2 == std::string::npos)
    return false;
  // Colons after the second stay in the rest: "0:24:gg: wp" splits into "0", "24" and "gg: wp".
  // The outputs are untouched when the split fails.
  a = text.substr(0, c1);
  b = text.substr(c1 + 1, c2 - c1 - 1);
  rest = text.substr(c2 + 1);
  return true;
}
}  // namespace

bool parseInt(const std::string& text, long long lo, long long hi, long long& value)
{
  // Nineteen digits are as many as LLONG_MAX has, so longer text is refused even if it is only
  // leading zeros.
  if (text.empty() || text.size() > 19)
    return false;
  // strtoll by itself would accept leading spaces, a sign and trailing text.
  for (char c : text)
    if (c < '0' || c > '9')
      return false;
  // strtoll sets errno on overflow but never clears it, and nineteen nines still overflow, so an
  // old error must not be left to be mistaken for a new one.
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno != 0 || v < lo || v > hi)
    return false;
  value = v;
  return true;
}

std::string quoted(const std::string& word)
{
  const size_t kMost = 64;
  if (word.size() <= kMost)
    return "'" + word + "'";
  size_t cut = kMost;
  // word[cut] is the first byte left out. If a three-byte character fills bytes 63 to 65, byte 64
  // is a continuation byte, so the cut moves back to 63 and drops the character whole.
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80)
    --cut;  // not inside a UTF-8 character
  return "'" + word.substr(0, cut) + "...' (" + std::to_string(word.size()) + " bytes)";
}

const char* usageText()
{
  // Static, so that the returned pointer stays valid after the call.
  static const std::string text =
      kUsage + std::string(kDefaultMemoryLimitMb > 0
                               ? "  and a memory limit of " + std::to_string(kDefaultMemoryLimitMb) + " MB a player process"
                               : std::string("  and no memory limit in this build")) +
      " (--memory-limit MB, 0: none).\n";
  return text.c_str();
}

void checkTeams(const Options& options)
{
  for (const PlayerSpec& p : options.players)
  {
    const size_t last = p.module.rfind(':');
    struct stat st;
    // A file that really has a colon in its name passes. For "zerg:a.so:x" with no file "a.so:x",
    // the message blames the team "x". A missing path without a colon also passes here.
    if (p.observer || p.team >= 0 || last == std::string::npos || ::stat(p.module.c_str(), &st) == 0)
      continue;
    throw UsageError("--player: " + quoted(p.race + ":" + p.module) + ": there is no module library " +
                     quoted(p.module) + ", and TEAM " + quoted(p.module.substr(last + 1)) +
                     " is not a whole number from 1 to 99");
  }
}

Options parseOptions(const std::vector<std::string>& args)
{
  Options o;
  std::vector<PlayerSpec> observers;
  std::vector<std::string> sayPlayers;  // by --say, read once the players are known
  bool limitsGiven = false;
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h")
    {
      // Parsing goes on, so a bad argument after --help still throws.
      o.help = true;
      continue;
    }
    if (a == "--quiet")
    {
      o.quiet = true;
      continue;
    }
    if (a.size() < 3 || a.compare(0, 2, "--") != 0)
      throw UsageError("unexpected argument " + quoted(a));
    // A new option that takes a value needs its name here as well as a branch below; with the name
    // alone, its value would be dropped silently.
    static const char* const withValue[] = {"--map", "--player", "--observer", "--frames", "--seed", "--json",
                                            "--snapshot", "--scenario", "--game-dir", "--data-dir", "--keep-caches", "--say",
                                            "--time-limits", "--hash-every", "--hash-trace",
                                            "--memory-limit"};
    bool known = false;
    for (const char* name : withValue)
      known = known || a == name;
    if (!known)
      throw UsageError("unknown option " + quoted(a));
    if (i + 1 >= args.size())
      throw UsageError(a + " needs a value");
    // The next word is taken whatever it looks like: "--json --quiet" writes to a file named
    // "--quiet".
    const std::string& v = args[++i];
    // An empty path would read as the option not given.
    if (v.empty() && (a == "--map" || a == "--json" || a == "--scenario" || a == "--game-dir" ||
                      a == "--keep-caches" || a == "--hash-trace"))
      throw UsageError(a + ": the path is empty");
    if (a == "--map")
      o.map = v;
    else if (a == "--player")
      o.players.push_back(parsePlayer(a, v, false));
    else if (a == "--observer")
      observers.push_back(parsePlayer(a, v, true));
    else if (a == "--frames")
      o.frames = number(a, v, 1, 10000000);
    else if (a == "--seed")
    {
      // Parsed without number() because the upper bound does not fit an int.
      long long s = 0;
      if (!parseInt(v, 0, 4294967295LL, s))
        throw UsageError("--seed: " + quoted(v) + " is not a whole number from 0 to 4294967295");
      o.seed = static_cast<uint32_t>(s);
    }
    else if (a == "--json")
      o.json = v;
    else if (a == "--scenario")
      o.scenario = v;
    else if (a == "--game-dir")
      o.gameDir = v;
    else if (a == "--data-dir")
    {
      if (v.empty())
        throw UsageError("--data-dir: an empty value names no folder");
      o.dataDir = v;
    }
    else if (a == "--keep-caches")
      o.keepCaches = v;
    else if (a == "--hash-every")
      o.hashEvery = number(a, v, 1, 100000);
    else if (a == "--hash-trace")
      o.hashTrace = v;
    else if (a == "--memory-limit")
      o.memoryLimitMb = number(a, v, 0, 1 << 30);
    else if (a == "--snapshot")
    {
      size_t colon = v.find(':');
      if (colon == std::string::npos || colon + 1 == v.size())
        throw UsageError("--snapshot: " + quoted(v) + " is not FRAME:FILE.png");
      o.snapshots.push_back(SnapshotSpec{number(a, v.substr(0, colon), 0, 10000000), v.substr(colon + 1)});
    }
    else if (a == "--say")
    {
      std::string player, frame, text;
      if (!splitTwo(v, player, frame, text) || text.empty())
        throw UsageError("--say: " + quoted(v) + " is not PLAYER:FRAME:TEXT");
      // sayPlayers[k] belongs to says[k], so the two must grow together; the -1 is replaced after
      // the loop.
      sayPlayers.push_back(player);
      o.says.push_back(SaySpec{-1, number(a, frame, 0, 10000000), text});
    }
    else if (a == "--time-limits")
    {
      // The first --time-limits drops the defaults, and later ones add to the list.
      if (!limitsGiven)
        o.timeLimits.clear();
      limitsGiven = true;
      size_t start = 0;
      // With <= a trailing comma or an empty value still yields an empty item, which is refused:
      // "55:320," comes round with start 7, equal to the size.
      while (start <= v.size())
      {
        size_t comma = v.find(',', start);
        std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t colon = item.find(':');
        if (colon == std::string::npos)
          throw UsageError("--time-limits: " + quoted(item) + " is not MS:COUNT");
        o.timeLimits.push_back(
            TimeLimit{number(a, item.substr(0, colon), 1, 3600000), number(a, item.substr(colon + 1), 1, 10000000)});
        if (comma == std::string::npos)
          break;
        start = comma + 1;
      }
    }
  }
  // Help returns before the checks below, so it needs no --player.
  if (o.help)
    return o;
  if (o.players.empty())
    throw UsageError("no players: give at least one --player RACE:MODULE");
  if (o.players.size() + observers.size() > 8)
    throw UsageError("at most 8 players and observers in a match");
  const int players = static_cast<int>(o.players.size() + observers.size());
  const std::string range = "from 0 to " + std::to_string(players - 1);
  for (size_t k = 0; k < o.says.size(); ++k)
  {
    long long index = 0;
    if (parseInt(sayPlayers[k], 0, players - 1, index))
      o.says[k].player = static_cast<int>(index);
    else if (parseInt(sayPlayers[k], 0, LLONG_MAX, index))
      throw UsageError("--say: there is no player " + sayPlayers[k] + " (players count " + range + ")");
    else
      throw UsageError("--say: " + quoted(sayPlayers[k]) + " is not a whole number " + range +
                       " (the match's players)");
  }
  // Observers take the last slots wherever they stood on the command line, so an --observer given
  // before the only --player is still index 1.
  o.players.insert(o.players.end(), observers.begin(), observers.end());
  return o;
}
}  // namespace bwhost
