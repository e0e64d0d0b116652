#pragma once
// The classes that still stand in for their real versions (here, in military/ and the parts of
// core/ still to be built) answer as at a match start and act on nothing; their frame steps,
// starts and unit events leave a trace line naming the operation, which is all tests can see of
// them. Each goes when its real version comes.
#include "production/DebugLog.h"

#define BRAMIX_STAND_IN_TRACE() debugLog("stand-in %s", __PRETTY_FUNCTION__)
