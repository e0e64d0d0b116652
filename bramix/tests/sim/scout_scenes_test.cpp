// The scout manager in scenes on the shipped maps: the planned route, when it wants a scout and
// which it takes, the choice of the next target, targets others have seen, harassment and the
// end of scouting.
#include "MilitaryScene.h"

#include "core/GroundDistanceCache.h"
#include "military/ScoutManager.h"

#include <cmath>
#include <list>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
class BramixScoutScene : public MilitaryScene
{
protected:
  explicit BramixScoutScene(const std::string& map = "Crossing") : MilitaryScene(map)
  {
    Scouts = std::make_unique<ScoutManager>(&Arb, State.get(), &Home);
  }
  ~BramixScoutScene() override { scoutManager = nullptr; }

  void At(int frame) { State->frame = frame; }

  std::unique_ptr<ScoutManager> Scouts;
};

TEST_F(BramixScoutScene, OnATwoStartMapTheRouteIsTheOtherStart)
{
  ASSERT_EQ(State->startLocations.size(), 2u);
  const TilePosition own = BWTA::getStartLocation(Broodwar->self())->getTilePosition();
  Scouts->onStart();
  ASSERT_EQ(Scouts->scoutTargets.size(), 1u);
  for (TilePosition tile : State->startLocations)
    if (tile != own)
    {
      EXPECT_EQ(Scouts->scoutTargets.front(), Position(tile.x() * 32, tile.y() * 32));
    }
}

class BramixScoutSceneFourStarts : public BramixScoutScene
{
protected:
  BramixScoutSceneFourStarts() : BramixScoutScene("Quadrant") {}
};

// Each other start once, the own one never; the nearest by ground first.
TEST_F(BramixScoutSceneFourStarts, TheRouteTakesEachOtherStartOnceTheNearestFirst)
{
  ASSERT_EQ(State->startLocations.size(), 4u);
  const TilePosition own = BWTA::getStartLocation(Broodwar->self())->getTilePosition();
  Scouts->onStart();
  std::set<Position> others;
  TilePosition nearest = TilePositions::None;
  for (TilePosition tile : State->startLocations)
    if (tile != own)
    {
      others.insert(Position(tile.x() * 32, tile.y() * 32));
      if (nearest == TilePositions::None || getGroundDistance(own, tile) < getGroundDistance(own, nearest))
        nearest = tile;
    }
  ASSERT_EQ(Scouts->scoutTargets.size(), 3u);
  EXPECT_EQ(std::set<Position>(Scouts->scoutTargets.begin(), Scouts->scoutTargets.end()), others);
  EXPECT_EQ(Scouts->scoutTargets.front(), Position(nearest.x() * 32, nearest.y() * 32));
}

TEST_F(BramixScoutScene, AStartTenTilesAwayIsTheOwnOneAndAFartherOneIsKept)
{
  const TilePosition own = BWTA::getStartLocation(Broodwar->self())->getTilePosition();
  State->startLocations = {own, TilePosition(own.x() + 6, own.y() + 8), TilePosition(own.x() + 10, own.y() + 1)};
  ASSERT_GT(std::hypot(10.0, 1.0), 10.0);
  Scouts->onStart();
  ASSERT_EQ(Scouts->scoutTargets.size(), 1u);
  EXPECT_EQ(Scouts->scoutTargets.front(), Position((own.x() + 10) * 32, (own.y() + 1) * 32));
}

// A player without a start location: the neutral one.
class StartlessProfile : public SceneProfile
{
public:
  using SceneProfile::SceneProfile;
  Player* getPlayer() override { return Broodwar->neutral(); }
};

TEST_F(BramixScoutScene, WithoutAnOwnStartBaseNoRouteIsPlanned)
{
  StartlessProfile startless(State.get());
  ASSERT_EQ(playerProfile, &startless);
  Scouts->onStart();
  playerProfile = Own.get();
  EXPECT_EQ(Scouts->startBase, nullptr);
  EXPECT_TRUE(Scouts->scoutTargets.empty());
}

TEST_F(BramixScoutScene, Frame1200AsksForOneScoutWithABidOf100)
{
  Scouts->onStart();
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 200, Depot->getPosition().y() + 100);
  // Overlords scout too.
  Unit* overlord = PlaceAt(Me, UnitTypes::Zerg_Overlord, Depot->getPosition().x() + 240, Depot->getPosition().y());
  ASSERT_NE(overlord, nullptr);
  At(1199);
  Scouts->update();
  EXPECT_EQ(BidOf(Scouts.get(), scv), -1);
  EXPECT_EQ(BidOf(Scouts.get(), overlord), -1);
  At(1200);
  Scouts->update();
  EXPECT_EQ(Scouts->wantedScouts, 1);
  EXPECT_EQ(BidOf(Scouts.get(), scv), 100.0);
  EXPECT_EQ(BidOf(Scouts.get(), overlord), 100.0);
}

TEST_F(BramixScoutScene, AnOverlordIsTakenAtAnyHealthAndAWorkerFrom16)
{
  Scouts->onStart();
  Scouts->wantedScouts = 1;
  Unit* weak = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 200, Depot->getPosition().y() + 100);
  Unit* overlord = PlaceAt(Me, UnitTypes::Zerg_Overlord, Depot->getPosition().x() + 240, Depot->getPosition().y());
  ASSERT_NE(overlord, nullptr);
  // A unit already among the scouts is taken again at any health, the one wanted scout though it is.
  for (const auto& [unit, hitPoints, held, taken] :
       {std::tuple{weak, 15, false, false}, std::tuple{weak, 16, false, true}, std::tuple{overlord, 1, false, true},
        std::tuple{weak, 10, true, true}, std::tuple{overlord, 1, true, true}})
  {
    SCOPED_TRACE(unit->getType().getName() + " " + std::to_string(hitPoints) + (held ? " held" : ""));
    Scouts->scouts.clear();
    if (held)
      Scouts->addUnit(unit);
    Match.world().unit(unit->getID()).hp256 = hitPoints * 256;
    Match.step(1);
    Refresh();
    Arb.setBid(Scouts.get(), unit, 100.0);
    Arb.update();
    EXPECT_EQ(Scouts->hasUnit(unit), taken);
    // A taken unit keeps its bid and is owned; a declined one loses both.
    EXPECT_EQ(BidOf(Scouts.get(), unit), taken ? 100.0 : -1.0);
    EXPECT_EQ(Arb.owners.count(unit) != 0 && Arb.owners[unit] == Scouts.get(), taken);
    // Unowned again, so that the next case is offered.
    Arb.removeBid(Scouts.get(), unit);
    Arb.update();
    ASSERT_EQ(Arb.owners.count(unit), 0u);
  }
}

// A new Overlord or worker is taken only while fewer scouts are held than wanted and a target is
// left to scout.
TEST_F(BramixScoutScene, ANewScoutIsTakenOnlyBelowTheWantedCountWithATargetLeft)
{
  Scouts->onStart();
  ASSERT_FALSE(Scouts->scoutTargets.empty());
  const std::list<Position> route = Scouts->scoutTargets;
  Unit* held = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 160, Depot->getPosition().y() + 100);
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 200, Depot->getPosition().y() + 100);
  Unit* overlord = PlaceAt(Me, UnitTypes::Zerg_Overlord, Depot->getPosition().x() + 240, Depot->getPosition().y());
  ASSERT_NE(overlord, nullptr);
  for (const auto& [unit, wanted, targets, taken] :
       {std::tuple{overlord, 2, true, true}, std::tuple{overlord, 1, true, false}, std::tuple{overlord, 2, false, false},
        std::tuple{scv, 2, true, true}, std::tuple{scv, 1, true, false}, std::tuple{scv, 2, false, false}})
  {
    SCOPED_TRACE(unit->getType().getName() + " " + std::to_string(wanted) + (targets ? "" : " no target"));
    Scouts->scouts.clear();
    Scouts->addUnit(held);
    Scouts->wantedScouts = wanted;
    Scouts->scoutTargets = targets ? route : std::list<Position>();
    Arb.setBid(Scouts.get(), unit, 100.0);
    Arb.update();
    EXPECT_EQ(Scouts->hasUnit(unit), taken);
    EXPECT_EQ(Arb.owners.count(unit) != 0 && Arb.owners[unit] == Scouts.get(), taken);
    Arb.removeBid(Scouts.get(), unit);
    Arb.update();
    ASSERT_EQ(Arb.owners.count(unit), 0u);
  }
}

TEST_F(BramixScoutScene, OfEqualDistancesTheLastTargetIsTaken)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 200, Depot->getPosition().y() + 100);
  const Position at = scv->getPosition();
  Scouts->scoutTargets = {Position(at.x() + 500, at.y()), Position(at.x(), at.y() + 500),
                          Position(at.x() - 500, at.y())};
  Scouts->addUnit(scv);
  Scouts->wantedScouts = 1;
  At(1201);
  Scouts->update();
  EXPECT_EQ(Scouts->scouts[scv].state, ScoutState::Travelling);
  EXPECT_EQ(Scouts->scouts[scv].target, Position(at.x() - 500, at.y()));
  EXPECT_EQ(Scouts->scoutTargets.size(), 2u);
}

TEST_F(BramixScoutScene, AStartSeenByOthersLeavesOnTheNextFrameDivisibleBy24)
{
  const Position seen = Depot->getPosition();
  Scouts->scoutTargets = {seen};
  At(0);
  Scouts->update();
  EXPECT_EQ(Scouts->scoutTargets.size(), 1u);
  At(1201);
  Scouts->update();
  EXPECT_EQ(Scouts->scoutTargets.size(), 1u);
  At(1224);
  Scouts->update();
  EXPECT_TRUE(Scouts->scoutTargets.empty());
  EXPECT_EQ(Scouts->visitedTargets.count(seen), 1u);
}

// A target leaves as its own tile comes in sight, far out on both axes: a Wraith that sees the
// target's tile but not the tile a few columns east or rows south of it.
TEST_F(BramixScoutScene, ATargetLeavesWhenItsOwnTileIsInSight)
{
  const Position target(Broodwar->mapWidth() * 32 - 300, Broodwar->mapHeight() * 32 - 300);
  const TilePosition tile(target.x() / 32, target.y() / 32);
  int frame = 24;
  for (const auto& [dx, dy, leaves] : {std::tuple{-200, 0, true}, std::tuple{0, -200, true}, std::tuple{-320, 0, false}})
  {
    SCOPED_TRACE(std::to_string(dx) + " " + std::to_string(dy));
    Unit* wraith = PlaceAt(Me, UnitTypes::Terran_Wraith, target.x() + dx, target.y() + dy);
    ASSERT_NE(wraith, nullptr);
    ASSERT_EQ(Broodwar->isVisible(tile.x(), tile.y()), leaves);
    // Not the tile a column or row read a thirty-second off.
    ASSERT_FALSE(Broodwar->isVisible(dx != 0 ? target.x() / 31 : tile.x(), dy != 0 ? target.y() / 31 : tile.y()));
    Scouts->scoutTargets = {target};
    Scouts->visitedTargets.clear();
    At(frame);
    Scouts->update();
    EXPECT_EQ(Scouts->scoutTargets.empty(), leaves);
    EXPECT_EQ(Scouts->visitedTargets.count(target), leaves ? 1u : 0u);
    Match.world().killUnit(wraith->getID());
    Match.step(1);
    frame += 24;
  }
}

// A travelling scout worn down below 16 hit points stops and goes idle.
TEST_F(BramixScoutScene, ATravellingScoutGoesIdleBelow16HitPoints)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  const Position at = scv->getPosition();
  Scouts->addUnit(scv);
  Scouts->wantedScouts = 1;
  // A scout held in stasis or locked down is left as it is.
  for (const auto& [hitPoints, held, idle] : {std::tuple{16, "", false}, std::tuple{15, "", true},
                                              std::tuple{15, "stasis", false}, std::tuple{15, "lockdown", false}})
  {
    SCOPED_TRACE(std::to_string(hitPoints) + " " + held);
    bwsim::UnitState& truth = Match.world().unit(scv->getID());
    truth.hp256 = hitPoints * 256;
    truth.status.stasisTimer = std::string(held) == "stasis" ? 200 : 0;
    truth.status.lockdownTimer = std::string(held) == "lockdown" ? 200 : 0;
    Match.step(1);
    Refresh();
    ASSERT_EQ(scv->isStasised() || scv->isLockedDown(), *held != '\0');
    Scouts->scouts[scv] = {-1, Position(at.x() + 1000, at.y()), ScoutState::Travelling};
    At(1201);
    Scouts->update();
    EXPECT_EQ(Scouts->scouts[scv].state, idle ? ScoutState::Idle : ScoutState::Travelling);
  }
}

TEST_F(BramixScoutScene, WithoutAggressiveHarassACirclingScoutAttacksNoWorker)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  PlaceBeside(scv, UnitTypes::Zerg_Drone, 100, Foe);
  ASSERT_EQ(enemyUnits(80).size(), 1u);
  const Position at = scv->getPosition();
  Scouts->wantedScouts = 1;
  for (const bool aggressive : {false, true})
  {
    Scouts->aggressiveHarass = aggressive;
    Scouts->baseCircuit = {Position(at.x() + 200, at.y()), Position(at.x(), at.y() + 200)};
    Scouts->scouts[scv] = {-1, at, ScoutState::CirclingBase};
    At(1204);
    Scouts->update();
    EXPECT_EQ(Scouts->scouts[scv].state, aggressive ? ScoutState::HarassingWorkers : ScoutState::CirclingBase);
  }
}

// A harassing scout goes for a worker within 400 pixels on frames of four; hurt below 25 hit
// points or with the harassment off it goes idle.
TEST_F(BramixScoutScene, AHarassingScoutGoesForAWorkerOnFramesOfFourWhileHealthyAndAllowed)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  Unit* drone = PlaceBeside(scv, UnitTypes::Zerg_Drone, 100, Foe);
  Scouts->wantedScouts = 1;
  struct Case
  {
    int frame, hitPoints;
    bool aggressive;
    ScoutState next;
    bool attacks;
    bool targeted = false;  // the Drone after the scout: back to circling
  } cases[] = {{1205, 60, true, ScoutState::HarassingWorkers, false},
               {1208, 60, true, ScoutState::HarassingWorkers, true},
               {1208, 24, true, ScoutState::Idle, false},
               {1208, 25, true, ScoutState::HarassingWorkers, true},
               {1208, 60, false, ScoutState::Idle, false},
               {1208, 60, true, ScoutState::CirclingBase, false, true}};
  for (const Case& c : cases)
  {
    scv->stop();
    Match.world().unit(scv->getID()).hp256 = c.hitPoints * 256;
    Match.step(1);
    Match.world().unit(drone->getID()).orderTarget = c.targeted ? scv->getID() : bwsim::kNoUnit;
    Refresh();
    ASSERT_EQ(drone->getOrderTarget() == scv, c.targeted);
    Scouts->aggressiveHarass = c.aggressive;
    Scouts->scouts[scv] = {-1, scv->getPosition(), ScoutState::HarassingWorkers};
    At(c.frame);
    Scouts->update();
    EXPECT_EQ(Scouts->scouts[scv].state, c.next) << c.frame << " " << c.hitPoints << " " << c.aggressive;
    const UnitCommand order = scv->getLastCommand();
    EXPECT_EQ(order.getType() == UnitCommandTypes::Right_Click_Unit && order.getTarget() == drone, c.attacks)
        << c.frame << " " << c.hitPoints << " " << c.aggressive;
  }
}

// A circling scout turns on a worker within 400 pixels of its centre while it has 25 hit points
// and nothing is after it; a harassing one leaves a worker it already attacks, and with none
// within 400 goes back to circling.
TEST_F(BramixScoutScene, AScoutHarassesOnlyAWorkerWithin400AndKeepsTheOneItAttacks)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  const Position at = scv->getPosition();
  Scouts->wantedScouts = 1;
  Scouts->aggressiveHarass = true;
  // The Drone 400 pixels off is beyond the SCV's sight: a Science Vessel keeps it seen.
  PlaceAt(Me, UnitTypes::Terran_Science_Vessel, at.x() + 600, at.y());
  struct Case
  {
    ScoutState from;
    int distance, hitPoints;
    bool targeted, attacking;
    ScoutState next;
    bool orders;
  } cases[] = {
      {ScoutState::CirclingBase, 400, 25, false, false, ScoutState::HarassingWorkers, false},
      {ScoutState::CirclingBase, 401, 25, false, false, ScoutState::CirclingBase, true},
      {ScoutState::CirclingBase, 400, 24, false, false, ScoutState::CirclingBase, true},
      {ScoutState::CirclingBase, 400, 60, true, false, ScoutState::CirclingBase, true},
      {ScoutState::HarassingWorkers, 400, 60, false, false, ScoutState::HarassingWorkers, true},
      {ScoutState::HarassingWorkers, 401, 60, false, false, ScoutState::CirclingBase, false},
      {ScoutState::HarassingWorkers, 400, 60, false, true, ScoutState::HarassingWorkers, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.from)) + " " + std::to_string(c.distance) + " " +
                 std::to_string(c.hitPoints) + " " + std::to_string(c.targeted) + " " + std::to_string(c.attacking));
    Unit* drone = PlaceBeside(scv, UnitTypes::Zerg_Drone, c.distance, Foe, true);
    ASSERT_NE(drone, nullptr);
    for (int frames = 0; frames < 16 && !drone->isVisible(); ++frames)
      Match.step(1);
    ASSERT_EQ(static_cast<int>(drone->getDistance(scv->getPosition())), c.distance);
    scv->stop();
    Match.world().unit(scv->getID()).hp256 = c.hitPoints * 256;
    Match.step(1);
    Match.world().unit(drone->getID()).orderTarget = c.targeted ? scv->getID() : bwsim::kNoUnit;
    Match.world().unit(scv->getID()).orderTarget = c.attacking ? drone->getID() : bwsim::kNoUnit;
    Refresh();
    ASSERT_EQ(enemyUnits(80).size(), 1u);
    Scouts->baseCircuit = {Position(at.x() + 200, at.y()), Position(at.x(), at.y() + 200)};
    Scouts->scouts[scv] = {-1, at, c.from};
    At(1208);
    Scouts->update();
    EXPECT_EQ(Scouts->scouts[scv].state, c.next);
    // A circling scout steps on round the circuit; a harassing one goes for the worker.
    const UnitCommand order = scv->getLastCommand();
    EXPECT_EQ(order.getType() != UnitCommandTypes::Stop, c.orders);
    if (c.from == ScoutState::HarassingWorkers)
    {
      EXPECT_EQ(order.getType() == UnitCommandTypes::Right_Click_Unit && order.getTarget() == drone, c.orders);
    }
    Match.world().killUnit(drone->getID());
    Match.step(1);
    Refresh();
  }
}

TEST_F(BramixScoutScene, ACirclingScoutFartherThan1600FromItsTargetStopsOnAFrameOfFour)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  const Position at = scv->getPosition();
  Scouts->wantedScouts = 1;
  struct Case
  {
    int distance, frame;
    bool stops;
  };
  for (const Case c : {Case{1601, 1204, true}, Case{1601, 1205, false}, Case{1600, 1208, false}})
  {
    Scouts->baseCircuit = {Position(at.x() + 200, at.y()), Position(at.x(), at.y() + 200)};
    Scouts->scouts[scv] = {-1, Position(at.x(), at.y() + c.distance), ScoutState::CirclingBase};
    At(c.frame);
    Scouts->update();
    EXPECT_EQ(Scouts->scouts[scv].state, c.stops ? ScoutState::Idle : ScoutState::CirclingBase)
        << c.distance << " " << c.frame;
  }
}

TEST_F(BramixScoutScene, FromFrame8000TheFirstFrameWithoutACirclingScoutEndsScouting)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  const Position at = scv->getPosition();
  Scouts->wantedScouts = 1;
  Scouts->baseCircuit = {Position(at.x() + 200, at.y()), Position(at.x(), at.y() + 200)};
  Scouts->scouts[scv] = {-1, at, ScoutState::CirclingBase};
  At(8000);
  Scouts->update();
  EXPECT_FALSE(Scouts->scoutingEnded);
  Scouts->scouts[scv].state = ScoutState::Travelling;
  At(8001);
  Scouts->update();
  EXPECT_TRUE(Scouts->scoutingEnded);
  EXPECT_EQ(Scouts->wantedScouts, 0);
  EXPECT_FALSE(Scouts->hasUnit(scv));
  EXPECT_EQ(BidOf(Scouts.get(), scv), 0.0);
}

// Past frame 8000 a scout circling the enemy base or harassing its workers keeps scouting on.
TEST_F(BramixScoutScene, PastFrame8000OnlyACirclingOrHarassingScoutKeepsScoutingOn)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  const Position at = scv->getPosition();
  const std::pair<ScoutState, bool> cases[] = {{ScoutState::CirclingBase, true},
                                               {ScoutState::HarassingWorkers, true},
                                               {ScoutState::Travelling, false},
                                               {ScoutState::Idle, false}};
  for (const auto& [state, busy] : cases)
  {
    SCOPED_TRACE(static_cast<int>(state));
    Scouts->scoutingEnded = false;
    Scouts->wantedScouts = 1;
    Scouts->scouts.clear();
    Scouts->scouts[scv] = {-1, at, state};
    At(8000);
    Scouts->update();
    EXPECT_EQ(Scouts->scoutingEnded, !busy);
  }
}

TEST_F(BramixScoutScene, ALostScoutGivesBackItsUnreachedTargetButNoneBeforeItHadOne)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  Scouts->addUnit(scv);
  Scouts->onRemoveUnit(scv);
  EXPECT_TRUE(Scouts->scoutTargets.empty());
  EXPECT_FALSE(Scouts->hasUnit(scv));
  Scouts->scouts[scv] = {-1, Position(640, 640), ScoutState::Travelling};
  Scouts->onRemoveUnit(scv);
  EXPECT_EQ(Scouts->scoutTargets, std::list<Position>{Position(640, 640)});
  EXPECT_FALSE(Scouts->hasUnit(scv));

  // A unit not of the own player is none of the manager's to give up.
  Unit* drone = PlaceBeside(scv, UnitTypes::Zerg_Drone, 100, Foe);
  Scouts->scouts[drone] = {-1, Position(960, 960), ScoutState::Travelling};
  Scouts->onRemoveUnit(drone);
  EXPECT_EQ(Scouts->scoutTargets, std::list<Position>{Position(640, 640)});
  EXPECT_TRUE(Scouts->hasUnit(drone));
  Scouts->scouts.erase(drone);
}

// An idle scout with no target left goes back to the mineral line and is given up; the last
// one to go ends the harassment too.
TEST_F(BramixScoutScene, AnIdleScoutWithNoTargetLeftGoesBackToMiningAndTheLastEndsTheHarassment)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  Unit* other = PlaceBeside(scv, UnitTypes::Terran_SCV, 60);
  const Position far(scv->getPosition().x() + 1000, scv->getPosition().y());
  for (const bool alone : {false, true})
  {
    SCOPED_TRACE(alone);
    Scouts->scouts.clear();
    Scouts->scoutTargets.clear();
    Scouts->aggressiveHarass = Scouts->harassEnemyBase = true;
    Scouts->addUnit(scv);
    if (!alone)
      Scouts->scouts[other] = {-1, far, ScoutState::Travelling};
    Scouts->wantedScouts = alone ? 1 : 2;
    At(1201);
    Scouts->update();
    EXPECT_FALSE(Scouts->hasUnit(scv));
    EXPECT_EQ(BidOf(Scouts.get(), scv), 0.0);
    EXPECT_EQ(scv->getLastCommand().getType(), UnitCommandTypes::Right_Click_Unit);
    EXPECT_EQ(Scouts->hasUnit(other), !alone);
    EXPECT_EQ(Scouts->aggressiveHarass, !alone);
    EXPECT_EQ(Scouts->harassEnemyBase, !alone);
  }
  // With no mineral field near home it goes home.
  mineralFields.clear();
  Scouts->addUnit(scv);
  Scouts->wantedScouts = 1;
  At(1202);
  Scouts->update();
  EXPECT_FALSE(Scouts->hasUnit(scv));
  EXPECT_EQ(scv->getLastCommand().getType(), UnitCommandTypes::Right_Click_Position);
  EXPECT_EQ(scv->getLastCommand().getTargetPosition(), Home.getHomePosition());
}

// On frames of four, a scout nearer than 160 pixels to its target has seen it; by an enemy
// building it starts circling while the harassment is on. Short of it, a stopped scout is sent
// on again.
TEST_F(BramixScoutScene, ATravellingScoutArrivesNearerThan160PixelsOnFramesOfFour)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  const Position at = scv->getPosition();
  Scouts->wantedScouts = 1;
  struct Case
  {
    int distance, frame;
    bool building, harass;
    ScoutState next;
  } cases[] = {{159, 1204, false, true, ScoutState::Idle},
               {160, 1204, false, true, ScoutState::Travelling},
               {159, 1205, false, true, ScoutState::Travelling},
               {159, 1204, true, true, ScoutState::CirclingBase},
               {159, 1204, true, false, ScoutState::Idle}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.distance) + " " + std::to_string(c.frame) + " " + std::to_string(c.building) +
                 " " + std::to_string(c.harass));
    Unit* depot = c.building ? PlaceBeside(scv, UnitTypes::Terran_Supply_Depot, 200, Foe, true) : nullptr;
    ASSERT_EQ(enemyUnits(86).empty(), !c.building);
    scv->stop();
    Match.step(1);
    Refresh();
    const Position target(at.x(), at.y() + c.distance);
    Scouts->scoutTargets = {target};
    Scouts->visitedTargets.clear();
    Scouts->harassEnemyBase = c.harass;
    Scouts->scouts[scv] = {-1, target, ScoutState::Travelling};
    At(c.frame);
    Scouts->update();
    const bool arrived = c.next != ScoutState::Travelling;
    EXPECT_EQ(Scouts->scouts[scv].state, c.next);
    EXPECT_EQ(Scouts->visitedTargets.count(target), arrived ? 1u : 0u);
    EXPECT_EQ(Scouts->scoutTargets.empty(), arrived);
    const UnitCommand order = scv->getLastCommand();
    EXPECT_EQ(order.getType() == UnitCommandTypes::Right_Click_Position && order.getTargetPosition() == target,
              !arrived);
    if (depot != nullptr)
    {
      Match.world().killUnit(depot->getID());
      Match.step(1);
      Refresh();
    }
  }
}

// The enemy building that starts the circling counts with its edge within 416 pixels of the
// arriving scout's centre.
TEST_F(BramixScoutScene, AnArrivingScoutCirclesOnlyForAnEnemyBuildingWithin416)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  // An own Wraith above, so that the building is in sight.
  PlaceBeside(scv, UnitTypes::Terran_Wraith, 416);
  const Position at = scv->getPosition();
  Scouts->wantedScouts = 1;
  for (const auto& [gap, circles] : {std::pair{416, true}, std::pair{417, false}})
  {
    SCOPED_TRACE(gap);
    Unit* depot = PlaceBeside(scv, UnitTypes::Terran_Supply_Depot, gap, Foe, true);
    ASSERT_NE(depot, nullptr);
    ASSERT_EQ(depot->getDistance(at), gap);
    ASSERT_EQ(enemyUnits(86).size(), 1u);
    const Position target(at.x(), at.y() + 100);
    Scouts->scoutTargets = {target};
    Scouts->visitedTargets.clear();
    Scouts->harassEnemyBase = true;
    Scouts->scouts[scv] = {-1, target, ScoutState::Travelling};
    At(1204);
    Scouts->update();
    EXPECT_EQ(Scouts->scouts[scv].state, circles ? ScoutState::CirclingBase : ScoutState::Idle);
    Match.world().killUnit(depot->getID());
    Match.step(1);
    Refresh();
  }
}

// An idle scout under 25 hit points ends the attacks on workers; under 16 it goes home and ends
// the harassment too.
TEST_F(BramixScoutScene, AnIdleScoutWornDownEndsTheAttacksThenTheHarassment)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  struct Case
  {
    int hitPoints;
    bool aggressive, harass, kept;
  } cases[] = {{25, true, true, true}, {24, false, true, true}, {16, false, true, true}, {15, false, false, false}};
  for (const Case& c : cases)
  {
    Match.world().unit(scv->getID()).hp256 = c.hitPoints * 256;
    Match.step(1);
    Refresh();
    Scouts->aggressiveHarass = Scouts->harassEnemyBase = true;
    Scouts->wantedScouts = 1;
    Scouts->scoutTargets = {Position(scv->getPosition().x() + 1000, scv->getPosition().y())};
    Scouts->scouts.clear();
    Scouts->addUnit(scv);
    At(1201);
    Scouts->update();
    EXPECT_EQ(Scouts->aggressiveHarass, c.aggressive) << c.hitPoints;
    EXPECT_EQ(Scouts->harassEnemyBase, c.harass) << c.hitPoints;
    EXPECT_EQ(Scouts->hasUnit(scv), c.kept) << c.hitPoints;
  }
}

// A circling scout heads for its circuit point, the nearest when it has none, and for the next
// one (round past the last) once it is within 128 pixels of it or nearer to the next than the
// point is.
// Without the enemy's start region there is no circuit to go round: the scout goes idle and the
// harassment stays as it was.
TEST_F(BramixScoutScene, WithoutTheEnemyStartRegionACirclingScoutGoesIdle)
{
  ASSERT_EQ(enemyProfile, nullptr);
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  Scouts->wantedScouts = 1;
  Scouts->harassEnemyBase = true;
  Scouts->scouts[scv] = {-1, scv->getPosition(), ScoutState::CirclingBase};
  At(1204);
  Scouts->update();
  EXPECT_TRUE(Scouts->baseCircuit.empty());
  EXPECT_EQ(Scouts->scouts[scv].state, ScoutState::Idle);
  EXPECT_TRUE(Scouts->harassEnemyBase);
}

TEST_F(BramixScoutScene, ACirclingScoutGoesRoundTheCircuitPointByPoint)
{
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 300, Depot->getPosition().y() + 300);
  const Position at = scv->getPosition();
  ASSERT_EQ(scv->getDistance(Position(at.x() + 139, at.y())), 128);
  Scouts->wantedScouts = 1;
  Scouts->aggressiveHarass = false;
  struct Case
  {
    std::vector<std::pair<int, int>> circuit;  // offsets from the scout
    int index, next;
  } cases[] = {{{{100, 0}, {600, 0}, {600, 600}}, -1, 1},
               {{{100, 0}, {600, 0}, {600, 600}}, 1, 1},
               {{{100, 0}, {600, 0}, {600, 600}}, 2, 0},
               {{{100, 0}, {600, 0}, {600, 600}}, 3, 1},
               {{{100, 0}, {600, 0}, {600, 600}}, 0, 1},
               // The first point is kept though another is nearer.
               {{{600, 600}, {100, 0}, {600, 0}}, 0, 1},
               {{{600, 600}, {100, 0}, {600, 0}}, -1, 2},
               {{{139, 0}, {639, 0}}, 0, 1},
               {{{140, 0}, {640, 0}}, 0, 0},
               // 189 pixels from the next point, which lies 189 (then 188) from the point.
               {{{200, 189}, {200, 0}}, 0, 1},
               {{{200, 188}, {200, 0}}, 0, 0}};
  for (const Case& c : cases)
  {
    std::vector<Position> circuit;
    for (const auto& [dx, dy] : c.circuit)
      circuit.emplace_back(at.x() + dx, at.y() + dy);
    const std::string row = std::to_string(c.circuit.front().first) + "," +
                            std::to_string(c.circuit.front().second) + " from " + std::to_string(c.index);
    Scouts->baseCircuit = circuit;
    Scouts->scouts[scv] = {c.index, at, ScoutState::CirclingBase};
    At(1204);
    Scouts->update();
    EXPECT_EQ(Scouts->scouts[scv].state, ScoutState::CirclingBase) << row;
    EXPECT_EQ(Scouts->scouts[scv].circuitIndex, c.next) << row;
    EXPECT_EQ(scv->getLastCommand().getTargetPosition(), circuit[static_cast<std::size_t>(c.next)]) << row;
  }
}

// Without the early scout none is wanted, unless the enemy base is being harassed.
TEST_F(BramixScoutScene, WithoutTheEarlyScoutOnlyTheHarassmentKeepsTheWantedScouts)
{
  State->earlyScout = false;
  for (const bool harass : {false, true})
  {
    Scouts->wantedScouts = 2;
    Scouts->harassEnemyBase = harass;
    At(1201);
    Scouts->update();
    EXPECT_EQ(Scouts->wantedScouts, harass ? 2 : 0) << harass;
  }
}
}  // namespace
