#pragma once
// The production queue. Others ask for counts of unit types at integer priorities (a larger
// value first); every 72 frames, and after any request, the wishes are turned into a plan of
// at most one start per builder at the earliest frame that builder can take it; every frame
// the plan's due entries are handed to the build manager as soon as what was gathered, less
// what this queue spent, plus the income until each later reserved price, pays for them.
#include <BWAPI.h>

#include <list>
#include <map>
#include <set>
#include <utility>

class BuildManager;
class TechManager;
class UpgradeManager;
class WorkerManager;
class SupplyManager;

// One unit type's wish at one priority.
struct UnitItem
{
  BWAPI::UnitType type;
  std::map<BWAPI::TilePosition, int> additional;  // extra units, per seed
  int total = 0;                                  // 0: no total set
  BWAPI::TilePosition seed = BWAPI::TilePositions::None;

  // Still wanted against the planned count.
  int remaining(int planned) const;
  // The seed of the next unit: the smallest additional seed (its count used up by one), or
  // the total's seed when there are no additional units.
  BWAPI::TilePosition takeSeed();
};

class BuildOrderManager
{
public:
  BuildOrderManager(BuildManager* buildManager, TechManager* techManager, UpgradeManager* upgradeManager,
                    WorkerManager* workerManager, SupplyManager* supplyManager);

  // Sets the total wanted of the type at the priority (replacing an earlier total and seed).
  void build(int count, BWAPI::UnitType type, int priority,
             BWAPI::TilePosition seed = BWAPI::TilePositions::None);
  // Adds to the extra count of the type at the priority under the seed.
  void buildAdditional(int count, BWAPI::UnitType type, int priority,
                       BWAPI::TilePosition seed = BWAPI::TilePositions::None);
  // The build manager's count, grown by every level's remaining count, lowest priority first.
  int getPlannedCount(BWAPI::UnitType type) const;
  void update();

  // The types built by the unit's type that it can start by the frame.
  std::set<BWAPI::UnitType> startableTypes(BWAPI::Unit* unit, int frame);
  // The frame from which the unit is free for a new start; -1 when it cannot build.
  int nextFreeTime(BWAPI::Unit* unit);
  // The frame from which the builder can start the type; -1 when it cannot.
  int earliestStart(BWAPI::UnitType type, BWAPI::Unit* builder);
  // The frame from which a unit of the type is there; -1 when none exists or is coming.
  int earliestAvailable(BWAPI::UnitType type);
  // Whether the price paid at the frame leaves every reserved frame covered.
  bool hasResources(int frame, int minerals, int gas);

  struct PlanEntry
  {
    BWAPI::UnitType type;
    BWAPI::Unit* builder;
    int priority;
    int frame;
  };
  const std::list<PlanEntry>& getPlan() const { return plan; }
  // The item of the type at the priority; null when there is none.
  const UnitItem* findItem(int priority, BWAPI::UnitType type) const;
  void setDebug(bool enabled) { debug = enabled; }
  bool getDebug() const { return debug; }

private:
  typedef std::map<BWAPI::UnitType, std::map<BWAPI::UnitType, UnitItem>> PriorityLevel;
  // Items by builder type and unit type, pointing into a level.
  typedef std::map<BWAPI::UnitType, std::map<BWAPI::UnitType, UnitItem*>> Group;

  UnitItem& itemAt(int priority, BWAPI::UnitType type);
  void updatePlan();
  void planUnitGroup(Group& group, int priority);
  void reserve(int frame, int minerals, int gas);
  void debugLine(const char* format, ...);

  BuildManager* buildManager;
  TechManager* techManager;
  UpgradeManager* upgradeManager;
  WorkerManager* workerManager;
  SupplyManager* supplyManager;
  std::map<int, PriorityLevel> levels;
  int mineralsSpent = 0, gasSpent = 0;
  std::set<BWAPI::Unit*> builderUnits;
  std::map<BWAPI::UnitType, int> plannedCounts;
  std::set<BWAPI::Unit*> reservedBuilders;
  std::map<int, std::pair<int, int>> reservations;  // frame -> minerals, gas
  std::list<PlanEntry> plan;
  std::map<BWAPI::Unit*, int> busyUntil;
  bool debug = false;
  int nextPlanFrame = 0;
  int debugY = 0;
};
