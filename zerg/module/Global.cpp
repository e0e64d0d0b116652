/*
 * Creates and tears down the match's single state object and keeps its sets of own buildings.
 * Initialize publishes the object before setting up the map, and a replay stops short of that
 * set-up. DeleteAllInfos has to run before Finalize, since destroying the object frees only the
 * pointers in Infos, not the records behind them.
 */
#include "module/Global.h"

#include "records/Info.h"
#include "steps/BuildOrders.h"

#include <stdexcept>

using namespace BWAPI;

Global* TheGlobal = nullptr;

void OwnBuildings::OnMorph(BWAPI::Unit* unit)
{
  // An OrderBuild that reached Started leaves its reservation in place, so it is released here.
  TheGlobal->Map.Unreserve(unit->getTilePosition(), unit->getType());
  if (unit->isCompleted())
    Completed.insert(unit);
  else
    Incomplete.insert(unit);
}

bool OwnBuildings::HasCompleted(BWAPI::UnitType type) const
{
  for (BWAPI::Unit* unit : Completed)
    if (unit->getType() == type)
      return unit->isCompleted();
  return false;
}

Global::Global(const std::string& logPath) : ShuttingDown(false)
{
  MapArea.Width = Broodwar->mapWidth();
  MapArea.Height = Broodwar->mapHeight();
  if (!logPath.empty())
    LogFile.open(logPath.c_str(), std::ios::out | std::ios::app);
}

Global::~Global()
{
  if (LogFile.is_open())
    LogFile.close();
}

void Global::Initialize(const std::string& logPath)
{
  if (TheGlobal != nullptr)
    throw std::runtime_error("Global already initialized");
  // Set before the set-up below, which reaches the new object through it.
  TheGlobal = new Global(logPath);
  if (Broodwar->isReplay())
    return;
  TheGlobal->Map.Initialize();
  TheGlobal->Scouting.Initialize();
  TheGlobal->BuildOrder = EmptyBuildOrder;
}

void Global::Finalize()
{
  if (TheGlobal == nullptr)
    throw std::runtime_error("Global not initialized");
  delete TheGlobal;
  TheGlobal = nullptr;
}

void Global::DeleteAllInfos()
{
  // While this is set, ~OrderBuild returns at once instead of giving back its reservation and
  // requeueing its step.
  ShuttingDown = true;
  // Each deletion unlists its record, so walk a copy.
  const std::map<int, Info*> records = Infos;
  for (const auto& entry : records)
    if (entry.second != nullptr)
      delete entry.second;
  ShuttingDown = false;
}
