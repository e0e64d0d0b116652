#include "military/WarManagerStrategy.h"

#include "production/StandIn.h"

WarManagerStrategy::WarManagerStrategy(GameState*, IPlayerProfileResources*, IEnemyProfile*, IPlayerProfileExt*,
                                       IEnemyWarManagerStrategy*, RepairerManager*, RequestedTypes*)
{
}

void WarManagerStrategy::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void WarManagerStrategy::onUnitShow(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}

// As at a match start: neither bionic nor mecha play, no counter force.
bool WarManagerStrategy::checkCounterForce()
{
  return false;
}

bool WarManagerStrategy::isBionic(bool)
{
  return false;
}

bool WarManagerStrategy::isBionicArmyReady()
{
  return true;
}

bool WarManagerStrategy::isMecha(bool)
{
  return false;
}
