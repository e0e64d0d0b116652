#pragma once
// The record of an own completed building (a resource depot's is a BaseInfo) with its one
// production command. The command's state machine joins with the building steps; until then
// a building record stays Idle.
#include "records/Info.h"
#include "steps/BuildItem.h"

class BuildingInfo : public Info
{
public:
  explicit BuildingInfo(BWAPI::Unit* unit) : Info(unit) {}
  std::string ToString() const override;

  // Once a frame for every building record.
  void OnFrame() {}

  BuildItem Item;
  EnumClass<EBuildingCommandState> State = EBuildingCommandState::Idle;
  EnumClass<EBuildingCommandState> LoggedState = EBuildingCommandState::Idle;
  int CommandFrame = 0;
};

class BaseInfo : public BuildingInfo
{
public:
  explicit BaseInfo(BWAPI::Unit* unit) : BuildingInfo(unit) {}
  std::string ToString() const override { return "BaseInfo"; }
};
