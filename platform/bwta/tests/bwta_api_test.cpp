// The BWTA functions and objects, driven through BWAPI::Broodwar on a hand-made map: two rooms
// joined by a corridor, a walled-off island room, three resource clusters and two starts.
#include "GridBuilder.h"
#include "MapGame.h"
#include "Snapshot.h"

#include <BWTA.h>

#include <gtest/gtest.h>

using BWAPI::Position;
using BWAPI::TilePosition;
namespace TilePositions = BWAPI::TilePositions;
namespace Positions = BWAPI::Positions;

namespace
{

// Resource ids follow the order of the calls below: west minerals 0 to 7, west geyser 8, east
// minerals 9 to 16, island minerals 17 to 22 and island geyser 23. Reordering the calls changes
// which resource game_.unit(id) returns.
BWTA::detail::TerrainInput testMap()
{
  bwta_test::GridBuilder g(64, 48);
  g.openTiles(2, 2, 26, 30).openTiles(34, 2, 62, 30); // west and east rooms
  // The 12 cells of 8 px make 96 px, exactly tile rows 14 to 16, so the corridor consists of whole
  // walkable tiles.
  g.open(4 * 26, 4 * 14, 4 * 34, 4 * 14 + 12);        // a 96 px corridor
  g.openTiles(2, 34, 30, 46);                         // the island, cut off by rows 30..33
  g.mineralLine(4, 8, 8, 1).geyser(10, 3, 1).start(10, 12);   // west main
  g.mineralLine(58, 8, 8, 2).start(50, 12);                   // east main, no gas
  g.mineralLine(4, 37, 6, 3).geyser(12, 43, 3);               // island base
  return g.build();
}

class BwtaApi : public ::testing::Test
{
protected:
  BwtaApi() : game_(testMap()), use_(&game_)
  {
    BWTA::readMap();
    BWTA::analyze();
  }
  // The declaration order matters: game_ is built before use_ points at it, and use_ clears the
  // global before game_ is destroyed.
  bwta_test::MapGame game_;
  bwta_test::UseGame use_;
};

TEST_F(BwtaApi, ObjectsAndTheirLinks)
{
  // The corridor adds no region of its own: two rooms and the island make three, with one
  // chokepoint between the rooms. These are ASSERTs because the code below dereferences the first
  // elements and indexes the bases.
  ASSERT_EQ(BWTA::getRegions().size(), 3u);
  ASSERT_EQ(BWTA::getChokepoints().size(), 1u);
  ASSERT_EQ(BWTA::getBaseLocations().size(), 3u);
  ASSERT_EQ(BWTA::getStartLocations().size(), 2u);

  BWTA::Region* west = BWTA::getRegion(TilePosition(10, 10));
  BWTA::Region* east = BWTA::getRegion(TilePosition(40, 10));
  BWTA::Region* island = BWTA::getRegion(TilePosition(10, 40));
  ASSERT_TRUE(west && east && island);
  EXPECT_EQ(*BWTA::getRegions().begin(), west); // first tile in row-major order
  EXPECT_TRUE(island->getChokepoints().empty());
  EXPECT_FALSE(west->isReachable(island));
  EXPECT_TRUE(west->isReachable(east));
  EXPECT_EQ(BWTA::getRegion(west->getCenter()), west);

  BWTA::Chokepoint* choke = *BWTA::getChokepoints().begin();
  EXPECT_EQ(choke->getRegions(), std::make_pair(west, east));
  EXPECT_EQ(west->getChokepoints(), std::set<BWTA::Chokepoint*>{choke});
  EXPECT_DOUBLE_EQ(choke->getWidth(), 96.0);
  EXPECT_EQ(BWTA::getNearestChokepoint(Position(100, 100)), choke);

  // Base locations in tile order; the starts keep their depot tiles.
  std::vector<BWTA::BaseLocation*> bases(BWTA::getBaseLocations().begin(), BWTA::getBaseLocations().end());
  // The order compares columns before rows: the island base comes first although the island starts
  // at row 34 and the west main sits on row 12.
  EXPECT_EQ(bases[1]->getTilePosition(), TilePosition(10, 12));
  // A depot covers 4x3 tiles, so its centre lies 64 px right of and 48 px below its top-left
  // corner, here at (384, 432).
  EXPECT_EQ(bases[1]->getPosition(), Position(10 * 32 + 64, 12 * 32 + 48));
  EXPECT_EQ(bases[2]->getTilePosition(), TilePosition(50, 12));
  BWTA::BaseLocation* islandBase = bases[0];
  BWTA::BaseLocation* westMain = bases[1];
  BWTA::BaseLocation* eastMain = bases[2];
  EXPECT_TRUE(westMain->isStartLocation() && eastMain->isStartLocation());
  EXPECT_FALSE(islandBase->isStartLocation());
  EXPECT_EQ(westMain->getRegion(), west);
  EXPECT_EQ(islandBase->getRegion(), island);
  EXPECT_EQ(west->getBaseLocations(), std::set<BWTA::BaseLocation*>{westMain});

  EXPECT_EQ(westMain->getStaticMinerals().size(), 8u);
  EXPECT_EQ(westMain->getGeysers().size(), 1u);
  // Unit 8 is the west geyser, added right after the eight fields 0 to 7.
  EXPECT_EQ(*westMain->getGeysers().begin(), &game_.unit(8));
  EXPECT_EQ(westMain->minerals(), 8 * 1500);
  EXPECT_FALSE(westMain->isMineralOnly());
  EXPECT_TRUE(eastMain->isMineralOnly());
  EXPECT_TRUE(islandBase->isIsland());
  EXPECT_FALSE(westMain->isIsland());

  EXPECT_DOUBLE_EQ(westMain->getGroundDistance(westMain), 0.0);
  // Both starts are on row 12, but the wall between the rooms opens only at rows 14 to 16, so the
  // ground route has to bend and is longer than the straight line.
  EXPECT_GT(westMain->getGroundDistance(eastMain), westMain->getAirDistance(eastMain));
  EXPECT_DOUBLE_EQ(westMain->getGroundDistance(eastMain), eastMain->getGroundDistance(westMain));
  EXPECT_DOUBLE_EQ(westMain->getGroundDistance(islandBase), -1.0);
  EXPECT_DOUBLE_EQ(westMain->getGroundDistance(nullptr), -1.0);
  // The depots are the same size and on the same row, 40 columns apart, which gives 1280 px.
  EXPECT_DOUBLE_EQ(westMain->getAirDistance(eastMain), 40 * 32.0);

  // Nearest base: by ground, and in a straight line from where none is reachable.
  EXPECT_EQ(BWTA::getNearestBaseLocation(TilePosition(24, 10)), westMain);
  EXPECT_EQ(BWTA::getNearestBaseLocation(TilePosition(20, 40)), islandBase);
  // Tile (60, 40) is below the east room and right of the island, so no base can be reached from
  // it by ground.
  EXPECT_EQ(BWTA::getNearestBaseLocation(TilePosition(60, 40)), eastMain); // wall tile
}

TEST_F(BwtaApi, MineralsDropOnlyWhenSeenGone)
{
  BWTA::BaseLocation* westMain = BWTA::getNearestBaseLocation(TilePosition(10, 12));
  // Units 0 and 1 are the first two fields of the west main's mineral line.
  game_.unit(0).exists_ = false;
  game_.unit(1).exists_ = false;
  game_.visible = false;
  EXPECT_EQ(westMain->getMinerals().size(), 8u);
  game_.visible = true;
  // This call must come before unit 0 is restored: reading the minerals while they are visible is
  // what records the loss, and 8 - 2 leaves 6.
  EXPECT_EQ(westMain->getMinerals().size(), 6u);
  game_.unit(0).exists_ = true; // a mined-out field never comes back
  EXPECT_EQ(westMain->getMinerals().size(), 6u);
  EXPECT_EQ(westMain->getStaticMinerals().size(), 8u);
}

TEST_F(BwtaApi, EveryQueryAcceptsMarkersAndOffMapTiles)
{
  // On this 64x48 map, (64, 0) and (0, 48) are one past the last column and row. (0, 0) is on the
  // map but is wall, as the rooms start at tile 2.
  for (TilePosition t : {TilePositions::None, TilePositions::Invalid, TilePositions::Unknown, TilePosition(-1, 5),
                         TilePosition(64, 0), TilePosition(0, 48), TilePosition(0, 0)})
  {
    SCOPED_TRACE(testing::Message() << t.x() << "," << t.y());
    EXPECT_EQ(BWTA::getRegion(t), nullptr);
    EXPECT_EQ(BWTA::getNearestChokepoint(t), nullptr);
    EXPECT_FALSE(BWTA::isConnected(t, TilePosition(10, 10)));
    EXPECT_DOUBLE_EQ(BWTA::getGroundDistance(t, TilePosition(10, 10)), -1.0);
    EXPECT_DOUBLE_EQ(BWTA::getGroundDistance(TilePosition(10, 10), t), -1.0);
    EXPECT_TRUE(BWTA::getShortestPath(t, TilePosition(10, 10)).empty());
  }
  for (Position p : {Positions::None, Positions::Invalid, Positions::Unknown, Position(-5, 100)})
  {
    EXPECT_EQ(BWTA::getRegion(p), nullptr);
    EXPECT_EQ(BWTA::getNearestChokepoint(p), nullptr);
    // This is checked only for off-map positions. The tile list above includes the on-map wall
    // tile (0, 0), and a wall tile can still have a nearest base in a straight line, as (60, 40)
    // does in the first test.
    EXPECT_EQ(BWTA::getNearestBaseLocation(p), nullptr);
  }
  EXPECT_EQ(BWTA::getStartLocation(nullptr), nullptr);
}

TEST_F(BwtaApi, DistancesAndPaths)
{
  const TilePosition a(5, 5), b(55, 25), island(10, 40);
  EXPECT_TRUE(BWTA::isConnected(a, b));
  EXPECT_FALSE(BWTA::isConnected(a, island));
  EXPECT_DOUBLE_EQ(BWTA::getGroundDistance(a, island), -1.0);
  EXPECT_TRUE(BWTA::getShortestPath(a, island).empty());
  const auto path = BWTA::getShortestPath(a, b);
  // The path includes both end tiles, so two different tiles give at least two entries. The ASSERT
  // also keeps front() and back() from running on an empty vector.
  ASSERT_GE(path.size(), 2u);
  EXPECT_EQ(path.front(), a);
  EXPECT_EQ(path.back(), b);
  EXPECT_EQ(BWTA::getShortestPath(a, a), std::vector<TilePosition>{a});
  // Three straight steps down from row 5 to row 8, at 32 px each, make 96.
  EXPECT_DOUBLE_EQ(BWTA::getGroundDistance(a, TilePosition(5, 8)), 96.0);
}

TEST_F(BwtaApi, ReanalysisGivesTheSameAnswers)
{
  const std::string first = bwta_test::snapshot();
  // Besides checking symmetry, these queries run between the two snapshots, so the second analysis
  // starts after distances have already been asked for.
  EXPECT_DOUBLE_EQ(BWTA::getGroundDistance(TilePosition(3, 3), TilePosition(60, 28)),
                   BWTA::getGroundDistance(TilePosition(60, 28), TilePosition(3, 3)));
  BWTA::analyze();
  // Only text is compared, so the test does not depend on object pointers from the first analysis
  // staying valid.
  EXPECT_EQ(bwta_test::snapshot(), first);
}

} // namespace
