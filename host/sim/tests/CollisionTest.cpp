// Ground units look only at the units near them when they step; a crowd must move exactly as
// it does when every step is checked against every other unit.
#include "Fixtures.h"

#include "bwsim/Pathing.h"
#include "bwsim/Terrain.h"
#include "bwsim/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace bwsim
{
namespace
{
using namespace BWAPI;
using test::Fight;

const UnitType kTypes[] = {UnitTypes::Zerg_Zergling,         UnitTypes::Zerg_Ultralisk, UnitTypes::Zerg_Hydralisk,
                           UnitTypes::Terran_Marine,         UnitTypes::Terran_Goliath, UnitTypes::Protoss_Dragoon,
                           UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Protoss_Archon, UnitTypes::Terran_SCV,
                           UnitTypes::Protoss_Reaver};

struct Crowd
{
  World world;
  std::vector<int> ids;
};

// Four blocks of mixed units, one along each edge of a small open map (the first rows right
// on the edge), each ordered across to the opposite edge, so they meet in the middle.
void fill(Crowd& c, int perSide)
{
  World& w = c.world;
  const int a = w.addPlayer({"a", Races::Zerg, -1, false, false});
  w.start();
  const int size = w.terrain().width() * 32;
  int k = 0;
  for (int side = 0; side < 4; ++side)
    for (int i = 0; i < perSide; ++i, ++k)
    {
      const UnitType type = kTypes[k % 10];
      const int along = 40 + (i % 24) * 40, depth = type.dimensionUp() + (i / 24) * 36;
      const int x = side < 2 ? along : (side == 2 ? depth : size - 1 - depth);
      const int y = side < 2 ? (side == 0 ? depth : size - 1 - depth) : along;
      c.ids.push_back(w.createUnit(type, a, x, y));
    }
  for (size_t i = 0; i < c.ids.size(); ++i)
  {
    const UnitState& u = w.unit(c.ids[i]);
    w.submit(Command{a, u.id, kMove, -1, size - 1 - u.x(), size - 1 - u.y()});
  }
}

TEST(GroundCollision, NearbyCheckMovesACrowdAsTheFullCheckDoes)
{
  Crowd near{World(Terrain(40, 40), 5), {}}, full{World(Terrain(40, 40), 5), {}};
  fill(near, 80);
  fill(full, 80);
  full.world.navigation().checkAllPairs = true;
  ASSERT_EQ(near.ids.size(), 320u);
  std::mt19937 rng(11);
  int64_t blocked = 0, moved = 0;
  for (int f = 0; f < 500; ++f)
  {
    // Now and then other code moves, kills or reorders units between frames.
    if (f % 60 == 30)
    {
      const int id = near.ids[rng() % near.ids.size()];
      const int x = 16 + static_cast<int>(rng() % 1240), y = 16 + static_cast<int>(rng() % 1240);
      for (Crowd* c : {&near, &full})
        c->world.setPosition(id, x, y);
    }
    if (f % 100 == 70)
    {
      const int id = near.ids[rng() % near.ids.size()];
      for (Crowd* c : {&near, &full})
        c->world.killUnit(id);
    }
    if (f == 250)
      for (size_t i = 0; i < near.ids.size(); i += 3)
      {
        const int x = static_cast<int>(rng() % 1280), y = static_cast<int>(rng() % 1280);
        for (Crowd* c : {&near, &full})
          c->world.submit(Command{0, c->ids[i], kMove, -1, x, y});
      }
    near.world.step();
    full.world.step();
    for (int id : near.ids)
    {
      const UnitState& a = near.world.unit(id);
      const UnitState& b = full.world.unit(id);
      ASSERT_EQ(a.x256, b.x256) << "unit " << id << " frame " << f;
      ASSERT_EQ(a.y256, b.y256) << "unit " << id << " frame " << f;
      blocked += a.status.blockedFrames > 0;
      moved += a.velocityX256 != 0 || a.velocityY256 != 0;
    }
    ASSERT_EQ(near.world.stateHash(), full.world.stateHash()) << "frame " << f;
  }
  // The crowd did jostle: many steps were refused and many taken.
  EXPECT_GT(blocked, 5000);
  EXPECT_GT(moved, 20000);
}

// A file of Marines nose to tail in the map's first cell, the leader first in id order, walking
// on together: each steps into room the one ahead has just left, as the full check lets it.
TEST(GroundCollision, AFileInTheFirstCellMovesAsTheFullCheckDoes)
{
  Crowd near{World(Terrain(40, 40), 5), {}}, full{World(Terrain(40, 40), 5), {}};
  const UnitType marine = UnitTypes::Terran_Marine;
  const int pitch = marine.dimensionLeft() + marine.dimensionRight() + 1;
  for (Crowd* c : {&near, &full})
  {
    const int a = c->world.addPlayer({"a", Races::Terran, -1, false, false});
    c->world.start();
    for (int i = 0; i < 3; ++i)
      c->ids.push_back(c->world.createUnit(marine, a, 12 + (2 - i) * pitch, 12));
    for (int id : c->ids)
      c->world.submit(Command{a, id, kMove, -1, c->world.unit(id).x() + 600, c->world.unit(id).y()});
  }
  full.world.navigation().checkAllPairs = true;
  for (int f = 0; f < 40; ++f)
  {
    near.world.step();
    full.world.step();
    for (int id : near.ids)
    {
      ASSERT_EQ(near.world.unit(id).x256, full.world.unit(id).x256) << "unit " << id << " frame " << f;
      ASSERT_EQ(near.world.unit(id).y256, full.world.unit(id).y256) << "unit " << id << " frame " << f;
    }
  }
  EXPECT_GT(near.world.unit(near.ids[2]).x(), 12 + 100);
}

// A worker walks through other ground units on its way to or from a resource and while it waits
// at one, and on no other order; no other unit ever does.
TEST(GroundCollision, OnlyAWorkerOnAResourceTripPassesThroughUnits)
{
  World w(Terrain(40, 40), 5);
  const int a = w.addPlayer({"a", Races::Terran, -1, false, false});
  w.start();
  UnitState& scv = w.unit(w.createUnit(UnitTypes::Terran_SCV, a, 300, 300));
  UnitState& marine = w.unit(w.createUnit(UnitTypes::Terran_Marine, a, 400, 300));
  const Order trips[] = {Orders::MoveToMinerals, Orders::ReturnMinerals, Orders::MoveToGas,
                         Orders::ReturnGas,      Orders::WaitForMinerals, Orders::WaitForGas};
  const Order others[] = {Orders::Move,           Orders::PlayerGuard,   Orders::AttackUnit, Orders::Follow,
                          Orders::MiningMinerals, Orders::HarvestGas,    Orders::PlaceBuilding};
  for (const Order o : trips)
  {
    scv.order = marine.order = o;
    EXPECT_TRUE(pathing::passesThrough(scv)) << o.getName();
    EXPECT_FALSE(pathing::passesThrough(marine)) << o.getName();
  }
  for (const Order o : others)
  {
    scv.order = o;
    EXPECT_FALSE(pathing::passesThrough(scv)) << o.getName();
  }
}

// A Marine walled in by eight holding Marines cannot step at all. Within 64 of its destination
// it counts as arrived after eight blocked frames, after every order alike; farther off it walks
// through them instead, to its destination.
TEST(GroundCollision, AWalledInUnitArrivesAfterEightFramesNearItsGoalOrWalksThrough)
{
  World w(Terrain(40, 40), 5);
  const int a = w.addPlayer({"a", Races::Terran, -1, false, false});
  w.start();
  const UnitType marine = UnitTypes::Terran_Marine;
  const int walker = w.createUnit(marine, a, 500, 500);
  const int sx = marine.dimensionLeft() + marine.dimensionRight() + 1;
  const int sy = marine.dimensionUp() + marine.dimensionDown() + 1;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0)
        w.submit(Command{a, w.createUnit(marine, a, 500 + dx * sx, 500 + dy * sy), kHoldPosition, -1, 0, 0});
  w.step();
  const UnitState& u = w.unit(walker);
  for (const int away : {40, 20, 64, 40})
  {
    SCOPED_TRACE(away);
    w.submit(Command{a, walker, kMove, -1, 500 + away, 500});
    int frames = 0;
    do
    {
      w.step();
      ++frames;
    } while (u.moving && frames < 20);
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(u.x(), 500);
    EXPECT_EQ(u.status.blockedFrames, 0);
  }
  w.submit(Command{a, walker, kMove, -1, 566, 500});
  for (int f = 0; f < 8; ++f)
    w.step();
  EXPECT_TRUE(u.moving);
  EXPECT_GT(u.status.ghostFrames, 0);
  for (int f = 0; f < 40 && u.moving; ++f)
    w.step();
  EXPECT_EQ(u.x(), 566);
  EXPECT_EQ(u.y(), 500);
}

// Boxes that share only their edge pixels do not touch: a Marine walks straight past one
// holding beside its way, above, below, left or right. A pixel nearer, the walker never
// crosses into it.
TEST_F(Fight, AWalkerPassesStraightAlongAnEdgeItOnlyShares)
{
  struct Row
  {
    const char* name;
    int side[2];  // the walker's offset from the holder: one box's edge on the other's
    int overlap;  // pixels the boxes would share across that edge
  };
  const Row rows[] = {
      {"Below", {0, 1}, 0},  {"BelowAPixelNearer", {0, 1}, 1},  {"Above", {0, -1}, 0},
      {"Right", {1, 0}, 0},  {"RightAPixelNearer", {1, 0}, 1},  {"Left", {-1, 0}, 0},
  };
  int column = 0;
  for (const Row& r : rows)
  {
    SCOPED_TRACE(r.name);
    const UnitType marine = UnitTypes::Terran_Marine;
    const int hx = 200 + 200 * column++, hy = 600;
    const int holder = place(me, marine, hx, hy);
    m.world().unit(holder).order = Orders::HoldPosition;
    // The walker's centre with its box's edge on the holder's, then moved in by `overlap`.
    const int dx = r.side[0] > 0   ? marine.dimensionRight() + marine.dimensionLeft() - r.overlap
                   : r.side[0] < 0 ? -(marine.dimensionLeft() + marine.dimensionRight() - r.overlap)
                                   : 0;
    const int dy = r.side[1] > 0   ? marine.dimensionDown() + marine.dimensionUp() - r.overlap
                   : r.side[1] < 0 ? -(marine.dimensionUp() + marine.dimensionDown() - r.overlap)
                                   : 0;
    // It walks along the shared edge, from 80 px before the holder to 80 px past it.
    const int ax = r.side[0] == 0 ? 80 : 0, ay = r.side[0] == 0 ? 0 : 80;
    const int walker = place(me, marine, hx + dx - ax, hy + dy - ay);
    m.step();
    ASSERT_TRUE(mine(walker)->move(Position(hx + dx + ax, hy + dy + ay)));
    bool crossed = false, straight = true;
    runUntil(120, [&] {
      const UnitState &h = at(holder), &w = at(walker);
      crossed = crossed || (w.left() < h.right() && h.left() < w.right() && w.top() < h.bottom() && h.top() < w.bottom());
      straight = straight && (r.side[0] == 0 ? w.y() == hy + dy : w.x() == hx + dx);
      return w.x() == hx + dx + ax && w.y() == hy + dy + ay;
    });
    EXPECT_FALSE(crossed);
    if (r.overlap == 0)
    {
      EXPECT_TRUE(straight);
      EXPECT_EQ(mine(walker)->getPosition(), Position(hx + dx + ax, hy + dy + ay));
    }
    m.world().killUnit(holder);
    m.world().killUnit(walker);
    m.step();
  }
}

// A wall of one walk cell from the top of the map down to y 240, at x 160 to 167.
Terrain wallFromTheTop()
{
  Terrain terrain(40, 40);
  for (int wy = 0; wy < 30; ++wy)
    terrain.setWalkable(20, wy, false);
  return terrain;
}

struct BesideAWall : Fight
{
  BesideAWall() : Fight(wallFromTheTop()) {}
};

// A building set down across a Marine's way after it planned, its cells from the walk row below
// the Marine's first step: only on the last leg of its route, within 24 of its end, does the
// Marine walk on onto those cells, to the end. With its end 24 inside them (25 from the nearest
// pixel above), or on the first leg of its way around a wall to a goal as near beyond it, it
// stays off them.
TEST_F(BesideAWall, OnlyTheLastLegsEndWalksOntoABuildingsCells)
{
  struct Case
  {
    const char* name;
    int x;
    int goalX, goalY;
    bool reaches;
  };
  // Each Marine's first step takes it from y 40 to 44; the building's cells begin at 48.
  const Case cases[] = {
      {"AcrossTheWall", 150, 170, 40, false},
      {"LastLeg", 300, 300, 68, true},
      {"LastLegNeverNear", 450, 450, 72, false},
  };
  const UnitType marine = UnitTypes::Terran_Marine, hall = UnitTypes::Terran_Command_Center;
  // Far enough apart that the one scene does not reach into the other.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const int walker = place(me, marine, c.x, 40);
    m.step();
    ASSERT_TRUE(mine(walker)->move(Position(c.goalX, c.goalY)));
    m.step();
    ASSERT_TRUE(at(walker).moving);
    ASSERT_EQ(at(walker).y(), 44);
    const int building = place(me, hall, c.x, 48 + hall.dimensionUp());
    // Taken after the placement, which may move the units' storage.
    const UnitState &w = at(walker), &b = at(building);
    bool entered = false;
    runUntil(40, [&] {
      entered = entered || (w.x() >= b.left() && w.x() <= b.right() && w.y() >= b.top() && w.y() <= b.bottom());
      return !w.moving;
    });
    EXPECT_EQ(entered, c.reaches);
    EXPECT_EQ(w.x() == c.goalX && w.y() == c.goalY, c.reaches);
  }
}

// A goal moved by more than a tile is planned anew from where the Marine stands, though the old
// route's last corner sees it: sent round the wall, then back to open ground on its own side, it
// goes straight there. A move within a tile keeps the way round.
TEST_F(BesideAWall, AGoalMovedFarIsPlannedAnew)
{
  struct Case
  {
    const char* name;
    int goalX, goalY;
    bool round;
  };
  const Case cases[] = {{"Far", 60, 320, false}, {"WithinATile", 230 - 32, 40 + 32, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const int walker = place(me, UnitTypes::Terran_Marine, 100, 40);
    m.step();
    ASSERT_TRUE(mine(walker)->move(Position(230, 40)));
    for (int i = 0; i < 3; ++i)
      m.step();
    ASSERT_TRUE(mine(walker)->move(Position(c.goalX, c.goalY)));
    int farthest = 0;
    const UnitState& w = at(walker);
    runUntil(400, [&] {
      farthest = std::max(farthest, w.x());
      return !w.moving;
    });
    EXPECT_EQ(mine(walker)->getPosition(), Position(c.goalX, c.goalY));
    EXPECT_EQ(farthest > 160, c.round) << farthest;
    m.world().killUnit(walker);
    m.step();
  }
}

// A fast unit walks its route corner by corner: it comes within 4 px of each on its way round
// the wall, from whichever pixel it sets out.
TEST_F(BesideAWall, AVultureComesToEachCornerOfItsRoute)
{
  for (int start = 100; start < 108; ++start)
  {
    const int walker = place(me, UnitTypes::Terran_Vulture, start, 40);
    m.step();
    ASSERT_TRUE(mine(walker)->move(Position(230, 40)));
    m.step();
    const std::vector<PathPoint> route = m.world().navigation().routes[walker];
    ASSERT_GE(route.size(), 2u) << start;
    std::vector<double> nearest(route.size() - 1, 1e9);
    const UnitState& w = at(walker);
    runUntil(200, [&] {
      for (size_t i = 0; i + 1 < route.size(); ++i)
        nearest[i] = std::min(nearest[i], std::hypot(w.x() - route[i].x, w.y() - route[i].y));
      return !w.moving;
    });
    ASSERT_EQ(mine(walker)->getPosition(), Position(230, 40)) << start;
    for (size_t i = 0; i < nearest.size(); ++i)
      EXPECT_LE(nearest[i], 4) << "from " << start << ", corner " << route[i].x << "," << route[i].y;
    m.world().killUnit(walker);
    m.step();
  }
}
}  // namespace
}  // namespace bwsim
