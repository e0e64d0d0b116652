#pragma once
// The record of an own completed building (a resource depot's is a BaseInfo) with its one
// production command: Idle, Commanded (the command goes out every frame until the building
// is busy), Busy (watched until the work is over), Idle again.
#include "records/Info.h"
#include "steps/BuildItem.h"

class BuildingInfo : public Info
{
public:
  explicit BuildingInfo(BWAPI::Unit* unit) : Info(unit) {}
  std::string ToString() const override;

  // Takes the item when Idle (now Commanded); false in any other state.
  bool Command(const BuildItem& item);
  // Once a frame for every building record: logs the last change, then steps the command.
  void OnFrame();

  BuildItem Item;
  EnumClass<EBuildingCommandState> State = EBuildingCommandState::Idle;
  EnumClass<EBuildingCommandState> LoggedState = EBuildingCommandState::Idle;
  int CommandFrame = 0;
};

// Morphing, upgrading or researching.
bool IsBuildingBusy(BWAPI::Unit* unit);

class BaseInfo : public BuildingInfo
{
public:
  explicit BaseInfo(BWAPI::Unit* unit) : BuildingInfo(unit) {}
  std::string ToString() const override { return "BaseInfo"; }
};
