// Map points. A Position is a pixel on the map (a build tile is 32 pixels); a TilePosition is a
// build tile. Both live here because each converts to the other; TilePosition.h includes this.
//
// Guarantees:
// - the default is (0, 0); ==, != and < (x, then y) compare coordinates;
// - the markers Positions::Invalid (32000, 32000), None (32000, 32032), Unknown (32000, 32064)
//   and TilePositions::Invalid (1000, 1000), None (1000, 1001), Unknown (1000, 1002) lie outside
//   every map, are never isValid(), and map onto each other: TilePosition(Positions::X) ==
//   TilePositions::X and Position(TilePositions::X) == Positions::X;
// - arithmetic keeps the markers: a sum or difference with a marker operand is that marker (the
//   left one when both are), and a marker times or divided by a number stays the marker, so
//   averaging points of which one is a marker yields that marker;
// - division by zero yields Invalid;
// - isValid() is "inside the current map" (Broodwar's map; with no game, a 256 x 256 tile map).
#pragma once

namespace BWAPI
{
class TilePosition;

class Position
{
 public:
  constexpr Position() : x_(0), y_(0) {}
  constexpr Position(int x, int y) : x_(x), y_(y) {}
  // The tile's top-left pixel (x 32); a tile marker becomes the pixel marker.
  constexpr explicit Position(const TilePosition& tile);

  constexpr int x() const { return x_; }
  constexpr int y() const { return y_; }
  constexpr int& x() { return x_; }
  constexpr int& y() { return y_; }

  constexpr bool operator==(const Position& o) const { return x_ == o.x_ && y_ == o.y_; }
  constexpr bool operator!=(const Position& o) const { return !(*this == o); }
  constexpr bool operator<(const Position& o) const
  {
    return x_ < o.x_ || (x_ == o.x_ && y_ < o.y_);
  }

  constexpr Position operator+(const Position& o) const
  {
    return isMarker() ? *this : o.isMarker() ? o : Position(x_ + o.x_, y_ + o.y_);
  }
  constexpr Position operator-(const Position& o) const
  {
    return isMarker() ? *this : o.isMarker() ? o : Position(x_ - o.x_, y_ - o.y_);
  }
  constexpr Position operator*(int factor) const
  {
    return isMarker() ? *this : Position(x_ * factor, y_ * factor);
  }
  constexpr Position operator/(int divisor) const;
  constexpr Position& operator+=(const Position& o) { return *this = *this + o; }
  constexpr Position& operator-=(const Position& o) { return *this = *this - o; }
  constexpr Position& operator*=(int factor) { return *this = *this * factor; }
  constexpr Position& operator/=(int divisor) { return *this = *this / divisor; }

  // One of Positions::Invalid, None, Unknown.
  constexpr bool isMarker() const
  {
    return x_ == 32000 && (y_ == 32000 || y_ == 32032 || y_ == 32064);
  }
  // Inside the map: 0 <= x < 32 x mapWidth, 0 <= y < 32 x mapHeight; never for a marker.
  bool isValid() const;
  // Clamps into the map (markers included) and returns itself.
  Position& makeValid();
  // Euclidean distance in pixels.
  double getDistance(const Position& o) const;
  // The game's integer approximation of the distance: with d1 the larger and d2 the smaller
  // coordinate difference, d1 when d2 < d1/4, else d1 + 3d2/8 - d1/16 - d1/64 + (3d2/8)/32.
  int getApproxDistance(const Position& o) const;
  // Distance from (0, 0).
  double getLength() const;

 private:
  int x_;
  int y_;
};

class TilePosition
{
 public:
  constexpr TilePosition() : x_(0), y_(0) {}
  constexpr TilePosition(int x, int y) : x_(x), y_(y) {}
  // The tile holding the pixel (/ 32, truncated toward zero); a pixel marker becomes the tile
  // marker.
  constexpr explicit TilePosition(const Position& p) : x_(p.x() / 32), y_(p.y() / 32) {}

  constexpr int x() const { return x_; }
  constexpr int y() const { return y_; }
  constexpr int& x() { return x_; }
  constexpr int& y() { return y_; }

  constexpr bool operator==(const TilePosition& o) const { return x_ == o.x_ && y_ == o.y_; }
  constexpr bool operator!=(const TilePosition& o) const { return !(*this == o); }
  constexpr bool operator<(const TilePosition& o) const
  {
    return x_ < o.x_ || (x_ == o.x_ && y_ < o.y_);
  }

  constexpr TilePosition operator+(const TilePosition& o) const
  {
    return isMarker() ? *this : o.isMarker() ? o : TilePosition(x_ + o.x_, y_ + o.y_);
  }
  constexpr TilePosition operator-(const TilePosition& o) const
  {
    return isMarker() ? *this : o.isMarker() ? o : TilePosition(x_ - o.x_, y_ - o.y_);
  }
  constexpr TilePosition operator*(int factor) const
  {
    return isMarker() ? *this : TilePosition(x_ * factor, y_ * factor);
  }
  constexpr TilePosition operator/(int divisor) const;
  constexpr TilePosition& operator+=(const TilePosition& o) { return *this = *this + o; }
  constexpr TilePosition& operator-=(const TilePosition& o) { return *this = *this - o; }
  constexpr TilePosition& operator*=(int factor) { return *this = *this * factor; }
  constexpr TilePosition& operator/=(int divisor) { return *this = *this / divisor; }

  // One of TilePositions::Invalid, None, Unknown.
  constexpr bool isMarker() const { return x_ == 1000 && (y_ >= 1000 && y_ <= 1002); }
  // 0 <= x < mapWidth and 0 <= y < mapHeight; never for a marker.
  bool isValid() const;
  // Clamps into the map (markers included) and returns itself.
  TilePosition& makeValid();
  // Euclidean distance in tiles.
  double getDistance(const TilePosition& o) const;
  double getLength() const;

 private:
  int x_;
  int y_;
};

namespace Positions
{
inline constexpr Position Invalid{32000, 32000};
inline constexpr Position None{32000, 32032};
inline constexpr Position Unknown{32000, 32064};
}  // namespace Positions

namespace TilePositions
{
inline constexpr TilePosition Invalid{1000, 1000};
inline constexpr TilePosition None{1000, 1001};
inline constexpr TilePosition Unknown{1000, 1002};
}  // namespace TilePositions

constexpr Position::Position(const TilePosition& tile) : x_(tile.x() * 32), y_(tile.y() * 32) {}

constexpr Position Position::operator/(int divisor) const
{
  return isMarker() ? *this : divisor == 0 ? Positions::Invalid : Position(x_ / divisor, y_ / divisor);
}

constexpr TilePosition TilePosition::operator/(int divisor) const
{
  return isMarker() ? *this
         : divisor == 0 ? TilePositions::Invalid
                        : TilePosition(x_ / divisor, y_ / divisor);
}
}  // namespace BWAPI
