#include "strategy/Power.h"

#include "module/Global.h"
#include "records/Info.h"
#include "steps/BuildOrderStep.h"

using namespace BWAPI;

namespace
{
bool HasGroundAttack(UnitType type) { return type.canAttack() && type.groundWeapon() != WeaponTypes::None; }

// Whether the step makes units, and which and how many (-1: no limit).
bool QueuedUnits(const CustomStep& step, UnitType& type, int& count)
{
  const BuildOrderStep* unitStep = dynamic_cast<const BuildOrderStep*>(&step);
  if (unitStep == nullptr || unitStep->Item.Kind != EItemType::Unit)
    return false;
  type = unitStep->Item.UnitType;
  count = unitStep->Count;
  return true;
}

// Counted unless a visible unit still under construction is to be left out.
bool Counts(Unit* unit, bool incomplete) { return incomplete || !unit->isVisible() || unit->isCompleted(); }

int SumPower(const std::set<Unit*>& units, bool incomplete)
{
  int sum = 0;
  for (Unit* unit : units)
    if (Counts(unit, incomplete))
      sum += UnitPower(unit);
  return sum;
}
} // namespace

int PowerOverride(UnitType type, Player* player)
{
  if (type == UnitTypes::Zerg_Sunken_Colony)
    return 160;
  if (type == UnitTypes::Zerg_Zergling)
  {
    // An owner not known (yet) has no upgrades.
    const int boost = player != nullptr ? player->getUpgradeLevel(UpgradeTypes::Metabolic_Boost) : 0;
    const int melee = player != nullptr ? player->getUpgradeLevel(UpgradeTypes::Zerg_Melee_Attacks) : 0;
    return (boost != 0 ? 60 : 50) + 6 * melee;
  }
  if (type == UnitTypes::Zerg_Lurker || type == UnitTypes::Terran_Bunker)
    return 150;
  if (type == UnitTypes::Zerg_Mutalisk)
    return 75;
  if (type == UnitTypes::Terran_Medic)
    return 40;
  if (type == UnitTypes::Protoss_Archon)
    return 200;
  if (type == UnitTypes::Protoss_Zealot)
    return 90;
  if (type == UnitTypes::Protoss_Dragoon)
    return 100;
  if (type == UnitTypes::Terran_Siege_Tank_Siege_Mode)
    return 220;
  return -1;
}

int UnitPowerOverride(Unit* unit)
{
  EnemyInfo* record = GetInfoAs<EnemyInfo>(unit);
  // A record not yet updated has no owner: the unit's current one stands in.
  if (record != nullptr)
    return PowerOverride(record->Type, record->Player != nullptr ? record->Player : unit->getPlayer());
  return PowerOverride(unit->getType(), unit->getPlayer());
}

int TypePower(UnitType type)
{
  const int fixed = PowerOverride(type, Broodwar->self());
  if (fixed != -1)
    return fixed;
  if (HasGroundAttack(type) && !type.isWorker())
    return type.mineralPrice();
  return 0;
}

int UnitPower(Unit* unit)
{
  EnemyInfo* record = GetInfoAs<EnemyInfo>(unit);
  UnitType type = record != nullptr ? record->Type : unit->getType();
  if (type == UnitTypes::Zerg_Lurker_Egg)
    type = UnitTypes::Zerg_Lurker;
  if (type == UnitTypes::Zerg_Egg)
    type = unit->getBuildType();

  // Looked up by the unit's own type: an egg takes the value of what it becomes below.
  int power = UnitPowerOverride(unit);
  if (power == -1)
  {
    if (!HasGroundAttack(type))
      power = 0;
    else if (!type.isWorker())
      power = type.mineralPrice();
    else
      power = unit->isGatheringMinerals() || unit->isGatheringGas() || unit->isConstructing() ? 0 : 10;
  }
  // A hatched unit of a pair counts half of what its egg counted.
  if (type.isTwoUnitsInOneEgg() && unit->getType() != UnitTypes::Zerg_Egg)
    power /= 2;
  return power;
}

int OwnPower(FlagClass<EPowerType> types)
{
  int sum = 0;
  const bool incomplete = types.Has(EPowerType::Incomplete);
  for (Unit* unit : Broodwar->self()->getUnits())
  {
    const bool building = unit->getType().isBuilding();
    if (!types.Has(building ? EPowerType::Buildings : EPowerType::Units))
      continue;
    if (Counts(unit, incomplete))
      sum += UnitPower(unit);
  }
  if (!types.Has(EPowerType::Queued))
    return sum;

  // The planned units up to the first step above priority 100 that adds no power, Overlords
  // (the supply steps) never ending the walk.
  const StepList& order = TheGlobal->BuildOrder;
  bool goOn = true;
  for (StepPtr step = FirstStep(order); step && goOn; step = NextStep(order, step))
  {
    goOn = false;
    UnitType type;
    int count = 0;
    if (QueuedUnits(*step, type, count))
    {
      const int power = TypePower(type) * (count == -1 ? 100 : count);
      if (!type.isWorker() && (power > 0 || type == UnitTypes::Zerg_Overlord))
      {
        sum += power;
        goOn = true;
      }
    }
    goOn = goOn || step->GetPriority().Value <= EStepPriority::Low;
  }
  return sum;
}

int EnemyPower(FlagClass<EPowerType> types)
{
  const bool incomplete = types.Has(EPowerType::Incomplete);
  int sum = 0;
  if (types.Has(EPowerType::Units))
    sum += SumPower(TheGlobal->Scouting.EnemyUnits, incomplete);
  if (types.Has(EPowerType::Buildings))
    sum += SumPower(TheGlobal->Scouting.EnemyBuildings, incomplete);
  return sum;
}
