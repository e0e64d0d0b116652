/*
 * Decides what one unit at a time should do next and gives typed access to the order it already
 * holds. AssignOrder is the entry: a completed Extractor may draw a worker into gas, an idle
 * worker goes to minerals, and other units follow the combat plan. A unit is mostly left alone
 * until its order is finished or is of a kind the plan overrides. The choices read Economy,
 * Scouting and Enemy through TheGlobal, so those have to be up to date before units are assigned.
 */
#include "strategy/OrderAssignment.h"

#include "module/Global.h"
#include "orders/CustomOrder.h"
#include "orders/OrderDefend.h"
#include "orders/OrderFollow.h"
#include "orders/OrderHarvest.h"
#include "orders/OrderLurkerAttack.h"
#include "orders/OrderPriorityAttack.h"
#include "orders/OrderThreatScout.h"
#include "orders/UnitQueries.h"
#include "records/Factories.h"
#include "strategy/Priority.h"
#include "strategy/Strategy.h"

#include <vector>

using namespace BWAPI;

namespace
{
// Enemy types that shoot at air or make such units: Overlords then stay with the defenders.
// Built on first use, after the game's type constants exist.
const std::vector<UnitType>& RangedThreatTypes()
{
  static const std::vector<UnitType> types = {UnitTypes::Zerg_Hydralisk,   UnitTypes::Zerg_Hydralisk_Den,
                                              UnitTypes::Terran_Marine,    UnitTypes::Terran_Barracks,
                                              UnitTypes::Protoss_Dragoon, UnitTypes::Protoss_Cybernetics_Core};
  return types;
}

// The mineral side is ready and the gas limit allows one more gas worker.
bool WantsGasWorker(const Strategy& strategy, const Economy& economy)
{
  if (economy.MineralWorkers < 7)
    return false;
  // The ratio is taken as if the new gas worker had already joined, which also keeps the divisor
  // above zero. With a ResourceRatio of 3, 9 mineral and 2 gas workers give 9 / 3 = 3 and pass; 8
  // and 2 give 2.67 and do not.
  const double ratio = static_cast<double>(economy.MineralWorkers) / static_cast<double>(economy.GasWorkers + 1);
  if (ratio < strategy.ResourceRatio)
    return false;
  // A negative limit means no limit. Gas still being carried counts as gathered: with a limit of
  // 200 and 16 in transit, 183 gathered allows another worker and 184 does not.
  return strategy.GasLimit < 0 || Broodwar->self()->gatheredGas() + economy.GasInTransit < strategy.GasLimit;
}

// A missing order counts as not finished, so the tests built on this pass over a unit that holds
// no order.
bool IsFinished(const CustomOrder* order) { return order != nullptr && order->IsFinished(); }

template <class TOrder>
TOrder* GetOrderAs(BWAPI::Unit* unit)
{
  // Gives null both for a unit without an order and for one whose order is of another class, so
  // callers use the result as a type test.
  return dynamic_cast<TOrder*>(GetUnitOrder(unit));
}

bool IsAttacking(BWAPI::Unit* unit)
{
  return GetPriorityAttackOrder(unit) != nullptr || GetLurkerAttackOrder(unit) != nullptr;
}

// The attacker nearest the enemy on the tracker's grid: the first taken whatever its level,
// a later one only with a level that is not 0 and lower.
BWAPI::Unit* FindAttackLeader()
{
  const CellReader levels = ReadCells(TheGlobal->Enemy.Distance);
  BWAPI::Unit* leader = nullptr;
  int leaderLevel = 0;
  for (BWAPI::Unit* unit : Broodwar->self()->getUnits())
  {
    if (!IsAttacking(unit))
      continue;
    const TilePosition tile = unit->getTilePosition();
    const int level = levels(tile.x(), tile.y());
    // Level 0 marks a tile the wave never reached, so it must not win as the lowest: for levels
    // 30, 0 and 12 in turn the leader is the first unit, then the third.
    if (leader == nullptr || (level != 0 && level < leaderLevel))
    {
      leader = unit;
      leaderLevel = level;
    }
  }
  return leader;
}

BWAPI::Unit* FindNearestOverlord(BWAPI::Unit* leader)
{
  BWAPI::Unit* nearest = nullptr;
  double nearestDistance = 0;
  for (BWAPI::Unit* unit : Broodwar->self()->getUnits())
  {
    if (unit->getType() != UnitTypes::Zerg_Overlord)
      continue;
    const double distance = unit->getDistance(leader);
    if (nearest == nullptr || distance < nearestDistance)
    {
      nearest = unit;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// Once Overlords are fast enough, one follows the attacker nearest the enemy.
void SendFollower()
{
  // AssignOrder calls this for each unit it handles under the Attack plan, so the follower test
  // keeps a second Overlord from being sent while one is set.
  if (Broodwar->self()->getUpgradeLevel(UpgradeTypes::Pneumatized_Carapace) == 0 ||
      TheGlobal->Enemy.Follower != nullptr)
    return;
  BWAPI::Unit* leader = FindAttackLeader();
  if (leader == nullptr)
    return;
  if (BWAPI::Unit* overlord = FindNearestOverlord(leader))
    SetUnitOrder(overlord, OrderFollow(leader));
}

void GiveAttackOrder(BWAPI::Unit* unit, UnitType type)
{
  const TilePosition t = TheGlobal->Scouting.GetAttackPosition();
  if (t.x() < 0 || t.y() < 0 || t.x() >= Broodwar->mapWidth() || t.y() >= Broodwar->mapHeight())
    return;
  // Tiles are 32 pixels wide, and this is the tile's top left corner: tile (10, 20) becomes (320,
  // 640).
  const Position p(t.x() * 32, t.y() * 32);
  if (type.isFlyer())
    SetUnitOrder(unit, OrderPriorityAttack(p, AirUnitPriority()));
  else if (type == UnitTypes::Zerg_Lurker)
    SetUnitOrder(unit, OrderLurkerAttack(p, LurkerPriority()));
  else
    SetUnitOrder(unit, OrderPriorityAttack(p, RushPriority()));
}

bool KnowsRangedThreat()
{
  for (const UnitType& type : RangedThreatTypes())
    if (TheGlobal->Scouting.Contains(type))
      return true;
  return false;
}

void GiveDefendOrder(BWAPI::Unit* unit, UnitType type)
{
  Global& global = *TheGlobal;
  const bool ranged = KnowsRangedThreat();
  // This runs whichever unit is being assigned, so under the Defend plan the follower joins the
  // defenders without waiting for its own turn or for a known ranged threat.
  if (global.Enemy.Follower != nullptr)
    SetUnitOrder(global.Enemy.Follower, OrderDefend(RushPriority()));
  // Read after the hand-over: the unit may have been the follower.
  const CustomOrder* order = GetUnitOrder(unit);
  // Tested before the general defend case and without looking at the Zergling's present order, so
  // even a busy one can become the threat scout while that place is empty.
  if (global.Enemy.State != EEnemyState::Near && type == UnitTypes::Zerg_Zergling &&
      global.Scouting.ThreatScout == nullptr)
    SetUnitOrder(unit, OrderThreatScout());
  else if (type.canAttack() && IsFinished(order))
    SetUnitOrder(unit, OrderDefend(RushPriority()));
  else if (type == UnitTypes::Zerg_Overlord && (IsFinished(order) || GetScoutOrder(unit) != nullptr) && ranged)
    SetUnitOrder(unit, OrderDefend(RushPriority()));
}
} // namespace

CustomOrder* GetUnitOrder(BWAPI::Unit* unit)
{
  // The record keeps ownership of the order and callers only borrow the pointer, so it should be
  // fetched again once the unit may have been given a new order.
  UnitInfo* info = GetInfoAs<UnitInfo>(unit);
  return info != nullptr ? info->Order.get() : nullptr;
}

OrderDefend* GetDefendOrder(BWAPI::Unit* unit) { return GetOrderAs<OrderDefend>(unit); }
OrderThreatScout* GetThreatScoutOrder(BWAPI::Unit* unit) { return GetOrderAs<OrderThreatScout>(unit); }
OrderPriorityAttack* GetPriorityAttackOrder(BWAPI::Unit* unit) { return GetOrderAs<OrderPriorityAttack>(unit); }
OrderLurkerAttack* GetLurkerAttackOrder(BWAPI::Unit* unit) { return GetOrderAs<OrderLurkerAttack>(unit); }

void ResumeAdvance()
{
  for (BWAPI::Unit* unit : Broodwar->self()->getUnits())
  {
    if (OrderPriorityAttack* attack = GetPriorityAttackOrder(unit))
    {
      // Only units that regroup or hold are sent on; other states are left as they are. The state
      // changes together with the move command, so the existing order carries on without being
      // replaced.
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
    // At most three workers per Extractor, and one call adds at most one of them.
    if (gas != nullptr && gas->Workers.size() < 3)
      if (BWAPI::Unit* worker = FindNearestWorker(unit->getPosition()))
        SetUnitOrder(worker, OrderHarvest(unit));
  }
  // GiveDefendOrder can pick a threat scout without reading its order, so a unit without a record
  // has to be stopped here.
  if (GetInfoAs<UnitInfo>(unit) == nullptr)
    return;
  const CustomOrder* order = GetUnitOrder(unit);
  if (type.isWorker())
  {
    // The worker must be idle in the game as well as done with its order. Whatever the outcome,
    // workers leave here and take no part in the combat plan.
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
  case ECombatPlan::Attack:
    // Scouts, threat scouts and defenders are pulled into the attack at once, while a unit already
    // attacking keeps its order, and with it its target position, until that order is finished.
    if (type.canAttack() && (IsFinished(order) || GetScoutOrder(unit) != nullptr ||
                             GetThreatScoutOrder(unit) != nullptr || GetDefendOrder(unit) != nullptr))
      GiveAttackOrder(unit, type);
    SendFollower();
    break;
  case ECombatPlan::Defend:
    GiveDefendOrder(unit, type);
    break;
  default:
    break;
  }
}
