// The late air fleet and the Barracks, Engineering Bay and Factory counts on Crossing.
#include "AdhocScene.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
class BramixAdhocCounts : public AdhocScene
{
};

TEST_F(BramixAdhocCounts, TheFleetNeedsSupplyAndMoneyThenTheFirstShortCountEndsTheCall)
{
  At(7200);
  Profile.Supply = 279;
  GiveMoney(1200, 900);
  Adhoc.buildLateAirFleet();
  EXPECT_FALSE(Adhoc.lateAirPhase);
  EXPECT_TRUE(Queue.items.empty());

  Unfinished(UnitTypes::Terran_Starport, 4);
  Unfinished(UnitTypes::Terran_Control_Tower, 5);
  At(7200);
  Profile.Supply = 280;
  Adhoc.buildLateAirFleet();
  EXPECT_EQ(Total(UnitTypes::Terran_Armory, 56), 2);
  EXPECT_EQ(Total(UnitTypes::Terran_Starport, 55), 6);
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Science_Facility).empty());
  EXPECT_FALSE(Adhoc.lateAirPhase);
}

TEST_F(BramixAdhocCounts, WithEverythingAtHighSupplyNoBattlecruiserButResearchAndShipUpgrades)
{
  Unfinished(UnitTypes::Terran_Starport, 5);
  Unfinished(UnitTypes::Terran_Control_Tower, 5);
  Unfinished(UnitTypes::Terran_Science_Facility, 1);
  Give(UnitTypes::Terran_Science_Facility, 0);
  Unit* lab = Give(UnitTypes::Terran_Physics_Lab, 1);
  Unit* first = Give(UnitTypes::Terran_Armory, 2);
  Unit* second = Give(UnitTypes::Terran_Armory, 3);
  Profile.Levels[UpgradeTypes::Terran_Ship_Weapons] = 1;
  At(7200);
  Profile.Supply = 389;
  GiveMoney(3000, 3000);
  Adhoc.buildLateAirFleet();
  EXPECT_TRUE(Adhoc.lateAirPhase);
  EXPECT_FALSE(Traced("training a BC manually"));
  Settle();
  EXPECT_EQ(lab->getTech(), TechTypes::Yamato_Gun);
  EXPECT_EQ(first->getUpgrade(), UpgradeTypes::Terran_Ship_Weapons);
  EXPECT_EQ(second->getUpgrade(), UpgradeTypes::Terran_Ship_Plating);
  EXPECT_TRUE(Traced("Upgrading ship weapons manually"));
  EXPECT_TRUE(Traced("Upgrading ship plating manually"));
}

TEST_F(BramixAdhocCounts, BarracksFollowThePlayAndALostBarracksIsReplaced)
{
  Unfinished(UnitTypes::Terran_Barracks, 10);
  Play.Infantry = true;
  GiveMoney(1600, 0);
  At(14410);
  Adhoc.maintainBarracksCount();
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Barracks).empty());
  At(14400);
  Adhoc.maintainBarracksCount();
  EXPECT_EQ(Total(UnitTypes::Terran_Barracks, 55), 16);
  EXPECT_TRUE(Traced("trying to maintain max barracks count in bionic mode"));
  // Past frame 10000 without an Engineering Bay one is queued.
  EXPECT_EQ(Total(UnitTypes::Terran_Engineering_Bay, 65), 1);
}

TEST_F(BramixAdhocCounts, TheOnlyBarracksFlownFarFromHomeGetsASecond)
{
  const Position home = Start.getHomePosition();
  const int id = Match.place(Me, UnitTypes::Terran_Barracks, home.x() + 760, home.y());
  Match.world().unit(id).lifted = true;
  Match.step(1);
  Refresh();
  Unit* barracks = Match.unit(Me, id);
  ASSERT_GT(barracks->getDistance(home), 700);
  At(11001);
  Adhoc.ensureBarracks();
  EXPECT_EQ(Total(UnitTypes::Terran_Barracks, 66), 2);
  Queue.removeUnitType(UnitTypes::Terran_Barracks);
  At(11000);
  Adhoc.ensureBarracks();
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Barracks).empty());
}

TEST_F(BramixAdhocCounts, FactoriesFollowTheBasesInMechanicalPlay)
{
  Unfinished(UnitTypes::Terran_Factory, 4);
  Bases.baseCount = 2;
  Play.Mecha = true;
  At(14001);
  // One chance in four a call.
  int tries = 0;
  while (!Adhoc.maintainFactoryCount() && ++tries < 100)
    ;
  ASSERT_LT(tries, 100);
  EXPECT_EQ(Total(UnitTypes::Terran_Factory, 55), 5);
  EXPECT_EQ(Total(UnitTypes::Terran_Machine_Shop, 54), 3);
  EXPECT_TRUE(Traced("Building appropriate number of factories according to expansion count (5 / 6)"));

  Unfinished(UnitTypes::Terran_Factory, 2);
  At(14001);
  for (int i = 0; i < 40; ++i)
    EXPECT_FALSE(Adhoc.maintainFactoryCount());
}
}  // namespace
