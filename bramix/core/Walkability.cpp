#include "core/Walkability.h"

#include "production/StandIn.h"

int* walkabilityGrid = nullptr;
int walkabilityWidth = 0;
int walkabilityHeight = 0;
char walkabilityFilePath[1000] = "";

// The cache and its file are still to be built: nothing is known, read or written.
void walkabilityFileName() {}

bool isWalkableTile(int*, int, int)
{
  return false;
}

bool isWalkablePosition(int px, int py)
{
  return isWalkableTile(walkabilityGrid, px / 32, py / 32);
}

void loadWalkability(int*) {}

void saveWalkability(int*)
{
  BRAMIX_STAND_IN_TRACE();
}
