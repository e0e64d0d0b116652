/*
 * Replaces the records of units and hands orders to them. The typed factories all go through
 * Create, which removes the old record before it builds and binds the new one. SetUnitOrder and
 * GetScoutOrder reach an order only through a UnitInfo, so units with another kind of record, or
 * none, take no orders.
 */
#include "records/Factories.h"

#include "module/Global.h"
#include "orders/CustomOrder.h"
#include "orders/OrderScout.h"
#include "util/Format.h"
#include "util/Log.h"

using namespace BWAPI;

namespace
{
void DeleteRecord(BWAPI::Unit* unit)
{
  if (Info* old = GetInfo(unit))
  {
    // Unbound before the new record is allocated: if that fails nothing reaches the old one.
    unit->setClientInfo(nullptr);
    delete old;
  }
}

template <class T, class... TArgs>
T* Create(BWAPI::Unit* unit, TArgs... args)
{
  // Must come first: the old record's destructor erases the Infos entry by id and would otherwise
  // unlist the new record.
  DeleteRecord(unit);
  T* record = new T(unit, args...);
  // GetInfo casts this pointer straight back to Info, so Info has to stay the first base of every
  // record class.
  unit->setClientInfo(record);
  TheGlobal->Infos.insert(std::make_pair(record->Id, static_cast<Info*>(record)));
  return record;
}
} // namespace

MineralInfo* CreateMineralInfo(BWAPI::Unit* unit) { return Create<MineralInfo>(unit); }
GasInfo* CreateGasInfo(BWAPI::Unit* unit) { return Create<GasInfo>(unit); }
EnemyInfo* CreateEnemyInfo(BWAPI::Unit* unit) { return Create<EnemyInfo>(unit); }
// When a larva's record is replaced, its destructor takes its type off the Morphing count and the
// EggInfo constructor adds morphType.
EggInfo* CreateEggInfo(BWAPI::Unit* unit, BWAPI::UnitType morphType) { return Create<EggInfo>(unit, morphType); }
LarvaInfo* CreateLarvaInfo(BWAPI::Unit* unit) { return Create<LarvaInfo>(unit); }
CombatUnitInfo* CreateCombatUnitInfo(BWAPI::Unit* unit) { return Create<CombatUnitInfo>(unit); }
BuildingInfo* CreateBuildingInfo(BWAPI::Unit* unit) { return Create<BuildingInfo>(unit); }
BaseInfo* CreateBaseInfo(BWAPI::Unit* unit) { return Create<BaseInfo>(unit); }

void SetUnitOrder(BWAPI::Unit* unit, const CustomOrder& order)
{
  if (UnitInfo* info = GetInfoAs<UnitInfo>(unit))
  {
    // This can destroy the order the unit had, so an order that calls it for its own unit must
    // return without touching its members.
    info->SetOrder(order, unit);
    return;
  }
  Log() << Format("!UnitInfo not set for type={0}, id={1}, order={2}",
                  Args() << unit->getType() << unit->getID() << order.ToString())
        << std::endl;
}

OrderScout* GetScoutOrder(BWAPI::Unit* unit)
{
  UnitInfo* info = GetInfoAs<UnitInfo>(unit);
  return info != nullptr ? dynamic_cast<OrderScout*>(info->Order.get()) : nullptr;
}
