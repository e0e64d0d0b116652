// The library's one export.
#include "module/TestAI.h"

#include <BWAPI.h>

extern "C" BWAPI_MODULE_EXPORT BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new TestAI();
}
