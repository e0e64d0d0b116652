#pragma once
// The unit, tech and upgrade types the custom build-order file asked for, and whether a
// purchase should wait for an expansion about to be built.
#include "core/Declarations.h"
#include <BWAPI.h>

#include <map>

class RequestedTypes
{
public:
  RequestedTypes(GameState* gameState, IPlayerProfileResources* playerProfileResources, IEnemyProfile* enemyProfile,
                 IPlayerProfile* playerProfile, ConstructionManager* constructionManager,
                 IEnemyWarManagerStrategy* enemyWarManagerStrategy);

  void markUnitTypeRequested(BWAPI::UnitType type, bool requested);
  void markTechTypeRequested(BWAPI::TechType type);
  void markUpgradeTypeRequested(BWAPI::UpgradeType type);
  // True only for a type marked true.
  bool isUnitTypeRequested(BWAPI::UnitType type) const;
  bool isTechTypeRequested(BWAPI::TechType type) const;
  bool isUpgradeTypeRequested(BWAPI::UpgradeType type) const;
  bool shouldSaveForExpansion(int mineralCost);
  // Bunkers make sense now: not held back, a landed Barracks to fill them, few yet, and no
  // enemy siege line to outrange them.
  bool isBunkerWanted();

  // The production gate's delay rules: true when the type must wait; false for other types.
  bool isWorkerDelayed(BWAPI::UnitType type);
  bool isMedicDelayed(BWAPI::UnitType type);
  bool isSiegeTankDelayed(BWAPI::UnitType type);
  bool isEngineeringBayDelayed(BWAPI::UnitType type);
  bool isMissileTurretDelayed(BWAPI::UnitType type);
  bool isBunkerDelayed(BWAPI::UnitType type);
  bool isGhostDelayed(BWAPI::UnitType type);

  GameState* gameState;
  IPlayerProfileResources* playerProfileResources;
  IEnemyWarManagerStrategy* enemyWarManagerStrategy;
  IPlayerProfile* playerProfile;
  ConstructionManager* constructionManager;
  IEnemyProfile* enemyProfile;
  std::map<BWAPI::UnitType, bool> requestedUnitTypes;
  std::map<BWAPI::TechType, bool> requestedTechTypes;
  std::map<BWAPI::UpgradeType, bool> requestedUpgradeTypes;
};
