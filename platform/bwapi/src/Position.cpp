/*
 * Checks, clamps and measures pixel positions and tile positions. Both kinds take their bounds
 * from MapSize, the pixel ones multiplying by 32 per tile, and share one Euclidean length helper.
 */
#include <BWAPI/Position.h>

#include "MapSize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace BWAPI
{
namespace
{
// Widening to double before multiplying keeps the squares of large differences from overflowing
// int.
double length(int dx, int dy) { return std::sqrt(double(dx) * dx + double(dy) * dy); }
}  // namespace

bool Position::isValid() const
{
  return !isMarker() && x_ >= 0 && y_ >= 0 && x_ < detail::mapTileWidth() * 32 &&
         y_ < detail::mapTileHeight() * 32;
}

Position& Position::makeValid()
{
  x_ = std::clamp(x_, 0, detail::mapTileWidth() * 32 - 1);
  y_ = std::clamp(y_, 0, detail::mapTileHeight() * 32 - 1);
  return *this;
}

double Position::getDistance(const Position& o) const { return length(x_ - o.x_, y_ - o.y_); }

int Position::getApproxDistance(const Position& o) const
{
  int d1 = std::abs(x_ - o.x_);
  int d2 = std::abs(y_ - o.y_);
  if (d1 < d2)
    std::swap(d1, d2);
  // A short side under a quarter of the long one is ignored: (100, 20) gives 100. Otherwise
  // integer fractions approximate the root: (100, 40) has part 15 and gives 100 + 15 - 6 - 1 + 0 =
  // 108, against a true 107.7.
  if (d2 < d1 / 4)
    return d1;
  const int part = d2 * 3 / 8;
  return d1 + part - d1 / 16 - d1 / 64 + part / 32;
}

double Position::getLength() const { return length(x_, y_); }

bool TilePosition::isValid() const
{
  return !isMarker() && x_ >= 0 && y_ >= 0 && x_ < detail::mapTileWidth() &&
         y_ < detail::mapTileHeight();
}

TilePosition& TilePosition::makeValid()
{
  x_ = std::clamp(x_, 0, detail::mapTileWidth() - 1);
  y_ = std::clamp(y_, 0, detail::mapTileHeight() - 1);
  return *this;
}

double TilePosition::getDistance(const TilePosition& o) const
{
  return length(x_ - o.x_, y_ - o.y_);
}

double TilePosition::getLength() const { return length(x_, y_); }
}  // namespace BWAPI
