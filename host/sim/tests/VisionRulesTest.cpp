// Sight tile by tile: a unit sees the tiles whose centre lies within its sight range of its
// centre; allies share what they see; explored tiles stay explored.
#include "bwsim/Vision.h"
#include "bwsim/World.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace BWAPI;

namespace bwsim
{
namespace
{
constexpr int kSightMapSize = 40;

// Players "a" and "b" allied, "c" alone; no start units.
struct Sight : ::testing::Test
{
  Sight() : world(Terrain(kSightMapSize, kSightMapSize))
  {
    a = world.addPlayer({"a", Races::Terran, 1, false, false});
    b = world.addPlayer({"b", Races::Terran, 1, false, false});
    c = world.addPlayer({"c", Races::Zerg, -1, false, false});
    world.start();
    vision.init(world.playerCount(), kSightMapSize, kSightMapSize);
  }

  // The tiles a unit of that sight at (x, y) sees, counted one by one.
  static bool inSight(int range, int x, int y, int tx, int ty)
  {
    const int64_t dx = tx * 32 + 16 - x, dy = ty * 32 + 16 - y;
    return dx * dx + dy * dy <= static_cast<int64_t>(range) * range;
  }

  World world;
  Vision vision;
  int a = 0, b = 0, c = 0;
};

TEST_F(Sight, EachUnitSeesTheTilesWhoseCentresLieInItsRange)
{
  struct Row
  {
    UnitType type;
    int x, y;
  };
  const Row rows[] = {
    {UnitTypes::Terran_Marine, 400, 400},         // on a tile's centre
    {UnitTypes::Terran_Marine, 417, 383},         // off it
    {UnitTypes::Terran_Vulture_Spider_Mine, 600, 200},
    {UnitTypes::Zerg_Overlord, 20, 30},           // by the top-left corner
    {UnitTypes::Protoss_Observer, kSightMapSize * 32 - 9, kSightMapSize * 32 - 40},  // by the bottom-right one
    {UnitTypes::Terran_Science_Vessel, 700, 1100},
    {UnitTypes::Zerg_Larva, 100, 900},
  };
  for (const Row& r : rows)
  {
    const int id = world.createUnit(r.type, c, r.x, r.y);
    vision.update(world);
    const UnitState& u = world.unit(id);
    const int range = r.type.sightRange();
    int seen = 0;
    for (int ty = 0; ty < kSightMapSize; ++ty)
      for (int tx = 0; tx < kSightMapSize; ++tx)
      {
        const bool want = inSight(range, u.x(), u.y(), tx, ty);
        seen += want;
        ASSERT_EQ(vision.visible(c, tx, ty), want) << r.type.getName() << " tile " << tx << "," << ty;
        ASSERT_FALSE(vision.visible(a, tx, ty));
      }
    EXPECT_GT(seen, 0) << r.type.getName();
    world.killUnit(id);
  }
}

TEST_F(Sight, RowsOfSightEndOnTheCircleWhereverTheUnitStandsInItsTile)
{
  // Every pixel offset of a tile, by the map's corner and in the open: the ends of each row of
  // seen tiles fall where the circle does, also where they would fall off the map.
  for (UnitType type : {UnitTypes::Terran_Vulture_Spider_Mine, UnitTypes::Terran_Marine})
    for (int oy = 0; oy < 32; oy += 3)
      for (int ox = 0; ox < 32; ox += 1)
        for (int base : {0, 320})
        {
          const int id = world.createUnit(type, c, base + ox, base + oy);
          vision.update(world);
          const UnitState& u = world.unit(id);
          for (int ty = 0; ty < kSightMapSize; ++ty)
            for (int tx = 0; tx < kSightMapSize; ++tx)
              ASSERT_EQ(vision.visible(c, tx, ty), inSight(type.sightRange(), u.x(), u.y(), tx, ty))
                  << type.getName() << " at " << u.x() << "," << u.y() << " tile " << tx << "," << ty;
          world.killUnit(id);
        }
}

TEST_F(Sight, AlliesShareSightAndExploredTilesStay)
{
  world.createUnit(UnitTypes::Terran_Marine, a, 200, 200);
  const int scout = world.createUnit(UnitTypes::Zerg_Zergling, c, 1000, 1000);
  vision.update(world);
  EXPECT_TRUE(vision.visible(a, 6, 6));
  EXPECT_TRUE(vision.visible(b, 6, 6));
  EXPECT_FALSE(vision.visible(c, 6, 6));
  EXPECT_TRUE(vision.explored(b, 6, 6));
  EXPECT_TRUE(vision.visible(c, 31, 31));
  EXPECT_FALSE(vision.visible(a, 31, 31));
  EXPECT_FALSE(vision.explored(b, 31, 31));

  // The zergling walks off: its old ground stays explored, no longer visible.
  world.setPosition(scout, 1000, 200);
  vision.update(world);
  EXPECT_FALSE(vision.visible(c, 31, 31));
  EXPECT_TRUE(vision.explored(c, 31, 31));
  EXPECT_TRUE(vision.visible(c, 31, 6));
  // Off the map nothing is seen or explored, not even beside a tile that is.
  world.createUnit(UnitTypes::Zerg_Zergling, c, 20, 200);
  vision.update(world);
  ASSERT_TRUE(vision.visible(c, 0, 6));
  EXPECT_FALSE(vision.visible(c, kSightMapSize, 5));
  EXPECT_FALSE(vision.explored(c, kSightMapSize, 5));
  EXPECT_FALSE(vision.visible(c, -1, 6));
  EXPECT_FALSE(vision.explored(c, kSightMapSize, 6));
  EXPECT_FALSE(vision.visible(c, 31, kSightMapSize));
}

// A slot past the last one (neutral) sees and has explored nothing, wherever the units stand.
TEST_F(Sight, ASlotPastThePlayersSeesNothing)
{
  for (int p : {a, b, c})
    world.createUnit(UnitTypes::Terran_Science_Vessel, p, 600, 600);
  vision.update(world);
  const int past = world.playerCount();
  ASSERT_TRUE(vision.visible(c, 18, 18));
  int seen = 0;
  for (int ty = 0; ty < kSightMapSize; ++ty)
    for (int tx = 0; tx < kSightMapSize; ++tx)
      seen += vision.visible(past, tx, ty) + vision.explored(past, tx, ty) + vision.visible(-1, tx, ty);
  EXPECT_EQ(seen, 0);
}

// An ally sees the very tiles its ally's units see, to the edge of each row of sight.
TEST_F(Sight, AnAllySeesTheSameTilesAsItsAlly)
{
  world.createUnit(UnitTypes::Terran_Marine, a, 400, 400);
  world.createUnit(UnitTypes::Terran_Science_Vessel, b, 900, 700);
  vision.update(world);
  int seen = 0;
  for (int ty = 0; ty < kSightMapSize; ++ty)
    for (int tx = 0; tx < kSightMapSize; ++tx)
    {
      const bool want = inSight(UnitTypes::Terran_Marine.sightRange(), 400, 400, tx, ty) ||
                        inSight(UnitTypes::Terran_Science_Vessel.sightRange(), 900, 700, tx, ty);
      seen += want;
      ASSERT_EQ(vision.visible(a, tx, ty), want) << tx << "," << ty;
      ASSERT_EQ(vision.visible(b, tx, ty), want) << tx << "," << ty;
      ASSERT_FALSE(vision.visible(c, tx, ty)) << tx << "," << ty;
    }
  EXPECT_GT(seen, 0);
}

TEST_F(Sight, ExploringATileMarksItAloneAndOnlyOnTheMap)
{
  vision.explore(c, 3, 4);
  vision.explore(c, -1, 4);
  vision.explore(c, kSightMapSize, 4);
  for (int ty = 0; ty < kSightMapSize; ++ty)
    for (int tx = 0; tx < kSightMapSize; ++tx)
    {
      ASSERT_EQ(vision.explored(c, tx, ty), tx == 3 && ty == 4) << tx << "," << ty;
      ASSERT_FALSE(vision.explored(a, tx, ty));
      ASSERT_FALSE(vision.visible(c, tx, ty));
    }
}

TEST_F(Sight, DeadAndNeutralUnitsSeeNothing)
{
  const int marine = world.createUnit(UnitTypes::Terran_Marine, a, 200, 200);
  world.createUnit(UnitTypes::Terran_Marine, world.neutralPlayer(), 800, 800);
  world.killUnit(marine);
  vision.update(world);
  for (int p = 0; p < world.playerCount(); ++p)
  {
    EXPECT_FALSE(vision.visible(p, 6, 6)) << p;
    EXPECT_FALSE(vision.visible(p, 25, 25)) << p;
  }
}

TEST_F(Sight, AUnitIsSeenWhenAnyTileUnderItIs)
{
  // A Marine at (200, 200) sees tiles up to 224 px centre to centre: across to tile 12 on its row.
  world.createUnit(UnitTypes::Terran_Marine, a, 200, 200);
  const int near = world.createUnit(UnitTypes::Terran_Command_Center, c, 13 * 32 + 50, 200);
  const int far = world.createUnit(UnitTypes::Zerg_Zergling, c, 14 * 32 + 16, 200);
  vision.update(world);
  EXPECT_TRUE(vision.sees(a, near, world));
  EXPECT_FALSE(vision.sees(a, far, world));
  EXPECT_TRUE(vision.sees(c, far, world));
}
// A unit on the map's first or last row or column is seen through the edge tile it stands on.
TEST_F(Sight, AUnitOnAnEdgeTileIsSeenThroughIt)
{
  const int last = kSightMapSize * 32 - 6;
  const std::pair<int, int> spots[] = {{200, 6}, {6, 200}, {200, last}, {last, 200}};
  for (const auto& [x, y] : spots)
  {
    World w(Terrain(kSightMapSize, kSightMapSize));
    const int seer = w.addPlayer({"seer", Races::Terran, -1, false, false});
    const int owner = w.addPlayer({"owner", Races::Zerg, -1, false, false});
    w.start();
    Vision v;
    v.init(w.playerCount(), kSightMapSize, kSightMapSize);
    const int target = w.createUnit(UnitTypes::Zerg_Zergling, owner, x, y);
    const int marine = w.createUnit(UnitTypes::Terran_Marine, seer, x, y);  // on the same edge tile
    v.update(w);
    EXPECT_TRUE(v.sees(seer, target, w)) << x << "," << y;
    w.killUnit(marine);
    v.update(w);
    EXPECT_FALSE(v.sees(seer, target, w)) << x << "," << y;
  }
}
}  // namespace
}  // namespace bwsim
