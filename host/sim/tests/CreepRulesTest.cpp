// Creep tile by tile: each Zerg source covers an ellipse around its footprint, grows into it one
// ring at a time and recedes from its edge when the source is gone.
#include "bwsim/Creep.h"
#include "bwsim/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace BWAPI;

namespace bwsim
{
namespace
{
constexpr int kCreepMapSize = 40;

struct CreepCover : ::testing::Test
{
  CreepCover() : world(Terrain(kCreepMapSize, kCreepMapSize))
  {
    zerg = world.addPlayer({"zerg", Races::Zerg, -1, false, false});
    terran = world.addPlayer({"terran", Races::Terran, -1, false, false});
    world.start();
    creep.init(kCreepMapSize, kCreepMapSize);
  }

  // Whether a source of that reach on the footprint (tx, ty, w, h) covers tile (x, y).
  static bool covers(int across, int down, int tx, int ty, int w, int h, int x, int y)
  {
    const int gx = std::max({0, tx - x, x - (tx + w - 1)});
    const int gy = std::max({0, ty - y, y - (ty + h - 1)});
    if (gx == 0 && gy == 0)
      return true;
    return across > 0 && gx * gx * down * down + gy * gy * across * across <= across * across * down * down;
  }

  // Expects the creep to be exactly the cover of one source.
  void expectCover(int across, int down, int tx, int ty, int w, int h, const char* what)
  {
    for (int y = 0; y < kCreepMapSize; ++y)
      for (int x = 0; x < kCreepMapSize; ++x)
        ASSERT_EQ(creep.has(x, y), covers(across, down, tx, ty, w, h, x, y)) << what << " tile " << x << "," << y;
  }

  World world;
  Creep creep;
  int zerg = 0, terran = 0;
};

TEST_F(CreepCover, EachSourceCoversItsEllipse)
{
  struct Row
  {
    UnitType type;
    int tx, ty;
    int across, down;
  };
  const Row rows[] = {
    {UnitTypes::Zerg_Hatchery, 15, 15, 10, 6},
    {UnitTypes::Zerg_Lair, 15, 15, 10, 6},
    {UnitTypes::Zerg_Hive, 1, 2, 10, 6},  // clipped at the map's corner
    {UnitTypes::Zerg_Creep_Colony, 20, 10, 6, 4},
    {UnitTypes::Zerg_Sunken_Colony, 38, 38, 6, 4},
    {UnitTypes::Zerg_Spore_Colony, 5, 30, 6, 4},
    {UnitTypes::Zerg_Spawning_Pool, 12, 12, 0, 0},  // only under itself
  };
  for (const Row& r : rows)
  {
    const int id = world.createAtTile(r.type, zerg, r.tx, r.ty);
    creep.init(kCreepMapSize, kCreepMapSize);
    creep.fill(world);
    expectCover(r.across, r.down, r.tx, r.ty, r.type.tileWidth(), r.type.tileHeight(), r.type.getName().c_str());
    world.killUnit(id);
  }
}

TEST_F(CreepCover, UnfinishedRefineryAndOtherRacesSpreadNone)
{
  // A Hatchery under construction covers only its footprint.
  world.createAtTile(UnitTypes::Zerg_Hatchery, zerg, 15, 15, false);
  creep.fill(world);
  expectCover(0, 0, 15, 15, 4, 3, "unfinished Hatchery");

  // No creep from an Extractor, a Terran building or a unit, not even under them.
  World other(Terrain(kCreepMapSize, kCreepMapSize));
  const int z = other.addPlayer({"zerg", Races::Zerg, -1, false, false});
  const int t = other.addPlayer({"terran", Races::Terran, -1, false, false});
  other.start();
  other.createAtTile(UnitTypes::Terran_Command_Center, t, 5, 5);
  other.createAtTile(UnitTypes::Zerg_Extractor, z, 25, 25);
  other.createUnit(UnitTypes::Zerg_Zergling, z, 600, 300);  // units bring none either
  Creep none;
  none.init(kCreepMapSize, kCreepMapSize);
  none.fill(other);
  none.step(other);
  for (int y = 0; y < kCreepMapSize; ++y)
    for (int x = 0; x < kCreepMapSize; ++x)
      ASSERT_FALSE(none.has(x, y)) << x << "," << y;
}

// The world stands at frame 0, a frame on which creep spreads.
TEST_F(CreepCover, GrowsOneRingAPeriodAndRecedesFromItsEdge)
{
  ASSERT_EQ(world.frame() % Creep::kSpreadPeriod, 0);
  const int colony = world.createAtTile(UnitTypes::Zerg_Creep_Colony, zerg, 20, 20);
  // Creep under the colony (2 x 2) alone: one spread adds the four sides' neighbours.
  for (int y = 20; y < 22; ++y)
    for (int x = 20; x < 22; ++x)
      creep.set(x, y, true);
  creep.step(world);
  for (int y = 17; y < 25; ++y)
    for (int x = 17; x < 25; ++x)
    {
      const bool core = x >= 20 && x < 22 && y >= 20 && y < 22;
      const bool ring = !core && ((x >= 20 && x < 22 && (y == 19 || y == 22)) || (y >= 20 && y < 22 && (x == 19 || x == 22)));
      ASSERT_EQ(creep.has(x, y), core || ring) << x << "," << y;
    }

  // The colony gone, the creep loses its edge, the ring that touches bare ground, and keeps
  // the footprint, whose every side touches creep.
  world.killUnit(colony);
  creep.step(world);
  for (int y = 17; y < 25; ++y)
    for (int x = 17; x < 25; ++x)
      ASSERT_EQ(creep.has(x, y), x >= 20 && x < 22 && y >= 20 && y < 22) << x << "," << y;
}

TEST_F(CreepCover, FillsItsEllipseRingByRingAroundAMorphingHatchery)
{
  // A Lair still morphing spreads as the Hatchery it was; part of its ellipse is unbuildable.
  World map(Terrain::fromRows(std::vector<std::string>(kCreepMapSize, std::string(22, '.') + std::string(kCreepMapSize - 22, '_'))));
  const int z = map.addPlayer({"zerg", Races::Zerg, -1, false, false});
  map.start();
  const int lair = map.createAtTile(UnitTypes::Zerg_Lair, z, 15, 15, false);
  map.unit(lair).morphFrom = UnitTypes::Zerg_Hatchery;
  Creep grown;
  grown.init(kCreepMapSize, kCreepMapSize);
  // Each spread reaches one tile further, side by side, within the ellipse on buildable ground.
  auto within = [&](int steps, int x, int y) {
    const int gx = std::max({0, 15 - x, x - 18}), gy = std::max({0, 15 - y, y - 17});
    const bool under = gx == 0 && gy == 0;
    return under || (x < 22 && gx + gy <= steps && covers(10, 6, 15, 15, 4, 3, x, y));
  };
  for (int steps = 0; steps < 12; ++steps)
  {
    grown.step(map);
    for (int y = 0; y < kCreepMapSize; ++y)
      for (int x = 0; x < kCreepMapSize; ++x)
        ASSERT_EQ(grown.has(x, y), within(steps, x, y)) << "spread " << steps << " tile " << x << "," << y;
  }
}

TEST_F(CreepCover, AZergBuildingStandsOnCreepJustUnderIt)
{
  // A Spawning Pool spreads none, yet lies on creep, its 3 x 2 tiles and no more.
  world.createAtTile(UnitTypes::Zerg_Spawning_Pool, zerg, 12, 12);
  creep.step(world);
  expectCover(0, 0, 12, 12, 3, 2, "Spawning Pool");
}

TEST_F(CreepCover, RecedesOnlyWhereItTouchesBareGround)
{
  // A block of creep with no source: its outer ring goes, its inside stays for the next period.
  for (int y = 10; y < 15; ++y)
    for (int x = 10; x < 15; ++x)
      creep.set(x, y, true);
  creep.step(world);
  for (int y = 9; y < 16; ++y)
    for (int x = 9; x < 16; ++x)
      ASSERT_EQ(creep.has(x, y), x >= 11 && x < 14 && y >= 11 && y < 14) << x << "," << y;
  // Creep on the map's edge recedes there too.
  creep.set(0, 5, true);
  creep.set(1, 5, true);
  creep.set(0, 6, true);
  creep.set(1, 6, true);
  creep.step(world);
  EXPECT_FALSE(creep.has(0, 5));
  EXPECT_FALSE(creep.has(1, 6));
  // Off the map there is none, and setting it there does nothing, not even to the tiles at the
  // ends of the rows beside.
  creep.set(-1, 3, true);
  creep.set(kCreepMapSize, 3, true);
  creep.set(3, kCreepMapSize, true);
  creep.set(3, -1, true);
  EXPECT_FALSE(creep.has(kCreepMapSize - 1, 2));
  EXPECT_FALSE(creep.has(0, 4));
  creep.set(kCreepMapSize - 1, 2, true);
  creep.set(0, 4, true);
  EXPECT_FALSE(creep.has(-1, 3));
  EXPECT_FALSE(creep.has(kCreepMapSize, 3));
  EXPECT_FALSE(creep.has(3, kCreepMapSize));
  EXPECT_FALSE(creep.has(3, -1));
}

// A block against any side of the map loses its outer ring there and keeps the ring inside it.
TEST_F(CreepCover, ABlockOnTheMapsEdgeKeepsItsInside)
{
  struct Block
  {
    int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
  };
  const int e = kCreepMapSize;
  const Block blocks[] = {{10, 0, 15, 4}, {0, 10, 4, 15}, {10, e - 4, 15, e}, {e - 4, 10, e, 15}, {0, 0, 4, 4}};
  for (const Block& b : blocks)
  {
    Creep bare;
    bare.init(e, e);
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x)
        bare.set(x, y, true);
    bare.step(world);
    for (int y = 0; y < e; ++y)
      for (int x = 0; x < e; ++x)
        ASSERT_EQ(bare.has(x, y), x > b.x0 && x < b.x1 - 1 && y > b.y0 && y < b.y1 - 1)
            << "block at " << b.x0 << "," << b.y0 << " tile " << x << "," << y;
  }
}
}  // namespace
}  // namespace bwsim
