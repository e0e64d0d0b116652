/*
 * Decides how the army plays and stores what the reactions know about enemy types. setToBionic and
 * setToMecha open the modes; isBionic and isMecha then weigh chance and the state of the game, and
 * put their answer into the shared cache. The training and readiness questions build on those two,
 * so the first caller in a frame also settles what they return. Enemy units coming into view enter
 * through onUnitShow, which raises threat values or cancels a scheduled expansion when they point
 * to a rush.
 */
#include "military/WarManagerStrategy.h"

#include "core/Cache.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileResources.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"

using namespace BWAPI;

namespace
{
// The keys must differ, or one mode would be answered with the other's cached value.
constexpr int BionicKey = 4;
constexpr int MechaKey = 5;
}  // namespace

WarManagerStrategy::WarManagerStrategy(GameState* gameState, IPlayerProfileResources* playerProfileResources,
                                       IEnemyProfile* enemyProfile, IPlayerProfileExt* playerProfileExt,
                                       IEnemyWarManagerStrategy* enemyWarManagerStrategy,
                                       RepairerManager* repairerManager, RequestedTypes* requestedTypes)
    : gameState(gameState), playerProfileResources(playerProfileResources), enemyProfile(enemyProfile),
      playerProfileExt(playerProfileExt), enemyWarManagerStrategy(enemyWarManagerStrategy),
      repairerManager(repairerManager), requestedTypes(requestedTypes)
{
  // Asks enemyWarManagerStrategy for its types, so that object must exist before this one is
  // constructed.
  initReactions();
}

void WarManagerStrategy::initReactions()
{
  bionicMode = false;
  mechaMode = false;
  antiAirStage = 0;
  for (UnitType type : enemyWarManagerStrategy->getEnemyTypes())
    setReactionLevel(type, 0);
  for (UnitType type : {UnitTypes::Terran_Marine, UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Zergling,
                        UnitTypes::Zerg_Lurker, UnitTypes::Zerg_Defiler})
    enableReaction(type, true);
}

void WarManagerStrategy::onUnitShow(Unit* unit)
{
  IUnitAgent* agent = IUnitAgent::factory(unit, false);
  if (agent == nullptr || !agent->isEnemy())
    return;
  const UnitType type = unit->getType();
  if (type == UnitTypes::Protoss_Zealot)
  {
    if (enemyWarManagerStrategy->isEnemyRushing(UnitTypes::Protoss_Zealot, false))
      setThreatValue(UnitTypes::Protoss_Zealot, 1);
  }
  else if (type == UnitTypes::Protoss_Gateway)
  {
    // The threat is booked on the Zealot, the unit the Gateway produces, so both sightings raise
    // the same entry.
    if (enemyWarManagerStrategy->isEnemyRushing(UnitTypes::Protoss_Gateway, false))
    {
      gameState->cancelScheduledExpansion();
      setThreatValue(UnitTypes::Protoss_Zealot, 1);
    }
  }
  else if (type == UnitTypes::Zerg_Spawning_Pool)
  {
    if (enemyWarManagerStrategy->isEnemyRushing(UnitTypes::Zerg_Spawning_Pool, unit->isCompleted()))
      gameState->cancelScheduledExpansion();
  }
}

bool WarManagerStrategy::isBionic(bool randomize)
{
  // On a hit randomize has no effect: the answer may come from a caller that passed the other
  // value.
  if (cache->hasBool(BionicKey))
    return cache->getBool(BionicKey);
  const bool bionic = decideBionic(randomize);
  cache->setBool(BionicKey, bionic);
  return bionic;
}

// Every draw is made when its step is reached, whether or not randomize lets it count.
bool WarManagerStrategy::decideBionic(bool randomize)
{
  if (!bionicMode)
    return false;
  // oneIn stands before randomize on purpose of the draw: swapped, the short circuit would skip it
  // and shift the random numbers that follow.
  const bool skipLateGame = oneIn(7) && randomize;
  if (!skipLateGame && gameState->frame > 36000)
  {
    const int draw = randomInt(7);
    if (draw >= 3 && randomize)
      return false;
    if (ownUnits(104).size() < 5)
      return false;
  }
  if (oneIn(3) && randomize)
    return false;
  const bool skipSurplus = oneIn(3) && randomize;
  if (!skipSurplus && hasResourceSurplus())
    return false;
  // One time in nine the enemy's heavy units are not considered at all.
  if (oneIn(9) && randomize)
    return true;
  // Heavy units speak against infantry unless 16 usable units of these groups already exist.
  return !enemyWarManagerStrategy->hasEnemyHeavyUnits() || ownUsableUnits(90, 102).size() >= 16;
}

bool WarManagerStrategy::isMecha(bool randomize)
{
  if (cache->hasBool(MechaKey))
    return cache->getBool(MechaKey);
  const bool mecha = mechaMode && !(oneIn(3) && randomize);
  cache->setBool(MechaKey, mecha);
  return mecha;
}

bool WarManagerStrategy::shouldTrainInfantry(bool randomize)
{
  if (!isBionic(randomize))
    return false;
  // Besides the plain bionic case, infantry is trained when minerals are plentiful and gas is
  // short, since Marines cost no gas.
  if (!isMecha(randomize) && !enemyWarManagerStrategy->hasEnemyHeavyUnits())
    return true;
  return playerProfileResources->hasMineralsOver(1.0) && playerProfileResources->isLowOnGas();
}

bool WarManagerStrategy::isBionicArmyReady()
{
  // An army that is not bionic has nothing to wait for and counts as ready. If this is the frame's
  // first question, it fixes isBionic's answer without the random vetoes.
  return !isBionic(false) || ownWarUnits(90).size() >= 16;
}

bool WarManagerStrategy::shouldGhostsFight()
{
  if (enemyWarManagerStrategy->getEnemyUnitCount(UnitTypes::Zerg_Mutalisk) > 0 && ownUnits(101).empty())
    return true;
  return ownUnits(91).size() >= 9;
}

bool WarManagerStrategy::hasResourceSurplus()
{
  return playerProfileResources->hasMineralsOver(3.0) && playerProfileResources->hasGasOver(3.0) &&
         playerProfile->getSupplyUsed() > 370;
}

void WarManagerStrategy::setToBionic()
{
  bionicMode = true;
}

void WarManagerStrategy::setToMecha()
{
  mechaMode = true;
}

void WarManagerStrategy::setReactionLevel(UnitType type, int level)
{
  reactionLevels[type] = level;
}

void WarManagerStrategy::setThreatValue(UnitType type, int value)
{
  threatValues[type] = value;
}

int WarManagerStrategy::getAntiAirStage()
{
  return antiAirStage;
}

void WarManagerStrategy::enableReaction(UnitType type, bool on)
{
  reactionSwitches[type] = on;
}

bool WarManagerStrategy::isReactionEnabled(UnitType type)
{
  // A type that was never set is inserted by the map as false, so its reaction is off.
  return reactionSwitches[type];
}
