/*
 * Build order steps that act on the shared Global when the walk executes them: they write a
 * Strategy value, add missing Drones or put child steps into the build order. The value and
 * saturation steps succeed on their first try and are finished at once, so one Execute uses them
 * up. A resource condition fails while its thresholds do not hold and stays in the list for later
 * walks.
 */
#include "steps/StrategySteps.h"

#include "module/Global.h"
#include "orders/UnitQueries.h"
#include "records/Info.h"
#include "steps/BuildOrderStep.h"

#include <algorithm>

using namespace BWAPI;

bool GasLimitStep::Execute()
{
  TheGlobal->Strategy.GasLimit = Limit;
  return true;
}

bool ResourceRatioStep::Execute()
{
  TheGlobal->Strategy.ResourceRatio = Ratio;
  return true;
}

bool AggresivityStep::Execute()
{
  TheGlobal->Strategy.Aggressivity = Value;
  return true;
}

int SaturateStep::Target(int fields, double factor, int extractors)
{
  // The product is cut, not rounded: 9 fields x 1.5 give 13, and 2 Extractors make it 19. 40
  // fields and 4 Extractors come to 72 and are held at 70.
  const int target = static_cast<int>(fields * factor) + 3 * extractors;
  return std::min(target, 70);
}

bool SaturateStep::Execute()
{
  Global& global = *TheGlobal;
  Player* self = Broodwar->self();
  const int extractors = self->completedUnitCount(UnitTypes::Zerg_Extractor) +
                         global.OwnBuildings.Morphing[UnitTypes::Zerg_Extractor] + QueuedCount(UnitTypes::Zerg_Extractor);
  int fields = 0;
  for (BWAPI::Unit* resource : global.Scouting.Resources)
  {
    const MineralInfo* mineral = GetInfoAs<MineralInfo>(resource);
    if (mineral == nullptr)
      continue;
    const TilePosition tile = mineral->TilePosition;
    if (!RectContains(global.MapArea, tile.x(), tile.y()))
      continue; // first seen out of sight: no known tile
    const int distance = global.Placement.BaseDistanceAt(tile.x(), tile.y());
    if (distance >= 1 && distance <= 12)
      ++fields;
  }
  const int target = Target(fields, Factor, CountExtractors ? extractors : 0);
  // Morphing and queued Drones count as present, so a later saturation step does not order them
  // again: a target of 19 with 15 counted queues 4.
  const int drones = global.OwnBuildings.Morphing[UnitTypes::Zerg_Drone] +
                     self->completedUnitCount(UnitTypes::Zerg_Drone) + QueuedCount(UnitTypes::Zerg_Drone);
  if (drones < target)
    AddUnitStep(global.BuildOrder, UnitTypes::Zerg_Drone, target - drones, EStepPriority::Normal);
  return true;
}

bool ResourceConditionStep::Holds(int minerals, int gas) const
{
  // With Minerals -400 and Gas 100, amounts of 399 and 100 hold, while 400 minerals or 99 gas do
  // not.
  if (Minerals < 0 && minerals >= -Minerals)
    return false;
  if (Gas < 0 && gas >= -Gas)
    return false;
  if (Minerals > 0 && minerals < Minerals)
    return false;
  return !(Gas > 0 && gas < Gas);
}

bool ResourceConditionStep::Execute()
{
  const Economy& economy = TheGlobal->Economy;
  if (!Holds(economy.AvailableMinerals(), economy.AvailableGas()))
    return false;
  StepList& list = TheGlobal->BuildOrder;
  // Pushed in reverse so that children A, B stand as A, B at the front. The current walk has
  // already passed that place, so they first run in the next one. Cloning gives a repeating
  // condition new objects each time, which the lookup by identity needs.
  for (auto it = Children.rbegin(); it != Children.rend(); ++it)
    list.push_front((*it)->Clone());
  Fired = true;
  return !Repeat;
}

StepPtr MakeGasLimitStep(EnumClass<EStepPriority> priority) { return StepPtr(new GasLimitStep(200, priority)); }

StepPtr MakeResourceRatioStep(double ratio, EnumClass<EStepPriority> priority)
{
  return StepPtr(new ResourceRatioStep(ratio, priority));
}

StepPtr MakeAggresivityStep(double value, EnumClass<EStepPriority> priority)
{
  return StepPtr(new AggresivityStep(value, priority));
}

StepPtr MakeSaturateStep(double factor, EnumClass<EStepPriority> priority)
{
  return StepPtr(new SaturateStep(factor, true, priority));
}

StepPtr MakeResourceConditionStep(int minerals, int gas, bool repeat, std::initializer_list<StepPtr> children)
{
  return StepPtr(new ResourceConditionStep(minerals, gas, repeat, StepsUpToEmpty(children)));
}
