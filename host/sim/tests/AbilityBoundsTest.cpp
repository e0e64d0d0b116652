// Where the abilities draw their lines: the clearance an unloaded unit needs from a building,
// what a repair costs before it stops, and a cast given up on the way.
#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <BWAPI/Unit.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

class Abilities : public Fight
{
};

// A Supply Depot one pixel clear of the Marine's box at the spot below the ship leaves that
// spot free, on whichever side it stands; one pixel into the box and the Marine goes above.
TEST_F(Abilities, AnUnloadedUnitNeedsOnlyAPixelOfClearanceFromABuilding)
{
  const UnitType marineType = UnitTypes::Terran_Marine, shipType = UnitTypes::Terran_Dropship,
                 depot = UnitTypes::Terran_Supply_Depot;
  const int below = marineType.dimensionUp() + shipType.dimensionDown() + 1;
  struct Case
  {
    const char* side;
    int dx, dy;  // the depot's box from the Marine's: its left beyond the right edge, etc.
    int overlap;
  };
  const Case cases[] = {{"right", 1, 0, 0}, {"left", -1, 0, 0}, {"below", 0, 1, 0}, {"above", 0, -1, 0},
                        {"right", 1, 0, 1}, {"left", -1, 0, 1}, {"below", 0, 1, 1}, {"above", 0, -1, 1}};
  int site = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.side) + (c.overlap ? " overlapping" : " clear"));
    const int ship = place(me, shipType, 150 + 250 * (site % 4), site < 4 ? 300 : 800);
    const int marine = place(me, marineType, at(ship).x(), at(ship).y() - 120);
    ++site;
    m.step();
    ASSERT_TRUE(mine(ship)->rightClick(mine(marine)));
    ASSERT_TRUE(runUntil(300, [&] { return at(marine).inside; }));
    m.step();
    ASSERT_FALSE(at(ship).moving);
    const int sx = at(ship).x(), sy = at(ship).y() + below;  // the Marine's centre at the spot below
    const int gap = 1 - c.overlap;
    int ox = sx, oy = sy;
    if (c.dx > 0)
      ox = sx + marineType.dimensionRight() + gap + depot.dimensionLeft();
    else if (c.dx < 0)
      ox = sx - marineType.dimensionLeft() - gap - depot.dimensionRight();
    else if (c.dy > 0)
      oy = sy + marineType.dimensionDown() + gap + depot.dimensionUp();
    else
      oy = sy - marineType.dimensionUp() - gap - depot.dimensionDown();
    const int building = place(me, depot, ox, oy);
    const UnitState& o = at(building);
    const int left = sx - marineType.dimensionLeft(), right = sx + marineType.dimensionRight();
    const int top = sy - marineType.dimensionUp(), bottom = sy + marineType.dimensionDown();
    if (c.dx > 0)
      ASSERT_EQ(o.left() - right, gap);
    else if (c.dx < 0)
      ASSERT_EQ(left - o.right(), gap);
    else if (c.dy > 0)
      ASSERT_EQ(o.top() - bottom, gap);
    else
      ASSERT_EQ(top - o.bottom(), gap);
    m.step();
    ASSERT_TRUE(mine(ship)->unloadAll());
    m.step(2);
    ASSERT_FALSE(at(marine).inside);
    EXPECT_EQ(mine(marine)->getPosition() == Position(sx, sy), !c.overlap);
  }
}

// A repair goes on while the owner can pay each whole mineral and gas as it falls due: the last
// mineral or gas is spent, then the SCV stands with the machine still damaged. A Vulture costs
// no gas to mend.
TEST_F(Abilities, ARepairStopsWhenTheOwnerCannotPayTheNextPoint)
{
  struct Case
  {
    const char* name;
    UnitType type;
    int minerals, gas;
    bool finished;
  };
  const Case cases[] = {{"paid", UnitTypes::Terran_Goliath, 500, 500, true},
                        {"no minerals", UnitTypes::Terran_Goliath, 0, 500, false},
                        {"one mineral", UnitTypes::Terran_Goliath, 1, 500, false},
                        {"no gas", UnitTypes::Terran_Goliath, 500, 0, false},
                        {"one gas", UnitTypes::Terran_Goliath, 500, 1, false},
                        {"no gas for a Vulture", UnitTypes::Terran_Vulture, 500, 0, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    PlayerState& p = m.world().player(me);
    p.minerals = c.minerals;
    p.gas = c.gas;
    p.repairedMinerals = p.repairedGas = 0;
    const int machine = place(me, c.type, 400, 400);
    const int scv = place(me, UnitTypes::Terran_SCV, 460, 400);
    const int damaged = c.type.maxHitPoints() / 5;
    m.world().unit(machine).hp256 = damaged * 256;
    m.step();
    ASSERT_TRUE(mine(scv)->repair(mine(machine)));
    m.step();
    ASSERT_EQ(at(scv).order, Orders::Repair);
    ASSERT_TRUE(runUntil(2000, [&] { return at(scv).order != Orders::Repair; }));
    EXPECT_EQ(at(scv).order, Orders::PlayerGuard);
    EXPECT_EQ(at(machine).hitPoints() == c.type.maxHitPoints(), c.finished);
    EXPECT_GT(at(machine).hp256, damaged * 256);
    EXPECT_GE(p.minerals, 0);
    EXPECT_GE(p.gas, 0);
    EXPECT_EQ(p.minerals, c.minerals - p.repairedMinerals);
    EXPECT_EQ(p.gas, c.gas - p.repairedGas);
    if (!c.finished)
    {
      EXPECT_TRUE(p.minerals == 0 || p.gas == 0);
    }
    if (c.minerals == 1)
    {
      EXPECT_EQ(p.repairedMinerals, 1);
    }
    if (c.gas == 1)
    {
      EXPECT_EQ(p.repairedGas, 1);
    }
    m.world().killUnit(machine);
    m.world().killUnit(scv);
    m.step();
  }
}

// A caster whose target dies while it walks up gives the cast up: it stands, its energy kept,
// and no spell lands on the spot.
TEST_F(Abilities, ACastWhoseTargetDiesOnTheWayIsGivenUp)
{
  research(me, TechTypes::Irradiate);
  const int vessel = place(me, UnitTypes::Terran_Science_Vessel, 300, 400);
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 900, 400);
  const int bystander = place(foe, UnitTypes::Zerg_Zergling, 900, 440);
  place(me, UnitTypes::Zerg_Overlord, 900, 600);  // sight of the target, out of its reach
  m.world().unit(vessel).energy = 150;
  for (int id : {ling, bystander})
    m.world().unit(id).order = Orders::Nothing;
  m.step();
  ASSERT_TRUE(mine(vessel)->useTech(TechTypes::Irradiate, theirs(ling)));
  m.step(3);
  ASSERT_EQ(at(vessel).order, Orders::CastIrradiate);
  m.world().killUnit(ling);
  ASSERT_TRUE(runUntil(300, [&] { return at(vessel).order != Orders::CastIrradiate; }));
  EXPECT_EQ(at(vessel).order, Orders::PlayerGuard);
  EXPECT_GE(at(vessel).energy, 150);
  m.step(100);
  EXPECT_EQ(at(bystander).status.irradiateTimer, 0);
  EXPECT_GE(at(vessel).energy, 150);
}

// An SCV repairs from up to 8 px off the machine's edge where it stands; from 9 it walks up
// first, and stops to repair as it comes within reach.
TEST_F(Abilities, AnScvRepairsFromEightPixelsOffAndStandsWhileItRepairs)
{
  m.world().player(me).minerals = m.world().player(me).gas = 5000;
  int row = 0;
  for (const int gap : {8, 9})
  {
    SCOPED_TRACE(gap);
    const int y = 300 + 200 * row++;
    const int tank = place(me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 400, y);
    const int scv =
        place(me, UnitTypes::Terran_SCV, at(tank).right() + gap + UnitTypes::Terran_SCV.dimensionLeft(), y);
    ASSERT_EQ(edgeDistance(at(scv), at(tank)), gap);
    m.world().unit(tank).hp256 = 50 * 256;
    m.step();
    const Position from(at(scv).x(), at(scv).y());
    ASSERT_TRUE(mine(scv)->repair(mine(tank)));
    ASSERT_TRUE(runUntil(300, [&] { return at(tank).hp256 > 50 * 256; }));
    EXPECT_FALSE(at(scv).moving);
    const Position stand(at(scv).x(), at(scv).y());
    EXPECT_EQ(stand == from, gap <= 8);
    EXPECT_LE(edgeDistance(at(scv), at(tank)), 8);
    m.step(30);
    EXPECT_EQ(at(scv).order, Orders::Repair);
    EXPECT_FALSE(at(scv).moving);
    EXPECT_EQ(Position(at(scv).x(), at(scv).y()), stand);
  }
}

// An SCV on its way to a machine that is whole again before it gets there stops where it is.
TEST_F(Abilities, AnScvStopsOnItsWayOnceTheMachineIsWhole)
{
  m.world().player(me).minerals = m.world().player(me).gas = 500;
  const int tank = place(me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 400, 400);
  const int scv = place(me, UnitTypes::Terran_SCV, 700, 400);
  m.world().unit(tank).hp256 = 50 * 256;
  m.step();
  ASSERT_TRUE(mine(scv)->repair(mine(tank)));
  m.step(5);
  ASSERT_TRUE(at(scv).moving);
  m.world().unit(tank).hp256 = at(tank).type.maxHitPoints() * 256;
  m.step();
  EXPECT_EQ(at(scv).order, Orders::PlayerGuard);
  EXPECT_FALSE(at(scv).moving);
  const Position stop(at(scv).x(), at(scv).y());
  m.step(20);
  EXPECT_EQ(Position(at(scv).x(), at(scv).y()), stop);
  EXPECT_GT(edgeDistance(at(scv), at(tank)), 100);
}

// A follower at rest stays put while its leader is within 32 px of it and sets off at 33.
TEST_F(Abilities, AFollowerStandsWhileItsLeaderIsWithinThirtyTwoPixels)
{
  int row = 0;
  for (const int gap : {32, 33})
  {
    SCOPED_TRACE(gap);
    const int y = 300 + 200 * row++;
    const int follower = place(me, UnitTypes::Terran_Marine, 300, y);
    const int leader = place(me, UnitTypes::Terran_Marine, 340, y);
    m.step();
    ASSERT_TRUE(mine(follower)->follow(mine(leader)));
    ASSERT_TRUE(runUntil(30, [&] { return m.world().frame() > 2 && !at(follower).moving; }));
    m.step(5);
    ASSERT_FALSE(at(follower).moving);
    const Position from(at(follower).x(), at(follower).y());
    m.world().setPosition(leader, at(follower).right() + gap + UnitTypes::Terran_Marine.dimensionLeft(), y);
    ASSERT_EQ(edgeDistance(at(follower), at(leader)), gap);
    m.step(2);
    EXPECT_EQ(at(follower).order, Orders::Follow);
    EXPECT_LE(edgeDistance(at(follower), at(leader)), 32);
    EXPECT_EQ(Position(at(follower).x(), at(follower).y()) == from, gap <= 32);
  }
}

// An idle worker starts no fight with an enemy beside it; sent on an attack-move it does, as an
// idle Marine does by itself.
TEST_F(Abilities, AnIdleWorkerStartsNoFightByItself)
{
  struct Case
  {
    const char* name;
    UnitType type;
    bool attackMove;
    bool fights;
  };
  const Case cases[] = {{"idle SCV", UnitTypes::Terran_SCV, false, false},
                        {"attack-moving SCV", UnitTypes::Terran_SCV, true, true},
                        {"idle Marine", UnitTypes::Terran_Marine, false, true}};
  int row = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const int y = 300 + 250 * row++;
    const int unit = place(me, c.type, 300, y);
    const int ling = place(foe, UnitTypes::Zerg_Zergling, 300 + 30, y);
    m.world().unit(ling).order = Orders::Nothing;
    m.world().unit(ling).status.groundCooldown = 100000;  // it strikes no blow first
    m.step();
    if (c.attackMove)
    {
      ASSERT_TRUE(mine(unit)->attack(Position(300 + 30, y)));
    }
    m.step(60);
    EXPECT_EQ(at(ling).hp256 < UnitTypes::Zerg_Zergling.maxHitPoints() * 256, c.fights);
  }
}

// A caster casts from where it stands when its target's box lies within the spell's reach:
// Optical Flare 288 px, Restoration 192, a Defensive Matrix 320. One pixel farther and it walks
// up first.
TEST_F(Abilities, ACasterCastsWhereItStandsWithinItsSpellsReach)
{
  struct Case
  {
    const char* name;
    UnitType caster;
    TechType tech;
    bool enemy;
    int reach;
  };
  const Case cases[] = {
      {"Optical Flare", UnitTypes::Terran_Medic, TechTypes::Optical_Flare, true, 288},
      {"Restoration", UnitTypes::Terran_Medic, TechTypes::Restoration, false, 192},
      {"Defensive Matrix", UnitTypes::Terran_Science_Vessel, TechTypes::Defensive_Matrix, false, 320},
  };
  int row = 0;
  for (const Case& c : cases)
  {
    for (const int gap : {c.reach, c.reach + 1})
    {
      SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(gap));
      research(me, c.tech);
      const int y = 100 + 160 * row++;
      const int caster = place(me, c.caster, 100, y);
      const UnitType targetType = c.enemy ? UnitTypes::Zerg_Zergling : UnitTypes::Terran_Marine;
      const int target = place(c.enemy ? foe : me, targetType,
                               at(caster).right() + gap + targetType.dimensionLeft(), y);
      ASSERT_EQ(edgeDistance(at(caster), at(target)), gap);
      place(me, UnitTypes::Zerg_Overlord, at(target).x(), y + 40);  // sight of the target
      m.world().unit(caster).energy = 200;
      m.world().unit(target).order = Orders::Nothing;
      m.world().unit(target).status.groundCooldown = 100000;
      m.step();
      const Position from(at(caster).x(), at(caster).y());
      ASSERT_TRUE(mine(caster)->useTech(c.tech, c.enemy ? theirs(target) : mine(target)))
          << m.view(me).getLastError().getName();
      m.step();
      const bool within = gap <= c.reach;
      EXPECT_EQ(at(caster).energy < 200, within);
      if (within)
      {
        EXPECT_EQ(Position(at(caster).x(), at(caster).y()), from);
      }
      else
      {
        EXPECT_EQ(at(caster).order, c.tech.getOrder());
      }
      m.world().killUnit(caster);
      m.world().killUnit(target);
      m.step();
    }
  }
}

// A unit sent aboard boards from where it stands within 8 px of a Bunker's box, 32 of a
// Dropship's, and a Dropship sent to pick it up takes it from 32; a pixel farther and the one
// sent walks or flies up first.
TEST_F(Abilities, AUnitBoardsFromEightPixelsOfABunkerAndThirtyTwoOfADropship)
{
  struct Case
  {
    UnitType transport;
    int reach;
    bool pickUp;
  };
  const Case cases[] = {{UnitTypes::Terran_Bunker, 8, false},
                        {UnitTypes::Terran_Dropship, 32, false},
                        {UnitTypes::Terran_Dropship, 32, true}};
  int row = 0;
  for (const Case& c : cases)
  {
    for (const int gap : {c.reach, c.reach + 1})
    {
      SCOPED_TRACE(c.transport.getName() + (c.pickUp ? " picking up" : "") + " from " + std::to_string(gap));
      const int y = 200 + 200 * row++;
      const int transport = place(me, c.transport, 300, y);
      const int marine =
          place(me, UnitTypes::Terran_Marine, at(transport).right() + gap + UnitTypes::Terran_Marine.dimensionLeft(), y);
      ASSERT_EQ(edgeDistance(at(marine), at(transport)), gap);
      m.step();
      if (c.pickUp)
      {
        ASSERT_TRUE(mine(transport)->rightClick(mine(marine)));
      }
      else
      {
        ASSERT_TRUE(mine(marine)->rightClick(mine(transport)));
      }
      m.step();
      EXPECT_EQ(at(marine).inside, gap <= c.reach);
      if (gap > c.reach)
      {
        EXPECT_EQ(c.pickUp ? at(transport).order : at(marine).order,
                  c.pickUp ? Orders::PickupTransport : Orders::EnterTransport);
      }
    }
  }
}

// A Lockdown, a Stasis Field and a Maelstrom each hold a Marine to their last frame alike: out
// of any of them with the same frames left, it takes its first shot on the same frame.
TEST_F(Abilities, EveryHoldKeepsAMarineFromFiringToItsLastFrame)
{
  const std::pair<const char*, int UnitStatus::*> holds[] = {{"Lockdown", &UnitStatus::lockdownTimer},
                                                             {"Stasis Field", &UnitStatus::stasisTimer},
                                                             {"Maelstrom", &UnitStatus::maelstromTimer}};
  for (const int frames : {1, 6})
  {
    std::vector<int> firstShot;
    int row = 0;
    for (const auto& [name, timer] : holds)
    {
      SCOPED_TRACE(std::string(name) + " for " + std::to_string(frames));
      const int y = 200 + 300 * row++, x = frames > 1 ? 900 : 200;
      const int marine = place(me, UnitTypes::Terran_Marine, x, y);
      const int ling = place(foe, UnitTypes::Zerg_Zergling, x + 40, y);
      m.world().unit(ling).order = Orders::Nothing;
      m.world().unit(ling).status.groundCooldown = 100000;  // it strikes no blow back
      m.world().unit(marine).status.*timer = frames;
      const int full = at(ling).hp256;
      int shot = 0;
      while (shot < 50 && at(ling).hp256 == full)
      {
        m.step();
        ++shot;
      }
      ASSERT_LT(shot, 50);
      EXPECT_GE(shot, frames);
      firstShot.push_back(shot);
    }
    EXPECT_EQ(firstShot[0], firstShot[1]) << frames;
    EXPECT_EQ(firstShot[0], firstShot[2]) << frames;
  }
}
}  // namespace
}  // namespace bwsim
