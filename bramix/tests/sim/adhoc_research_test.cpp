// Ad-hoc research and upgrades on Crossing: the money gate, the Machine Shops' lists, the
// Engineering Bays' levels and the second bay, the mechanical army's research and the advanced
// research that never starts Lockdown against Zerg.
#include "AdhocScene.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace BWAPI;

namespace
{
class BramixAdhocResearch : public AdhocScene
{
protected:
  // The work the building took, after a frame.
  std::pair<TechType, UpgradeType> WorkOf(Unit* building)
  {
    return {building->getTech(), building->getUpgrade()};
  }
  // Own units of the type beside the start base.
  void Army(UnitType type, int count)
  {
    for (int i = 0; i < count; ++i)
      PlaceAt(Me, type, Depot->getPosition().x() - 96, Depot->getPosition().y() + 96);
  }
  // The work the shop took from the mechanical army's step at the frame.
  std::pair<TechType, UpgradeType> MechWorkAt(Unit* shop, int frame)
  {
    At(frame);
    Adhoc.upgradeForMechArmy();
    Settle();
    return WorkOf(shop);
  }
};

TEST_F(BramixAdhocResearch, ShortOfMoneyOnlyTheMechanicalArmysResearchRuns)
{
  Unit* shop = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 0)->getAddon();
  Army(UnitTypes::Terran_Siege_Tank_Tank_Mode, 4);
  GiveMoney(839, 2000);
  At(11000);
  Adhoc.upgradeAndResearch();
  Settle();
  // Before frame 12000 the mechanical research waits too; block A would have taken Ion Thrusters.
  EXPECT_EQ(WorkOf(shop), std::make_pair(TechTypes::None, UpgradeTypes::None));
  At(12000);
  Adhoc.upgradeAndResearch();
  Settle();
  EXPECT_EQ(shop->getTech(), TechTypes::Tank_Siege_Mode);
  EXPECT_TRUE(Traced("Upgrading Tank Siege Mode manually because we have many siege tanks"));
}

TEST_F(BramixAdhocResearch, TheListsWaitForABankOf840MineralsAnd600Gas)
{
  const struct
  {
    int minerals, gas;
    bool starts;
  } cases[] = {{840, 599, false}, {839, 600, false}, {840, 600, true}};
  Unit* shop = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 0)->getAddon();
  for (const auto& test : cases)
  {
    GiveMoney(test.minerals, test.gas);
    At(7000);
    Adhoc.upgradeAndResearch();
    Settle();
    EXPECT_EQ(shop->getUpgrade() == UpgradeTypes::Ion_Thrusters, test.starts) << test.minerals << "/" << test.gas;
  }
}

TEST_F(BramixAdhocResearch, IdleMachineShopsTakeTheListsInOrder)
{
  Unit* first = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 0)->getAddon();
  Unit* second = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 1)->getAddon();
  GiveMoney(5000, 5000);
  At(7000);
  Adhoc.upgradeAndResearch();
  Settle();
  EXPECT_EQ(first->getUpgrade(), UpgradeTypes::Ion_Thrusters);
  EXPECT_EQ(second->getTech(), TechTypes::Tank_Siege_Mode);
  EXPECT_TRUE(Traced("Upgrading Ion Thrusters manually"));
  EXPECT_TRUE(Traced("Researching Tank Siege Mode manually"));

  // A third shop takes Spider Mines, the others being busy.
  Unit* third = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 2)->getAddon();
  At(7240);
  Adhoc.upgradeAndResearch();
  Settle();
  EXPECT_EQ(third->getTech(), TechTypes::Spider_Mines);
}

TEST_F(BramixAdhocResearch, IdleAcademiesTakeTheirListsInOrder)
{
  Unit* first = Give(UnitTypes::Terran_Academy, 0);
  Unit* second = Give(UnitTypes::Terran_Academy, 1);
  Profile.Levels[UpgradeTypes::U_238_Shells] = 1;
  GiveMoney(5000, 5000);
  At(7000);
  Adhoc.upgradeAndResearch();
  Settle();
  EXPECT_EQ(WorkOf(first), std::make_pair(TechTypes::None, UpgradeTypes::Caduceus_Reactor));
  EXPECT_EQ(WorkOf(second), std::make_pair(TechTypes::Stim_Packs, UpgradeTypes::None));
}

TEST_F(BramixAdhocResearch, EngineeringBaysRaiseTheLevelsAndASecondBayIsQueuedForALiftedOne)
{
  Unit* bay = Give(UnitTypes::Terran_Engineering_Bay, 0);
  Profile.Levels[UpgradeTypes::Terran_Infantry_Weapons] = 3;
  Profile.Levels[UpgradeTypes::Terran_Infantry_Armor] = 2;
  GiveMoney(5000, 5000);
  At(7000);
  Adhoc.upgradeAndResearch();
  Settle();
  EXPECT_EQ(bay->getUpgrade(), UpgradeTypes::Terran_Infantry_Armor);

  // The only other bay is lifted: none idle, a second landed one queued.
  const int lifted = GiveId(UnitTypes::Terran_Engineering_Bay, 1);
  Match.world().unit(lifted).lifted = true;
  // Past the frame before which more bays wait.
  At(7240);
  GiveMoney(1300, 600);
  Adhoc.upgradeAndResearch();
  EXPECT_EQ(Total(UnitTypes::Terran_Engineering_Bay, 55), 2);

  // Two landed bays, one still unfinished: none more.
  Queue.removeUnitType(UnitTypes::Terran_Engineering_Bay);
  Unfinished(UnitTypes::Terran_Engineering_Bay, 1);
  At(7480);
  GiveMoney(1300, 600);
  Adhoc.upgradeAndResearch();
  EXPECT_EQ(Total(UnitTypes::Terran_Engineering_Bay, 55), 0);
}

TEST_F(BramixAdhocResearch, TheVulturesResearchMinesFirstAndTheSpeedLater)
{
  Unit* shop = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 0)->getAddon();
  Army(UnitTypes::Terran_Vulture, 4);
  GiveMoney(600, 200);
  // Exactly 4 Vultures are not many.
  EXPECT_EQ(MechWorkAt(shop, 14000), std::make_pair(TechTypes::None, UpgradeTypes::None));
  Army(UnitTypes::Terran_Vulture, 1);
  EXPECT_EQ(MechWorkAt(shop, 14000), std::make_pair(TechTypes::Spider_Mines, UpgradeTypes::None));
  EXPECT_TRUE(Traced("Upgrading Spider Mines manually because we have many vultures"));

  // Mines and Siege Mode done, another idle shop takes the speed.
  Profile.Researched = {TechTypes::Spider_Mines, TechTypes::Tank_Siege_Mode};
  Unit* second = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 1)->getAddon();
  GiveMoney(600, 200);
  EXPECT_EQ(MechWorkAt(second, 14000), std::make_pair(TechTypes::None, UpgradeTypes::Ion_Thrusters));
  EXPECT_TRUE(Traced("Upgrading Ion Thrusters manually because we have many vultures"));
}

TEST_F(BramixAdhocResearch, TheMechanicalResearchEndsWithMinesSiegeModeAndIonThrustersDoneAndWantsGasOver180)
{
  Unit* shop = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 0)->getAddon();
  Give(UnitTypes::Terran_Armory, 1);
  Army(UnitTypes::Terran_Goliath, 5);
  const struct
  {
    bool mines, siegeMode;
    int ionThrusters, gas;
    UpgradeType taken;
  } cases[] = {
      {true, true, 1, 400, UpgradeTypes::None},           {true, true, 0, 400, UpgradeTypes::Charon_Boosters},
      {true, false, 1, 400, UpgradeTypes::Charon_Boosters}, {false, true, 1, 400, UpgradeTypes::Charon_Boosters},
      {false, false, 0, 180, UpgradeTypes::None},         {false, false, 0, 181, UpgradeTypes::Charon_Boosters},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.mines << c.siegeMode << " ion " << c.ionThrusters << " gas " << c.gas);
    Profile.Researched.clear();
    if (c.mines)
      Profile.Researched.insert(TechTypes::Spider_Mines);
    if (c.siegeMode)
      Profile.Researched.insert(TechTypes::Tank_Siege_Mode);
    Profile.Levels[UpgradeTypes::Ion_Thrusters] = c.ionThrusters;
    GiveMoney(600, c.gas);
    EXPECT_EQ(MechWorkAt(shop, 14500), std::make_pair(TechTypes::None, c.taken));
    if (shop->isUpgrading())
    {
      ASSERT_TRUE(shop->cancelUpgrade());
      Settle();
    }
  }
}

TEST_F(BramixAdhocResearch, TheGoliathsRangeWaitsForFrame14500AndFiveGoliaths)
{
  Unit* shop = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 0)->getAddon();
  Give(UnitTypes::Terran_Armory, 1);
  Army(UnitTypes::Terran_Goliath, 4);
  GiveMoney(600, 400);
  EXPECT_EQ(MechWorkAt(shop, 14500), std::make_pair(TechTypes::None, UpgradeTypes::None));
  Army(UnitTypes::Terran_Goliath, 1);
  EXPECT_EQ(MechWorkAt(shop, 14499), std::make_pair(TechTypes::None, UpgradeTypes::None));
  EXPECT_EQ(MechWorkAt(shop, 14500), std::make_pair(TechTypes::None, UpgradeTypes::Charon_Boosters));
}

TEST_F(BramixAdhocResearch, TheSpeedUnderWayInOneShopIsNotOrderedForAnother)
{
  Unit* busy = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 0)->getAddon();
  Unit* idle = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 1)->getAddon();
  Army(UnitTypes::Terran_Vulture, 5);
  Profile.Researched.insert(TechTypes::Spider_Mines);
  GiveMoney(600, 300);
  ASSERT_TRUE(busy->upgrade(UpgradeTypes::Ion_Thrusters));
  Settle();
  ASSERT_EQ(busy->getUpgrade(), UpgradeTypes::Ion_Thrusters);
  GiveMoney(600, 200);
  EXPECT_EQ(MechWorkAt(idle, 14000), std::make_pair(TechTypes::None, UpgradeTypes::None));
  EXPECT_FALSE(Traced("Upgrading Ion Thrusters manually because we have many vultures"));
}

TEST_F(BramixAdhocResearch, LockdownNeverAgainstZerg)
{
  Unit* ops = GiveWithAddon(UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Covert_Ops, 0)->getAddon();
  GiveMoney(1199, 5000);
  At(15000);
  Adhoc.researchAdvancedTech();
  Settle();
  EXPECT_EQ(WorkOf(ops), std::make_pair(TechTypes::None, UpgradeTypes::None));

  // The Science Facility's research took 200 minerals; Lockdown's gate asks more than 1100.
  Enemies.setEnemyRace(Races::Protoss);
  GiveMoney(1199, 5000);
  Adhoc.researchAdvancedTech();
  Settle();
  EXPECT_EQ(ops->getTech(), TechTypes::Lockdown);
}

// A pass of the manager runs the research, the training and the base buildings alike.
TEST_F(BramixAdhocResearch, APassResearchesTrainsAndQueuesTheBaseBuildings)
{
  Unit* academy = Give(UnitTypes::Terran_Academy, 0);
  Unit* factory = Give(UnitTypes::Terran_Factory, 1);
  GiveMoney(5000, 5000);
  At(7200);
  Adhoc.onFrame();
  Settle();
  EXPECT_TRUE(academy->isResearching() || academy->isUpgrading());
  EXPECT_FALSE(factory->getTrainingQueue().empty());
  EXPECT_EQ(Priorities(UnitTypes::Terran_Comsat_Station), std::set<int>{90});
}

// Siege Mode for the mechanical army waits for a fourth tank, and is not asked for once had.
TEST_F(BramixAdhocResearch, SiegeModeWaitsForFourTanks)
{
  Unit* shop = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 0)->getAddon();
  const struct
  {
    int tanks;
    bool had;
    TechType taken;
  } cases[] = {{3, false, TechTypes::None}, {4, true, TechTypes::None}, {4, false, TechTypes::Tank_Siege_Mode}};
  for (const auto& c : cases)
  {
    Army(UnitTypes::Terran_Siege_Tank_Tank_Mode, c.tanks - static_cast<int>(ownSiegeTanks.size()));
    Profile.Researched.clear();
    if (c.had)
      Profile.Researched.insert(TechTypes::Tank_Siege_Mode);
    GiveMoney(600, 400);
    EXPECT_EQ(MechWorkAt(shop, 12000).first, c.taken) << c.tanks << " tanks" << (c.had ? ", Siege Mode had" : "");
  }
}

// With the spells had, the reactors wait for 1200 minerals and 600 gas together.
TEST_F(BramixAdhocResearch, TheReactorsWaitFor1200MineralsAnd600Gas)
{
  Unit* facility = GiveWithAddon(UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Covert_Ops, 0);
  Unit* ops = facility->getAddon();
  Enemies.setEnemyRace(Races::Protoss);
  Profile.Researched = {TechTypes::EMP_Shockwave, TechTypes::Irradiate, TechTypes::Lockdown};
  At(15000);
  for (const auto& [minerals, gas, started] : {std::tuple{1199, 600, false}, {1200, 599, false}, {1200, 600, true}})
  {
    GiveMoney(minerals, gas);
    Adhoc.researchAdvancedTech();
    Settle();
    EXPECT_EQ(WorkOf(facility).second, started ? UpgradeTypes::Titan_Reactor : UpgradeTypes::None) << minerals << "/" << gas;
    EXPECT_EQ(WorkOf(ops).second, UpgradeTypes::None) << minerals << "/" << gas;
  }
  // What the Titan Reactor left is short of the queue's gate for the Covert Ops' reactor; rich,
  // it starts.
  GiveMoney(5000, 5000);
  Adhoc.researchAdvancedTech();
  Settle();
  EXPECT_EQ(WorkOf(ops).second, UpgradeTypes::Moebius_Reactor);
}

}  // namespace
