// Reader of the map text format (maps/FORMAT.md). Every fault names the file and the line.
#include "bwmap/MapData.h"

#include <BWAPI/UnitType.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace bwsim
{
namespace
{
// At 256 x 256 tiles the tile grids hold 65536 entries and the walk grid 1024 x 1024 = 1048576.
const int kMaxSide = 256;
const off_t kMaxMapBytes = off_t(8) << 20; // the largest map the format allows is a few MB
const int kMaxStarts = 8;
// Also bounds the pairwise overlap test in checkResources: 2000 resources make at most 1999000
// pairs.
const int kMaxResources = 2000;
const int kMaxNeutralUnits = 1000;
const int kMaxGroup = 9999;
const int kMaxAmount = 100000;
const int kMaxGroupSpan = 32;      // tiles: a resource group is one base's cluster
const int kDepotWidth = 4;         // every start depot is 4 x 3 (CC, Nexus, Hatchery)
const int kDepotHeight = 3;
const int kDepotResourceMargin = 3; // no depot tile within 3 tiles (Chebyshev) of a resource tile

const char* const kMineralTypes[] = {"Resource_Mineral_Field", "Resource_Mineral_Field_Type_2",
                                     "Resource_Mineral_Field_Type_3"};

// Tile classes of the terrain grid.
const char kBuildable = '.';
const char kWalkable = ',';
const char kUnwalkable = '#';
const char kMixed = '%';

// A rectangle of tiles, half-open: it covers x to x + w - 1 and y to y + h - 1.
struct Rect
{
  int x, y, w, h;
  bool overlaps(const Rect& o) const
  {
    // The strict comparisons let rectangles touch: a depot at x 10 covers 10..13, so one at x 14
    // in the same row does not overlap it.
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  // Chebyshev gap in tiles between the nearest tiles of two rectangles (0 when they overlap).
  int distance(const Rect& o) const
  {
    // At most one of the two differences is positive, the one for the side the other rectangle
    // lies on. A depot covering x 10..13 is 16 - 13 = 3 from a mineral at x 16, which is too
    // close, and 4 from one at x 17, which leaves three free columns.
    int dx = std::max({0, o.x - (x + w - 1), x - (o.x + o.w - 1)});
    int dy = std::max({0, o.y - (y + h - 1), y - (o.y + o.h - 1)});
    return std::max(dx, dy);
  }
};

std::string tileText(const MapTile& t)
{
  return std::to_string(t.x) + "," + std::to_string(t.y);
}

// Turns the text into a MapData in one pass over the lines, followed by the checks that need the
// whole file. The first fault throws, so a caller never gets a half-read map. An object serves for
// one parse(), which uses up the lines and moves the map out.
class Parser
{
public:
  Parser(const std::string& text, const std::string& source) : source_(source)
  {
    std::size_t start = 0;
    // The test is <= so that empty text and text ending in a newline still yield a last, empty
    // line, which is dropped below. "a\nb" and "a\nb\n" thus both give two lines.
    while (start <= text.size())
    {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos)
        end = text.size();
      std::string line = text.substr(start, end - start);
      // Lines ending in CR LF read the same as LF ones; without this a grid row would be one
      // character too long.
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      lines_.push_back(line);
      if (end == text.size())
        break;
      start = end + 1;
    }
    // Only one empty line goes: it stands for the end of the text after the last newline, not for
    // a blank line of the file.
    if (!lines_.empty() && lines_.back().empty())
      lines_.pop_back();
  }

  MapData parse()
  {
    map_.path = source_;
    std::size_t slash = source_.find_last_of('/');
    map_.fileName = slash == std::string::npos ? source_ : source_.substr(slash + 1);

    bool sawHeader = false;
    while (next_ < lines_.size())
    {
      // Set before the line is taken, so that a fail() in any handler names this line, counted
      // from 1.
      lineNo_ = int(next_) + 1;
      const std::string line = lines_[next_++];
      std::vector<std::string> words = split(line);
      // split never yields an empty word, so words[0][0] exists. Terrain rows starting with '#' do
      // not come through here: parseTerrain takes them itself through gridRow.
      if (words.empty() || words[0][0] == '#')
        continue;
      const std::string& key = words[0];
      // The first line that is neither blank nor a comment must be the header, before any keyword
      // is looked at.
      if (!sawHeader)
      {
        if (key != "bwmap")
          fail("expected the header line 'bwmap 1'");
        expectCount(words, 2);
        if (words[1] != "1")
          fail("unsupported format version " + quoted(words[1]) + " (this reader knows 1)");
        sawHeader = true;
        continue;
      }
      if (key == "name")
        parseName(line);
      else if (key == "size")
        parseSize(words);
      else if (key == "terrain")
        parseTerrain(words);
      else if (key == "height")
        parseHeight(words);
      else if (key == "cells")
        parseCells(words);
      else if (key == "start")
        parseStart(words);
      else if (key == "mineral")
        parseMineral(words);
      else if (key == "geyser")
        parseGeyser(words);
      else if (key == "neutral")
        parseNeutral(words);
      else if (key == "choke")
        parseChoke(words);
      else
        fail("unknown keyword " + quoted(key));
    }
    lineNo_ = std::max(1, int(lines_.size())); // an empty file's faults are on its first line
    if (!sawHeader)
      fail("empty file: expected the header line 'bwmap 1'");
    // Only these three keywords are tested here. A missing 'start' is found by checkStarts, while
    // 'height', 'cells', resources, neutral units and chokes may be absent.
    if (nameLine_ == 0)
      fail("missing 'name'");
    if (sizeLine_ == 0)
      fail("missing 'size'");
    if (terrainLine_ == 0)
      fail("missing 'terrain'");
    // The walk grid comes first because checkResources asks isWalkableTile. These steps wait for
    // the end of the file because 'cells', 'start' and resource lines may come in many orders.
    buildWalkGrid();
    checkStarts();
    checkResources();
    checkNeutralUnits();
    // A member is not moved by a plain return, so the move is spelled out to spare copying the
    // grids. map_ must not be used afterwards.
    return std::move(map_);
  }

private:
  [[noreturn]] void fail(const std::string& message) const { throw MapError(source_, lineNo_, message); }
  // For faults found after the pass, when lineNo_ no longer points at the line to blame.
  [[noreturn]] void failAt(int line, const std::string& message) const { throw MapError(source_, line, message); }

  // Runs of blanks and tabs count as one separator, and those at either end yield nothing; a blank
  // line gives an empty list.
  static std::vector<std::string> split(const std::string& line)
  {
    std::vector<std::string> words;
    std::string word;
    for (char c : line)
    {
      if (c == ' ' || c == '\t')
      {
        if (!word.empty())
          words.push_back(word);
        word.clear();
      }
      else
        word.push_back(c);
    }
    if (!word.empty())
      words.push_back(word);
    return words;
  }

  // The count includes the keyword, so 'size' with two values is checked against 3 and the message
  // speaks of 2.
  void expectCount(const std::vector<std::string>& words, std::size_t count) const
  {
    if (words.size() != count)
      fail("'" + words[0] + "' takes " + std::to_string(count - 1) + " value(s), found " +
           std::to_string(words.size() - 1));
  }

  // A word of the file for a message: at most its first 64 bytes, since a line can be megabytes.
  static std::string piece(const std::string& word)
  {
    if (word.size() <= 64)
      return word;
    return word.substr(0, 64) + "... (" + std::to_string(word.size()) + " bytes)";
  }

  static std::string quoted(const std::string& word) { return "'" + piece(word) + "'"; }

  // Reads a whole decimal number within lo..hi, both included, or fails with the word quoted. A
  // minus sign is accepted as syntax, so "-5" is reported as out of range rather than as
  // malformed.
  int number(const std::string& word, const char* what, int lo, int hi) const
  {
    // The index of the first digit. An empty word and a lone "-" have no digits and are refused by
    // the next test.
    const std::size_t digits = word.size() > 0 && word[0] == '-' ? 1 : 0;
    if (digits == word.size() || word.find_first_not_of("0123456789", digits) != std::string::npos)
      fail(std::string("bad ") + what + " " + quoted(word) + ": expected a whole number");
    // Leading zeros aside, more than 9 digits lie beyond every range.
    const std::size_t first = std::min(word.find_first_not_of('0', digits), word.size() - 1);
    // std::stol sees at most 9 digits and so cannot overflow a long. "0000012" is cut to "12";
    // "000" finds no other digit and keeps its last zero; a number of ten digits becomes
    // 1000000000, above the largest limit used here, 100000.
    long value = word.size() - first > 9 ? 1000000000L : std::stol(word.substr(first));
    if (digits == 1)
      value = -value;
    if (value < lo || value > hi)
      fail(std::string(what) + " " + piece(word) + " out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    return int(value);
  }

  // Records the line of a keyword that may appear once and refuses the second one, naming the
  // first.
  void once(int& seenLine, const char* key) const
  {
    if (seenLine != 0)
      fail(std::string("second '") + key + "' (first at line " + std::to_string(seenLine) + ")");
    seenLine = lineNo_;
  }

  void needSize(const char* key) const
  {
    if (sizeLine_ == 0)
      fail(std::string("'") + key + "' before 'size'");
  }

  void parseName(const std::string& line)
  {
    once(nameLine_, "name");
    // The first word is known to be "name" and only blanks can precede it, so the first match is
    // the keyword even if the map's own name contains "name".
    std::size_t at = line.find("name") + 4;
    std::size_t first = line.find_first_not_of(" \t", at);
    std::size_t last = line.find_last_not_of(" \t");
    // With nothing after the keyword the search from there finds no character. This has to be
    // tested before first is used in substr.
    if (first == std::string::npos)
      fail("empty map name");
    // Taken from the raw line, not from its words, so blanks inside the name are kept as written.
    std::string name = line.substr(first, last - first + 1);
    if (name.size() > 64)
      fail("map name longer than 64 characters");
    for (char c : name)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
        fail("map name holds a character that is not printable ASCII");
    map_.name = name;
  }

  void parseSize(const std::vector<std::string>& words)
  {
    // Refusing a second 'size' also protects what was read already: coordinates are range-checked,
    // and grids filled, against the first one.
    once(sizeLine_, "size");
    expectCount(words, 3);
    map_.width = number(words[1], "width", 1, kMaxSide);
    map_.height = number(words[2], "height", 1, kMaxSide);
    std::size_t tiles = std::size_t(map_.width) * std::size_t(map_.height);
    terrain_.assign(tiles, 0);
    map_.buildable.assign(tiles, 0);
    // Zero is low ground, so a map without a 'height' grid is low everywhere.
    map_.groundHeight.assign(tiles, 0);
  }

  // Reads the `height` rows that follow a grid keyword; each must hold `width` characters.
  std::string gridRow(const char* key, int row)
  {
    // lineNo_ still names the last line read here, so a grid cut short is reported at the end of
    // the file.
    if (next_ >= lines_.size())
      fail(std::string("'") + key + "' ends after " + std::to_string(row) + " of " +
           std::to_string(map_.height) + " rows");
    lineNo_ = int(next_) + 1;
    const std::string& line = lines_[next_++];
    // Grid rows are raw: a blank line or a comment between them counts as a row, and a trailing
    // blank makes the row too long.
    if (int(line.size()) != map_.width)
      fail(std::string(key) + " row " + std::to_string(row) + " has " + std::to_string(line.size()) +
           " characters, expected " + std::to_string(map_.width));
    return line;
  }

  void parseTerrain(const std::vector<std::string>& words)
  {
    once(terrainLine_, "terrain");
    expectCount(words, 1);
    needSize("terrain");
    for (int y = 0; y < map_.height; ++y)
    {
      std::string row = gridRow("terrain", y);
      for (int x = 0; x < map_.width; ++x)
      {
        char c = row[std::size_t(x)];
        if (c != kBuildable && c != kWalkable && c != kUnwalkable && c != kMixed)
          fail(std::string("terrain row ") + std::to_string(y) + " column " + std::to_string(x) + ": bad tile '" +
               c + "' (expected . , # or %)");
        // The character itself is kept, since the cells of a '%' tile are not known until its
        // 'cells' line, and buildWalkGrid needs both.
        terrain_[tileIndex(x, y)] = c;
        // Only '.' is buildable; a '%' tile is not, whatever its cells say.
        map_.buildable[tileIndex(x, y)] = c == kBuildable ? 1 : 0;
      }
    }
  }

  void parseHeight(const std::vector<std::string>& words)
  {
    once(heightLine_, "height");
    expectCount(words, 1);
    needSize("height");
    for (int y = 0; y < map_.height; ++y)
    {
      std::string row = gridRow("height", y);
      for (int x = 0; x < map_.width; ++x)
      {
        char c = row[std::size_t(x)];
        if (c < '0' || c > '2')
          fail(std::string("height row ") + std::to_string(y) + " column " + std::to_string(x) + ": bad height '" +
               c + "' (expected 0, 1 or 2)");
        map_.groundHeight[tileIndex(x, y)] = std::uint8_t(c - '0');
      }
    }
  }

  void parseCells(const std::vector<std::string>& words)
  {
    expectCount(words, 4);
    // parseTerrain requires 'size', so this also ensures that the ranges and the index below have
    // a size to work with.
    if (terrainLine_ == 0)
      fail("'cells' before 'terrain'");
    int x = number(words[1], "tile x", 0, map_.width - 1);
    int y = number(words[2], "tile y", 0, map_.height - 1);
    const std::string& cells = words[3];
    if (cells.size() != 16 || cells.find_first_not_of(".#") != std::string::npos)
      fail("cells of a tile are 16 characters of '.' (walkable) and '#', row by row");
    if (terrain_[tileIndex(x, y)] != kMixed)
      fail("'cells' for tile " + std::to_string(x) + "," + std::to_string(y) + ", which is not marked '%'");
    // A '%' tile therefore has at least one unwalkable cell, so isWalkableTile is false for it and
    // no resource can lie on it.
    if (cells.find('.') == std::string::npos || cells.find('#') == std::string::npos)
      fail("cells of tile " + std::to_string(x) + "," + std::to_string(y) +
           " are all alike: mark the tile ',' or '#' instead");
    // emplace leaves an existing entry alone, so on a duplicate the iterator gives the line of the
    // first one for the message.
    auto inserted = cells_.emplace(tileIndex(x, y), std::make_pair(cells, lineNo_));
    if (!inserted.second)
      fail("second 'cells' for tile " + std::to_string(x) + "," + std::to_string(y) + " (first at line " +
           std::to_string(inserted.first->second.second) + ")");
  }

  MapTile tileArgs(const std::string& wx, const std::string& wy) const
  {
    // A braced list is evaluated from left to right, so with two bad coordinates the fault named
    // is that of x.
    return MapTile{number(wx, "tile x", 0, map_.width - 1), number(wy, "tile y", 0, map_.height - 1)};
  }

  void parseStart(const std::vector<std::string>& words)
  {
    expectCount(words, 3);
    needSize("start");
    if (int(map_.startLocations.size()) == kMaxStarts)
      fail("more than " + std::to_string(kMaxStarts) + " start locations");
    map_.startLocations.push_back(tileArgs(words[1], words[2]));
    // Pushed together with the location: checkStarts and the later checks use one index for both
    // lists.
    startLines_.push_back(lineNo_);
  }

  // Shared by minerals and geysers, which differ in the least amount: a mineral field must hold at
  // least 1, a geyser may start at 0.
  void addResource(const std::string& type, const std::string& wx, const std::string& wy, const std::string& amount,
                   const std::string& group, int minAmount)
  {
    if (int(map_.resources.size()) == kMaxResources)
      fail("more than " + std::to_string(kMaxResources) + " resources");
    MapResource r;
    r.type = type;
    r.unitType = BWAPI::UnitTypes::getUnitType(type);
    r.tile = tileArgs(wx, wy);
    r.amount = number(amount, "amount", minAmount, kMaxAmount);
    r.group = number(group, "resource group", 0, kMaxGroup);
    r.line = lineNo_;
    map_.resources.push_back(r);
  }

  void parseMineral(const std::vector<std::string>& words)
  {
    expectCount(words, 6);
    needSize("mineral");
    // Must match one of the three names exactly, since any type name that is not the geyser's
    // counts as a mineral field in MapResource.
    if (std::find(std::begin(kMineralTypes), std::end(kMineralTypes), words[1]) == std::end(kMineralTypes))
      fail("unknown mineral field type " + quoted(words[1]) +
           " (expected Resource_Mineral_Field, Resource_Mineral_Field_Type_2 or Resource_Mineral_Field_Type_3)");
    addResource(words[1], words[2], words[3], words[4], words[5], 1);
  }

  void parseGeyser(const std::vector<std::string>& words)
  {
    expectCount(words, 5);
    needSize("geyser");
    addResource("Resource_Vespene_Geyser", words[1], words[2], words[3], words[4], 0);
  }

  static bool isTypeName(const std::string& s)
  {
    if (s.empty() || !((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
      return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
  }

  // The type whose constant name this is, exactly (the game's look-up also takes other spellings).
  BWAPI::UnitType unitTypeNamed(const std::string& name) const
  {
    BWAPI::UnitType type = BWAPI::UnitTypes::getUnitType(name);
    std::string constant = type.getName();
    std::replace(constant.begin(), constant.end(), ' ', '_');
    // IDs from None upwards are refused even when the name matches. The comparison runs on the
    // name with blanks turned into underscores, so another spelling that the look-up accepts still
    // fails.
    if (type.getID() >= BWAPI::UnitTypes::None.getID() || constant != name)
      fail("unknown unit type " + quoted(name) + " (expected a BWAPI unit type constant such as Critter_Bengalaas)");
    return type;
  }

  void parseNeutral(const std::vector<std::string>& words)
  {
    expectCount(words, 5);
    needSize("neutral");
    if (int(map_.neutralUnits.size()) == kMaxNeutralUnits)
      fail("more than " + std::to_string(kMaxNeutralUnits) + " neutral units");
    if (!isTypeName(words[1]))
      fail("bad unit type name " + quoted(words[1]));
    MapNeutralUnit u;
    u.type = words[1];
    u.unitType = unitTypeNamed(words[1]);
    // Minerals and geysers need an amount and a group, which a 'neutral' line has no place for. A
    // refinery passes.
    if (u.unitType.isResourceContainer() && !u.unitType.isRefinery())
      fail("resources go on 'mineral' and 'geyser' lines, not 'neutral'");
    u.line = lineNo_;
    if (words[2] == "tile")
    {
      u.byTile = true;
      u.tile = tileArgs(words[3], words[4]);
    }
    else if (words[2] == "at")
    {
      // A centre must be a pixel of the map: on 64 tiles, x runs from 0 to 2047.
      u.x = number(words[3], "pixel x", 0, 32 * map_.width - 1);
      u.y = number(words[4], "pixel y", 0, 32 * map_.height - 1);
    }
    else
      fail("expected 'tile X Y' or 'at PX PY' after the unit type, found " + quoted(words[2]));
    map_.neutralUnits.push_back(u);
  }

  void parseChoke(const std::vector<std::string>& words)
  {
    // Words split at blanks, so a label is a single word; one with a space in it makes seven words
    // and fails here.
    if (words.size() != 5 && words.size() != 6)
      fail("'choke' takes X1 Y1 X2 Y2 in pixels and an optional label");
    needSize("choke");
    MapChokeNote c;
    // Unlike a unit's centre, a wall point may lie on the far edge itself: 2048 is allowed on a
    // map of 64 tiles.
    c.x1 = number(words[1], "pixel x", 0, 32 * map_.width);
    c.y1 = number(words[2], "pixel y", 0, 32 * map_.height);
    c.x2 = number(words[3], "pixel x", 0, 32 * map_.width);
    c.y2 = number(words[4], "pixel y", 0, 32 * map_.height);
    if (words.size() == 6)
      c.label = words[5];
    c.line = lineNo_;
    map_.chokes.push_back(c);
  }

  std::size_t tileIndex(int x, int y) const { return std::size_t(y) * std::size_t(map_.width) + std::size_t(x); }

  // Expands every tile into its 4 x 4 walk cells. A plain tile gives all 16 the same value, a '%'
  // tile takes them from its 'cells' line.
  void buildWalkGrid()
  {
    const int ww = 4 * map_.width;
    map_.walkable.assign(std::size_t(ww) * std::size_t(4 * map_.height), 0);
    for (int y = 0; y < map_.height; ++y)
      for (int x = 0; x < map_.width; ++x)
      {
        char c = terrain_[tileIndex(x, y)];
        auto found = cells_.find(tileIndex(x, y));
        // Only now is it certain that no 'cells' line follows. The check also guards the use of
        // found below, which is read for '%' tiles alone.
        if (c == kMixed && found == cells_.end())
          failAt(terrainLine_, "tile " + std::to_string(x) + "," + std::to_string(y) +
                                   " is marked '%' but has no 'cells' line");
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx)
          {
            // The 16 characters run row by row: for tile (3, 2), dy 2 and dx 1 pick character 9,
            // which goes to walk cell (13, 10).
            bool walk = c == kMixed ? found->second.first[std::size_t(4 * dy + dx)] == '.' : c != kUnwalkable;
            map_.walkable[std::size_t(4 * y + dy) * std::size_t(ww) + std::size_t(4 * x + dx)] = walk ? 1 : 0;
          }
      }
  }

  static Rect footprint(const MapResource& r) { return Rect{r.tile.x, r.tile.y, r.tileWidth(), r.tileHeight()}; }
  static Rect footprint(const MapTile& start) { return Rect{start.x, start.y, kDepotWidth, kDepotHeight}; }

  bool inside(const Rect& r) const
  {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= map_.width && r.y + r.h <= map_.height;
  }

  void checkStarts() const
  {
    if (map_.startLocations.empty())
      fail("no 'start' location");
    for (std::size_t i = 0; i < map_.startLocations.size(); ++i)
    {
      const MapTile& s = map_.startLocations[i];
      Rect r = footprint(s);
      // Tested before the tiles, so that a depot over the edge is not reported as covering an
      // unbuildable tile.
      if (!inside(r))
        failAt(startLines_[i], "start depot at " + tileText(s) + " reaches off the map");
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
          if (!map_.isBuildable(x, y))
            failAt(startLines_[i], "start depot at " + tileText(s) + " covers unbuildable tile " +
                                       std::to_string(x) + "," + std::to_string(y));
      // Comparing with earlier starts only tests each pair once and puts the blame on the later
      // line.
      for (std::size_t j = 0; j < i; ++j)
        if (r.overlaps(footprint(map_.startLocations[j])))
          failAt(startLines_[i], "start depot at " + tileText(s) + " overlaps the one at line " +
                                     std::to_string(startLines_[j]));
    }
  }

  void checkResources() const
  {
    std::map<int, Rect> groupBoxes;
    for (std::size_t i = 0; i < map_.resources.size(); ++i)
    {
      const MapResource& res = map_.resources[i];
      Rect r = footprint(res);
      const char* what = res.isGeyser() ? "geyser" : "mineral field";
      if (!inside(r))
        failAt(res.line, std::string(what) + " at " + tileText(res.tile) + " reaches off the map");
      // Resources need walkable ground, not buildable: a ',' tile will do, a '%' or '#' tile will
      // not.
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
          if (!map_.isWalkableTile(x, y))
            failAt(res.line, std::string(what) + " at " + tileText(res.tile) + " covers unwalkable tile " +
                                 std::to_string(x) + "," + std::to_string(y));
      for (std::size_t j = 0; j < i; ++j)
        if (r.overlaps(footprint(map_.resources[j])))
          failAt(res.line, std::string(what) + " at " + tileText(res.tile) + " overlaps the resource at line " +
                               std::to_string(map_.resources[j].line));
      // Holds for every start, not just the nearest, and for minerals and geysers alike.
      for (std::size_t s = 0; s < map_.startLocations.size(); ++s)
        if (footprint(map_.startLocations[s]).distance(r) <= kDepotResourceMargin)
          failAt(res.line, std::string(what) + " at " + tileText(res.tile) +
                               " lies within 3 tiles of the start depot at line " + std::to_string(startLines_[s]));

      // The first resource of a group sets its bounding box; later ones find the box there and
      // widen it.
      auto box = groupBoxes.emplace(res.group, r);
      if (!box.second)
      {
        Rect& b = box.first->second;
        int x0 = std::min(b.x, r.x), y0 = std::min(b.y, r.y);
        // Far edges are exclusive. A box from x 10 to 12 joined by a mineral at x 40 ends at 42
        // and is 32 wide, which passes; one at x 41 makes it 33 and is refused, at the line of
        // that mineral.
        int x1 = std::max(b.x + b.w, r.x + r.w), y1 = std::max(b.y + b.h, r.y + r.h);
        b = Rect{x0, y0, x1 - x0, y1 - y0};
        if (b.w > kMaxGroupSpan || b.h > kMaxGroupSpan)
          failAt(res.line, "resource group " + std::to_string(res.group) + " spreads over more than " +
                               std::to_string(kMaxGroupSpan) + " tiles: one group is one base's cluster");
      }
    }
  }

  void checkNeutralUnits() const
  {
    for (const MapNeutralUnit& u : map_.neutralUnits)
    {
      const int w = u.unitType.tileWidth(), h = u.unitType.tileHeight();
      const std::string at = u.type + " at " + (u.byTile ? tileText(u.tile) : std::to_string(u.x) + "," + std::to_string(u.y));
      // A unit placed by pixel has its footprint around the centre, 16 pixels a tile to each side.
      // With a width of 2 tiles, x must be at least 32 and at most 32 less than the map's pixel
      // width.
      if (u.byTile ? !inside(Rect{u.tile.x, u.tile.y, w, h})
                   : u.x < 16 * w || u.y < 16 * h || u.x + 16 * w > 32 * map_.width || u.y + 16 * h > 32 * map_.height)
        failAt(u.line, at + " reaches off the map");
      // Only units placed by tile are tested for overlap with depots and resources.
      if (!u.byTile)
        continue;
      Rect r{u.tile.x, u.tile.y, w, h};
      for (std::size_t s = 0; s < map_.startLocations.size(); ++s)
        if (footprint(map_.startLocations[s]).overlaps(r))
          failAt(u.line, at + " overlaps the start depot at line " + std::to_string(startLines_[s]));
      for (const MapResource& res : map_.resources)
        if (footprint(res).overlaps(r))
          failAt(u.line, at + " overlaps the resource at line " + std::to_string(res.line));
    }
  }

  std::string source_;
  std::vector<std::string> lines_;
  // Index of the next unread line, shared by parse() and gridRow, so that the main loop resumes
  // after the last row of a grid.
  std::size_t next_ = 0;
  int lineNo_ = 0;
  // Where each once-only keyword stood; 0 means not seen yet, which is free for this because lines
  // count from 1.
  int nameLine_ = 0, sizeLine_ = 0, terrainLine_ = 0, heightLine_ = 0;
  std::vector<char> terrain_;
  std::map<std::size_t, std::pair<std::string, int>> cells_; // tile index -> (cells, line)
  std::vector<int> startLines_;
  MapData map_;
};
} // namespace

// The hash is taken over the raw text, so a change of line endings or of a comment alters it
// although the parsed map stays the same.
MapData parseMap(const std::string& text, const std::string& sourceName)
{
  MapData map = Parser(text, sourceName).parse();
  map.hash = sha1Hex(text);
  return map;
}

MapData loadMap(const std::string& path)
{
  // Non-blocking, so that a FIFO fails the regular-file check instead of waiting for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    throw MapError(path, 0, "cannot open the map file");
  // Asked of the open descriptor, so the answer is about the very file that is read below. A
  // directory can be opened for reading and is refused here.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
  {
    ::close(fd);
    throw MapError(path, 0, "not a regular file");
  }
  // Read one byte past the limit, so that a file growing since fstat is refused all the same.
  std::string bytes;
  // A file already too large is neither given a buffer nor read; the loop is skipped and the size
  // message follows after the close.
  bool ok = st.st_size <= kMaxMapBytes;
  if (ok)
    bytes.resize(std::size_t(st.st_size) + 1);
  std::size_t got = 0;
  while (ok && got < bytes.size())
  {
    // A read may return fewer bytes than asked, so each one continues at got until the buffer is
    // full or the file ends.
    ssize_t n = ::read(fd, &bytes[got], bytes.size() - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
    {
      ::close(fd);
      throw MapError(path, 0, "cannot read the map file");
    }
    if (n == 0)
      break;
    got += std::size_t(n);
  }
  ::close(fd);
  // Exactly 8388608 bytes pass; one more is refused, whether fstat showed it or the extra byte was
  // read.
  if (!ok || got > std::size_t(kMaxMapBytes))
    throw MapError(path, 0, "the map file is larger than " + std::to_string(kMaxMapBytes >> 20) + " MB");
  // Drops the unused extra byte, which would otherwise reach both the parser and the hash.
  bytes.resize(got);
  return parseMap(bytes, path);
}

} // namespace bwsim
