// The ground-distance cache over the real terrain analysis of a small fake map: what it asks,
// what it keeps, and its file.
#include "FakeMap.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace BWAPI;

namespace
{
class BramixGroundDistance : public MapFixture
{
protected:
  const std::string Path = std::string("bwapi-data/BWTA/") + Hash + "_grnd_dst.bwta";

  std::size_t Pairs() const
  {
    std::size_t pairs = 0;
    for (const auto& [source, destinations] : Distances.distances)
      pairs += destinations.size();
    return pairs;
  }
};

const TilePosition A(2, 2), B(9, 2);

TEST_F(BramixGroundDistance, APairIsAskedOnceAndTheReversePairIsAnotherQuestion)
{
  Analyze();
  const int d = getGroundDistance(A, B);
  EXPECT_EQ(d, 7 * 32);
  // The analysis now finds B walled: only questions it is asked again show it.
  World.Map.Walls = {B};
  Analyze();
  EXPECT_EQ(getGroundDistance(A, B), d);
  EXPECT_EQ(getGroundDistance(B, A), -1);
  EXPECT_EQ(Pairs(), 2u);
}

TEST_F(BramixGroundDistance, OnlyASourcesFirstQuestionIsScreenedByWalkabilityAndTheGamesPath)
{
  Analyze();  // before the walls: the analysis would find paths to all
  const TilePosition walled(5, 5), alsoWalled(6, 6);
  World.Map.Walls = {walled, alsoWalled};
  EXPECT_EQ(getGroundDistance(A, walled), -1);
  EXPECT_GT(getGroundDistance(A, alsoWalled), 0);

  // Column 5 walled: the game finds no path from B to A.
  for (int y = 0; y < World.Map.Height; ++y)
    World.Map.Walls.insert(TilePosition(5, y));
  EXPECT_EQ(getGroundDistance(B, A), -1);
  EXPECT_GT(getGroundDistance(B, TilePosition(9, 3)), 0);

  // The game is asked about the tiles' top-left corners: the destination's corner has a path
  // though the tile left of it is walled.
  World.Map.Walls.insert(TilePosition(3, 9));
  EXPECT_GT(getGroundDistance(TilePosition(1, 9), TilePosition(4, 9)), 0);
}

TEST_F(BramixGroundDistance, DistancesAreTruncatedToWholePixels)
{
  Analyze();
  EXPECT_EQ(getGroundDistance(A, TilePosition(3, 3)), 45);  // one diagonal step, 45.25
  EXPECT_EQ(Distances.distances[A][TilePosition(3, 3)], 45);
}

TEST_F(BramixGroundDistance, ARoundTripKeepsEveryPairInKeyOrderNoPathToo)
{
  Analyze();
  World.Map.Walls = {TilePosition(12, 12)};
  Analyze();
  getGroundDistance(B, A);
  getGroundDistance(A, TilePosition(3, 3));
  getGroundDistance(A, TilePosition(12, 12));
  saveGroundDistances();
  EXPECT_EQ(Read(Path), "1\n2\n2\n3\n3\n45\n2\n2\n12\n12\n-1\n9\n2\n2\n2\n224\n");
  const auto written = Distances.distances;
  Distances.distances.clear();
  loadGroundDistances();
  EXPECT_EQ(Distances.distances, written);
  EXPECT_TRUE(World.Map.Screen.empty());
}

TEST_F(BramixGroundDistance, WithoutACacheOrWithoutAFileNameNothingIsSaved)
{
  Analyze();
  getGroundDistance(B, A);
  groundDistanceCache = nullptr;
  saveGroundDistances();
  groundDistanceCache = &Distances;
  EXPECT_FALSE(std::filesystem::exists(Path));

  const std::string name = groundDistanceFilePath;
  groundDistanceFilePath[0] = '\0';
  saveGroundDistances();
  std::snprintf(groundDistanceFilePath, sizeof groundDistanceFilePath, "%s", name.c_str());
  EXPECT_FALSE(std::filesystem::exists(Path));
  saveGroundDistances();
  EXPECT_TRUE(std::filesystem::exists(Path));
}

// "1", then a pair for each of `sources` distinct sources.
std::string FileOfSources(int sources)
{
  std::string text = "1\n";
  for (int i = 0; i < sources; ++i)
    text += std::to_string(i % 100) + "\n" + std::to_string(i / 100) + "\n1\n1\n" + std::to_string(i) + "\n";
  return text;
}

TEST_F(BramixGroundDistance, AFileOf8000SourcesLoadsNothingAnd7999LoadAll)
{
  Write(Path, FileOfSources(7999));
  loadGroundDistances();
  EXPECT_EQ(Distances.distances.size(), 7999u);
  EXPECT_EQ(Distances.distances[TilePosition(98, 79)][TilePosition(1, 1)], 7998);

  // Past the 7999th source, a further pair of a source already held adds no source.
  Distances.distances.clear();
  Write(Path, FileOfSources(7999) + "0\n0\n2\n2\n5\n");
  loadGroundDistances();
  EXPECT_EQ(Distances.distances.size(), 7999u);
  EXPECT_EQ(Distances.distances[TilePosition(0, 0)][TilePosition(2, 2)], 5);

  Distances.distances.clear();
  Write(Path, FileOfSources(8000));
  loadGroundDistances();
  EXPECT_TRUE(Distances.distances.empty());
  EXPECT_TRUE(World.Map.Screen.empty());
}

TEST_F(BramixGroundDistance, BadFilesKeepThePairsBeforeTheFaultWithOneScreenLine)
{
  const std::string good = "1\n1\n2\n3\n4\n100\n1000\n1001\n3\n4\n-1\n";  // a None source too
  const BadCacheFile files[] = {
      {"version 2", "2\n1\n2\n3\n4\n100\n", 0, "version 2 unknown, ignored"},
      {"a text token", good + "5\nsix\n7\n8\n9\n", 2, "reading stopped at a token that is no integer"},
      {"a cut group", good + "5\n6\n7\n8", 2, "reading stopped at a pair cut short"},
      {"a distance of -2", good + "5\n6\n7\n8\n-2\n9\n9\n9\n9\n9\n", 2, "reading stopped at a distance below -1"},
      {"an integer too large", good + "5\n6\n7\n8\n99999999999\n", 2, "reading stopped at a token that is no integer"},
      {"no version", "v1\n", 0, "no version number, ignored"},
      {"at 1 MiB", good + std::string((1 << 20) - good.size(), '\n'), 2, ""},
      {"over 1 MiB", good + std::string((1 << 20) - good.size() + 1, '\n'), 0, "ignored, larger than 1048576 bytes"},
  };
  for (const BadCacheFile& file : files)
  {
    Distances.distances.clear();
    Write(Path, file.text);
    loadGroundDistances();
    EXPECT_EQ(Pairs(), file.kept) << file.name;
    if (file.kept == 2)
    {
      EXPECT_EQ(Distances.distances[TilePositions::None][TilePosition(3, 4)], -1) << file.name;
    }
    ExpectScreenLine(Path, file);
  }
}
}  // namespace
