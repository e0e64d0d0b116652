// The defended chokepoint on Crossing.map: the main's 96 px ramp, the natural pocket below it and
// the pocket's 256 px exit. Which border chokepoint is held, the worker wall in it, and the
// tanks placed and sieged beside it.
#include "DefenseScene.h"
#include "SceneRandom.h"

#include "core/BunkerManager.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
class BramixDefenseChokepoint : public DefenseScene
{
protected:
  void LoadCrossing(Race foe = Races::Zerg)
  {
    Load("Crossing.map", foe);
    for (BWTA::Chokepoint* choke : BWTA::getChokepoints())
    {
      if (choke->getCenter() == Position(560, 732))
        Ramp = choke;
      if (choke->getCenter() == Position(896, 1444))
        Exit = choke;
    }
    ASSERT_NE(Ramp, nullptr);
    ASSERT_NE(Exit, nullptr);
  }
  void Defend(BWTA::Chokepoint* choke)
  {
    State->defenseChokepoints = {choke};
    State->defenseChokepointIndex = 0;
  }
  BWTA::Chokepoint* Defended() { return State->currentDefenseChokepoint(); }
  // A mineral field and a Marine beside it to see it.
  void Mineral(Position at)
  {
    Match->place(Match->world().neutralPlayer(), UnitTypes::Resource_Mineral_Field, at.x(), at.y());
    Place(Me, UnitTypes::Terran_Marine, at.x(), at.y() + 64);
    ASSERT_EQ(mineralFields.countInRadius(8, at.x(), at.y(), true), 1);
  }
  Unit* HeldWorker(Position at)
  {
    Unit* worker = Place(Me, UnitTypes::Terran_SCV, at.x(), at.y());
    Manager->addUnit(worker);
    return worker;
  }
  Unit* HeldTank(UnitType type, Position at, int state)
  {
    Unit* tank = Place(Me, type, at.x(), at.y());
    Manager->addUnit(tank);
    Manager->ownedUnits[tank] = state;
    return tank;
  }

  // An idle held tank 100 pixels below the defended exit, siege researched.
  Unit* HeldTankBelowExit()
  {
    LoadCrossing();
    Research(TechTypes::Tank_Siege_Mode);
    Defend(Exit);
    return HeldTank(UnitTypes::Terran_Siege_Tank_Tank_Mode, Exit->getCenter() + Position(0, 100), 1);
  }

  // Against Terran, siege researched: an idle held tank 100 pixels up and left of the defended
  // exit, farther from the map centre than it, within the defense range of 300.
  Unit* HeldTankBehindExitVsTerran()
  {
    LoadCrossing(Races::Terran);
    Research(TechTypes::Tank_Siege_Mode);
    Defend(Exit);
    Unit* tank = HeldTank(UnitTypes::Terran_Siege_Tank_Tank_Mode, Exit->getCenter() + Position(-100, -100), 1);
    State->tankDefenseRange = 300;
    EXPECT_TRUE(Manager->isBehindChokeFromCentre(tank, Exit->getCenter()));
    return tank;
  }

  // On Crossing with the exit defended: a Marine below it, its edge that far from the centre.
  Unit* MarineBelowExit(int distance)
  {
    LoadCrossing();
    Defend(Exit);
    const Position centre = Exit->getCenter();
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, centre.x(), centre.y() + 100);
    Truth(marine).y256 = (centre.y() + distance + UnitTypes::Terran_Marine.dimensionUp()) * 256;
    Refresh();
    return marine;
  }

  // A worker put down the distance short of the spot (to its left), walking to it or idle.
  Unit* WorkerShortOf(Position spot, int distance, bool walking)
  {
    Unit* worker = Place(Me, UnitTypes::Terran_SCV, spot.x() - 200, spot.y());
    if (walking)
    {
      Step();
      worker->rightClick(spot);
      Step();
      EXPECT_EQ(worker->getTargetPosition(), spot);
    }
    const int right = UnitTypes::Terran_SCV.dimensionRight();
    Truth(worker).x256 = (spot.x() - distance - right) * 256;
    Truth(worker).y256 = spot.y() * 256;
    Refresh();
    EXPECT_EQ(worker->getDistance(spot), distance);
    return worker;
  }

  BWTA::Chokepoint* Ramp = nullptr;
  BWTA::Chokepoint* Exit = nullptr;
};

TEST_F(BramixDefenseChokepoint, TheSameBorderRebuildsNothing)
{
  LoadCrossing();
  Manager->updateBorderChokepoint({Ramp, Exit});
  EXPECT_TRUE(Manager->borderChanged);
  const std::vector<BWTA::Chokepoint*> chosen = State->defenseChokepoints;
  const int index = State->defenseChokepointIndex;
  Manager->borderChanged = false;
  Manager->updateBorderChokepoint({Ramp, Exit});
  EXPECT_FALSE(Manager->borderChanged);
  EXPECT_EQ(State->defenseChokepoints, chosen);
  EXPECT_EQ(State->defenseChokepointIndex, index);
}

TEST_F(BramixDefenseChokepoint, TheChokepointNearestTheEnemyIsHeldUnlessMineralsBlockIt)
{
  LoadCrossing();
  ASSERT_FALSE(Enemies->getPossibleEnemyStartLocations().empty());
  Manager->updateBorderChokepoint({Ramp, Exit});
  EXPECT_EQ(Defended(), Exit);
  EXPECT_EQ(Home->getHomeChokepoint(), Exit);

  Mineral(Exit->getCenter() + Position(40, 0));
  Manager->updateBorderChokepoint({Exit});
  Manager->updateBorderChokepoint({Ramp, Exit});
  EXPECT_EQ(Defended(), Ramp);
}

TEST_F(BramixDefenseChokepoint, WithoutEnemyTilesTheFirstChokepointWithoutMineralsIsHeld)
{
  LoadCrossing();
  Enemies->NoEnemyTiles = true;
  const std::set<BWTA::Chokepoint*> border = {Ramp, Exit};
  BWTA::Chokepoint* first = *border.begin();
  BWTA::Chokepoint* second = *std::next(border.begin());
  Manager->updateBorderChokepoint(border);
  EXPECT_EQ(Defended(), first);

  Mineral(first->getCenter() + Position(0, 40));
  Manager->updateBorderChokepoint({first});
  Manager->updateBorderChokepoint(border);
  EXPECT_EQ(Defended(), second);
}

TEST_F(BramixDefenseChokepoint, AWideExitOfTheHomeGivesWayToTheNarrowExitOfTheRegionBeyond)
{
  LoadCrossing();
  // Played as the home: the pocket's exit is 256 wide; the region beyond has two chokepoints.
  BWTA::Region* beyond = Exit->getRegions().first->getChokepoints().count(Ramp) != 0 ? Exit->getRegions().first
                                                                                       : Exit->getRegions().second;
  BWTA::Region* home = beyond == Exit->getRegions().first ? Exit->getRegions().second : Exit->getRegions().first;
  ASSERT_EQ(beyond->getChokepoints().size(), 2u);
  Home->HomeRegion = home;
  Manager->updateBorderChokepoint({Exit});
  EXPECT_EQ(Defended(), Ramp);
  EXPECT_EQ(Home->getOuterRegion(), beyond);
  EXPECT_EQ(Home->getHomeChokepoint(), Ramp);
}

TEST_F(BramixDefenseChokepoint, TwoWallWorkersStandNineteenAndSeventeenPixelsInFromTheSidesAThirdInTheMiddle)
{
  struct Case
  {
    int workers;
    int in[2];  // pixels in from the first and the second side
  };
  for (const Case& c : {Case{2, {19, 17}}, Case{3, {15, 15}}})
  {
    LoadCrossing();
    Defend(Ramp);
    const Position centre = Ramp->getCenter();
    std::vector<Unit*> workers;
    for (int i = 0; i < c.workers; ++i)
    {
      workers.push_back(HeldWorker(centre + Position(-40 + 40 * i, 120)));
      chokeWorkerSlots[i] = workers.back();
    }
    // A held worker without a slot is bid off and left where it stands.
    Unit* spare = HeldWorker(centre + Position(0, 200));
    Defense->setBid(Manager.get(), spare, 70.0);
    Manager->chokeWorkers = c.workers;
    At(7200);
    Manager->manageChokeWorkers();
    EXPECT_EQ(State->defenseState, 0);
    EXPECT_EQ(BidOn(spare), 0.0);
    EXPECT_TRUE(CommandsOf(spare).empty());
    const std::pair<Position, Position> sides = Ramp->getSides();
    const Position from[] = {sides.first, sides.second, centre};
    for (int i = 0; i < c.workers; ++i)
    {
      const std::vector<bwsim::Command> commands = CommandsOf(workers[i]);
      ASSERT_EQ(commands.size(), 1u) << c.workers << " " << i;
      EXPECT_EQ(commands[0].type, UnitCommandTypes::Right_Click_Position.getID());
      const Position spot = i < 2 ? getPositionTowards(c.in[i], false, from[i], from[1 - i]) : centre;
      EXPECT_EQ(Position(commands[0].x, commands[0].y), spot) << c.workers << " " << i;
    }
  }
}

TEST_F(BramixDefenseChokepoint, AStuckWorkerStepsTowardsTheMapCentreAtHomeElseToTheMineralLine)
{
  LoadCrossing();
  const Position homeSpot = Depot->getPosition() + Position(0, -160);
  const Position outsideSpot = Ramp->getCenter() + Position(60, 160);
  ASSERT_NE(BWTA::getRegion(outsideSpot), Home->getHomeRegion());
  Unit* atHome = Place(Me, UnitTypes::Terran_SCV, homeSpot.x() + 60, homeSpot.y());
  Unit* outside = Place(Me, UnitTypes::Terran_SCV, outsideSpot.x() - 60, outsideSpot.y());
  ASSERT_EQ(BWTA::getRegion(atHome->getPosition()), Home->getHomeRegion());
  for (int frame : {7200, 7224})
  {
    At(frame);
    Manager->moveChokeWorker(atHome, homeSpot);
    Manager->moveChokeWorker(outside, outsideSpot);
  }
  const Position expected[] = {homeSpot, getMapCenterWalkable(), outsideSpot, Home->getMineralLinePosition()};
  std::vector<Position> targets;
  for (Unit* worker : {atHome, outside})
    for (const bwsim::Command& command : CommandsOf(worker))
      targets.emplace_back(command.x, command.y);
  EXPECT_EQ(targets, std::vector<Position>(std::begin(expected), std::end(expected)));
}

// A single enemy near the defended chokepoint, counted on a frame of 24, stamps the frame.
TEST_F(BramixDefenseChokepoint, OneEnemyNearTheDefendedChokepointStampsTheFrame)
{
  LoadCrossing();
  Defend(Exit);
  const Position near = Exit->getCenter() + Position(0, 150);
  Place(Me, UnitTypes::Terran_Marine, near.x(), near.y() + 100);
  At(2376);
  Manager->update();
  EXPECT_EQ(Manager->lastEnemiesAtChokeFrame, 0);
  Place(Foe, UnitTypes::Zerg_Zergling, near.x(), near.y());
  At(2400);
  Manager->update();
  ASSERT_EQ(Manager->enemiesAtChoke, 1);
  EXPECT_EQ(Manager->lastEnemiesAtChokeFrame, 2400);
}

// Standing the wall, on frames of 12, any enemy but an Overlord or an Observer within 300 of the
// chokepoint counts, workers too; the base alarm counts on frames of 24 and leaves workers out.
TEST_F(BramixDefenseChokepoint, TheWallCountsEveryEnemyButOverlordsNearTheChokepoint)
{
  struct Case
  {
    UnitType type;
    int frame, atChoke;
    bool alarm = false;
    // The enemy's edge from the chokepoint's centre; 0 for its centre 150 pixels below it.
    int distance = 0;
  };
  const UnitType zergling = UnitTypes::Zerg_Zergling;
  for (const Case& c : {Case{UnitTypes::Zerg_Zergling, 7200, 1}, Case{UnitTypes::Zerg_Drone, 7200, 1},
                        Case{UnitTypes::Zerg_Overlord, 7200, 0}, Case{UnitTypes::Zerg_Zergling, 7206, 0},
                        Case{UnitTypes::Zerg_Zergling, 2424, 1, true}, Case{UnitTypes::Zerg_Zergling, 2412, 0, true},
                        Case{UnitTypes::Zerg_Drone, 2424, 0, true}, Case{UnitTypes::Zerg_Overlord, 2424, 0, true},
                        Case{zergling, 7200, 1, false, 300}, Case{zergling, 7200, 0, false, 301},
                        Case{zergling, 2424, 1, true, 300}, Case{zergling, 2424, 0, true, 301}})
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.frame) + " " + std::to_string(c.alarm) + " " +
                 std::to_string(c.distance));
    LoadCrossing();
    Defend(Exit);
    const Position centre = Exit->getCenter();
    const Position near = centre + Position(0, c.distance > 0 ? c.distance + c.type.dimensionUp() : 150);
    Place(Me, UnitTypes::Terran_Marine, near.x(), near.y() + 100);
    Unit* enemy = Place(Foe, c.type, near.x(), near.y());
    if (c.distance > 0)
    {
      Match->world().setPosition(enemy->getID(), near.x(), near.y());
      Refresh();
      ASSERT_EQ(enemy->getDistance(centre), c.distance);
    }
    Manager->chokeWorkers = c.alarm ? 0 : 1;
    At(c.frame);
    if (c.alarm)
      Manager->checkBaseAlarms();
    else
      Manager->manageChokeWorkers();
    EXPECT_EQ(Manager->enemiesAtChoke, c.atChoke);
    Unload();
  }
}

TEST_F(BramixDefenseChokepoint, ALurkerOrAReaverNearTheChokepointDropsTheWall)
{
  struct Case
  {
    UnitType type;
    bool dropped;
  };
  for (const Case& c : {Case{UnitTypes::Zerg_Lurker, true}, Case{UnitTypes::Protoss_Reaver, true},
                        Case{UnitTypes::Zerg_Hydralisk, false}})
  {
    SCOPED_TRACE(c.type.getName());
    LoadCrossing();
    Defend(Ramp);
    Unit* worker = HeldWorker(Ramp->getCenter() + Position(0, 120));
    Manager->chokeWorkers = 1;
    chokeWorkerSlots[0] = worker;
    State->defenseState = 1;
    Place(Foe, c.type, Ramp->getCenter().x() + 100, Ramp->getCenter().y() + 200);
    At(7200);
    Manager->manageChokeWorkers();
    EXPECT_EQ(State->defenseState, 0);
    EXPECT_EQ(CommandsOf(worker).empty(), c.dropped);
    Unload();
  }
}

// An idle tank within its defense range but not near the chokepoint is placed anew: near is
// within 160 of its edge, within 220 while the wall workers are not standing.
TEST_F(BramixDefenseChokepoint, AnIdleTankAwayFromTheChokepointIsPlacedAnew)
{
  struct Case
  {
    int chokeWorkers, defenseState, distance;
    bool placedAnew;
  };
  for (const Case& c : {Case{0, 0, 190, true}, Case{1, 0, 190, false}, Case{1, 1, 190, true}, Case{0, 0, 150, false},
                        Case{0, 0, 159, false}, Case{0, 0, 160, true}, Case{1, 0, 219, false}, Case{1, 0, 220, true},
                        Case{1, 1, 159, false}, Case{1, 1, 160, true}})
  {
    SCOPED_TRACE(std::to_string(c.chokeWorkers) + " " + std::to_string(c.defenseState) + " " + std::to_string(c.distance));
    Unit* tank = HeldTankBelowExit();
    const Position centre = Exit->getCenter();
    Truth(tank).y256 = (centre.y() + c.distance + UnitTypes::Terran_Siege_Tank_Tank_Mode.dimensionUp()) * 256;
    Refresh();
    ASSERT_EQ(tank->getDistance(centre), c.distance);
    Manager->chokeWorkers = c.chokeWorkers;
    State->defenseState = c.defenseState;
    State->tankDefenseRange = 300;
    At(7200);
    Manager->placeDefensiveSiegeTanks();
    EXPECT_EQ(Manager->ownedUnits[tank] == 0, c.placedAnew);
    Unload();
  }
}

// A tank holding its ground away from the chokepoint is placed anew as an idle one is; a tank
// walking is left on its way.
TEST_F(BramixDefenseChokepoint, AHoldingTankAwayFromTheChokepointIsPlacedAnewAWalkingOneIsNot)
{
  for (const bool holding : {true, false})
  {
    SCOPED_TRACE(holding);
    Unit* tank = HeldTankBelowExit();
    const Position centre = Exit->getCenter();
    Truth(tank).y256 = (centre.y() + 190 + UnitTypes::Terran_Siege_Tank_Tank_Mode.dimensionUp()) * 256;
    Refresh();
    if (holding)
      tank->holdPosition();
    else
      tank->move(Position(tank->getPosition().x(), tank->getPosition().y() + 300));
    Step(2);
    ASSERT_FALSE(tank->isIdle());
    ASSERT_EQ(IUnitAgent::factory(tank, true)->isHoldingPosition(), holding);
    Manager->chokeWorkers = 0;
    State->defenseState = 0;
    State->tankDefenseRange = 300;
    At(7200);
    Manager->placeDefensiveSiegeTanks();
    EXPECT_EQ(Manager->ownedUnits[tank] == 0, holding);
    Unload();
  }
}

TEST_F(BramixDefenseChokepoint, ATankSiegesBesideOneSiegedTankButNotBesideTwo)
{
  for (int siegedNeighbours : {1, 2})
  {
    Unit* tank = HeldTankBelowExit();
    const Position at = tank->getPosition();
    for (int i = 0; i < siegedNeighbours; ++i)
      Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, at.x() + (i == 0 ? 48 : -48), at.y());
    Step();
    State->tankDefenseCount = 1;
    State->tankDefenseRange = 300;
    At(7200);
    Manager->placeDefensiveSiegeTanks();
    const std::vector<bwsim::Command> commands = CommandsOf(tank);
    ASSERT_EQ(commands.size(), 1u) << siegedNeighbours;
    EXPECT_EQ(commands[0].type == UnitCommandTypes::Siege.getID(), siegedNeighbours == 1) << siegedNeighbours;
    EXPECT_EQ(SiegeFrameMap.count(tank) != 0 && SiegeFrameMap[tank] == 1, siegedNeighbours == 1);
    Unload();
  }
}

// A tank already going into siege mode is not ordered to siege again.
TEST_F(BramixDefenseChokepoint, AMovingTankSiegesButOneAlreadySiegingDoesNot)
{
  for (const bool sieging : {false, true})
  {
    SCOPED_TRACE(sieging);
    Unit* tank = HeldTankBelowExit();
    Truth(tank).order = sieging ? Orders::Sieging : Orders::Move;
    Truth(tank).moving = true;
    State->tankDefenseCount = 1;
    State->tankDefenseRange = 300;
    At(7200);
    ASSERT_TRUE(tank->isMoving());
    Manager->placeDefensiveSiegeTanks();
    const std::vector<bwsim::Command> commands = CommandsOf(tank);
    EXPECT_EQ(commands.size() == 1 && commands[0].type == UnitCommandTypes::Siege.getID(), !sieging);
    EXPECT_EQ(SiegeFrameMap.count(tank), sieging ? 0u : 1u);
    SiegeFrameMap.clear();
    Unload();
  }
}

TEST_F(BramixDefenseChokepoint, AgainstTerranATankBehindTheChokepointIsSentTowardsTheMapCentre)
{
  Unit* tank = HeldTankBehindExitVsTerran();
  At(7200);
  Manager->placeDefensiveSiegeTanks();
  const std::vector<bwsim::Command> commands = CommandsOf(tank);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].type, UnitCommandTypes::Attack_Move.getID());
  EXPECT_EQ(CountTraces("Moving siege tank towards map center VS Terran"), 1);
}
// Behind the chokepoint against Terran a moving tank is let be; an idle one is sent on.
TEST_F(BramixDefenseChokepoint, AgainstTerranAMovingTankBehindTheChokepointIsLeftOnItsWay)
{
  for (const bool moving : {true, false})
  {
    SCOPED_TRACE(moving);
    Unit* tank = HeldTankBehindExitVsTerran();
    if (moving)
    {
      Truth(tank).order = Orders::Move;
      Truth(tank).moving = Truth(tank).hasTargetPosition = true;
      Truth(tank).targetX = tank->getPosition().x() - 200;
      Truth(tank).targetY = tank->getPosition().y();
    }
    At(7200);
    ASSERT_EQ(tank->isMoving(), moving);
    Manager->placeDefensiveSiegeTanks();
    EXPECT_EQ(CommandsOf(tank).empty(), moving);
    Unload();
  }
}
TEST_F(BramixDefenseChokepoint, AnIdleDefenderTankSiegesUnlessASiegedTankLiesWithin96Pixels)
{
  for (int distance : {96, 97})
  {
    Unit* tank = HeldTankBelowExit();
    const Position at = tank->getPosition();
    const int left = UnitTypes::Terran_Siege_Tank_Siege_Mode.dimensionLeft();
    Unit* neighbour = Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, at.x() + distance + left, at.y());
    Step();
    ASSERT_EQ(neighbour->getDistance(tank->getPosition()), distance);
    State->tankDefenseCount = 0;
    At(7201);
    Manager->assignDefenders(true, false, Positions::None);
    const std::vector<bwsim::Command> commands = CommandsOf(tank);
    EXPECT_EQ(commands.size() == 1 && commands[0].type == UnitCommandTypes::Siege.getID(), distance > 96) << distance;
    Unload();
  }
}

TEST_F(BramixDefenseChokepoint, ATankIsBehindTheChokepointFrom128PixelsFartherFromTheMapCentre)
{
  LoadCrossing(Races::Terran);
  const Position c = Exit->getCenter();
  const TilePosition centre(getMapCenterWalkable().x() / 32, getMapCenterWalkable().y() / 32);
  const int chokeDistance = getGroundDistance(TilePosition(c.x() / 32, c.y() / 32), centre);
  // The tile at exactly 128 more, and the farthest below that.
  TilePosition at128 = TilePositions::None, below = TilePositions::None;
  int belowExtra = -1;
  for (int dy = -12; dy <= 12; ++dy)
    for (int dx = -12; dx <= 12; ++dx)
    {
      const TilePosition tile(c.x() / 32 + dx, c.y() / 32 + dy);
      if (!Broodwar->isWalkable(tile.x() * 4 + 2, tile.y() * 4 + 2))
        continue;
      const int ground = getGroundDistance(tile, centre);
      if (ground < 0)
        continue;
      const int extra = ground - chokeDistance;
      if (extra == 128)
        at128 = tile;
      else if (extra < 128 && extra > belowExtra)
      {
        below = tile;
        belowExtra = extra;
      }
    }
  ASSERT_NE(at128, TilePositions::None);
  ASSERT_NE(below, TilePositions::None);
  for (const TilePosition tile : {at128, below})
  {
    Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, tile.x() * 32 + 16, tile.y() * 32 + 16);
    ASSERT_EQ(tank->getTilePosition(), tile);
    EXPECT_EQ(Manager->isBehindChokeFromCentre(tank, c), tile == at128) << belowExtra;
  }
}
TEST_F(BramixDefenseChokepoint, AWorkerWalkingToItsSpotHoldsFromBelowTwentyPixels)
{
  for (int distance : {19, 20})
  {
    LoadCrossing();
    const Position spot = Ramp->getCenter() + Position(0, 120);
    Unit* worker = WorkerShortOf(spot, distance, true);
    ASSERT_FALSE(worker->isHoldingPosition());
    At(7201);
    Manager->moveChokeWorker(worker, spot);
    const std::vector<bwsim::Command> commands = CommandsOf(worker);
    EXPECT_EQ(commands.size() == 1 && commands[0].type == UnitCommandTypes::Hold_Position.getID(), distance < 20)
        << distance;
    Unload();
  }
}

// Within 15 pixels of its spot an idle worker holds there and is left alone, as one at an SCV
// (repairing it) is; from 16 on, on a frame of 24 it is sent to the spot, and the defense state
// goes back to 0.
TEST_F(BramixDefenseChokepoint, AWorkerWithin15PixelsOfItsSpotHoldsThereAndFartherIsSentToIt)
{
  struct Case
  {
    int distance;
    bool holding;
    int command;  // none: -1
    UnitType target = UnitTypes::None;
    int frame = 7200;
  };
  const int hold = UnitCommandTypes::Hold_Position.getID();
  for (const Case& c : {Case{15, false, hold}, Case{15, true, -1},
                        Case{16, false, UnitCommandTypes::Right_Click_Position.getID()},
                        Case{15, false, hold, UnitTypes::Terran_Marine}, Case{15, false, -1, UnitTypes::Terran_SCV},
                        Case{16, false, UnitCommandTypes::Right_Click_Position.getID(), UnitTypes::None, 7224},
                        Case{16, false, -1, UnitTypes::None, 7225}})
  {
    SCOPED_TRACE(std::to_string(c.distance) + (c.holding ? " holding " : " ") + c.target.getName() + " " +
                 std::to_string(c.frame));
    LoadCrossing();
    const Position spot = Ramp->getCenter() + Position(0, 120);
    Unit* worker = WorkerShortOf(spot, c.distance, false);
    if (c.target != UnitTypes::None)
    {
      Truth(worker).target = Place(Me, c.target, spot.x() + 64, spot.y() + 64)->getID();
      ASSERT_EQ(worker->getTarget()->getType(), c.target);
    }
    if (c.holding)
    {
      worker->holdPosition();
      Step();
      ASSERT_EQ(worker->getDistance(spot), c.distance);
    }
    ASSERT_EQ(worker->isHoldingPosition(), c.holding);
    State->defenseState = 1;
    At(c.frame);
    Manager->moveChokeWorker(worker, spot);
    const std::vector<bwsim::Command> commands = CommandsOf(worker);
    ASSERT_EQ(commands.size(), c.command < 0 ? 0u : 1u);
    if (c.command >= 0)
    {
      EXPECT_EQ(commands[0].type, c.command);
    }
    EXPECT_EQ(State->defenseState, c.distance <= 15 ? 1 : 0);
    Unload();
  }
}

// An idle placed Marine near the defended chokepoint: with a worker wall it walks up to the
// chokepoint while the wall stands and it is farther than 35 pixels, steps 160 pixels back home
// from 32 pixels while the wall is down, and holds otherwise; without a wall it walks 10 pixels
// closer from beyond 60 pixels and holds nearer.
TEST_F(BramixDefenseChokepoint, AnIdlePlacedUnitNearTheChokepointApproachesStepsBackOrHolds)
{
  enum class Order { Approach, Home, Closer, Hold };
  struct Case
  {
    int chokeWorkers, defenseState, distance;
    Order order;
  };
  for (const Case& c : {Case{1, 1, 36, Order::Approach}, Case{1, 1, 35, Order::Hold}, Case{1, 1, 32, Order::Hold},
                        Case{1, 0, 32, Order::Home},
                        Case{1, 0, 33, Order::Hold}, Case{0, 0, 61, Order::Closer}, Case{0, 0, 60, Order::Hold}})
  {
    SCOPED_TRACE(std::to_string(c.chokeWorkers) + " " + std::to_string(c.defenseState) + " " +
                 std::to_string(c.distance));
    Unit* marine = MarineBelowExit(c.distance);
    const Position centre = Exit->getCenter();
    ASSERT_EQ(marine->getDistance(centre), c.distance);
    Manager->addUnit(marine);
    Manager->ownedUnits[marine] = 1;
    Manager->chokeWorkers = c.chokeWorkers;
    State->defenseState = c.defenseState;
    At(7224);
    std::srand(SeedFor({{25, false}}));
    Manager->placeDefensiveSiegeTanks();
    const Position at = marine->getPosition();
    const std::vector<bwsim::Command> commands = CommandsOf(marine);
    ASSERT_EQ(commands.size(), 1u);
    if (c.order == Order::Hold)
    {
      EXPECT_EQ(commands[0].type, UnitCommandTypes::Hold_Position.getID());
    }
    else
    {
      EXPECT_EQ(commands[0].type, UnitCommandTypes::Attack_Move.getID());
      const Position expected = c.order == Order::Approach ? getPositionTowards(15, false, at, centre)
                                : c.order == Order::Home   ? getPositionTowards(160, false, at, Home->getHomePosition())
                                                           : getPositionTowards(10, false, at, centre);
      EXPECT_EQ(Position(commands[0].x, commands[0].y), expected);
    }
    // Only the approach records where the unit stood.
    EXPECT_EQ(chokeWorkerLastPositions.count(marine), c.order == Order::Approach ? 1u : 0u);
    Unload();
  }
}
// A unit walking up to the chokepoint that stayed within 10 pixels of where it last stood is
// shaken loose on frames of 120 only: 25 pixels either way across, 32 up or down, or neither, on
// each axis by its own draws; one that moved is shaken one time in 25, else walks on and marks
// where it stands.
TEST_F(BramixDefenseChokepoint, AStuckUnitIsShakenLooseOnFramesOf120ByUpTo25And32Pixels)
{
  constexpr int None = -1;
  struct Case
  {
    int stoodOff, frame;
    std::vector<std::pair<int, bool>> draws;
    bool ordered;
    int dx, dy;
  };
  const std::vector<std::pair<int, bool>> plain = {{25, false}};
  const Case cases[] = {
      {0, 7201, {}, false, 0, 0},
      {10, 7201, {}, false, 0, 0},
      {0, 7200, {{2, true}, {2, true}, {2, true}, {2, true}}, true, 25, 32},
      {0, 7200, {{2, false}, {2, true}, {2, false}, {2, true}}, true, -25, -32},
      {10, 7200, {{2, true}, {2, false}, {2, true}, {2, false}}, true, 0, 0},
      {11, 7201, plain, true, 0, 0},
      {None, 7201, plain, true, 0, 0},
      {None, 7201, {{25, true}, {2, false}, {2, true}, {2, true}, {2, false}}, true, -25, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.stoodOff) + " " + std::to_string(c.frame) + " " + std::to_string(c.draws.size()));
    Unit* marine = MarineBelowExit(100);
    const Position at = marine->getPosition();
    const Position centre = Exit->getCenter();
    if (c.stoodOff != None)
    {
      const Position stood(at.x() + (c.stoodOff == 0 ? 0 : UnitTypes::Terran_Marine.dimensionRight() + c.stoodOff), at.y());
      ASSERT_EQ(marine->getDistance(stood), c.stoodOff);
      chokeWorkerLastPositions[marine] = stood;
    }
    At(c.frame);
    std::srand(SeedFor(c.draws));
    Manager->approachChokepoint(marine, centre);
    const std::vector<bwsim::Command> commands = CommandsOf(marine);
    ASSERT_EQ(commands.size(), c.ordered ? 1u : 0u);
    if (c.ordered)
    {
      const Position towards = getPositionTowards(15, false, at, centre);
      EXPECT_EQ(commands[0].type, UnitCommandTypes::Attack_Move.getID());
      EXPECT_EQ(Position(commands[0].x, commands[0].y), Position(towards.x() + c.dx, towards.y() + c.dy));
    }
    // Only the plain walk marks where the unit stands.
    if (c.draws == plain)
    {
      EXPECT_EQ(chokeWorkerLastPositions[marine], at);
    }
    else if (c.stoodOff == None)
    {
      EXPECT_EQ(chokeWorkerLastPositions.count(marine), 0u);
    }
    Unload();
  }
}

// A held unit 224 pixels or more from the defended chokepoint, idle, is given up on frames of
// 96; one still walking, nearer, or on another frame is kept.
TEST_F(BramixDefenseChokepoint, AnIdleUnitFarFromTheChokepointIsGivenUpOnFramesOf96)
{
  struct Case
  {
    int distance, frame;
    bool walking, givenUp;
  };
  for (const Case& c : {Case{224, 7296, false, true}, Case{223, 7296, false, false}, Case{400, 7296, true, false},
                        Case{400, 7224, false, false}, Case{400, 7296, false, true}})
  {
    SCOPED_TRACE(std::to_string(c.distance) + " " + std::to_string(c.frame) + " " + std::to_string(c.walking));
    Unit* marine = MarineBelowExit(c.distance);
    const Position centre = Exit->getCenter();
    ASSERT_EQ(marine->getDistance(centre), c.distance);
    if (c.walking)
    {
      ASSERT_TRUE(marine->move(centre));
      Step();
      ASSERT_TRUE(marine->isMoving());
    }
    Manager->addUnit(marine);
    Manager->ownedUnits[marine] = 1;
    Manager->chokeWorkers = 0;
    At(c.frame);
    Manager->placeDefensiveSiegeTanks();
    EXPECT_EQ(Manager->ownedUnits[marine], c.givenUp ? 0 : 1);
    Unload();
  }
}

// A held unit still to place (or any, when the border changed) is sent to the defended
// chokepoint when idle or on a frame of 240, but a Marine while Bunkers are being filled, and
// a unit that shoots flyers during an alarm by flyers only, are left to it.
TEST_F(BramixDefenseChokepoint, AUnitToPlaceWalksToTheChokepointUnlessLeftToABunkerOrFlyers)
{
  struct Case
  {
    UnitType type;
    bool moving;
    int frame, state;
    bool borderChanged;
    int loading, alarm;
    bool expansionAlarm, airAttack, sent;
  };
  const UnitType marine = UnitTypes::Terran_Marine, tank = UnitTypes::Terran_Siege_Tank_Tank_Mode,
                 goliath = UnitTypes::Terran_Goliath;
  for (const Case& c : {Case{marine, false, 7201, 0, false, 0, 0, false, false, true},
                        Case{marine, false, 7201, 0, false, 1, 0, false, false, false},
                        Case{tank, false, 7201, 0, false, 1, 0, false, false, true},
                        Case{marine, true, 7201, 0, false, 0, 0, false, false, false},
                        Case{marine, true, 7200, 0, false, 0, 0, false, false, true},
                        Case{marine, false, 7201, 1, true, 0, 0, false, false, true},
                        Case{marine, false, 7201, 1, false, 0, 0, false, false, false},
                        Case{goliath, false, 7201, 0, false, 0, 1, false, true, false},
                        Case{goliath, false, 7201, 0, false, 0, 0, true, true, false},
                        Case{goliath, false, 7201, 0, false, 0, 1, false, false, true},
                        Case{goliath, false, 7201, 0, false, 0, 0, false, true, true},
                        Case{tank, false, 7201, 0, false, 0, 1, false, true, true}})
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.moving) + " " + std::to_string(c.frame) + " " +
                 std::to_string(c.state) + " " + std::to_string(c.borderChanged) + " " + std::to_string(c.loading) +
                 " " + std::to_string(c.alarm) + " " + std::to_string(c.expansionAlarm) + " " +
                 std::to_string(c.airAttack));
    LoadCrossing();
    Defend(Exit);
    const Position centre = Exit->getCenter();
    Unit* unit = HeldTank(c.type, centre + Position(0, 150), c.state);
    if (c.moving)
    {
      unit->rightClick(centre + Position(0, 400));
      Step();
      ASSERT_TRUE(unit->isMoving());
    }
    else
      ASSERT_TRUE(unit->isIdle());
    Manager->borderChanged = c.borderChanged;
    Manager->alarm = c.alarm;
    Manager->expansionAlarm = c.expansionAlarm;
    Manager->airAttack = c.airAttack;
    bunkerLoadingActive = c.loading;
    At(c.frame);
    Manager->placeDefensiveSiegeTanks();
    bunkerLoadingActive = 0;
    const std::vector<bwsim::Command> commands = CommandsOf(unit);
    EXPECT_EQ(commands.size() == 1 && commands[0].type == UnitCommandTypes::Attack_Move.getID() &&
                  Position(commands[0].x, commands[0].y) == centre,
              c.sent);
    EXPECT_EQ(Manager->ownedUnits[unit], c.sent ? 1 : c.state);
    Unload();
  }
}

// A unit an SCV is repairing stays for the repair; a mere SCV beside it changes nothing.
TEST_F(BramixDefenseChokepoint, AUnitBeingRepairedIsNotSentToTheChokepoint)
{
  for (const bool repairing : {false, true})
  {
    SCOPED_TRACE(repairing);
    LoadCrossing();
    Defend(Exit);
    const Position centre = Exit->getCenter();
    Unit* tank = HeldTank(UnitTypes::Terran_Siege_Tank_Tank_Mode, centre + Position(0, 150), 0);
    Truth(tank).hp256 = 60 * 256;
    Unit* scv = Place(Me, UnitTypes::Terran_SCV, tank->getPosition().x() + 40, tank->getPosition().y());
    if (repairing)
    {
      scv->repair(tank);
      Step(4);
      ASSERT_TRUE(scv->isRepairing());
    }
    ASSERT_TRUE(tank->isIdle());
    At(7201);
    Manager->placeDefensiveSiegeTanks();
    const std::vector<bwsim::Command> commands = CommandsOf(tank);
    EXPECT_EQ(commands.size() == 1 && commands[0].type == UnitCommandTypes::Attack_Move.getID(), !repairing);
    EXPECT_EQ(Manager->ownedUnits[tank], repairing ? 0 : 1);
    Unload();
  }
}

// A mineral field whose edge is within 64 pixels of a chokepoint's centre blocks it.
TEST_F(BramixDefenseChokepoint, AMineralFieldBlocksAChokepointFromUpTo64Pixels)
{
  for (const int edge : {64, 65})
  {
    SCOPED_TRACE(edge);
    LoadCrossing();
    const Position c = Exit->getCenter();
    const int x = c.x() + edge + UnitTypes::Resource_Mineral_Field.dimensionLeft();
    const int id = Match->place(Match->world().neutralPlayer(), UnitTypes::Resource_Mineral_Field, x, c.y());
    Match->world().setPosition(id, x, c.y());
    Place(Me, UnitTypes::Terran_Marine, x, c.y() + 64);
    ASSERT_EQ(mineralFields.countInRadius(edge, c.x(), c.y(), true), 1);
    ASSERT_EQ(mineralFields.countInRadius(edge - 1, c.x(), c.y(), true), 0);
    Manager->updateBorderChokepoint({Ramp, Exit});
    EXPECT_EQ(Defended(), edge <= 64 ? Ramp : Exit);
    Unload();
  }
}


// A Lurker drops the wall with its edge up to 300 pixels from the chokepoint's centre.
TEST_F(BramixDefenseChokepoint, ALurkerDropsTheWallFromUpTo300Pixels)
{
  for (const int distance : {300, 301})
  {
    SCOPED_TRACE(distance);
    LoadCrossing();
    Defend(Ramp);
    Unit* worker = HeldWorker(Ramp->getCenter() + Position(0, 120));
    Manager->chokeWorkers = 1;
    chokeWorkerSlots[0] = worker;
    const Position centre = Ramp->getCenter();
    const int y = centre.y() + distance + UnitTypes::Zerg_Lurker.dimensionUp();
    Place(Me, UnitTypes::Terran_Marine, centre.x(), y + 100);
    Unit* lurker = Place(Foe, UnitTypes::Zerg_Lurker, centre.x(), y);
    ASSERT_NE(lurker, nullptr);
    Match->world().setPosition(lurker->getID(), centre.x(), y);
    Refresh();
    ASSERT_EQ(lurker->getDistance(centre), distance);
    At(7200);
    Manager->manageChokeWorkers();
    EXPECT_EQ(CommandsOf(worker).empty(), distance <= 300);
    Unload();
  }
}

// Without Siege Mode an idle tank near the chokepoint makes no siege attempt: it steps up to
// the chokepoint as any other unit.
TEST_F(BramixDefenseChokepoint, WithoutSiegeModeAnIdleTankNearTheChokepointStepsUpInsteadOfSieging)
{
  LoadCrossing();
  Defend(Exit);
  const Position centre = Exit->getCenter();
  Unit* tank = HeldTank(UnitTypes::Terran_Siege_Tank_Tank_Mode, centre + Position(0, 100), 1);
  ASSERT_TRUE(tank->isIdle());
  ASSERT_GT(tank->getDistance(centre), 60);
  State->tankDefenseRange = 300;
  At(7200);
  Manager->placeDefensiveSiegeTanks();
  const std::vector<bwsim::Command> commands = CommandsOf(tank);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].type, UnitCommandTypes::Attack_Move.getID());
  EXPECT_EQ(Position(commands[0].x, commands[0].y), getPositionTowards(10, false, tank->getPosition(), centre));
  EXPECT_EQ(SiegeFrameMap.count(tank), 0u);
  EXPECT_EQ(Manager->ownedUnits[tank], 1);
}

// Within 128 pixels of a chokepoint at most 180 wide (the ramp, 96) an idle tank makes way: in
// tank mode it heads home instead of sieging, sieged it unsieges with no enemy in range.
TEST_F(BramixDefenseChokepoint, AnIdleTankWithin128PixelsOfANarrowChokepointMakesWay)
{
  struct Case
  {
    UnitType type;
    int distance;
    UnitCommandType command;
    // Other tanks within 320, and the one-in-five draw that sends it to the map centre when they
    // make three with it.
    int others = 0;
    bool draw = false;
  };
  const UnitType tankMode = UnitTypes::Terran_Siege_Tank_Tank_Mode, siegeMode = UnitTypes::Terran_Siege_Tank_Siege_Mode;
  for (const Case& c : {Case{tankMode, 128, UnitCommandTypes::Attack_Move}, Case{tankMode, 129, UnitCommandTypes::Siege},
                        Case{siegeMode, 128, UnitCommandTypes::Unsiege}, Case{siegeMode, 129, UnitCommandTypes::None},
                        Case{tankMode, 128, UnitCommandTypes::Attack_Move, 2, false},
                        Case{tankMode, 128, UnitCommandTypes::Attack_Move, 2, true},
                        Case{tankMode, 128, UnitCommandTypes::Attack_Move, 1, true}})
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.distance) + " " + std::to_string(c.others) + " " +
                 std::to_string(c.draw));
    LoadCrossing();
    Research(TechTypes::Tank_Siege_Mode);
    Defend(Ramp);
    ASSERT_LE(Ramp->getWidth(), 180.0);
    const Position centre = Ramp->getCenter();
    for (int i = 0; i < c.others; ++i)
      Place(Me, tankMode, centre.x() - 64 + 64 * i, centre.y() + 260);
    std::srand(SeedFor({{5, c.draw}}));
    Unit* tank = HeldTank(c.type, centre + Position(0, 100), 1);
    Truth(tank).y256 = (centre.y() + c.distance + c.type.dimensionUp()) * 256;
    Refresh();
    ASSERT_EQ(tank->getDistance(centre), c.distance);
    ASSERT_EQ(BWTA::getNearestChokepoint(tank->getTilePosition()), Ramp);
    ASSERT_TRUE(tank->isIdle());
    State->tankDefenseRange = 300;
    At(7200);
    Manager->placeDefensiveSiegeTanks();
    const std::vector<bwsim::Command> commands = CommandsOf(tank);
    ASSERT_EQ(commands.size(), c.command == UnitCommandTypes::None ? 0u : 1u);
    if (!commands.empty())
    {
      EXPECT_EQ(commands[0].type, c.command.getID());
    }
    if (c.command == UnitCommandTypes::Attack_Move)
    {
      const TilePosition towards = c.others >= 2 && c.draw ? tileOf(getMapCenterWalkable()) : Home->getHomeTilePosition();
      EXPECT_EQ(Position(commands[0].x, commands[0].y), getPathPoint(256, tank->getTilePosition(), towards));
    }
    Unload();
  }
}

// Of any two chokepoints of the border, the one nearer by ground to the enemy's start is held,
// whichever comes first: from both starts, as the set's order follows the map and not the start.
TEST_F(BramixDefenseChokepoint, OfAnyTwoBorderChokepointsTheNearerToTheEnemyIsHeld)
{
  int firstNearer = 0;
  for (const bool secondStart : {false, true})
  {
    SCOPED_TRACE(secondStart);
    Load("Crossing.map", Races::Zerg, secondStart);
    const TilePosition enemy = *Enemies->getPossibleEnemyStartLocations().begin();
    std::vector<BWTA::Chokepoint*> open;
    for (BWTA::Chokepoint* choke : BWTA::getChokepoints())
      if (mineralFields.countInRadius(64, choke->getCenter().x(), choke->getCenter().y(), true) == 0)
        open.push_back(choke);
    ASSERT_GE(open.size(), 3u);
    for (std::size_t a = 0; a < open.size(); ++a)
      for (std::size_t b = a + 1; b < open.size(); ++b)
      {
        const std::set<BWTA::Chokepoint*> border = {open[a], open[b]};
        const std::vector<BWTA::Chokepoint*> ordered(border.begin(), border.end());
        const int first = getGroundDistance(tileOf(ordered[0]->getCenter()), enemy);
        const int second = getGroundDistance(tileOf(ordered[1]->getCenter()), enemy);
        if (first == second)
          continue;
        Manager->updateBorderChokepoint(border);
        EXPECT_EQ(State->defenseChokepointIndex, first < second ? 0 : 1) << a << " " << b;
        firstNearer += first < second ? 1 : 0;
      }
    Unload();
  }
  EXPECT_GT(firstNearer, 0);
}
}  // namespace
