// Morphs and add-ons called off: what the unit becomes again and what comes back.
#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <functional>

using namespace BWAPI;
using namespace bwsim;

namespace
{
using test::Scene;

struct MorphCase
{
  const char* name;
  UnitType from, to;
  UnitType during;  // the unit's type while it morphs
  Order after;      // its order once called off
  std::function<Unit*(Scene&)> unit;
};

// A morph called off gives back its whole price; the unit is what it was, whole and idle.
TEST(Cancel, AMorphCalledOffGivesBackItsPriceAndTheUnitItWas)
{
  const MorphCase cases[] = {
      {"larva", UnitTypes::Zerg_Larva, UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Egg, Orders::Larva,
       [](Scene& s) {
         s.place(UnitTypes::Zerg_Hydralisk_Den, 14, 11);
         return s.first(UnitTypes::Zerg_Larva);
       }},
      {"hydralisk", UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Lurker, UnitTypes::Zerg_Lurker_Egg,
       Orders::PlayerGuard,
       [](Scene& s) {
         s.place(UnitTypes::Zerg_Hydralisk_Den, 14, 11);
         s.place(UnitTypes::Zerg_Lair, 20, 14);
         s.m.world().player(s.me).researched[TechTypes::Lurker_Aspect.getID()] = 1;
         return s.place(UnitTypes::Zerg_Hydralisk, 30, 20);
       }},
      {"hatchery", UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Lair, UnitTypes::Zerg_Lair, Orders::Nothing,
       [](Scene& s) {
         s.place(UnitTypes::Zerg_Spawning_Pool, 14, 11);
         return s.first(UnitTypes::Zerg_Hatchery);
       }},
  };
  for (const MorphCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    Scene s(Races::Zerg);
    Unit* u = c.unit(s);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->getType(), c.from);
    EXPECT_FALSE(u->cancelMorph());  // nothing to call off yet
    EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_State);
    s.m.step();
    const int minerals = s.v().self()->minerals(), gas = s.v().self()->gas();
    const int supply = s.v().self()->supplyUsed();
    ASSERT_TRUE(u->morph(c.to)) << s.v().getLastError().getName();
    s.m.step(20);
    ASSERT_EQ(u->getType(), c.during);
    ASSERT_TRUE(u->isMorphing());
    ASSERT_TRUE(u->cancelMorph()) << s.v().getLastError().getName();
    s.m.step();
    EXPECT_EQ(u->getType(), c.from);
    EXPECT_FALSE(u->isMorphing());
    EXPECT_TRUE(u->isCompleted());
    EXPECT_EQ(u->getBuildType(), UnitTypes::None);
    EXPECT_EQ(u->getHitPoints(), c.from.maxHitPoints());
    EXPECT_EQ(u->getOrder(), c.after);
    EXPECT_EQ(s.v().self()->minerals(), minerals);
    EXPECT_EQ(s.v().self()->gas(), gas);
    EXPECT_EQ(s.v().self()->supplyUsed(), supply);
    EXPECT_EQ(s.v().self()->completedUnitCount(c.from), c.from == UnitTypes::Zerg_Larva ? 3 : 1);
    EXPECT_EQ(s.v().self()->allUnitCount(c.to), 0);
  }
}

// Only a morph under way can be called off: not a Drone on its way to build, nor one idle.
TEST(Cancel, NothingButAMorphIsCalledOffAsOne)
{
  Scene s(Races::Zerg);
  Unit* walking = s.first(UnitTypes::Zerg_Drone);
  ASSERT_TRUE(walking->build(TilePosition(14, 11), UnitTypes::Zerg_Spawning_Pool));
  s.m.step();
  ASSERT_EQ(walking->getBuildType(), UnitTypes::Zerg_Spawning_Pool);
  EXPECT_FALSE(walking->cancelMorph());
  EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_State);
  for (Unit* u : s.v().self()->getUnits())
    if (u != walking && u->getType() == UnitTypes::Zerg_Drone)
    {
      EXPECT_FALSE(u->cancelMorph());
      EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_State);
      break;
    }
}

// An add-on called off while it is built goes, with three quarters of its price back, and the
// building may start another.
TEST(Cancel, AnAddonCalledOffGoesWithThreeQuartersOfItsPrice)
{
  Scene s(Races::Terran);
  Unit* factory = s.place(UnitTypes::Terran_Factory, 16, 14);
  EXPECT_FALSE(factory->cancelAddon());
  EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_State);
  const int minerals = s.v().self()->minerals(), gas = s.v().self()->gas();
  ASSERT_TRUE(factory->buildAddon(UnitTypes::Terran_Machine_Shop));
  s.m.step(10);
  Unit* shop = factory->getAddon();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(factory->cancelAddon()) << s.v().getLastError().getName();
  s.m.step();
  const UnitType t = UnitTypes::Terran_Machine_Shop;
  EXPECT_EQ(s.v().self()->minerals(), minerals - t.mineralPrice() + t.mineralPrice() * 3 / 4);
  EXPECT_EQ(s.v().self()->gas(), gas - t.gasPrice() + t.gasPrice() * 3 / 4);
  EXPECT_FALSE(shop->exists());
  EXPECT_EQ(factory->getAddon(), nullptr);
  EXPECT_EQ(factory->getOrder(), Orders::Nothing);
  EXPECT_EQ(s.v().self()->allUnitCount(t), 0);
  EXPECT_FALSE(factory->cancelAddon());  // nothing left to call off
  EXPECT_TRUE(factory->buildAddon(t)) << s.v().getLastError().getName();

  // Called off as the building it is, the addon leaves its Factory free the same way.
  s.m.step(10);
  shop = factory->getAddon();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(shop->cancelConstruction()) << s.v().getLastError().getName();
  s.m.step();
  EXPECT_FALSE(shop->exists());
  EXPECT_EQ(factory->getAddon(), nullptr);
  EXPECT_EQ(s.m.world().unit(factory->getID()).addon, kNoUnit);
  EXPECT_TRUE(factory->buildAddon(t)) << s.v().getLastError().getName();
}
}  // namespace
