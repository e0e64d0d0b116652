// Ad-hoc unit training on Crossing: the supply and money gates, the late air phase, the Nuclear
// Silo with a missile, the Factories' Vulture share by the enemy's race, and the Marine cap.
#include "AdhocScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <utility>

using namespace BWAPI;

namespace
{
class BramixAdhocTraining : public AdhocScene
{
protected:
  // Own units placed beside the start base.
  void Army(UnitType type, int count)
  {
    for (int i = 0; i < count; ++i)
      PlaceAt(Me, type, Depot->getPosition().x() - 96, Depot->getPosition().y() + 96);
  }
  // Over many calls of the ground step without money (so nothing is trained and every
  // factory stays idle), how often it chose Vultures.
  int VultureChoices(int calls)
  {
    SceneTraces().clear();
    GiveMoney(0, 0);
    for (int i = 0; i < calls; ++i)
      Adhoc.trainGroundUnits();
    EXPECT_EQ(TraceCount("training a Vulture manually") + TraceCount("training a Tank manually"), calls);
    return TraceCount("training a Vulture manually");
  }
};

TEST_F(BramixAdhocTraining, SupplyAndMoneyGateTheTraining)
{
  Unit* factory = Give(UnitTypes::Terran_Factory, 0);
  At(7200);
  // Over 390 supply only the building counts run.
  Profile.Supply = 391;
  GiveMoney(5000, 5000);
  Adhoc.trainUnits();
  // The first Barracks at 70 gave way to the count of 8 at 55.
  EXPECT_EQ(Priorities(UnitTypes::Terran_Barracks), std::set<int>{55});
  EXPECT_EQ(Total(UnitTypes::Terran_Barracks, 55), 8);
  EXPECT_FALSE(Traced("training a Vulture manually"));

  // Short of gas only the low-gas step trains; the Dropship waits.
  Profile.Supply = 300;
  GiveMoney(600, 299);
  Adhoc.trainUnits();
  EXPECT_TRUE(Traced("training a Vulture manually"));
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Dropship).empty());
  Settle();
  ASSERT_FALSE(factory->getTrainingQueue().empty());
  EXPECT_EQ(factory->getTrainingQueue().front(), UnitTypes::Terran_Vulture);

  GiveMoney(600, 300);
  Adhoc.trainUnits();
  EXPECT_EQ(Total(UnitTypes::Terran_Dropship, 61), 1);
  EXPECT_TRUE(Adhoc.dropshipOrdered);
  EXPECT_TRUE(Traced("training a Dropship manually"));
}

TEST_F(BramixAdhocTraining, TheLateAirPhaseLeavesOutTheGroundStepsButNotVesselsAndGhosts)
{
  // Everything the fleet counts, the Physics Lab and a Science Facility completed.
  const TilePosition corner(Depot->getTilePosition().x() - 20, Depot->getTilePosition().y() - 20);
  for (UnitType type : {UnitTypes::Terran_Starport, UnitTypes::Terran_Control_Tower})
    for (int i = 0; i < 5; ++i)
      Match.placeAtTile(Me, type, corner.x(), corner.y(), false);
  Match.placeAtTile(Me, UnitTypes::Terran_Science_Facility, corner.x(), corner.y(), false);
  Give(UnitTypes::Terran_Science_Facility, 0);
  Give(UnitTypes::Terran_Physics_Lab, 1);
  Unit* factory = Give(UnitTypes::Terran_Factory, 2);
  At(7200);
  Profile.Supply = 281;
  GiveMoney(1200, 2000);
  Adhoc.trainUnits();
  EXPECT_TRUE(Adhoc.lateAirPhase);
  EXPECT_TRUE(Traced("training a BC manually"));
  EXPECT_TRUE(Traced("training a Science Vessel manually"));
  Settle();
  EXPECT_TRUE(factory->getTrainingQueue().empty());

  // At 280 the ground steps run again.
  Profile.Supply = 280;
  GiveMoney(1200, 2000);
  Adhoc.trainUnits();
  EXPECT_TRUE(Adhoc.lateAirPhase);
  Settle();
  EXPECT_FALSE(factory->getTrainingQueue().empty());
}

TEST_F(BramixAdhocTraining, ASiloHoldingAMissileGetsNoOrder)
{
  Unit* center = GiveWithAddon(UnitTypes::Terran_Command_Center, UnitTypes::Terran_Nuclear_Silo, 0);
  ASSERT_NE(center, nullptr);
  Unit* silo = center->getAddon();
  Army(UnitTypes::Terran_Ghost, 1);
  // Rich enough for a further missile beside the one held.
  GiveMoney(1400, 1000);
  const int missile = Match.place(Me, UnitTypes::Terran_Nuclear_Missile, silo->getPosition().x(), silo->getPosition().y());
  Match.world().unit(silo->getID()).status.nuke = missile;
  Settle();
  ASSERT_TRUE(silo->hasNuke());
  Adhoc.trainNuclearMissiles();
  EXPECT_FALSE(Traced("training a Nuclear Missile manually"));

  Match.world().unit(silo->getID()).status.nuke = bwsim::kNoUnit;
  Settle();
  Adhoc.trainNuclearMissiles();
  EXPECT_TRUE(Traced("training a Nuclear Missile manually"));
}

TEST_F(BramixAdhocTraining, TheVultureShareFollowsTheEnemysRace)
{
  Unit* plain = Give(UnitTypes::Terran_Factory, 0);
  Unit* withShop = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 1);
  At(9000);
  // Of 1100 draws without money, about a hundred for each eleventh of the share.
  const struct
  {
    Race race;
    int darkTemplars, zealots, air, mech, share;
  } cases[] = {
      {Races::Zerg, 0, 0, 1, 0, 2},     {Races::Protoss, 0, 6, 1, 0, 5},  {Races::Protoss, 2, 5, 1, 0, 7},
      {Races::Protoss, 5, 6, 1, 0, 7},  {Races::Protoss, 5, 7, 1, 0, 8},  {Races::Terran, 0, 0, 0, 0, 2},
      {Races::Terran, 0, 0, 1, 1, 3},   {Races::Terran, 0, 0, 1, 2, 2},
  };
  for (const auto& c : cases)
  {
    Enemies.setEnemyRace(c.race);
    Threats.Counts[UnitTypes::Protoss_Dark_Templar] = c.darkTemplars;
    Threats.Counts[UnitTypes::Protoss_Zealot] = c.zealots;
    Threats.Air = c.air;
    Threats.Mech = c.mech;
    const int vultures = VultureChoices(1100);
    EXPECT_NEAR(vultures, 100 * c.share, 55) << c.race.getName() << " with " << c.darkTemplars << " Dark Templars, "
                                             << c.zealots << " Zealots, air " << c.air << ", mech " << c.mech;
  }
  Threats.Air = 0;
  Threats.Mech = 0;

  // Vultures go to both idle factories, a tank only to the one with a shop.
  GiveMoney(1000, 1000);
  SceneTraces().clear();
  Adhoc.trainGroundUnits();
  Settle();
  if (Traced("training a Vulture manually"))
  {
    ASSERT_FALSE(plain->getTrainingQueue().empty());
    EXPECT_EQ(plain->getTrainingQueue().front(), UnitTypes::Terran_Vulture);
    ASSERT_FALSE(withShop->getTrainingQueue().empty());
    EXPECT_EQ(withShop->getTrainingQueue().front(), UnitTypes::Terran_Vulture);
  }
  else
  {
    EXPECT_TRUE(plain->getTrainingQueue().empty());
    ASSERT_FALSE(withShop->getTrainingQueue().empty());
    EXPECT_EQ(withShop->getTrainingQueue().front(), UnitTypes::Terran_Siege_Tank_Tank_Mode);
  }
}

TEST_F(BramixAdhocTraining, AHighAirThreatMostlyCallsForGoliathsUnlessInfantryWasTrained)
{
  Give(UnitTypes::Terran_Armory, 0);
  Give(UnitTypes::Terran_Factory, 1);
  Threats.Air = 4;
  At(9000);
  GiveMoney(0, 0);
  int wanted = 0;
  for (int i = 0; i < 400; ++i)
  {
    Adhoc.trainAntiAir();
    wanted += Adhoc.antiAirWanted;
  }
  // One draw in ten keeps the ground units, one in four of the rest looks further.
  EXPECT_GT(wanted, 300);
  EXPECT_LT(wanted, 380);
  EXPECT_EQ(TraceCount("training a Goliath manually"), wanted);

  Adhoc.infantryTrained = true;
  for (int i = 0; i < 40; ++i)
  {
    Adhoc.trainAntiAir();
    EXPECT_FALSE(Adhoc.antiAirWanted);
  }
}

TEST_F(BramixAdhocTraining, TheAntiAirTossFollowsTheThreatsAndTheEnemysRace)
{
  struct Case
  {
    Race race;
    int air, drop, lurkers;
    bool groundBlocked;  // neither Vultures nor tanks allowed
    double chance;       // of anti-air in one call
  };
  const Case cases[] = {
      // A drop threat alone: one in ten keeps the ground units, the race's draw decides the rest.
      {Races::Zerg, 0, 1, 0, false, 0.9 / 6},
      // Four Lurkers keep the ground units two times in three; air 1 then one in six, else the race's.
      {Races::Zerg, 1, 0, 4, false, 0.9 / 3 * (1.0 / 6 + 5.0 / 6 / 6)},
      // Without threats and ground units only the race's draw.
      {Races::Terran, 0, 0, 0, true, 1.0 / 3},
      {Races::Protoss, 0, 0, 0, true, 1.0 / 8},
      {Races::Zerg, 0, 0, 0, true, 1.0 / 6},
      // A strong air threat: three in four at 4, then two in three at 3; half at 2 without
      // Lurkers; one in six at 1; the race's draw last.
      {Races::Protoss, 4, 0, 1, true, 0.75 + 0.25 * (2.0 / 3 + 1.0 / 3 * (1.0 / 6 + 5.0 / 6 / 8))},
      {Races::Protoss, 3, 0, 1, true, 2.0 / 3 + 1.0 / 3 * (1.0 / 6 + 5.0 / 6 / 8)},
      {Races::Protoss, 2, 0, 0, true, 0.5 + 0.5 * (1.0 / 6 + 5.0 / 6 / 8)},
      {Races::Protoss, 2, 0, 1, true, 1.0 / 6 + 5.0 / 6 / 8},
  };
  At(9000);
  GiveMoney(0, 100);
  bool blocked = false;
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.race.getName() + " " + std::to_string(test.air) + " " + std::to_string(test.drop));
    if (test.groundBlocked && !blocked)
    {
      blocked = true;
      // The queue's gate holds both back against a strong air threat while the anti-air is weak.
      Give(UnitTypes::Terran_Armory, 0);
      Unit* mutalisk = PlaceAt(Foe, UnitTypes::Zerg_Mutalisk, Depot->getPosition().x() + 64, Depot->getPosition().y());
      ASSERT_NE(mutalisk, nullptr);
      EnemyStrategy.onUnitShow(mutalisk);
      At(9000);
    }
    ASSERT_EQ(Queue.isUnitTypeAllowed(UnitTypes::Terran_Vulture), !test.groundBlocked);
    ASSERT_EQ(Queue.isUnitTypeAllowed(UnitTypes::Terran_Siege_Tank_Tank_Mode), !test.groundBlocked);
    Enemies.setEnemyRace(test.race);
    Threats.Air = test.air;
    Threats.Drop = test.drop;
    Threats.Counts[UnitTypes::Zerg_Lurker] = test.lurkers;
    const int calls = 48000;
    int wanted = 0;
    for (int i = 0; i < calls; ++i)
    {
      Adhoc.trainAntiAir();
      wanted += Adhoc.antiAirWanted;
    }
    // Four and a half standard deviations either way.
    const double spread = 4.5 * std::sqrt(calls * test.chance * (1 - test.chance));
    EXPECT_NEAR(wanted, calls * test.chance, spread);
  }
}

TEST_F(BramixAdhocTraining, TheMarineBranchStopsAt25Marines)
{
  Unit* barracks = Give(UnitTypes::Terran_Barracks, 0);
  // Supply for the 24 Marines and the one the Barracks is told to train.
  for (int i = 0; i < 5; ++i)
    Give(UnitTypes::Terran_Supply_Depot, 1);
  Army(UnitTypes::Terran_Marine, 24);
  GiveMoney(1000, 0);
  At(9000);
  Adhoc.trainGroundUnits();
  EXPECT_TRUE(Traced("training a Marine manually"));
  Settle();
  ASSERT_FALSE(barracks->getTrainingQueue().empty());
  EXPECT_EQ(barracks->getTrainingQueue().front(), UnitTypes::Terran_Marine);

  Match.world().unit(barracks->getID()).queueSize = 0;
  Army(UnitTypes::Terran_Marine, 1);
  SceneTraces().clear();
  Adhoc.trainGroundUnits();
  EXPECT_FALSE(Traced("training a Marine manually"));
}
TEST_F(BramixAdhocTraining, GhostsAreTrainedOnlyWhenRichInGasOrWithLockdownALargeSupplyAndTenWarUnits)
{
  Unit* barracks = Give(UnitTypes::Terran_Barracks, 0);
  GiveWithAddon(UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Covert_Ops, 1);
  Give(UnitTypes::Terran_Academy, 2);
  for (int i = 0; i < 3; ++i)
    Give(UnitTypes::Terran_Supply_Depot, 2);
  Enemies.setEnemyRace(Races::Protoss);
  Profile.Researched.insert(TechTypes::Lockdown);
  struct Case
  {
    int warUnits, supply, gas;
    bool trains;
  };
  // In rising army sizes; rich in minerals the queue's gate is open, and 799 gas is no need.
  const Case cases[] = {{9, 220, 799, false}, {10, 219, 799, false}, {10, 220, 799, true}};
  for (const Case& test : cases)
  {
    Army(UnitTypes::Terran_Marine, test.warUnits - static_cast<int>(ownWarUnits.size()));
    Profile.Supply = test.supply;
    GiveMoney(1300, test.gas);
    At(13000);
    SceneTraces().clear();
    Adhoc.trainGhosts();
    EXPECT_EQ(Traced("training a Ghost manually"), test.trains)
        << test.warUnits << " war units, " << test.supply << " supply, " << test.gas << " gas";
  }
  Settle();
  ASSERT_FALSE(barracks->getTrainingQueue().empty());
  EXPECT_EQ(barracks->getTrainingQueue().front(), UnitTypes::Terran_Ghost);

  // Without Lockdown 800 gas is need enough, but never against Zerg.
  Profile.Researched.clear();
  Profile.Supply = 0;
  GiveMoney(1300, 800);
  SceneTraces().clear();
  Adhoc.trainGhosts();
  EXPECT_TRUE(Traced("training a Ghost manually"));
  Enemies.setEnemyRace(Races::Zerg);
  SceneTraces().clear();
  Adhoc.trainGhosts();
  EXPECT_FALSE(Traced("training a Ghost manually"));
}
TEST_F(BramixAdhocTraining, LowOnGasTheTossPicksVulturesOrInfantryAndALoneBarracksLeavesTheFactoryVultures)
{
  Give(UnitTypes::Terran_Factory, 0);
  const int second = GiveId(UnitTypes::Terran_Barracks, 1);
  Give(UnitTypes::Terran_Barracks, 2);
  At(9000);
  GiveMoney(0, 0);
  // Over many calls without money, so every producer stays idle: the Vulture and Marine orders.
  const auto choices = [&](int calls) {
    SceneTraces().clear();
    for (int i = 0; i < calls; ++i)
      Adhoc.trainWithLowGas();
    return std::make_pair(TraceCount("training a Vulture manually"), TraceCount("training a Marine manually"));
  };
  const int calls = 2000;
  // Vultures one time in four against Zerg, three in four else; infantry the rest.
  Enemies.setEnemyRace(Races::Zerg);
  auto [vultures, marines] = choices(calls);
  EXPECT_NEAR(vultures, calls / 4, 120);
  EXPECT_EQ(vultures + marines, calls);
  Enemies.setEnemyRace(Races::Protoss);
  std::tie(vultures, marines) = choices(calls);
  EXPECT_NEAR(vultures, calls * 3 / 4, 120);
  EXPECT_EQ(vultures + marines, calls);

  // One landed Barracks: the Factory trains Vultures after the infantry too.
  Enemies.setEnemyRace(Races::Zerg);
  Match.world().unit(second).lifted = true;
  std::tie(vultures, marines) = choices(calls);
  EXPECT_NEAR(marines, calls * 3 / 4, 120);
  EXPECT_EQ(vultures, calls);
  Match.world().unit(second).lifted = false;

  // The infantry at its limit, 24 Marines and 6 Firebats: Vultures always, unless the army still
  // wants infantry.
  Army(UnitTypes::Terran_Marine, 24);
  Army(UnitTypes::Terran_Firebat, 5);
  EXPECT_NEAR(choices(calls).first, calls / 4, 120);
  Army(UnitTypes::Terran_Firebat, 1);
  EXPECT_EQ(choices(calls), std::make_pair(calls, 0));
  Play.Infantry = true;
  std::tie(vultures, marines) = choices(calls);
  EXPECT_NEAR(vultures, calls / 4, 120);
  // The army's infantry order, then the idle Barracks'.
  EXPECT_EQ(marines, 2 * (calls - vultures));
}
TEST_F(BramixAdhocTraining, GhostsNeedACompletedCovertOpsAndStopAtNine)
{
  Give(UnitTypes::Terran_Barracks, 0);
  Enemies.setEnemyRace(Races::Protoss);
  GiveMoney(1300, 800);
  At(13000);
  const auto trains = [&] {
    SceneTraces().clear();
    Adhoc.trainGhosts();
    return Traced("training a Ghost manually");
  };
  EXPECT_FALSE(trains());
  GiveWithAddon(UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Covert_Ops, 1);
  EXPECT_TRUE(trains());
  Army(UnitTypes::Terran_Ghost, 8);
  EXPECT_TRUE(trains());
  Army(UnitTypes::Terran_Ghost, 1);
  EXPECT_FALSE(trains());
}
TEST_F(BramixAdhocTraining, VesselsComeWithMuchGasOrEightWarUnitsAndTheRacesSpellAtItsSupply)
{
  const auto trains = [&](Race race, int supply, std::set<TechType> researched, int gas) {
    Enemies.setEnemyRace(race);
    Profile.Supply = supply;
    Profile.Researched = std::move(researched);
    GiveMoney(1000, gas);
    At(13000);
    SceneTraces().clear();
    Adhoc.trainScienceVessels();
    return Traced("training a Science Vessel manually");
  };
  // Without a Science Facility never.
  EXPECT_FALSE(trains(Races::Terran, 300, {}, 800));
  Give(UnitTypes::Terran_Science_Facility, 0);
  EXPECT_TRUE(trains(Races::Terran, 0, {}, 800));
  EXPECT_FALSE(trains(Races::Terran, 300, {TechTypes::EMP_Shockwave}, 799));
  Army(UnitTypes::Terran_Vulture, 8);
  EXPECT_FALSE(trains(Races::Terran, 300, {TechTypes::EMP_Shockwave}, 799));
  Army(UnitTypes::Terran_Marine, 7);
  EXPECT_FALSE(trains(Races::Terran, 300, {TechTypes::EMP_Shockwave}, 799));
  Army(UnitTypes::Terran_Marine, 1);
  const struct
  {
    Race race;
    int supply;
    TechType spell;
    bool trains;
  } cases[] = {
      {Races::Terran, 260, TechTypes::EMP_Shockwave, true},     {Races::Terran, 259, TechTypes::EMP_Shockwave, false},
      {Races::Terran, 260, TechTypes::Irradiate, false},        {Races::Protoss, 220, TechTypes::EMP_Shockwave, true},
      {Races::Protoss, 219, TechTypes::EMP_Shockwave, false},   {Races::Protoss, 220, TechTypes::Irradiate, false},
      {Races::Zerg, 160, TechTypes::Irradiate, true},           {Races::Zerg, 159, TechTypes::Irradiate, false},
      {Races::Zerg, 160, TechTypes::EMP_Shockwave, false},
  };
  for (const auto& test : cases)
    EXPECT_EQ(trains(test.race, test.supply, {test.spell}, 799), test.trains)
        << test.race.getName() << " at " << test.supply << " with " << test.spell.getName();
  // Seven Vessels are enough.
  Army(UnitTypes::Terran_Science_Vessel, 6);
  EXPECT_TRUE(trains(Races::Terran, 0, {}, 800));
  Army(UnitTypes::Terran_Science_Vessel, 1);
  EXPECT_FALSE(trains(Races::Terran, 0, {}, 800));
}

TEST_F(BramixAdhocTraining, TheDropshipWaitsFor300SupplyAndNoneOwnedAndTheMissileForAGhostAndAtMost384)
{
  GiveMoney(1400, 1000);
  At(13000);
  const auto dropship = [&](int supply) {
    Queue.clearQueue();
    Profile.Supply = supply;
    Adhoc.trainDropship();
    return Total(UnitTypes::Terran_Dropship, 61) == 1 && Adhoc.dropshipOrdered;
  };
  EXPECT_FALSE(dropship(299));
  EXPECT_TRUE(dropship(300));
  // Held back by the queue's gate.
  GiveMoney(1000, 500);
  State->guardedUnitTypes.push_back(UnitTypes::Terran_Dropship);
  State->firstMinMinerals[UnitTypes::Terran_Dropship] = 5000;
  State->firstMinArmy[UnitTypes::Terran_Dropship] = 1000;
  EXPECT_FALSE(dropship(300));
  GiveMoney(1400, 1000);
  EXPECT_TRUE(dropship(300));
  Army(UnitTypes::Terran_Dropship, 1);
  EXPECT_FALSE(dropship(300));
  EXPECT_FALSE(Adhoc.dropshipOrdered);

  GiveWithAddon(UnitTypes::Terran_Command_Center, UnitTypes::Terran_Nuclear_Silo, 0);
  const auto missile = [&](int supply) {
    Profile.Supply = supply;
    SceneTraces().clear();
    Adhoc.trainNuclearMissiles();
    return Traced("training a Nuclear Missile manually");
  };
  EXPECT_FALSE(missile(300));
  Army(UnitTypes::Terran_Ghost, 1);
  EXPECT_TRUE(missile(384));
  EXPECT_FALSE(missile(385));
}

// With anti-air wanted, one call in five puts an idle Starport with its Control Tower to a
// Wraith, unless a Dropship was just ordered or Hydralisks are about; the rest go to Goliaths.
TEST_F(BramixAdhocTraining, AnIdleTowerStarportTakesAFifthOfTheAntiAirAsWraiths)
{
  Give(UnitTypes::Terran_Armory, 0);
  Give(UnitTypes::Terran_Factory, 1);
  Unit* starport = GiveWithAddon(UnitTypes::Terran_Starport, UnitTypes::Terran_Control_Tower, 2);
  ASSERT_NE(starport, nullptr);
  Threats.Air = 4;
  At(9000);
  // Rich, so that the queue's gate lets the Wraith pass.
  GiveMoney(1300, 700);
  ASSERT_TRUE(Queue.isUnitTypeAllowed(UnitTypes::Terran_Wraith));
  // Of the calls that wanted anti-air, the share of Wraiths; before each the Starport is idle
  // and the money as given.
  const auto wraithShare = [&] {
    SceneTraces().clear();
    int wanted = 0;
    int wraiths = 0;
    for (int i = 0; i < 8000; ++i)
    {
      GiveMoney(1300, 700);
      Adhoc.trainAntiAir();
      wanted += Adhoc.antiAirWanted;
      if (TraceCount("training a Wraith manually") > wraiths)
      {
        ++wraiths;
        Settle();
        Match.world().unit(starport->getID()).queueSize = 0;
      }
    }
    EXPECT_GT(wanted, 6000);
    EXPECT_EQ(wraiths + TraceCount("training a Goliath manually"), wanted);
    return static_cast<double>(wraiths) / wanted;
  };
  // Four and a half standard deviations either way.
  EXPECT_NEAR(wraithShare(), 0.2, 0.022);
  Threats.Counts[UnitTypes::Zerg_Hydralisk] = 1;
  EXPECT_EQ(wraithShare(), 0);
  Threats.Counts[UnitTypes::Zerg_Hydralisk] = 0;
  Adhoc.dropshipOrdered = true;
  EXPECT_EQ(wraithShare(), 0);
  // A Starport with something in training is not idle.
  Adhoc.dropshipOrdered = false;
  auto& inTraining = Match.world().unit(starport->getID());
  inTraining.queue[0] = UnitTypes::Terran_Wraith;
  inTraining.queueSize = 1;
  inTraining.remainingTrainTime = UnitTypes::Terran_Wraith.buildTime();
  Settle();
  ASSERT_FALSE(starport->getTrainingQueue().empty());
  EXPECT_EQ(wraithShare(), 0);
}

}  // namespace
