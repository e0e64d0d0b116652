#include "military/VultureManagerLinks.h"

#include "military/DefenseManager.h"

DefenseReadings readDefenseManager()
{
  DefenseReadings readings;
  if (defenseManager != nullptr)
    readings.lastAlarmFrame = defenseManager->lastEnemiesAtChokeFrame;
  return readings;
}
