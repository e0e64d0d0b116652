/*
 * Turns scenario text into a list of actions sorted by frame and checks them. loadScenario reads
 * the file and hands its text to parseScenario, which splits each line into words and lets a
 * LineParser check and convert them. The first fault throws ScenarioError, so no partial Scenario
 * comes back. Parsing tests just the point of a group against the map; checkPlaces tests where
 * each unit of it stands, as spawnPlace gives it, and checkPlayers holds the player indices
 * against a match's count.
 */
#include "Scenario.h"

#include "Options.h"

#include <BWAPI/TechType.h>
#include <BWAPI/UnitType.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace bwhost
{
namespace
{
constexpr int kMaxCount = 100;
constexpr int kMaxFrame = 10000000;

struct LineParser
{
  const std::string& source;
  int line;
  int mapWidth, mapHeight;  // pixels
  std::vector<std::string> words;

  [[noreturn]] void fail(const std::string& what) const
  {
    throw ScenarioError(source + ":" + std::to_string(line) + ": " + what);
  }
  // Reads word i as an int from lo to hi. A missing word fails like a bad one, but the message
  // then quotes nothing; `why` adds the reason for the range, such as the map's size.
  int number(size_t i, const char* what, long long lo, long long hi, const std::string& why = "") const
  {
    long long v = 0;
    if (i >= words.size() || !parseInt(words[i], lo, hi, v))
      fail(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           why + (i < words.size() ? ", not " + quoted(words[i]) : ""));
    return static_cast<int>(v);
  }
  // A point on the map: x from 0 to its width - 1, y to its height - 1.
  void point(size_t i, ScenarioAction& a) const
  {
    const std::string map = " (the map is " + std::to_string(mapWidth) + " x " + std::to_string(mapHeight) + " pixels)";
    a.x = number(i, "x", 0, mapWidth - 1, map);
    a.y = number(i + 1, "y", 0, mapHeight - 1, map);
  }
  int player(size_t i) const
  {
    if (i < words.size() && words[i] == "neutral")
      return kNeutralPlayer;
    return number(i, "the player", 0, 7);
  }
  // Gives -1, for all types, only where allowAll is set: there a missing word and "all" mean the
  // same.
  int unitType(size_t i, bool allowAll) const
  {
    if (allowAll && (i >= words.size() || words[i] == "all"))
      return -1;
    if (i >= words.size())
      fail("a unit type is missing");
    BWAPI::UnitType t = BWAPI::UnitTypes::getUnitType(words[i]);
    if (t == BWAPI::UnitTypes::Unknown || t == BWAPI::UnitTypes::None || t.getID() >= 228)
      fail("unknown unit type " + quoted(words[i]));
    return t.getID();
  }
};
}  // namespace

void Scenario::checkPlayers(int players) const
{
  for (const ScenarioAction& a : actions)
    if (a.player != kNeutralPlayer && a.player >= players)
      throw ScenarioError(path + ":" + std::to_string(a.line) + ": there is no player " + std::to_string(a.player) +
                          " in this match (players count from 0)");
}

// Columns are centred by integer division and rows grow downwards only. With count 7, cols is 5,
// so unit 0 stands at x - 2w and unit 6 at x - w, y + h; with count 2 the units stand at x and x +
// w.
void spawnPlace(const ScenarioAction& spawn, int k, int& x, int& y)
{
  BWAPI::UnitType type(spawn.unitType);
  const int w = type.dimensionLeft() + type.dimensionRight() + 2, h = type.dimensionUp() + type.dimensionDown() + 2;
  const int cols = std::min(spawn.count, 5);
  x = spawn.x + (k % 5 - (cols - 1) / 2) * w;
  y = spawn.y + (k / 5) * h;
}

void Scenario::checkPlaces(int width, int height) const
{
  const std::string map = " (the map is " + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
  auto onMap = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
  for (const ScenarioAction& a : actions)
  {
    const std::string where = path + ":" + std::to_string(a.line) + ": ";
    const std::string point = std::to_string(a.x) + " " + std::to_string(a.y);
    if (!onMap(a.x, a.y))
      throw ScenarioError(where + point + " lies off the map" + map);
    // Only the unit's position is tested, not the edges of its box. The kind stands in the loop
    // condition, so orders and research skip the loop.
    for (int k = 0; a.kind == ScenarioAction::Spawn && k < a.count; ++k)
    {
      int x = 0, y = 0;
      spawnPlace(a, k, x, y);
      if (!onMap(x, y))
        throw ScenarioError(where + "the group of " + std::to_string(a.count) + " around " + point +
                            " reaches off the map at " + std::to_string(x) + " " + std::to_string(y) + map);
    }
  }
}

Scenario parseScenario(const std::string& text, const std::string& sourceName, int mapWidth, int mapHeight)
{
  Scenario s;
  s.path = sourceName;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  bool header = false;
  while (std::getline(in, raw))
  {
    // Blank and comment lines count too, so that errors name the line an editor shows.
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r')
      raw.pop_back();
    LineParser p{sourceName, lineNo, mapWidth, mapHeight, {}};
    std::istringstream words(raw);
    for (std::string w; words >> w;)
      p.words.push_back(w);
    if (p.words.empty() || p.words[0][0] == '#')
      continue;
    const std::string& kw = p.words[0];
    if (!header)
    {
      if (kw != "bwscenario" || p.words.size() != 2 || p.words[1] != "1")
        p.fail("the first statement must be 'bwscenario 1'");
      header = true;
      continue;
    }
    ScenarioAction a;
    a.line = lineNo;
    // i is the next unread word: each branch moves it past what it took, so the check after the
    // branches finds leftover words.
    size_t i = 1;
    if (kw == "unit" || kw == "spawn")
    {
      a.kind = ScenarioAction::Spawn;
      a.frame = kw == "spawn" ? p.number(i++, "the frame", 0, kMaxFrame) : 0;
      a.player = p.player(i++);
      a.unitType = p.unitType(i++, false);
      p.point(i, a);
      i += 2;
      if (i < p.words.size())
        a.count = p.number(i++, "the count", 1, kMaxCount);
    }
    else if (kw == "attack" || kw == "move")
    {
      a.kind = kw == "attack" ? ScenarioAction::AttackMove : ScenarioAction::Move;
      a.frame = p.number(i++, "the frame", 0, kMaxFrame);
      a.player = p.player(i++);
      if (a.player == kNeutralPlayer)
        p.fail("orders are for players, not the neutral player");
      p.point(i, a);
      i += 2;
      a.unitType = p.unitType(i, true);
      if (i < p.words.size())
        ++i;
    }
    else if (kw == "research")
    {
      // The frame stays 0, so research sorts among the start units; unitType carries the tech's
      // id.
      a.kind = ScenarioAction::Research;
      a.player = p.player(i++);
      if (a.player == kNeutralPlayer)
        p.fail("research is for players, not the neutral player");
      if (i >= p.words.size())
        p.fail("a tech type is missing");
      BWAPI::TechType t = BWAPI::TechTypes::getTechType(p.words[i]);
      if (t == BWAPI::TechTypes::Unknown || t == BWAPI::TechTypes::None)
        p.fail("unknown tech type " + quoted(p.words[i]));
      a.unitType = t.getID();
      ++i;
    }
    else
      p.fail("unknown statement " + quoted(kw) + " (unit, spawn, attack, move or research)");
    if (i < p.words.size())
      p.fail("unexpected " + quoted(p.words[i]) + " at the end of the line");
    s.actions.push_back(a);
  }
  if (!header)
    throw ScenarioError(sourceName + ":" + std::to_string(std::max(lineNo, 1)) +
                        ": empty scenario (it must start with 'bwscenario 1')");
  // Stable, because actions of one frame must keep their file order: lines at frames 50, 0, 50
  // come out as the second, the first, the third.
  std::stable_sort(s.actions.begin(), s.actions.end(),
                   [](const ScenarioAction& a, const ScenarioAction& b) { return a.frame < b.frame; });
  return s;
}

Scenario loadScenario(const std::string& path, int mapWidth, int mapHeight)
{
  struct stat st;
  // Checked before opening: a directory holds no text, and opening a pipe could block until a
  // writer came.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    throw ScenarioError(path + ": cannot read the scenario file");
  if (st.st_size > (16 << 20))
    throw ScenarioError(path + ": the scenario file is too large");
  std::ifstream f(path, std::ios::binary);
  if (!f)
    throw ScenarioError(path + ": cannot read the scenario file");
  std::ostringstream text;
  text << f.rdbuf();
  return parseScenario(text.str(), path, mapWidth, mapHeight);
}
}  // namespace bwhost
