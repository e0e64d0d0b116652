// The transport manager in scenes on Crossing: what it asks the queue for, which units it puts
// on the ferry list, the drop's route and unloading, and a whole drop into the enemy's main.
#include "MilitaryScene.h"

#include "core/EnemyProfile.h"
#include "core/PathHelpers.h"
#include "core/Walkability.h"
#include "military/Random.h"
#include "military/TransportManager.h"

#include <cstdlib>
#include <set>
#include <vector>

using namespace BWAPI;

namespace
{
// The enemy's start and its static defences as the test sets them.
class TransportSceneEnemies : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  TilePosition getEnemyStartLocation() override { return Start; }
  BWTA::Region* getEnemyStartRegion() override
  {
    return Start == TilePositions::None ? nullptr : BWTA::getRegion(Start);
  }
  int countEnemyBuildingsNear(int radius, Position center, std::string) override
  {
    int count = 0;
    for (Position at : Defences)
      count += at.getApproxDistance(center) <= radius ? 1 : 0;
    return count;
  }
  TilePosition Start = TilePositions::None;
  std::vector<Position> Defences;
};

// The chokepoint is known for one tile's region only; asked about any other tile the answer
// is none, as for a tile outside every region.
class ChokeWar : public SceneWar
{
public:
  Position getNearestChokepointCenter(int tileX, int tileY, int) override
  {
    return TilePosition(tileX, tileY) == ChokeTile ? Choke : Positions::Invalid;
  }
  TilePosition ChokeTile = TilePositions::None;
  Position Choke = Positions::Invalid;
};

class BramixTransportScene : public MilitaryScene
{
protected:
  BramixTransportScene()
  {
    warManager = &War;
    Enemies = std::make_unique<TransportSceneEnemies>(State.get(), Own.get(), &Home);
    for (TilePosition tile : State->startLocations)
      if (tile != Depot->getTilePosition() && BWTA::getRegion(tile) != Home.HomeRegion)
        EnemyStart = tile;
    State->defensePosition = Depot->getPosition();
    playerProfileExt = &Home;
    Transports = std::make_unique<TransportManager>(&Arb, Vultures.get(), &War, Home.getHomePosition());
  }
  ~BramixTransportScene() override
  {
    enemyProfile = nullptr;
    playerProfileExt = nullptr;
  }

  void At(int frame) { State->frame = frame; }
  // Open ground east of the start.
  Position Spot() const { return Position(Depot->getPosition().x() + 640, Depot->getPosition().y()); }
  // The point that far right of the unit's edge.
  static Position RightOf(Unit* unit, int distance)
  {
    const Position at = unit->getPosition();
    const Position guess(at.x() + unit->getType().dimensionRight() + distance, at.y());
    return Position(guess.x() + distance - static_cast<int>(unit->getDistance(guess)), at.y());
  }
  // Moves the unit along the point's row, to that side (+1 right, -1 left), until its edge lies
  // that far from the point; the game reads the place at once.
  void PutBeside(Unit* unit, Position point, int distance, int side)
  {
    int x = point.x() + side * distance;
    for (int tries = 0; tries < 3; ++tries)
    {
      Match.world().setPosition(unit->getID(), x, point.y());
      x += side * (distance - static_cast<int>(unit->getDistance(point)));
    }
  }
  Position getNearestChoke() const
  {
    BWTA::Chokepoint* choke = BWTA::getNearestChokepoint(EnemyStart);
    return choke != nullptr ? choke->getCenter() : Positions::Invalid;
  }

  // The module's frame for this manager: the lists, its step, then the Arbitrator.
  void Frame()
  {
    Match.step(1);
    Refresh();
    Transports->update();
    Arb.update();
  }

  ChokeWar War;
  std::unique_ptr<TransportSceneEnemies> Enemies;
  std::unique_ptr<TransportManager> Transports;
  TilePosition EnemyStart = TilePositions::None;
};

TEST_F(BramixTransportScene, ADropAsksForVulturesAStarportAndDropshipsFromItsTime)
{
  War.Mode = 1;
  PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x(), Spot().y());
  PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x() + 40, Spot().y());
  At(240);
  Transports->update();
  EXPECT_TRUE(QueueEmpty());

  Transports->performUnitsDropTime = 0;
  At(241);
  Transports->update();
  EXPECT_TRUE(QueueEmpty());
  for (const auto& [early, priority] : {std::pair{false, 66}, std::pair{true, 69}})
  {
    Queue->clearQueue();
    Transports->unitsDropEarly = early;
    At(360);
    Transports->update();
    EXPECT_EQ(Queued(priority, UnitTypes::Terran_Vulture), 1);
    EXPECT_EQ(Queued(priority, UnitTypes::Terran_Starport), 1);
    EXPECT_EQ(Queued(priority, UnitTypes::Terran_Control_Tower), 0);
    EXPECT_EQ(Queued(priority, UnitTypes::Terran_Dropship), 0);
  }
}

TEST_F(BramixTransportScene, TheFerryListTakesStuckWorkersAndUnitsFarFromAnUnchangedTarget)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Spot().x(), Spot().y());
  Unit* goliath = PlaceAt(Me, UnitTypes::Terran_Goliath, Spot().x(), Spot().y() + 200);
  Unit* guard = PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x(), Spot().y() + 300);
  Vultures->vultureTasks[guard] = VultureTask::GuardExpansion;
  ASSERT_TRUE(scv->move(Position(Spot().x() + 600, Spot().y())));
  for (const auto& [circle, listed] : {std::pair{96, true}, std::pair{97, false}})
  {
    Match.step(1);
    Refresh();
    Transports->lastPosition[scv] = Position(scv->getPosition().x() + circle, scv->getPosition().y());
    At(480);
    Transports->refreshFerryList();
    EXPECT_EQ(std::count(Transports->ferryList.begin(), Transports->ferryList.end(), scv), listed) << circle;
  }

  for (const auto& [distance, listed] : {std::pair{200, true}, std::pair{150, false}})
  {
    for (Unit* unit : {goliath, guard})
    {
      const Position at = unit->getPosition();
      ASSERT_TRUE(unit->attack(Position(at.x() + unit->getType().dimensionRight() + distance, at.y())));
    }
    Match.step(1);
    Refresh();
    for (Unit* unit : {goliath, guard})
      Transports->lastTargetPosition[unit] = unit->getTargetPosition();
    At(720);
    Transports->refreshFerryList();
    EXPECT_EQ(std::count(Transports->ferryList.begin(), Transports->ferryList.end(), goliath), listed) << distance;
    EXPECT_EQ(std::count(Transports->ferryList.begin(), Transports->ferryList.end(), guard), 0) << distance;
    for (Unit* unit : {goliath, guard})
      unit->stop();
  }
}

TEST_F(BramixTransportScene, TheDropFliesToTheCornerNearestTheEnemyByTheCornerFarthestFromItsChoke)
{
  State->mapWidth = 128;
  State->mapHeight = 96;
  Transports->enemyStartPosition = Position(3900, 2900);
  const Position a(10, 3062), b(4086, 10);
  War.ChokeTile = TilePosition(121, 90);
  struct Case
  {
    Position choke;
    Position waypoint;
  } cases[] = {{Position(100, 3000), b}, {Position(4000, 100), a}, {Position(2048, 1536), a}};
  for (const Case& c : cases)
  {
    War.Choke = c.choke;
    Transports->computeDropRoute();
    EXPECT_EQ(Transports->dropPosition, Position(4086, 3062));
    EXPECT_EQ(Transports->dropWaypoint, c.waypoint);
  }
}

TEST_F(BramixTransportScene, ADefendedEnemyStartKeepsTheDropshipsHome)
{
  Enemies->Start = EnemyStart;
  for (int i = 0; i < 4; ++i)
    PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x() + 40 * i, Spot().y());
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y() + 100);
  const Position start(EnemyStart.x() * 32, EnemyStart.y() * 32);
  for (const bool defended : {true, false})
  {
    Enemies->Defences.clear();
    if (defended)
      Enemies->Defences.push_back(Position(start.x() + 500, start.y()));
    Transports->transports[ship].state = TransportState::Idle;
    At(24);
    Transports->update();
    At(36);
    Transports->update();
    EXPECT_EQ(Transports->transports[ship].state == TransportState::DropLoading, !defended);
  }
}

TEST_F(BramixTransportScene, ADropshipUnloadsOneUnitAtLeast12FramesApart)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  std::vector<Unit*> riders;
  for (int i = 0; i < 3; ++i)
    riders.push_back(PlaceAt(Me, UnitTypes::Terran_Marine, Spot().x() + 20 * i, Spot().y() + 40));
  for (Unit* rider : riders)
  {
    ASSERT_TRUE(rider->rightClick(ship));
    for (int i = 0; i < 200 && !rider->isLoaded(); ++i)
      Match.step(1);
  }
  ASSERT_EQ(ship->getLoadedUnits().size(), 3u);
  Transports->unitsDropEarly = true;
  std::srand(7);
  struct Step
  {
    int frame;
    std::size_t left;
  } steps[] = {{1000, 2}, {1011, 2}, {1012, 1}};
  for (const Step& step : steps)
  {
    // Draws that never nudge the Dropship instead.
    SeedWithoutOneIn(10);
    At(step.frame);
    Transports->unloadOne(ship);
    Match.step(1);
    EXPECT_EQ(ship->getLoadedUnits().size(), step.left) << step.frame;
  }
  EXPECT_FALSE(Transports->unitsDropEarly);
}

TEST_F(BramixTransportScene, ALoadedDropshipUnderAttackPutsAUnitDown)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  Unit* rider = PlaceAt(Me, UnitTypes::Terran_Marine, Spot().x(), Spot().y() + 40);
  ASSERT_TRUE(rider->rightClick(ship));
  for (int i = 0; i < 200 && !rider->isLoaded(); ++i)
    Match.step(1);
  ASSERT_EQ(ship->getLoadedUnits().size(), 1u);
  for (const bool hit : {false, true})
  {
    if (hit)
      Match.world().unit(ship->getID()).status.hitFrame = Match.world().frame();
    ASSERT_EQ(ship->isUnderAttack(), hit);
    SeedWithoutOneIn(10);
    At(2000 + 24 * hit);
    Transports->unloadIfUnderAttack(ship);
    Match.step(1);
    EXPECT_EQ(ship->getLoadedUnits().size(), hit ? 0u : 1u) << hit;
  }
}

// An idle empty Dropship more than 160 pixels from the defence position flies home, checked on
// frames of 120 only; a loaded one ferries.
TEST_F(BramixTransportScene, AnIdleDropshipAwayFromTheDefenceReturnsHomeOnAFrameOf120)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  const Position at = ship->getPosition();
  struct Case
  {
    int distance, frame;
    bool moving;
    TransportState next;
  } cases[] = {{161, 1200, false, TransportState::ReturnHome}, {160, 1200, false, TransportState::Idle},
               {161, 1212, false, TransportState::Idle}, {161, 1200, true, TransportState::Idle}};
  for (const Case& c : cases)
  {
    if (c.moving)
      ASSERT_TRUE(ship->move(Position(at.x(), at.y() + 400)));
    else
      ship->stop();
    Match.step(1);
    Refresh();
    ASSERT_EQ(ship->isIdle(), !c.moving);
    State->defensePosition = RightOf(ship, c.distance);
    ASSERT_EQ(static_cast<int>(ship->getDistance(State->defensePosition)), c.distance);
    Transports->transports[ship].state = TransportState::Idle;
    At(c.frame);
    Transports->performDrop();
    EXPECT_EQ(Transports->transports[ship].state, c.next) << c.distance << " " << c.frame << " " << c.moving;
  }
}

// A drop under way turns back once the enemy start has a defence within 576 pixels, by the way
// it came; without a route it is given up.
TEST_F(BramixTransportScene, ADefenceAtTheEnemyStartTurnsADropBackTheWayItCame)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  const Position start(3000, 2000);
  struct Case
  {
    TransportState from, back;
  } cases[] = {{TransportState::DropLoading, TransportState::ReturnHome},
               {TransportState::DropToWaypoint, TransportState::ReturnHome},
               {TransportState::DropToCorner, TransportState::ReturnToWaypoint},
               {TransportState::DropToBase, TransportState::ReturnToCorner}};
  for (const Case& c : cases)
    for (const int distance : {576, 577})
    {
      Transports->enemyStartPosition = start;
      Enemies->Defences = {Position(start.x() + distance, start.y())};
      Transports->transports[ship].state = c.from;
      At(1200);
      Transports->performDrop();
      if (distance == 576)
      {
        EXPECT_EQ(Transports->transports[ship].state, c.back) << static_cast<int>(c.from);
      }
      else
      {
        EXPECT_NE(Transports->transports[ship].state, c.back) << static_cast<int>(c.from);
      }
      // No enemy start: no route, and the drop is given up.
      Enemies->Defences.clear();
      Transports->enemyStartPosition = Positions::None;
      Transports->dropPosition = Positions::None;
      Transports->transports[ship].state = c.from;
      At(1212);
      Transports->performDrop();
      EXPECT_EQ(Transports->transports[ship].state, TransportState::Idle) << static_cast<int>(c.from);
    }
}

// The drop takes own Vultures and Goliaths, but neither a raider nor one already in the enemy's
// main; an idle Dropship with room calls one aboard, and both are ordered.
TEST_F(BramixTransportScene, TheDropTakesVulturesAndGoliathsButNoRaiderAndCallsOneAboard)
{
  Enemies->Start = EnemyStart;
  Unit* vulture = PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x(), Spot().y());
  Unit* goliath = PlaceAt(Me, UnitTypes::Terran_Goliath, Spot().x() + 60, Spot().y());
  Unit* raider = PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x() + 120, Spot().y());
  PlaceAt(Me, UnitTypes::Terran_Marine, Spot().x() + 180, Spot().y());
  const Position start(EnemyStart.x() * 32 + 64, EnemyStart.y() * 32 + 128);
  ASSERT_EQ(BWTA::getRegion(TilePosition(start)), BWTA::getRegion(EnemyStart));
  Unit* inMain = PlaceAt(Me, UnitTypes::Terran_Vulture, start.x(), start.y());
  Vultures->vultureTasks[raider] = VultureTask::AggressionScouting;
  Refresh();
  const UnitGroup units = Transports->getDropUnits();
  EXPECT_EQ(std::set<Unit*>(units.begin(), units.end()), (std::set<Unit*>{vulture, goliath}));

  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y() + 100);
  ASSERT_TRUE(ship->isIdle());
  std::srand(3);
  Transports->loadDropUnit(ship);
  const UnitCommand order = ship->getLastCommand();
  ASSERT_EQ(order.getType(), UnitCommandTypes::Right_Click_Unit);
  Unit* called = order.getTarget();
  EXPECT_TRUE(called == vulture || called == goliath);
  EXPECT_EQ(called->getLastCommand().getType(), UnitCommandTypes::Right_Click_Unit);
  EXPECT_EQ(called->getLastCommand().getTarget(), ship);
  EXPECT_NE(inMain->getLastCommand().getType(), UnitCommandTypes::Right_Click_Unit);
}

// A Dropship takes four loads on a drop, however small: with four Marines aboard it calls no
// Vulture, though there is room for it, with three it calls one.
TEST_F(BramixTransportScene, ADropshipCallsNoFifthLoadAboard)
{
  Enemies->Start = EnemyStart;
  Unit* vulture = PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x(), Spot().y() - 200);
  for (const int aboard : {4, 3})
  {
    SCOPED_TRACE(aboard);
    Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x() + 200 * (aboard - 3), Spot().y() + 100);
    for (int i = 0; i < aboard; ++i)
    {
      Unit* marine = PlaceAt(Me, UnitTypes::Terran_Marine, ship->getPosition().x() - 60 + 40 * i, ship->getPosition().y() + 60);
      ASSERT_TRUE(marine->rightClick(ship));
    }
    for (int i = 0; i < 400 && static_cast<int>(ship->getLoadedUnits().size()) < aboard; ++i)
      Match.step(1);
    ASSERT_EQ(static_cast<int>(ship->getLoadedUnits().size()), aboard);
    Refresh();
    ASSERT_TRUE(ship->isIdle());
    Transports->loadDropUnit(ship);
    const UnitCommand order = ship->getLastCommand();
    EXPECT_EQ(order.getType() == UnitCommandTypes::Right_Click_Unit && order.getTarget() == vulture, aboard == 3);
  }
}

// With four Vultures and Goliaths and a Starport the drop asks for a Control Tower, with one a Dropship, and with a Dropship
// for nothing more.
TEST_F(BramixTransportScene, WithAStarportTheDropAsksForATowerThenADropship)
{
  // Four to drop, a Goliath among them.
  for (int i = 0; i < 3; ++i)
    PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x() + 40 * i, Spot().y());
  PlaceAt(Me, UnitTypes::Terran_Goliath, Spot().x() + 120, Spot().y());
  PlaceAt(Me, UnitTypes::Terran_Starport, Spot().x(), Spot().y() + 300);
  struct Step
  {
    UnitType added;
    int towers, dropships;
  } steps[] = {{UnitTypes::None, 1, 0}, {UnitTypes::Terran_Control_Tower, 0, 1}, {UnitTypes::Terran_Dropship, 0, 0}};
  for (const Step& step : steps)
  {
    if (step.added != UnitTypes::None)
      PlaceAt(Me, step.added, Spot().x() + 300, Spot().y() + 300);
    Queue->clearQueue();
    At(1200);
    Transports->requestDropUnits();
    EXPECT_EQ(Queued(66, UnitTypes::Terran_Vulture), 0) << step.added.getName();
    EXPECT_EQ(Queued(66, UnitTypes::Terran_Starport), 0) << step.added.getName();
    EXPECT_EQ(Queued(66, UnitTypes::Terran_Control_Tower), step.towers) << step.added.getName();
    EXPECT_EQ(Queued(66, UnitTypes::Terran_Dropship), step.dropships) << step.added.getName();
  }
}

// The enemy start is read every 24 frames; an unknown one leaves the drop without a target.
TEST_F(BramixTransportScene, TheEnemyStartIsReadOnFramesOf24AndAnUnknownOneIsNone)
{
  struct Step
  {
    int frame;
    TilePosition start;
    Position read;
  } steps[] = {{24, TilePositions::None, Positions::None},
               {48, TilePosition(10, 20), Position(320, 640)},
               {60, TilePosition(30, 20), Position(320, 640)},
               {72, TilePositions::Unknown, Positions::None},
               {96, TilePositions::Invalid, Positions::None}};
  for (const Step& step : steps)
  {
    Enemies->Start = step.start;
    At(step.frame);
    Transports->update();
    EXPECT_EQ(Transports->enemyStartPosition, step.read) << step.frame;
  }
}

// An idle Dropship is home with its centre within 160 pixels of the defence position; farther it is sent there.
TEST_F(BramixTransportScene, AnIdleDropshipIsHomeWithin160PixelsOfTheDefence)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  for (const auto& [distance, home] : {std::pair{160, true}, std::pair{161, false}})
  {
    ship->stop();
    Match.step(1);
    // Measured from the Dropship's centre.
    State->defensePosition = Position(ship->getPosition().x() + distance, ship->getPosition().y());
    EXPECT_EQ(Transports->flyHome(ship), home) << distance;
    EXPECT_EQ(ship->getLastCommand().getType() == UnitCommandTypes::Right_Click_Position, !home) << distance;
  }
}

// A listed unit is ferried once it has been free for 480 frames; one heading for an enemy
// defence within 384 pixels of its target counts as busy.
TEST_F(BramixTransportScene, AFerryTakesAUnitFree480FramesAndNoneHeadingForADefence)
{
  Unit* marine = PlaceAt(Me, UnitTypes::Terran_Marine, Spot().x(), Spot().y() + 200);
  const Position target(Spot().x() + 600, Spot().y() + 200);
  ASSERT_TRUE(marine->attack(target));
  Match.step(1);
  Refresh();
  ASSERT_EQ(marine->getTargetPosition(), target);
  Transports->ferryList = makeUnitGroup(marine);
  struct Case
  {
    int defence, frame;
    bool taken;
    int busySince;
  } cases[] = {{384, 1000, false, 1000}, {385, 1479, false, 1000}, {385, 1480, true, 1000}};
  for (const Case& c : cases)
  {
    Enemies->Defences = {Position(target.x() + c.defence, target.y())};
    At(c.frame);
    EXPECT_EQ(Transports->findFerryCandidate(), c.taken ? marine : nullptr) << c.defence << " " << c.frame;
    EXPECT_EQ(Transports->lastBusyFrame[marine], c.busySince) << c.defence << " " << c.frame;
  }

  // A ferrying Dropship with room goes for it and is to put it down at its target.
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  Transports->transports[ship].state = TransportState::Ferrying;
  At(1490);
  Transports->performDrop();
  EXPECT_EQ(ship->getLastCommand().getType(), UnitCommandTypes::Right_Click_Unit);
  EXPECT_EQ(ship->getLastCommand().getTarget(), marine);
  EXPECT_EQ(Transports->transports[ship].destination, target);
  EXPECT_EQ(Transports->lastBusyFrame[marine], 1490);
}

// An idle Dropship has come by the waypoint when it is within 64 pixels of it or of the
// midpoint between it and the drop corner.
TEST_F(BramixTransportScene, AnIdleDropshipWithin64PixelsOfTheWaypointOrTheMidpointHasArrived)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  for (const bool byMiddle : {false, true})
    for (const auto& [distance, arrives] : {std::pair{64, true}, std::pair{65, false}})
    {
      ship->stop();
      Match.step(1);
      ASSERT_TRUE(ship->isIdle());
      const Position at = ship->getPosition();
      const Position point(at.x() + distance, at.y());
      // The other end lies far below the point: with byMiddle the point is the midpoint.
      Transports->dropWaypoint = byMiddle ? Position(point.x(), point.y() - 600) : point;
      Transports->dropPosition = Position(point.x(), point.y() + (byMiddle ? 600 : 1200));
      EXPECT_EQ(Transports->flyViaWaypoint(ship), arrives) << byMiddle << " " << distance;
    }
}

// On the way round a Dropship heads for the midpoint between the corner and the waypoint once it
// is within 640 pixels of it, or, empty, once home is; else for the waypoint.
TEST_F(BramixTransportScene, ADropshipHeadsForTheMidpointOnlyWithin640Pixels)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  Unit* rider = PlaceAt(Me, UnitTypes::Terran_Marine, Spot().x(), Spot().y() + 40);
  const Position at = ship->getPosition();
  // Toward the map's middle, so that every point lies on the map.
  const int down = at.y() < Broodwar->mapHeight() * 16 ? 1 : -1;
  struct Case
  {
    bool loaded;
    int distance;  // from the ship when loaded, else from home, to the midpoint
    bool toMiddle;
  } cases[] = {{false, 640, true}, {false, 641, false}, {true, 640, true}, {true, 641, false}};
  for (const Case& c : cases)
  {
    if (c.loaded && !rider->isLoaded())
    {
      ASSERT_TRUE(rider->rightClick(ship));
      for (int i = 0; i < 200 && !rider->isLoaded(); ++i)
        Match.step(1);
      ASSERT_TRUE(rider->isLoaded());
    }
    ship->stop();
    Match.step(1);
    ASSERT_TRUE(ship->isIdle());
    ASSERT_EQ(ship->getPosition(), at);
    const Position middle(at.x(), at.y() + down * (c.loaded ? c.distance : 700));
    Transports->homePosition = c.loaded ? Position(at.x(), at.y() - down * 2000)
                                        : Position(middle.x() + c.distance, middle.y());
    Transports->dropPosition = Position(middle.x() - 100, middle.y());
    Transports->dropWaypoint = Position(middle.x() + 100, middle.y());
    EXPECT_FALSE(Transports->flyViaWaypoint(ship));
    const UnitCommand order = ship->getLastCommand();
    EXPECT_EQ(order.getType(), UnitCommandTypes::Right_Click_Position);
    EXPECT_EQ(order.getTargetPosition(), c.toMiddle ? middle : Transports->dropWaypoint) << c.loaded << " " << c.distance;
  }
}

// With the early drop a full Dropship flies straight at the enemy base.
TEST_F(BramixTransportScene, AnEarlyDropSkipsTheCornerRouteOnTheWayIn)
{
  Enemies->Start = EnemyStart;
  Transports->enemyStartPosition = Position(EnemyStart.x() * 32, EnemyStart.y() * 32);
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  for (int i = 0; i < 4; ++i)
  {
    if (i == 3)
    {
      // Three aboard: it waits for the fourth.
      Refresh();
      Transports->transports[ship].state = TransportState::DropLoading;
      At(1199);
      Transports->performDrop();
      EXPECT_EQ(Transports->transports[ship].state, TransportState::DropLoading);
    }
    Unit* vulture = PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x() + 30 * i, Spot().y() + 60);
    ASSERT_TRUE(vulture->rightClick(ship));
    for (int j = 0; j < 300 && !vulture->isLoaded(); ++j)
      Match.step(1);
  }
  Refresh();
  for (const auto& [early, next] :
       {std::pair{true, TransportState::DropToBase}, std::pair{false, TransportState::DropToWaypoint}})
  {
    Transports->unitsDropEarly = early;
    Transports->transports[ship].state = TransportState::DropLoading;
    At(1201);
    Transports->performDrop();
    EXPECT_EQ(Transports->transports[ship].state, next) << early;
  }
}

// The manager is made before the profile knows its home.
TEST_F(BramixTransportScene, AHomeOfNoneIsReadFromTheProfileAndOnlyDropshipsAreTaken)
{
  TransportManager early(&Arb, Vultures.get(), &War, Positions::None);
  At(1);
  early.update();
  EXPECT_EQ(early.homePosition, Home.getHomePosition());
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  Unit* vulture = PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x() + 60, Spot().y());
  Arb.setBid(&early, ship, 10.0);
  Arb.setBid(&early, vulture, 10.0);
  Arb.update();
  EXPECT_TRUE(early.hasUnit(ship));
  EXPECT_FALSE(early.hasUnit(vulture));
  EXPECT_EQ(BidOf(&early, vulture), -1);
}

// Made without a Vulture manager (its ferry list asks that manager) the manager stays idle.
TEST_F(BramixTransportScene, WithoutAVultureManagerTheManagerBidsForNothing)
{
  TransportManager orphan(&Arb, nullptr, &War, Positions::None);
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  At(1);
  orphan.update();
  EXPECT_EQ(BidOf(&orphan, ship), -1);
  EXPECT_EQ(orphan.homePosition, Positions::None);
}

// A Dropship at home and four Vultures: the whole drop in order, the four put down in the
// enemy's main, and the Dropship back home.
TEST_F(BramixTransportScene, AWholeDropPutsFourVulturesDownInTheEnemyMain)
{
  Enemies->Start = EnemyStart;
  War.ChokeTile = EnemyStart;
  War.Choke = getNearestChoke();
  std::vector<Unit*> vultures;
  const Position home = Depot->getPosition();
  for (int i = 0; i < 4; ++i)
    vultures.push_back(PlaceAt(Me, UnitTypes::Terran_Vulture, home.x() + 160 + 40 * i, home.y() + 160));
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, home.x() + 100, home.y() + 100);
  // Until the enemy start is read (every 24 frames) the drop has no route.
  for (int frame = 0; frame < 48 && Transports->enemyStartPosition == Positions::None; ++frame)
    Frame();
  ASSERT_TRUE(Transports->hasUnit(ship));
  Transports->transports[ship].state = TransportState::Idle;
  std::vector<TransportState> seen = {TransportState::Idle};
  for (int frame = 0; frame < 12000; ++frame)
  {
    Frame();
    if (!Transports->hasUnit(ship))
      continue;
    const TransportState state = Transports->transports[ship].state;
    if (state != seen.back())
      seen.push_back(state);
    if (seen.size() > 1 && state == TransportState::Idle)
      break;
  }
  const std::vector<TransportState> expected = {
      TransportState::Idle,          TransportState::DropLoading,    TransportState::DropToWaypoint,
      TransportState::DropToCorner,  TransportState::DropToBase,     TransportState::DropUnloading,
      TransportState::ReturnToCorner, TransportState::ReturnToWaypoint, TransportState::ReturnHome,
      TransportState::Idle};
  EXPECT_EQ(seen, expected);
  BWTA::Region* enemyMain = BWTA::getRegion(EnemyStart);
  for (Unit* vulture : vultures)
  {
    EXPECT_FALSE(vulture->isLoaded());
    EXPECT_EQ(BWTA::getRegion(vulture->getTilePosition()), enemyMain);
  }
  EXPECT_LE(ship->getPosition().getDistance(home), 160);
}
// The drop's asks wait for an attack and the drop time (or the early drop), are made on frames
// of 120, and a Vulture is asked for while fewer than four Vultures and Goliaths are at hand.
TEST_F(BramixTransportScene, DropAsksWaitForAnAttackAndTheDropTimeAndCountFourUnits)
{
  for (int i = 0; i < 3; ++i)
    PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x() + 40 * i, Spot().y());
  struct Case
  {
    int mode, dropTime, frame;
    bool early, asks;
  } cases[] = {{0, 0, 1200, false, false},   {1, 1200, 1200, false, true}, {1, 1201, 1200, false, false},
               {1, 1201, 1200, true, true},  {1, 0, 1212, false, false}};
  for (const Case& c : cases)
  {
    Queue->clearQueue();
    War.Mode = c.mode;
    Transports->performUnitsDropTime = c.dropTime;
    Transports->unitsDropEarly = c.early;
    At(c.frame);
    Transports->update();
    EXPECT_EQ(Queued(c.early ? 69 : 66, UnitTypes::Terran_Vulture), c.asks ? 1 : 0)
        << c.mode << " " << c.dropTime << " " << c.frame << " " << c.early;
  }
  // A fourth: no Vulture is asked for.
  PlaceAt(Me, UnitTypes::Terran_Goliath, Spot().x() + 160, Spot().y());
  Queue->clearQueue();
  Transports->performUnitsDropTime = 0;
  Transports->unitsDropEarly = false;
  At(1320);
  Transports->update();
  EXPECT_EQ(Queued(66, UnitTypes::Terran_Vulture), 0);
  EXPECT_EQ(Queued(66, UnitTypes::Terran_Starport), 1);
}

// A unit attack-moving, or a worker moving, is listed when it is still farther than 160 pixels
// from the target it had at the last rebuild; a raider never is, nor a worker attack-moving.
// A worker on its way to minerals or gas is listed as a moving one is.
TEST_F(BramixTransportScene, AWorkerOnItsWayToMineralsOrGasFarFromAnUnchangedTargetIsFerried)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Spot().x(), Spot().y());
  for (const Order order : {Orders::MoveToMinerals, Orders::MoveToGas})
  {
    SCOPED_TRACE(order.getName());
    const Position target(Spot().x() + 500, scv->getPosition().y());
    ASSERT_TRUE(scv->move(target));
    Match.step(1);
    PutBeside(scv, target, 200, -1);
    Match.world().unit(scv->getID()).order = order;
    Refresh();
    ASSERT_EQ(scv->getOrder(), order);
    ASSERT_EQ(scv->getTargetPosition(), target);
    Transports->ferryList.clear();
    Transports->lastTargetPosition[scv] = target;
    Transports->lastPosition.erase(scv);
    At(960);
    Transports->refreshFerryList();
    EXPECT_EQ(std::count(Transports->ferryList.begin(), Transports->ferryList.end(), scv), 1);
    scv->stop();
    Match.step(1);
  }
}

TEST_F(BramixTransportScene, AUnitFartherThan160PixelsFromAnUnchangedTargetIsFerried)
{
  Unit* goliath = PlaceAt(Me, UnitTypes::Terran_Goliath, Spot().x(), Spot().y());
  Unit* raider = PlaceAt(Me, UnitTypes::Terran_Vulture, Spot().x(), Spot().y() + 150);
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Spot().x(), Spot().y() + 300);
  Vultures->vultureTasks[raider] = VultureTask::AggressionScouting;
  struct Case
  {
    Unit* unit;
    bool moves;  // else attack-moves
    int distance;
    bool sameTarget, listed;
  } cases[] = {{goliath, false, 161, true, true}, {goliath, false, 160, true, false},
               {goliath, false, 161, false, false}, {raider, false, 161, true, false},
               {scv, true, 161, true, true},        {scv, true, 160, true, false},
               {scv, false, 161, true, false}};
  for (const Case& c : cases)
  {
    const Position target(Spot().x() + 500, c.unit->getPosition().y());
    if (c.moves)
      ASSERT_TRUE(c.unit->move(target));
    else
      ASSERT_TRUE(c.unit->attack(target));
    Match.step(1);
    PutBeside(c.unit, target, c.distance, -1);
    ASSERT_EQ(static_cast<int>(c.unit->getDistance(target)), c.distance);
    Refresh();
    Transports->lastTargetPosition[c.unit] = c.sameTarget ? target : Position(target.x(), target.y() + 64);
    // Not a worker stuck in place.
    Transports->lastPosition.erase(c.unit);
    At(960);
    Transports->refreshFerryList();
    EXPECT_EQ(std::count(Transports->ferryList.begin(), Transports->ferryList.end(), c.unit), c.listed)
        << c.unit->getType().getName() << " " << c.moves << " " << c.distance << " " << c.sameTarget;
    EXPECT_EQ(Transports->lastTargetPosition[c.unit], target);
    c.unit->stop();
  }
}

// A Dropship with a ferried unit aboard puts it down within 64 pixels of the destination and
// flies there when farther; without a walkable destination it takes it home. Empty, it is idle.
TEST_F(BramixTransportScene, AFerryPutsItsLoadDownAtTheDestinationOrAtHome)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  Unit* rider = PlaceAt(Me, UnitTypes::Terran_Marine, Spot().x(), Spot().y() + 40);
  // An idle empty Dropship takes up a free unit of the ferry list.
  Transports->ferryList = makeUnitGroup(rider);
  Transports->transports[ship].state = TransportState::Idle;
  At(1200);
  Transports->performDrop();
  EXPECT_EQ(Transports->transports[ship].state, TransportState::Ferrying);
  Transports->ferryList.clear();

  ASSERT_TRUE(rider->rightClick(ship));
  for (int i = 0; i < 200 && !rider->isLoaded(); ++i)
    Match.step(1);
  ASSERT_TRUE(rider->isLoaded());
  const Position at = ship->getPosition();
  Position cliff = Positions::None;
  for (int y = 0; y < Broodwar->mapHeight() && cliff == Positions::None; ++y)
    for (int x = 0; x < Broodwar->mapWidth() && cliff == Positions::None; ++x)
      if (!isWalkablePosition(x * 32 + 16, y * 32 + 16))
        cliff = Position(x * 32 + 16, y * 32 + 16);
  ASSERT_NE(cliff, Positions::None);
  const Position home = Transports->homePosition;
  struct Case
  {
    Position destination, goesTo;
  } cases[] = {{Positions::None, home},
               {cliff, home},
               {Position(at.x() + 65, at.y()), Position(at.x() + 65, at.y())},
               {Position(at.x() + 64, at.y()), Positions::None}};
  for (const Case& c : cases)
  {
    ship->stop();
    Match.step(1);
    Refresh();
    ASSERT_TRUE(ship->isIdle());
    ASSERT_EQ(ship->getPosition(), at);
    // Aboard, an idle one ferries.
    Transports->transports[ship] = {c.destination, TransportState::Idle};
    At(1212);
    Transports->performDrop();
    ASSERT_EQ(Transports->transports[ship].state, TransportState::Ferrying);
    At(1213);
    Transports->performDrop();
    const UnitCommand order = ship->getLastCommand();
    if (c.goesTo == Positions::None)
    {
      EXPECT_EQ(order.getType(), UnitCommandTypes::Unload);
      EXPECT_EQ(order.getTarget(), rider);
    }
    else
    {
      EXPECT_EQ(order.getType(), UnitCommandTypes::Right_Click_Position) << c.destination.x();
      EXPECT_EQ(order.getTargetPosition(), c.goesTo) << c.destination.x();
    }
  }
  for (int i = 0; i < 100 && rider->isLoaded(); ++i)
    Match.step(1);
  ASSERT_FALSE(rider->isLoaded());
  Refresh();
  At(1300);
  Transports->performDrop();
  EXPECT_EQ(Transports->transports[ship].state, TransportState::Idle);
}

// A Dropship on its way to a passenger stops when the passenger is within 128 pixels of its
// target, or when the ship's destination is another place.
TEST_F(BramixTransportScene, ADropshipGoingForAPassengerStopsWhenItsTripIsNoLongerNeeded)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y() - 300);
  Unit* marine = PlaceAt(Me, UnitTypes::Terran_Marine, Spot().x(), Spot().y());
  const Position target(Spot().x() + 600, Spot().y());
  const Position other(Spot().x() + 900, Spot().y());
  struct Case
  {
    int reach;  // from the passenger's edge to its target
    Position destination;
    bool passenger, stops;
  } cases[] = {{129, target, true, false}, {128, target, true, true},     {129, Positions::None, true, false},
               {400, other, true, true},   {400, other, false, false}};
  for (const Case& c : cases)
  {
    ASSERT_TRUE(marine->attack(target));
    ASSERT_TRUE(ship->move(Position(Spot().x(), Spot().y() - 900)));
    Match.step(1);
    ASSERT_FALSE(ship->isIdle());
    ASSERT_EQ(marine->getTargetPosition(), target);
    PutBeside(marine, target, c.reach, -1);
    ASSERT_EQ(static_cast<int>(marine->getDistance(target)), c.reach);
    Refresh();
    TransportInfo info{c.destination, TransportState::Ferrying};
    At(1500);
    Transports->ferryStep(ship, info, c.passenger ? marine : nullptr);
    EXPECT_EQ(ship->getLastCommand().getType() == UnitCommandTypes::Stop, c.stops)
        << c.reach << " " << c.destination.x() << " " << c.passenger;
  }
}

// An idle Dropship flying in lands its load within 160 pixels of the enemy start, or sooner by
// an enemy base: a depot within 288 pixels and more than three workers within 192.
TEST_F(BramixTransportScene, ADropLandsAtTheEnemyStartOrByAnEnemyBaseWithWorkers)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  const Position at = ship->getPosition();
  for (const auto& [distance, arrives] : {std::pair{160, true}, std::pair{161, false}})
  {
    ship->stop();
    Match.step(1);
    Transports->enemyStartPosition = Position(at.x(), at.y() + distance);
    EXPECT_EQ(Transports->flyIntoEnemyBase(ship), arrives) << distance;
    EXPECT_EQ(ship->getLastCommand().getType() == UnitCommandTypes::Right_Click_Position, !arrives) << distance;
  }
  Transports->enemyStartPosition = Position(at.x(), at.y() + 2000);
  Unit* hatchery = PlaceAt(Foe, UnitTypes::Zerg_Hatchery, at.x() + 288, at.y());
  for (const int y : {-50, 0, 50})
    ASSERT_NE(PlaceAt(Foe, UnitTypes::Zerg_Drone, at.x() - 60, at.y() + y), nullptr);
  Unit* fourth = PlaceAt(Foe, UnitTypes::Zerg_Drone, at.x() - 192, at.y());
  ASSERT_NE(hatchery, nullptr);
  ASSERT_NE(fourth, nullptr);
  struct Case
  {
    int depot, worker;
    bool arrives;
  } cases[] = {{288, 192, true}, {289, 192, false}, {288, 193, false}};
  for (const Case& c : cases)
  {
    PutBeside(hatchery, at, c.depot, 1);
    PutBeside(fourth, at, c.worker, -1);
    ASSERT_EQ(static_cast<int>(hatchery->getDistance(at)), c.depot);
    ASSERT_EQ(static_cast<int>(fourth->getDistance(at)), c.worker);
    EXPECT_EQ(Transports->flyIntoEnemyBase(ship), c.arrives) << c.depot << " " << c.worker;
  }
}

// An empty Dropship come to a point of the way in turns back there.
TEST_F(BramixTransportScene, AnEmptyDropshipTurnsBackWhereItArrives)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  const Position at = ship->getPosition();
  const Position far(at.x(), at.y() + 1500);
  struct Case
  {
    TransportState from;
    Position waypoint, corner, start;
    TransportState next;
  } cases[] = {{TransportState::DropToWaypoint, at, far, far, TransportState::ReturnHome},
               {TransportState::DropToCorner, far, at, far, TransportState::ReturnToWaypoint},
               {TransportState::DropToBase, far, far, at, TransportState::ReturnToCorner}};
  for (const Case& c : cases)
  {
    Transports->dropWaypoint = c.waypoint;
    Transports->dropPosition = c.corner;
    Transports->enemyStartPosition = c.start;
    Transports->transports[ship].state = c.from;
    At(1200);
    Transports->performDrop();
    EXPECT_EQ(Transports->transports[ship].state, c.next) << static_cast<int>(c.from);
  }
}

// On the way out each leg holds until the idle Dropship is there: the corner within 64 pixels,
// then the waypoint within 64, then home within 160 of the defence; short of it, it flies on.
TEST_F(BramixTransportScene, TheWayOutGoesOnLegByLegOnlyOnArrival)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  struct Case
  {
    TransportState from;
    int distance;
    TransportState next;
  } cases[] = {{TransportState::ReturnToCorner, 64, TransportState::ReturnToWaypoint},
               {TransportState::ReturnToCorner, 65, TransportState::ReturnToCorner},
               {TransportState::ReturnToWaypoint, 64, TransportState::ReturnHome},
               {TransportState::ReturnToWaypoint, 65, TransportState::ReturnToWaypoint},
               {TransportState::ReturnHome, 160, TransportState::Idle},
               {TransportState::ReturnHome, 161, TransportState::ReturnHome}};
  for (const Case& c : cases)
  {
    ship->stop();
    Match.step(1);
    ASSERT_TRUE(ship->isIdle());
    const Position at = ship->getPosition();
    const Position point(at.x() + c.distance, at.y());
    const Position far(at.x(), at.y() + 1500);
    // Only the leg's own goal lies at the distance; the midpoint of the way round lies far.
    Transports->dropPosition = c.from == TransportState::ReturnToCorner ? point : far;
    Transports->dropWaypoint = c.from == TransportState::ReturnToWaypoint ? point : Position(far.x(), far.y() + 100);
    State->defensePosition = c.from == TransportState::ReturnHome ? point : far;
    Transports->transports[ship].state = c.from;
    At(1201);
    Transports->performDrop();
    EXPECT_EQ(Transports->transports[ship].state, c.next) << static_cast<int>(c.from) << " " << c.distance;
    EXPECT_EQ(ship->getLastCommand().getType() == UnitCommandTypes::Right_Click_Position, c.next == c.from)
        << static_cast<int>(c.from) << " " << c.distance;
  }
}

// A Dropship left following a unit is stopped on frames of 240.
TEST_F(BramixTransportScene, AFollowingDropshipIsStoppedOnFramesOf240)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  Unit* marine = PlaceAt(Me, UnitTypes::Terran_Marine, Spot().x() + 300, Spot().y());
  for (const auto& [frame, stopped] : {std::pair{1201, false}, std::pair{1200, true}})
  {
    Transports->transports[ship].state = TransportState::DropUnloading;
    ASSERT_TRUE(ship->follow(marine));
    Match.step(1);
    ASSERT_EQ(ship->getOrder(), Orders::Follow);
    At(frame);
    Transports->performDrop();
    EXPECT_EQ(ship->getLastCommand().getType() == UnitCommandTypes::Stop, stopped) << frame;
  }
}

// A Dropship that has just picked a unit up is now and then nudged toward home in place of
// unloading; any other unloads.
TEST_F(BramixTransportScene, ADropshipJustDonePickingUpIsSometimesNudgedHome)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  std::vector<Unit*> riders;
  for (int i = 0; i < 2; ++i)
    riders.push_back(PlaceAt(Me, UnitTypes::Terran_Marine, Spot().x() + 40 * i, Spot().y() + 60));
  const auto seedWithOneIn = [](int n) {
    for (unsigned seed = 1;; ++seed)
    {
      std::srand(seed);
      if (oneIn(n))
      {
        std::srand(seed);
        return;
      }
    }
  };
  struct Case
  {
    Unit* picked;  // picked up just before; none: the Dropship is stopped
    bool drawn, nudged;
  } cases[] = {{riders[0], true, true}, {riders[1], false, false}, {nullptr, true, false}};
  int frame = 3000;
  for (const Case& c : cases)
  {
    if (c.picked != nullptr)
    {
      ASSERT_TRUE(ship->rightClick(c.picked));
      for (int i = 0; i < 300 && !c.picked->isLoaded(); ++i)
        Match.step(1);
    }
    else
      ship->stop();
    Match.step(1);
    ASSERT_EQ(ship->getOrder() == Orders::PickupIdle, c.picked != nullptr);
    const Position from = ship->getPosition();
    const std::size_t before = ship->getLoadedUnits().size();
    ASSERT_GT(before, 0u);
    if (c.drawn)
      seedWithOneIn(10);
    else
      SeedWithoutOneIn(10);
    frame += 24;
    At(frame);
    Transports->unloadOne(ship);
    const UnitCommand order = ship->getLastCommand();
    EXPECT_EQ(order.getType(), c.nudged ? UnitCommandTypes::Right_Click_Position : UnitCommandTypes::Unload)
        << c.drawn;
    if (c.nudged)
    {
      // 64 pixels toward home.
      EXPECT_EQ(order.getTargetPosition(), getPositionTowards(64, false, from, Transports->homePosition));
      EXPECT_EQ(Transports->lastUnloadFrame[ship], 0);
    }
    else
      EXPECT_EQ(Transports->lastUnloadFrame[ship], frame);
    for (int i = 0; i < 30; ++i)
      Match.step(1);
    EXPECT_EQ(ship->getLoadedUnits().size(), before - (c.nudged ? 0 : 1)) << c.drawn;
  }
}

// A Dropship taken back, or lost, leaves the manager and the ferry list; an enemy unit is no
// business of it.
TEST_F(BramixTransportScene, ARevokedDropshipLeavesTheManager)
{
  Unit* ship = PlaceAt(Me, UnitTypes::Terran_Dropship, Spot().x(), Spot().y());
  Unit* marine = PlaceAt(Me, UnitTypes::Terran_Marine, Spot().x() + 60, Spot().y());
  Unit* drone = PlaceAt(Foe, UnitTypes::Zerg_Drone, Spot().x() + 120, Spot().y());
  ASSERT_NE(drone, nullptr);
  Transports->addUnit(ship);
  Transports->addUnit(drone);
  Transports->ferryList = makeUnitGroup(marine);
  Transports->ferryList.push_back(ship);
  Transports->onRemoveUnit(drone);
  EXPECT_TRUE(Transports->hasUnit(drone));
  Transports->onRevoke(ship, 10.0);
  EXPECT_FALSE(Transports->hasUnit(ship));
  EXPECT_EQ(std::vector<Unit*>(Transports->ferryList.begin(), Transports->ferryList.end()), std::vector<Unit*>{marine});
}

// Whichever corner of the map lies nearest the enemy start is the drop's.
TEST_F(BramixTransportScene, TheDropCornerIsWhicheverCornerLiesNearestTheEnemyStart)
{
  State->mapWidth = 128;
  State->mapHeight = 96;
  const Position corners[] = {Position(10, 10), Position(10, 3062), Position(4086, 10), Position(4086, 3062)};
  for (const Position corner : corners)
  {
    Transports->enemyStartPosition = Position(corner.x() < 2048 ? 400 : 3700, corner.y() < 1536 ? 300 : 2800);
    Transports->computeDropRoute();
    EXPECT_EQ(Transports->dropPosition, corner) << corner.x() << "," << corner.y();
  }
}

// A worker constructing, repairing or mining is busy: no ferry takes it, and the frame is noted.
TEST_F(BramixTransportScene, AWorkerConstructingRepairingOrMiningIsNoFerryCandidate)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Spot().x(), Spot().y() + 200);
  Transports->ferryList = makeUnitGroup(scv);
  for (const auto& [order, frame, busy] :
       {std::tuple{Orders::ConstructingBuilding, 2000, true}, std::tuple{Orders::Repair, 2010, true},
        std::tuple{Orders::MiningMinerals, 2020, true}, std::tuple{Orders::Move, 2500, false}})
  {
    Match.world().unit(scv->getID()).order = order;
    At(frame);
    EXPECT_EQ(Transports->findFerryCandidate(), busy ? nullptr : scv) << order.getName();
    EXPECT_EQ(Transports->lastBusyFrame[scv], busy ? frame : 2020) << order.getName();
  }
}

// A worker on any step of gathering gas is busy too; one on its way to or back from minerals,
// not mining, is free.
TEST_F(BramixTransportScene, AWorkerGatheringGasIsNoFerryCandidateOneWalkingMineralsIs)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Spot().x(), Spot().y() + 200);
  Transports->ferryList = makeUnitGroup(scv);
  int frame = 2000;
  for (const auto& [order, busy] :
       {std::pair{Orders::MoveToGas, true}, std::pair{Orders::WaitForGas, true}, std::pair{Orders::HarvestGas, true},
        std::pair{Orders::ReturnGas, true}, std::pair{Orders::MoveToMinerals, false},
        std::pair{Orders::ReturnMinerals, false}})
  {
    Match.world().unit(scv->getID()).order = order;
    Transports->lastBusyFrame[scv] = frame - 480;
    At(frame);
    EXPECT_EQ(Transports->findFerryCandidate(), busy ? nullptr : scv) << order.getName();
    EXPECT_EQ(Transports->lastBusyFrame[scv], busy ? frame : frame - 480) << order.getName();
    frame += 10;
  }
}

}  // namespace
