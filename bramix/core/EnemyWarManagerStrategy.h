/*
 * Separates the questions other managers ask about the enemy's forces from the class that keeps
 * the answers. Unit show events and one update per frame feed it, and the getters report per-type
 * counts, last-seen frames and threat levels. The main manager runs update after the enemy
 * profile's frame step and before the own war strategy, which holds a pointer to this object.
 */
#pragma once
// The enemy's composition as the module has seen it, turned into counts, threat levels and
// rush tests for the military and production managers.
#include "core/Declarations.h"
#include <BWAPI.h>

#include <map>
#include <vector>

class IEnemyWarManagerStrategy
{
public:
  // Being virtual, this lets an object be deleted through an interface pointer with the derived
  // destructor still run.
  virtual ~IEnemyWarManagerStrategy() = default;
  virtual void update() = 0;
  virtual void onUnitShow(BWAPI::Unit* unit) = 0;
  virtual bool isEnemyRushing(BWAPI::UnitType type, bool completed) = 0;
  virtual bool needsAntiAir(int filter) = 0;
  virtual int getAirThreatLevel() = 0;
  virtual int getDropThreatLevel() = 0;
  virtual int getEnemyMechLevel() = 0;
  virtual int getEnemyTankLevel() = 0;
  virtual int getCloakThreatLevel() = 0;
  virtual int getEnemyUnitCount(BWAPI::UnitType type) = 0;
  virtual int getLastSeenFrame(BWAPI::UnitType type) = 0;
  virtual bool isThreatActive(int key) = 0;
  virtual std::vector<BWAPI::UnitType> getEnemyTypes() = 0;
  virtual int getEnemyGroundArmyCount() = 0;
  virtual int getEnemyAirArmyCount() = 0;
  virtual bool hasEnemyHeavyUnits() = 0;
};

class EnemyWarManagerStrategy : public virtual IEnemyWarManagerStrategy
{
public:
  EnemyWarManagerStrategy(GameState* gameState, IEnemyProfile* enemyProfile);

  void update() override;
  void onUnitShow(BWAPI::Unit* unit) override;
  bool isEnemyRushing(BWAPI::UnitType type, bool completed) override;
  bool needsAntiAir(int filter) override;
  int getAirThreatLevel() override;
  int getDropThreatLevel() override;
  int getEnemyMechLevel() override;
  int getEnemyTankLevel() override;
  int getCloakThreatLevel() override;
  int getEnemyUnitCount(BWAPI::UnitType type) override;
  int getLastSeenFrame(BWAPI::UnitType type) override;
  bool isThreatActive(int key) override;
  std::vector<BWAPI::UnitType> getEnemyTypes() override;
  int getEnemyGroundArmyCount() override;
  int getEnemyAirArmyCount() override;
  bool hasEnemyHeavyUnits() override;

  // The type's remembered count and stamp, from the visible enemy units; once a frame at most.
  void refreshTypeCount(BWAPI::UnitType type);
  void markTypeSeen(BWAPI::UnitType type);

private:
  // Borrowed, like the profile below: the main manager creates both first and deletes them only
  // after this object.
  GameState* gameState;
  IEnemyProfile* enemyProfile;
  std::vector<BWAPI::UnitType> trackedTypes;
  // As with the frame map below, operator[] on an absent type inserts a zero entry; use find where
  // a lookup must not grow the map.
  std::map<BWAPI::UnitType, int> enemyTypeCounts;
  std::map<BWAPI::UnitType, int> enemyTypeFrames;
  std::map<int, bool> threatFlags;
  std::map<int, int> threatExpiry;
  int airThreatLevel = 0;
  int dropThreatLevel = 0;
  int cloakThreatLevel = 0;
};
