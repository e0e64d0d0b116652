/*
 * Turns one step of the build order into game commands. Execute tries to produce a single item per
 * call and picks its route from what makes the item: a building, a Drone, a larva or a Hydralisk,
 * with upgrades and research going to a building too. A route returns false when money,
 * requirements or a builder are lacking, which leaves the step to be tried again. Prices are
 * reserved in TheGlobal->Economy, the same object the money checks ask. Execute leaves Count
 * alone; Done lowers it, and the step is finished at 0.
 */
#include "steps/BuildOrderStep.h"

#include "module/Global.h"
#include "orders/OrderBuild.h"
#include "orders/OrderMorph.h"
#include "orders/UnitQueries.h"
#include "records/BuildingInfo.h"
#include "records/Factories.h"
#include "util/Format.h"
#include "util/Log.h"

using namespace BWAPI;

namespace
{
// The first completed own building of type whose record is free for a command.
BWAPI::Unit* FindIdleBuilding(BWAPI::UnitType type)
{
  for (BWAPI::Unit* unit : Broodwar->self()->getUnits())
  {
    if (!unit->isCompleted() || unit->getType() != type)
      continue;
    // Units without a record are passed over, so a building returned from here has one and the
    // callers use it without a null test.
    BuildingInfo* info = GetBuildingInfo(unit);
    if (info != nullptr && info->State == EBuildingCommandState::Idle)
      return unit;
  }
  return nullptr;
}

// ExecuteLarvaMorph sets the morph type once the command succeeds, so a larva that already has its
// order is not picked a second time.
bool IsFreeLarva(BWAPI::Unit* unit)
{
  LarvaInfo* info = GetLarvaInfo(unit);
  return info != nullptr && info->MorphType == UnitTypes::None;
}
} // namespace

BuildOrderStep::BuildOrderStep(BWAPI::UnitType type, int count, FlagClass<EBuildPlacement> placement,
                               std::vector<StepPtr> followUps, EnumClass<EStepPriority> priority)
    : CustomStep(priority), Item(BuildItem::OfUnit(type)), Placement(placement), Location(-1, -1),
      FollowUps(std::move(followUps)), Count(count)
{
}

BuildOrderStep::BuildOrderStep(BWAPI::UpgradeType type, EnumClass<EStepPriority> priority)
    : CustomStep(priority), Item(BuildItem::OfUpgrade(type)), Placement(EBuildPlacement::Default),
      Location(-1, -1), Count(1)
{
}

BuildOrderStep::BuildOrderStep(EnumClass<EStepPriority> priority)
    : CustomStep(priority), Item(BuildItem::OfTech(TechTypes::Lurker_Aspect)), Placement(EBuildPlacement::Default),
      Location(-1, -1), Count(1)
{
}

// The copy holds the same follow-up objects, since only their pointers are copied.
StepPtr BuildOrderStep::Clone() const { return StepPtr(new BuildOrderStep(*this)); }

void BuildOrderStep::Done()
{
  // An unlimited step stays at -1 and so never reaches 0.
  if (Count != -1)
    --Count;
}

void BuildOrderStep::QueueFollowUps() const
{
  StepList& list = TheGlobal->BuildOrder;
  // Pushing to the front reverses the order, so the walk runs backwards: for A, B the list
  // receives B, then A, and begins A, B. Cloning keeps the counts of the shared templates from
  // being run down.
  for (auto it = FollowUps.rbegin(); it != FollowUps.rend(); ++it)
    list.push_front((*it)->Clone());
}

bool BuildOrderStep::RequirementsMet(const BuildItem& item)
{
  // Required types that are not buildings, such as the Larva of a Zergling, are skipped here;
  // finding a builder is left to the Execute routes.
  for (const BWAPI::UnitType& type : item.GetRequiredTypes())
    if (type.isBuilding() && !TheGlobal->OwnBuildings.HasCompleted(type))
      return false;
  return true;
}

bool BuildOrderStep::Execute()
{
  switch (Item.Kind.Value)
  {
  case EItemType::Unit:
  {
    const BWAPI::UnitType builder = Item.GetBuilderType();
    // A Sunken Colony is made from a Creep Colony and goes this way, a Spawning Pool from a Drone,
    // a Mutalisk from a larva and a Lurker from a Hydralisk. Any other builder ends in false.
    if (builder.isBuilding())
      return ExecuteBuildingMorph();
    if (builder == UnitTypes::Zerg_Drone)
      return ExecuteConstruction();
    if (builder == UnitTypes::Zerg_Larva)
      return ExecuteLarvaMorph();
    if (builder == UnitTypes::Zerg_Hydralisk)
      return ExecuteUnitMorph();
    return false;
  }
  case EItemType::Upgrade: return ExecuteBuildingCommand(false);
  case EItemType::Tech: return ExecuteBuildingCommand(true);
  default: return false;
  }
}

bool BuildOrderStep::ExecuteBuildingMorph()
{
  if (!Item.CanMake() || !TheGlobal->Economy.CanAfford(Item))
    return false;
  BWAPI::Unit* building = FindIdleBuilding(Item.GetBuilderType());
  if (building == nullptr)
    return false;
  Log() << Format("Morph {0} success at {1}, id={2}",
                  Args() << Item.GetName() << building->getTilePosition() << building->getID())
        << std::endl;
  TheGlobal->Economy.Reserve(Item);
  return GetBuildingInfo(building)->Command(Item);
}

bool BuildOrderStep::ExecuteConstruction()
{
  const BWAPI::UnitType type = Item.UnitType;
  if (!RequirementsMet(BuildItem::OfUnit(type)))
    return false;
  // A failed search starts the timer, and no new search is made while it runs. A site once found
  // is kept through calls that fail for want of a Drone or money.
  if (!Wait.IsRunning())
  {
    if (!Location.isValid())
      Location = TheGlobal->Placement.GetBuildLocation(type, Placement);
    if (!Location.isValid())
      Wait.Start(20);
  }
  if (!Location.isValid())
    return false;
  Broodwar->drawCircleMap(Location.x() * 32 + 16, Location.y() * 32 + 16, 5, Colors::Blue, false);
  // Location is the top left tile, so half the building's size is added: a Hatchery of 4 by 3
  // tiles at tile (10, 20) has its centre at (384, 688).
  const Position centre(Location.x() * 32 + type.tileWidth() * 16, Location.y() * 32 + type.tileHeight() * 16);
  BWAPI::Unit* drone = FindNearestWorker(centre);
  if (drone == nullptr)
    return false;
  // Estimates the Drone's travel time, so it can set out before all the money is there: a distance
  // of 300 gives 300 / 3 + 20 = 120 frames.
  const int frames = static_cast<int>(drone->getDistance(centre)) / 3 + 20;
  if (!TheGlobal->Economy.CanAffordSoon(type, frames))
    return false;
  // The order gets its own copy for one building. It is cloned before Location is cleared below,
  // so the copy still knows its site and follow-ups.
  boost::shared_ptr<BuildOrderStep> clone = boost::static_pointer_cast<BuildOrderStep>(Clone());
  clone->Count = 1;
  SetUnitOrder(drone, OrderBuild(type, Location, clone));
  TheGlobal->Map.Reserve(Location, type);
  TheGlobal->Economy.Reserve(type);
  // Makes the next building of this step search for a site of its own.
  Location = TilePosition(-1, -1);
  return true;
}

bool BuildOrderStep::ExecuteLarvaMorph()
{
  const BWAPI::UnitType type = Item.UnitType;
  if (!CanMorphNow(type, TheGlobal->Economy.PendingSupply))
    return false;
  BWAPI::Unit* larva = FindLarva();
  if (larva == nullptr)
    return false;
  if (!larva->morph(type))
  {
    Log() << "!Morph fail" << std::endl;
    return false;
  }
  GetLarvaInfo(larva)->SetMorphType(type);
  TheGlobal->Economy.Reserve(type);
  return true;
}

bool BuildOrderStep::ExecuteUnitMorph()
{
  const BWAPI::UnitType type = Item.UnitType;
  if (!CanMorphNow(type, TheGlobal->Economy.PendingSupply))
    return false;
  BWAPI::Unit* source = FindMorphSource();
  if (source == nullptr)
    return false;
  Log() << "Morphing: " << Item.GetName() << ", completed: " << (source->isCompleted() ? 1 : 0) << std::endl;
  // The morph order reserves the price when it is installed.
  SetUnitOrder(source, OrderMorph(type));
  return true;
}

bool BuildOrderStep::ExecuteBuildingCommand(bool research)
{
  // RequirementsMet adds the Lair needed for Lurker Aspect; for upgrades it finds nothing to
  // check.
  if (!Item.CanMake() || !TheGlobal->Economy.CanAfford(Item) || !RequirementsMet(Item))
    return false;
  BWAPI::Unit* building = FindIdleBuilding(Item.GetBuilderType());
  if (building == nullptr)
    return false;
  if (research)
    Log() << "Researching: " << Item.GetName() << std::endl;
  TheGlobal->Economy.Reserve(Item);
  return GetBuildingInfo(building)->Command(Item);
}

std::vector<StepPtr> StepsUpToEmpty(std::initializer_list<StepPtr> steps)
{
  std::vector<StepPtr> result;
  for (const StepPtr& step : steps)
  {
    if (!step)
      break;
    result.push_back(step);
  }
  return result;
}

StepPtr MakeBuildStep(BWAPI::UnitType type, int count, FlagClass<EBuildPlacement> placement,
                      EnumClass<EStepPriority> priority, std::initializer_list<StepPtr> followUps)
{
  return StepPtr(new BuildOrderStep(type, count, placement, StepsUpToEmpty(followUps), priority));
}

StepPtr MakeUpgradeStep(BWAPI::UpgradeType type, EnumClass<EStepPriority> priority)
{
  return StepPtr(new BuildOrderStep(type, priority));
}

StepPtr MakeResearchStep(EnumClass<EStepPriority> priority) { return StepPtr(new BuildOrderStep(priority)); }

void AddUnitStep(StepList& list, BWAPI::UnitType type, int count, EnumClass<EStepPriority> priority)
{
  // Each call lands in front of earlier ones, so a group of steps has to be added last one first.
  list.push_front(StepPtr(new BuildOrderStep(type, count, EBuildPlacement::Default, {}, priority)));
}

int QueuedCount(BWAPI::UnitType type)
{
  const StepList& list = TheGlobal->BuildOrder;
  int sum = 0;
  for (const StepPtr& step : list)
  {
    const BuildOrderStep* unit = dynamic_cast<const BuildOrderStep*>(step.get());
    if (unit != nullptr && unit->Item.Kind == EItemType::Unit && unit->Item.UnitType == type)
      sum += unit->Count;
    // Tested after adding, so the step that ends the scan still counts: 3 at Low, 2 above Low and
    // 5 behind them give 5.
    if (step->GetPriority().Value > EStepPriority::Low)
      break;
  }
  return sum;
}

void RemoveFinishedUnitSteps(StepList& list)
{
  for (auto it = list.begin(); it != list.end();)
  {
    // The cast also matches upgrade and research steps, which share this class. erase returns the
    // next element, so the loop advances only when nothing was removed.
    if (dynamic_cast<BuildOrderStep*>(it->get()) != nullptr && (*it)->IsFinished())
      it = list.erase(it);
    else
      ++it;
  }
}

bool CanMorphNow(BWAPI::UnitType type, int pendingSupply)
{
  int supply = type.supplyRequired();
  if (type.isTwoUnitsInOneEgg())
    supply *= 2;
  Player* self = Broodwar->self();
  // The game counts supply in halves, so a Zergling egg needs 1 * 2 = 2; with 18 in total, 0
  // pending and 17 used, 1 is left and the morph waits. Types needing no supply skip the test, so
  // an Overlord can still be made when usage is above the total.
  if (supply != 0 && self->supplyTotal() - pendingSupply - self->supplyUsed() < supply)
    return false;
  if (!Broodwar->canMake(nullptr, type))
    return false;
  const Economy& economy = TheGlobal->Economy;
  return economy.AvailableMinerals() >= type.mineralPrice() && economy.AvailableGas() >= type.gasPrice();
}

BWAPI::Unit* FindLarva()
{
  BWAPI::Unit* best = nullptr;
  int bestCount = 0;
  for (BWAPI::Unit* base : TheGlobal->Bases)
  {
    const int count = CountFreeLarvae(base->getLarva());
    // Starting from 0 means a depot without free larvae is never chosen, and on a tie the first
    // one stays.
    if (count > bestCount)
    {
      best = base;
      bestCount = count;
    }
  }
  if (best != nullptr)
  {
    for (BWAPI::Unit* larva : best->getLarva())
      if (IsFreeLarva(larva))
        return larva;
    return nullptr;
  }
  for (BWAPI::Unit* unit : Broodwar->self()->getUnits())
    if (unit->getType() == UnitTypes::Zerg_Larva && IsFreeLarva(unit))
      return unit;
  return nullptr;
}

int CountFreeLarvae(const std::set<BWAPI::Unit*>& larvae)
{
  int count = 0;
  for (BWAPI::Unit* larva : larvae)
    if (IsFreeLarva(larva))
      ++count;
  return count;
}

BuildingInfo* GetBuildingInfo(BWAPI::Unit* unit) { return GetInfoAs<BuildingInfo>(unit); }

LarvaInfo* GetLarvaInfo(BWAPI::Unit* unit) { return GetInfoAs<LarvaInfo>(unit); }
