/*
 * Holds the map as flat row-major grids: one entry per build tile for buildability and height,
 * sixteen walk cells per tile for walkability, and a component label per walk cell. The factories
 * fill the grids through the setters, from text rows or a loaded map file, and then label the
 * components, which lets connected answer by comparing two labels. The setters leave the labels
 * alone, so a later change of walkability needs computeComponents again.
 */
#include "bwsim/Terrain.h"

#include <bwmap/MapData.h>

#include <stdexcept>

namespace bwsim
{
// component_ takes its size from walk_, which works because walk_ is declared earlier in the class
// and members are initialised in declaration order.
Terrain::Terrain(int width, int height)
  : width_(width), height_(height),
    walk_(static_cast<size_t>(width) * height * 16, 1),
    build_(static_cast<size_t>(width) * height, 1),
    heightMap_(static_cast<size_t>(width) * height, 0),
    component_(walk_.size(), 0)  // all walkable: one component, as computeComponents finds
{
}

Terrain Terrain::fromRows(const std::vector<std::string>& rows)
{
  if (rows.empty() || rows[0].empty())
    throw std::invalid_argument("terrain rows: empty map");
  // The first row fixes the width that each row is then held to.
  Terrain t(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < t.height_; ++y)
  {
    if (static_cast<int>(rows[y].size()) != t.width_)
      throw std::invalid_argument("terrain rows: row " + std::to_string(y + 1) + " has " +
                                  std::to_string(rows[y].size()) + " tiles, expected " +
                                  std::to_string(t.width_));
    for (int x = 0; x < t.width_; ++x)
    {
      char c = rows[y][x];
      bool walk = c != '#';
      bool build = c == '.' || c == ':' || c == '^';
      int h = c == ':' ? 1 : c == '^' ? 2 : 0;
      if (c != '.' && c != ':' && c != '^' && c != '_' && c != '#')
        throw std::invalid_argument("terrain rows: row " + std::to_string(y + 1) + ", column " +
                                    std::to_string(x + 1) + ": unknown tile '" + c + "'");
      t.setBuildable(x, y, build);
      t.setGroundHeight(x, y, h);
      // Spreads the tile over its 4 x 4 walk cells, i % 4 across and i / 4 down: for tile (2, 1),
      // i = 6 sets cell (10, 5).
      for (int i = 0; i < 16; ++i)
        t.setWalkable(x * 4 + i % 4, y * 4 + i / 4, walk);
    }
  }
  t.computeComponents();
  return t;
}

Terrain Terrain::fromMap(const MapData& map)
{
  Terrain t(map.width, map.height);
  t.name = map.name;
  t.fileName = map.fileName;
  t.hash = map.hash;
  for (int wy = 0; wy < map.height * 4; ++wy)
    for (int wx = 0; wx < map.width * 4; ++wx)
      t.setWalkable(wx, wy, map.isWalkable(wx, wy));
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width; ++x)
    {
      t.setBuildable(x, y, map.isBuildable(x, y));
      t.setGroundHeight(x, y, map.getGroundHeight(x, y));
    }
  for (const MapTile& s : map.startLocations)
    t.starts.push_back(TileXY{s.x, s.y});
  for (const MapResource& r : map.resources)
    t.resources.push_back(PlacedUnit{r.unitType.getID(), {r.tile.x, r.tile.y}, r.amount, r.group});
  for (const MapNeutralUnit& n : map.neutralUnits)
  {
    MapTile tile = n.topLeftTile();
    // Neutral units carry their centre pixel as well as the tile; the resources above leave the
    // centre at -1.
    t.neutrals.push_back(PlacedUnit{n.unitType.getID(), {tile.x, tile.y}, 0, 0, n.centerX(), n.centerY()});
  }
  // The labels from the constructor describe an all-walkable map, so they must be replaced once
  // the real cells are in.
  t.computeComponents();
  return t;
}

Terrain Terrain::load(const std::string& path)
{
  return fromMap(loadMap(path));
}

bool Terrain::walkable(int wx, int wy) const
{
  // The bounds test comes first, so no index is formed for a cell off the map. A map 64 tiles wide
  // has 256 cells per row, which puts cell (3, 2) at entry 515.
  return onCells(wx, wy) && walk_[static_cast<size_t>(wy) * width_ * 4 + wx] != 0;
}

bool Terrain::buildable(int tx, int ty) const
{
  return onTiles(tx, ty) && build_[static_cast<size_t>(ty) * width_ + tx] != 0;
}

int Terrain::groundHeight(int tx, int ty) const
{
  return onTiles(tx, ty) ? heightMap_[static_cast<size_t>(ty) * width_ + tx] : 0;
}

bool Terrain::connected(int wx1, int wy1, int wx2, int wy2) const
{
  if (!onCells(wx1, wy1) || !onCells(wx2, wy2) || component_.empty())
    return false;
  int a = component_[static_cast<size_t>(wy1) * width_ * 4 + wx1];
  int b = component_[static_cast<size_t>(wy2) * width_ * 4 + wx2];
  // Unwalkable cells share the label -1 and would compare equal, hence the test on a.
  return a >= 0 && a == b;
}

void Terrain::setWalkable(int wx, int wy, bool value)
{
  if (onCells(wx, wy))
    walk_[static_cast<size_t>(wy) * width_ * 4 + wx] = value;
}

void Terrain::setBuildable(int tx, int ty, bool value)
{
  if (onTiles(tx, ty))
    build_[static_cast<size_t>(ty) * width_ + tx] = value;
}

void Terrain::setGroundHeight(int tx, int ty, int value)
{
  if (onTiles(tx, ty))
    heightMap_[static_cast<size_t>(ty) * width_ + tx] = static_cast<uint8_t>(value);
}

void Terrain::computeComponents()
{
  const int w = width_ * 4, h = height_ * 4;
  component_.assign(static_cast<size_t>(w) * h, -1);
  std::vector<int> stack;
  int next = 0;
  for (int start = 0; start < w * h; ++start)
  {
    // Each walkable cell still without a label starts a new component, which the loop below floods
    // completely before the scan goes on.
    if (!walk_[start] || component_[start] >= 0)
      continue;
    component_[start] = next;
    stack.push_back(start);
    while (!stack.empty())
    {
      int c = stack.back();
      stack.pop_back();
      int cx = c % w, cy = c / w;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
          int nx = cx + dx, ny = cy + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h)
            continue;
          // For a step from (0, 0) to (1, 1) the side cells tested below are (1, 0) and (0, 1);
          // with both blocked the step is refused.
          int n = ny * w + nx;
          // A diagonal step needs one of its two side cells open, so walls do not leak.
          if (dx != 0 && dy != 0 && !walk_[cy * w + nx] && !walk_[ny * w + cx])
            continue;
          if (walk_[n] && component_[n] < 0)
          {
            // Labelled when pushed rather than when popped, so a cell enters the stack only once.
            component_[n] = next;
            stack.push_back(n);
          }
        }
    }
    ++next;
  }
}
}  // namespace bwsim
