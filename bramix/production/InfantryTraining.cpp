// Infantry trained straight in every idle Barracks, outside the plan: Firebats against many
// Zerglings, now and then a Medic once healing is researched, else Marines.
#include "production/BuildOrderManager.h"

#include "core/EnemyWarManagerStrategy.h"
#include "core/PlayerProfile.h"
#include "core/UnitFilterIds.h"
#include "core/UnitListRegistry.h"
#include "military/Random.h"
#include "production/DebugLog.h"

using namespace BWAPI;

namespace
{
constexpr int TrainingQueueAttribute = 36;
}  // namespace

// One type is chosen per call and given to the whole idle group, so these Barracks are all asked
// for the same unit. Marine stays the choice when neither branch below applies.
bool BuildOrderManager::trainInfantryManually()
{
  if (gameState == nullptr)
    return true;
  const UnitGroup idle = ownCompletedBuildings(BarracksFilter).exclude(LiftedFilter)(TrainingQueueAttribute, "<", 1);
  const int gas = playerProfile->getGas();
  const bool academy = !ownCompletedBuildings(AcademyFilter).empty();
  UnitType type = UnitTypes::Terran_Marine;
  // With the type allowed, 11 Zerglings, exactly 125 gas, a finished Academy and 3 Firebats pass
  // this test; 10 Zerglings fall through. The Medic branch wants more than 125 gas, at least 5
  // Marines and Firebats that are not loaded, and Optical Flare or Restoration researched. Its
  // one-in-four draw is made only after the Firebat is refused.
  if (enemyWarManagerStrategy->getEnemyUnitCount(UnitTypes::Zerg_Zergling) > 10 && gas >= 125 && academy &&
      ownUnits(FirebatFilter).size() < 4 && ::buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Firebat))
    type = UnitTypes::Terran_Firebat;
  else if (oneIn(4) &&
           (playerProfile->hasResearched(TechTypes::Optical_Flare) ||
            playerProfile->hasResearched(TechTypes::Restoration)) &&
           gas > 125 && academy && ownUnits(MarineFilter, FirebatFilter).exclude(LoadedFilter).size() >= 5 &&
           ::buildOrderManager->isUnitTypeAllowed(UnitTypes::Terran_Medic))
    type = UnitTypes::Terran_Medic;
  debugLog("training a %s manually", type == UnitTypes::Terran_Firebat ? "Firebat"
                                     : type == UnitTypes::Terran_Medic ? "Medic"
                                                                       : "Marine");
  idle.train(type);
  return true;
}
