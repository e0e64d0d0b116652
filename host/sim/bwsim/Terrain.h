#pragma once
// The static map of a match: size, walk cells, buildable tiles, ground height, start locations
// and the resources and neutral units placed at the start. Built from a map file or, in tests,
// from a few lines of text. Never changes during a match.
#include <cstdint>
#include <string>
#include <vector>

namespace bwsim
{
struct TileXY
{
  int x = 0;
  int y = 0;
};

// A resource or neutral unit placed at the start; `typeId` is a BWAPI unit type id.
struct PlacedUnit
{
  int typeId = 0;
  TileXY tile;        // top-left tile of the unit's footprint
  int amount = 0;     // resources held (mineral fields and geysers)
  int group = 0;      // resource cluster id
  int centerX = -1;   // neutral units placed by their centre pixel; -1: by the tile
  int centerY = -1;
};

struct MapData;

class Terrain
{
public:
  Terrain() = default;
  // An all-walkable, all-buildable low-ground map of the given size in build tiles.
  Terrain(int width, int height);

  // Rows of characters, one per build tile: '.' buildable low ground, ':' buildable high
  // ground, '^' buildable very high ground, '_' walkable but unbuildable, '#' unwalkable.
  // Throws std::invalid_argument naming the row and column of a bad character or ragged row.
  static Terrain fromRows(const std::vector<std::string>& rows);
  // A loaded map file (host/map), with its name, file name and hash.
  static Terrain fromMap(const MapData& map);
  // Loads the map file; throws bwsim::MapError naming the file and line when it is malformed.
  static Terrain load(const std::string& path);

  int width() const { return width_; }   // build tiles
  int height() const { return height_; }

  // False off the map.
  bool walkable(int wx, int wy) const;
  bool buildable(int tx, int ty) const;
  // 0 low, 1 high, 2 very high; 0 off the map.
  int groundHeight(int tx, int ty) const;
  // True when both walk cells lie in one ground-connected component; O(1).
  bool connected(int wx1, int wy1, int wx2, int wy2) const;

  void setWalkable(int wx, int wy, bool value);
  void setBuildable(int tx, int ty, bool value);
  void setGroundHeight(int tx, int ty, int value);
  // Labels the ground components; called once the grids are final (and again after edits).
  void computeComponents();

  std::string name = "Test Map";
  std::string fileName = "test.map";
  std::string hash = std::string(40, '0');
  std::vector<TileXY> starts;
  std::vector<PlacedUnit> resources;   // mineral fields and geysers
  std::vector<PlacedUnit> neutrals;    // other neutral units

private:
  bool onTiles(int tx, int ty) const { return tx >= 0 && ty >= 0 && tx < width_ && ty < height_; }
  bool onCells(int wx, int wy) const { return wx >= 0 && wy >= 0 && wx < width_ * 4 && wy < height_ * 4; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> walk_;       // (4 * width) x (4 * height) walk cells
  std::vector<uint8_t> build_;      // width x height
  std::vector<uint8_t> heightMap_;  // width x height
  std::vector<int> component_;      // per walk cell; -1 unwalkable
};
}  // namespace bwsim
