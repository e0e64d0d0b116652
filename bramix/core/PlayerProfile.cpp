#include "core/PlayerProfile.h"

#include "production/StandIn.h"

using namespace BWAPI;

IPlayerProfile* playerProfile = nullptr;

PlayerProfile::PlayerProfile(GameState* gameState) : gameState(gameState), race(Races::None), player(Broodwar->self())
{
  playerProfile = this;
}

// Only the player is known yet; resources, research, the army and the loss test are still to
// be built.
void PlayerProfile::onStart()
{
  BRAMIX_STAND_IN_TRACE();
}

void PlayerProfile::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}

Race PlayerProfile::getRace()
{
  return race;
}

Player* PlayerProfile::getPlayer()
{
  return player;
}

UnitType PlayerProfile::getWorkerType()
{
  return UnitTypes::None;
}

int PlayerProfile::getMinerals()
{
  return minerals;
}

int PlayerProfile::getGas()
{
  return gas;
}

int PlayerProfile::getSupplyUsed()
{
  return supplyUsed;
}

int PlayerProfile::getOwnArmySize()
{
  return 0;
}

bool PlayerProfile::hasResearched(TechType)
{
  return false;
}

int PlayerProfile::getUpgradeLevel(UpgradeType)
{
  return 0;
}

bool PlayerProfile::isGameLost()
{
  return false;
}
