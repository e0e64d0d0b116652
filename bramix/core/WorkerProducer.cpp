/*
 * Queues workers through the build order manager on a frame timer, by two separate rules. The
 * top-up rule follows enable, disable and setPriority, which only store values for the next due
 * onFrame to read. The automatic rule ignores that switch and runs once the configured start frame
 * is reached.
 */
#include "core/WorkerProducer.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileResources.h"
#include "production/BaseManager.h"
#include "production/BuildOrderManager.h"
#include "production/WorkerManager.h"

#include <BWAPI.h>

namespace
{
constexpr int Period = 120;
constexpr int TopUpPeriod = 160;
constexpr int AutomaticPriority = 65;
}  // namespace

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

void WorkerProducer::onFrame()
{
  const int frame = gameState->frame;
  if (frame % Period != 0)
    return;
  // Only multiples of 120 get this far, so both periods must divide the frame: the top-up runs
  // every 480 frames, not every 160.
  if (enabled && frame % TopUpPeriod == 0)
  {
    const BWAPI::UnitType worker = playerProfile->getWorkerType();
    const int wanted = workerManager->wantedWorkerCount;
    if (buildOrderManager->getPlannedCount(worker, 0) < wanted)
      buildOrderManager->build(wanted, worker, priority, BWAPI::TilePositions::None);
  }
  if (frame < gameState->autoMaintainWorkerCountStartTime)
    return;
  // With money to spare, no more workers than one base needs.
  int count = 32;
  // While hasMineralsOver(2.0) is false, three or more bases ask for 75 and two for 50; one base
  // or none stays at 32.
  if (!playerProfileResources->hasMineralsOver(2.0))
  {
    if (baseManager->baseCount > 2)
      count = 75;
    else if (baseManager->baseCount == 2)
      count = 50;
  }
  buildOrderManager->buildAtPriorityOnly(count, BWAPI::UnitTypes::Terran_SCV, AutomaticPriority,
                                         BWAPI::TilePositions::None);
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
