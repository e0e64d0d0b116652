#include "military/VultureManagerLinks.h"

#include "military/DefenseManager.h"

bool defenseHasPositionToDefend()
{
  return false;
}

BWAPI::Position defensePositionToDefend()
{
  return BWAPI::Positions::None;
}

bool defenseHasAlarm()
{
  return false;
}

int defenseLastEnemiesAtChokeFrame()
{
  return defenseManager != nullptr ? defenseManager->lastEnemiesAtChokeFrame : 0;
}
