// The frame loop: records first, then every component in a fixed order, then each unit's work,
// and for a Zerg player the build order, supply and order assignment.
#include "module/Global.h"
#include "module/TestAI.h"
#include "orders/CustomOrder.h"
#include "records/Factories.h"
#include "steps/BuildOrderStep.h"
#include "util/Format.h"
#include "util/Log.h"
#include "util/Trace.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
// The supply demand of the first step: the supply of one of its items and its count (-1: no
// limit). Only unit steps carry one.
bool FirstStepSupplyDemand(const StepPtr& step, int& itemSupply, int& count)
{
  const BuildOrderStep* unitStep = dynamic_cast<const BuildOrderStep*>(step.get());
  if (unitStep == nullptr)
    return false;
  itemSupply = 0;
  if (unitStep->Item.Kind == EItemType::Unit)
  {
    const UnitType type = unitStep->Item.UnitType;
    itemSupply = type.isTwoUnitsInOneEgg() ? 2 * type.supplyRequired() : type.supplyRequired();
  }
  count = unitStep->Count;
  return true;
}

// Queues an Overlord step of count at the front (priority High).
void AddOverlordStep(int count) { AddUnitStep(TheGlobal->BuildOrder, UnitTypes::Zerg_Overlord, count, EStepPriority::High); }
} // namespace

void TestAI::onFrame()
{
  if (Broodwar->isReplay())
    return;
  Global& global = *TheGlobal;
  CheckMissingInfos();
  global.Scouting.UpdateResources();
  global.Scouting.UpdateEnemies(global.Scouting.EnemyUnits);
  global.Scouting.UpdateEnemies(global.Scouting.EnemyBuildings);
  global.Economy.Update();
  global.Enemy.Update();
  global.Strategy.Update();
  global.Group.Update();
  PollCompletedUnits();
  DispatchUnits();
  if (NotZerg)
    return;
  WalkBuildOrder(global.BuildOrder);
  PlanSupply();
  for (BWAPI::Unit* unit : Broodwar->self()->getUnits())
    global.Strategy.AssignOrder(unit);
}

void TestAI::CheckMissingInfos()
{
  for (BWAPI::Unit* unit : Broodwar->getAllUnits())
  {
    if (unit->getClientInfo() != nullptr)
      continue;
    // A record that lost its binding is found again by the unit's id.
    auto found = TheGlobal->FindInfo(unit->getID());
    Info* record = found != TheGlobal->Infos.end() ? found->second : nullptr;
    if (record == nullptr && unit->getType() == UnitTypes::Resource_Vespene_Geyser)
      record = CreateGasInfo(unit);
    unit->setClientInfo(record);
    if (record == nullptr)
      Log() << Format("!NULL Info found for {0} at {1}, id={2}, frame={3}",
                      Args() << unit->getType() << unit->getTilePosition() << unit->getID()
                             << Broodwar->getFrameCount())
            << std::endl;
  }
}

void TestAI::PollCompletedUnits()
{
  const Error error = Broodwar->getLastError();
  if (error != Errors::None)
    Log() << "Last Error:" << error.toString() << std::endl;
  for (auto it = IncompleteUnits.begin(); it != IncompleteUnits.end();)
  {
    BWAPI::Unit* unit = *it++;
    if (!unit->isCompleted())
      continue;
    IncompleteUnits.erase(unit);
    if (!Broodwar->isReplay())
      OnUnitCompleted(unit);
  }
}

void TestAI::DispatchUnits()
{
  for (BWAPI::Unit* unit : Broodwar->getAllUnits())
  {
    if (UnitInfo* info = GetInfoAs<UnitInfo>(unit))
    {
      // Held here so that an order that replaces itself inside Execute lives until it returns.
      const boost::shared_ptr<CustomOrder> running = info->Order;
      // The line Format("Order->Execute: {0}") makes, put together directly: it is written for
      // every unit in every frame.
      WriteTrace("Order->Execute: " + running->ToString());
      running->Execute();
    }
    // The order may have changed the unit's record: each test reads it again.
    if (CombatUnitInfo* combat = GetInfoAs<CombatUnitInfo>(unit))
    {
      WriteTrace("combatUnitInfo->OnFrame();");
      combat->OnFrame();
    }
    if (BuildingInfo* building = GetInfoAs<BuildingInfo>(unit))
      building->OnFrame();
  }
}

int OverlordsToPlan(int supplyUsed, int supplyTotal, int itemSupply, int count, int morphing)
{
  if (supplyTotal >= 400)
    return 0;
  const int ahead = count == -1 ? 4 : std::min(count, 4);
  const int projected = supplyUsed + itemSupply * ahead;
  if (projected <= supplyTotal)
    return 0;
  int needed = (projected - supplyTotal) / 16 + 1;
  if (supplyTotal > 100)
    needed += 1;
  return needed - morphing;
}

void TestAI::PlanSupply()
{
  const StepPtr first = FirstStep(TheGlobal->BuildOrder);
  int itemSupply = 0;
  int count = 0;
  if (!first || !FirstStepSupplyDemand(first, itemSupply, count))
    return;
  // A waiting High step (an Overlord planned before) holds further planning back.
  if (first->GetPriority().Value >= EStepPriority::High)
    return;
  Player* self = Broodwar->self();
  const int total = self->supplyTotal();
  if (total >= 400)
    return;
  const int morphing = TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Overlord];
  const int needed = OverlordsToPlan(self->supplyUsed(), total, itemSupply, count, morphing);
  if (needed <= 0)
    return;
  Log() << Format("Supply at {0} need: {1}, morphing: {2}", Args() << total << needed << morphing) << std::endl;
  AddOverlordStep(needed);
}
