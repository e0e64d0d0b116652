// The shared searches: the ring search and the downhill walk over level grids, whether a unit can
// attack another, and the own units chosen for a construction or a Lurker morph.
#include "CommandedUnit.h"
#include "MatchFixture.h"

#include "orders/UnitQueries.h"
#include "records/Factories.h"

#include <deque>
#include <map>
#include <utility>

using namespace BWAPI;

namespace
{
// A level grid of the given cells (0 elsewhere) on a 20 x 20 map.
class Cells
{
public:
  std::map<std::pair<int, int>, int> Values;
  TileRect Area{0, 0, 20, 20};

  CellReader Reader() const
  {
    return [this](int x, int y) {
      auto found = Values.find(std::make_pair(x, y));
      return found == Values.end() ? 0 : found->second;
    };
  }
};

TEST(GridWalks, RingSearchLooksThreeTilesOutInsideTheMap)
{
  Cells grid;
  EXPECT_EQ(FindNearestNonZero(grid.Reader(), grid.Area, 10, 10), 0);
  EXPECT_EQ(FindNearestNonZeroTile(grid.Reader(), grid.Area, 10, 10), TilePosition(-1, -1));
  grid.Values[{14, 10}] = 7; // four tiles out: not found
  grid.Values[{10, 6}] = 8;
  EXPECT_EQ(FindNearestNonZero(grid.Reader(), grid.Area, 10, 10), 0);
  grid.Values[{13, 10}] = 5; // three tiles out
  EXPECT_EQ(FindNearestNonZero(grid.Reader(), grid.Area, 10, 10), 5);
  EXPECT_EQ(FindNearestNonZeroTile(grid.Reader(), grid.Area, 10, 10), TilePosition(13, 10));
  // Within a ring the row above comes first, from the left.
  grid.Values[{11, 9}] = 3;
  grid.Values[{9, 9}] = 2;
  EXPECT_EQ(FindNearestNonZeroTile(grid.Reader(), grid.Area, 10, 10), TilePosition(9, 9));
  // Cells off the map are not read, even when the reader has a value there.
  Cells corner;
  corner.Values[{-1, -1}] = 9;
  corner.Values[{2, 0}] = 4;
  EXPECT_EQ(FindNearestNonZero(corner.Reader(), corner.Area, 0, 0), 4);
  // Nor past the last column and row.
  Cells farCorner;
  farCorner.Values[{20, 19}] = 9;
  farCorner.Values[{19, 20}] = 9;
  farCorner.Values[{17, 19}] = 4;
  EXPECT_EQ(FindNearestNonZero(farCorner.Reader(), farCorner.Area, 19, 19), 4);
}

TEST(GridWalks, DescentTakesTheFirstLowerNeighbourAndPaysItsDrop)
{
  Cells grid;
  // From 10 at (5,5): (6,6) is the first neighbour in the walk's order, before (4,4), and
  // though (4,5) is lower.
  grid.Values[{5, 5}] = 10;
  grid.Values[{6, 6}] = 8;
  grid.Values[{4, 4}] = 9;
  grid.Values[{4, 5}] = 1;
  grid.Values[{7, 7}] = 7;
  grid.Values[{8, 8}] = 6;
  EXPECT_EQ(DescendGrid(grid.Reader(), grid.Area, TilePosition(5, 5), 0), TilePosition(5, 5));
  // Budget 2 pays the drop of 2 to (6,6) and nothing more.
  EXPECT_EQ(DescendGrid(grid.Reader(), grid.Area, TilePosition(5, 5), 2), TilePosition(6, 6));
  EXPECT_EQ(DescendGrid(grid.Reader(), grid.Area, TilePosition(5, 5), 3), TilePosition(7, 7));
  EXPECT_EQ(DescendGrid(grid.Reader(), grid.Area, TilePosition(5, 5), 20), TilePosition(8, 8));
  // From an unreached tile (0) there is nothing lower.
  EXPECT_EQ(DescendGrid(grid.Reader(), grid.Area, TilePosition(15, 15), 20), TilePosition(15, 15));
}

// The eight neighbours are tried in a fixed order: with the first k of them taken away, the
// walk steps to the next one.
TEST(GridWalks, DescentTriesTheNeighboursInItsOrder)
{
  const TilePosition order[8] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}};
  for (int first = 0; first < 8; ++first)
  {
    Cells grid;
    grid.Values[{5, 5}] = 10;
    for (int i = first; i < 8; ++i)
      grid.Values[{5 + order[i].x(), 5 + order[i].y()}] = 9;
    // A budget of 1 pays for one step of one level.
    EXPECT_EQ(DescendGrid(grid.Reader(), grid.Area, TilePosition(5, 5), 1), TilePosition(5, 5) + order[first])
        << "from neighbour " << first;
  }
}

// A unit whose cloak, burrow, detection and lift the test sets.
class StatusUnit : public CommandedUnit
{
public:
  bool Cloaked = false, Burrowed = false, Detected = false, Lifted = false;

  bool isCloaked() const override { return Cloaked; }
  bool isBurrowed() const override { return Burrowed; }
  bool isDetected() const override { return Detected; }
  bool isLifted() const override { return Lifted; }
};

class Queries : public MatchFixture
{
protected:
  void SetUp() override
  {
    MatchFixture::SetUp();
    Start();
  }

  StatusUnit& Unit(Player* owner, UnitType type)
  {
    Units.emplace_back();
    StatusUnit& unit = Units.back();
    Enlist(World, unit, owner, type);
    return unit;
  }

  std::deque<StatusUnit> Units;
};

TEST_F(Queries, AttackNeedsTheWeaponForWhereTheTargetIsAndSight)
{
  struct Case
  {
    UnitType attacker;
    UnitType target;
    bool lifted, burrowed, detected;
    bool can;
  };
  const Case cases[] = {
      {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Overlord, false, false, false, false},
      {UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Overlord, false, false, false, true},
      {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Lurker, false, true, false, false},
      {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Lurker, false, true, true, true},
      {UnitTypes::Zerg_Zergling, UnitTypes::Terran_Barracks, false, false, false, true},
      // A lifted building that is no flyer needs both weapons.
      {UnitTypes::Zerg_Zergling, UnitTypes::Terran_Barracks, true, false, false, false},
      {UnitTypes::Zerg_Scourge, UnitTypes::Terran_Barracks, true, false, false, false},
      {UnitTypes::Zerg_Hydralisk, UnitTypes::Terran_Barracks, true, false, false, true},
  };
  for (const Case& c : cases)
  {
    StatusUnit& attacker = Unit(&World.Own, c.attacker);
    StatusUnit& target = Unit(&World.Foe, c.target);
    target.Lifted = c.lifted;
    target.Burrowed = c.burrowed;
    target.Detected = c.detected;
    EXPECT_EQ(CanAttackUnit(&attacker, &target), c.can)
        << c.attacker.getName() << " on " << c.target.getName() << (c.lifted ? " lifted" : "")
        << (c.burrowed ? " burrowed" : "") << (c.detected ? " detected" : "");
  }
}

TEST_F(Queries, BuilderIsTheNearestFreeDroneMinersCountingFarther)
{
  StatusUnit& miner = Unit(&World.Own, UnitTypes::Zerg_Drone);
  miner.Distance = 60;
  miner.CurrentOrder = Orders::MiningMinerals;
  StatusUnit& idle = Unit(&World.Own, UnitTypes::Zerg_Drone);
  idle.Distance = 150;
  StatusUnit& gas = Unit(&World.Own, UnitTypes::Zerg_Drone);
  gas.Distance = 10;
  gas.GatheringGas = true;
  for (StatusUnit& drone : Units)
    AI.onUnitCreate(&drone); // its record
  EXPECT_EQ(FindNearestWorker(Position(0, 0)), &idle); // 60 + 100 > 150
  idle.Distance = 161;
  EXPECT_EQ(FindNearestWorker(Position(0, 0)), &miner);
}

TEST_F(Queries, MorphSourceIsTheIdleHydraliskMostHurt)
{
  StatusUnit& attacking = Unit(&World.Own, UnitTypes::Zerg_Hydralisk);
  attacking.Attacking = true;
  attacking.HitPoints = 20; // 0 + 60
  StatusUnit& one = Unit(&World.Own, UnitTypes::Zerg_Hydralisk);
  StatusUnit& other = Unit(&World.Own, UnitTypes::Zerg_Hydralisk);
  // The wounded one stands later in the set's order, so that only its wound makes it win.
  StatusUnit& unhurt = &one < &other ? one : other;
  StatusUnit& wounded = &one < &other ? other : one;
  unhurt.HitPoints = 80;
  wounded.HitPoints = 40;
  EXPECT_EQ(FindMorphSource(), &unhurt); // 100 each: the earlier stays
  wounded.HitPoints = 39;                // 100 + 41
  EXPECT_EQ(FindMorphSource(), &wounded);
  unhurt.Attacking = wounded.Attacking = true;
  EXPECT_EQ(FindMorphSource(), &attacking); // 60 over 41 and 0
}

} // namespace
