/*
 * Copies the defense manager's position and alarm state into one value, taking the position only
 * while there is one to defend.
 */
#include "military/VultureManagerLinks.h"

#include "military/DefenseManager.h"

DefenseReadings readDefenseManager()
{
  DefenseReadings readings;
  if (defenseManager == nullptr)
    return readings;
  readings.hasPositionToDefend = defenseManager->hasPositionToDefend();
  if (readings.hasPositionToDefend)
    readings.positionToDefend = defenseManager->_getPositionToDefend();
  readings.alarm = defenseManager->alarm != 0;
  readings.lastAlarmFrame = defenseManager->lastEnemiesAtChokeFrame;
  return readings;
}
