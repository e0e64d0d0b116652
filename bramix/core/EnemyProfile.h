/*
 * Splits the work into an interface for the other managers and the one class behind it. Game
 * events write the maps of units, bases and depots, and the queries read them, so an answer is
 * only as fresh as the last event or frame. onStart has to run before the queries about bases and
 * targets, because it sets the values that depend on the map and the home position. Callers reach
 * the object through the global pointer at the end, which the constructor sets.
 */
#pragma once
// The module's record of its opponents: enemy and allied players, the enemy's race and the
// matchup code, the enemy units and bases it has seen, and the tile the army should attack.
#include "core/Declarations.h"
#include "core/CommonManager.h"
#include "core/GameState.h"

#include <BWAPI.h>

#include <map>
#include <set>
#include <string>

class IEnemyProfile : public virtual ICommonManager
{
public:
  virtual int getAllyCount() = 0;
  virtual bool hasAllies() = 0;
  virtual int getEnemyCount() = 0;
  virtual int countEnemyUnits(BWAPI::UnitType type) = 0;
  virtual bool hasEnemyUnits(BWAPI::UnitType type, int count) = 0;
  // While Broodwar reports an enemy player, onFrame overwrites the race given here, so it lasts
  // until the next frame at most.
  virtual void setEnemyRace(BWAPI::Race race) = 0;
  virtual BWAPI::Race getEnemyRace() = 0;
  virtual BWAPI::Player* getEnemyPlayer() = 0;
  virtual std::set<BWAPI::Position> getEnemyBuildingPositions(BWAPI::Position center, int radius,
                                                              bool staticDefenseOnly) = 0;
  virtual int getEnemySupply() = 0;
  virtual int getEnemyArmySize() = 0;
  virtual bool isOwnArmyLarger() = 0;
  virtual bool isAttackTargetSafe(BWAPI::Position target) = 0;
  // Per enemy unit, the own units recorded against it with the frame of each record.
  virtual std::map<BWAPI::Unit*, std::map<BWAPI::Unit*, int>> getReservedTable() = 0;
  // Refers to the live set, which changes as depots are found or forgotten. A caller that may
  // cause such a change while looping must loop over a copy.
  virtual const std::set<BWTA::BaseLocation*>& getEnemyBaseLocations() = 0;
  virtual std::set<BWAPI::TilePosition> getPossibleEnemyStartLocations() = 0;
  virtual BWTA::Region* getEnemyStartRegion() = 0;
  virtual BWAPI::TilePosition getEnemyStartLocation() = 0;
  virtual bool isEnemyStartLocationUncertain() = 0;
  virtual int countEnemyBuildingsNear(int radius, BWAPI::Position center, std::string kind) = 0;
  // Refers to the stored record or, for a unit without one, to a shared constant record, so the
  // caller need not test for a missing entry.
  virtual const KnownUnit& getEnemyUnitRecord(BWAPI::Unit* unit) = 0;
  virtual bool isEnemyUnit(BWAPI::Unit* unit) = 0;
  virtual bool hasVisibleEnemies() = 0;
  virtual BWAPI::TilePosition getAttackTargetPosition() = 0;
  virtual std::string getMatchupCode() = 0;
};

class EnemyProfile : public CommonManager, public virtual IEnemyProfile
{
public:
  EnemyProfile(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt);

  void onStart() override;
  void onFrame() override;
  void onUnitShow(BWAPI::Unit* unit) override;
  void onUnitHide(BWAPI::Unit* unit) override;
  void onUnitDestroy(BWAPI::Unit* unit) override;

  int getAllyCount() override;
  bool hasAllies() override;
  int getEnemyCount() override;
  int countEnemyUnits(BWAPI::UnitType type) override;
  bool hasEnemyUnits(BWAPI::UnitType type, int count) override;
  void setEnemyRace(BWAPI::Race race) override;
  BWAPI::Race getEnemyRace() override;
  BWAPI::Player* getEnemyPlayer() override;
  std::set<BWAPI::Position> getEnemyBuildingPositions(BWAPI::Position center, int radius,
                                                      bool staticDefenseOnly) override;
  int getEnemySupply() override;
  int getEnemyArmySize() override;
  bool isOwnArmyLarger() override;
  bool isAttackTargetSafe(BWAPI::Position target) override;
  std::map<BWAPI::Unit*, std::map<BWAPI::Unit*, int>> getReservedTable() override;
  const std::set<BWTA::BaseLocation*>& getEnemyBaseLocations() override;
  std::set<BWAPI::TilePosition> getPossibleEnemyStartLocations() override;
  BWTA::Region* getEnemyStartRegion() override;
  BWAPI::TilePosition getEnemyStartLocation() override;
  bool isEnemyStartLocationUncertain() override;
  int countEnemyBuildingsNear(int radius, BWAPI::Position center, std::string kind) override;
  const KnownUnit& getEnemyUnitRecord(BWAPI::Unit* unit) override;
  bool isEnemyUnit(BWAPI::Unit* unit) override;
  bool hasVisibleEnemies() override;
  BWAPI::TilePosition getAttackTargetPosition() override;
  std::string getMatchupCode() override;

  // One pass removes at most the first possible start location seen without enemy buildings.
  void pruneStartLocations();
  // The first base location (in BWTA's order) whose recorded depot it is leaves the enemy bases.
  void forgetEnemyDepot(BWAPI::Unit* depot);

private:
  void countPlayers();
  KnownUnit& recordOutOfSight(BWAPI::Unit* unit);
  BWAPI::TilePosition getFallbackTarget();

  GameState* gameState = nullptr;
  IPlayerProfile* playerProfile = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
  // Death does not erase a record, so code that loops over the map has to test whether the unit is
  // alive.
  std::map<BWAPI::Unit*, KnownUnit> knownEnemyUnits;
  std::map<BWAPI::Unit*, std::map<BWAPI::Unit*, int>> reservedTable;
  BWAPI::Race enemyRace = BWAPI::Races::None;
  BWTA::Region* enemyStartRegion = nullptr;
  BWAPI::Player* enemyPlayer = nullptr;
  int allyCount = 0;
  int enemyCount = 0;
  // True while enemyStartLocation is a guess or a base that is not on a start location.
  bool enemyStartUncertain = false;
  // The zero tiles last only until onStart sets TilePositions::None, which is what the code tests
  // for when no tile is known.
  BWAPI::TilePosition enemyStartLocation = BWAPI::TilePosition(0, 0);
  BWAPI::TilePosition lastAttackTarget = BWAPI::TilePosition(0, 0);
  std::set<BWTA::BaseLocation*> enemyBaseLocations;
  // Holds the same keys as enemyBaseLocations; insert into and erase from both together, because
  // the target choice skips a base without an entry here.
  std::map<BWTA::BaseLocation*, BWAPI::Unit*> enemyDepots;
  // Only shrinks during a game, after onStart has filled it.
  std::set<BWAPI::TilePosition> possibleEnemyStartLocations;
};

extern IEnemyProfile* enemyProfile;
