#pragma once
// Tile grids, the predicates handed to the fills and the footprint search, tile sets and the
// uniform pick from a set of tiles.
#include "util/Enums.h"
#include "util/Random.h"
#include "util/TileRect.h"

#include <BWAPI/TilePosition.h>

#include <boost/function.hpp>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// A width-by-height array with one cell per build tile; cell (x, y) is element x of row y.
// Every access is bounds-checked: a cell outside is a programming error, reported by
// std::out_of_range rather than by reading past a row.
template <class T>
class Grid
{
public:
  Grid() : Width(0), Height(0) {}
  Grid(int width, int height, const T& value) : Width(0), Height(0) { Reset(width, height, value); }

  T& At(int x, int y)
  {
    Check(x, y);
    return Rows[y][x];
  }
  const T& At(int x, int y) const
  {
    Check(x, y);
    return Rows[y][x];
  }
  T Get(int x, int y) const { return At(x, y); }

  // Exactly height rows of width cells, every one value; the old content is lost.
  void Reset(int width, int height, const T& value)
  {
    Width = width;
    Height = height;
    Area = TileRect{0, 0, width, height};
    Rows.assign(height > 0 ? height : 0, std::vector<T>(width > 0 ? width : 0, value));
  }

  bool Contains(int x, int y) const
  {
    return y >= 0 && y < static_cast<int>(Rows.size()) && x >= 0 && x < static_cast<int>(Rows[y].size());
  }
  bool InArea(int x, int y) const
  {
    return x >= Area.Left && x <= Area.Left + Area.Width - 1 && y >= Area.Top && y <= Area.Top + Area.Height - 1;
  }

  std::vector<std::vector<T>> Rows;
  int Width;
  int Height;
  TileRect Area;

private:
  // The test stays inline on every access; the report is built out of line.
  void Check(int x, int y) const
  {
    if (__builtin_expect(!Contains(x, y), 0))
      Outside(x, y);
  }
  [[noreturn]] __attribute__((noinline, cold)) void Outside(int x, int y) const
  {
    throw std::out_of_range("grid cell (" + std::to_string(x) + "," + std::to_string(y) + ") outside " +
                            std::to_string(Width) + "x" + std::to_string(Height));
  }
};

// The cell as the predicates see it: an int.
inline int CellValue(int cell) { return cell; }
template <class E>
int CellValue(const EnumClass<E>& cell)
{
  return cell.Value;
}

// (x, y, cell) -> bool, where cell is the current value of the grid being filled.
typedef boost::function<bool(int, int, int)> TilePredicate;
// (x, y) -> bool.
typedef boost::function<bool(int, int)> SiteTest;
// (x, y) -> int; may be empty.
typedef boost::function<int(int, int)> SiteBonus;
// (x, y, counter or level): writes a fill's result.
typedef boost::function<void(int, int, int)> GridVisit;

// Tiles row by row: by y, then x.
struct RowOrder
{
  bool operator()(const BWAPI::TilePosition& a, const BWAPI::TilePosition& b) const
  {
    return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
  }
};
typedef std::set<BWAPI::TilePosition, RowOrder> TileSet;

// A uniform pick from a non-empty set, in the set's own order.
template <class TSet>
BWAPI::TilePosition RandomElement(const TSet& tiles)
{
  const int index = RandomIndex(static_cast<int>(tiles.size()));
  int count = 0;
  for (const BWAPI::TilePosition& tile : tiles)
  {
    if (count == index)
      return tile;
    ++count;
  }
  throw std::runtime_error("Select random collection value failed");
}
