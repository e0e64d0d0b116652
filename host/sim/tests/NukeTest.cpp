// The nuclear strike: a silo trains and holds its missile, a Ghost paints the target, every
// player hears of the launch, and the blast lands after the flight unless the Ghost stops.
#include "bwsim/Nuke.h"
#include "bwsim/TestMatch.h"
#include "Fixtures.h"

#include <BWAPI/AIModule.h>
#include <BWAPI/Game.h>
#include <BWAPI/Unit.h>
#include <gtest/gtest.h>

#include <vector>

using namespace BWAPI;

namespace bwsim
{
namespace
{
struct NukeWatch : AIModule
{
  void onNukeDetect(Position target) override { heard.push_back(target); }
  std::vector<Position> heard;
};

class Nuke : public ::testing::Test
{
protected:
  Nuke() : m(Terrain(64, 64))
  {
    me = m.addPlayer({"me", Races::Terran, -1, false, false});
    foe = m.addPlayer({"foe", Races::Zerg, -1, false, false});
    far = m.addPlayer({"far", Races::Protoss, -1, false, false});
    m.setModule(me, &myWatch);
    m.setModule(foe, &foeWatch);
    m.setModule(far, &farWatch);
    m.start();
    m.world().player(me).minerals = m.world().player(me).gas = 1000;
    m.placeAtTile(me, UnitTypes::Terran_Command_Center, 4, 4);
    silo = m.placeAtTile(me, UnitTypes::Terran_Nuclear_Silo, 8, 5);
    ghost = m.place(me, UnitTypes::Terran_Ghost, 1000, 1000);
    m.place(far, UnitTypes::Protoss_Probe, 200, 1800);
    m.step();
  }

  const UnitState& at(int id) { return m.world().unit(id); }
  Unit* mine(int id) { return m.unit(me, id); }
  // A missile straight into the silo, as training ends.
  void arm()
  {
    const int missile = m.place(me, UnitTypes::Terran_Nuclear_Missile, at(silo).x(), at(silo).y());
    nuke::store(m.world(), silo, missile);
    m.step();
  }
  // An armed silo and the Ghost painting the target, until the launch.
  bool strike()
  {
    arm();
    if (!mine(ghost)->useTech(TechTypes::Nuclear_Strike, target))
      return false;
    return test::runUntil(m, 200, [&] { return !m.world().nukes().empty(); }) && m.world().nukes().size() == 1;
  }

  NukeWatch myWatch, foeWatch, farWatch;  // outlive the match, which ends them
  TestMatch m;
  int me = 0, foe = 1, far = 2;
  int silo = -1, ghost = -1;
  const Position target{1400, 1000};
};

TEST_F(Nuke, TheSiloTrainsAndHoldsOneMissile)
{
  EXPECT_FALSE(mine(silo)->hasNuke());
  EXPECT_FALSE(mine(ghost)->useTech(TechTypes::Nuclear_Strike, target));
  EXPECT_EQ(m.view(me).getLastError(), Errors::Insufficient_Ammo);
  ASSERT_TRUE(mine(silo)->train(UnitTypes::Terran_Nuclear_Missile));
  m.step();
  EXPECT_TRUE(mine(silo)->isTraining());
  EXPECT_FALSE(mine(silo)->train(UnitTypes::Terran_Nuclear_Missile));
  EXPECT_EQ(m.view(me).getLastError(), Errors::Unit_Busy);
  EXPECT_EQ(m.world().player(me).minerals, 800);
  int frames = 0;
  while (!mine(silo)->hasNuke() && frames++ < 1600)
    m.step();
  EXPECT_NEAR(frames, UnitTypes::Terran_Nuclear_Missile.buildTime(), 2);
  EXPECT_FALSE(mine(silo)->isTraining());
  EXPECT_FALSE(mine(silo)->train(UnitTypes::Terran_Nuclear_Missile));  // it holds one already
  EXPECT_EQ(m.view(me).self()->supplyUsed(), UnitTypes::Terran_Nuclear_Missile.supplyRequired() +
                                                 UnitTypes::Terran_Ghost.supplyRequired());
}

TEST_F(Nuke, TheStrikeLandsAfterItsFlightWithTheBlastOfTheGame)
{
  // Around the target: a Command Center on it (2/3 of 1500), an Ultralisk 150 px off (half of
  // 500), an own SCV 220 px off (a quarter of 500), an Overlord above (flyers too) and a
  // Zergling 300 px off, beyond the blast. A scan and a Dark Swarm over the spot take nothing,
  // nor does a Marine in a bunker 180 px off (above, out of the Ghost's reach).
  const int cc = m.place(foe, UnitTypes::Terran_Command_Center, target.x(), target.y());
  const int ultra = m.place(foe, UnitTypes::Zerg_Ultralisk, target.x(), target.y() - 150 - 16);
  const int scv = m.place(me, UnitTypes::Terran_SCV, target.x() + 220 + 11, target.y());
  const int overlord = m.place(foe, UnitTypes::Zerg_Overlord, target.x(), target.y());
  const int ling = m.place(foe, UnitTypes::Zerg_Zergling, target.x(), target.y() + 300 + 4);
  const int scan = m.place(foe, UnitTypes::Spell_Scanner_Sweep, target.x(), target.y());
  const int swarm = m.place(foe, UnitTypes::Spell_Dark_Swarm, target.x(), target.y());
  const int bunker = m.place(foe, UnitTypes::Terran_Bunker, target.x(), target.y() - 180 - UnitTypes::Terran_Bunker.dimensionDown());
  const int marine = m.place(foe, UnitTypes::Terran_Marine, target.x() + 60, at(bunker).y());
  m.step();
  ASSERT_TRUE(m.unit(foe, marine)->load(m.unit(foe, bunker))) << m.view(foe).getLastError().getName();
  ASSERT_TRUE(test::runUntil(m, 100, [&] { return at(marine).inside; }));
  arm();
  ASSERT_TRUE(mine(silo)->hasNuke());
  ASSERT_TRUE(mine(ghost)->useTech(TechTypes::Nuclear_Strike, target));
  m.step();
  EXPECT_EQ(mine(ghost)->getOrder(), Orders::CastNuclearStrike);
  ASSERT_TRUE(mine(ghost)->isMoving());  // out of range: it walks up first

  int frames = 0;
  while (m.world().nukes().empty() && frames++ < 200)
    m.step();
  ASSERT_EQ(m.world().nukes().size(), 1u);
  const int launched = m.world().frame();
  EXPECT_FALSE(mine(silo)->hasNuke());
  EXPECT_FALSE(mine(ghost)->isMoving());
  EXPECT_LE(edgeDistance(at(ghost), target.x(), target.y()), nuke::kStrikeRange);
  EXPECT_EQ(mine(ghost)->getOrder(), Orders::CastNuclearStrike);
  // Every player hears of it; only those who see the spot, and the launcher, learn where.
  EXPECT_EQ(myWatch.heard, std::vector<Position>{target});
  EXPECT_EQ(foeWatch.heard, std::vector<Position>{target});
  EXPECT_EQ(farWatch.heard, std::vector<Position>{Positions::Unknown});
  EXPECT_EQ(m.view(foe).getNukeDots().count(target), 1u);
  EXPECT_TRUE(m.view(far).getNukeDots().empty());

  while (!m.world().nukes()[0].over && m.world().frame() < launched + nuke::kFlightFrames + 5)
    m.step();
  EXPECT_EQ(m.world().frame(), launched + nuke::kFlightFrames);
  EXPECT_EQ(at(cc).hitPoints(), 500);
  EXPECT_EQ(at(ultra).hp256 >> 8, 150);  // and a few 256ths regenerated since
  EXPECT_FALSE(at(scv).alive);
  EXPECT_FALSE(at(overlord).alive);
  EXPECT_EQ(at(ling).hitPoints(), 35);
  EXPECT_TRUE(at(scan).alive);
  EXPECT_EQ(at(swarm).hitPoints(), UnitTypes::Spell_Dark_Swarm.maxHitPoints());
  EXPECT_LT(at(bunker).hitPoints(), UnitTypes::Terran_Bunker.maxHitPoints());
  EXPECT_TRUE(at(marine).inside);
  EXPECT_EQ(at(marine).hitPoints(), UnitTypes::Terran_Marine.maxHitPoints());
  EXPECT_FALSE(at(m.world().nukes()[0].missile).alive);
  m.step();
  EXPECT_TRUE(m.view(foe).getNukeDots().empty());
}

TEST_F(Nuke, AGhostThatStopsPaintingLosesTheMissile)
{
  const int ling = m.place(foe, UnitTypes::Zerg_Zergling, target.x(), target.y());
  ASSERT_TRUE(strike());
  ASSERT_TRUE(mine(ghost)->stop());
  m.step(nuke::kFlightFrames + 2);
  EXPECT_TRUE(m.world().nukes()[0].over);
  EXPECT_FALSE(at(m.world().nukes()[0].missile).alive);
  EXPECT_EQ(at(ling).hitPoints(), 35);
  EXPECT_FALSE(mine(silo)->hasNuke());
}

// Whether a player learns the target goes by the tile the target is on: a Zergling of each
// side sees one of its rows next to the spot's but not the other.
TEST_F(Nuke, OnlyASideThatSeesTheTargetsTileLearnsWhere)
{
  const int above = target.y() / 32 - 5, below = target.y() / 32 + 4;
  m.place(foe, UnitTypes::Zerg_Zergling, target.x(), above * 32 + 16);
  m.place(far, UnitTypes::Zerg_Zergling, target.x(), below * 32 + 16);
  ASSERT_TRUE(strike());
  const int tx = target.x() / 32, ty = target.y() / 32;
  ASSERT_TRUE(m.world().vision().visible(foe, tx, ty - 1));
  ASSERT_FALSE(m.world().vision().visible(foe, tx, ty));
  ASSERT_TRUE(m.world().vision().visible(far, tx, ty));
  ASSERT_FALSE(m.world().vision().visible(far, tx, ty - 1));
  EXPECT_EQ(foeWatch.heard, std::vector<Position>{Positions::Unknown});
  EXPECT_TRUE(m.view(foe).getNukeDots().empty());
  EXPECT_EQ(farWatch.heard, std::vector<Position>{target});
  EXPECT_EQ(m.view(far).getNukeDots().count(target), 1u);
}

TEST(NukeBlast, TheLargerOfFiveHundredAndTwoThirdsInItsBands)
{
  struct Case
  {
    int hp, shields, distance, damage;
  };
  const Case cases[] = {{40, 0, 0, 500},     {1500, 0, 0, 1000},  {100, 60, 128, 500}, {1500, 0, 129, 500},
                        {400, 0, 192, 250},   {400, 0, 256, 125},  {1500, 0, 257, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(nuke::blastDamage(c.hp, c.shields, c.distance), c.damage) << c.hp << " at " << c.distance;
}

// A silo destroyed with its missile aboard takes the missile with it; a Ghost still walking up
// to paint finds no missile when it gets there and stands, with nothing in flight.
TEST_F(Nuke, ASiloLostOnTheGhostsWayTakesItsMissileAndTheStrikeIsOff)
{
  arm();
  const int missile = at(silo).status.nuke;
  ASSERT_TRUE(m.world().validUnit(missile));
  ASSERT_TRUE(mine(ghost)->useTech(TechTypes::Nuclear_Strike, target));
  m.step(2);
  ASSERT_EQ(at(ghost).order, Orders::CastNuclearStrike);
  ASSERT_TRUE(mine(ghost)->isMoving());
  ASSERT_TRUE(m.world().nukes().empty());
  m.world().killUnit(silo);
  m.step();
  EXPECT_FALSE(at(missile).alive);
  ASSERT_TRUE(test::runUntil(m, 300, [&] { return at(ghost).order != Orders::CastNuclearStrike; }));
  EXPECT_EQ(at(ghost).order, Orders::PlayerGuard);
  EXPECT_FALSE(mine(ghost)->isMoving());
  EXPECT_TRUE(m.world().nukes().empty());
}

// A Ghost paints from up to 256 px off the target, edge to the point, where it stands; from
// 257 it walks up first.
TEST_F(Nuke, AGhostPaintsFromUpTo256PixelsWhereItStands)
{
  arm();
  for (const int gap : {257, 256})
  {
    SCOPED_TRACE(gap);
    m.world().setPosition(ghost, target.x() - gap - UnitTypes::Terran_Ghost.dimensionRight(), target.y());
    ASSERT_EQ(edgeDistance(at(ghost), target.x(), target.y()), gap);
    m.step();
    const Position from(at(ghost).x(), at(ghost).y());
    ASSERT_TRUE(mine(ghost)->useTech(TechTypes::Nuclear_Strike, target));
    m.step();
    EXPECT_EQ(m.world().nukes().size(), gap <= 256 ? 1u : 0u);
    EXPECT_EQ(Position(at(ghost).x(), at(ghost).y()) == from, gap <= 256);
    EXPECT_EQ(at(ghost).order, Orders::CastNuclearStrike);
    if (gap > 256)
    {
      ASSERT_TRUE(mine(ghost)->stop());
      m.step(2);
    }
  }
}
}  // namespace
}  // namespace bwsim
