// Deaths by damage and what comes back by itself: the killer's count and its player's scores,
// the passengers of a lost transport, Zerg hit points and Protoss shields regenerating.
#include "Fixtures.h"

#include "bwsim/Combat.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

// An enemy unit scores as a kill, an enemy building as razing, an own unit not at all; the
// killer counts each, and a second death of one unit counts nothing.
TEST_F(Fight, AKillCountsForTheKillerAndScoresOnlyAnEnemy)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 300, 300);
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 400, 300);
  const int pool = m.placeAtTile(foe, UnitTypes::Zerg_Spawning_Pool, 20, 20);
  const int own = place(me, UnitTypes::Terran_Marine, 300, 400);
  const PlayerState& p = m.world().player(me);
  combat::kill(m.world(), marine, m.world().unit(ling));
  EXPECT_EQ(p.killScore, UnitTypes::Zerg_Zergling.destroyScore());
  EXPECT_EQ(p.razingScore, 0);
  combat::kill(m.world(), marine, m.world().unit(pool));
  EXPECT_EQ(p.razingScore, UnitTypes::Zerg_Spawning_Pool.destroyScore());
  combat::kill(m.world(), marine, m.world().unit(own));
  combat::kill(m.world(), marine, m.world().unit(ling));  // dead already
  EXPECT_EQ(p.killScore, UnitTypes::Zerg_Zergling.destroyScore());
  EXPECT_EQ(at(marine).status.killCount, 3);
  EXPECT_EQ(m.world().player(foe).killScore, 0);
  for (int id : {ling, pool, own})
  {
    EXPECT_FALSE(alive(id));
    EXPECT_LE(at(id).hp256, 0);
  }
}

// A lost Bunker lets its Marines out below it; a lost Dropship takes its load down with it.
TEST_F(Fight, ALostBunkerLetsItsLoadOutAndALostDropshipTakesItDown)
{
  const int bunker = place(me, UnitTypes::Terran_Bunker, 300, 300);
  const int dropship = place(me, UnitTypes::Terran_Dropship, 700, 300);
  const int inBunker = place(me, UnitTypes::Terran_Marine, 300, 360);
  const int inShip = place(me, UnitTypes::Terran_Marine, 700, 360);
  const int killer = place(foe, UnitTypes::Zerg_Zergling, 500, 600);
  m.step();
  ASSERT_TRUE(mine(inBunker)->load(mine(bunker)));
  ASSERT_TRUE(mine(inShip)->load(mine(dropship)));
  ASSERT_TRUE(runUntil(100, [&] { return at(inBunker).inside && at(inShip).inside; }));
  combat::kill(m.world(), killer, m.world().unit(bunker));
  combat::kill(m.world(), killer, m.world().unit(dropship));
  EXPECT_TRUE(alive(inBunker));
  EXPECT_FALSE(at(inBunker).inside);
  EXPECT_EQ(at(inBunker).status.transport, kNoUnit);
  EXPECT_EQ(at(inBunker).x(), at(bunker).x());
  EXPECT_EQ(at(inBunker).top(), at(bunker).bottom() + 1);
  EXPECT_FALSE(alive(inShip));
  EXPECT_EQ(at(killer).status.killCount, 3);
}

// Zerg hit points come back at 4/256 of a point a frame, Protoss shields at 7/256 (read rounded
// up), to their maximum and not past it; Terran and Protoss hit points do not.
TEST_F(Fight, ZergHitPointsAndProtossShieldsRegenerateAtTheirPace)
{
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 300, 300);
  const int full = place(foe, UnitTypes::Zerg_Zergling, 300, 400);
  const int zealot = place(foe, UnitTypes::Protoss_Zealot, 300, 500);
  const int marine = place(foe, UnitTypes::Terran_Marine, 300, 600);  // no enemy near
  for (int id : {ling, full, zealot, marine})
    m.world().unit(id).order = Orders::Nothing;
  const int lingMax = UnitTypes::Zerg_Zergling.maxHitPoints() * 256;
  m.world().unit(ling).hp256 = 10 * 256;
  m.world().unit(full).hp256 = lingMax - 10;
  m.world().unit(zealot).hp256 = 50 * 256;
  m.world().unit(zealot).shields = 0;
  m.world().unit(zealot).status.shields256 = 0;
  m.world().unit(marine).hp256 = 20 * 256;
  m.step();
  EXPECT_EQ(at(ling).hp256, 10 * 256 + 4);
  EXPECT_EQ(at(zealot).status.shields256, 7);
  EXPECT_EQ(at(zealot).shields, 1);
  m.step(63);
  EXPECT_EQ(at(ling).hp256, 11 * 256);
  EXPECT_EQ(at(full).hp256, lingMax);
  EXPECT_EQ(at(zealot).status.shields256, 64 * 7);
  EXPECT_EQ(at(zealot).shields, 2);
  EXPECT_EQ(at(zealot).hp256, 50 * 256);
  EXPECT_EQ(at(marine).hp256, 20 * 256);
  m.step(3000);
  EXPECT_EQ(at(zealot).shields, UnitTypes::Protoss_Zealot.maxShields());
  EXPECT_EQ(at(zealot).status.shields256, UnitTypes::Protoss_Zealot.maxShields() * 256);
}

// A unit in a Stasis Field takes no damage to its last frame in it, and all of it once out.
TEST_F(Fight, StasisSparesAUnitToItsLastFrame)
{
  AttackerStats stats;
  stats.weapon = WeaponTypes::Gauss_Rifle;
  stats.hits = 1;
  for (int timer : {2, 1, 0})
  {
    const int marine = place(foe, UnitTypes::Terran_Marine, 300 + 30 * timer, 300);
    m.world().unit(marine).status.stasisTimer = timer;
    combat::damage(m.world(), kNoUnit, m.world().unit(marine), stats, 100);
    EXPECT_EQ(at(marine).hitPoints(), timer > 0 ? 40 : 34) << timer;
  }
}
}  // namespace
}  // namespace bwsim
