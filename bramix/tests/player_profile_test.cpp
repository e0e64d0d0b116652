// The own player's profile and resources against the fake game: the loss test, the army size,
// the research record and the resource thresholds.
#include "ProfileFixture.h"

using namespace BWAPI;

namespace
{
class BramixPlayerProfile : public ProfileFixture
{
};

// The rows pin the edges of the loss test, several in pairs that differ in one thing. At frame
// 4000 with 99 minerals and 2 workers, one Marine turns a lost match into one still on. With 450
// minerals and no worker, a Command Center does the same, and so does raising the money to 500.
TEST_F(BramixPlayerProfile, TheMatchIsLostOnlyFromFrame4000WithoutWorkersMoneyAndArmy)
{
  struct Case
  {
    int frame, minerals, workers;
    bool warUnit, commandCenter, lost;
  };
  const Case cases[] = {
      {3999, 0, 0, false, false, false}, {4000, 99, 2, false, false, true}, {4000, 99, 2, true, false, false},
      {4000, 150, 1, false, false, false}, {4000, 299, 0, false, false, true}, {4000, 450, 0, false, true, false},
      {4000, 450, 0, false, false, true}, {4000, 500, 0, false, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.frame << " " << c.minerals << " " << c.workers << " " << c.warUnit
                                      << c.commandCenter);
    // The lists outlive a row, so without clearing them a Marine or Command Center of an earlier
    // row would still count in the next.
    ownWorkers.clear();
    ownWarUnits.clear();
    ownCompletedBuildings.clear();
    for (int i = 0; i < c.workers; ++i)
      ownWorkers.push_back(&Own(UnitTypes::Terran_SCV));
    if (c.warUnit)
      ownWarUnits.push_back(&Own(UnitTypes::Terran_Marine));
    // Each row owns a completed Supply Depot, so the lost rows also show that a building of
    // another kind does not save the match.
    ownCompletedBuildings.push_back(&Own(UnitTypes::Terran_Supply_Depot));
    if (c.commandCenter)
      ownCompletedBuildings.push_back(&Own(UnitTypes::Terran_Command_Center));
    // Minerals must be set before At, since the profile answers from what it read then and not
    // from the live player.
    Me.Minerals = c.minerals;
    At(c.frame);
    EXPECT_EQ(Profile->isGameLost(), c.lost);
  }
}

// Sizes are in BWAPI supply, twice the number shown in the game: a Valkyrie is 6 less 1, so 5, and
// a Goliath adds 4 to make 9.
TEST_F(BramixPlayerProfile, TheArmySizeCountsEachValkyrieOneLessAndHoldsForTheFrame)
{
  FakeUnit& valkyrie = Own(UnitTypes::Terran_Valkyrie);
  ownWarUnits.push_back(&valkyrie);
  // The Valkyrie has to be in both lists: its supply comes through the war units, while the
  // deduction still applies when only ownUnits holds it, as the last check shows with -1.
  ownUnits.push_back(&valkyrie);
  At(10);
  EXPECT_EQ(Profile->getOwnArmySize(), 5);
  ownWarUnits.push_back(&Own(UnitTypes::Terran_Goliath));
  // The Goliath joined after the size was worked out for frame 10, so it shows only at frame 11.
  EXPECT_EQ(Profile->getOwnArmySize(), 5);
  At(11);
  EXPECT_EQ(Profile->getOwnArmySize(), 9);
  // A Valkyrie outside the war units (a position defender) only lowers the size.
  ownWarUnits.clear();
  At(12);
  EXPECT_EQ(Profile->getOwnArmySize(), -1);
}

TEST_F(BramixPlayerProfile, TheResearchRecordKeepsItsListsAndNeverFalls)
{
  Profile->onStart();
  // The size is asserted first because front() and back() on an empty list are undefined.
  ASSERT_EQ(State->guardedTechTypes.size(), 11u);
  EXPECT_EQ(State->guardedTechTypes.front(), TechTypes::Spider_Mines);
  ASSERT_EQ(State->guardedUpgradeTypes.size(), 15u);
  EXPECT_EQ(State->guardedUpgradeTypes.back(), UpgradeTypes::Terran_Infantry_Armor);

  Me.Researched = {TechTypes::Stim_Packs, TechTypes::Nuclear_Strike};
  Me.Levels[UpgradeTypes::U_238_Shells] = 2;
  Me.Levels[UpgradeTypes::Zerg_Carapace] = 3;
  At(7);  // not a multiple of 8
  EXPECT_FALSE(Profile->hasResearched(TechTypes::Stim_Packs));
  At(8);
  EXPECT_TRUE(Profile->hasResearched(TechTypes::Stim_Packs));
  EXPECT_FALSE(Profile->hasResearched(TechTypes::Nuclear_Strike));  // not tracked
  EXPECT_EQ(Profile->getUpgradeLevel(UpgradeTypes::U_238_Shells), 2);
  EXPECT_EQ(Profile->getUpgradeLevel(UpgradeTypes::Zerg_Carapace), 0);  // not tracked

  // The player now reports less than before, and frame 16 is again a multiple of 8, so the record
  // is refreshed and still has to keep the higher values.
  Me.Researched.clear();
  Me.Levels[UpgradeTypes::U_238_Shells] = 1;
  At(16);
  EXPECT_TRUE(Profile->hasResearched(TechTypes::Stim_Packs));
  EXPECT_EQ(Profile->getUpgradeLevel(UpgradeTypes::U_238_Shells), 2);
}

TEST_F(BramixPlayerProfile, ItReadsThePlayerOncePerFrameAndNamesItsWorker)
{
  Me.Minerals = 75;
  Me.Gas = 20;
  Me.Supply = 8;
  // Nothing has been read before the first At, so the minerals are 0 although the player has 75.
  EXPECT_EQ(Profile->getMinerals(), 0);
  At(1);
  Me.Minerals = 90;
  EXPECT_EQ(Profile->getMinerals(), 75);
  EXPECT_EQ(Profile->getGas(), 20);
  EXPECT_EQ(Profile->getSupplyUsed(), 8);
  EXPECT_EQ(Profile->getPlayer(), &Me);
  EXPECT_EQ(Profile->getRace(), Races::Terran);
  EXPECT_EQ(Profile->getWorkerType(), UnitTypes::Terran_SCV);
  EXPECT_EQ(Profile->getName(), "Common Manager");
  EXPECT_EQ(Profile->getShortName(), "");
  PlayerProfile orphan(nullptr);
  EXPECT_EQ(TracesWith("Invalid args to PlayerProfile()!").size(), 1u);
}

// A freed profile is not left published for the next match or test to call through.
TEST_F(BramixPlayerProfile, AFreedProfileIsNoLongerPublished)
{
  {
    // The newer profile takes over the global pointer from the fixture's own; when it goes, the
    // pointer becomes null and does not return to the fixture's.
    PlayerProfile passing(State.get());
    ASSERT_EQ(playerProfile, &passing);
  }
  EXPECT_EQ(playerProfile, nullptr);
}

TEST_F(BramixPlayerProfile, TheResourceThresholds)
{
  struct Case
  {
    int minerals, gas;
    bool over, overTriple, under, underHalf, gasOverHalf, lowGas;
  };
  // Rows sit on both sides of each bound: 1200 minerals are over at factor 1.0 and 1199 are not,
  // and factor 3.0 moves the bound to 3600. Under starts below 240, so 239 counts and 240 does
  // not. Gas is over at factor 0.5 from 300, and low below 120.
  const Case cases[] = {
      {1200, 300, true, false, false, false, true, false}, {1199, 299, false, false, false, false, false, false},
      {3600, 120, true, true, false, false, false, false}, {240, 119, false, false, false, false, false, true},
      {239, 0, false, false, true, false, false, true},    {119, 0, false, false, true, true, false, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.minerals << " " << c.gas);
    Me.Minerals = c.minerals;
    Me.Gas = c.gas;
    // Each row reuses frame 1 yet expects its own amounts, so At has to read the player again even
    // when the frame number repeats.
    At(1);
    EXPECT_EQ(Resources->hasMineralsOver(1.0), c.over);
    EXPECT_EQ(Resources->hasMineralsOver(3.0), c.overTriple);
    EXPECT_EQ(Resources->hasMineralsUnder(1.0), c.under);
    EXPECT_EQ(Resources->hasMineralsUnder(0.5), c.underHalf);
    EXPECT_EQ(Resources->hasGasOver(0.5), c.gasOverHalf);
    EXPECT_EQ(Resources->isLowOnGas(), c.lowGas);
  }
}

TEST_F(BramixPlayerProfile, TheTotalsAreGatheredLessRepairedPlusRefundedOncePerFrame)
{
  Me.Gathered = 5000;
  Me.Repaired = 200;
  Me.Refunded = 100;
  // The frame is set directly, as the totals are worked out when asked for and kept by frame
  // number. Here 5000 - 200 + 100 gives 4900, and the gas expected from the same fields is twice
  // that.
  State->frame = 30;
  EXPECT_EQ(Resources->getMineralsTotal(), 4900);
  EXPECT_EQ(Resources->getGasTotal(), 9800);
  Me.Gathered = 6000;
  EXPECT_EQ(Resources->getMineralsTotal(), 4900);
  EXPECT_EQ(Resources->getGasTotal(), 9800);
  // Only the new frame lets the 6000 gathered show: 6000 - 200 + 100 is 5900.
  State->frame = 31;
  EXPECT_EQ(Resources->getMineralsTotal(), 5900);
  EXPECT_EQ(Resources->getGasTotal(), 11800);
}
}  // namespace
