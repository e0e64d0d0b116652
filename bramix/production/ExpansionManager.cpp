/*
 * Each frame, decides whether to ask the base manager for another base. The scripted expansion is
 * tried first, on its exact frame; on later frames a ladder of vetoes and then approvals decides.
 * Both paths record the frame in the shared game state, and the ladder reads it back as its
 * cooldown.
 */
#include "production/ExpansionManager.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileResources.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManager.h"
#include "military/RepairerManager.h"
#include "military/WarManager.h"
#include "production/BaseManager.h"
#include "production/ConstructionManager.h"
#include "production/DebugLog.h"

#include <algorithm>

ExpansionManager::ExpansionManager(GameState* gameState, IPlayerProfileResources* playerProfileResources,
                                   BaseManager* baseManager, RepairerManager* repairerManager,
                                   ConstructionManager* constructionManager, IWarManager* warManager,
                                   DefenseManager* defenseManager)
    : gameState(gameState),
      playerProfileResources(playerProfileResources),
      baseManager(baseManager),
      repairerManager(repairerManager),
      constructionManager(constructionManager),
      warManager(warManager),
      defenseManager(defenseManager)
{
  // Checked once here, so the per-frame code can test one flag before it dereferences these
  // pointers.
  complete = gameState != nullptr && playerProfileResources != nullptr && baseManager != nullptr &&
             repairerManager != nullptr && constructionManager != nullptr && warManager != nullptr &&
             defenseManager != nullptr;
  if (!complete)
    debugLog("Invalid args to ExpansionManager()!");
}

void ExpansionManager::onFrame()
{
  decideExpansion();
}

void ExpansionManager::raiseRepairersForExpansion(RepairerManager* repairers)
{
  if (repairers == nullptr || !repairers->bunkerRepairersEnabled)
    return;
  // Taking the maximum keeps a higher number that was already wanted.
  repairers->wantedRepairers = std::max(repairers->wantedRepairers, 2u);
  repairers->expansionMode = true;
}

void ExpansionManager::decideExpansion()
{
  // playerProfile is not a constructor argument, so the flag does not cover it and it is tested on
  // each call.
  if (!complete || playerProfile == nullptr)
    return;
  const int frame = gameState->frame;
  const int bases = baseManager->baseCount + constructionManager->countPlannedExpansions(false);
  // The frame must match exactly: if a condition fails on it, this branch does not try again and
  // the ladder takes over from the next frame. Planned bases count here, so one already queued
  // beside a standing one blocks the scripted one.
  if (gameState->expansionPriority > 0 && frame == gameState->expansionFrame && defenseManager->earlyBaseAttack == 0 &&
      bases <= 1 && ownWorkers.size() >= 10)
  {
    debugLog("Scheduling the first expand");
    baseManager->expand(gameState->expansionPriority);
    gameState->lastExpansionFrame = frame;
    gameState->expansionPriority = 0;
    raiseRepairersForExpansion(repairerManager);
    gameState->expansionDone = true;
    return;
  }
  if (frame <= gameState->expansionFrame || !ladderPasses())
    return;
  debugLog("It's time to expand");
  const int army = static_cast<int>(ownWarUnits.size());
  // Priority 80 goes to the second base when at least 8 war units exist; other cases get 65.
  baseManager->expand(army >= 8 && bases == 1 ? 80 : 65);
  gameState->lastExpansionFrame = frame;
}

// Order matters: the vetoes come first, so the approvals further down cannot override them.
bool ExpansionManager::ladderPasses()
{
  const int frame = gameState->frame;
  const int sinceLast = frame - gameState->lastExpansionFrame;
  const int built = baseManager->baseCount;
  const int planned = constructionManager->countPlannedExpansions(false);
  const int bases = built + planned;
  const int workers = static_cast<int>(ownWorkers.size());
  const int army = static_cast<int>(ownWarUnits.size());
  const int minerals = playerProfile->getMinerals();
  const int gas = playerProfile->getGas();
  const auto over = [this](double f) { return playerProfileResources->hasMineralsOver(f); };

  // Danger at home, or enemies at the choke within the last 240 frames, vetoes below three built
  // bases unless minerals are over the mark.
  if ((defenseManager->alarm != 0 || frame - defenseManager->lastEnemiesAtChokeFrame <= 240) && !over(1.0) &&
      built < 3)
    return false;
  // Nothing passes in the first 120 frames after an expansion. From 120 to 719 it takes a surplus:
  // with one expansion planned, 2000 minerals or the 1.5 mark.
  if (sinceLast < 720)
  {
    if (sinceLast < 120)
      return false;
    if (!(minerals >= 2000 || (over(1.0) && planned == 0) || (over(1.5) && planned <= 1)))
      return false;
  }
  const int stage = warManager->getAttackStage();
  if (frame <= 20000 && (stage == 1 || stage == 2) && !over(0.75) && bases >= 2)
    return false;
  if (bases >= 4 && !over(1.5) && (planned >= 1 || minerals < 1260 || gas > 200))
    return false;
  // The worker count must suit the bases, planned ones included: 10 for none, 25 for one, 43 for
  // two. With three or more, 50 workers fail unless minerals are over the mark.
  if (workers <= 60 && !over(1.0) &&
      !((bases == 0 && workers >= 10) || (bases == 1 && workers >= 25) || (bases == 2 && workers >= 43)))
    return false;
  // These two exact frames pass without the army and mineral tests below, though the vetoes above
  // still apply.
  if (frame == 14000 || frame == 19000 || over(1.0))
    return true;
  if (frame < 7600 || planned > 0)
    return false;
  const bool armyReady = army >= 16 || (over(0.8) && army >= 4) || (minerals >= 820 && built <= 2 && army >= 10);
  if (armyReady && ((minerals >= 340 && sinceLast >= 1500) || (minerals >= 460 && sinceLast >= 240 && built <= 1)))
    return true;
  return minerals >= 220 && army >= 8 && built <= 1;
}
