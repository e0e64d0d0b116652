#pragma once
// The production queue: wanted totals of unit types at integer priorities, planned against
// income and builders; a larger priority is planned first.
#include "core/Declarations.h"
#include <BWAPI.h>

#include <map>
#include <set>
#include <string>
#include <vector>

class BuildOrderManager
{
public:
  // Publishes itself and the build manager it is given.
  BuildOrderManager(GameState* gameState, BuildManager* buildManager, IPlayerProfile* playerProfile,
                    IPlayerProfileResources* playerProfileResources, IPlayerProfileExt* playerProfileExt,
                    RequestedTypes* requestedTypes, TechManager* techManager, UpgradeManager* upgradeManager,
                    WorkerManager* workerManager, SupplyManager* supplyManager,
                    IEnemyWarManagerStrategy* enemyWarManagerStrategy);

  // The total wanted count of the type at the priority (workers at most 75); seed
  // TilePositions::None: no preferred place.
  void build(int count, BWAPI::UnitType type, int priority, BWAPI::TilePosition seed);
  // As build, then the type is taken out of every other priority.
  void buildAtPriorityOnly(int count, BWAPI::UnitType type, int priority, BWAPI::TilePosition seed);
  // Units of the type that exist plus those still queued.
  int getPlannedCount(BWAPI::UnitType type, int minPriority);
  // Takes the type out of every priority (None and Unknown are ignored).
  void removeUnitType(BWAPI::UnitType type);
  // The requests the reactions make beside build; until the queue handles them each one is
  // only noted in requests (buildAdditional also adds to the total).
  void buildAdditional(int count, BWAPI::UnitType type, int priority, BWAPI::TilePosition seed, int cap);
  void research(BWAPI::TechType tech, int priority);
  void upgrade(int level, BWAPI::UpgradeType upgrade, int priority);
  void removeTechType(BWAPI::TechType tech);
  void removeUpgradeType(BWAPI::UpgradeType upgrade);
  void clearMechItems();
  void clearInfantryItems();
  void delayUnitType(BWAPI::UnitType type, int frame);
  // Always true.
  bool trainInfantryManually();
  std::vector<std::string> requests;
  void note(const std::string& request);
  // The queue's early-frame gate of a type.
  bool isUnitTypeAllowed(BWAPI::UnitType type) { return heldBackTypes.count(type) == 0; }
  std::set<BWAPI::UnitType> heldBackTypes;
  void update();
  // A building given up: its price no longer counts as spent (the counters may go below 0).
  void refundUnitType(BWAPI::UnitType type);

  // When set, planning also queues a missing prerequisite of queued items.
  bool dependencyResolver = false;
  // Wanted totals by priority.
  std::map<int, std::map<BWAPI::UnitType, int>> totals;
  // What the issued orders booked as spent; the money check subtracts it from the income so far.
  int usedMinerals = 0;
  int usedGas = 0;

private:
  GameState* gameState = nullptr;
  BuildManager* buildManager = nullptr;
  IPlayerProfile* playerProfile = nullptr;
  IPlayerProfileResources* playerProfileResources = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
  RequestedTypes* requestedTypes = nullptr;
  TechManager* techManager = nullptr;
  UpgradeManager* upgradeManager = nullptr;
  WorkerManager* workerManager = nullptr;
  SupplyManager* supplyManager = nullptr;
  IEnemyWarManagerStrategy* enemyWarManagerStrategy = nullptr;
};

extern BuildOrderManager* buildOrderManager;
