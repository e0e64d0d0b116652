#include "core/Cache.h"

#include "production/DebugLog.h"

ICache* cache = nullptr;

Cache::Cache(GameState* gameState) : gameState(gameState)
{
  if (gameState == nullptr)
    debugLog("Invalid args to Cache()!");
  cache = this;
}

// The memo is still to be built: it keeps nothing.
void Cache::clear() {}

void Cache::setInt(int, int) {}

bool Cache::hasInt(int)
{
  return false;
}

int Cache::getInt(int)
{
  return 0;
}

void Cache::setBool(int, bool) {}

bool Cache::hasBool(int)
{
  return false;
}

bool Cache::getBool(int)
{
  return false;
}
