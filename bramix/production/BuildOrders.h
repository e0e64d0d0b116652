#pragma once
// The twelve compiled-in openings, as data: the army style, the settings and production gates
// they write and the queue rows they file, in the order they are applied. Each is fixed: the
// same calls with the same values in every match. StrategyManager applies one at the start.
#include "core/GameState.h"
#include <BWAPI.h>

#include <utility>
#include <vector>

enum class ArmyStyle
{
  None,
  Bionic,
  Mecha
};

// The queue operation a row calls.
enum class RowKind
{
  Build,
  BuildAdditional,
  BuildAtPriorityOnly,
  Research,
  Upgrade
};

struct OrderRow
{
  RowKind kind = RowKind::Build;
  int count = 0;  // the level of an upgrade row; unused by a research row
  BWAPI::UnitType unit = BWAPI::UnitTypes::None;
  BWAPI::TechType tech = BWAPI::TechTypes::None;
  BWAPI::UpgradeType upgrade = BWAPI::UpgradeTypes::None;
  int priority = 0;
};

// The GameState tables a gate writes: those of a type not owned yet, of one already owned, of a
// tech or of an upgrade.
enum class GateFamily
{
  FirstUnit,
  Unit,
  Tech,
  Upgrade
};

// All three entries of a family for one type: minerals, gas, army size.
struct OrderGate
{
  GateFamily family = GateFamily::Unit;
  BWAPI::UnitType unit = BWAPI::UnitTypes::None;
  BWAPI::TechType tech = BWAPI::TechTypes::None;
  BWAPI::UpgradeType upgrade = BWAPI::UpgradeTypes::None;
  int minerals = 0;
  int gas = 0;
  int army = 0;
};

struct BuildOrder
{
  const char* title = nullptr;  // a trace line; null for none
  ArmyStyle style = ArmyStyle::None;
  std::vector<std::pair<int GameState::*, int>> settings;
  // The transport manager's fields; -1 leaves one as it is.
  int performUnitsDropTime = -1;
  int unitsDropEarly = -1;
  std::vector<OrderGate> gates;
  std::vector<OrderRow> rows;
};

inline OrderRow total(int count, BWAPI::UnitType type, int priority)
{
  return {RowKind::Build, count, type, BWAPI::TechTypes::None, BWAPI::UpgradeTypes::None, priority};
}
inline OrderRow add(int count, BWAPI::UnitType type, int priority)
{
  return {RowKind::BuildAdditional, count, type, BWAPI::TechTypes::None, BWAPI::UpgradeTypes::None, priority};
}
inline OrderRow only(int count, BWAPI::UnitType type, int priority)
{
  return {RowKind::BuildAtPriorityOnly, count, type, BWAPI::TechTypes::None, BWAPI::UpgradeTypes::None, priority};
}
inline OrderRow research(BWAPI::TechType tech, int priority)
{
  return {RowKind::Research, 0, BWAPI::UnitTypes::None, tech, BWAPI::UpgradeTypes::None, priority};
}
inline OrderRow upgrade(BWAPI::UpgradeType type, int level, int priority)
{
  return {RowKind::Upgrade, level, BWAPI::UnitTypes::None, BWAPI::TechTypes::None, type, priority};
}
inline OrderGate gate(GateFamily family, BWAPI::UnitType type, int minerals, int gas, int army)
{
  return {family, type, BWAPI::TechTypes::None, BWAPI::UpgradeTypes::None, minerals, gas, army};
}
inline OrderGate gate(GateFamily family, BWAPI::TechType tech, int minerals, int gas, int army)
{
  return {family, BWAPI::UnitTypes::None, tech, BWAPI::UpgradeTypes::None, minerals, gas, army};
}
inline OrderGate gate(GateFamily family, BWAPI::UpgradeType type, int minerals, int gas, int army)
{
  return {family, BWAPI::UnitTypes::None, BWAPI::TechTypes::None, type, minerals, gas, army};
}

// Against Protoss and Terran (BuildOrdersProtossTerran.cpp).
BuildOrder orderTvP2();
BuildOrder orderTvP3();
BuildOrder orderTvP4();
BuildOrder orderTvT1();
BuildOrder orderTvT2();
BuildOrder orderTvT3();
// Against Zerg, several enemies and an enemy of unknown race (BuildOrdersZergOthers.cpp).
BuildOrder orderTvZ1();
BuildOrder orderTvZ3();
BuildOrder orderTvZ4();
BuildOrder orderTvZ5();
BuildOrder orderTvMany();
BuildOrder orderTvUnknown1();
