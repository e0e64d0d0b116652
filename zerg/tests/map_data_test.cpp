// Map data's footprint operations and queries against the small game fakes.
#include "MatchFixture.h"

#include "map/BuildingPlacement.h"
#include "map/MapData.h"

#include <stdexcept>

using namespace BWAPI;

namespace
{
class MapDataTest : public MatchFixture
{
protected:
  void SetUp() override
  {
    MatchFixture::SetUp();
    Start();
  }

  int Kind(int x, int y) { return TheGlobal->Map.TileTypeAt(x, y).Value; }

  FakeUnit& Building(Player* owner, UnitType type, int x, int y)
  {
    return World.Add(owner, type, true, TilePosition(x, y));
  }
};

TEST_F(MapDataTest, BuildingsMarkTheirOwnerAndLeaveBuildableTiles)
{
  MapData& map = TheGlobal->Map;
  struct Case
  {
    Player* owner;
    int kind;
  } cases[] = {{&World.Own, 264}, {&World.Foe, 520}, {&World.Neutral, 1032}};
  for (const Case& c : cases)
  {
    FakeUnit& pool = Building(c.owner, UnitTypes::Zerg_Spawning_Pool, 10, 20);
    map.AddBuilding(&pool);
    for (int y = 20; y < 22; ++y)
      for (int x = 10; x < 13; ++x)
        EXPECT_EQ(Kind(x, y), c.kind);
    EXPECT_EQ(Kind(13, 20), EBuildTileType::Unbuildable); // the fake's terrain is unbuildable
    map.RemoveBuilding(&pool);
    for (int y = 20; y < 22; ++y)
      for (int x = 10; x < 13; ++x)
        EXPECT_EQ(Kind(x, y), EBuildTileType::Buildable);
  }

  // An Extractor over its geyser: 4, then 264, then 1.
  FakeUnit& extractor = Building(&World.Own, UnitTypes::Zerg_Extractor, 30, 30);
  for (int y = 30; y < 32; ++y)
    for (int x = 30; x < 34; ++x)
      map.TileTypes.At(x, y) = FlagClass<EBuildTileType>(EBuildTileType::Resource);
  map.AddBuilding(&extractor);
  EXPECT_EQ(Kind(33, 31), 264);
  map.RemoveBuilding(&extractor);
  EXPECT_EQ(Kind(33, 31), EBuildTileType::Buildable);

  // On the last row and column the removal is clipped to the map; marking there is a fault.
  FakeUnit& corner = Building(&World.Own, UnitTypes::Zerg_Hatchery, 62, 62);
  EXPECT_THROW(map.AddBuilding(&corner), std::out_of_range);
  map.RemoveBuilding(&corner);
  for (int y = 62; y < 64; ++y)
    for (int x = 62; x < 64; ++x)
      EXPECT_EQ(Kind(x, y), EBuildTileType::Buildable);
}

TEST_F(MapDataTest, ReservationsAndTheFreeNeighbour)
{
  MapData& map = TheGlobal->Map;
  const UnitType pool = UnitTypes::Zerg_Spawning_Pool; // 3 x 2: tells width from height
  // The reserved tiles around the footprints are exactly columns left..right of rows 10 and 11.
  auto expectReserved = [&](int left, int right) {
    for (int y = 9; y <= 12; ++y)
      for (int x = 9; x <= 15; ++x)
        EXPECT_EQ(map.ReservedAt(x, y), x >= left && x <= right && y >= 10 && y <= 11 ? 1 : 0) << x << "," << y;
  };
  map.Reserve(TilePosition(10, 10), pool);
  map.Reserve(TilePosition(12, 10), pool);
  expectReserved(10, 14);
  // Reservations do not count: the first release frees the overlap.
  map.Unreserve(TilePosition(10, 10), pool);
  expectReserved(13, 14);
  map.Unreserve(TilePosition(12, 10), pool);
  expectReserved(0, -1);

  // At the corner only (1, 0), (0, 1) and (1, 1) are on the map, tried in that order.
  EXPECT_EQ(map.FreeTileAround(TilePosition(0, 0)), TilePosition(1, 0));
  map.Reserved.At(1, 0) = 1;
  EXPECT_EQ(map.FreeTileAround(TilePosition(0, 0)), TilePosition(0, 1));
  map.Reserved.At(0, 1) = 1;
  map.Reserved.At(1, 1) = 1;
  EXPECT_EQ(map.FreeTileAround(TilePosition(0, 0)), TilePosition(-1, -1));
  // The tile itself does not count.
  map.Reserved.At(0, 0) = 0;
  EXPECT_EQ(map.FreeTileAround(TilePosition(5, 5)), TilePosition(4, 4));
}

// The base distances start on every own depot's footprint: the first grid from unfinished ones
// too, the second from completed ones only; other buildings are no depots.
TEST_F(MapDataTest, BaseDistancesFromUnfinishedDepotsOnlyInTheFirstGrid)
{
  BuildingPlacement& placement = TheGlobal->Placement;
  FakeUnit& done = Building(&World.Own, UnitTypes::Zerg_Hatchery, 10, 10);
  FakeUnit& building = Building(&World.Own, UnitTypes::Zerg_Hatchery, 30, 30);
  building.Completed = false;
  FakeUnit& pool = Building(&World.Own, UnitTypes::Zerg_Spawning_Pool, 50, 50);
  TheGlobal->OwnBuildings.Completed = {&done, &pool};
  TheGlobal->OwnBuildings.Incomplete = {&building};
  placement.UpdateBaseDistances(&building);
  EXPECT_EQ(placement.BaseDistanceAt(13, 12), 1);
  EXPECT_EQ(placement.CompletedBaseDistanceAt(13, 12), 1);
  EXPECT_EQ(placement.BaseDistanceAt(33, 32), 1);
  EXPECT_EQ(placement.CompletedBaseDistanceAt(33, 32), 0);
  EXPECT_EQ(placement.BaseDistanceAt(50, 50), 0);
  EXPECT_EQ(placement.BaseDistanceAt(34, 32), 0);
}

TEST_F(MapDataTest, MiningRectangleSpansTheGapToTheSite)
{
  MapData& map = TheGlobal->Map;
  const TileRect site{8, 9, 4, 3};
  struct Case
  {
    UnitType type;
    TilePosition tile;
    TileRect expected;
  } cases[] = {
      {UnitTypes::Resource_Mineral_Field, TilePosition(10, 5), TileRect{8, 5, 4, 4}},     // above, overlapping columns
      {UnitTypes::Resource_Mineral_Field, TilePosition(2, 10), TileRect{2, 9, 6, 2}},     // left, overlapping rows
      {UnitTypes::Resource_Vespene_Geyser, TilePosition(14, 13), TileRect{12, 12, 6, 3}}, // right and below
  };
  for (const Case& c : cases)
  {
    FakeUnit& resource = World.Add(&World.Neutral, c.type, true, c.tile);
    EXPECT_EQ(map.MiningRect(&resource, site), c.expected) << c.tile.x() << "," << c.tile.y();
  }
}

} // namespace
