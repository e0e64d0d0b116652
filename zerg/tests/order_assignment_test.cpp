// The standing orders the plan hands out, on fake units: gas workers for an Extractor by the
// mineral side and the gas limit, the Overlord that follows the army and its hand-over to the
// defence, Overlords kept home against anti-air, and the release of waiting attackers.
#include "CommandedUnit.h"
#include "MatchFixture.h"

#include "orders/OrderDefend.h"
#include "orders/OrderFollow.h"
#include "orders/OrderHarvest.h"
#include "orders/OrderLurkerAttack.h"
#include "orders/OrderPriorityAttack.h"
#include "orders/OrderScout.h"
#include "orders/OrderThreatScout.h"
#include "records/Factories.h"
#include "strategy/OrderAssignment.h"
#include "strategy/Priority.h"

#include <boost/make_shared.hpp>

#include <deque>
#include <vector>

using namespace BWAPI;

namespace
{
class Assign : public MatchFixture
{
protected:
  void SetUp() override
  {
    MatchFixture::SetUp();
    Start();
    TheGlobal->BuildOrder.clear();
    TheGlobal->Enemy.Distance.Reset(World.Game.Width, World.Game.Height, 0);
  }

  Strategy& S() { return TheGlobal->Strategy; }
  Economy& E() { return TheGlobal->Economy; }

  // An own unit with its record, at a tile.
  CommandedUnit& Own(UnitType type, TilePosition tile = TilePosition(3, 4))
  {
    Units.emplace_back();
    CommandedUnit& unit = Enlist(World, Units.back(), &World.Own, type, tile);
    CreateCombatUnitInfo(&unit);
    return unit;
  }

  // An own Extractor on a geyser; the geyser's record when asked.
  CommandedUnit& Extractor(bool withRecord = true)
  {
    Units.emplace_back();
    CommandedUnit& geyser = Enlist(World, Units.back(), &World.Neutral, UnitTypes::Resource_Vespene_Geyser, TilePosition(10, 10));
    if (withRecord)
      CreateGasInfo(&geyser);
    geyser.Type = UnitTypes::Zerg_Extractor;
    geyser.Owner = &World.Own;
    World.Own.Units.insert(&geyser);
    return geyser;
  }

  // A known enemy unit or building, seen where it stands.
  void Known(UnitType type)
  {
    FakeUnit& unit = World.Add(&World.Foe, type, true, TilePosition(40, 40));
    CreateEnemyInfo(&unit)->Update();
    (type.isBuilding() ? TheGlobal->Scouting.EnemyBuildings : TheGlobal->Scouting.EnemyUnits).insert(&unit);
  }

  static bool HarvestsOn(Unit* worker, Unit* resource)
  {
    const OrderHarvest* harvest = dynamic_cast<const OrderHarvest*>(GetUnitOrder(worker));
    return harvest != nullptr && harvest->Resource == resource;
  }
  static OrderFollow* FollowOf(Unit* unit) { return dynamic_cast<OrderFollow*>(GetUnitOrder(unit)); }

  // The mineral and gas counters as the test wants them, and nobody on the Extractor.
  void Counters(int minerals, int gas, int inTransit = 0)
  {
    E().MineralWorkers = minerals;
    E().GasWorkers = gas;
    E().GasInTransit = inTransit;
  }

  void Carapace(int level) { World.Own.UpgradeLevels[UpgradeTypes::Pneumatized_Carapace.getID()] = level; }

  std::deque<CommandedUnit> Units;
};

// ---- Gas workers ----

// At least 7 on minerals and minerals / (gas + 1) not below the ratio.
TEST_F(Assign, GasWorkerOnlyWhenTheMineralSideIsReady)
{
  CommandedUnit& extractor = Extractor();
  CommandedUnit& drone = Own(UnitTypes::Zerg_Drone);
  struct Case
  {
    int Minerals, Gas;
    double Ratio;
    bool Sent;
  } cases[] = {
      {6, 0, 3.0, false}, {6, 0, 0.5, false}, // fewer than 7 on minerals, whatever the ratio
      {7, 0, 3.0, true},  {7, 1, 3.0, true},  // 7 / 2 = 3.5
      {8, 2, 3.0, false},                     // 8 / 3 = 2.67
      {9, 2, 3.0, true},                      // exactly the ratio
      {7, 1, 3.5, true},  {7, 1, 3.6, false}, {8, 2, 2.0, true},
  };
  for (const Case& c : cases)
  {
    Counters(c.Minerals, c.Gas);
    S().ResourceRatio = c.Ratio;
    S().AssignOrder(&extractor);
    EXPECT_EQ(HarvestsOn(&drone, &extractor), c.Sent) << c.Minerals << " / " << c.Gas << " at " << c.Ratio;
    SetUnitOrder(&drone, OrderEmpty());
  }
  EXPECT_TRUE(GetInfoAs<GasInfo>(&extractor)->Workers.empty());
}

// A full, an unfinished and an unrecorded Extractor get nobody, even with the mineral side ready.
TEST_F(Assign, NoGasWorkerForAFullUnfinishedOrUnrecordedExtractor)
{
  CommandedUnit& extractor = Extractor();
  std::vector<CommandedUnit*> drones;
  for (int i = 0; i < 4; ++i)
    drones.push_back(&Own(UnitTypes::Zerg_Drone));
  for (int i = 0; i < 3; ++i)
    SetUnitOrder(drones[i], OrderHarvest(&extractor));
  ASSERT_EQ(GetInfoAs<GasInfo>(&extractor)->Workers.size(), 3u);
  CommandedUnit& building = Extractor();
  building.Completed = false;
  CommandedUnit& bare = Extractor(false);

  // The orders are marked, so that a replacement shows even at the same address.
  for (int i = 0; i < 3; ++i)
    static_cast<OrderHarvest*>(GetUnitOrder(drones[i]))->StateFrame = -7;
  for (CommandedUnit* target : {&extractor, &building, &bare})
  {
    Counters(100, 0);
    S().AssignOrder(target);
    for (int i = 0; i < 3; ++i)
    {
      const OrderHarvest* harvest = dynamic_cast<const OrderHarvest*>(GetUnitOrder(drones[i]));
      ASSERT_NE(harvest, nullptr);
      EXPECT_EQ(harvest->StateFrame, -7) << "drone " << i;
    }
    EXPECT_EQ(dynamic_cast<const OrderHarvest*>(GetUnitOrder(drones[3])), nullptr);
  }
  Counters(0, 3, 24);
  for (CommandedUnit* drone : drones)
    SetUnitOrder(drone, OrderEmpty());
}

// New gas workers only below the limit (gathered plus in transit); a gas worker that has just
// delivered leaves at the limit, its own delivery taken off the gas in transit.
TEST_F(Assign, GasLimitStopsNewGasWorkersAndPullsOffTheOthers)
{
  CommandedUnit& extractor = Extractor();
  CommandedUnit& drone = Own(UnitTypes::Zerg_Drone);
  struct Case
  {
    int Limit, Gathered, InTransit;
    bool Sent;
  } cases[] = {
      {200, 150, 48, true}, {200, 152, 48, false}, {200, 198, 0, true}, {200, 200, 0, false},
      {-1, 5000, 400, true}, {0, 0, 0, false},
  };
  for (const Case& c : cases)
  {
    Counters(7, 1, c.InTransit);
    S().GasLimit = c.Limit;
    World.Own.GatheredGas = c.Gathered;
    S().AssignOrder(&extractor);
    EXPECT_EQ(HarvestsOn(&drone, &extractor), c.Sent) << c.Gathered << " + " << c.InTransit << " of " << c.Limit;
    SetUnitOrder(&drone, OrderEmpty());
  }

  struct Delivery
  {
    int Limit, Gathered;
    bool Stays;
  } deliveries[] = {{200, 198, true}, {200, 200, false}, {200, 260, false}, {-1, 5000, true}};
  for (const Delivery& d : deliveries)
  {
    Counters(0, 0);
    S().GasLimit = d.Limit;
    World.Own.GatheredGas = d.Gathered;
    SetUnitOrder(&drone, OrderHarvest(&extractor));
    ASSERT_EQ(E().GasInTransit, 8);
    OrderHarvest& harvest = static_cast<OrderHarvest&>(*GetUnitOrder(&drone));
    drone.CarryingGas = true;
    harvest.Execute();
    EXPECT_FALSE(harvest.IsFinished());
    drone.CarryingGas = false; // delivered
    harvest.Execute();
    EXPECT_EQ(harvest.IsFinished(), !d.Stays) << d.Gathered << " of " << d.Limit;
    EXPECT_EQ(harvest.Resource == &extractor, d.Stays) << d.Gathered << " of " << d.Limit;
    SetUnitOrder(&drone, OrderEmpty());
    EXPECT_EQ(E().GasWorkers, 0);
  }
}

// ---- Scouting ----

// Under Scout an idle unit and a defender go scouting, an Overlord claiming the place it
// watches; a running attack order is left alone.
TEST_F(Assign, ScoutPlanSendsIdleUnitsAndDefendersScouting)
{
  S().CombatPlan = ECombatPlan::Scout;
  struct Case
  {
    UnitType Type;
    bool Defending, Attacking, Scouts, Watches;
  } cases[] = {
      {UnitTypes::Zerg_Zergling, false, false, true, false}, {UnitTypes::Zerg_Hydralisk, true, false, true, false},
      {UnitTypes::Zerg_Zergling, false, true, false, false}, {UnitTypes::Zerg_Overlord, false, false, true, true},
      {UnitTypes::Zerg_Overlord, true, false, true, true},  {UnitTypes::Zerg_Mutalisk, false, false, true, false},
  };
  for (const Case& c : cases)
  {
    CommandedUnit& unit = Own(c.Type);
    if (c.Defending)
      SetUnitOrder(&unit, OrderDefend(RushPriority()));
    if (c.Attacking)
      SetUnitOrder(&unit, OrderPriorityAttack(Position(600, 600), RushPriority()));
    S().AssignOrder(&unit);
    const OrderScout* scout = GetScoutOrder(&unit);
    const std::string name = c.Type.getName() + (c.Defending ? ", defending" : c.Attacking ? ", attacking" : ", idle");
    ASSERT_EQ(scout != nullptr, c.Scouts) << name;
    if (scout != nullptr)
    {
      EXPECT_EQ(scout->Data->Watcher == GetInfoAs<UnitInfo>(&unit), c.Watches) << name;
    }
  }
}

// ---- Attack orders ----

// The attack plan takes over units still defending or scouting, not those already attacking;
// defenders of every kind, each with the attack order of its kind.
TEST_F(Assign, AttackPlanTakesOverDefendersAndScouts)
{
  S().CombatPlan = ECombatPlan::Attack;
  Known(UnitTypes::Terran_Supply_Depot); // an attack tile
  struct Defender
  {
    UnitType type;
    bool lurker;  // a Lurker attack order, else a priority attack order
    bool air;     // with the air units' priority, else the rush priority
  };
  const Defender defenders[] = {
      {UnitTypes::Zerg_Zergling, false, false},
      {UnitTypes::Zerg_Hydralisk, false, false},
      {UnitTypes::Zerg_Mutalisk, false, true},
      {UnitTypes::Zerg_Scourge, false, true},
      {UnitTypes::Zerg_Lurker, true, false},
  };
  for (const Defender& d : defenders)
  {
    SCOPED_TRACE(d.type.getName());
    CommandedUnit& defender = Own(d.type);
    SetUnitOrder(&defender, OrderDefend(RushPriority()));
    ASSERT_FALSE(GetUnitOrder(&defender)->IsFinished());
    S().AssignOrder(&defender);
    if (d.lurker)
    {
      EXPECT_NE(GetLurkerAttackOrder(&defender), nullptr);
      continue;
    }
    const OrderPriorityAttack* attack = GetPriorityAttackOrder(&defender);
    EXPECT_NE(attack, nullptr);
    if (attack == nullptr)
      continue;
    EXPECT_EQ(dynamic_cast<const AirUnitPriority*>(attack->Priority.get()) != nullptr, d.air);
    EXPECT_EQ(dynamic_cast<const RushPriority*>(attack->Priority.get()) != nullptr, !d.air);
  }
  CommandedUnit& threatScout = Own(UnitTypes::Zerg_Zergling);
  SetUnitOrder(&threatScout, OrderThreatScout());
  ASSERT_FALSE(GetUnitOrder(&threatScout)->IsFinished());
  CommandedUnit& attacker = Own(UnitTypes::Zerg_Zergling);
  SetUnitOrder(&attacker, OrderPriorityAttack(Position(600, 600), RushPriority()));
  const CustomOrder* attack = GetUnitOrder(&attacker);
  for (Unit* unit : {static_cast<Unit*>(&threatScout), static_cast<Unit*>(&attacker)})
    S().AssignOrder(unit);
  EXPECT_NE(GetPriorityAttackOrder(&threatScout), nullptr);
  EXPECT_EQ(GetUnitOrder(&attacker), attack) << "a running attack order is left alone";
}

// ---- The Overlord that follows the army ----

TEST_F(Assign, OneOverlordFollowsTheArmyOnceOverlordsAreFast)
{
  S().CombatPlan = ECombatPlan::Attack;
  CommandedUnit& ling = Own(UnitTypes::Zerg_Zergling);
  SetUnitOrder(&ling, OrderPriorityAttack(Position(600, 600), RushPriority()));
  CommandedUnit& far = Own(UnitTypes::Zerg_Overlord);
  CommandedUnit& near = Own(UnitTypes::Zerg_Overlord);
  CommandedUnit& hydra = Own(UnitTypes::Zerg_Hydralisk); // idle
  far.Distance = 300;
  near.Distance = 100;
  EnemyTracker& enemy = TheGlobal->Enemy;

  // No attack tile known: no attack orders, and without the upgrade no follower either.
  Carapace(0);
  for (Unit* unit : {static_cast<Unit*>(&ling), static_cast<Unit*>(&far), static_cast<Unit*>(&near)})
    S().AssignOrder(unit);
  EXPECT_EQ(enemy.Follower, nullptr);
  EXPECT_EQ(FollowOf(&far), nullptr);
  EXPECT_EQ(FollowOf(&near), nullptr);

  // With it the call for any unit sends the nearest Overlord after the attacker; only one. The
  // idle Hydralisk gets no attack order without an attack tile, but the follower still goes.
  Carapace(1);
  S().AssignOrder(&hydra);
  EXPECT_EQ(GetPriorityAttackOrder(&hydra), nullptr);
  EXPECT_EQ(enemy.Follower, &near);
  ASSERT_NE(FollowOf(&near), nullptr);
  EXPECT_EQ(FollowOf(&near)->Target, &ling);
  EXPECT_EQ(FollowOf(&near)->State.Value, EOrderFollowState::Start);
  EXPECT_FALSE(FollowOf(&near)->FollowTimer.IsRunning());
  near.Distance = 500;
  S().AssignOrder(&ling);
  S().AssignOrder(&far);
  EXPECT_EQ(enemy.Follower, &near);
  EXPECT_EQ(FollowOf(&far), nullptr);
  // An Overlord never gets an attack order, not even with an attack tile known.
  Known(UnitTypes::Terran_Supply_Depot);
  S().AssignOrder(&hydra);
  ASSERT_NE(GetPriorityAttackOrder(&hydra), nullptr);
  S().AssignOrder(&far);
  EXPECT_EQ(GetPriorityAttackOrder(&far), nullptr);
  EXPECT_EQ(FollowOf(&far), nullptr);

  // The follow order ends: the next call sends the now nearest one.
  SetUnitOrder(&near, OrderEmpty());
  EXPECT_EQ(enemy.Follower, nullptr);
  S().AssignOrder(&ling);
  EXPECT_EQ(enemy.Follower, &far);

  // Under Defend the follower goes back to defend, in the call of whichever unit comes first.
  S().CombatPlan = ECombatPlan::Defend;
  TheGlobal->Enemy.State = EEnemyState::Near;
  S().AssignOrder(&ling);
  EXPECT_EQ(enemy.Follower, nullptr);
  EXPECT_NE(GetDefendOrder(&far), nullptr);
  EXPECT_NE(GetPriorityAttackOrder(&ling), nullptr); // its attack order has not finished
  // And when the follower's own call comes first.
  S().CombatPlan = ECombatPlan::Attack;
  SetUnitOrder(&near, OrderFollow(&ling));
  S().CombatPlan = ECombatPlan::Defend;
  S().AssignOrder(&near);
  EXPECT_EQ(enemy.Follower, nullptr);
  EXPECT_NE(GetDefendOrder(&near), nullptr);
}

// The leader is the attacker nearest the enemy: the first in set order whatever its level, a
// later one only with a level that is not 0 and lower.
TEST_F(Assign, FollowerGoesWithTheAttackerNearestTheEnemy)
{
  S().CombatPlan = ECombatPlan::Attack;
  Carapace(1);
  CommandedUnit& a = Own(UnitTypes::Zerg_Zergling, TilePosition(5, 5));
  CommandedUnit& b = Own(UnitTypes::Zerg_Lurker, TilePosition(6, 6));
  SetUnitOrder(&a, OrderPriorityAttack(Position(600, 600), RushPriority()));
  SetUnitOrder(&b, OrderLurkerAttack(Position(600, 600), LurkerPriority()));
  CommandedUnit& idle = Own(UnitTypes::Zerg_Hydralisk, TilePosition(7, 7)); // no attack order
  // Two Overlords as near as each other: the first in set order goes.
  CommandedUnit& one = Own(UnitTypes::Zerg_Overlord);
  CommandedUnit& other = Own(UnitTypes::Zerg_Overlord);
  std::vector<CommandedUnit*> order; // the two attackers in the player's set order
  CommandedUnit* firstOverlord = nullptr;
  for (Unit* unit : World.Own.Units)
  {
    if (unit == &a || unit == &b)
      order.push_back(static_cast<CommandedUnit*>(unit));
    if (firstOverlord == nullptr && (unit == &one || unit == &other))
      firstOverlord = static_cast<CommandedUnit*>(unit);
  }
  CommandedUnit& overlord = *firstOverlord;
  CommandedUnit& first = *order[0];
  CommandedUnit& second = *order[1];
  Grid<int>& levels = TheGlobal->Enemy.Distance;
  struct Case
  {
    int First, Second;
    bool SecondLeads;
  } cases[] = {{5, 3, true}, {3, 5, false}, {3, 3, false}, {5, 0, false}, {0, 3, false}};
  for (const Case& c : cases)
  {
    levels.Reset(World.Game.Width, World.Game.Height, 0);
    levels.At(first.Tile.x(), first.Tile.y()) = c.First;
    levels.At(second.Tile.x(), second.Tile.y()) = c.Second;
    levels.At(idle.Tile.x(), idle.Tile.y()) = 1;
    S().AssignOrder(&overlord);
    ASSERT_NE(FollowOf(&overlord), nullptr);
    EXPECT_EQ(TheGlobal->Enemy.Follower, &overlord);
    EXPECT_EQ(FollowOf(&overlord)->Target, c.SecondLeads ? &second : &first) << c.First << " then " << c.Second;
    SetUnitOrder(&overlord, OrderEmpty());
  }
}

// ---- Defend orders ----

// Under Defend, unless the enemy is Near, the first Zergling becomes the threat scout, even a
// defending one; while there is one, and with the enemy Near, an idle Zergling defends.
TEST_F(Assign, DefendPlanSendsOneThreatScoutUnlessTheEnemyIsNear)
{
  S().CombatPlan = ECombatPlan::Defend;
  struct Case
  {
    int State;
    bool Defending, ThreatScouts;
  } cases[] = {
      {EEnemyState::Midway, false, true}, {EEnemyState::Far, true, true},   {EEnemyState::Unknown, false, true},
      {EEnemyState::Near, false, false},  {EEnemyState::Near, true, false},
  };
  for (const Case& c : cases)
  {
    TheGlobal->Enemy.State = c.State;
    CommandedUnit& ling = Own(UnitTypes::Zerg_Zergling);
    if (c.Defending)
      SetUnitOrder(&ling, OrderDefend(RushPriority()));
    S().AssignOrder(&ling);
    EXPECT_EQ(GetThreatScoutOrder(&ling) != nullptr, c.ThreatScouts) << c.State << (c.Defending ? ", defending" : "");
    EXPECT_EQ(GetDefendOrder(&ling) != nullptr, !c.ThreatScouts) << c.State;
    if (!c.ThreatScouts)
      continue;
    EXPECT_EQ(TheGlobal->Scouting.ThreatScout, &ling);
    CommandedUnit& second = Own(UnitTypes::Zerg_Zergling);
    S().AssignOrder(&second);
    EXPECT_NE(GetDefendOrder(&second), nullptr) << c.State;
    SetUnitOrder(&ling, OrderEmpty());
    ASSERT_EQ(TheGlobal->Scouting.ThreatScout, nullptr);
  }
}

// ---- Overlords kept home against anti-air ----

// Under Defend an idle or scouting Overlord defends only once a type that shoots at air, or
// makes such units, is among the enemy records.
TEST_F(Assign, OverlordsPulledBackOnlyAgainstKnownAntiAir)
{
  S().CombatPlan = ECombatPlan::Defend;
  TheGlobal->Enemy.State = EEnemyState::Near;
  const UnitType none = UnitTypes::None;
  struct Case
  {
    UnitType Enemy;
    bool Scouting; // else its order has finished
    bool Defends;
  } cases[] = {
      {none, false, false},
      {none, true, false},
      {UnitTypes::Zerg_Zergling, false, false},
      {UnitTypes::Zerg_Mutalisk, false, false}, // shoots at air, but not one of the kept types
      {UnitTypes::Terran_Missile_Turret, false, false},
      {UnitTypes::Zerg_Hydralisk, false, true},
      {UnitTypes::Zerg_Hydralisk_Den, true, true},
      {UnitTypes::Terran_Marine, true, true},
      {UnitTypes::Terran_Barracks, false, true},
      {UnitTypes::Protoss_Dragoon, true, true},
      {UnitTypes::Protoss_Cybernetics_Core, false, true},
  };
  for (const Case& c : cases)
  {
    TheGlobal->Scouting.EnemyUnits.clear();
    TheGlobal->Scouting.EnemyBuildings.clear();
    if (c.Enemy != none)
      Known(c.Enemy);
    CommandedUnit& overlord = Own(UnitTypes::Zerg_Overlord);
    if (c.Scouting)
      SetUnitOrder(&overlord, OrderScout(boost::make_shared<ScoutingData>(TilePosition(50, 50))));
    S().AssignOrder(&overlord);
    EXPECT_EQ(GetDefendOrder(&overlord) != nullptr, c.Defends)
        << c.Enemy.getName() << (c.Scouting ? ", scouting" : ", idle");
  }
}

// ---- Releasing the waiting attackers ----

// Only Regroup and Holding move on to the attack position and become Advance.
TEST_F(Assign, ResumeAdvanceReleasesOnlyRegroupingAndHoldingAttackers)
{
  const Position target(640, 320);
  struct Case
  {
    bool Lurker;
    int State;
    bool Released;
  } cases[] = {
      {false, EOrderPriorityAttackState::Start, false},     {false, EOrderPriorityAttackState::Advance, false},
      {false, EOrderPriorityAttackState::Attacking, false}, {false, EOrderPriorityAttackState::TargetFound, false},
      {false, EOrderPriorityAttackState::Regroup, true},    {false, EOrderPriorityAttackState::Holding, true},
      {false, EOrderPriorityAttackState::Finished, false},  {true, EOrderLurkerAttackState::Start, false},
      {true, EOrderLurkerAttackState::Advance, false},      {true, EOrderLurkerAttackState::Attacking, false},
      {true, EOrderLurkerAttackState::TargetFound, false},  {true, EOrderLurkerAttackState::Regroup, true},
      {true, EOrderLurkerAttackState::Holding, true},       {true, EOrderLurkerAttackState::Finished, false},
  };
  std::vector<CommandedUnit*> units;
  for (const Case& c : cases)
  {
    CommandedUnit& unit = Own(c.Lurker ? UnitTypes::Zerg_Lurker : UnitTypes::Zerg_Zergling);
    if (c.Lurker)
    {
      SetUnitOrder(&unit, OrderLurkerAttack(target, LurkerPriority()));
      GetLurkerAttackOrder(&unit)->State = c.State;
    }
    else
    {
      SetUnitOrder(&unit, OrderPriorityAttack(target, RushPriority()));
      GetPriorityAttackOrder(&unit)->State = c.State;
    }
    units.push_back(&unit);
  }
  // A defender in the same numbered states is not the release's business.
  CommandedUnit& defender = Own(UnitTypes::Zerg_Hydralisk);
  SetUnitOrder(&defender, OrderDefend(RushPriority()));
  GetDefendOrder(&defender)->State = EOrderDefendState::Holding;

  ResumeAdvance();
  for (std::size_t i = 0; i < units.size(); ++i)
  {
    const Case& c = cases[i];
    const int state = c.Lurker ? GetLurkerAttackOrder(units[i])->State.Value : GetPriorityAttackOrder(units[i])->State.Value;
    const std::vector<NotedCommand> moves = units[i]->Of(UnitCommandTypes::Move);
    const int advance =
        c.Lurker ? static_cast<int>(EOrderLurkerAttackState::Advance) : static_cast<int>(EOrderPriorityAttackState::Advance);
    EXPECT_EQ(state, c.Released ? advance : c.State) << (c.Lurker ? "Lurker " : "Zergling ") << c.State;
    ASSERT_EQ(moves.size(), c.Released ? 1u : 0u) << (c.Lurker ? "Lurker " : "Zergling ") << c.State;
    if (c.Released)
    {
      EXPECT_EQ(moves[0].Command.getTargetPosition(), target);
    }
    EXPECT_EQ(units[i]->Commands.size(), moves.size());
  }
  EXPECT_EQ(GetDefendOrder(&defender)->State.Value, EOrderDefendState::Holding);
  EXPECT_TRUE(defender.Commands.empty());
}

} // namespace
