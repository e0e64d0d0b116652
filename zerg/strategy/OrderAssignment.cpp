#include "strategy/OrderAssignment.h"

#include "module/Global.h"
#include "orders/CustomOrder.h"
#include "orders/OrderDefend.h"
#include "orders/OrderHarvest.h"
#include "orders/OrderLurkerAttack.h"
#include "orders/OrderPriorityAttack.h"
#include "orders/UnitQueries.h"
#include "records/Factories.h"
#include "strategy/Strategy.h"

using namespace BWAPI;

namespace
{
// The mineral side is ready and the gas limit allows one more gas worker.
bool WantsGasWorker(const Strategy& strategy, const Economy& economy)
{
  if (economy.MineralWorkers < 7)
    return false;
  const double ratio = static_cast<double>(economy.MineralWorkers) / static_cast<double>(economy.GasWorkers + 1);
  if (ratio < strategy.ResourceRatio)
    return false;
  return strategy.GasLimit < 0 || Broodwar->self()->gatheredGas() + economy.GasInTransit < strategy.GasLimit;
}

bool IsFinished(const CustomOrder* order) { return order != nullptr && order->IsFinished(); }

template <class TOrder>
TOrder* GetOrderAs(BWAPI::Unit* unit)
{
  return dynamic_cast<TOrder*>(GetUnitOrder(unit));
}
} // namespace

CustomOrder* GetUnitOrder(BWAPI::Unit* unit)
{
  UnitInfo* info = GetInfoAs<UnitInfo>(unit);
  return info != nullptr ? info->Order.get() : nullptr;
}

OrderDefend* GetDefendOrder(BWAPI::Unit* unit) { return GetOrderAs<OrderDefend>(unit); }
OrderPriorityAttack* GetPriorityAttackOrder(BWAPI::Unit* unit) { return GetOrderAs<OrderPriorityAttack>(unit); }
OrderLurkerAttack* GetLurkerAttackOrder(BWAPI::Unit* unit) { return GetOrderAs<OrderLurkerAttack>(unit); }

void ResumeAdvance()
{
  for (BWAPI::Unit* unit : Broodwar->self()->getUnits())
  {
    if (OrderPriorityAttack* attack = GetPriorityAttackOrder(unit))
    {
      if (attack->State == EOrderPriorityAttackState::Regroup || attack->State == EOrderPriorityAttackState::Holding)
      {
        unit->move(attack->PrimaryLocation);
        attack->State = EOrderPriorityAttackState::Advance;
      }
    }
    else if (OrderLurkerAttack* lurker = GetLurkerAttackOrder(unit))
    {
      if (lurker->State == EOrderLurkerAttackState::Regroup || lurker->State == EOrderLurkerAttackState::Holding)
      {
        unit->move(lurker->PrimaryLocation);
        lurker->State = EOrderLurkerAttackState::Advance;
      }
    }
  }
}

void Strategy::AssignOrder(BWAPI::Unit* unit)
{
  Global& global = *TheGlobal;
  const UnitType type = unit->getType();
  if (type == UnitTypes::Zerg_Extractor && unit->isCompleted() && WantsGasWorker(*this, global.Economy))
  {
    const GasInfo* gas = GetInfoAs<GasInfo>(unit);
    if (gas != nullptr && gas->Workers.size() < 3)
      if (BWAPI::Unit* worker = FindNearestWorker(unit->getPosition()))
        SetUnitOrder(worker, OrderHarvest(unit));
  }
  if (GetInfoAs<UnitInfo>(unit) == nullptr)
    return;
  const CustomOrder* order = GetUnitOrder(unit);
  if (type.isWorker())
  {
    if (unit->getOrder() == Orders::PlayerGuard && IsFinished(order))
      AssignMineralHarvest(unit);
    return;
  }
  switch (CombatPlan.Value)
  {
  case ECombatPlan::Scout:
    if (type.canMove() && (IsFinished(order) || GetDefendOrder(unit) != nullptr))
      global.Scouting.Scout(unit, type == UnitTypes::Zerg_Overlord);
    break;
  default:
    // The attack and defence orders join with the strategy.
    break;
  }
}
