// How a Medic heals: its reach on hold, its pace and energy, which unit it picks, and the
// orders it reads on the way; and how an SCV's repair runs out with its owner's money.
#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <gtest/gtest.h>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

constexpr int kMedicX = 300, kY = 300;

// A Medic at (kMedicX, kY) and a Marine at 10 hit points `gap` px right of its box.
class Heal : public Fight
{
protected:
  int wounded(int gap, int hp = 10)
  {
    const int id = place(me, UnitTypes::Terran_Marine, kMedicX + 16 + gap, kY);
    m.world().unit(id).hp256 = hp * 256;
    m.world().unit(id).order = Orders::Nothing;
    return id;
  }
  int medic(int energy = 100)
  {
    const int id = place(me, UnitTypes::Terran_Medic, kMedicX, kY);
    m.world().unit(id).energy = energy;
    m.world().unit(id).status.energyFrac = 0;
    return id;
  }
};

// On hold a Medic heals only what it reaches from where it stands: up to 30 px.
TEST_F(Heal, OnHoldItHealsWithinThirtyPixelsAndStaysPut)
{
  for (int gap : {30, 31})
  {
    const int near = wounded(gap);
    const int healer = medic();
    ASSERT_EQ(edgeDistance(at(healer), at(near)), gap);
    m.world().unit(healer).order = Orders::HoldPosition;
    m.step(20);
    EXPECT_EQ(at(near).hitPoints() > 10, gap <= 30) << gap;
    EXPECT_EQ(at(healer).x(), kMedicX) << gap;
    m.world().killUnit(near);
    m.world().killUnit(healer);
    m.step();
  }
}

// 200/256 of a point a frame to full, not past it; one energy for every two points.
TEST_F(Heal, ItHealsAtItsPaceForAnEnergyPerTwoPoints)
{
  const int marine = wounded(10);
  const int healer = medic(100);
  std::vector<int> gains;
  int frames = 0;
  for (int before = at(marine).hp256; at(marine).hp256 < 40 * 256 && frames < 200; ++frames)
  {
    m.step();
    if (at(marine).hp256 != before)
      gains.push_back(at(marine).hp256 - before);
    before = at(marine).hp256;
  }
  ASSERT_EQ(at(marine).hp256, 40 * 256);
  ASSERT_EQ(gains.size(), 39u);  // 30 points at 200/256 a frame
  for (size_t i = 0; i + 1 < gains.size(); ++i)
    EXPECT_EQ(gains[i], 200) << i;
  EXPECT_EQ(gains.back(), 30 * 256 - 38 * 200);
  // 15 energy for 30 points, less what it regained meanwhile (8/256 a frame).
  EXPECT_EQ(at(healer).energy, 100 - 15 + 8 * frames / 256);
  m.step(2);
  EXPECT_EQ(at(healer).order, Orders::PlayerGuard);
  EXPECT_EQ(at(healer).target, kNoUnit);
}

// It goes for the nearest wounded unit first, whatever the ids, and walks to it.
TEST_F(Heal, AnIdleMedicWalksToTheNearestWoundedUnit)
{
  const int far = wounded(120);
  const int near = wounded(80);
  const int healer = medic();
  m.step();
  EXPECT_EQ(at(healer).order, Orders::MedicHeal2);  // on its way
  EXPECT_EQ(at(healer).target, near);
  EXPECT_TRUE(at(healer).moving);
  ASSERT_TRUE(runUntil(200, [&] { return at(near).hitPoints() > 10; }));
  EXPECT_EQ(at(healer).order, Orders::MedicHeal1);
  EXPECT_EQ(at(far).hitPoints(), 10);
  ASSERT_TRUE(runUntil(400, [&] { return at(far).hitPoints() == 40; }));
  EXPECT_EQ(at(near).hitPoints(), 40);
}

// Out of energy it heals nothing and stands.
TEST_F(Heal, WithoutEnergyItHealsNothing)
{
  const int marine = wounded(10);
  const int healer = medic(0);
  m.step(20);  // short of the 32 frames that bring a point back
  EXPECT_EQ(at(marine).hitPoints(), 10);
  EXPECT_EQ(at(healer).order, Orders::PlayerGuard);
  EXPECT_EQ(at(healer).target, kNoUnit);
}

// An attack-moving Medic stops to heal what it meets and keeps its order.
TEST_F(Heal, AnAttackMovingMedicHealsOnItsWayAndKeepsItsOrder)
{
  const int marine = wounded(40);
  const int healer = medic();
  m.step();
  ASSERT_TRUE(mine(healer)->attack(Position(1000, kY)));
  ASSERT_TRUE(runUntil(200, [&] { return at(marine).hitPoints() == 40; }));
  EXPECT_EQ(at(healer).order, Orders::AttackMove);
  EXPECT_LT(at(healer).x(), 400);  // it stopped to heal
  EXPECT_TRUE(at(healer).status.diverted);
}

// Sent on its way by a move or a patrol a Medic passes a wounded unit by, its order kept;
// stopped beside it, it heals.
TEST_F(Heal, AMedicMovingOrPatrollingHealsNothingOnItsWay)
{
  struct Case
  {
    const char* name;
    bool (*order)(Unit*);
    Order reads;
    bool heals;
  };
  const Case cases[] = {
      {"move", [](Unit* u) { return u->move(Position(1000, kY + 60)); }, Orders::Move, false},
      {"patrol", [](Unit* u) { return u->patrol(Position(1000, kY + 60)); }, Orders::Patrol, false},
      {"stop", [](Unit* u) { return u->stop(); }, Orders::MedicHeal1, true},
  };
  for (const Case& c : cases)
  {
    // Wounded once the order is taken, so that the idle Medic has not seen it before.
    const int marine = wounded(20, 40);
    const int healer = medic();
    m.step();
    ASSERT_TRUE(c.order(mine(healer))) << c.name;
    m.step();
    m.world().unit(marine).hp256 = 10 * 256;
    m.step(30);
    EXPECT_EQ(at(marine).hitPoints() > 10, c.heals) << c.name;
    EXPECT_EQ(at(healer).order, c.reads) << c.name;
    m.world().killUnit(marine);
    m.world().killUnit(healer);
    m.step();
  }
}

// A unit inside a Bunker is out of a Medic's care.
TEST_F(Heal, AUnitInABunkerIsNotHealed)
{
  const int bunker = place(me, UnitTypes::Terran_Bunker, 300, 400);
  const int marine = place(me, UnitTypes::Terran_Marine, 300, 460);
  m.step();
  ASSERT_TRUE(mine(marine)->load(mine(bunker)));
  ASSERT_TRUE(runUntil(100, [&] { return at(marine).inside; }));
  m.world().unit(marine).hp256 = 10 * 256;
  medic();
  m.step(100);
  EXPECT_EQ(at(marine).hitPoints(), 10);
}

// Its last point of energy still heals: two points of hit points for it, then it stops.
TEST_F(Heal, ItsLastPointOfEnergyStillHeals)
{
  const int marine = wounded(10);
  const int healer = medic(1);
  m.step(20);  // short of the 32 frames that bring a point back
  EXPECT_GE(at(marine).hitPoints(), 12);
  EXPECT_LE(at(marine).hitPoints(), 13);
  EXPECT_EQ(at(healer).energy, 0);
}
}  // namespace
}  // namespace bwsim
