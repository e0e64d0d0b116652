/*
 * Ties the stored results to the GameState whose frame dates them, and makes the newest Cache the
 * global one.
 */
#include "core/Cache.h"

#include "core/GameState.h"
#include "production/DebugLog.h"

ICache* cache = nullptr;

Cache::Cache(GameState* gameState) : gameState(gameState)
{
  if (gameState == nullptr)
    debugLog("Invalid args to Cache()!");
  cache = this;
}

void Cache::clear()
{
  stamps.clear();
  intValues.clear();
  boolValues.clear();
}

int Cache::currentFrame() const
{
  return gameState != nullptr ? gameState->frame : 0;
}
