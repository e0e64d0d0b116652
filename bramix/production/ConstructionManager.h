#pragma once
// Turns building requests into buildings: one task per requested building finds and reserves a
// site, bids for a builder (a worker, or the parent of an add-on), walks it there, builds, and
// ends when the building is complete or a cancellation rule gives it up with a refund.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <list>
#include <map>
#include <set>
#include <vector>

struct ConstructionTask
{
  BWAPI::TilePosition goalTile = BWAPI::TilePositions::None;
  // Top-left tile of the reserved footprint; for an add-on, of the parent building.
  BWAPI::TilePosition tile = BWAPI::TilePositions::None;
  BWTA::Region* region = nullptr;
  // Footprint centre; add-on tasks keep None.
  BWAPI::Position position = BWAPI::Positions::None;
  BWAPI::UnitType type = BWAPI::UnitTypes::None;
  BWAPI::Unit* building = nullptr;
  BWAPI::Unit* builder = nullptr;
  BWAPI::Unit* lastBuilder = nullptr;
  int lastOrderFrame = 0;
  int builderChanges = 0;
};

class ConstructionManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  ConstructionManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                      IPlayerProfileExt* playerProfileExt, BuildingPlacer* buildingPlacer);

  // False, queuing nothing, for a type that is not a building; two calls queue two buildings.
  bool build(BWAPI::UnitType type, BWAPI::TilePosition goalTile);
  // Tasks of the type queued and not yet finished.
  int getPlannedCount(BWAPI::UnitType type) const;
  // Decided by the first task of the type seeded there (with the switch: whether it has no building yet).
  bool isQueuedAt(BWAPI::UnitType type, bool onlyUnstarted, BWAPI::TilePosition goalTile) const;
  // Base locations with a Command Center queued (and, with the switch, not yet started).
  int countPlannedExpansions(bool onlyUnstarted);
  bool isBuilder(BWAPI::Unit* unit) const;
  // Forgets a destroyed or revoked unit; a building's footprint is freed.
  void onRemoveUnit(BWAPI::Unit* unit);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;

  std::map<BWAPI::Unit*, ConstructionTask*> builderTasks;
  std::list<ConstructionTask> tasks;
  std::map<BWAPI::UnitType, std::set<ConstructionTask*>> tasksNeedingBuilder;
  std::map<BWAPI::UnitType, int> plannedCount;
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  GameState* gameState;
  IPlayerProfileExt* playerProfileExt;
  BuildingPlacer* buildingPlacer;
  std::vector<BWAPI::Unit*> seenBuilders;
  int plannedExpansionCount = 0;

  // Production buildings held back while the economy and the army are small.
  static bool isHeldBack(BWAPI::UnitType type);

private:
  using TaskIterator = std::list<ConstructionTask>::iterator;

  void bidForBuilders();
  void waitForBuilder(ConstructionTask& task);
  void releaseBuilder(ConstructionTask& task);
  void placeParent(ConstructionTask& task, BWAPI::Unit* parent);
  bool addonBlockFree(BWAPI::TilePosition tile) const;
  void reserveParentTiles(BWAPI::TilePosition tile);
  void freeParentTiles(BWAPI::TilePosition tile);
  void dropSite(ConstructionTask& task);
  // Looks the task's building up on its tile; true when it has appeared.
  bool findBuilding(ConstructionTask& task);

  void updateAddonTask(TaskIterator task);
  void updateBuildingTask(TaskIterator task, int index);
  // True when the task was removed or dropped its site.
  bool cancelUnstarted(TaskIterator task);
  void trackBuilder(ConstructionTask& task);
  void travel(ConstructionTask& task, int distance);
  void atSite(TaskIterator task, int distance);
  void underConstruction(TaskIterator task);
  void removeTask(TaskIterator task, bool refund);
};

// A builder's last recorded order and last mineral-walk order; they follow it from task to task.
extern std::map<BWAPI::Unit*, int> lastBuilderOrderFrame;
extern std::map<BWAPI::Unit*, int> lastChokeMoveFrame;
