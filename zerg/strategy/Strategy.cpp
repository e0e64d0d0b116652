/*
 * Weighs the own power against the enemy's and moves between scouting, attacking and defending.
 * Update takes all sums first, then lets the current plan decide on them, so one pass works with
 * one set of numbers. Only the Defend plan edits the build order: it adds Zergling steps at the
 * lowest priorities and later cuts them again, finding its reinforcements by that priority. Attack
 * and Defend are also open to callers and carry out the switch itself.
 */
#include "strategy/Strategy.h"

#include "module/Global.h"
#include "orders/OrderDefend.h"
#include "records/Factories.h"
#include "steps/BuildOrderStep.h"
#include "strategy/OrderAssignment.h"
#include "strategy/Power.h"
#include "strategy/Priority.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
const int StrategyPeriod = 10;

// Module-wide, not per match: the first call of every match after the first may wait.
int StrategyDueFrame = 0;

const int AllPowerTypes = 255;
} // namespace

void Strategy::Update()
{
  const int frame = Broodwar->getFrameCount();
  if (StrategyDueFrame != 0 && frame < StrategyDueFrame)
    return;
  Global& global = *TheGlobal;
  // Aggressivity scales only this sum: a power of 500 at 1.3 counts as 650 when plans are chosen,
  // while reinforcements are worked out from the unscaled sums.
  const int army = static_cast<int>(OwnPower(EPowerType::Units) * Aggressivity);
  const int forces = OwnPower(EPowerType::Units | EPowerType::Buildings | EPowerType::Incomplete);
  const int total = OwnPower(AllPowerTypes);
  const int enemyArmy = EnemyPower(EPowerType::Units | EPowerType::Incomplete);
  const int enemyTotal = EnemyPower(AllPowerTypes);

  const bool buildingsKnown = !global.Scouting.EnemyBuildings.empty();
  // Each pass without a known building starts from Scout again, and known threats then turn it
  // into Defend.
  if (!buildingsKnown)
    CombatPlan = ECombatPlan::Scout;
  switch (CombatPlan.Value)
  {
  case ECombatPlan::Scout:
    if (!global.Enemy.Threats.empty())
      CombatPlan = ECombatPlan::Defend;
    // A known enemy building wins over threats.
    if (buildingsKnown)
      Attack();
    break;
  case ECombatPlan::Attack:
    // An army of 900 falls back from a total of 950, but one of 1200 holds against 1500, as 0.75
    // times that is 1125.
    if ((army < 1000 && army < enemyTotal) || army < 0.75 * enemyTotal)
    {
      CombatPlan = ECombatPlan::Defend;
      global.Group.State = EGroupState::Gather;
      Defend();
    }
    break;
  case ECombatPlan::Defend:
    KeepZerglingComing();
    Reinforce(total, enemyArmy);
    TrimReinforcements(forces, enemyArmy);
    // Stricter than the test for falling back, so the plan does not flip to and fro: 1000 against
    // 900 keeps whichever of the two plans is running.
    if (army >= 100 && enemyTotal < 0.85 * army)
      Attack();
    break;
  default:
    break;
  }
  StrategyDueFrame = Broodwar->getFrameCount() + StrategyPeriod;
}

void Strategy::KeepZerglingComing()
{
  const UnitType zergling = UnitTypes::Zerg_Zergling;
  OwnBuildings& own = TheGlobal->OwnBuildings;
  if (!own.HasCompleted(UnitTypes::Zerg_Spawning_Pool))
    return;
  // Counts living, morphing and queued Zerglings, so a step already waiting keeps the next pass
  // from adding another.
  if (Broodwar->self()->completedUnitCount(zergling) + own.Morphing[zergling] + QueuedCount(zergling) == 0)
    AddUnitStep(TheGlobal->BuildOrder, zergling, 1, EStepPriority::Low);
}

void Strategy::Reinforce(int ownTotal, int enemyArmy)
{
  const EnumClass<EEnemyState> state = TheGlobal->Enemy.State;
  if (enemyArmy < 100 || (state != EEnemyState::Near && state != EEnemyState::Far))
    return;
  // Near, with an enemy army of 1000 and 800 of our own, the target is 1100; the missing 300 make
  // 6 Zerglings at 50 each. Far, the target is 700 and nothing is missing, which the max below
  // keeps from turning negative.
  const int target = state == EEnemyState::Far ? static_cast<int>(0.7 * enemyArmy) : enemyArmy + 100;
  if (ownTotal >= 0.9 * enemyArmy)
    return;
  const int missing = std::max(0, target - ownTotal);
  const int count = missing / TypePower(UnitTypes::Zerg_Zergling);
  if (count > 0)
    AddUnitStep(TheGlobal->BuildOrder, UnitTypes::Zerg_Zergling, count, EStepPriority::Lowest);
}

void Strategy::TrimReinforcements(int ownForces, int enemyArmy)
{
  const bool midway = TheGlobal->Enemy.State == EEnemyState::Midway;
  if (ownForces <= enemyArmy + 100 && !midway)
    return;
  int surplus = midway ? 1000 : ownForces - enemyArmy;
  StepList& order = TheGlobal->BuildOrder;
  bool goOn = true;
  for (StepPtr step = FirstStep(order); step && goOn && surplus > 0; step = NextStep(order, step))
  {
    BuildOrderStep* unitStep = dynamic_cast<BuildOrderStep*>(step.get());
    // Only the reinforcements carry the lowest priority; an unlimited count is none of them.
    if (unitStep != nullptr && unitStep->Item.Kind == EItemType::Unit &&
        step->GetPriority().Value == EStepPriority::Lowest && unitStep->Count > 0)
    {
      const int power = TypePower(unitStep->Item.UnitType);
      if (power != 0)
      {
        // Division rounds down, so the cut never exceeds the surplus: 200 at 50 each takes 4 from
        // a step of 6 and leaves 2.
        const int cut = std::min(unitStep->Count, surplus / power);
        unitStep->Count -= cut;
        surplus -= cut * power;
      }
    }
    goOn = step->GetPriority().Value <= EStepPriority::Low;
  }
  RemoveFinishedUnitSteps(order);
}

void Strategy::Attack()
{
  CombatPlan = ECombatPlan::Attack;
  TheGlobal->Group.UpdateGatherPoint();
}

void Strategy::Defend()
{
  for (BWAPI::Unit* unit : Broodwar->self()->getUnits())
  {
    const UnitType type = unit->getType();
    // The two order tests also catch units the type test leaves out, such as a worker carrying an
    // attack order.
    if (GetPriorityAttackOrder(unit) != nullptr || GetLurkerAttackOrder(unit) != nullptr ||
        (type.canAttack() && !type.isWorker() && !type.isBuilding()))
      SetUnitOrder(unit, OrderDefend(RushPriority()));
  }
}
