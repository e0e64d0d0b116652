/*
 * Finds the shipped maps on disk and turns a loaded one into what MapGame's constructor takes.
 * Terrain, start tiles and resources go into a TerrainInput, while neutral units go into a
 * separate list. The resources keep the map's order, which MapGame then uses to number its units.
 */
#pragma once
// The shipped map files, and the analysis input and neutral units read from one of them.

#include "MapGame.h"
#include "TerrainInput.h"

#include <bwmap/MapData.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace bwta_test
{

inline std::vector<std::string> shippedMaps()
{
  std::vector<std::string> files;
  for (const char* dir : {BW_MAPS_DIR, BW_MAPS_DIR "/fixtures"})
    if (std::filesystem::is_directory(dir))
      for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".map")
          files.push_back(entry.path().string());
  // Directory iteration has no specified order, so sorting keeps the order of the test parameters
  // stable.
  std::sort(files.begin(), files.end());
  return files;
}

// A map file's name as a test parameter's name: its stem, letters and digits only.
inline std::string testNameOf(const std::string& file)
{
  std::string n = std::filesystem::path(file).stem().string();
  // The cast is needed because isalnum is undefined for negative char values.
  std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return n;
}

inline BWTA::detail::TerrainInput terrainOf(const bwsim::MapData& m)
{
  BWTA::detail::TerrainInput in;
  in.resize(m.width, m.height);
  in.walkable = m.walkable;
  in.buildable = m.buildable;
  in.groundHeight = m.groundHeight;
  for (const bwsim::MapTile& s : m.startLocations)
    in.startLocations.push_back({s.x, s.y});
  for (const bwsim::MapResource& r : m.resources)
  {
    BWTA::detail::ResourceInput ri;
    ri.geyser = r.isGeyser();
    ri.tile = {r.tile.x, r.tile.y};
    ri.tileWidth = r.tileWidth();
    ri.tileHeight = r.tileHeight();
    ri.amount = r.amount;
    ri.group = r.group;
    // The id stays at its default, since MapGame numbers units by position in this vector.
    in.resources.push_back(ri);
  }
  return in;
}

inline std::vector<MapGame::Neutral> neutralsOf(const bwsim::MapData& m)
{
  std::vector<MapGame::Neutral> out;
  // A Neutral holds only a tile position, so units not placed by tile are left out.
  for (const bwsim::MapNeutralUnit& n : m.neutralUnits)
    if (n.byTile)
      out.push_back({BWAPI::UnitTypes::getUnitType(n.type), BWAPI::TilePosition(n.tile.x, n.tile.y)});
  return out;
}

} // namespace bwta_test
