// The library's one export.
#include "core/BramixAIModule.h"

#include <BWAPI.h>

#include <new>

extern "C" BWAPI_MODULE_EXPORT BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  // When the module object itself cannot be allocated, the caller gets null.
  return new (std::nothrow) bramixAIModule();
}
