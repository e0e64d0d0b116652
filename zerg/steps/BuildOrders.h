#pragma once
// The compiled-in build orders, chosen by the enemy's race at match start. The tables join
// with the unit steps; until then every list is empty.
#include "steps/CustomStep.h"

#include <BWAPI.h>

extern StepList EmptyBuildOrder;
extern StepList DefaultBuildOrder;
extern StepList VersusZergBuildOrder;
extern StepList VersusTerranBuildOrder;
extern StepList VersusProtossBuildOrder;

// The list for the enemy's race, Zerg compared first; any other race gets the default.
const StepList& SelectBuildOrder(BWAPI::Race enemyRace);
