#pragma once
// A map as its file describes it: static terrain, start locations, resources and neutral units.
// Nothing here changes during a match; the simulation copies what it mutates (resource amounts,
// units). The text format is documented in maps/FORMAT.md.

#include <BWAPI/UnitType.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace bwsim
{

// A build tile (32 px).
struct MapTile
{
  int x = 0;
  int y = 0;
  bool operator==(const MapTile& o) const { return x == o.x && y == o.y; }
  bool operator!=(const MapTile& o) const { return !(*this == o); }
  // x then y, as the game orders TilePositions.
  bool operator<(const MapTile& o) const { return x != o.x ? x < o.x : y < o.y; }
};

// A mineral field or a geyser at match start.
struct MapResource
{
  std::string type;  // BWAPI constant name: Resource_Mineral_Field(_Type_2/_Type_3), Resource_Vespene_Geyser
  BWAPI::UnitType unitType;
  MapTile tile;      // top-left tile; minerals cover 2 x 1 tiles, geysers 4 x 2
  int amount = 0;    // minerals 1..100000, gas 0..100000
  int group = 0;     // resource group (cluster id), 0..9999; shared by the resources of one base
  int line = 0;      // line of the file it came from, for messages of later checks

  bool isGeyser() const { return type == "Resource_Vespene_Geyser"; }
  bool isMineralField() const { return !isGeyser(); }
  int tileWidth() const { return isGeyser() ? 4 : 2; }
  int tileHeight() const { return isGeyser() ? 2 : 1; }
};

// A neutral unit placed by the map (a special building, a critter, an obstacle).
struct MapNeutralUnit
{
  std::string type;    // BWAPI constant name
  BWAPI::UnitType unitType;
  bool byTile = false; // true: placed by its top-left tile (buildings); false: by its centre pixel
  MapTile tile;        // when byTile
  int x = 0;           // centre pixel when !byTile
  int y = 0;
  int line = 0;

  // Centre pixel, as Unit::getPosition gives it.
  int centerX() const { return byTile ? 32 * tile.x + 16 * unitType.tileWidth() : x; }
  int centerY() const { return byTile ? 32 * tile.y + 16 * unitType.tileHeight() : y; }
  // Top-left tile of the footprint, as Unit::getTilePosition gives it.
  MapTile topLeftTile() const
  {
    return byTile ? tile : MapTile{(x - 16 * unitType.tileWidth()) / 32, (y - 16 * unitType.tileHeight()) / 32};
  }
};

// A chokepoint the author meant: its two wall points in pixels. The terrain analysis should
// find a chokepoint with these sides; width = their Euclidean distance.
struct MapChokeNote
{
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string label;
  int line = 0;
  double width() const;
};

struct MapData
{
  std::string name;     // Game::mapName
  std::string fileName; // Game::mapFileName: the base name of the file ("Crossing.map")
  std::string path;     // the path it was loaded from, or the source name given to parseMap
  std::string hash;     // Game::mapHash: SHA-1 of the file bytes, 40 lower-case hex digits
  int width = 0;        // build tiles, 1..256
  int height = 0;

  // Row-major grids. walkable: (4 * width) x (4 * height) walk cells of 8 px, 1 = walkable.
  // buildable and groundHeight: width x height tiles; heights 0 low, 1 high, 2 very high.
  std::vector<std::uint8_t> walkable;
  std::vector<std::uint8_t> buildable;
  std::vector<std::uint8_t> groundHeight;

  std::vector<MapTile> startLocations; // top-left tile of each start depot (4 x 3), file order
  std::vector<MapResource> resources;  // file order
  std::vector<MapNeutralUnit> neutralUnits;
  std::vector<MapChokeNote> chokes;

  // All answer false / 0 off the map and never read out of range.
  bool isWalkable(int walkX, int walkY) const;
  bool isBuildable(int tileX, int tileY) const;
  int getGroundHeight(int tileX, int tileY) const;
  // All 16 walk cells of the tile walkable.
  bool isWalkableTile(int tileX, int tileY) const;
  bool isValidTile(int tileX, int tileY) const
  {
    return tileX >= 0 && tileY >= 0 && tileX < width && tileY < height;
  }
};

// A malformed map file. what() reads "path:line: message" (line 0: "path: message").
class MapError : public std::runtime_error
{
public:
  MapError(const std::string& path, int line, const std::string& message);
  const std::string& path() const { return path_; }
  int line() const { return line_; }

private:
  std::string path_;
  int line_;
};

// Reads and checks a map file. Throws MapError for a file that cannot be read or is malformed.
MapData loadMap(const std::string& path);
// The same from text in memory; sourceName stands for the path in messages and fileName.
MapData parseMap(const std::string& text, const std::string& sourceName);

// SHA-1 of the bytes as 40 lower-case hexadecimal digits.
std::string sha1Hex(const std::string& bytes);

} // namespace bwsim
