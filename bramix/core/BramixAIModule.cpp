/*
 * Turns the host's callbacks into calls on the MainManager, gated by started. onStart either
 * refuses the match or prepares the terrain and then builds the manager, so the other callbacks
 * may use mainManager without a null check. onFrame sets the shared frame clock before anything
 * reads it.
 */
#include "core/BramixAIModule.h"

#include "core/Chat.h"
#include "core/GameState.h"
#include "core/MainManager.h"
#include "core/PlayerProfile.h"
#include "military/IUnitAgent.h"
#include "production/WorkerManager.h"

#include <BWTA.h>

using namespace BWAPI;

namespace
{
constexpr int LossCheckPeriod = 120;

// Ctrl with a digit: the first digit held, from '1', sets the local speed.
constexpr int SpeedKeys[][2] = {{K_1, 0}, {K_2, 6}, {K_3, 12}, {K_4, 18}, {K_5, -1}, {K_6, -1}, {K_7, 256}};
}  // namespace

bramixAIModule::~bramixAIModule()
{
  // Both refusals in onStart clear started before a manager is made, so there is something to
  // delete only when it is still true.
  if (started)
    delete mainManager;
}

void bramixAIModule::onStart()
{
  started = true;
  if (Broodwar->isReplay())
  {
    started = false;
    return;
  }
  sendChat("gl & hf by %s", "bramix bot ver 2.26");
  if (Broodwar->self()->getRace() != Races::Terran)
  {
    sendChatError("the AI currently only supports the Terran race!");
    started = false;
    return;
  }
  Broodwar->setLatCom(false);
  Broodwar->setCommandOptimizationLevel(1);
  Broodwar->setFrameSkip(2);
  // BWTA must read the map before it can analyze it, and the managers, which query regions and
  // base locations, are built only afterwards.
  BWTA::readMap();
  BWTA::analyze();
  mainManager = new MainManager();
  ggSent = false;
  lastEndFrame = 0;
  mainManager->onStart();
}

void bramixAIModule::onFrame()
{
  if (!started)
    return;
  // The clock follows the game even while the work is skipped.
  gameState->frame = Broodwar->getFrameCount();
  if (Broodwar->isReplay() || Broodwar->isPaused())
    return;
  if (gameState->frame == gameState->lastProcessedFrame)
    return;
  gameState->lastProcessedFrame = gameState->frame;

  // The module concedes only by leaving, at the check after the one that said so.
  if (gameState->frame % LossCheckPeriod == 0 && playerProfile->isGameLost())
  {
    // A loss seen at frame 2400 sends the message, and the check at 2520 leaves if the game still
    // counts as lost. A recovery in between does not clear ggSent.
    if (ggSent)
    {
      Broodwar->leaveGame();
      return;
    }
    ggSent = true;
    sendChat("good game! you win!");
  }
  if (Broodwar->getKeyState(K_CONTROL))
    readSpeedKeys();
  mainManager->onFrame();
  frameHook();
  updateUnitAgents();
}

void bramixAIModule::readSpeedKeys()
{
  for (const auto& [key, speed] : SpeedKeys)
    if (Broodwar->getKeyState(key))
    {
      Broodwar->setLocalSpeed(speed);
      return;
    }
}

void bramixAIModule::onEnd(bool)
{
  // A second call in the same frame is dropped, so the managers do not run their end work twice.
  if (!started || gameState->frame == lastEndFrame)
    return;
  lastEndFrame = gameState->frame;
  mainManager->onGameEnd();
}

void bramixAIModule::onUnitShow(Unit* unit)
{
  if (started)
    mainManager->onUnitShow(unit);
}

void bramixAIModule::onUnitHide(Unit* unit)
{
  if (started)
    mainManager->onUnitHide(unit);
}

void bramixAIModule::onUnitDestroy(Unit* unit)
{
  if (started)
    mainManager->onUnitDestroy(unit);
}

void bramixAIModule::onUnitRenegade(Unit* unit)
{
  if (started)
    mainManager->removeUnitAgent(unit);
}

void bramixAIModule::onUnitComplete(Unit* unit)
{
  if (started)
    mainManager->onUnitComplete(unit);
}
