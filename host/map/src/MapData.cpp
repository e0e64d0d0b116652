/*
 * Look-ups into a map's row-major grids, the length of a choke note and the text of a map error.
 * Each grid look-up tests its coordinates before it forms an index and answers false or 0 off the
 * map, which holds as long as the grids are filled to the map's width and height.
 */
#include "bwmap/MapData.h"

#include <cmath>

namespace bwsim
{

double MapChokeNote::width() const
{
  return std::hypot(double(x2 - x1), double(y2 - y1));
}

bool MapData::isWalkable(int walkX, int walkY) const
{
  if (walkX < 0 || walkY < 0 || walkX >= 4 * width || walkY >= 4 * height)
    return false;
  // With 64 tiles a row has 256 cells, so cell (13, 10) is at 10 * 256 + 13 = 2573.
  return walkable[std::size_t(walkY) * std::size_t(4 * width) + std::size_t(walkX)] != 0;
}

bool MapData::isBuildable(int tileX, int tileY) const
{
  return isValidTile(tileX, tileY) && buildable[std::size_t(tileY) * std::size_t(width) + std::size_t(tileX)] != 0;
}

int MapData::getGroundHeight(int tileX, int tileY) const
{
  return isValidTile(tileX, tileY) ? groundHeight[std::size_t(tileY) * std::size_t(width) + std::size_t(tileX)] : 0;
}

bool MapData::isWalkableTile(int tileX, int tileY) const
{
  if (!isValidTile(tileX, tileY))
    return false;
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 4; ++dx)
      if (!isWalkable(4 * tileX + dx, 4 * tileY + dy))
        return false;
  return true;
}

MapError::MapError(const std::string& path, int line, const std::string& message)
    : std::runtime_error(line > 0 ? path + ":" + std::to_string(line) + ": " + message : path + ": " + message),
      path_(path), line_(line)
{
}

} // namespace bwsim
