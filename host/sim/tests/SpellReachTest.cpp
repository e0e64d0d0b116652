// How far the area spells reach and what they spare: the EMP Shockwave's 64 px round its
// point, Irradiate's 32 px round its target among organic units, at their exact pace.
#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <gtest/gtest.h>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

const Position kPoint(500, 300);

// Every unit within 64 px of the point, own units too, loses its shields and energy; the
// caster and units beyond keep theirs.
TEST_F(Fight, AnEmpDrainsWithinSixtyFourPixelsOfItsPoint)
{
  research(me, TechTypes::EMP_Shockwave);
  const int vessel = place(me, UnitTypes::Terran_Science_Vessel, 300, 300);
  const int inside = place(foe, UnitTypes::Zerg_Queen, 588, 300);   // 64 px right of the point
  const int outside = place(foe, UnitTypes::Zerg_Queen, 412, 300);  // 65 px left of it
  const int zealot = place(foe, UnitTypes::Protoss_Zealot, 500, 300);
  const int ghost = place(me, UnitTypes::Terran_Ghost, 500, 260);
  ASSERT_EQ(edgeDistance(at(inside), kPoint.x(), kPoint.y()), 64);
  ASSERT_EQ(edgeDistance(at(outside), kPoint.x(), kPoint.y()), 65);
  for (int id : {vessel, inside, outside, ghost})
  {
    m.world().unit(id).energy = 150;
    m.world().unit(id).status.energyFrac = 0;
    m.world().unit(id).order = Orders::Nothing;
  }
  m.world().unit(zealot).order = Orders::Nothing;
  m.step();
  ASSERT_TRUE(mine(vessel)->useTech(TechTypes::EMP_Shockwave, kPoint));
  ASSERT_TRUE(runUntil(100, [&] { return at(vessel).energy < 150; }));
  EXPECT_EQ(at(vessel).energy, 150 - TechTypes::EMP_Shockwave.energyUsed());
  EXPECT_EQ(at(inside).energy, 0);
  EXPECT_EQ(at(ghost).energy, 0);
  EXPECT_LE(at(zealot).shields, 1);  // a point regained since, at most
  EXPECT_EQ(at(outside).energy, 150);
  EXPECT_EQ(at(vessel).order, Orders::PlayerGuard);
  EXPECT_EQ(at(vessel).target, kNoUnit);
}

// The target and the organic units within 32 px of it burn 216/256 of a point a frame for the
// spell's frames; machines, buildings and units farther off do not.
TEST_F(Fight, IrradiateBurnsOrganicUnitsWithinThirtyTwoPixels)
{
  research(me, TechTypes::Irradiate);
  const int vessel = place(me, UnitTypes::Terran_Science_Vessel, 300, 500);
  const int target = place(me, UnitTypes::Terran_Marine, 500, 300);
  const int near = place(me, UnitTypes::Terran_Marine, 500 + 16 + 32, 300);  // 32 px right
  const int far = place(me, UnitTypes::Terran_Marine, 500 - 16 - 33, 300);   // 33 px left
  const int vulture = place(me, UnitTypes::Terran_Vulture, 500, 340);
  const int depot = place(me, UnitTypes::Terran_Supply_Depot, 500, 240);
  ASSERT_EQ(edgeDistance(at(target), at(near)), 32);
  ASSERT_EQ(edgeDistance(at(target), at(far)), 33);
  ASSERT_LE(edgeDistance(at(target), at(vulture)), 32);
  ASSERT_LE(edgeDistance(at(target), at(depot)), 32);
  m.world().unit(vessel).energy = 200;
  for (int id : {target, near, far, vulture})
    m.world().unit(id).order = Orders::Nothing;
  m.step();
  ASSERT_TRUE(mine(vessel)->useTech(TechTypes::Irradiate, mine(target)));
  ASSERT_TRUE(runUntil(100, [&] { return at(target).status.irradiateTimer > 0; }));
  EXPECT_EQ(at(target).status.irradiateTimer, abilities::kIrradiateFrames);
  EXPECT_EQ(at(target).status.irradiateBy, vessel);
  const int full = 40 * 256;
  m.step(20);
  EXPECT_EQ(at(target).status.irradiateTimer, abilities::kIrradiateFrames - 20);
  EXPECT_EQ(at(target).hp256, full - 20 * 216);
  EXPECT_EQ(at(near).hp256, full - 20 * 216);
  EXPECT_EQ(at(far).hp256, full);
  EXPECT_EQ(at(vulture).hp256, UnitTypes::Terran_Vulture.maxHitPoints() * 256);
  EXPECT_EQ(at(depot).hp256, UnitTypes::Terran_Supply_Depot.maxHitPoints() * 256);
  // Burnt out, the vessel is credited with the kills.
  ASSERT_TRUE(runUntil(100, [&] { return !alive(target) && !alive(near); }));
  EXPECT_EQ(at(vessel).status.killCount, 2);
}

// A sweep aimed beyond the map's corner lands on its last pixel.
TEST_F(Fight, ASweepBeyondTheMapLandsOnItsEdge)
{
  const int comsat = m.placeAtTile(me, UnitTypes::Terran_Comsat_Station, 2, 2);
  m.step();
  ASSERT_TRUE(mine(comsat)->useTech(TechTypes::Scanner_Sweep, Position(5000, 5000)));
  m.step(2);
  const UnitState& scan = at(m.world().unitCount() - 1);
  ASSERT_EQ(scan.type, UnitTypes::Spell_Scanner_Sweep);
  EXPECT_EQ(scan.x(), 40 * 32 - 1);
  EXPECT_EQ(scan.y(), 40 * 32 - 1);
}
}  // namespace
}  // namespace bwsim
