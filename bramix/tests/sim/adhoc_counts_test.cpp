// The late air fleet and the Barracks, Engineering Bay and Factory counts on Crossing.
#include "AdhocScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
// Checks at which supply, bank, frame and owned count the ad-hoc manager orders its late fleet,
// Barracks, Engineering Bay and Factories. A test sets up owned units, money, play style and
// frame, calls one rule directly, then reads the queue by unit type and priority, or the traces
// and the work a building has taken. Unfinished units count as owned, so they fill a count without
// giving a building that could take research. Units and queue items stay until removed, so tests
// with several cases clear the queue in between and build on the units already there.
class BramixAdhocCounts : public AdhocScene
{
protected:
  // The finished buildings whose research or upgrade a test reads after the pass.
  struct Fleet
  {
    Unit *lab, *tower, *first, *second;
  };
  // Every count of the late fleet met, with a finished Physics Lab, Control Tower and two Armories.
  Fleet FleetBuildings()
  {
    // Four unfinished Starports and Control Towers plus the finished pair below make five of both,
    // the count at which the fleet rule stops asking for more.
    Unfinished(UnitTypes::Terran_Starport, 4);
    Unfinished(UnitTypes::Terran_Control_Tower, 4);
    Unfinished(UnitTypes::Terran_Science_Facility, 2);
    Fleet fleet;
    fleet.tower = GiveWithAddon(UnitTypes::Terran_Starport, UnitTypes::Terran_Control_Tower, 0)->getAddon();
    fleet.lab = Give(UnitTypes::Terran_Physics_Lab, 1);
    fleet.first = Give(UnitTypes::Terran_Armory, 2);
    fleet.second = Give(UnitTypes::Terran_Armory, 3);
    return fleet;
  }
  // A rich pass at the supply, its commands taken.
  void FleetPass(int supply)
  {
    At(7200);
    Profile.Supply = supply;
    GiveMoney(3000, 3000);
    Adhoc.buildLateAirFleet();
    // Orders show in getTech() and getUpgrade() only once they have been carried out, so the pass
    // settles before a test looks at the buildings.
    Settle();
  }
};

TEST_F(BramixAdhocCounts, TheFleetNeedsSupplyAndMoneyThenTheFirstShortCountEndsTheCall)
{
  // The bank is exactly enough here, so the supply of 279 alone holds the call back.
  At(7200);
  Profile.Supply = 279;
  GiveMoney(1200, 900);
  Adhoc.buildLateAirFleet();
  EXPECT_FALSE(Adhoc.lateAirPhase);
  EXPECT_TRUE(Queue.items.empty());

  // Four Starports are one short and no Science Facility exists. That none is queued shows the
  // call ended at the Starports, while the Armories, under their own priority 56, were still
  // ordered.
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
  // Counts are met with unfinished buildings where possible; the lab and the two Armories are
  // finished because they must take work. The Science Facilities make two, one unfinished and one
  // finished.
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
  // The phase and the Battlecruiser trace come from the call itself, but the work in the buildings
  // needs the commands carried out first.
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
  // 14410 is 10 frames past a multiple of 240, so nothing is queued although money and count would
  // allow it; 14400 is 60 times 240 and passes.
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
  // The distance is measured from the building's edge, so it comes out below the 760 of the
  // offset; the assertion below makes sure it is still over 700.
  const int id = Match.place(Me, UnitTypes::Terran_Barracks, home.x() + 760, home.y());
  Match.world().unit(id).lifted = true;
  Match.step(1);
  Refresh();
  Unit* barracks = Match.unit(Me, id);
  ASSERT_GT(barracks->getDistance(home), 700);
  At(11001);
  Adhoc.ensureBarracks();
  EXPECT_EQ(Total(UnitTypes::Terran_Barracks, 66), 2);
  // The order from frame 11001 would otherwise still be queued and hide that frame 11000 is one
  // too early.
  Queue.removeUnitType(UnitTypes::Terran_Barracks);
  At(11000);
  Adhoc.ensureBarracks();
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Barracks).empty());
}

TEST_F(BramixAdhocCounts, FactoriesFollowTheBasesInMechanicalPlay)
{
  Unfinished(UnitTypes::Terran_Factory, 4);
  // Two bases allow six Factories at three a base. Four are owned, so five are wanted, with shops
  // for three in four of them: 5 * 3 / 4 rounds down to 3.
  Bases.baseCount = 2;
  At(14001);
  // Outside mechanical play, never.
  Play.Mecha = false;
  // A call passes by chance one time in four, so a single false proves nothing. Forty false calls
  // in a row would happen by luck about once in 100000 runs.
  for (int i = 0; i < 40; ++i)
    EXPECT_FALSE(Adhoc.maintainFactoryCount());
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Factory).empty());
  Play.Mecha = true;
  // One chance in four a call.
  int tries = 0;
  // Stops at the first call that passes. A hundred misses in a row are practically impossible, so
  // reaching the limit means the rule is blocked, not unlucky.
  while (!Adhoc.maintainFactoryCount() && ++tries < 100)
    ;
  ASSERT_LT(tries, 100);
  EXPECT_EQ(Total(UnitTypes::Terran_Factory, 55), 5);
  EXPECT_EQ(Total(UnitTypes::Terran_Machine_Shop, 54), 3);
  EXPECT_TRUE(Traced("Building appropriate number of factories according to expansion count (5 / 6)"));
  // About a quarter of the calls, never all of them.
  int calls = 0;
  // Eighty calls at one in four give 20 on average, and the bounds leave 10 either way. The
  // Factory already queued does not stop the calls, as it is not owned yet.
  for (int i = 0; i < 80; ++i)
    calls += Adhoc.maintainFactoryCount() ? 1 : 0;
  EXPECT_GE(calls, 10);
  EXPECT_LE(calls, 30);

  // Four and two make six, the limit for two bases, so the chance no longer matters.
  Unfinished(UnitTypes::Terran_Factory, 2);
  At(14001);
  for (int i = 0; i < 40; ++i)
    EXPECT_FALSE(Adhoc.maintainFactoryCount());
}
// The first case sits exactly on the three limits, and the others miss one of them by one. No
// Armory is owned, so two queued at 56 are the sign that the call got past its gate.
TEST_F(BramixAdhocCounts, TheFleetWaitsFor280SupplyAndABankOf1200MineralsAnd900Gas)
{
  const struct
  {
    int supply, minerals, gas;
    bool runs;
  } cases[] = {{280, 1200, 900, true}, {279, 1200, 900, false}, {280, 1199, 900, false}, {280, 1200, 899, false}};
  for (const auto& test : cases)
  {
    Queue.clearQueue();
    At(7200);
    Profile.Supply = test.supply;
    GiveMoney(test.minerals, test.gas);
    Adhoc.buildLateAirFleet();
    EXPECT_EQ(Total(UnitTypes::Terran_Armory, 56) == 2, test.runs)
        << test.supply << " supply, " << test.minerals << " minerals, " << test.gas << " gas";
  }
}

TEST_F(BramixAdhocCounts, TheFleetsCountsAreQueuedOneAtATimeInTheirOrder)
{
  const UnitType order[] = {UnitTypes::Terran_Starport, UnitTypes::Terran_Control_Tower,
                            UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Physics_Lab};
  // Each step: what is added first, then the one count queued (priority 55) and its total.
  const struct
  {
    // Added to what earlier steps left. The second step, for example, brings the Starports from
    // four to five, which moves the shortage on to the Control Towers.
    std::vector<std::pair<UnitType, int>> added;
    UnitType queued;
    int total;
  } steps[] = {
      {{{UnitTypes::Terran_Armory, 1}, {UnitTypes::Terran_Starport, 4}}, UnitTypes::Terran_Starport, 6},
      {{{UnitTypes::Terran_Armory, 1}, {UnitTypes::Terran_Starport, 1}, {UnitTypes::Terran_Control_Tower, 4}},
       UnitTypes::Terran_Control_Tower, 6},
      {{{UnitTypes::Terran_Control_Tower, 1}, {UnitTypes::Terran_Science_Facility, 1}},
       UnitTypes::Terran_Science_Facility, 2},
      {{{UnitTypes::Terran_Science_Facility, 1}}, UnitTypes::Terran_Physics_Lab, 1},
      {{{UnitTypes::Terran_Physics_Lab, 1}}, UnitTypes::None, 0},
  };
  GiveMoney(3000, 3000);
  Profile.Supply = 300;
  for (const auto& step : steps)
  {
    for (const auto& [type, count] : step.added)
      Unfinished(type, count);
    Queue.clearQueue();
    At(7200);
    Adhoc.buildLateAirFleet();
    const std::string name = step.queued.getName();
    // Two Armories from the first step's one on.
    EXPECT_EQ(Total(UnitTypes::Terran_Armory, 56), &step == &steps[0] ? 2 : 0) << name;
    // The other types must have nothing at 55, which proves the call stopped at the first
    // shortage. None in the last step matches no type here, so the four totals must be 0.
    for (UnitType type : order)
      EXPECT_EQ(Total(type, 55), type == step.queued ? step.total : 0) << name << ": " << type.getName();
    // Without a finished Physics Lab the call ends there.
    EXPECT_FALSE(Adhoc.lateAirPhase) << name;
  }
}

TEST_F(BramixAdhocCounts, TheFleetsBattlecruisersStopAt389SupplyAndEachBuildingTakesItsNextWork)
{
  // The weapons are at level 3 and both researches are done, so the buildings have to fall through
  // to their next choice. Supply 388 is the last at which a Battlecruiser is still trained.
  const Fleet fleet = FleetBuildings();
  Profile.Researched = {TechTypes::Yamato_Gun, TechTypes::Cloaking_Field};
  Profile.Levels[UpgradeTypes::Terran_Ship_Weapons] = 3;
  FleetPass(388);
  EXPECT_TRUE(Adhoc.lateAirPhase);
  EXPECT_TRUE(Traced("training a BC manually"));
  // Researched already: the upgrades instead; the weapons at their top, plating in one Armory.
  EXPECT_EQ(fleet.lab->getUpgrade(), UpgradeTypes::Colossus_Reactor);
  EXPECT_EQ(fleet.tower->getUpgrade(), UpgradeTypes::Apollo_Reactor);
  EXPECT_EQ(fleet.first->getUpgrade(), UpgradeTypes::Terran_Ship_Plating);
  EXPECT_EQ(fleet.second->getUpgrade(), UpgradeTypes::None);
  EXPECT_FALSE(Traced("Upgrading ship weapons manually"));
  EXPECT_EQ(TraceCount("Upgrading ship plating manually"), 1);
}

TEST_F(BramixAdhocCounts, TheFleetsPlatingAtItsTopLeavesTheSecondArmoryIdle)
{
  // Weapons at level 2 still have one level to go and plating has none, so the first Armory takes
  // the weapons and nothing is left for the second.
  const Fleet fleet = FleetBuildings();
  Profile.Levels[UpgradeTypes::Terran_Ship_Weapons] = 2;
  Profile.Levels[UpgradeTypes::Terran_Ship_Plating] = 3;
  FleetPass(300);
  EXPECT_EQ(fleet.lab->getTech(), TechTypes::Yamato_Gun);
  EXPECT_EQ(fleet.tower->getTech(), TechTypes::Cloaking_Field);
  EXPECT_EQ(fleet.first->getUpgrade(), UpgradeTypes::Terran_Ship_Weapons);
  EXPECT_EQ(fleet.second->getUpgrade(), UpgradeTypes::None);
  EXPECT_FALSE(Traced("Upgrading ship plating manually"));
}

// An order comes when at least three are missing: 5 of 8 or 13 of 16 bring one, 6 of 8 or 14 of 16
// do not. The frame must also be a multiple of 240, so 14400 and 14640 pass and 14401 does not.
TEST_F(BramixAdhocCounts, BarracksAreKeptAtEightOrInInfantryPlayAtSixteenWithABankOf1600)
{
  // In rising counts owned.
  const struct
  {
    int owned;
    bool infantry;
    int minerals, frame;
    int queued;  // the wanted total at 55; 0 for none
  } cases[] = {
      {5, false, 1600, 14400, 8}, {5, false, 1600, 14401, 0}, {5, false, 1599, 14400, 0}, {6, false, 1600, 14400, 0},
      {6, true, 1600, 14400, 16}, {13, true, 1600, 14640, 16}, {13, true, 1599, 14640, 0}, {14, true, 1600, 14400, 0},
  };
  int owned = 0;
  for (const auto& test : cases)
  {
    // Units are only ever added, so the difference to the previous case is given; the cases must
    // therefore never fall in their owned count.
    Unfinished(UnitTypes::Terran_Barracks, test.owned - owned);
    owned = test.owned;
    Queue.clearQueue();
    Play.Infantry = test.infantry;
    GiveMoney(test.minerals, 0);
    At(test.frame);
    Adhoc.maintainBarracksCount();
    EXPECT_EQ(Total(UnitTypes::Terran_Barracks, 55), test.queued)
        << test.owned << " owned, infantry " << test.infantry << ", " << test.minerals << " minerals, frame "
        << test.frame;
  }
}

TEST_F(BramixAdhocCounts, WithoutBarracksOneIsQueuedOnTheCheckFrameAndAnEngineeringBayPastFrame10000)
{
  GiveMoney(0, 0);
  // 9840 is 41 times 240, so the Barracks check runs, and it needs no money for the first one. It
  // is still too early for the Engineering Bay.
  At(9840);
  Adhoc.maintainBarracksCount();
  EXPECT_EQ(Total(UnitTypes::Terran_Barracks, 70), 1);
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Engineering_Bay).empty());
  Queue.clearQueue();
  At(10000);
  Adhoc.ensureEngineeringBay();
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Engineering_Bay).empty());
  // 10001 is no multiple of 240, so no Barracks is queued, yet the same call orders the bay: that
  // rule does not wait for the check frame.
  At(10001);
  Adhoc.maintainBarracksCount();
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Barracks).empty());
  EXPECT_EQ(Total(UnitTypes::Terran_Engineering_Bay, 65), 1);
  // An unfinished bay is owned already.
  Queue.clearQueue();
  Unfinished(UnitTypes::Terran_Engineering_Bay, 1);
  At(10001);
  Adhoc.ensureEngineeringBay();
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Engineering_Bay).empty());
}
// Below two Factories two are wanted, then one more up to three a base, with shops for three
// in four; never before frame 14001.
TEST_F(BramixAdhocCounts, BelowTwoFactoriesTwoAreWantedThenOneMoreUpToThreeABase)
{
  Bases.baseCount = 1;
  Play.Mecha = true;
  At(14000);
  for (int i = 0; i < 40; ++i)
    EXPECT_FALSE(Adhoc.maintainFactoryCount());
  // Owned Factories go 0, 1, 2 over the cases. Shops follow the wanted total, rounded down: 2 * 3
  // / 4 gives 1 and 3 * 3 / 4 gives 2.
  const struct
  {
    int added, factories, shops;
  } cases[] = {{0, 2, 1}, {1, 2, 1}, {1, 3, 2}};
  for (const auto& c : cases)
  {
    Unfinished(UnitTypes::Terran_Factory, c.added);
    SCOPED_TRACE(Broodwar->self()->allUnitCount(UnitTypes::Terran_Factory));
    Queue.clearQueue();
    At(14001);
    int tries = 0;
    while (!Adhoc.maintainFactoryCount() && ++tries < 100)
      ;
    ASSERT_LT(tries, 100);
    EXPECT_EQ(Total(UnitTypes::Terran_Factory, 55), c.factories);
    EXPECT_EQ(Total(UnitTypes::Terran_Machine_Shop, 54), c.shops);
  }
  // The third Factory reaches the limit of three for the one base.
  Unfinished(UnitTypes::Terran_Factory, 1);
  At(14001);
  for (int i = 0; i < 40; ++i)
    EXPECT_FALSE(Adhoc.maintainFactoryCount());
}

// The only Barracks counts as flown off when lifted and more than 700 from home, edge to point;
// a second one or a landed one gets no replacement.
TEST_F(BramixAdhocCounts, TheOnlyBarracksIsFlownOffPast700FromHomeAndLifted)
{
  const Position home = Start.getHomePosition();
  // The first case meets the conditions and the others break one each: the distance, the lift, or
  // being the only one. The 2 queued is a total that includes the Barracks flown off.
  const struct
  {
    int distance;
    bool lifted, second;
    int queued;
  } cases[] = {{701, true, false, 2}, {700, true, false, 0}, {701, false, false, 0}, {701, true, true, 0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.distance << (c.lifted ? " lifted" : " landed") << (c.second ? ", a second" : ""));
    const int barracks = PlaceAtDistance(Me, UnitTypes::Terran_Barracks, home, c.distance);
    // The limit is tested to the pixel, so the placement has to be exact before the result means
    // anything.
    ASSERT_EQ(Match.unit(Me, barracks)->getDistance(home), c.distance);
    Match.world().unit(barracks).lifted = c.lifted;
    const int second = c.second ? GiveId(UnitTypes::Terran_Barracks, 2) : -1;
    Match.step(1);
    Refresh();
    Queue.clearQueue();
    At(11001);
    Adhoc.ensureBarracks();
    EXPECT_EQ(Total(UnitTypes::Terran_Barracks, 66), c.queued);
    // A Barracks left standing would count as a second one in the next case and suppress its
    // order.
    Match.world().killUnit(barracks);
    if (second >= 0)
      Match.world().killUnit(second);
    Match.step(1);
    Refresh();
  }
}

}  // namespace
