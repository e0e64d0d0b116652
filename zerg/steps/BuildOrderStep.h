#pragma once
// The step that produces things: units from larvae, buildings from Drones, morphs of units and
// buildings, upgrades and the Lurker research.
#include "orders/CustomOrder.h"
#include "steps/BuildItem.h"
#include "steps/CustomStep.h"
#include "util/Enums.h"

#include <BWAPI.h>

#include <initializer_list>
#include <set>
#include <vector>

class BuildingInfo;
class LarvaInfo;

class BuildOrderStep : public CustomStep
{
public:
  // A unit or building; count -1 is no limit.
  BuildOrderStep(BWAPI::UnitType type, int count, FlagClass<EBuildPlacement> placement,
                 std::vector<StepPtr> followUps, EnumClass<EStepPriority> priority);
  BuildOrderStep(BWAPI::UpgradeType type, EnumClass<EStepPriority> priority);
  // The one research the module makes: Lurker Aspect.
  explicit BuildOrderStep(EnumClass<EStepPriority> priority);

  StepPtr Clone() const override;
  bool IsFinished() const override { return Count == 0; }
  void Done() override;
  bool Execute() override;

  FlagClass<EBuildPlacement> GetPlacement() const { return Placement; }
  // Clones of the follow-ups at the front of the build order, in their listed order.
  void QueueFollowUps() const;
  // Every required building of the item stands completed.
  static bool RequirementsMet(const BuildItem& item);

  BuildItem Item;
  FlagClass<EBuildPlacement> Placement;
  BWAPI::TilePosition Location; // (-1,-1): no site chosen
  std::vector<StepPtr> FollowUps;
  FrameTimer Wait; // pauses the site search
  int Count;

private:
  bool ExecuteBuildingMorph();
  bool ExecuteConstruction();
  bool ExecuteLarvaMorph();
  bool ExecuteUnitMorph();
  bool ExecuteBuildingCommand(bool research);
};

// The steps up to the first empty pointer.
std::vector<StepPtr> StepsUpToEmpty(std::initializer_list<StepPtr> steps);

// The table factories; follow-up lists end at their first empty pointer.
StepPtr MakeBuildStep(BWAPI::UnitType type, int count, FlagClass<EBuildPlacement> placement,
                      EnumClass<EStepPriority> priority, std::initializer_list<StepPtr> followUps = {});
StepPtr MakeUpgradeStep(BWAPI::UpgradeType type, EnumClass<EStepPriority> priority);
StepPtr MakeResearchStep(EnumClass<EStepPriority> priority);

// A unit step (default placement, no follow-ups) at the front of the list.
void AddUnitStep(StepList& list, BWAPI::UnitType type, int count, EnumClass<EStepPriority> priority);
// The counts of the build order's unit steps of type, up to and including its first step
// above priority 100; a count of -1 adds -1.
int QueuedCount(BWAPI::UnitType type);
// Erases the finished unit steps; steps of other classes stay.
void RemoveFinishedUnitSteps(StepList& list);

// Enough supply, a type the player can make and the money for it now.
bool CanMorphNow(BWAPI::UnitType type, int pendingSupply);
// A free larva of the depot with the most free larvae, else any free own larva; null when none.
BWAPI::Unit* FindLarva();
int CountFreeLarvae(const std::set<BWAPI::Unit*>& larvae);
BuildingInfo* GetBuildingInfo(BWAPI::Unit* unit);
LarvaInfo* GetLarvaInfo(BWAPI::Unit* unit);
