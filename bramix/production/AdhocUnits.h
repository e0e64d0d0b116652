#pragma once
// The unit selections the ad-hoc rules share: buildings by type, idle ones, counts.
#include "core/UnitGroup.h"
#include "core/UnitListRegistry.h"

#include <BWAPI.h>

namespace adhoc
{
// Own buildings of the type in any state, unfinished ones included.
inline UnitGroup owned(BWAPI::UnitType type)
{
  return ownBuildings.ofType(type);
}

inline UnitGroup completed(BWAPI::UnitType type)
{
  return ownCompletedBuildings.ofType(type);
}

inline int countOwned(BWAPI::UnitType type)
{
  return static_cast<int>(ownBuildings.ofType(type).size());
}

inline int countUnits(BWAPI::UnitType type)
{
  return static_cast<int>(ownUnits.ofType(type).size());
}

// The units of the group whose training queue is empty.
inline UnitGroup withEmptyQueue(const UnitGroup& group)
{
  UnitGroup idle;
  for (BWAPI::Unit* unit : group)
    if (unit->getTrainingQueue().empty())
      idle.push_back(unit);
  return idle;
}

inline UnitGroup landed(const UnitGroup& group)
{
  UnitGroup kept;
  for (BWAPI::Unit* unit : group)
    if (!unit->isLifted())
      kept.push_back(unit);
  return kept;
}

// Neither researching nor (unless allowed) upgrading.
inline UnitGroup notWorking(const UnitGroup& group, bool upgradingAllowed = false)
{
  UnitGroup idle;
  for (BWAPI::Unit* unit : group)
    if (!unit->isResearching() && (upgradingAllowed || !unit->isUpgrading()))
      idle.push_back(unit);
  return idle;
}

// Completed production buildings of the type with nothing in training.
inline UnitGroup idleProducers(BWAPI::UnitType type)
{
  return withEmptyQueue(completed(type));
}
}  // namespace adhoc
