// The library's one export, and the seeding of the C library generator when it loads.
#include "module/AIModule.h"
#include "module/Seed.h"

#include <BWAPI.h>

#include <cstdlib>

namespace
{
const bool seeded = (std::srand(ostrevan::startSeed()), true);
}

extern "C" BWAPI_MODULE_EXPORT BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new ostrevan::AIModule(game);
}
