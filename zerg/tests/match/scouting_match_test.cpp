// Scouting and its orders in simulated matches: where scouts go, how they meet the enemy, the
// enemy and resource records, the follow order and the threat scout.
#include "FreshProcess.h"

#include "module/Global.h"
#include "module/TestAI.h"
#include "orders/OrderDefend.h"
#include "orders/OrderFollow.h"
#include "orders/OrderScout.h"
#include "orders/OrderThreatScout.h"
#include "records/Factories.h"
#include "strategy/OrderAssignment.h"

#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace BWAPI;

namespace
{
// An open map with the given starts; the own player takes the first.
bwsim::Terrain OpenMap(int width, int height, const std::vector<bwsim::TileXY>& starts)
{
  bwsim::Terrain terrain(width, height);
  terrain.starts = starts;
  return terrain;
}

// The module without build order and, once started, without order assignment: the orders a
// test gives stay until they end.
class OrdersOnly : public TestAI
{
public:
  void onStart() override
  {
    TestAI::onStart();
    TheGlobal->BuildOrder.clear();
    NotZerg = true;
  }
};

class ScoutMatch : public ::testing::Test
{
protected:
  explicit ScoutMatch(bwsim::Terrain terrain = OpenMap(64, 64, {{4, 4}, {54, 54}}), bool startUnits = false,
                      Race enemyRace = Races::Terran)
      : Match(std::move(terrain))
  {
    Me = Match.addPlayer({"me", Races::Zerg, -1, false, startUnits});
    Foe = Match.addPlayer({"enemy", enemyRace, -1, false, false});
    // Out of everybody's sight, so that the enemy is not beaten when a test kills its buildings.
    const bwsim::Terrain& map = Match.world().terrain();
    Match.placeAtTile(Foe, UnitTypes::Terran_Supply_Depot, map.width() - 4, 1);
    Match.setModule(Me, [this](Game* game) -> AIModule* {
      Broodwar = game;
      Module.reset(new OrdersOnly());
      return Module.get();
    });
    Match.start();
  }
  ~ScoutMatch() override { Match.end(); }

  // A unit placed for a player, once the module has seen it.
  Unit* Place(int player, UnitType type, int x, int y)
  {
    const int id = Match.place(player, type, x, y);
    Match.step();
    return Match.unit(Me, id);
  }
  // The simulation reports a unit placed between frames as shown, not created: the test
  // gives the module the completion a created unit would have had.
  Unit* Own(UnitType type, int x, int y)
  {
    Unit* unit = Place(Me, type, x, y);
    if (GetInfo(unit) == nullptr)
      Module->OnUnitCompleted(unit);
    return unit;
  }
  Unit* Enemy(UnitType type, int x, int y) { return Place(Foe, type, x, y); }

  bool RunUntil(int limit, const std::function<bool()>& done)
  {
    for (int i = 0; i < limit && !done(); ++i)
      Match.step();
    return done();
  }

  Scouting& Scouts() { return TheGlobal->Scouting; }

  std::unique_ptr<TestAI> Module; // outlives the match, which does not own it
  bwsim::TestMatch Match;
  int Me = 0;
  int Foe = 0;
};

bool HasDefendOrder(Unit* unit) { return dynamic_cast<OrderDefend*>(GetUnitOrder(unit)) != nullptr; }

// ---- Where scouts go ----

class FourStarts : public ScoutMatch
{
protected:
  FourStarts() : ScoutMatch(OpenMap(96, 64, {{4, 4}, {40, 4}, {4, 54}, {88, 54}})) {}
};

TEST_F(FourStarts, TargetsClaimsAndFallbacks)
{
  EXPECT_EQ(Scouts().NearestUnexploredStart(), TilePosition(41, 5));
  // One target per other start, one tile right and one down.
  std::vector<TilePosition> places;
  for (const ScoutingDataPtr& data : Scouts().ScoutingTargets)
    places.push_back(data->Location);
  std::sort(places.begin(), places.end(), [](TilePosition a, TilePosition b) { return a.x() < b.x(); });
  ASSERT_EQ(places, (std::vector<TilePosition>{TilePosition(5, 55), TilePosition(41, 5), TilePosition(89, 55)}));

  // An Overlord takes the nearest by air and claims it.
  Unit* overlord = Own(UnitTypes::Zerg_Overlord, 200, 200);
  Scouts().Scout(overlord, true);
  OrderScout* first = GetScoutOrder(overlord);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Data->Location, TilePosition(41, 5));
  EXPECT_EQ(first->Data->Watcher, GetInfo(overlord));

  // A Zergling skips the claimed place and takes the nearest by ground of the others.
  Unit* zergling = Own(UnitTypes::Zerg_Zergling, 220, 200);
  Scouts().Scout(zergling, false);
  ASSERT_NE(GetScoutOrder(zergling), nullptr);
  EXPECT_EQ(GetScoutOrder(zergling)->Data->Location, TilePosition(5, 55));
  EXPECT_EQ(GetScoutOrder(zergling)->Data->Watcher, nullptr);

  // Every place claimed: the first unexplored one in the set's order, whatever its watcher.
  for (const ScoutingDataPtr& data : Scouts().ScoutingTargets)
    data->Watcher = GetInfoAs<UnitInfo>(overlord);
  Scouts().Scout(zergling, false);
  ASSERT_NE(GetScoutOrder(zergling), nullptr);
  EXPECT_EQ(GetScoutOrder(zergling)->Data, *Scouts().ScoutingTargets.begin());

  // Every place explored: a random tile that no target holds.
  for (const ScoutingDataPtr& data : Scouts().ScoutingTargets)
    data->Explored = true;
  Scouts().Scout(zergling, false);
  ASSERT_NE(GetScoutOrder(zergling), nullptr);
  const ScoutingDataPtr random = GetScoutOrder(zergling)->Data;
  EXPECT_EQ(Scouts().ScoutingTargets.count(random), 0u);
  EXPECT_TRUE(random->Location.isValid());
  EXPECT_EQ(Scouts().ScoutingTargets.size(), 3u);
}

TEST_F(FourStarts, PrototypeAndReplacedScoutsFreeTheClaim)
{
  const ScoutingDataPtr data = *Scouts().ScoutingTargets.begin();
  Unit* overlord = Own(UnitTypes::Zerg_Overlord, 200, 200);
  data->Watcher = GetInfoAs<UnitInfo>(overlord);
  {
    OrderScout prototype(data);
  }
  EXPECT_EQ(data->Watcher, nullptr);

  Scouts().Scout(overlord, true);
  ASSERT_NE(GetScoutOrder(overlord), nullptr);
  const ScoutingDataPtr claimed = GetScoutOrder(overlord)->Data;
  ASSERT_NE(claimed->Watcher, nullptr);
  SetUnitOrder(overlord, OrderEmpty());
  EXPECT_EQ(claimed->Watcher, nullptr);
}

// ---- How the scout order meets the enemy ----

// A scout on its way to the far start, with the place's record.
class ScoutOrder : public ScoutMatch
{
protected:
  Unit* Scout(UnitType type, bool watch)
  {
    Unit* unit = Own(type, 300, 300);
    Scouts().Scout(unit, watch);
    Match.step();
    return unit;
  }

  int State(Unit* unit)
  {
    OrderScout* order = GetScoutOrder(unit);
    return order != nullptr ? order->State.Value : -1;
  }
};

TEST_F(ScoutOrder, NonFightersHandOverToTheDefenceOrStopAtStaticDefence)
{
  struct Case
  {
    UnitType scout;
    UnitType enemy;
    int expected; // -1: handed over to the defence
  };
  const Case cases[] = {
      {UnitTypes::Zerg_Overlord, UnitTypes::Terran_Marine, -1},
      {UnitTypes::Zerg_Overlord, UnitTypes::Terran_Missile_Turret, EOrderScoutState::Stopped},
      {UnitTypes::Zerg_Overlord, UnitTypes::Protoss_Zealot, EOrderScoutState::Moving}, // cannot hit air
      {UnitTypes::Zerg_Drone, UnitTypes::Terran_SCV, -1}, // workers too
      {UnitTypes::Zerg_Drone, UnitTypes::Protoss_Photon_Cannon, EOrderScoutState::Stopped},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.scout.getName() + " meets " + c.enemy.getName());
    Unit* scout = Scout(c.scout, c.scout == UnitTypes::Zerg_Overlord);
    ASSERT_NE(GetScoutOrder(scout), nullptr);
    const ScoutingDataPtr data = GetScoutOrder(scout)->Data;
    ASSERT_EQ(State(scout), EOrderScoutState::Moving);
    const Position at = scout->getPosition();
    Unit* enemy = Enemy(c.enemy, at.x() + 180, at.y() + 60); // in sight
    Match.step(2);
    if (c.expected < 0)
    {
      EXPECT_TRUE(HasDefendOrder(scout));
      EXPECT_EQ(data->Watcher, nullptr);
    }
    else
    {
      EXPECT_EQ(State(scout), c.expected);
      ASSERT_NE(GetScoutOrder(scout), nullptr);
      EXPECT_EQ(GetScoutOrder(scout)->IsFinished(), c.expected == EOrderScoutState::Stopped);
    }
    Match.world().killUnit(enemy->getID());
    Match.world().killUnit(scout->getID());
    Match.step(2);
  }
}

TEST_F(ScoutOrder, FighterAttacksTheFirstNonWorkerAndMovesOnWhenItDies)
{
  Unit* zergling = Scout(UnitTypes::Zerg_Zergling, false);
  const Position at = zergling->getPosition();
  Enemy(UnitTypes::Terran_SCV, at.x() + 60, at.y());
  Unit* far = Enemy(UnitTypes::Terran_Marine, at.x() + 300, at.y());   // beyond 250: ignored
  Unit* marine = Enemy(UnitTypes::Terran_Marine, at.x(), at.y() + 150);
  Match.step();
  OrderScout* order = GetScoutOrder(zergling);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->State.Value, EOrderScoutState::Attacking);
  EXPECT_EQ(order->Target, marine);
  EXPECT_FALSE(order->IsFinished());
  // One target at a time: while it lives nothing else is commanded.
  Match.step();
  EXPECT_EQ(zergling->getLastCommand().getType(), UnitCommandTypes::Attack_Unit);
  const int attacked = zergling->getLastCommandFrame();
  Match.step(5);
  EXPECT_EQ(zergling->getLastCommandFrame(), attacked);
  EXPECT_EQ(order->Target, marine);

  Match.world().killUnit(marine->getID());
  Match.world().killUnit(far->getID());
  Match.step(2);
  order = GetScoutOrder(zergling);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->Target, nullptr);
  EXPECT_EQ(order->State.Value, EOrderScoutState::Moving);
  EXPECT_EQ(zergling->getOrder(), Orders::Move);
}

TEST_F(ScoutOrder, SeeingThePlaceMarksItAndScoutsOnWhileNoBuildingIsKnown)
{
  Unit* zergling = Own(UnitTypes::Zerg_Zergling, 54 * 32, 50 * 32);
  Scouts().Scout(zergling, false);
  ASSERT_NE(GetScoutOrder(zergling), nullptr);
  const ScoutingDataPtr data = GetScoutOrder(zergling)->Data;
  ASSERT_EQ(data->Location, TilePosition(55, 55));
  ASSERT_TRUE(RunUntil(200, [&] { return data->Explored; }));
  // Sent on at once, claiming a random place as a watcher.
  OrderScout* next = GetScoutOrder(zergling);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->Data, data);
  EXPECT_EQ(next->Data->Watcher, GetInfo(zergling));
  EXPECT_EQ(next->State.Value, EOrderScoutState::Start);

  // With an enemy building known, a scout that sees its place keeps its finished order.
  Unit* overlord = Own(UnitTypes::Zerg_Overlord, 53 * 32, 53 * 32);
  Enemy(UnitTypes::Terran_Supply_Depot, 50 * 32, 51 * 32);
  ASSERT_FALSE(Scouts().EnemyBuildings.empty());
  data->Explored = false;
  Scouts().Scout(overlord, true);
  ASSERT_NE(GetScoutOrder(overlord), nullptr);
  ASSERT_EQ(GetScoutOrder(overlord)->Data, data);
  ASSERT_TRUE(RunUntil(20, [&] { return data->Explored; }));
  Match.step();
  ASSERT_NE(GetScoutOrder(overlord), nullptr);
  EXPECT_EQ(GetScoutOrder(overlord)->Data, data);
  EXPECT_EQ(GetScoutOrder(overlord)->State.Value, EOrderScoutState::Explored);
  EXPECT_TRUE(GetScoutOrder(overlord)->IsFinished());
}

// A scout that idles before its place comes into sight finishes without marking it.
class WalledStart : public ScoutMatch
{
protected:
  static bwsim::Terrain Map()
  {
    bwsim::Terrain terrain = OpenMap(64, 64, {{4, 4}, {40, 40}});
    for (int wy = 34 * 4; wy < 56 * 4; ++wy)
      for (int wx = 34 * 4; wx < 56 * 4; ++wx)
        terrain.setWalkable(wx, wy, false);
    terrain.computeComponents();
    return terrain;
  }
  WalledStart() : ScoutMatch(Map()) {}
};

TEST_F(WalledStart, IdleScoutFinishesWithoutMarking)
{
  bool called = false;
  Unit* zergling = Own(UnitTypes::Zerg_Zergling, 30 * 32, 30 * 32);
  Scouts().Scout(zergling, false);
  OrderScout* order = GetScoutOrder(zergling);
  ASSERT_NE(order, nullptr);
  const ScoutingDataPtr data = order->Data;
  order->OnFinished = [&called](CustomOrder*) { called = true; };
  ASSERT_TRUE(RunUntil(600, [&] {
    const OrderScout* now = GetScoutOrder(zergling);
    return now == nullptr || now->IsFinished();
  }));
  ASSERT_NE(GetScoutOrder(zergling), nullptr);
  EXPECT_EQ(GetScoutOrder(zergling)->State.Value, EOrderScoutState::Explored);
  EXPECT_FALSE(data->Explored);
  EXPECT_FALSE(called);
}

// ---- Enemy and resource records ----

TEST_F(ScoutMatch, EnemiesAreFiledByWhatTheyAre)
{
  Unit* drone = Own(UnitTypes::Zerg_Drone, 300, 300);
  Unit* scv = Enemy(UnitTypes::Terran_SCV, 400, 300);
  Unit* depot = Enemy(UnitTypes::Terran_Supply_Depot, 300, 400);
  EXPECT_EQ(Scouts().EnemyUnits.count(scv), 1u);
  EXPECT_EQ(Scouts().EnemyBuildings.count(depot), 1u);
  EXPECT_TRUE(Scouts().Contains(UnitTypes::Terran_SCV));
  EXPECT_TRUE(Scouts().Contains(UnitTypes::Terran_Supply_Depot));
  EXPECT_FALSE(Scouts().Contains(UnitTypes::Terran_Marine));
  EXPECT_EQ(Scouts().GetAttackPosition(), depot->getTilePosition());
  ASSERT_NE(drone, nullptr);

  // The dead leave both sets.
  Match.world().killUnit(scv->getID());
  Match.world().killUnit(depot->getID());
  Match.step(2);
  EXPECT_TRUE(Scouts().EnemyUnits.empty());
  EXPECT_TRUE(Scouts().EnemyBuildings.empty());
  EXPECT_EQ(Scouts().GetAttackPosition(), TilePosition(-1, -1));
  EXPECT_EQ(Scouts().GetThreatScoutPosition(), TilePosition(-1, -1));
}

// A field mined out in sight stays one more update, marked missing, and its record is read
// for its place even though the unit is gone.
class Fields : public ScoutMatch
{
protected:
  static bwsim::Terrain Map()
  {
    bwsim::Terrain terrain = OpenMap(64, 64, {{4, 4}, {54, 54}});
    terrain.resources.push_back(bwsim::PlacedUnit{UnitTypes::Resource_Mineral_Field.getID(), {12, 4}, 8, 0});
    terrain.resources.push_back(bwsim::PlacedUnit{UnitTypes::Resource_Mineral_Field.getID(), {40, 40}, 1500, 1});
    return terrain;
  }
  Fields() : ScoutMatch(Map(), true) {}
};

TEST_F(Fields, GoneFieldIsMarkedThenDropped)
{
  Unit* near = nullptr;
  Unit* far = nullptr;
  for (Unit* unit : Scouts().Resources)
    (unit->getInitialTilePosition() == TilePosition(12, 4) ? near : far) = unit;
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  MineralInfo* record = GetInfoAs<MineralInfo>(near);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(IsLastKnownPlaceVisible(near));
  Match.step(3);
  // Samples: one per update, -1 for the field out of sight.
  ASSERT_NE(GetInfoAs<MineralInfo>(far), nullptr);
  ASSERT_FALSE(GetInfoAs<MineralInfo>(far)->GatherSamples.empty());
  EXPECT_EQ(GetInfoAs<MineralInfo>(far)->GatherSamples.back(), -1);
  EXPECT_GE(record->GatherSamples.size(), 3u);

  const int id = near->getID();
  Match.world().killUnit(id);
  Match.step();
  EXPECT_EQ(Scouts().Resources.count(near), 1u);
  ASSERT_EQ(GetInfo(near), record);
  EXPECT_TRUE(record->Missing);
  Match.step();
  EXPECT_EQ(Scouts().Resources.count(near), 0u);
  EXPECT_EQ(GetInfo(near), nullptr);
  EXPECT_EQ(TheGlobal->Infos.count(id), 0u);
  // The field out of sight stays.
  EXPECT_EQ(Scouts().Resources.count(far), 1u);
}

// ---- Follow order ----

TEST_F(ScoutMatch, FollowRenewsOnlyWhenBehindAndAtMostEvery20Frames)
{
  // The Overlord's box starts 47 pixels right of the Zergling's; a follower closes in to 32.
  Unit* zergling = Own(UnitTypes::Zerg_Zergling, 400, 400);
  Unit* overlord = Own(UnitTypes::Zerg_Overlord, 480, 400);
  EnemyTracker& enemy = TheGlobal->Enemy;
  {
    OrderFollow prototype(zergling);
  }
  EXPECT_EQ(enemy.Follower, nullptr);
  SetUnitOrder(overlord, OrderFollow(zergling));
  EXPECT_EQ(enemy.Follower, overlord);
  Match.step(2);
  const int started = overlord->getLastCommandFrame();
  EXPECT_NE(started, -1);
  EXPECT_EQ(overlord->getOrder(), Orders::Follow);
  // Beside its target, within 50 pixels but not on it: no new command.
  Match.step(60);
  EXPECT_GT(overlord->getDistance(zergling), 0);
  EXPECT_LE(overlord->getDistance(zergling), 50);
  EXPECT_EQ(overlord->getLastCommandFrame(), started);

  // The target runs off: renewals, never closer than 20 frames apart.
  zergling->move(Position(1600, 400));
  std::vector<int> renewed;
  for (int i = 0; i < 200; ++i)
  {
    Match.step();
    const int frame = overlord->getLastCommandFrame();
    if (frame != started && (renewed.empty() || renewed.back() != frame))
      renewed.push_back(frame);
  }
  ASSERT_GE(renewed.size(), 3u);
  for (std::size_t i = 1; i < renewed.size(); ++i)
    EXPECT_GE(renewed[i] - renewed[i - 1], 20);

  // A new follow order for the same Overlord: the slot is cleared, then set again.
  SetUnitOrder(overlord, OrderFollow(zergling));
  EXPECT_EQ(enemy.Follower, overlord);
  // The target dies: finished, slot free.
  Match.world().killUnit(zergling->getID());
  Match.step(2);
  OrderFollow* order = dynamic_cast<OrderFollow*>(GetUnitOrder(overlord));
  ASSERT_NE(order, nullptr);
  EXPECT_TRUE(order->IsFinished());
  EXPECT_EQ(enemy.Follower, nullptr);
  EXPECT_EQ(order->ToString(), ":OrderFollow\n state: 3");
}

// ---- Threat scout ----

class ThreatScout : public ScoutMatch
{
protected:
  ThreatScout() : ScoutMatch(OpenMap(64, 64, {{4, 4}, {54, 54}}), true) {}

  OrderThreatScout* Order(Unit* unit) { return dynamic_cast<OrderThreatScout*>(GetUnitOrder(unit)); }

  // A Zergling on tile (tile, tile) whose threat-scout order waits for the given frames, so that
  // only the threat scan acts meanwhile.
  Unit* Watcher(int tile, int waitFrames)
  {
    Unit* zergling = Own(UnitTypes::Zerg_Zergling, tile * 32, tile * 32);
    SetUnitOrder(zergling, OrderThreatScout());
    Order(zergling)->State = EOrderThreatScoutState::Waiting;
    Order(zergling)->WaitTimer.Start(waitFrames);
    return zergling;
  }
};

TEST_F(ThreatScout, WaitsForATargetThenWatchesAndFallsBack)
{
  Unit* zergling = Own(UnitTypes::Zerg_Zergling, 12 * 32, 12 * 32);
  SetUnitOrder(zergling, OrderThreatScout());
  EXPECT_EQ(Scouts().ThreatScout, zergling);
  Match.step(5);
  ASSERT_NE(Order(zergling), nullptr);
  EXPECT_EQ(Order(zergling)->State.Value, EOrderThreatScoutState::Start);
  EXPECT_EQ(Order(zergling)->ToString(), ":OrderThreatScout\n state=1");

  // A producing enemy building is known (an Overlord sees it): off to the watching tile in
  // front of it.
  Own(UnitTypes::Zerg_Overlord, 54 * 32, 50 * 32);
  Enemy(UnitTypes::Terran_Barracks, 54 * 32, 54 * 32);
  Match.step(25); // the tracker's next wave
  ASSERT_TRUE(RunUntil(20, [&] { return Order(zergling)->State == EOrderThreatScoutState::Moving; }));
  const TilePosition watch = Order(zergling)->ScoutTile;
  EXPECT_TRUE(watch.isValid());
  EXPECT_EQ(watch, Scouts().GetThreatScoutPosition());
  ASSERT_TRUE(RunUntil(2000, [&] { return Order(zergling)->State == EOrderThreatScoutState::Waiting; }));

  // A Marine comes close enough to hurt, far from home: the scout falls back toward the bases.
  const Position at = zergling->getPosition();
  const int before = TheGlobal->Placement.BaseDistanceAt(at.x() / 32, at.y() / 32);
  ASSERT_GT(before, 10);
  Enemy(UnitTypes::Terran_Marine, at.x() + 150, at.y());
  EXPECT_EQ(Order(zergling)->State.Value, EOrderThreatScoutState::Moving);
  const Position goal = zergling->getTargetPosition();
  EXPECT_LT(TheGlobal->Placement.BaseDistanceAt(goal.x() / 32, goal.y() / 32), before);

  // Ended by any means, the order frees the slot.
  SetUnitOrder(zergling, OrderEmpty());
  EXPECT_EQ(Scouts().ThreatScout, nullptr);
}

TEST_F(ThreatScout, ArmedGroundFightersOnlyAndABunkerReachesFarther)
{
  // 345 pixels from the centre: inside a Bunker's reach plus 200 (160 + 200), outside a
  // Marine's (128 + 200).
  struct Case
  {
    UnitType enemy;
    bool stops;
  };
  const Case cases[] = {
      {UnitTypes::Terran_Bunker, true},
      {UnitTypes::Terran_Marine, false},
      {UnitTypes::Terran_SCV, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.enemy.getName());
    // A scout on its way (the test puts it there), with an enemy beside its path.
    Unit* zergling = Own(UnitTypes::Zerg_Zergling, 20 * 32, 20 * 32);
    zergling->move(Position(20 * 32, 60 * 32));
    SetUnitOrder(zergling, OrderThreatScout());
    Order(zergling)->State = EOrderThreatScoutState::Moving;
    const Position at = zergling->getPosition() + Position(345, 0);
    Unit* overlord = Own(UnitTypes::Zerg_Overlord, at.x(), at.y() - 40); // sees the enemy
    Unit* enemy = Enemy(c.enemy, at.x(), at.y());
    // Stopped where it stands, it waits.
    EXPECT_EQ(Order(zergling)->State == EOrderThreatScoutState::Waiting, c.stops);
    EXPECT_EQ(zergling->getOrder() == Orders::Move, !c.stops) << zergling->getOrder().getName();
    Match.world().killUnit(enemy->getID());
    Match.world().killUnit(zergling->getID());
    Match.world().killUnit(overlord->getID());
    Match.step(2);
  }
}

TEST_F(ThreatScout, DangerNearHomeEndsTheWatchOnlyWhileTheEnemyPresses)
{
  // A Marine in sight near the bases makes the enemy near at the tracker's next update; a
  // Bunker, a building, leaves the tracker's state alone. Both stand well within their reach
  // plus 112 of the scout. The Bunker's row is looked at before the strategy, which attacks a
  // known building, takes the Zergling over.
  struct Case
  {
    UnitType enemy;
    int frames;
    bool ends;
  };
  const Case cases[] = {
      {UnitTypes::Terran_Bunker, 3, false},
      {UnitTypes::Terran_Marine, 25, true},
  };
  // The tracker's schedule carries over from match to match.
  tarnwheel_fresh::InFreshProcess([&] {
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.enemy.getName());
      Unit* zergling = Watcher(10, 1000);
      const Position at = zergling->getPosition();
      ASSERT_LE(TheGlobal->Placement.BaseDistanceAt(at.x() / 32, at.y() / 32), 10);
      const int commanded = zergling->getLastCommandFrame();
      Unit* enemy = Enemy(c.enemy, at.x() + 96, at.y());
      RunUntil(c.frames, [&] { return Order(zergling) == nullptr || Order(zergling)->IsFinished(); });
      ASSERT_NE(Order(zergling), nullptr);
      EXPECT_EQ(TheGlobal->Enemy.State == EEnemyState::Near, c.ends);
      EXPECT_EQ(Order(zergling)->IsFinished(), c.ends);
      EXPECT_EQ(zergling->getLastCommandFrame(), commanded); // no fall-back this close to home
      Match.world().killUnit(enemy->getID());
      Match.world().killUnit(zergling->getID());
      Match.step(2);
    }
  });
}

TEST_F(ThreatScout, AThreatenedWatcherStaysPutAndAdvancesOnlyWhileNearerHome)
{
  // A Marine 280 pixels off, between its reach plus 112 and plus 200: the scout is threatened.
  // Its wait is over; it advances only while its base distance is below twice its enemy
  // distance, and a waiting scout is not stopped again.
  struct Case
  {
    int tile;
    bool advances;
  };
  const Case cases[] = {
      {44, false}, // far from home, near the enemy's start
      {20, true},
  };
  // The tracker's schedule carries over from match to match: its grid must be laid out.
  tarnwheel_fresh::InFreshProcess([&] {
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.tile);
      // Waiting while the Marine comes into sight, then the wait ends.
      Unit* zergling = Watcher(c.tile, 100);
      const Position at = zergling->getPosition();
      const int own = TheGlobal->Placement.BaseDistanceAt(at.x() / 32, at.y() / 32);
      const int enemy = TheGlobal->Enemy.Distance.At(at.x() / 32, at.y() / 32);
      ASSERT_GT(enemy, 0);
      ASSERT_EQ(own < 2 * enemy, c.advances) << own << " " << enemy;
      const Position marineAt = at + Position(280, 0);
      Unit* overlord = Own(UnitTypes::Zerg_Overlord, marineAt.x(), marineAt.y() - 40); // sees the Marine
      Unit* marine = Enemy(UnitTypes::Terran_Marine, marineAt.x(), marineAt.y());
      Match.step();
      const int commanded = zergling->getLastCommandFrame();
      Order(zergling)->WaitTimer.Stop();
      Match.step(); // (an advance under threat is stopped again on the next frame)
      ASSERT_NE(Order(zergling), nullptr);
      if (c.advances)
      {
        EXPECT_EQ(Order(zergling)->State.Value, EOrderThreatScoutState::Moving);
        EXPECT_EQ(zergling->getLastCommand().getType(), UnitCommandTypes::Move);
      }
      else
      {
        EXPECT_EQ(Order(zergling)->State.Value, EOrderThreatScoutState::Waiting);
        EXPECT_EQ(zergling->getLastCommandFrame(), commanded);
      }
      Match.world().killUnit(marine->getID());
      Match.world().killUnit(zergling->getID());
      Match.world().killUnit(overlord->getID());
      Match.step(2);
    }
  });
}

} // namespace
