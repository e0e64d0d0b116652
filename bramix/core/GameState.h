#pragma once
// The one shared record of the module: the tuning settings of the match (one integer per key of
// the settings and build-order files), working values several managers share, the thresholds
// that gate some unit, tech and upgrade types, the units ever shown, the map size and the
// frames. Its users read and write the fields directly.
#include "core/Declarations.h"
#include <BWAPI.h>

#include <map>
#include <set>
#include <vector>

// What the module last knew of a unit.
struct KnownUnit
{
  BWAPI::Position position = BWAPI::Positions::Unknown;
  BWAPI::UnitType type = BWAPI::UnitTypes::Unknown;
  BWAPI::Player* player = nullptr;
  int lastSeenFrame = 0;  // of the last hide or destroy event
  bool alive = false;
};

class GameState
{
public:
  // Reads the map size and the start locations: the game must be set.
  GameState();
  // The process-wide pointer never outlives the record it names.
  ~GameState();
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  void fillGuardedUnitTypes();
  void fillTypeTables();

  // ---- Known units, defences near bases, the frame's refresh ----
  void onUnitShow(BWAPI::Unit* unit);
  void onUnitHide(BWAPI::Unit* unit);
  void onUnitDestroy(BWAPI::Unit* unit);
  BWAPI::Player* getUnitPlayer(BWAPI::Unit* unit);
  BWAPI::Position getUnitPosition(BWAPI::Unit* unit);
  bool isUnitAlive(BWAPI::Unit* unit);
  int getDistanceToNearestEnemyBuilding(BWAPI::Position pos);
  bool isWallOrdered() const;
  void cancelScheduledExpansion();
  // Once a frame, before the unit lists are refreshed.
  void update();
  void refreshGeyserStates();

  // ---- Settings and working values ----
  int attackOuterCheckpointTranslation = 0;
  std::vector<BWTA::Chokepoint*> defenseChokepoints;
  int defenseChokepointIndex = 0;
  bool earlyScout = true;
  int scoutBuildingRecallCount = 0;
  int debugSwitch = 0;
  int buildTerranWall = 0;
  int buildLooseTerranWall = 0;
  int goNuclear = 0;
  int defenseState = 0;
  int chokeDefenseLevel = 0;
  int lostDropshipCount = 0;
  int rush = 0;
  int postRushMarines = 4;
  int tankPush = 0;
  int expansionFrame = 13000;
  int expansionPriority = 0;
  int autoMaintainWorkerCountStartTime = 12000;
  int tankDefenseCount = 0;
  int tankSiegeCount = 0;
  int tankDefenseRange = 0;
  int useScoutBarracks = 0;
  int useScoutEngBay = 0;
  int scoutBuildingState = 0;
  int useScoutBuildingEarly = 0;
  int scoutBuildingStep = 0;
  int aggressiveBunkers = 0;
  int attackHold = 1;
  int armyStrengthL1 = 1;
  int armyStrengthL2Prepare = 6;
  int armyStrengthL3Prepare = 16;
  int armyStrengthL2Attack = 10;
  int armyStrengthL3Attack = 18;
  int armyStrengthL3AllIn = 25;
  int chokeSCVs = -1;
  // By each static geyser's initial tile: whether it still had gas when last seen.
  std::map<BWAPI::TilePosition, bool> geyserHasGas;
  // Set by the building placer once its site search strays far.
  bool alternativePlacement = false;
  BWAPI::TilePosition wallTile = BWAPI::TilePosition(0, 0);
  BWAPI::TilePosition defenseChokepointTile = BWAPI::TilePositions::None;
  BWAPI::Position defensePosition = BWAPI::Position(0, 0);

  // ---- Types the production queue admits only past their thresholds ----
  std::vector<BWAPI::UnitType> guardedUnitTypes;
  std::vector<BWAPI::TechType> guardedTechTypes;
  std::vector<BWAPI::UpgradeType> guardedUpgradeTypes;

  int baseAttackFrame = 0;
  int defenseEngageFrame = 0;
  int lastExpansionFrame = 0;
  bool expansionDone = false;

  // Minerals, gas and army must exceed these; frames are earliest frames. The "first" tables
  // apply while the own units hold none of the type, the "more" tables after.
  std::map<BWAPI::UnitType, int> firstMinMinerals;
  std::map<BWAPI::UnitType, int> firstMinGas;
  std::map<BWAPI::UnitType, int> firstMinArmy;
  std::map<BWAPI::UnitType, int> firstEarliestFrame;
  std::map<BWAPI::UnitType, int> moreMinMinerals;
  std::map<BWAPI::UnitType, int> moreMinGas;
  std::map<BWAPI::UnitType, int> moreMinArmy;
  std::map<BWAPI::UnitType, int> moreEarliestFrame;
  std::map<BWAPI::TechType, int> techMinMinerals;
  std::map<BWAPI::TechType, int> techMinGas;
  std::map<BWAPI::TechType, int> techMinArmy;
  std::map<BWAPI::UpgradeType, int> upgradeMinMinerals;
  std::map<BWAPI::UpgradeType, int> upgradeMinGas;
  std::map<BWAPI::UpgradeType, int> upgradeMinArmy;

  // Every unit ever shown.
  std::map<BWAPI::Unit*, KnownUnit> knownUnits;

  // ---- Map and frames ----
  int mapWidth = 0;   // build tiles
  int mapHeight = 0;  // build tiles
  int frame = 0;
  // No frame number: the first frame is always worked.
  int lastProcessedFrame = -1;
  std::set<BWAPI::TilePosition> startLocations;
};

// The supply (doubled, as the game counts it) of the armed units of the group.
int getArmySupply(const UnitGroup& group);

extern GameState* gameState;
