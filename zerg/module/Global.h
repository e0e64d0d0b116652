#pragma once
// The one state object of a match, reached through TheGlobal (null outside a match).
#include "map/BuildingPlacement.h"
#include "map/MapData.h"
#include "orders/CombatGroup.h"
#include "steps/CustomStep.h"
#include "strategy/Economy.h"
#include "strategy/EnemyTracker.h"
#include "strategy/Scouting.h"
#include "strategy/Strategy.h"
#include "util/TileRect.h"

#include <BWAPI.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

class Info;

// Own buildings under construction and completed, and per type the larvae and eggs
// morphing into it.
class OwnBuildings
{
public:
  std::set<BWAPI::Unit*> Incomplete;
  std::set<BWAPI::Unit*> Completed;
  std::map<BWAPI::UnitType, int> Morphing; // a type never counted reads (and is stored as) 0

  // An own unit has just morphed into a building: its reserved site is taken.
  void OnMorph(BWAPI::Unit* unit);
  // Whether the first completed-set unit of the type is complete; false when none is there.
  bool HasCompleted(BWAPI::UnitType type) const;
};

class Global
{
public:
  explicit Global(const std::string& logPath);
  ~Global();
  Global(const Global&) = delete;
  Global& operator=(const Global&) = delete;

  // Creates the state object; throws "Global already initialized" when one exists.
  static void Initialize(const std::string& logPath);
  // Destroys it; throws "Global not initialized" when there is none.
  static void Finalize();

  // Deletes every unit record with ShuttingDown set, so no record touches other objects.
  void DeleteAllInfos();
  std::map<int, Info*>::iterator FindInfo(int id) { return Infos.find(id); }

  std::map<int, Info*> Infos;
  std::ofstream LogFile;
  TileRect MapArea;
  MapData Map;
  class Scouting Scouting;
  EnemyTracker Enemy;
  class Strategy Strategy;
  class OwnBuildings OwnBuildings;
  class Economy Economy;
  BuildingPlacement Placement;
  StepList BuildOrder;
  CombatGroup Group;
  std::set<BWAPI::Unit*> Bases; // own completed resource depots
  bool ShuttingDown;
};

extern Global* TheGlobal;
