// The defense manager's frame step and alarms on the shipped maps: intruders placed in the own
// main (or at an expansion) at the frames that matter, then one frame step.
#include "DefenseScene.h"

#include "core/PathHelpers.h"
#include "production/BuildOrderManager.h"
#include "production/WorkerManager.h"

#include "../fakes/QueueParts.h"

#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

using namespace BWAPI;

namespace
{
class BramixDefenseAlarms : public DefenseScene
{
protected:
  UnitGroup Workers() { return ownWorkers; }
  // Bid on each own worker, in list order.
  std::vector<double> WorkerBids()
  {
    std::vector<double> bids;
    for (Unit* worker : ownWorkers)
      bids.push_back(BidOn(worker));
    return bids;
  }
  int WorkersBidAt(double bid)
  {
    int count = 0;
    for (Unit* worker : ownWorkers)
      count += BidOn(worker) == bid ? 1 : 0;
    return count;
  }
  // An enemy at the map centre, in sight of a turret there, heading for the position.
  Unit* HeadingFor(UnitType type, Position target)
  {
    const Position centre = getMapCenterWalkable();
    Place(Me, UnitTypes::Terran_Missile_Turret, centre.x() + 96, centre.y());
    Unit* enemy = Place(Foe, type, centre.x(), centre.y());
    Truth(enemy).hasTargetPosition = true;
    Truth(enemy).targetX = target.x();
    Truth(enemy).targetY = target.y();
    return enemy;
  }
  // More workers beside the depot, so that the economy can spare some.
  void AddWorkers(int count)
  {
    for (int i = 0; i < count; ++i)
      PlaceNearHome(Me, UnitTypes::Terran_SCV, -64 + 16 * (i % 8), 64 + 16 * (i / 8));
  }
};

TEST_F(BramixDefenseAlarms, ARevokedUnitLowersTheHeldWorkersOnlyWhenItWasAHeldWorker)
{
  Load("Crossing.map");
  ASSERT_GE(ownWorkers.size(), 2u);
  Unit* held = ownWorkers[0];
  Unit* other = ownWorkers[1];
  Manager->addUnit(held);
  Manager->heldWorkers = 1;
  Manager->onRevoke(other, 0.0);
  EXPECT_EQ(Manager->heldWorkers, 1);
  Manager->onRevoke(held, 0.0);
  EXPECT_EQ(Manager->heldWorkers, 0);
  EXPECT_FALSE(Manager->hasUnit(held));
}

TEST_F(BramixDefenseAlarms, WithoutAnAlarmNothingIsDefendedAndFlyersOnlyBidForWhatCannotShootThem)
{
  Load("Crossing.map");
  Unit* tank = PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 0, -96);
  Unit* marine = PlaceNearHome(Me, UnitTypes::Terran_Marine, 32, -96);
  At(7001);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 0);
  EXPECT_EQ(Manager->attackedPosition, Positions::None);
  EXPECT_FALSE(Manager->hasPositionToDefend());
  EXPECT_EQ(BidOn(tank), 20.0);

  PlaceNearHome(Foe, UnitTypes::Zerg_Mutalisk, 96, 96);
  At(7003);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 1);
  EXPECT_TRUE(Manager->airAttack);
  EXPECT_EQ(Manager->attackedPosition, Positions::None);
  EXPECT_FALSE(Manager->hasPositionToDefend());
  // The tank cannot shoot up: it keeps the plain bid; the Marine is wanted against the flyer.
  EXPECT_EQ(BidOn(tank), 20.0);
  EXPECT_EQ(BidOn(marine), 70.0);
}

TEST_F(BramixDefenseAlarms, AMainOnRaisedGroundGetsAHomeDefendPositionOnItsOutline)
{
  Load("Crossing.map");
  ASSERT_GT(Broodwar->getGroundHeight(Home->getHomeTilePosition()), 0);
  Manager->onStart();
  ASSERT_NE(Manager->homeDefendPosition, Positions::None);
  EXPECT_EQ(BWTA::getRegion(Manager->homeDefendPosition), Home->getHomeRegion());
}

// The outline's point is the one nearest the natural's chokepoint, where an attack comes from.
TEST_F(BramixDefenseAlarms, TheHomeDefendPositionIsTheOutlinePointNearestTheNaturalChokepoint)
{
  Load("Crossing.map");
  BWTA::Chokepoint* natural = Home->getNaturalChokepoint();
  ASSERT_NE(natural, nullptr);
  Manager->onStart();
  EXPECT_EQ(Manager->homeDefendPosition, getNearestPolygonPoint(Home->getHomeRegion(), natural->getCenter()));
}

TEST_F(BramixDefenseAlarms, WithoutAHomeChokepointThereIsNoHomeDefendPosition)
{
  Load("Crossing.map");
  Home->setHomeChokepoint(nullptr);
  Manager->onStart();
  EXPECT_EQ(Manager->homeDefendPosition, Positions::None);
}

TEST_F(BramixDefenseAlarms, ANullOrOutOfRangeDefendedChokepointCountsAsNone)
{
  Load("Crossing.map");
  State->chokeSCVs = 2;
  Manager->chokeWorkers = 2;
  PlaceNearHome(Foe, UnitTypes::Zerg_Zergling, 96, 96);
  Unit* marine = PlaceNearHome(Me, UnitTypes::Terran_Marine, 0, -96);
  Manager->addUnit(marine);
  BWTA::Chokepoint* ramp = *Home->getHomeRegion()->getChokepoints().begin();
  for (int index : {0, 1, -1})
  {
    State->defenseChokepoints = {index == 0 ? nullptr : ramp};
    State->defenseChokepointIndex = index;
    At(7200 + 24 * (index + 1));
    Manager->update();
    Manager->manageChokeWorkers();
    Manager->placeDefensiveSiegeTanks();
    EXPECT_EQ(State->defenseState, 0) << index;
    // The intruder is not dropped for standing near a chokepoint that is not there.
    EXPECT_EQ(Manager->intruders.size(), 1u) << index;
    EXPECT_EQ(Manager->alarm, 1) << index;
  }
}

TEST_F(BramixDefenseAlarms, ALowMainGetsNoHomeDefendPosition)
{
  Load("Outpost.map");
  Manager->onStart();
  EXPECT_EQ(Manager->homeDefendPosition, Positions::None);
}
TEST_F(BramixDefenseAlarms, BaseDefenseSpotsFollowTheNumberOfStaticMinerals)
{
  // Flat ground: a start cluster of six fields, one of two, one of three and a lone geyser.
  bwsim::Terrain terrain = bwsim::Terrain::fromRows(std::vector<std::string>(64, std::string(64, '.')));
  terrain.starts = {{8, 8}, {50, 50}};
  auto resource = [&terrain](UnitType type, int x, int y, int group) {
    bwsim::PlacedUnit unit;
    unit.typeId = type.getID();
    unit.tile = {x, y};
    unit.amount = 1500;
    unit.group = group;
    terrain.resources.push_back(unit);
  };
  for (int i = 0; i < 6; ++i)
  {
    resource(UnitTypes::Resource_Mineral_Field, 2, 6 + i, 1);
    resource(UnitTypes::Resource_Mineral_Field, 58, 48 + i, 2);
  }
  resource(UnitTypes::Resource_Mineral_Field, 2, 50, 3);
  resource(UnitTypes::Resource_Mineral_Field, 2, 51, 3);
  for (int i = 0; i < 3; ++i)
    resource(UnitTypes::Resource_Mineral_Field, 30 + i, 60, 5);
  resource(UnitTypes::Resource_Vespene_Geyser, 50, 2, 4);
  LoadTerrain(terrain);
  std::map<std::size_t, BWTA::BaseLocation*> bySize;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    bySize[location->getStaticMinerals().size()] = location;
  ASSERT_EQ(bySize.size(), 4u);
  auto tileCorner = [](Unit* field) {
    return Position(field->getInitialTilePosition().x() * 32, field->getInitialTilePosition().y() * 32);
  };
  EXPECT_EQ(baseLocationDefensePosition(bySize[0]), bySize[0]->getPosition());
  EXPECT_EQ(baseLocationDefensePosition(bySize[2]), tileCorner(*bySize[2]->getStaticMinerals().begin()));
  EXPECT_EQ(baseLocationDefensePosition(bySize[6]), tileCorner(*std::next(bySize[6]->getStaticMinerals().begin(), 2)));
  EXPECT_EQ(baseLocationDefensePosition(bySize[3]), tileCorner(*std::next(bySize[3]->getStaticMinerals().begin(), 2)));
  // A base never computed has no spot, and asking makes none.
  EXPECT_EQ(Manager->getBaseDefensePosition(nullptr), Positions::None);
  EXPECT_TRUE(Manager->baseDefensePositions.empty());
}

TEST_F(BramixDefenseAlarms, ADefendRequestGoesToTheAlliesAndOneRecallFollowsWithin1440Frames)
{
  Load("Crossing.map");
  std::vector<Unit*> lings;
  for (int i = 0; i < 2; ++i)
    lings.push_back(PlaceNearHome(Foe, UnitTypes::Zerg_Zergling, 96 + 24 * i, 96));
  At(5039);
  Manager->update();
  ASSERT_EQ(Manager->attackedPosition, Home->getHomePosition());
  At(5040);
  Manager->update();
  const TilePosition tile(Home->getHomePosition().x() / 32, Home->getHomePosition().y() / 32);
  ASSERT_EQ(AllyLines(), std::vector<std::string>{":d " + std::to_string(tile.x()) + " " + std::to_string(tile.y())});
  for (Unit* ling : lings)
    Match->world().killUnit(ling->getID());
  Step();
  for (int frame : {5100, 5101, 5200})
  {
    At(frame);
    Manager->update();
  }
  // The view keeps the lines of the frame since the last step.
  EXPECT_EQ(AllyLines(), std::vector<std::string>{":r"});

  // A request long past gets no recall.
  Step();
  Manager->lastDefendRequestFrame = 5200;
  Manager->recallSent = false;
  At(5200 + 1440);
  Manager->update();
  EXPECT_TRUE(AllyLines().empty());

  // One frame sooner it still gets one.
  Step();
  Manager->recallSent = false;
  At(5200 + 1439);
  Manager->update();
  EXPECT_EQ(AllyLines(), std::vector<std::string>{":r"});
}

TEST_F(BramixDefenseAlarms, AnEarlyAttackOrdersMarinesEvery120FramesUntilFrame10000)
{
  Load("Crossing.map");
  PlayerProfileResources resources(Own.get());
  EnemyWarManagerStrategy mix(State.get(), Enemies.get());
  WorkerManager workers(nullptr, State.get(), Home.get(), nullptr);
  auto parts = std::make_unique<QueueParts>(State.get(), Own.get(), &resources, Home.get(), Enemies.get(), &mix, &workers);
  Manager->earlyBaseAttack = 1;
  for (int frame : {6600, 6601, 9960, 10080})
  {
    parts->Queue.clearQueue();
    At(frame);
    Manager->reinforceAfterEarlyAttack();
    const bool ordered = frame % 120 == 0 && frame < 10000;
    EXPECT_EQ(parts->Queue.getPlannedCount(UnitTypes::Terran_Marine, 1), ordered ? State->postRushMarines : 0) << frame;
    if (ordered)
    {
      EXPECT_EQ(parts->Queue.items.count(110), 1u) << frame;
    }
  }
  parts.reset();
}

// From frame 10000 to 15000, against Zerg with a Factory and fewer than two war units, an attack
// on the base less than 480 frames ago orders one Vulture on each frame of 120.
TEST_F(BramixDefenseAlarms, AfterFrame10000AFreshBaseAttackOrdersAVultureUntilFrame15000)
{
  Load("Crossing.map");
  PlaceNearHome(Me, UnitTypes::Terran_Factory, -320, 0);
  PlayerProfileResources resources(Own.get());
  EnemyWarManagerStrategy mix(State.get(), Enemies.get());
  WorkerManager workers(nullptr, State.get(), Home.get(), nullptr);
  auto parts = std::make_unique<QueueParts>(State.get(), Own.get(), &resources, Home.get(), Enemies.get(), &mix, &workers);
  ASSERT_LT(ownWarUnits.size(), 2u);
  Manager->earlyBaseAttack = 1;
  // Only while the army has fewer than two units.
  struct Case
  {
    int frame, attackAge;
    bool ordered;
    std::size_t warUnits = 0;
  };
  for (const Case& c : {Case{14880, 479, true}, Case{14880, 480, false}, Case{15000, 0, false}, Case{14880, 0, true, 1},
                        Case{14880, 0, false, 2}})
  {
    while (ownWarUnits.size() < c.warUnits)
      PlaceNearHome(Me, UnitTypes::Terran_Marine, -96, 32 * static_cast<int>(ownWarUnits.size()));
    parts->Queue.clearQueue();
    At(c.frame);
    State->baseAttackFrame = c.frame - c.attackAge;
    Manager->reinforceAfterEarlyAttack();
    EXPECT_EQ(parts->Queue.getPlannedCount(UnitTypes::Terran_Vulture, 1), c.ordered ? 1 : 0)
        << c.frame << " " << c.attackAge << " " << c.warUnits;
    if (c.ordered)
    {
      EXPECT_EQ(parts->Queue.items.count(110), 1u);
    }
  }
  parts.reset();
}

// An expansion alarm bids for the army near home and sends the held units to the attacked place
// (only those that shoot flyers, against flyers only), unless the army waits at home at a
// defended chokepoint within 736 of the place.
TEST_F(BramixDefenseAlarms, AnExpansionAlarmSendsTheHeldUnitsUnlessTheArmyWaitsAtAChokepointNearBy)
{
  struct Case
  {
    bool flyersOnly;
    int stage;
    bool chokeNear, tankSent, goliathSent;
  };
  for (const Case& c : {Case{true, 0, true, false, true}, Case{false, 0, true, false, false},
                        Case{false, 0, false, true, true}, Case{false, 1, true, true, true}})
  {
    SCOPED_TRACE(std::to_string(c.flyersOnly) + " " + std::to_string(c.stage) + " " + std::to_string(c.chokeNear));
    Load("Crossing.map");
    Unit* tank = PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, -96, -96);
    Unit* goliath = PlaceNearHome(Me, UnitTypes::Terran_Goliath, -32, -96);
    for (Unit* unit : {tank, goliath})
      Manager->addUnit(unit);
    BWTA::Chokepoint* choke = BWTA::getNearestChokepoint(Depot->getTilePosition());
    ASSERT_NE(choke, nullptr);
    const Position attacked = choke->getCenter() + Position(0, c.chokeNear ? 735 : 736);
    ASSERT_EQ(choke->getCenter().getApproxDistance(attacked) < 736, c.chokeNear);
    State->defenseChokepoints = {choke};
    State->defenseChokepointIndex = 0;
    War.Stage = c.stage;
    Manager->attackedPosition = attacked;
    At(7201);
    Manager->raiseExpansionAlarm(c.flyersOnly);
    EXPECT_EQ(Manager->airAttack, c.flyersOnly);
    EXPECT_EQ(Manager->maxDefenders, 999);
    EXPECT_TRUE(Manager->withdrawWorkerBids);
    for (const auto& [unit, sent] : {std::pair{tank, c.tankSent}, std::pair{goliath, c.goliathSent}})
    {
      EXPECT_EQ(BidOn(unit), 70.0) << unit->getType().getName();
      const std::vector<bwsim::Command> commands = CommandsOf(unit);
      EXPECT_EQ(commands.size() == 1 && commands[0].type == UnitCommandTypes::Attack_Move.getID() &&
                    Position(commands[0].x, commands[0].y) == attacked,
                sent)
          << unit->getType().getName();
    }
    Unload();
  }
}

TEST_F(BramixDefenseAlarms, OneEnemyWorkerEarlyIsAScoutThatEveryEligibleWorkerMeets)
{
  Load("Crossing.map", Races::Terran);
  Unit* scout = PlaceNearHome(Foe, UnitTypes::Terran_SCV, 96, 96);
  // A worker already held goes for the scout at once.
  Unit* held = ownWorkers.getNearest(false, scout->getPosition());
  Manager->addUnit(held);
  ASSERT_NE(Manager->ownedUnits[held], 2);
  At(3000);
  // The alarm step alone: without an alarm the rest of the frame step lifts the limit again.
  Manager->updateIntruders();
  Manager->checkBaseAlarms();
  EXPECT_EQ(Manager->ownedUnits[held], 2);
  EXPECT_EQ(held->getLastCommand().getType(), UnitCommandTypes::Attack_Move);
  EXPECT_EQ(Manager->alarm, 0);
  EXPECT_EQ(Manager->maxDefenders, 1);
  EXPECT_EQ(Manager->attackedPosition, Positions::None);
  EXPECT_EQ(WorkersBidAt(120.0), static_cast<int>(ownWorkers.size()));
  EXPECT_EQ(CountTraces("Our base is under scouting: 1"), 1);
}

// An early scout is met by the army when a war unit stands within 500 pixels of the mineral
// line, else by the workers.
TEST_F(BramixDefenseAlarms, AnEarlyScoutIsLeftToTheArmyWithin500PixelsOfTheMineralLine)
{
  for (const int distance : {500, 501})
  {
    SCOPED_TRACE(distance);
    Load("Crossing.map", Races::Terran);
    PlaceNearHome(Foe, UnitTypes::Terran_SCV, 96, 96);
    const Position line = Home->getMineralLinePosition();
    const int x = line.x() + distance + UnitTypes::Terran_Marine.dimensionLeft();
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, x, line.y());
    Match->world().setPosition(marine->getID(), x, line.y());
    At(3000);
    ASSERT_EQ(marine->getDistance(line), distance);
    Manager->withdrawWorkerBids = distance > 500;
    Manager->updateIntruders();
    Manager->checkBaseAlarms();
    const bool army = distance <= 500;
    EXPECT_EQ(Manager->maxDefenders, army ? 999 : 1);
    EXPECT_EQ(Manager->withdrawWorkerBids, army);
    EXPECT_EQ(WorkersBidAt(120.0), army ? 0 : static_cast<int>(ownWorkers.size()));
    EXPECT_EQ(BidOn(marine), 120.0);
    Unload();
  }
}

TEST_F(BramixDefenseAlarms, ALoneOverlordScoutsEarlyIsIgnoredMidwayAndIsAnAttackLate)
{
  Load("Crossing.map");
  AddWorkers(4);
  PlaceNearHome(Foe, UnitTypes::Zerg_Overlord, 96, 96);
  At(3000);
  Manager->updateIntruders();
  Manager->checkBaseAlarms();
  EXPECT_EQ(Manager->alarm, 0);
  EXPECT_EQ(Manager->maxDefenders, 1);

  Fresh();
  At(6001);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 0);
  EXPECT_EQ(WorkersBidAt(120.0) + WorkersBidAt(70.0), 0);

  // A transport: not flyers only, so three workers are wanted.
  Fresh();
  At(9000);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 1);
  EXPECT_FALSE(Manager->airAttack);
  EXPECT_EQ(Manager->attackedPosition, Home->getHomePosition());
  EXPECT_EQ(WorkersBidAt(70.0), 3);
}

// A flying building alone, or with workers, is a scout with no spot to defend; beside a fighter
// it is an attack on the home, as workers without one are.
TEST_F(BramixDefenseAlarms, AFlyingBuildingScoutHasNothingToDefendUnlessAFighterComesAlong)
{
  struct Case
  {
    bool flyingBuilding, fighter, defended;
  };
  for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}})
  {
    SCOPED_TRACE(std::to_string(c.flyingBuilding) + " " + std::to_string(c.fighter));
    Load("Crossing.map", Races::Terran);
    if (c.flyingBuilding)
    {
      Unit* barracks = PlaceNearHome(Foe, UnitTypes::Terran_Barracks, 96, 160);
      ASSERT_NE(barracks, nullptr);
      Match->world().unit(barracks->getID()).lifted = true;
    }
    else
      PlaceNearHome(Foe, UnitTypes::Terran_SCV, 128, 96);
    PlaceNearHome(Foe, UnitTypes::Terran_SCV, 96, 96);
    if (c.fighter)
      PlaceNearHome(Foe, UnitTypes::Terran_Marine, 64, 96);
    At(9000);
    Manager->update();
    ASSERT_GE(Manager->intruders.size(), 2u);
    EXPECT_EQ(Manager->alarm, 1);
    EXPECT_EQ(Manager->attackedPosition, c.defended ? Home->getHomePosition() : Positions::None);
    Unload();
  }
}

TEST_F(BramixDefenseAlarms, AnEnemyRefineryIsAGasStealWithNothingToDefend)
{
  Load("Crossing.map", Races::Terran);
  Unit* geyser = geysers.inRadius(400, false, Depot->getPosition()).last();
  ASSERT_NE(geyser, nullptr);
  const Position at = geyser->getPosition();
  Match->world().killUnit(geyser->getID());
  Place(Foe, UnitTypes::Terran_Refinery, at.x(), at.y());
  At(3000);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 1);
  EXPECT_EQ(Manager->attackedPosition, Positions::None);
  EXPECT_EQ(Manager->earlyBaseAttack, 0);
  EXPECT_EQ(State->baseAttackFrame, 3000);
  EXPECT_EQ(CountTraces("Enemy obstructing our eco with a gas steal"), 1);
}

TEST_F(BramixDefenseAlarms, TwoZerglingsEarlyAreAnAttackThatWantsSixWorkersLessThoseHeld)
{
  Load("Crossing.map");
  AddWorkers(6);
  for (int i = 0; i < 2; ++i)
    PlaceNearHome(Foe, UnitTypes::Zerg_Zergling, 96 + 24 * i, 96);
  Manager->heldWorkers = 2;
  At(5000);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 1);
  EXPECT_EQ(Manager->earlyBaseAttack, 1);
  EXPECT_EQ(Manager->attackedPosition, Home->getHomePosition());
  EXPECT_TRUE(Manager->hasPositionToDefend());
  EXPECT_EQ(WorkersBidAt(70.0), 4);
}

TEST_F(BramixDefenseAlarms, ALoneDropshipIsNoFlyersOnlyAttack)
{
  Load("Crossing.map", Races::Terran);
  PlaceNearHome(Foe, UnitTypes::Terran_Dropship, 96, 96);
  At(7000);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 1);
  EXPECT_FALSE(Manager->airAttack);
  EXPECT_EQ(WorkersBidAt(70.0), 3);
}

// Against flyers only the anti-air units near home are bid for, else the whole army near home.
TEST_F(BramixDefenseAlarms, AnExpansionVisitedByOneTransportIsAttackedByFlyersOnlyByTwoNot)
{
  Load("Crossing.map");
  // The corner base below the own main.
  const Position at(320, 1104);
  ASSERT_NE(BWTA::getNearestBaseLocation(TilePosition(at.x() / 32, at.y() / 32))->getPosition(), Position(384, 336));
  Place(Me, UnitTypes::Terran_Marine, at.x(), at.y() + 96);
  Unit* goliath = PlaceNearHome(Me, UnitTypes::Terran_Goliath, 96, 160);
  Unit* tank = PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 160);
  Place(Foe, UnitTypes::Zerg_Overlord, at.x() + 64, at.y());
  At(7000);
  Manager->checkExpansionAt(at);
  EXPECT_EQ(Manager->alarm, 1);
  EXPECT_TRUE(Manager->expansionAlarm);
  EXPECT_TRUE(Manager->airAttack);
  EXPECT_EQ(BidOn(goliath), 70.0);
  EXPECT_EQ(BidOn(tank), 0.0);

  Place(Foe, UnitTypes::Zerg_Overlord, at.x() - 64, at.y());
  Manager->alarm = 0;
  Manager->checkExpansionAt(at);
  EXPECT_EQ(Manager->alarm, 1);
  EXPECT_FALSE(Manager->airAttack);
  EXPECT_EQ(Manager->attackedPosition, at);
  EXPECT_EQ(BidOn(tank), 70.0);
}

// An expansion's intruders are the enemies within 450 of it, an Observer never; with none the
// alarm waits for one heading there (not yet: the army has just cut one off).
TEST_F(BramixDefenseAlarms, AnExpansionsIntrudersAreTheEnemiesWithin450ButAnObserver)
{
  const Position at(320, 1104);
  for (const auto& [type, gap, alarm] :
       {std::tuple{UnitTypes::Zerg_Zergling, 450, true}, std::tuple{UnitTypes::Zerg_Zergling, 451, false},
        std::tuple{UnitTypes::Protoss_Observer, 100, false}})
  {
    SCOPED_TRACE(type.getName() + " " + std::to_string(gap));
    Load("Crossing.map");
    // In sight, and out of the fight: a Turret shoots flyers only.
    Place(Me, UnitTypes::Terran_Missile_Turret, at.x() + 300, at.y() + 64);
    Unit* enemy = Place(Foe, type, at.x() + gap, at.y());
    Truth(enemy).x256 = (at.x() + gap + type.dimensionLeft()) * 256;
    Truth(enemy).order = Orders::HoldPosition;
    Step();
    ASSERT_EQ(enemy->getDistance(at), gap);
    ASSERT_TRUE(enemy->isVisible());
    At(7000);
    Manager->lastExpansionObstructFrame = 7000;
    Manager->checkExpansionAt(at);
    EXPECT_EQ(Manager->alarm, alarm ? 1 : 0);
    EXPECT_EQ(Manager->expansionAlarm, alarm);
    EXPECT_EQ(Manager->intruders.size(), alarm ? 1u : 0u);
    Unload();
  }
}

TEST_F(BramixDefenseAlarms, AHiddenIntruderRaisesNothingUntilATurretCanSeeIt)
{
  Load("Crossing.map", Races::Protoss);
  PlaceNearHome(Foe, UnitTypes::Protoss_Dark_Templar, 96, 96);
  At(7000);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 0);
  EXPECT_TRUE(Manager->intruders.empty());

  PlaceNearHome(Me, UnitTypes::Terran_Missile_Turret, 160, 64);
  At(7001);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 1);
}

// With nobody inside, from frame 8500 on, an enemy heading within 350 of the home raises the
// alarm 48 frames after the army last cut one off; workers, Overlords and Observers do not, a
// transport is no flyer, a flyer puts the home up for defense.
TEST_F(BramixDefenseAlarms, AnEnemyHeadingForTheHomeRaisesTheAlarmFromFrame8500)
{
  struct Case
  {
    Race race;
    UnitType type;
    int frame, sinceObstruct, defenseState, offset, alarm;
    bool air;
  };
  const UnitType ling = UnitTypes::Zerg_Zergling;
  for (const Case& c : {Case{Races::Zerg, ling, 8500, 48, 0, 350, 1, false}, Case{Races::Zerg, ling, 8499, 48, 0, 350, 0, false},
                        Case{Races::Zerg, ling, 8500, 47, 0, 350, 0, false}, Case{Races::Zerg, ling, 8500, 48, 1, 350, 0, false},
                        Case{Races::Zerg, ling, 8500, 48, 0, 351, 0, false},
                        Case{Races::Zerg, UnitTypes::Zerg_Drone, 8500, 48, 0, 0, 0, false},
                        Case{Races::Zerg, UnitTypes::Zerg_Overlord, 8500, 48, 0, 0, 0, false},
                        Case{Races::Zerg, UnitTypes::Zerg_Mutalisk, 8500, 48, 0, 0, 1, true},
                        Case{Races::Protoss, UnitTypes::Protoss_Observer, 8500, 48, 0, 0, 0, false},
                        Case{Races::Protoss, UnitTypes::Protoss_Reaver, 8500, 48, 0, 0, 1, false},
                        Case{Races::Terran, UnitTypes::Terran_Dropship, 8500, 48, 0, 0, 1, false},
                        Case{Races::Terran, UnitTypes::Terran_Wraith, 8500, 48, 0, 0, 1, true}})
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.frame) + " " + std::to_string(c.sinceObstruct) + " " +
                 std::to_string(c.defenseState) + " " + std::to_string(c.offset));
    Load("Crossing.map", c.race);
    const Position home = Home->getHomePosition();
    HeadingFor(c.type, home + Position(c.offset, 0));
    // A held Marine 400 pixels out from the mineral line, sent off by the alarm.
    const Position line = Home->getMineralLinePosition();
    const Position out = Depot->getPosition() - line;
    const double length = line.getDistance(Depot->getPosition());
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, line.x() + static_cast<int>(out.x() * 400 / length),
                         line.y() + static_cast<int>(out.y() * 400 / length));
    Manager->addUnit(marine);
    At(c.frame);
    State->defenseState = c.defenseState;
    Manager->lastObstructFrame = c.frame - c.sinceObstruct;
    Manager->maxDefenders = 0;
    Manager->updateIntruders();
    ASSERT_TRUE(Manager->intruders.empty());
    Manager->checkBaseAlarms();
    EXPECT_EQ(Manager->alarm, c.alarm);
    EXPECT_EQ(Manager->airAttack, c.air);
    EXPECT_EQ(Manager->attackedPosition, c.air ? home : Positions::None);
    EXPECT_EQ(Manager->maxDefenders, c.alarm != 0 ? 999 : 0);
    EXPECT_EQ(Manager->withdrawWorkerBids, c.alarm != 0);
    EXPECT_EQ(WorkersBidAt(70.0), c.alarm != 0 ? static_cast<int>(ownWorkers.size()) : 0);
    const std::vector<bwsim::Command> commands = CommandsOf(marine);
    ASSERT_EQ(commands.size(), c.alarm != 0 ? 1u : 0u);
    if (c.alarm != 0)
    {
      EXPECT_EQ(commands[0].type, UnitCommandTypes::Attack_Move.getID());
      EXPECT_EQ(Position(commands[0].x, commands[0].y), c.air ? home : line);
    }
    Unload();
  }
}

// An army on the way cuts the first approaching enemy off: no alarm, the frame noted.
TEST_F(BramixDefenseAlarms, AnArmyOnTheWayOfTheApproachingEnemyRaisesNoAlarm)
{
  Load("Crossing.map");
  const Position home = Home->getHomePosition();
  Unit* ling = HeadingFor(UnitTypes::Zerg_Zergling, home);
  const std::vector<TilePosition> path = getShortestTilePath(ling->getTilePosition(), Home->getHomeTilePosition());
  ASSERT_GT(path.size(), 20u);
  const TilePosition onPath = path[path.size() / 2];
  for (int i = 0; i < 6; ++i)
    Place(Me, UnitTypes::Terran_Marine, onPath.x() * 32 + 16 * i, onPath.y() * 32);
  War.Stage = 2;
  At(9000);
  Manager->updateIntruders();
  Manager->checkBaseAlarms();
  EXPECT_EQ(Manager->alarm, 0);
  EXPECT_EQ(Manager->lastObstructFrame, 9000);
  // Cut off just now: the next look is 48 frames on.
  War.Stage = 0;
  At(9047);
  Manager->checkBaseAlarms();
  EXPECT_EQ(Manager->alarm, 0);
  At(9048);
  Manager->checkBaseAlarms();
  EXPECT_EQ(Manager->alarm, 1);
}

// With no enemy at an expansion, one heading within 350 of it raises the expansion alarm 48
// frames after the army last cut one off there.
TEST_F(BramixDefenseAlarms, AnEnemyHeadingForAnExpansionRaisesItsAlarm)
{
  struct Case
  {
    UnitType type;
    int sinceObstruct, offset;
    bool alarm, air;
  };
  const Position at(320, 1104);
  for (const Case& c : {Case{UnitTypes::Zerg_Zergling, 48, 350, true, false}, Case{UnitTypes::Zerg_Zergling, 47, 0, false, false},
                        Case{UnitTypes::Zerg_Zergling, 48, 351, false, false},
                        Case{UnitTypes::Zerg_Mutalisk, 48, 0, true, true}})
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.sinceObstruct) + " " + std::to_string(c.offset));
    Load("Crossing.map");
    Unit* goliath = PlaceNearHome(Me, UnitTypes::Terran_Goliath, 96, 160);
    HeadingFor(c.type, at - Position(0, c.offset));
    At(7000);
    Manager->lastExpansionObstructFrame = 7000 - c.sinceObstruct;
    Manager->checkExpansionAt(at);
    EXPECT_EQ(Manager->attackedPosition, at);
    EXPECT_EQ(Manager->alarm, c.alarm ? 1 : 0);
    EXPECT_EQ(Manager->expansionAlarm, c.alarm);
    EXPECT_EQ(Manager->airAttack, c.air);
    EXPECT_EQ(BidOn(goliath), c.alarm ? 70.0 : 0.0);
    Unload();
  }
}

// Every eighth frame, while workers stand at the chokepoint, the mobile ground army outside the
// home, outer, extra and enemy start regions is counted: no workers, flyers or loaded units.
TEST_F(BramixDefenseAlarms, TheRoamingUnitsAreTheMobileGroundArmyAwayFromTheKnownRegions)
{
  Load("Crossing.map");
  const Position away = getMapCenterWalkable();
  for (BWTA::Region* region : {Home->getHomeRegion(), Home->getOuterRegion(), Home->getExtraRegion(),
                               Enemies->getEnemyStartRegion()})
    ASSERT_NE(BWTA::getRegion(away), region);
  const std::vector<UnitType> types = {UnitTypes::Terran_Marine, UnitTypes::Terran_Medic,  UnitTypes::Terran_Vulture,
                                       UnitTypes::Terran_Ghost,  UnitTypes::Terran_SCV,    UnitTypes::Terran_Wraith,
                                       UnitTypes::Terran_Dropship, UnitTypes::Terran_Marine};
  std::vector<Unit*> units;
  for (std::size_t i = 0; i < types.size(); ++i)
    units.push_back(Place(Me, types[i], away.x() - 96 + 32 * static_cast<int>(i % 4), away.y() + 32 * static_cast<int>(i / 4)));
  Truth(units.back()).status.transport = units[6]->getID();
  PlaceNearHome(Me, UnitTypes::Terran_Marine, 0, -96);
  Step();
  ASSERT_TRUE(units.back()->isLoaded());
  struct Case
  {
    int chokeWorkers, frame, roaming;
  };
  for (const Case& c : {Case{1, 5000, 4}, Case{0, 5000, -1}, Case{1, 5004, -1}})
  {
    Manager->roamingUnits = -1;
    Manager->chokeWorkers = c.chokeWorkers;
    At(c.frame);
    Manager->update();
    EXPECT_EQ(Manager->roamingUnits, c.roaming) << c.chokeWorkers << " " << c.frame;
  }
}

// Early against Zerg, without a wall or a completed Bunker, the held idle or holding army units
// wait at the mineral line in place of the defended chokepoint; workers and busy units get no order.
TEST_F(BramixDefenseAlarms, EarlyAgainstZergWithoutAWallTheHeldArmyWaitsAtTheMineralLine)
{
  struct Case
  {
    Race race;
    int frame, wall, looseWall;
    bool bunker, mineralLine;
  };
  for (const Case& c : {Case{Races::Zerg, 5000, 0, 0, false, true}, Case{Races::Zerg, 5001, 0, 0, false, false},
                        Case{Races::Terran, 5000, 0, 0, false, false}, Case{Races::Zerg, 5000, 1, 0, false, false},
                        Case{Races::Zerg, 5000, 0, 1, false, false}, Case{Races::Zerg, 5000, 0, 0, true, false}})
  {
    SCOPED_TRACE(std::to_string(c.frame) + " " + std::to_string(c.wall) + " " + std::to_string(c.looseWall) + " " +
                 std::to_string(c.bunker) + " " + c.race.getName());
    Load("Crossing.map", c.race);
    if (c.bunker)
      PlaceNearHome(Me, UnitTypes::Terran_Bunker, -160, -160);
    Unit* idle = PlaceNearHome(Me, UnitTypes::Terran_Marine, 0, -96);
    Unit* holding = PlaceNearHome(Me, UnitTypes::Terran_Marine, 32, -96);
    Unit* busy = PlaceNearHome(Me, UnitTypes::Terran_Marine, 64, -96);
    Unit* worker = ownWorkers[0];
    holding->holdPosition();
    busy->move(Depot->getPosition() + Position(0, 160));
    Step();
    ASSERT_TRUE(busy->isMoving());
    for (Unit* unit : {idle, holding, busy, worker})
      Manager->ownedUnits[unit] = 1;
    BWTA::Chokepoint* ramp = *Home->getHomeRegion()->getChokepoints().begin();
    State->defenseChokepoints = {ramp};
    State->defenseChokepointIndex = 0;
    State->buildTerranWall = c.wall;
    State->buildLooseTerranWall = c.looseWall;
    At(c.frame);
    Manager->update();
    ASSERT_EQ(Manager->alarm, 0);
    const Position line = Home->getMineralLinePosition();
    for (Unit* unit : {idle, holding})
    {
      const std::vector<bwsim::Command> commands = CommandsOf(unit);
      EXPECT_EQ(commands.size() == 1 && Position(commands[0].x, commands[0].y) == line, c.mineralLine)
          << unit->getID();
      EXPECT_EQ(Manager->ownedUnits[unit], 1);
    }
    if (c.mineralLine)
    {
      EXPECT_TRUE(CommandsOf(busy).empty());
      EXPECT_TRUE(CommandsOf(worker).empty());
      EXPECT_TRUE(Manager->withdrawWorkerBids);
    }
    Unload();
  }
}

// The intruders are the enemies in the home, and in the region beyond its ramp while the
// chokepoint is held; with workers walling the defended chokepoint those beside it are theirs.
TEST_F(BramixDefenseAlarms, IntrudersAreInTheHomeAndWhileTheChokepointIsHeldBeyondIt)
{
  Load("Crossing.map");
  BWTA::Chokepoint* ramp = *Home->getHomeRegion()->getChokepoints().begin();
  const auto [first, second] = ramp->getRegions();
  BWTA::Region* outer = first == Home->getHomeRegion() ? second : first;
  Home->setOuterRegion(outer);
  State->defenseChokepoints = {ramp};
  State->defenseChokepointIndex = 0;
  const Position centre = ramp->getCenter();
  const Position beyond = getPositionTowards(200, false, centre, outer->getCenter());
  Unit* inHome = PlaceNearHome(Foe, UnitTypes::Zerg_Zergling, 96, 96);
  // In sight of a turret on the other side.
  const Position post = getPositionTowards(160, false, beyond, outer->getCenter());
  Place(Me, UnitTypes::Terran_Missile_Turret, post.x(), post.y());
  Unit* outside = Place(Foe, UnitTypes::Zerg_Zergling, beyond.x(), beyond.y());
  const Position inside = getPositionTowards(80, false, centre, Home->getHomePosition());
  const Position guard = getPositionTowards(224, false, centre, Home->getHomePosition());
  Place(Me, UnitTypes::Terran_Missile_Turret, guard.x(), guard.y());
  Unit* atChoke = Place(Foe, UnitTypes::Zerg_Zergling, inside.x(), inside.y());
  ASSERT_EQ(BWTA::getRegion(atChoke->getPosition()), Home->getHomeRegion());
  ASSERT_EQ(BWTA::getRegion(outside->getPosition()), outer);
  ASSERT_GT(outside->getPosition().getDistance(centre), 96.0);
  struct Case
  {
    int defenseState, chokeSCVs;
    std::set<Unit*> intruders;
  };
  for (const Case& c : {Case{0, 0, {inHome, atChoke}}, Case{1, 0, {inHome, outside, atChoke}}, Case{1, 1, {inHome, outside}},
                        Case{0, 1, {inHome}}})
  {
    State->defenseState = c.defenseState;
    State->chokeSCVs = c.chokeSCVs;
    Manager->updateIntruders();
    const std::set<Unit*> found(Manager->intruders.begin(), Manager->intruders.end());
    EXPECT_EQ(found, c.intruders) << c.defenseState << " " << c.chokeSCVs;
  }
}

// An expansion attacked by ground units or a transport lets go of the siege spots of the tanks
// far from it, once Siege Mode is researched; flyers that carry nobody leave them.
TEST_F(BramixDefenseAlarms, AGroundAttackOnAnExpansionClearsTheSiegeSpotsFarFromIt)
{
  struct Case
  {
    UnitType type;
    bool researched, cleared;
  };
  const Position at(320, 1104);
  for (const Case& c : {Case{UnitTypes::Zerg_Zergling, true, true}, Case{UnitTypes::Zerg_Overlord, true, true},
                        Case{UnitTypes::Zerg_Mutalisk, true, false}, Case{UnitTypes::Zerg_Zergling, false, false}})
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.researched));
    Load("Crossing.map");
    if (c.researched)
      Research(TechTypes::Tank_Siege_Mode);
    Place(Me, UnitTypes::Terran_Marine, at.x(), at.y() + 96);
    Unit* near = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, at.x() + 64, at.y() + 128);
    Unit* far = PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 160);
    Place(Foe, c.type, at.x() + 64, at.y());
    SiegeFrameMap[near] = 1;
    SiegeFrameMap[far] = 1;
    At(7000);
    Manager->checkExpansionAt(at);
    ASSERT_EQ(Manager->alarm, 1);
    EXPECT_EQ(SiegeFrameMap.count(near), 1u);
    EXPECT_EQ(SiegeFrameMap.count(far), c.cleared ? 0u : 1u);
    Unload();
  }
}

TEST_F(BramixDefenseAlarms, TheArmyObstructsOnlyWhileAttackingAndOnlyALongPath)
{
  Load("Crossing.map");
  const TilePosition from = Home->getHomeTilePosition();
  const TilePosition to(64, 64);
  const std::vector<TilePosition> path = getShortestTilePath(from, to);
  ASSERT_GT(path.size(), 20u);
  const TilePosition onPath = path[path.size() / 2];
  for (int i = 0; i < 6; ++i)
    Place(Me, UnitTypes::Terran_Marine, onPath.x() * 32 + 16 * i, onPath.y() * 32);
  for (int stage : {0, 1})
  {
    War.Stage = stage;
    EXPECT_FALSE(Manager->canArmyObstructEnemy(from, to)) << stage;
  }
  War.Stage = 2;
  EXPECT_TRUE(Manager->canArmyObstructEnemy(from, to));
  // Twelve tiles or fewer: nothing to cut off.
  EXPECT_FALSE(Manager->canArmyObstructEnemy(path[path.size() / 2 - 6], path[path.size() / 2 + 5]));
}
// The siege spots kept by an expansion alarm: within 384 pixels of an expansion with intruders
// in sight, within 448 of one only approached; the tanks farther lose theirs.
TEST_F(BramixDefenseAlarms, AnExpansionAlarmKeepsTheSiegeSpotsWithin384PixelsOr448WhenOnlyApproached)
{
  const Position at(320, 1104);
  for (const auto& [approached, radius] : {std::pair{false, 384}, std::pair{true, 448}})
  {
    SCOPED_TRACE(radius);
    Load("Crossing.map");
    Research(TechTypes::Tank_Siege_Mode);
    Place(Me, UnitTypes::Terran_Marine, at.x(), at.y() + 96);
    if (!approached)
      Place(Foe, UnitTypes::Zerg_Zergling, at.x() + 64, at.y());
    // A tank south of the expansion at the radius, one north a pixel beyond, edge to centre.
    std::vector<std::pair<Unit*, bool>> tanks;
    for (const auto& [distance, kept] : {std::pair{radius, true}, std::pair{-radius - 1, false}})
    {
      const int edge = distance > 0 ? UnitTypes::Terran_Siege_Tank_Tank_Mode.dimensionUp()
                                    : -UnitTypes::Terran_Siege_Tank_Tank_Mode.dimensionDown();
      Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, at.x(), at.y() + distance + edge);
      ASSERT_NE(tank, nullptr);
      Match->world().setPosition(tank->getID(), at.x(), at.y() + distance + edge);
      Refresh();
      ASSERT_EQ(tank->getDistance(at), std::abs(distance));
      tanks.emplace_back(tank, kept);
    }
    SiegeFrameMap.clear();
    for (const auto& [tank, kept] : tanks)
      SiegeFrameMap[tank] = 1;
    At(7000);
    if (approached)
    {
      Manager->attackedPosition = at;
      Manager->raiseExpansionAlarm(false);
    }
    else
      Manager->checkExpansionAt(at);
    for (const auto& [tank, kept] : tanks)
      EXPECT_EQ(SiegeFrameMap.count(tank), kept ? 1u : 0u) << tank->getDistance(at);
    SiegeFrameMap.clear();
    Unload();
  }
}

// The request names the attacked position's tile, on frames of 72 only; with the ally chat
// off it is noted but not sent.
TEST_F(BramixDefenseAlarms, TheDefendRequestNamesTheAttackedTileOnFramesOf72)
{
  Load("Crossing.map");
  Manager->attackedPosition = Position(1000, 2000);
  At(7201);
  Manager->sendDefendRequest();
  EXPECT_TRUE(AllyLines().empty());
  EXPECT_TRUE(Manager->recallSent);
  Chat->on = false;
  At(7128);
  Manager->sendDefendRequest();
  EXPECT_TRUE(AllyLines().empty());
  EXPECT_EQ(Manager->lastDefendRequestFrame, 7128);
  Chat->on = true;
  At(7200);
  Manager->sendDefendRequest();
  EXPECT_EQ(AllyLines(), std::vector<std::string>{":d 31 62"});
  EXPECT_EQ(Manager->lastDefendRequestFrame, 7200);
  EXPECT_FALSE(Manager->recallSent);
}

// Open ground has a natural but no chokepoint: the frame step holds none rather than a null one.
TEST_F(BramixDefenseAlarms, OnOpenGroundANaturalWithoutAChokepointHoldsNone)
{
  bwsim::Terrain terrain = bwsim::Terrain::fromRows(std::vector<std::string>(64, std::string(64, '.')));
  terrain.starts = {{8, 8}, {50, 50}};
  // Six fields west of each start, four more east of the first start for its natural.
  for (const auto& [x, y, group] : {std::tuple{2, 6, 1}, std::tuple{58, 48, 2}, std::tuple{24, 6, 3}})
    for (int i = 0; i < (group == 3 ? 4 : 6); ++i)
    {
      bwsim::PlacedUnit field;
      field.typeId = UnitTypes::Resource_Mineral_Field.getID();
      field.tile = {x, y + i};
      field.amount = 1500;
      field.group = group;
      terrain.resources.push_back(field);
    }
  LoadTerrain(terrain);
  ASSERT_NE(Home->getNaturalExpansion(), nullptr);
  ASSERT_EQ(Home->getNaturalChokepoint(), nullptr);
  // An expansion this early would hold the natural's chokepoint.
  State->expansionFrame = 100;
  At(240);
  Manager->update();
  EXPECT_TRUE(State->defenseChokepoints.empty());
  EXPECT_FALSE(Manager->borderChanged);
}

// An attack on the main up to frame 6500 is an early one; any alarm stamps the engage frame.
TEST_F(BramixDefenseAlarms, AnAttackUpToFrame6500IsEarlyAndEveryAlarmStampsTheEngageFrame)
{
  struct Case
  {
    int frame, zerglings;
    bool early;
  };
  for (const Case& c : {Case{6500, 2, true}, Case{6501, 2, false}, Case{6500, 0, false}})
  {
    SCOPED_TRACE(std::to_string(c.frame) + " " + std::to_string(c.zerglings));
    Load("Crossing.map");
    for (int i = 0; i < c.zerglings; ++i)
      PlaceNearHome(Foe, UnitTypes::Zerg_Zergling, 96 + 24 * i, 96);
    At(c.frame);
    Manager->update();
    EXPECT_EQ(Manager->alarm, c.zerglings > 0 ? 1 : 0);
    EXPECT_EQ(Manager->earlyBaseAttack, c.early ? 1 : 0);
    EXPECT_EQ(State->defenseEngageFrame, c.zerglings > 0 ? c.frame : 0);
    EXPECT_EQ(State->baseAttackFrame, c.zerglings > 0 ? c.frame : 0);
    Unload();
  }
}
}  // namespace
