#include "core/WorkerProducer.h"

#include "production/StandIn.h"

WorkerProducer::WorkerProducer(GameState* gameState, IPlayerProfileResources* playerProfileResources,
                               BaseManager* baseManager, WorkerManager* workerManager,
                               BuildOrderManager* buildOrderManager)
    : gameState(gameState),
      playerProfileResources(playerProfileResources),
      baseManager(baseManager),
      workerManager(workerManager),
      buildOrderManager(buildOrderManager)
{
}

// The two rules are still to be built: no SCV is queued.
void WorkerProducer::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}

void WorkerProducer::enable()
{
  enabled = true;
}

void WorkerProducer::disable()
{
  enabled = false;
}

void WorkerProducer::setPriority(int newPriority)
{
  priority = newPriority;
}
