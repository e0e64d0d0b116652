/*
 * Answers whether build tiles can be walked on and remembers the answers in a grid that can be
 * stored in a text file between runs. A tile is looked up in the grid first, and only an unknown
 * one is asked of BWAPI and then noted. The map size and the file path are shared globals, so both
 * must be set before loading, or no line is accepted or no file is found. The file also places
 * positions on walkable ground and works out the tiles a building takes up.
 */
#include "core/Walkability.h"

#include "core/CacheFile.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace BWAPI;

// GridSide cells per row, whatever the map width. A cell holds 1 for walkable, 0 for blocked and
// -1 for not yet asked, so a new grid has to be filled with -1.
int* walkabilityGrid = nullptr;
int walkabilityWidth = 0;
int walkabilityHeight = 0;
char walkabilityFilePath[1000] = "";

namespace
{
constexpr int GridSide = 256;
// A full 256 x 256 map writes about 640 KiB.
constexpr std::size_t MaxWalkabilityFileBytes = 1 << 20;
// Ends the random walk on a map where it meets no walkable tile.
constexpr int MaxWalkSteps = 4096;

bool onMap(int x, int y)
{
  return x >= 0 && y >= 0 && x < walkabilityWidth && y < walkabilityHeight && x < GridSide && y < GridSide;
}

int& cell(int* grid, int x, int y)
{
  return grid[y * GridSide + x];
}

bool readInt(std::string_view& text, int& value)
{
  return readCacheInt(text, value) == CacheToken::Integer;
}

bool isEmpty(std::string_view text)
{
  int unused = 0;
  return readCacheInt(text, unused) == CacheToken::End;
}
}  // namespace

void walkabilityFileName()
{
  cacheFileName(walkabilityFilePath, "_walkability.bwta");
}

bool isWalkableTile(int* grid, int x, int y)
{
  if (!onMap(x, y))
    return false;
  if (grid != nullptr && cell(grid, x, y) != -1)
    return cell(grid, x, y) != 0;
  // A build tile is 4 x 4 walk tiles; its four corners, at offsets 0 and 3, decide for the whole.
  const int wx = 4 * x, wy = 4 * y;
  const bool walkable = Broodwar->isWalkable(wx, wy) && Broodwar->isWalkable(wx + 3, wy) &&
                        Broodwar->isWalkable(wx, wy + 3) && Broodwar->isWalkable(wx + 3, wy + 3);
  if (grid != nullptr)
    cell(grid, x, y) = walkable ? 1 : 0;
  return walkable;
}

bool isWalkablePosition(int px, int py)
{
  return isWalkableTile(walkabilityGrid, px / 32, py / 32);
}

// Walks at random, one tile diagonally per step, until it stands on a walkable tile. After
// MaxWalkSteps steps the position is returned unchecked, so a caller that must have walkable
// ground has to test it.
Position getRandomWalkablePosition(bool requireWalkable, int px, int py)
{
  for (int step = 0;; ++step)
  {
    // Repeated on every step, because a step may leave the map. On a map 128 tiles wide, x stays
    // within 1 and 4095.
    px = std::max(1, std::min(px, walkabilityWidth * 32 - 1));
    py = std::max(1, std::min(py, walkabilityHeight * 32 - 1));
    if (!requireWalkable || step == MaxWalkSteps || isWalkableTile(walkabilityGrid, px / 32, py / 32))
      return Position(px, py);
    std::rand();
    const int vertical = std::rand() % 2 == 1 ? 32 : -32;
    std::rand();
    const int horizontal = std::rand() % 2 == 1 ? 32 : -32;
    px += horizontal;
    py += vertical;
  }
}

TileRect getBuildTileRect(UnitType type, TilePosition at, bool enlarge)
{
  const bool hasAddon = type == UnitTypes::Terran_Command_Center || type == UnitTypes::Terran_Factory ||
                        type == UnitTypes::Terran_Starport || type == UnitTypes::Terran_Science_Facility;
  // Four tiles of building plus two for the addon on its right.
  const int width = hasAddon ? 6 : type.tileWidth();
  const int height = hasAddon ? 3 : type.tileHeight();
  const int margin = enlarge ? 1 : 0;
  // The right and bottom edges lie one past the last tile: an enlarged Factory at (10, 20) gives
  // 9, 19, 17, 24.
  return {at.x() - margin, at.y() - margin, at.x() + width + margin, at.y() + height + margin};
}

// Fills in only the cells named in the file and leaves the others as they are. The grid must not
// be null.
void loadWalkability(int* grid)
{
  const std::optional<std::string> file = readCacheFile(walkabilityFilePath, MaxWalkabilityFileBytes);
  if (!file)
    return;
  std::string_view text(*file);
  int version = 0;
  if (!readInt(text, version))
  {
    reportCacheFile(walkabilityFilePath, "no version number, ignored");
    return;
  }
  if (version != 1)
  {
    reportCacheFile(walkabilityFilePath, ("version " + std::to_string(version) + " unknown, ignored").c_str());
    return;
  }
  int skipped = 0;
  while (!text.empty())
  {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its line break; then the whole rest is used up and the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (isEmpty(line))
      continue;
    int x = 0, y = 0, value = 0;
    // Each readInt moves `line` past the number it read, so the order of the calls is the order of
    // the columns. "12 40 1" is taken if the tile is on the map, while "12 40 1 7" is skipped for
    // its leftover.
    if (readInt(line, x) && readInt(line, y) && readInt(line, value) && isEmpty(line) && onMap(x, y) &&
        (value == 0 || value == 1))
      cell(grid, x, y) = value;
    else
      ++skipped;
  }
  if (skipped > 0)
    reportCacheFile(walkabilityFilePath,
                    (std::to_string(skipped) + (skipped == 1 ? " bad line skipped" : " bad lines skipped")).c_str());
}

void saveWalkability(int* grid)
{
  if (grid == nullptr || walkabilityFilePath[0] == '\0')
    return;
  // The version line that loadWalkability checks; change both together when the format changes.
  std::string text = "1\n";
  for (int x = 0; x < walkabilityWidth && x < GridSide; ++x)
    for (int y = 0; y < walkabilityHeight && y < GridSide; ++y)
      if (cell(grid, x, y) != -1)
        text += std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(cell(grid, x, y)) + '\n';
  writeCacheFile(walkabilityFilePath, text);
}
