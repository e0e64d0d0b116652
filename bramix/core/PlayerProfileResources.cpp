#include "core/PlayerProfileResources.h"

PlayerProfileResources::PlayerProfileResources(IPlayerProfile* profile) : profile(profile) {}

// The answers are still to be built: nothing collected, no threshold passed.
int PlayerProfileResources::getMineralsTotal()
{
  return 0;
}

int PlayerProfileResources::getGasTotal()
{
  return 0;
}

bool PlayerProfileResources::hasMineralsOver(double)
{
  return false;
}

bool PlayerProfileResources::hasMineralsUnder(double)
{
  return false;
}

bool PlayerProfileResources::hasGasOver(double)
{
  return false;
}

bool PlayerProfileResources::isLowOnGas()
{
  return false;
}
