#pragma once
// The production queue: what the bot wants produced, as requests at integer priorities (a
// larger one is planned first): unit types with a wanted total or extra counts per seed tile,
// researches and upgrade levels. Filing produces nothing; the update plans the requests and
// issues the due ones to the build, tech and upgrade managers.
#include "core/Declarations.h"
#include <BWAPI.h>

#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

class BuildOrderManager
{
public:
  // One research (upgrade None, level 1) or one upgrade level (tech None).
  struct TechUpgradeItem
  {
    BWAPI::TechType tech = BWAPI::TechTypes::None;
    BWAPI::UpgradeType upgrade = BWAPI::UpgradeTypes::None;
    int level = 1;
  };

  // One unit type at one priority.
  class UnitItem
  {
  public:
    explicit UnitItem(BWAPI::UnitType type) : type(type) {}

    // What the item still asks for: the extra counts, plus what the wanted total exceeds the
    // planned count by (-1: the build manager's planned count of the type). Never below 0.
    int getRemainingCount(int plannedCount = -1) const;
    // One unit off the extra counts, and the tile to build it near: the given seed's entry, or
    // with None the smallest tile's; with no extra counts the total's seed, nothing changed.
    BWAPI::TilePosition decrementAdditional(BWAPI::TilePosition seed);

    BWAPI::UnitType type;
    // Extra units per seed tile.
    std::map<BWAPI::TilePosition, int> additional;
    // The wanted total; 0: none.
    int absoluteCount = 0;
    BWAPI::TilePosition seed = BWAPI::TilePositions::None;
  };

  // The requests of one priority; units filed under the type that builds them.
  struct PriorityLevel
  {
    std::list<TechUpgradeItem> techs;
    std::map<BWAPI::UnitType, std::map<BWAPI::UnitType, UnitItem>> units;
  };

  // An own unit that may produce. The plan refers to these records by address.
  struct Producer
  {
    BWAPI::Unit* unit = nullptr;
  };

  // One step of the saved plan: exactly one of the three types is not None.
  struct PlanEntry
  {
    BWAPI::UnitType unitType = BWAPI::UnitTypes::None;
    BWAPI::TechType techType = BWAPI::TechTypes::None;
    BWAPI::UpgradeType upgradeType = BWAPI::UpgradeTypes::None;
    Producer* producer = nullptr;
    int priority = 0;
    int readyFrame = 0;
  };

  // Publishes itself and the build manager it is given. With any argument null it keeps and
  // publishes nothing: its requests, removals and counts then do nothing and answer 0.
  BuildOrderManager(GameState* gameState, BuildManager* buildManager, IPlayerProfile* playerProfile,
                    IPlayerProfileResources* playerProfileResources, IPlayerProfileExt* playerProfileExt,
                    RequestedTypes* requestedTypes, TechManager* techManager, UpgradeManager* upgradeManager,
                    WorkerManager* workerManager, SupplyManager* supplyManager,
                    IEnemyWarManagerStrategy* enemyWarManagerStrategy);

  // ---- Requests: each one that is not ignored makes the next update replan ----
  // Seeds None and Unknown take the default build location. Workers are kept to 75 and
  // Marines to 24 in all, counting the owned ones; build keeps Medics to 10 as well.
  // The wanted total of the type at the priority, replacing an earlier one there.
  void build(int count, BWAPI::UnitType type, int priority, BWAPI::TilePosition seed);
  // As build, then the type is taken out of every other priority.
  void buildAtPriorityOnly(int count, BWAPI::UnitType type, int priority, BWAPI::TilePosition seed);
  // count more units near the seed; cap above 0 bounds the extra count kept for that tile.
  void buildAdditional(int count, BWAPI::UnitType type, int priority, BWAPI::TilePosition seed, int cap);
  // Filed again each call, with no look for an equal request.
  void research(BWAPI::TechType tech, int priority);
  void upgrade(int level, BWAPI::UpgradeType upgrade, int priority);

  // ---- Removals: every priority; all but clearQueue make the next update replan ----
  void removeUnitType(BWAPI::UnitType type);
  void removeTechType(BWAPI::TechType tech);
  void removeUpgradeType(BWAPI::UpgradeType upgrade);
  // The emptied priorities stay until the next replan drops them.
  void clearQueue();
  // Vehicles, vessels and their research; the Factories too once 2 stand and money is short.
  void clearMechItems();
  // Marines, Firebats, Medics, Optical Flare and Barracks.
  void clearInfantryItems();

  // ---- Counts and timing ----
  // Units of the type existing or under way plus those the queue still asks for. topLevels
  // above 0: only the requests of that many priorities from the top, and units under way but
  // not finished instead of existing ones. A Lair or Hive also counts as what it grew from.
  int getPlannedCount(BWAPI::UnitType type, int topLevels);
  // No unit of the type is issued before the frame, and the type is no longer marked requested.
  void delayUnitType(BWAPI::UnitType type, int frame);
  // A building given up: its price no longer counts as spent (the counters may go below 0).
  void refundUnitType(BWAPI::UnitType type);

  // Whether some priority still holds an item of the type; None and Unknown are refused.
  bool hasPendingInQueue(BWAPI::UnitType type);

  // ---- The frame's work: plans the requests and issues the due ones ----
  // Replans when due, then issues the due steps the money check and the gate let pass.
  void update();

  // ---- Planning (frames; -1: never) ----
  void updatePlan();
  int nextFreeTime(Producer* producer);
  int nextFreeTime(Producer* producer, BWAPI::UnitType type);
  int nextFreeTime(Producer* producer, BWAPI::UpgradeType upgrade);
  // When a unit of the type exists to satisfy a requirement.
  int typeReadyTime(BWAPI::UnitType type);
  std::set<BWAPI::UnitType> unitsMakeableBy(Producer* producer, int frame);
  std::set<BWAPI::TechType> techsResearchableBy(Producer* producer, int frame);
  std::set<BWAPI::UpgradeType> upgradesMakeableBy(Producer* producer, int frame);
  // The candidate with the most left to make (the cheaper on a tie); its count goes down by one.
  BWAPI::UnitType chooseUnit(const std::set<BWAPI::UnitType>& candidates,
                             std::vector<std::pair<BWAPI::UnitType, int>>& remaining);
  // The first record the sets allow, taken out of the records.
  std::pair<BWAPI::TechType, BWAPI::UpgradeType> chooseTechOrUpgrade(const std::set<BWAPI::TechType>& techs,
                                                                     const std::set<BWAPI::UpgradeType>& upgrades,
                                                                     std::list<TechUpgradeItem>& records);
  // Late in the match, without gas income, a type whose gas is not at hand is left out.
  bool _isUnitTypeAffordable(BWAPI::UnitType type, double gasRate);
  void reserveUnitCost(BWAPI::UnitType type, Producer* producer);
  void reserveTechCost(BWAPI::TechType tech, Producer* producer);
  void reserveUpgradeCost(BWAPI::UpgradeType upgrade, Producer* producer);

  // ---- The money check and the gate ----
  bool hasResources(int frame, int minerals, int gas);
  bool hasUpgradeResources(int frame, BWAPI::UpgradeType upgrade);
  bool isUnitTypeAllowed(BWAPI::UnitType type);
  bool isTechTypeAllowed(BWAPI::TechType tech);
  bool isUpgradeTypeAllowed(BWAPI::UpgradeType upgrade);
  // Off once the bot is rich or its army large.
  bool isGateActive();

  // Trains one kind of infantry in every idle Barracks, outside the plan; always true.
  bool trainInfantryManually();

  // The producers of the current plan, pointers into producers.
  std::set<Producer*> producerSet;
  std::map<int, PriorityLevel> items;
  // What the issued orders booked as spent; the money check subtracts it from the income so far.
  int usedMinerals = 0;
  int usedGas = 0;
  std::list<Producer> producers;
  // Prices expected to be paid, by the frame they fall due; a step that can never be made books
  // nothing.
  std::map<int, std::pair<int, int>> reservedSpending;
  std::set<Producer*> reservedProducers;
  std::map<BWAPI::UnitType, int> planningCounts;
  std::list<PlanEntry> savedPlan;
  // When set, planning also queues a missing prerequisite of queued items.
  bool dependencyResolver = false;
  // 0: replan at the next update.
  int nextUpdateFrame = 0;

private:
  using Bucket = std::map<BWAPI::UnitType, std::map<BWAPI::UnitType, UnitItem*>>;
  void planResearch(PriorityLevel& level, int priority, double gasRate);
  void planUnits(PriorityLevel& level, int priority, double gasRate);
  void simulateResources(Bucket& bucket, int priority);
  void pruneLevel(PriorityLevel& level);
  // Gas gathered so far less what the queue booked.
  int availableGas();
  void reserve(int frame, int minerals, int gas);

  // The level of the priority and its item of the type, made when missing.
  UnitItem& itemAt(int priority, BWAPI::UnitType type);
  // The common steps of the three unit requests: false when the request is ignored; the count
  // cut to the type's limit and the seed resolved.
  bool admitUnitRequest(int& count, BWAPI::UnitType type, BWAPI::TilePosition& seed, bool additional,
                        bool limitMedics);
  // Every research and upgrade request that matches, at every priority.
  template <typename Matches> void removeTechItems(Matches matches);

  GameState* gameState = nullptr;
  IPlayerProfile* playerProfile = nullptr;
  IPlayerProfileResources* playerProfileResources = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
  RequestedTypes* requestedTypes = nullptr;
  BuildManager* buildManager = nullptr;
  TechManager* techManager = nullptr;
  UpgradeManager* upgradeManager = nullptr;
  SupplyManager* supplyManager = nullptr;
  WorkerManager* workerManager = nullptr;
  IEnemyWarManagerStrategy* enemyWarManagerStrategy = nullptr;
};

extern BuildOrderManager* buildOrderManager;
// Every unit type under the first type that builds it; every tech under its researcher and every
// upgrade under its upgrader. Filled by the queue's construction.
extern std::map<BWAPI::UnitType, std::set<BWAPI::UnitType>> unitTypesByBuilder;
extern std::map<BWAPI::UnitType, std::set<BWAPI::TechType>> techTypesByResearcher;
extern std::map<BWAPI::UnitType, std::set<BWAPI::UpgradeType>> upgradeTypesByUpgrader;
// The frame until which a unit counts as busy with an order the queue just gave it.
extern std::map<BWAPI::Unit*, int> producerBusyUntil;
