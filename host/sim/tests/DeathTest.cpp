// What a unit's death leaves behind: no reference to it in the units that pointed at it, the
// units it carried or held gone with it, a refinery back to its geyser.
#include "Fixtures.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

// The field of a live unit that may name another.
struct Reference
{
  const char* name;
  int UnitState::*field;
};

TEST_F(Fight, ADeathClearsEveryReferenceToTheUnit)
{
  const Reference references[] = {
      {"hatchery", &UnitState::hatchery},   {"buildUnit", &UnitState::buildUnit},
      {"target", &UnitState::target},       {"orderTarget", &UnitState::orderTarget},
      {"addon", &UnitState::addon},         {"rallyUnit", &UnitState::rallyUnit},
  };
  for (const Reference& r : references)
  {
    const int victim = place(foe, UnitTypes::Zerg_Zergling, 300, 300);
    const int other = place(me, UnitTypes::Terran_Marine, 600, 600);
    const int bystander = place(me, UnitTypes::Terran_Marine, 700, 600);
    m.world().unit(other).*r.field = victim;
    m.world().unit(bystander).*r.field = other;
    m.world().killUnit(victim);
    EXPECT_FALSE(alive(victim)) << r.name;
    EXPECT_EQ(at(other).*r.field, kNoUnit) << r.name;
    EXPECT_EQ(at(bystander).*r.field, other) << r.name;  // a reference to another unit stays
    m.world().killUnit(other);
    m.world().killUnit(bystander);
  }
}

// A worker's field is free again once the worker dies; a worker inside a lost resource comes out.
TEST_F(Fight, AWorkersDeathFreesItsFieldAndALostResourceLetsItsWorkerOut)
{
  const int field = place(m.world().neutralPlayer(), UnitTypes::Resource_Mineral_Field, 300, 300);
  const int scv = place(me, UnitTypes::Terran_SCV, 340, 300);
  m.world().unit(scv).gatherResource = field;
  m.world().unit(field).gatheredBy = scv;
  m.world().killUnit(scv);
  EXPECT_EQ(at(field).gatheredBy, kNoUnit);

  const int geyser = place(m.world().neutralPlayer(), UnitTypes::Resource_Vespene_Geyser, 600, 600);
  const int inside = place(me, UnitTypes::Terran_SCV, 600, 600);
  m.world().unit(inside).gatherResource = geyser;
  m.world().unit(inside).inside = true;
  m.world().killUnit(geyser);
  EXPECT_FALSE(at(inside).inside);
  EXPECT_TRUE(alive(inside));
}

// Interceptors go down with their Carrier; an add-on left by its dead building points at none.
TEST_F(Fight, HeldUnitsDieWithTheirHolderAndAnAddonForgetsItsBuilding)
{
  const int carrier = place(foe, UnitTypes::Protoss_Carrier, 300, 300);
  const int interceptor = place(foe, UnitTypes::Protoss_Interceptor, 300, 300);
  const int stranger = place(foe, UnitTypes::Protoss_Interceptor, 400, 300);
  m.world().unit(interceptor).hangar = carrier;
  m.world().killUnit(carrier);
  EXPECT_FALSE(alive(interceptor));
  EXPECT_TRUE(alive(stranger));

  const int factory = m.placeAtTile(me, UnitTypes::Terran_Factory, 20, 20);
  const int shop = m.placeAtTile(me, UnitTypes::Terran_Machine_Shop, 24, 21);
  m.world().unit(factory).addon = shop;
  m.world().unit(shop).addonParent = factory;
  m.world().killUnit(shop);
  EXPECT_EQ(at(factory).addon, kNoUnit);
}

// A lost refinery is its geyser again: neutral, whole, idle, with the loss counted.
TEST_F(Fight, ALostRefineryIsANeutralGeyserAgain)
{
  const int refinery = m.placeAtTile(me, UnitTypes::Terran_Refinery, 10, 10);
  m.world().unit(refinery).hp256 = 256;
  m.world().unit(refinery).resources = 700;
  m.world().killUnit(refinery);
  const UnitState& g = at(refinery);
  EXPECT_TRUE(g.alive);
  EXPECT_EQ(g.type, UnitTypes::Resource_Vespene_Geyser);
  EXPECT_TRUE(m.world().player(g.player).neutral);
  EXPECT_EQ(g.resources, 700);
  EXPECT_EQ(g.hp256, UnitTypes::Resource_Vespene_Geyser.maxHitPoints() * 256);
  EXPECT_EQ(g.order, Orders::Nothing);
  EXPECT_EQ(g.refineryDeaths, 1);
  EXPECT_EQ(m.world().player(me).refineriesLost[UnitTypes::Terran_Refinery.getID()], 1);
  EXPECT_EQ(g.deathFrame, m.world().frame());
}
}  // namespace
}  // namespace bwsim
