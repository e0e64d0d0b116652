#include "production/BaseManager.h"

#include "core/GameState.h"
#include "military/Random.h"
#include "production/StandIn.h"

#include <BWTA.h>

BaseManager* baseManager = nullptr;

BaseManager::BaseManager(GameState* gameState, ConstructionManager* constructionManager,
                         IPlayerProfileExt* playerProfileExt)
{
  if (gameState == nullptr || constructionManager == nullptr || playerProfileExt == nullptr)
  {
    debugLog("Invalid arg passed in calling BaseManager()!");
    return;
  }
  this->gameState = gameState;
  this->constructionManager = constructionManager;
  this->playerProfileExt = playerProfileExt;
  baseManager = this;
}

void BaseManager::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void BaseManager::refreshBases()
{
  BRAMIX_STAND_IN_TRACE();
}

void BaseManager::onRemoveUnit(BWAPI::Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}

void BaseManager::setBaseLocationFrame(BWTA::BaseLocation* location, int frame)
{
  baseLocationFrames[location] = frame == -1 ? gameState->frame : frame;
}

BWTA::BaseLocation* BaseManager::getRandomBaseToScan()
{
  const std::set<BWTA::BaseLocation*>& locations = BWTA::getBaseLocations();
  BWTA::BaseLocation* candidate = nullptr;
  while (randomInt(40) != 0)
  {
    if (locations.empty())
      continue;
    // Walk from the first location, stopping at each with chance 1/40, round and round.
    auto pick = locations.begin();
    while (randomInt(40) != 0)
      if (++pick == locations.end())
        pick = locations.begin();
    candidate = gameState->frame - baseLocationFrames[*pick] > 2400 ? *pick : nullptr;
  }
  return candidate;
}
