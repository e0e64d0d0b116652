/*
 * Remembers which unit, tech and upgrade types were asked for, and judges from the current game
 * state whether to hold back minerals for an expansion and whether a Bunker is worth building. The
 * marks live in three maps that the query methods read without changing. The two judgements store
 * nothing and combine the managers handed to the constructor, which are borrowed and have to
 * outlive this object.
 */
#include "core/RequestedTypes.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileResources.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/UnitListRegistry.h"
#include "production/ConstructionManager.h"

RequestedTypes::RequestedTypes(GameState* gameState, IPlayerProfileResources* playerProfileResources,
                               IEnemyProfile* enemyProfile, IPlayerProfile* playerProfile,
                               ConstructionManager* constructionManager,
                               IEnemyWarManagerStrategy* enemyWarManagerStrategy)
    : gameState(gameState),
      playerProfileResources(playerProfileResources),
      enemyWarManagerStrategy(enemyWarManagerStrategy),
      playerProfile(playerProfile),
      constructionManager(constructionManager),
      enemyProfile(enemyProfile)
{
}

void RequestedTypes::markUnitTypeRequested(BWAPI::UnitType type, bool requested)
{
  // Unit types can be unmarked again by passing false, unlike techs and upgrades.
  requestedUnitTypes[type] = requested;
}

void RequestedTypes::markTechTypeRequested(BWAPI::TechType type)
{
  requestedTechTypes[type] = true;
}

void RequestedTypes::markUpgradeTypeRequested(BWAPI::UpgradeType type)
{
  requestedUpgradeTypes[type] = true;
}

bool RequestedTypes::isUnitTypeRequested(BWAPI::UnitType type) const
{
  // Looked up with find, because operator[] would insert an entry and cannot be used in a const
  // method.
  const auto entry = requestedUnitTypes.find(type);
  return entry != requestedUnitTypes.end() && entry->second;
}

bool RequestedTypes::isTechTypeRequested(BWAPI::TechType type) const
{
  const auto entry = requestedTechTypes.find(type);
  return entry != requestedTechTypes.end() && entry->second;
}

bool RequestedTypes::isUpgradeTypeRequested(BWAPI::UpgradeType type) const
{
  const auto entry = requestedUpgradeTypes.find(type);
  return entry != requestedUpgradeTypes.end() && entry->second;
}

// A purchase waits while a recent expansion's Command Center is still to be started and the
// purchase would leave too little for it.
bool RequestedTypes::shouldSaveForExpansion(int mineralCost)
{
  // 400 is the mineral price of a Command Center, and 4320 frames are three minutes at 24 frames a
  // second. With 500 minerals, a purchase of 150 would leave 350 and has to wait, while one of 100
  // leaves 400 and may go ahead. A stock of 1200 or more lifts the rule.
  return !playerProfileResources->hasMineralsOver(1.0) && gameState->frame - gameState->lastExpansionFrame <= 4320 &&
         playerProfile->getMinerals() - mineralCost < 400 && constructionManager->countPlannedExpansions(true) > 0;
}

bool RequestedTypes::isBunkerWanted()
{
  using namespace BWAPI;
  if (isBunkerDelayed(UnitTypes::Terran_Bunker))
    return false;
  bool landedBarracks = false;
  for (Unit* barracks : ownCompletedBuildings.ofType(UnitTypes::Terran_Barracks))
    landedBarracks = landedBarracks || !barracks->isLifted();
  // Twelve Bunkers still let another through; thirteen stop it. The count runs over ownBuildings,
  // not just the completed ones as for the Barracks.
  if (!landedBarracks || ownBuildings.ofType(UnitTypes::Terran_Bunker).size() > 12)
    return false;
  return enemyWarManagerStrategy->getEnemyTankLevel() < 2;
}
