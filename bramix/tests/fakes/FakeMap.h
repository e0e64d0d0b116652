#pragma once
// A fake game with terrain, for the map caches and the path helpers: build tiles walkable
// unless walled (or a walk cell of theirs blocked), read by the real terrain analysis and by
// the game's path question; the walk cells the module asked about; visibility, heights and static geysers the test sets. The test
// runs in a folder of its own, where the cache files go.
#include "FakeGame.h"

#include "core/CacheFile.h"
#include "core/GroundDistanceCache.h"
#include "core/Walkability.h"

#include <BWTA.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

class MapGame : public FakeGame
{
public:
  int Width = 16, Height = 16;
  std::set<BWAPI::TilePosition> Walls;
  std::set<std::pair<int, int>> BlockedCells;
  std::vector<std::pair<int, int>> Probes;
  std::set<BWAPI::TilePosition> Visible;
  std::map<BWAPI::TilePosition, int> Heights;
  std::set<BWAPI::Unit*> Geysers;

  int mapWidth() override { return Width; }
  int mapHeight() override { return Height; }
  bool isWalkable(int x, int y) override
  {
    Probes.emplace_back(x, y);
    return walkCell(x, y);
  }
  bool isBuildable(int x, int y, bool) override { return x >= 0 && y >= 0 && x < Width && y < Height; }
  int getGroundHeight(int x, int y) override
  {
    const auto at = Heights.find(BWAPI::TilePosition(x, y));
    return at != Heights.end() ? at->second : 0;
  }
  bool isVisible(int x, int y) override { return Visible.count(BWAPI::TilePosition(x, y)) != 0; }
  // As the game answers: the two walk cells lie in one 8-connected piece of walkable cells.
  bool hasPath(BWAPI::Position a, BWAPI::Position b) override
  {
    const std::pair<int, int> from(a.x() / 8, a.y() / 8), to(b.x() / 8, b.y() / 8);
    if (!walkCell(from.first, from.second) || !walkCell(to.first, to.second))
      return false;
    std::set<std::pair<int, int>> seen{from};
    std::vector<std::pair<int, int>> open{from};
    while (!open.empty())
    {
      const auto [x, y] = open.back();
      open.pop_back();
      if (std::make_pair(x, y) == to)
        return true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (walkCell(x + dx, y + dy) && seen.insert({x + dx, y + dy}).second)
            open.emplace_back(x + dx, y + dy);
    }
    return false;
  }
  const std::set<BWAPI::Unit*>& getStaticGeysers() override { return Geysers; }

private:
  bool walkCell(int x, int y) const
  {
    return x >= 0 && y >= 0 && x < 4 * Width && y < 4 * Height && Walls.count(BWAPI::TilePosition(x / 4, y / 4)) == 0 &&
           BlockedCells.count({x, y}) == 0;
  }
};

// A world on that game.
class MapWorld : public FakeWorld
{
public:
  MapWorld()
  {
    Map.Self = &Own;
    BWAPI::Broodwar = &Map;
  }
  MapGame Map;
};

// A cache file with a fault: what a load keeps of it and the screen line it shows (none: silent).
struct BadCacheFile
{
  const char* name;
  std::string text;
  std::size_t kept;
  std::string reason;
};

class MapFixture : public ::testing::Test
{
protected:
  static constexpr const char* Hash = "0123456789abcdef0123456789abcdef01234567";

  void SetUp() override
  {
    Folder = std::filesystem::temp_directory_path() / ("bramix_map_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "bwapi-data/BWTA");
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    World.Map.Hash = Hash;
    UseMap();
  }

  void TearDown() override
  {
    walkabilityGrid = nullptr;
    groundDistanceCache = nullptr;
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Folder);
  }

  // The globals of the caches set up for the map as it now stands, with empty caches.
  void UseMap()
  {
    std::fill(std::begin(Grid), std::end(Grid), -1);
    walkabilityGrid = Grid;
    walkabilityWidth = World.Map.Width;
    walkabilityHeight = World.Map.Height;
    walkabilityFileName();
    Distances.distances.clear();
    groundDistanceCache = &Distances;
    cacheFileName(groundDistanceFilePath, "_grnd_dst.bwta");
    groundMapWidth = World.Map.Width;
    groundMapHeight = World.Map.Height;
  }

  // The terrain analysis of the map as it now stands.
  void Analyze()
  {
    BWTA::readMap();
    BWTA::analyze();
  }

  static std::string Read(const std::string& path)
  {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // The screen lines since the last call must be the one about the file, or none.
  void ExpectScreenLine(const std::string& path, const BadCacheFile& file)
  {
    const std::vector<std::string> expected = file.reason.empty()
                                                  ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"Cache file " + path + ": " + file.reason};
    EXPECT_EQ(World.Map.Screen, expected) << file.name;
    World.Map.Screen.clear();
  }

  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  MapWorld World;
  int Grid[WalkabilityGridSize];
  GroundDistanceCache Distances;
  std::filesystem::path Folder, Previous;
};
