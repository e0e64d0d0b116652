#pragma once
// The compiled-in build orders, built when the library loads. Each is a null-terminated table
// of steps and a list holding the same step objects: installing a list copies its pointers, so
// the walk consumes the table's own steps. Nested steps are templates, only ever cloned.
#include "steps/CustomStep.h"

#include <BWAPI.h>

extern StepList EmptyBuildOrder;
extern StepList DefaultBuildOrder;
extern StepList MutaliskBuildOrder;
extern StepList VersusTerranBuildOrder;
extern StepList SunkenDefenceBuildOrder;
extern StepList LurkerOnlyBuildOrder;
extern StepList VersusProtossBuildOrder;
extern StepList VersusZergBuildOrder;

// The list for the enemy's race, Zerg compared first; any other race gets the default.
const StepList& SelectBuildOrder(BWAPI::Race enemyRace);
