// The walkability cache: what it asks the game, what it keeps, its file and its bad files.
#include "FakeMap.h"

#include <sys/resource.h>

#include <cstdlib>
#include <set>
#include <utility>

using namespace BWAPI;

namespace
{
class BramixWalkability : public MapFixture
{
protected:
  const std::string Path = std::string("bwapi-data/BWTA/") + Hash + "_walkability.bwta";

  int Cell(int x, int y) const { return Grid[y * 256 + x]; }
  int KnownCells() const
  {
    return static_cast<int>(std::count_if(std::begin(Grid), std::end(Grid), [](int v) { return v != -1; }));
  }
};

TEST_F(BramixWalkability, OnlyTheFourCornerWalkCellsAreAskedAndOffMapTilesAreNeitherAskedNorStored)
{
  // The middle of tile (2, 3) is blocked; its corners are not.
  World.Map.BlockedCells = {{9, 13}, {10, 14}};
  EXPECT_TRUE(isWalkableTile(Grid, 2, 3));
  EXPECT_EQ(World.Map.Probes, (std::vector<std::pair<int, int>>{{8, 12}, {11, 12}, {8, 15}, {11, 15}}));
  EXPECT_EQ(Cell(2, 3), 1);
  World.Map.Probes.clear();
  EXPECT_TRUE(isWalkablePosition(2 * 32 + 31, 3 * 32));
  EXPECT_TRUE(World.Map.Probes.empty());  // known now

  // A blocked corner: asked up to it, stored as not walkable.
  World.Map.BlockedCells = {{4 * 5 + 3, 4 * 6}};
  EXPECT_FALSE(isWalkableTile(Grid, 5, 6));
  EXPECT_EQ(World.Map.Probes, (std::vector<std::pair<int, int>>{{20, 24}, {23, 24}}));
  EXPECT_EQ(Cell(5, 6), 0);

  World.Map.Probes.clear();
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {16, 0}, {0, 16}, {1000, 1001}})
    EXPECT_FALSE(isWalkableTile(Grid, x, y)) << x << ", " << y;
  EXPECT_TRUE(World.Map.Probes.empty());
  EXPECT_EQ(KnownCells(), 2);
}

TEST_F(BramixWalkability, TheFileHoldsTheVersionThenTheKnownCellsColumnByColumn)
{
  World.Map.Walls = {TilePosition(1, 0)};
  isWalkableTile(Grid, 1, 2);
  isWalkableTile(Grid, 1, 0);
  isWalkableTile(Grid, 0, 5);
  // Cells past the map's last column and row, left by a larger map, are not the map's.
  Grid[0 * 256 + 16] = 1;
  Grid[16 * 256 + 0] = 1;
  saveWalkability(Grid);
  EXPECT_EQ(Read(Path), "1\n0 5 1\n1 0 0\n1 2 1\n");
  Grid[0 * 256 + 16] = Grid[16 * 256 + 0] = -1;
  EXPECT_FALSE(std::filesystem::exists(Path + ".tmp"));

  // Read back into a fresh grid: the same cells, asked of no one.
  UseMap();
  World.Map.Probes.clear();
  loadWalkability(Grid);
  EXPECT_EQ(KnownCells(), 3);
  EXPECT_FALSE(isWalkableTile(Grid, 1, 0));
  EXPECT_TRUE(isWalkableTile(Grid, 0, 5));
  EXPECT_TRUE(World.Map.Probes.empty());
  EXPECT_TRUE(World.Map.Screen.empty());
}

// A folder in the file's place: the file written aside cannot take its name and is removed.
TEST_F(BramixWalkability, WhereTheFileCannotTakeItsNameNothingIsLeftBeside)
{
  std::filesystem::create_directories(Path);
  Write(Path + "/kept", "x");
  isWalkableTile(Grid, 1, 2);
  saveWalkability(Grid);
  EXPECT_TRUE(std::filesystem::is_directory(Path));
  EXPECT_FALSE(std::filesystem::exists(Path + ".tmp"));
}

TEST_F(BramixWalkability, AVersionOnlyFileLoadsNothingSilently)
{
  Write(Path, "1\n");
  loadWalkability(Grid);
  EXPECT_EQ(KnownCells(), 0);
  EXPECT_TRUE(World.Map.Screen.empty());
}

// A file that is there but cannot be opened (here: the process may open no more files) counts
// as missing: no text, no screen line, the grid as it was.
TEST_F(BramixWalkability, AFileThatCannotBeOpenedLoadsNothingSilently)
{
  Write(Path, "1\n3 4 1\n");
  ASSERT_EQ(readCacheFile(Path.c_str(), 100), "1\n3 4 1\n");
  rlimit files{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
  const rlimit none{0, files.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  const std::optional<std::string> text = readCacheFile(Path.c_str(), 100);
  loadWalkability(Grid);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
  EXPECT_EQ(text, std::nullopt);
  EXPECT_EQ(KnownCells(), 0);
  EXPECT_TRUE(World.Map.Screen.empty());
}

TEST_F(BramixWalkability, BadLinesAreSkippedWithOneScreenLineAndAnOversizedFileIsIgnoredWhole)
{
  const std::string good = "1\n3 4 1\n";
  const BadCacheFile files[] = {
      {"tile off the map", good + "16 0 1\n-1 2 0\n0 16 1\n", 1, "3 bad lines skipped"},
      {"value 2", good + "5 5 2\n", 1, "1 bad line skipped"},
      {"two numbers", good + "5 5\n", 1, "1 bad line skipped"},
      {"text", good + "five 5 1\n5 5 1 extra\n", 1, "2 bad lines skipped"},
      {"a cut last line", good + "5 5 1\n6 6", 2, "1 bad line skipped"},
      {"no version", "v1\n3 4 1\n", 0, "no version number, ignored"},
      {"version 2", "2\n3 4 1\n", 0, "version 2 unknown, ignored"},
      {"version 42 (a match counter)", "42\n", 0, "version 42 unknown, ignored"},
      {"2 MiB", good + std::string(2 << 20, ' '), 0, "ignored, larger than 1048576 bytes"},
  };
  for (const BadCacheFile& file : files)
  {
    UseMap();
    Write(Path, file.text);
    loadWalkability(Grid);
    EXPECT_EQ(Cell(3, 4), file.kept == 0 ? -1 : 1) << file.name;
    EXPECT_EQ(static_cast<std::size_t>(KnownCells()), file.kept) << file.name;
    for (int v : Grid)
      EXPECT_TRUE(v == -1 || v == 0 || v == 1) << file.name;
    ExpectScreenLine(Path, file);
  }
}

TEST_F(BramixWalkability, AMapHashThatIsNot40HexDigitsNamesNoFile)
{
  for (const std::string& hash : {std::string(""), std::string(39, 'a'), std::string(41, 'a'),
                                  std::string("../../../../etc/passwd") + std::string(18, 'a'), std::string(40, 'g')})
  {
    World.Map.Hash = hash;
    walkabilityFileName();
    EXPECT_STREQ(walkabilityFilePath, "") << hash;
  }
  isWalkableTile(Grid, 0, 0);
  saveWalkability(Grid);
  EXPECT_TRUE(std::filesystem::is_empty("bwapi-data/BWTA"));
  World.Map.Hash = std::string(20, 'A') + std::string(20, '7');
  walkabilityFileName();
  EXPECT_EQ(std::string(walkabilityFilePath), "bwapi-data/BWTA/" + World.Map.Hash + "_walkability.bwta");
}

TEST_F(BramixWalkability, ABuildingsTilesWithTheAddonsRoomAndEnlarged)
{
  const TilePosition at(10, 20);
  const struct
  {
    UnitType type;
    bool enlarge;
    TileRect rect;
  } cases[] = {
      {UnitTypes::Terran_Barracks, true, {9, 19, 15, 24}},
      {UnitTypes::Terran_Factory, false, {10, 20, 16, 23}},
      {UnitTypes::Terran_Command_Center, true, {9, 19, 17, 24}},
      {UnitTypes::Terran_Starport, false, {10, 20, 16, 23}},
      {UnitTypes::Terran_Science_Facility, false, {10, 20, 16, 23}},
      {UnitTypes::Terran_Supply_Depot, false, {10, 20, 13, 22}},
      {UnitTypes::Terran_Armory, false, {10, 20, 13, 22}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(getBuildTileRect(c.type, at, c.enlarge), c.rect) << c.type.getName();
}

TEST_F(BramixWalkability, ARandomWalkablePositionClampsAndWalksDiagonallyUntilWalkableOrGivesUp)
{
  EXPECT_EQ(getRandomWalkablePosition(false, 0, 0), Position(1, 1));
  EXPECT_EQ(getRandomWalkablePosition(false, 16 * 32, 40), Position(16 * 32 - 1, 40));

  // Walled everywhere but tile (0, 0): the walk ends on it, a diagonal step at a time.
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y)
      if (x + y > 0)
        World.Map.Walls.insert(TilePosition(x, y));
  std::srand(7);
  const Position found = getRandomWalkablePosition(true, 2 * 32 + 5, 2 * 32 + 5);
  EXPECT_EQ(TilePosition(found.x() / 32, found.y() / 32), TilePosition(0, 0));

  // Walled everywhere: it gives up where the walk stands.
  World.Map.Walls.insert(TilePosition(0, 0));
  UseMap();
  const Position last = getRandomWalkablePosition(true, 200, 200);
  EXPECT_GE(last.x(), 1);
  EXPECT_LT(last.x(), 16 * 32);
  EXPECT_GE(last.y(), 1);
  EXPECT_LT(last.y(), 16 * 32);
}

// On a map wider than tall, each side of each clamp: x into 1..639, y into 1..383.
TEST_F(BramixWalkability, ARandomWalkablePositionIsClampedIntoTheMapOnEverySide)
{
  World.Map.Width = 20;
  World.Map.Height = 12;
  UseMap();
  const struct
  {
    bool requireWalkable;
    Position from, to;
  } cases[] = {
      {false, Position(0, 0), Position(1, 1)},
      {false, Position(1, 1), Position(1, 1)},
      {false, Position(2, -40), Position(2, 1)},
      {false, Position(639, 383), Position(639, 383)},
      {false, Position(640, 384), Position(639, 383)},
      {false, Position(383, 639), Position(383, 383)},
      {false, Position(5000, 5000), Position(639, 383)},
      {true, Position(640, 384), Position(639, 383)},
      {true, Position(-1, 382), Position(1, 382)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(getRandomWalkablePosition(c.requireWalkable, c.from.x(), c.from.y()), c.to)
        << c.requireWalkable << " " << c.from.x() << ", " << c.from.y();
}

// From a lone walled tile the walk takes one step of a tile each way: each diagonal for some draw.
TEST_F(BramixWalkability, FromALoneWalledTileTheWalkStepsOneTileDiagonally)
{
  World.Map.Walls.insert(TilePosition(8, 8));
  const Position start(8 * 32 + 5, 8 * 32 + 5);
  std::set<std::pair<int, int>> steps;
  for (unsigned seed = 1; seed <= 16; ++seed)
  {
    std::srand(seed);
    const Position found = getRandomWalkablePosition(true, start.x(), start.y());
    steps.insert({found.x() - start.x(), found.y() - start.y()});
  }
  EXPECT_EQ(steps, (std::set<std::pair<int, int>>{{-32, -32}, {-32, 32}, {32, -32}, {32, 32}}));
}
}  // namespace
