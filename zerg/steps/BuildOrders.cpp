#include "steps/BuildOrders.h"

using namespace BWAPI;

StepList EmptyBuildOrder;
StepList DefaultBuildOrder;
StepList VersusZergBuildOrder;
StepList VersusTerranBuildOrder;
StepList VersusProtossBuildOrder;

const StepList& SelectBuildOrder(BWAPI::Race enemyRace)
{
  if (enemyRace == Races::Zerg)
    return VersusZergBuildOrder;
  if (enemyRace == Races::Terran)
    return VersusTerranBuildOrder;
  if (enemyRace == Races::Protoss)
    return VersusProtossBuildOrder;
  return DefaultBuildOrder;
}
