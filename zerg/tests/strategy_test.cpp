// The plan's decisions: its schedule, the switches between scouting, attacking and defending
// by the power figures, and the Zergling steps of the defence.
#include "MatchFixture.h"

#include "records/Factories.h"
#include "records/Info.h"
#include "steps/BuildOrderStep.h"
#include "orders/OrderDefend.h"
#include "orders/OrderLurkerAttack.h"
#include "orders/OrderPriorityAttack.h"
#include "strategy/OrderAssignment.h"
#include "strategy/Priority.h"

#include <vector>

using namespace BWAPI;

namespace
{
// Runs at frames far past any due frame an earlier match left behind.
int NextStrategyFrame()
{
  static int frame = 2000000;
  frame += 1000;
  return frame;
}

// A build-order step as (type, count, priority); type None for a step that makes no unit.
struct StepView
{
  UnitType Type;
  int Count;
  int Priority;
  bool operator==(const StepView& o) const { return Type == o.Type && Count == o.Count && Priority == o.Priority; }
};

std::ostream& operator<<(std::ostream& out, const std::vector<StepView>& steps)
{
  for (const StepView& s : steps)
    out << s.Type.getName() << " x" << s.Count << " @" << s.Priority << "; ";
  return out;
}

class Plan : public MatchFixture
{
protected:
  void SetUp() override
  {
    MatchFixture::SetUp();
    Start();
    TheGlobal->BuildOrder.clear();
  }

  Strategy& S() { return TheGlobal->Strategy; }

  void Update(int frame)
  {
    World.Game.Frame = frame;
    S().Update();
  }
  void Update() { Update(NextStrategyFrame()); }

  // Own combat units of exactly this much unit power: Hydralisks (75) and Spider Mines (1).
  void OwnArmy(int power)
  {
    for (; power > 0; power -= power >= 75 ? 75 : 1)
    {
      FakeUnit& unit = World.Add(&World.Own, power >= 75 ? UnitTypes::Zerg_Hydralisk : UnitTypes::Terran_Vulture_Spider_Mine);
      CreateCombatUnitInfo(&unit);
      Army.push_back(&unit);
    }
  }
  // Known enemy units of this much power, made the same way.
  void EnemyArmy(int power)
  {
    for (; power > 0; power -= power >= 75 ? 75 : 1)
      TheGlobal->Scouting.EnemyUnits.insert(
          &World.Add(&World.Foe, power >= 75 ? UnitTypes::Zerg_Hydralisk : UnitTypes::Terran_Vulture_Spider_Mine));
  }
  // A known enemy building without power and without a remembered place.
  void KnownBuilding()
  {
    FakeUnit& depot = World.Add(&World.Foe, UnitTypes::Terran_Supply_Depot);
    CreateEnemyInfo(&depot);
    TheGlobal->Scouting.EnemyBuildings.insert(&depot);
  }
  void Forget()
  {
    for (BWAPI::Unit* unit : Army)
      World.Own.Units.erase(unit);
    Army.clear();
    TheGlobal->Scouting.EnemyUnits.clear();
  }

  std::vector<StepView> Steps()
  {
    std::vector<StepView> steps;
    for (const StepPtr& step : TheGlobal->BuildOrder)
    {
      const BuildOrderStep* unit = dynamic_cast<const BuildOrderStep*>(step.get());
      if (unit != nullptr && unit->Item.Kind == EItemType::Unit)
        steps.push_back(StepView{unit->Item.UnitType, unit->Count, step->GetPriority().Value});
      else
        steps.push_back(StepView{UnitTypes::None, 0, step->GetPriority().Value});
    }
    return steps;
  }
  void Queue(const std::vector<StepView>& steps)
  {
    TheGlobal->BuildOrder.clear();
    for (const StepView& s : steps)
      TheGlobal->BuildOrder.push_back(MakeBuildStep(s.Type, s.Count, EBuildPlacement::Default, s.Priority));
  }

  std::vector<BWAPI::Unit*> Army;
};

TEST_F(Plan, RunsAtMostOnceEveryTenFrames)
{
  const int frame = NextStrategyFrame();
  KnownBuilding();
  Update(frame);
  EXPECT_EQ(S().CombatPlan.Value, ECombatPlan::Attack);
  TheGlobal->Scouting.EnemyBuildings.clear();
  Update(frame + 9);
  EXPECT_EQ(S().CombatPlan.Value, ECombatPlan::Attack);
  Update(frame + 10);
  EXPECT_EQ(S().CombatPlan.Value, ECombatPlan::Scout);
  KnownBuilding();
  Update(frame + 19);
  EXPECT_EQ(S().CombatPlan.Value, ECombatPlan::Scout);
  Update(frame + 20);
  EXPECT_EQ(S().CombatPlan.Value, ECombatPlan::Attack);
}

TEST_F(Plan, ScoutsUntilAnEnemyBuildingIsKnown)
{
  // Nothing known: Scout whatever the power figures, also coming from Attack.
  S().CombatPlan = ECombatPlan::Attack;
  EnemyArmy(3000);
  Update();
  EXPECT_EQ(S().CombatPlan.Value, ECombatPlan::Scout);

  // Threats without a known building: Defend, but no steps and no orders.
  OwnArmy(75);
  TheGlobal->Enemy.Threats.insert(*TheGlobal->Scouting.EnemyUnits.begin());
  TheGlobal->Enemy.State = EEnemyState::Near;
  TheGlobal->OwnBuildings.Completed.insert(&World.Add(&World.Own, UnitTypes::Zerg_Spawning_Pool));
  Update();
  EXPECT_EQ(S().CombatPlan.Value, ECombatPlan::Defend);
  EXPECT_TRUE(TheGlobal->BuildOrder.empty());
  EXPECT_EQ(GetDefendOrder(Army[0]), nullptr);
  // The next run finds no building again: back to Scout, then Defend for the threats.
  Update();
  EXPECT_EQ(S().CombatPlan.Value, ECombatPlan::Defend);
  EXPECT_TRUE(TheGlobal->BuildOrder.empty());

  // In a run that begins in Scout a known building wins over threats.
  KnownBuilding();
  S().CombatPlan = ECombatPlan::Scout;
  Update();
  EXPECT_EQ(S().CombatPlan.Value, ECombatPlan::Attack);
}

// Attack falls back when (A < 1000 and A < E) or A < 0.75 E; A is the own unit power.
TEST_F(Plan, AttackFallsBackWhenOutpowered)
{
  KnownBuilding();
  struct Case
  {
    int Own;
    int Enemy;
    bool FallsBack;
  } cases[] = {{999, 1000, true},  {1000, 1300, false}, {1000, 1400, true}, {1000, 1333, false},
               {1000, 1334, true}, {5000, 0, false},    {0, 0, false},      {999, 999, false}};
  for (const Case& c : cases)
  {
    Forget();
    OwnArmy(c.Own);
    EnemyArmy(c.Enemy);
    S().CombatPlan = ECombatPlan::Attack;
    TheGlobal->Group.State = EGroupState::Advance;
    Update();
    const char* label = c.FallsBack ? "falls back" : "stays";
    EXPECT_EQ(S().CombatPlan.Value, c.FallsBack ? ECombatPlan::Defend : ECombatPlan::Attack)
        << c.Own << " vs " << c.Enemy << " " << label;
    EXPECT_EQ(TheGlobal->Group.State.Value, c.FallsBack ? EGroupState::Gather : EGroupState::Advance)
        << c.Own << " vs " << c.Enemy;
    for (BWAPI::Unit* unit : Army)
      EXPECT_EQ(GetDefendOrder(unit) != nullptr, c.FallsBack) << c.Own << " vs " << c.Enemy;
  }
}

// The fall-back's defend orders: every attacker, and whoever carries an attack order.
TEST_F(Plan, DefendCallsBackTheAttackers)
{
  struct Case
  {
    UnitType Type;
    bool Attacking;
    bool Defends;
  } cases[] = {{UnitTypes::Zerg_Zergling, false, true},  {UnitTypes::Zerg_Mutalisk, true, true},
               {UnitTypes::Zerg_Lurker, true, true},     {UnitTypes::Zerg_Overlord, false, false},
               {UnitTypes::Zerg_Overlord, true, true},   {UnitTypes::Zerg_Drone, false, false},
               {UnitTypes::Zerg_Queen, false, false}};
  std::vector<BWAPI::Unit*> units;
  for (const Case& c : cases)
  {
    FakeUnit& unit = World.Add(&World.Own, c.Type);
    CreateCombatUnitInfo(&unit);
    if (c.Type == UnitTypes::Zerg_Lurker)
      SetUnitOrder(&unit, OrderLurkerAttack(Position(100, 100), LurkerPriority()));
    else if (c.Attacking)
      SetUnitOrder(&unit, OrderPriorityAttack(Position(100, 100), RushPriority()));
    units.push_back(&unit);
  }
  S().Defend();
  for (std::size_t i = 0; i < units.size(); ++i)
    EXPECT_EQ(GetDefendOrder(units[i]) != nullptr, cases[i].Defends) << cases[i].Type.getName();
}

// Defend turns to Attack when A >= 100 and E < 0.85 A; Aggressivity scales A.
TEST_F(Plan, CounterAttackWhenAhead)
{
  KnownBuilding();
  OwnArmy(200);
  struct Case
  {
    double Aggressivity;
    int Enemy;
    int Plan;
  } cases[] = {{0.5, 0, ECombatPlan::Attack},  {0.49, 0, ECombatPlan::Defend}, {1.0, 169, ECombatPlan::Attack},
               {1.0, 170, ECombatPlan::Defend}, {2.0, 339, ECombatPlan::Attack}};
  for (const Case& c : cases)
  {
    TheGlobal->Scouting.EnemyUnits.clear();
    EnemyArmy(c.Enemy);
    S().Aggressivity = c.Aggressivity;
    S().CombatPlan = ECombatPlan::Defend;
    Update();
    EXPECT_EQ(S().CombatPlan.Value, c.Plan) << c.Aggressivity << " vs " << c.Enemy;
  }
}

// While the enemy is strong near the bases (or far out), Zerglings for the difference go to the
// front at the lowest priority.
TEST_F(Plan, ReinforcesWithZerglings)
{
  KnownBuilding();
  const UnitType ling = UnitTypes::Zerg_Zergling;
  struct Case
  {
    int State;
    int Enemy;
    int Own;
    bool MetabolicBoost;
    int Count; // 0: nothing added
  } cases[] = {
      {EEnemyState::Near, 400, 200, false, 6}, {EEnemyState::Near, 400, 200, true, 5},
      {EEnemyState::Far, 400, 200, false, 1},  {EEnemyState::Near, 400, 360, false, 0},
      {EEnemyState::Near, 99, 0, false, 0},    {EEnemyState::Midway, 400, 200, false, 0},
      {EEnemyState::Far, 400, 275, false, 0}, // 280 - 275 is less than one Zergling
  };
  for (const Case& c : cases)
  {
    Forget();
    TheGlobal->BuildOrder.clear();
    OwnArmy(c.Own);
    EnemyArmy(c.Enemy);
    World.Own.UpgradeLevels[UpgradeTypes::Metabolic_Boost.getID()] = c.MetabolicBoost ? 1 : 0;
    TheGlobal->Enemy.State = c.State;
    S().CombatPlan = ECombatPlan::Defend;
    Update();
    const std::vector<StepView> expected =
        c.Count == 0 ? std::vector<StepView>{} : std::vector<StepView>{{ling, c.Count, EStepPriority::Lowest}};
    EXPECT_EQ(Steps(), expected) << c.State << ": " << c.Enemy << " vs " << c.Own;
    EXPECT_EQ(S().CombatPlan.Value, ECombatPlan::Defend);
  }
}

// With a Spawning Pool, one Zergling is always coming: completed, morphing or queued.
TEST_F(Plan, KeepsOneZerglingComing)
{
  KnownBuilding();
  const UnitType ling = UnitTypes::Zerg_Zergling;
  struct Case
  {
    bool Pool;
    int Completed;
    int Morphing;
    std::vector<StepView> Queued;
    bool Adds;
  } cases[] = {
      {true, 0, 0, {}, true},
      {false, 0, 0, {}, false},
      {true, 1, 0, {}, false},
      {true, 0, 1, {}, false},
      {true, 0, 0, {{ling, 2, EStepPriority::Low}}, false},
      {true, 1, 0, {{ling, -1, EStepPriority::Low}}, true}, // an unlimited step counts -1
      {true, 0, 0, {{UnitTypes::Zerg_Drone, 1, EStepPriority::Normal}, {ling, 2, EStepPriority::Low}}, true},
  };
  FakeUnit& pool = World.Add(&World.Own, UnitTypes::Zerg_Spawning_Pool);
  for (const Case& c : cases)
  {
    TheGlobal->OwnBuildings.Completed.clear();
    if (c.Pool)
      TheGlobal->OwnBuildings.Completed.insert(&pool);
    World.Own.CompletedCounts[ling.getID()] = c.Completed;
    TheGlobal->OwnBuildings.Morphing[ling] = c.Morphing;
    Queue(c.Queued);
    TheGlobal->Enemy.State = EEnemyState::Unknown;
    S().CombatPlan = ECombatPlan::Defend;
    Update();
    std::vector<StepView> expected = c.Queued;
    if (c.Adds)
      expected.insert(expected.begin(), StepView{ling, 1, EStepPriority::Low});
    EXPECT_EQ(Steps(), expected) << c.Completed << " " << c.Morphing << " " << c.Queued;
  }
  TheGlobal->OwnBuildings.Morphing[ling] = 0;
}

// Once ahead, the lowest-priority steps give back what is not needed, up to the first step
// above 100; steps left at 0 leave the build order.
TEST_F(Plan, TrimsReinforcementsWhenAhead)
{
  KnownBuilding();
  const UnitType ling = UnitTypes::Zerg_Zergling, drone = UnitTypes::Zerg_Drone, overlord = UnitTypes::Zerg_Overlord;
  const int lowest = EStepPriority::Lowest, low = EStepPriority::Low;
  struct Case
  {
    int State;
    int Own; // the own forces; the enemy has none
    std::vector<StepView> Before;
    std::vector<StepView> After;
  } cases[] = {
      // Surplus 400: 6 Zerglings (300) and 2 of 3 (100).
      {EEnemyState::Near,
       400,
       {{ling, 2, low}, {ling, 6, lowest}, {ling, 3, lowest}, {drone, 1, 200}, {ling, 4, lowest}},
       {{ling, 2, low}, {ling, 1, lowest}, {drone, 1, 200}, {ling, 4, lowest}}},
      // Midway: surplus 1000 whatever the figures; the walk ends after the Drone step.
      {EEnemyState::Midway,
       0,
       {{overlord, 2, lowest}, {ling, 6, lowest}, {ling, 3, lowest}, {drone, 1, 200}, {ling, 5, lowest}},
       {{overlord, 2, lowest}, {drone, 1, 200}, {ling, 5, lowest}}},
      // Not more than 100 ahead: nothing is trimmed.
      {EEnemyState::Near, 100, {{ling, 6, lowest}}, {{ling, 6, lowest}}},
  };
  for (const Case& c : cases)
  {
    Forget();
    OwnArmy(c.Own);
    Queue(c.Before);
    TheGlobal->Enemy.State = c.State;
    S().CombatPlan = ECombatPlan::Defend;
    Update();
    EXPECT_EQ(Steps(), c.After) << c.State << " " << c.Own;
  }
}

} // namespace
