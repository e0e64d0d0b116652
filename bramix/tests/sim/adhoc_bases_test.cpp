// The ad-hoc buildings near each Command Center on Crossing: the Comsat Station or Nuclear
// Silo, the danger stop, Refineries, the late Factories and Machine Shops, the Bunker at a second
// base and the Missile Turrets.
#include "AdhocScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
class BramixAdhocBases : public AdhocScene
{
protected:
  void Pass(int frame)
  {
    At(frame);
    Adhoc.buildProductionBuildings();
  }
  // An Engineering Bay, an air threat and a Command Center at the natural; the Command Center.
  Unit* TurretsWantedAtTheNatural()
  {
    Give(UnitTypes::Terran_Engineering_Bay, 0);
    Threats.Air = 1;
    return PlaceAtTile(Me, UnitTypes::Terran_Command_Center, Natural->getTilePosition().x(),
                       Natural->getTilePosition().y());
  }
  // A Barracks, ten workers, a home base that waits and a Command Center at the natural; the
  // Command Center.
  Unit* BunkerWantedAtTheNatural()
  {
    Give(UnitTypes::Terran_Barracks, 0);
    Unit* center = PlaceAtTile(Me, UnitTypes::Terran_Command_Center, Natural->getTilePosition().x(),
                               Natural->getTilePosition().y());
    while (ownWorkers.size() < 10)
    {
      Match.place(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() - 64, Depot->getPosition().y() + 80);
      Match.step(1);
      Refresh();
    }
    Play.ArmyReady = false;
    return center;
  }
  TilePosition DepotCenterTile() const
  {
    return TilePosition(Depot->getPosition().x() / 32, Depot->getPosition().y() / 32);
  }
};

TEST_F(BramixAdhocBases, TheFirstComsatStationAt90LaterOnesAt69AndASiloWhenGoingNuclear)
{
  Give(UnitTypes::Terran_Academy, 0);
  GiveMoney(100, 0);
  Pass(7000);
  EXPECT_EQ(Extra(UnitTypes::Terran_Comsat_Station, 90, Depot->getTilePosition()), 1);

  Unfinished(UnitTypes::Terran_Comsat_Station, 1);
  Pass(7240);
  EXPECT_EQ(Extra(UnitTypes::Terran_Comsat_Station, 69, Depot->getTilePosition()), 1);

  Unfinished(UnitTypes::Terran_Comsat_Station, 1);
  GiveWithAddon(UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Covert_Ops, 1);
  State->goNuclear = 1;
  GiveMoney(250, 180);
  Pass(7480);
  EXPECT_EQ(Extra(UnitTypes::Terran_Nuclear_Silo, 69, Depot->getTilePosition()), 1);
  EXPECT_EQ(Extra(UnitTypes::Terran_Comsat_Station, 69), 1);
  EXPECT_TRUE(Traced("Time to build a new NUCLEAR SILO near Command Center"));
}

// A later Comsat Station's place goes to a Silo only with the nuclear plan, 250 minerals, 180 gas,
// two Comsat Stations, fewer than three Silos and a completed Covert Ops.
TEST_F(BramixAdhocBases, ASiloTakesALaterComsatsPlaceOnlyWithEachOfItsConditionsMet)
{
  const UnitType comsat = UnitTypes::Terran_Comsat_Station, silo = UnitTypes::Terran_Nuclear_Silo;
  Give(UnitTypes::Terran_Academy, 0);
  Unfinished(comsat, 1);
  // The second out of the way too, to be killed.
  const int secondComsat =
      Match.placeAtTile(Me, comsat, Depot->getTilePosition().x() - 20, Depot->getTilePosition().y() - 20, false);
  Unfinished(UnitTypes::Terran_Covert_Ops, 1);
  Unfinished(silo, 2);
  const auto siloOrdered = [&](int goNuclear, int minerals, int gas) {
    Queue.clearQueue();
    State->goNuclear = goNuclear;
    GiveMoney(minerals, gas);
    Pass(7480);
    const int silos = Extra(silo, 69, Depot->getTilePosition());
    EXPECT_EQ(silos + Extra(comsat, 69, Depot->getTilePosition()), 1);
    return silos == 1;
  };
  EXPECT_FALSE(siloOrdered(1, 250, 180));  // the Covert Ops unfinished
  GiveWithAddon(UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Covert_Ops, 1);
  const struct
  {
    int goNuclear, minerals, gas;
    bool silo;
  } cases[] = {{1, 250, 180, true}, {0, 250, 180, false}, {1, 249, 180, false}, {1, 250, 179, false}};
  for (const auto& c : cases)
    EXPECT_EQ(siloOrdered(c.goNuclear, c.minerals, c.gas), c.silo)
        << c.goNuclear << " " << c.minerals << " " << c.gas;
  Match.world().killUnit(secondComsat);
  Match.step(1);
  EXPECT_FALSE(siloOrdered(1, 250, 180));  // one Comsat Station
  Unfinished(comsat, 1);
  Unfinished(silo, 1);
  EXPECT_FALSE(siloOrdered(1, 250, 180));  // three Silos
}

TEST_F(BramixAdhocBases, RefineriesOnFreeGeysersAndAnEnemyNearbyLeavesOnlyTheAddOn)
{
  Give(UnitTypes::Terran_Academy, 0);
  const UnitGroup near = getGeysers().inRadius(352, false, Depot->getPosition());
  ASSERT_FALSE(near.empty());
  // Refineries wait for 220 minerals.
  GiveMoney(219, 0);
  Pass(6760);
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Refinery).empty());
  GiveMoney(220, 0);
  Pass(7000);
  for (Unit* geyser : near)
    EXPECT_EQ(Extra(UnitTypes::Terran_Refinery, 65, geyser->getTilePosition()), 1);

  // A geyser with a Refinery task gets none.
  Queue.clearQueue();
  ASSERT_TRUE(Construction.build(UnitTypes::Terran_Refinery, near[0]->getTilePosition()));
  Pass(7240);
  EXPECT_EQ(Extra(UnitTypes::Terran_Refinery, 65, near[0]->getTilePosition()), 0);

  Queue.clearQueue();
  ASSERT_NE(PlaceAt(Foe, UnitTypes::Protoss_Zealot, Depot->getPosition().x() + 300, Depot->getPosition().y()), nullptr);
  Pass(7480);
  EXPECT_EQ(Extra(UnitTypes::Terran_Comsat_Station, 90), 1);
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Refinery).empty());
}

TEST_F(BramixAdhocBases, LateFactoriesStopAtTwelveAndMachineShopsFollowThem)
{
  Profile.Supply = 220;
  GiveMoney(600, 600);
  Unfinished(UnitTypes::Terran_Factory, 2);
  Pass(16001);
  EXPECT_EQ(Extra(UnitTypes::Terran_Factory, 65), 1);
  EXPECT_TRUE(Traced("Time to build a new FACTORY near Command Center"));
  EXPECT_EQ(Extra(UnitTypes::Terran_Machine_Shop, 65), 1);

  Queue.clearQueue();
  Unfinished(UnitTypes::Terran_Factory, 10);
  Unfinished(UnitTypes::Terran_Machine_Shop, 7);
  Pass(17601);
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Factory).empty());
  EXPECT_EQ(Extra(UnitTypes::Terran_Machine_Shop, 65), 1);
  Queue.clearQueue();
  Unfinished(UnitTypes::Terran_Machine_Shop, 1);
  Pass(19201);
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Machine_Shop).empty());
}

TEST_F(BramixAdhocBases, ALateFactoryNeedsFrame16001Supply220And600MineralsAnd600Gas)
{
  const struct
  {
    int frame, supply, minerals, gas, factories;
  } cases[] = {{16001, 220, 600, 600, 1}, {16000, 220, 600, 600, 0}, {16001, 219, 600, 600, 0},
               {16001, 220, 599, 600, 0}, {16001, 220, 600, 599, 0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.frame << " " << c.supply << " " << c.minerals << "/" << c.gas);
    Queue.clearQueue();
    Adhoc.baseFactoryFrames.clear();
    Profile.Supply = c.supply;
    GiveMoney(c.minerals, c.gas);
    Pass(c.frame);
    EXPECT_EQ(Extra(UnitTypes::Terran_Factory, 65), c.factories);
  }
}

TEST_F(BramixAdhocBases, ASecondBaseGetsABunkerAgainstZergSoonerThanAgainstTerran)
{
  ASSERT_NE(Natural, nullptr);
  Give(UnitTypes::Terran_Barracks, 0);
  PlaceAtTile(Me, UnitTypes::Terran_Command_Center, Natural->getTilePosition().x(), Natural->getTilePosition().y());
  for (int i = 0; i < 6; ++i)
    PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() - 64, Depot->getPosition().y() + 80);
  Play.ArmyReady = false;  // the home base waits
  const struct
  {
    Race race;
    int minerals;
    int bunkers;
  } cases[] = {{Races::Zerg, 330, 1}, {Races::Terran, 330, 0}, {Races::Terran, 1200, 1}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.race.getName() + " " + std::to_string(c.minerals));
    Enemies.setEnemyRace(c.race);
    Queue.clearQueue();
    Adhoc.baseBunkerFrames.clear();
    GiveMoney(c.minerals, 0);
    Pass(12001);
    EXPECT_EQ(Extra(UnitTypes::Terran_Bunker, 72), c.bunkers);
  }
}

// A second base's Bunker waits for frame 12001, ten workers, 320 minerals (1200 against Protoss
// or Terran) and 1600 frames since its last; with one Bunker by its depot, for 1800 minerals.
TEST_F(BramixAdhocBases, ASecondBasesBunkerWaitsForItsFrameWorkersMineralsAndTheLastOnesTime)
{
  ASSERT_NE(Natural, nullptr);
  Unit* center = BunkerWantedAtTheNatural();
  ASSERT_NE(center, nullptr);
  const auto bunkers = [this](Race race, int minerals, int frame, bool fresh = true) {
    Enemies.setEnemyRace(race);
    Queue.clearQueue();
    if (fresh)
      Adhoc.baseBunkerFrames.clear();
    GiveMoney(minerals, 0);
    Pass(frame);
    return Extra(UnitTypes::Terran_Bunker, 72);
  };
  const struct
  {
    Race race;
    int minerals, frame, bunkers;
  } cases[] = {{Races::Zerg, 320, 12001, 1},     {Races::Zerg, 320, 12000, 0},     {Races::Zerg, 319, 12001, 0},
               {Races::Protoss, 1199, 12001, 0}, {Races::Protoss, 1200, 12001, 1}, {Races::Terran, 1199, 12001, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(bunkers(c.race, c.minerals, c.frame), c.bunkers)
        << c.race.getName() << " " << c.minerals << " at " << c.frame;
  ASSERT_EQ(bunkers(Races::Zerg, 320, 12001), 1);
  EXPECT_EQ(bunkers(Races::Zerg, 320, 13600, false), 0);
  EXPECT_EQ(bunkers(Races::Zerg, 320, 13601, false), 1);

  Match.world().killUnit(ownWorkers[0]->getID());
  Match.step(1);
  EXPECT_EQ(bunkers(Races::Zerg, 320, 12001), 0);  // nine workers
  Match.place(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() - 64, Depot->getPosition().y() + 80);
  ASSERT_NE(PlaceAt(Me, UnitTypes::Terran_Bunker, center->getPosition().x() - 100, center->getPosition().y() + 120),
            nullptr);
  EXPECT_EQ(bunkers(Races::Zerg, 1799, 12001), 0);
  EXPECT_EQ(bunkers(Races::Zerg, 1800, 12001), 1);
}

TEST_F(BramixAdhocBases, TurretsWithoutABaseGoInPairsAtTheBaseTileUpToFourOrSixWhenRich)
{
  Give(UnitTypes::Terran_Engineering_Bay, 0);
  Threats.Air = 1;
  // Each pass after the one before; 1200 frames apart or more, a pair more up to the cap.
  const struct
  {
    int frame, minerals, turrets;
  } cases[] = {{12001, 320, 2},  {12240, 320, 2},  {13201, 320, 4},  {14401, 320, 4},
               {15601, 1799, 4}, {16801, 1800, 6}, {18001, 1800, 6}};
  for (const auto& c : cases)
  {
    GiveMoney(c.minerals, 0);
    Pass(c.frame);
    EXPECT_EQ(Extra(UnitTypes::Terran_Missile_Turret, 72, DepotCenterTile()), c.turrets)
        << c.minerals << " at " << c.frame;
  }
}

// A bank of 1800 minerals lets the pairs go on to six; at home a fourth turret in the region
// ends them.
TEST_F(BramixAdhocBases, RichTurretsWithoutABaseGoUpToSixUntilFourStandAtHome)
{
  Give(UnitTypes::Terran_Engineering_Bay, 0);
  Threats.Air = 1;
  // The turrets queued after each of four passes 1200 frames apart.
  const struct
  {
    int minerals, queued[4];
  } cases[] = {{1799, {2, 4, 4, 4}}, {1800, {2, 4, 6, 6}}};
  for (const auto& c : cases)
  {
    Queue.clearQueue();
    Adhoc.baseTurretFrames.clear();
    GiveMoney(c.minerals, 0);
    for (int pass = 0; pass < 4; ++pass)
    {
      Pass(12001 + 1200 * pass);
      EXPECT_EQ(Extra(UnitTypes::Terran_Missile_Turret, 72, DepotCenterTile()), c.queued[pass])
          << c.minerals << " minerals, pass " << pass;
    }
  }
  for (int turrets = 1; turrets <= 4; ++turrets)
  {
    Unit* turret = PlaceAt(Me, UnitTypes::Terran_Missile_Turret, Depot->getPosition().x() - 160 + 64 * turrets,
                           Depot->getPosition().y() + 160);
    ASSERT_NE(turret, nullptr);
    ASSERT_EQ(BWTA::getRegion(turret->getPosition()), Start.getHomeRegion());
    Queue.clearQueue();
    Adhoc.baseTurretFrames.clear();
    GiveMoney(320, 0);
    Pass(12001);
    EXPECT_EQ(Extra(UnitTypes::Terran_Missile_Turret, 72, DepotCenterTile()), turrets < 4 ? 2 : 0)
        << turrets << " turrets at home";
  }
}

// Turrets wait for frame 12001, 320 minerals and a completed Engineering Bay, and for an air or
// drop threat, a cloak threat of two, or 1200 minerals.
TEST_F(BramixAdhocBases, TurretsWaitForTheirFrameMineralsABayAndAThreatOrRiches)
{
  const auto turrets = [this](int frame, int minerals, int air, int drop, int cloak) {
    Threats.Air = air;
    Threats.Drop = drop;
    Threats.Cloak = cloak;
    Queue.clearQueue();
    Adhoc.baseTurretFrames.clear();
    GiveMoney(minerals, 0);
    Pass(frame);
    return Extra(UnitTypes::Terran_Missile_Turret, 72, DepotCenterTile());
  };
  Give(UnitTypes::Terran_Engineering_Bay, 0, false);
  EXPECT_EQ(turrets(12001, 320, 1, 0, 0), 0);  // the Bay unfinished
  Give(UnitTypes::Terran_Engineering_Bay, 1);
  const struct
  {
    int frame, minerals, air, drop, cloak, turrets;
  } cases[] = {{12001, 320, 1, 0, 0, 2},  {12000, 320, 1, 0, 0, 0}, {12001, 319, 1, 0, 0, 0},
               {12001, 320, 0, 0, 0, 0},  {12001, 320, 0, 1, 0, 2}, {12001, 320, 0, 0, 2, 2},
               {12001, 320, 0, 0, 1, 0},  {12001, 1200, 0, 0, 0, 2}, {12001, 1199, 0, 0, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(turrets(c.frame, c.minerals, c.air, c.drop, c.cloak), c.turrets)
        << c.minerals << " at " << c.frame << ", threats " << c.air << c.drop << c.cloak;
}

TEST_F(BramixAdhocBases, AwayFromHomeTurretsGoUnderTwoNearTheDepotAndUnderFourWhenRich)
{
  Unit* center = TurretsWantedAtTheNatural();
  ASSERT_NE(center, nullptr);
  const TilePosition baseTile(Natural->getPosition().x() / 32, Natural->getPosition().y() / 32);
  // Each row adds one turret near the Command Center.
  const struct
  {
    int minerals, queued;
  } cases[] = {{320, 2}, {320, 0}, {1800, 2}, {1800, 0}};
  int turrets = 0;
  for (const auto& c : cases)
  {
    ++turrets;
    PlaceAt(Me, UnitTypes::Terran_Missile_Turret, center->getPosition().x() - 160 + 64 * turrets,
            center->getPosition().y() + 128);
    SCOPED_TRACE(std::to_string(turrets) + " turrets, " + std::to_string(c.minerals) + " minerals");
    Queue.clearQueue();
    Adhoc.baseTurretFrames.clear();
    GiveMoney(c.minerals, 0);
    Pass(12001);
    EXPECT_EQ(Extra(UnitTypes::Terran_Missile_Turret, 72, baseTile), c.queued);
  }
}

TEST_F(BramixAdhocBases, AWorkingBasesTurretsGoOnTheDefenseSpotTheDefenseManagerKeepsForIt)
{
  Give(UnitTypes::Terran_Engineering_Bay, 0);
  Threats.Air = 1;
  GiveMoney(320, 0);
  // The base manager's own steps record the start base and make it active.
  At(12000);
  Bases.update();
  At(12012);
  Bases.update();
  Base* base = Bases.getBase(Main);
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(base->active);
  Pass(12013);
  const Position spot = Defense.getBaseDefensePosition(base);
  EXPECT_EQ(spot, baseLocationDefensePosition(Main));
  ASSERT_NE(spot, Positions::None);
  EXPECT_EQ(Extra(UnitTypes::Terran_Missile_Turret, 72, TilePosition(spot.x() / 32, spot.y() / 32)), 2);
}

// An enemy unit 450 from the base, edge to centre, stops what the base would get next; one at
// 451 does not. A Marine beside it keeps it in sight.
TEST_F(BramixAdhocBases, AnEnemyUpTo450FromTheBaseStopsItsBuildings)
{
  Give(UnitTypes::Terran_Academy, 0);
  GiveMoney(220, 0);
  BWTA::BaseLocation* location = Bases.getBaseLocationOfDepot(Depot);
  const Position base = location != nullptr ? location->getPosition() : Depot->getPosition();
  int frame = 7000;
  for (const auto& [distance, stops] : {std::pair{450, true}, {451, false}})
  {
    SCOPED_TRACE(distance);
    const int guard = PlaceAtDistance(Me, UnitTypes::Terran_Marine, base, distance - 40);
    Unit* zealot = Match.unit(Me, PlaceAtDistance(Foe, UnitTypes::Protoss_Zealot, base, distance));
    ASSERT_NE(zealot, nullptr);
    State->onUnitShow(zealot);
    Refresh();
    ASSERT_EQ(zealot->getDistance(base), distance);
    Queue.clearQueue();
    Pass(frame += 240);
    EXPECT_EQ(Priorities(UnitTypes::Terran_Refinery).empty(), stops);
    Match.world().killUnit(zealot->getID());
    Match.world().killUnit(guard);
    Match.step(1);
  }
}

// A Comsat Station or Nuclear Silo up to 100 from the Command Center's centre is its add-on: no
// Comsat Station is ordered for it.
TEST_F(BramixAdhocBases, AnAddOnUpTo100FromTheCommandCenterIsItsOwn)
{
  Give(UnitTypes::Terran_Academy, 0);
  GiveMoney(100, 0);
  int frame = 7000;
  for (UnitType addon : {UnitTypes::Terran_Comsat_Station, UnitTypes::Terran_Nuclear_Silo})
    for (const auto& [distance, ordered] : {std::pair{100, false}, {101, true}})
    {
      SCOPED_TRACE(addon.getName() + " at " + std::to_string(distance));
      const int placed = PlaceAtDistance(Me, addon, Depot->getPosition(), distance);
      ASSERT_EQ(Match.unit(Me, placed)->getDistance(Depot->getPosition()), distance);
      Queue.clearQueue();
      Pass(frame += 240);
      EXPECT_EQ(Extra(UnitTypes::Terran_Comsat_Station, addon == UnitTypes::Terran_Comsat_Station ? 69 : 90,
                      Depot->getTilePosition()),
                ordered ? 1 : 0);
      Match.world().killUnit(placed);
      Match.step(1);
    }
}

// A Factory up to 704 from the base, edge to centre, stands for it: no late one is ordered there.
TEST_F(BramixAdhocBases, AFactoryUpTo704FromTheBaseStandsForIt)
{
  BWTA::BaseLocation* location = Bases.getBaseLocationOfDepot(Depot);
  const Position base = location != nullptr ? location->getPosition() : Depot->getPosition();
  Profile.Supply = 220;
  int frame = 16001;
  for (const auto& [distance, ordered] : {std::pair{704, false}, {705, true}})
  {
    SCOPED_TRACE(distance);
    const int factory = PlaceAtDistance(Me, UnitTypes::Terran_Factory, base, distance);
    ASSERT_EQ(Match.unit(Me, factory)->getDistance(base), distance);
    Queue.clearQueue();
    Adhoc.baseFactoryFrames.clear();
    GiveMoney(600, 600);
    Pass(frame += 240);
    EXPECT_EQ(Extra(UnitTypes::Terran_Factory, 65), ordered ? 1 : 0);
    Match.world().killUnit(factory);
    Match.step(1);
  }
}

// Away from home a Bunker 250 from the depot's centre, edge to centre, or a turret 350 from it
// counts as near, and leaves room for the next Bunker only when rich, or for one more pair of
// turrets with two near; one a pixel farther does not count.
TEST_F(BramixAdhocBases, AwayFromHomeTheNearRadiiAre250ForBunkersAnd350ForTurrets)
{
  ASSERT_NE(Natural, nullptr);
  Give(UnitTypes::Terran_Engineering_Bay, 1);
  Threats.Air = 1;
  Unit* center = BunkerWantedAtTheNatural();
  ASSERT_NE(center, nullptr);
  const TilePosition baseTile(Natural->getPosition().x() / 32, Natural->getPosition().y() / 32);
  PlaceAt(Me, UnitTypes::Terran_Missile_Turret, center->getPosition().x(), center->getPosition().y() + 128);
  const struct
  {
    UnitType type;
    int distance, queued;
  } cases[] = {{UnitTypes::Terran_Bunker, 251, 1},
               {UnitTypes::Terran_Bunker, 250, 0},
               {UnitTypes::Terran_Missile_Turret, 351, 2},
               {UnitTypes::Terran_Missile_Turret, 350, 0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.type.getName() + " at " + std::to_string(c.distance));
    const int placed = PlaceAtDistance(Me, c.type, center->getPosition(), c.distance);
    ASSERT_EQ(Match.unit(Me, placed)->getDistance(center->getPosition()), c.distance);
    Queue.clearQueue();
    Adhoc.baseBunkerFrames.clear();
    Adhoc.baseTurretFrames.clear();
    GiveMoney(320, 0);
    Pass(12001);
    EXPECT_EQ(Extra(c.type, 72, c.type == UnitTypes::Terran_Bunker ? TilePositions::None : baseTile), c.queued);
    Match.world().killUnit(placed);
    Match.step(1);
  }
}

}  // namespace
