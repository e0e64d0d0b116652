/*
 * Decides every 48 frames which Bunkers to fill, keep or empty. onFrame first rules out the phases
 * of the match in which Bunkers are left alone, then manageBunkers picks the infantry that can be
 * spared and goes through the Bunkers one by one. A Bunker away from home ground and from enemies
 * is emptied and remembered in unloadedBunkers, which keeps later passes from filling it again.
 * The outcome goes to the global bunkerLoadingActive.
 */
#include "core/BunkerManager.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitGroup.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManager.h"
#include "military/Random.h"
#include "military/WarManager.h"
#include "military/WarManagerStrategy.h"
#include "production/DebugLog.h"

#include <BWTA.h>

using namespace BWAPI;

int bunkerLoadingActive = 0;

namespace
{
constexpr int PassPeriod = 48;
constexpr int MassAttackFreeFrame = 9000;
constexpr int AttackTargetReach = 320;
constexpr int AlarmHold = 1080;
constexpr int FewWarUnits = 20;
constexpr int KeptEmptyReach = 224;
constexpr int DefendedTileReach = 320;
constexpr int MineralReach = 448;
constexpr int RandomUnloadFrame = 10000;
constexpr int Capacity = 4;
constexpr int LoadedEnough = 12;
constexpr int LoadedAll = 16;
constexpr int ArrivingReach = 64;
constexpr int EnterReach = 96;

// The top-left corner in pixels, at 32 to a tile: tile (10, 20) gives (320, 640).
Position cornerOf(TilePosition tile)
{
  return Position(tile.x() * 32, tile.y() * 32);
}
}  // namespace

BunkerManager::BunkerManager(IPlayerProfileExt* playerProfileExt, IWarManagerStrategy* warManagerStrategy)
    : playerProfileExt(playerProfileExt), warManagerStrategy(warManagerStrategy)
{
  setName("Bunker Manager");
}

BunkerManager::~BunkerManager()
{
  unloadedBunkers.clear();
  bunkerLoadingActive = 0;  // its match is over: no Bunker is being filled
}

void BunkerManager::onFrame()
{
  const int frame = gameState->frame;
  if (frame % PassPeriod != 0)
    return;
  // Cleared before the early returns below, so a pass that does nothing cannot leave the flag of
  // an older one standing.
  bunkerLoadingActive = 0;
  if (warManager->isTargetUnknown() || gameState->rush != 0)
    return;
  // In attack mode 1 the Bunkers are left alone during stage 1, and during stage 2 up to and
  // including frame 9000.
  if (warManager->getAttackMode() == 1)
  {
    const int stage = warManager->getAttackStage();
    if (stage == 1 || (stage == 2 && frame <= MassAttackFreeFrame))
      return;
  }
  bunkerLoadingActive = manageBunkers(ownCompletedBuildings(164));
}

bool BunkerManager::manageBunkers(const UnitGroup& bunkers)
{
  const int frame = gameState->frame;
  const UnitGroup infantry = ownUsableUnits(90, 102);
  UnitGroup candidates = infantry(38, 11).exclude(41, 13, 14);
  if (warManagerStrategy->isBionic(true))
  {
    const std::vector<std::pair<int, int>> targets = warManager->getAttackPositions();
    const int index = warManager->getAttackPositionIndex();
    // Infantry near the attack target stays there.
    if (index >= 0 && static_cast<std::size_t>(index) < targets.size())
      candidates = candidates.outsideRadius(AttackTargetReach, targets[index].first * 32, targets[index].second * 32);
  }

  // Two thresholds: from 12 on, distant infantry is no longer called in and only men already
  // beside a Bunker enter; from 16 on, no Bunker is filled at all.
  const int loaded = static_cast<int>(infantry(41).size());
  bool skipLoading = loaded >= LoadedAll;
  const bool enoughLoaded = loaded >= LoadedEnough;
  if (!skipLoading)
  {
    // An alarm at the choke point stops the filling for 1080 frames unless the bionic army is
    // ready: one at frame 5000 counts through frame 6080. A value of 0 or less means there was no
    // alarm.
    const int alarm = defenseManager->lastEnemiesAtChokeFrame;
    skipLoading = (alarm > 0 && frame - alarm <= AlarmHold && !warManagerStrategy->isBionicArmyReady()) ||
                  (warManagerStrategy->isBionic(true) && warManager->getAttackStage() >= 1 &&
                   ownWarUnits.size() < FewWarUnits);
  }

  Player* self = playerProfile->getPlayer();
  // Six tiles of 32 pixels with the range upgrade, five without it.
  const int enemyReach = self->getUpgradeLevel(UpgradeTypes::U_238_Shells) > 0 ? 192 : 160;
  const Position checkpoint = warManager->getAttackCheckpoint();
  BWTA::Chokepoint* chokepoint = gameState->currentDefenseChokepoint();
  bool result = false;
  for (Unit* bunker : bunkers)
  {
    const Position at = bunker->getPosition();
    const bool nearCheckpoint = bunker->getDistance(checkpoint) <= KeptEmptyReach;
    const bool nearChokepoint = chokepoint != nullptr && bunker->getDistance(chokepoint->getCenter()) <= KeptEmptyReach;
    // Looking up a Bunker not seen before adds it with false, so it counts as not emptied. One
    // marked true is passed over until the checkpoint or the defended choke point lies within 224
    // pixels of it; an enemy nearby does not lift the mark.
    if (unloadedBunkers[bunker])
    {
      if (!nearCheckpoint && !nearChokepoint)
        continue;
      unloadedBunkers.erase(bunker);
    }

    BWTA::Region* region = BWTA::getRegion(bunker->getTilePosition());
    BWTA::BaseLocation* natural = playerProfileExt->getNaturalExpansion();
    const TilePosition defendedTile = gameState->defenseChokepointTile;
    // One of these reasons is enough to keep a Bunker manned. Both region tests demand a non-null
    // region, since two null pointers would otherwise compare as equal.
    const bool atHome = (region != nullptr && region == playerProfileExt->getHomeRegion()) ||
                        (region != nullptr && natural != nullptr && natural->getRegion() == region) ||
                        (defendedTile != TilePositions::None &&
                         bunker->getDistance(cornerOf(defendedTile)) < DefendedTileReach) ||
                        nearCheckpoint || nearChokepoint || anyWithin(mineralFields, MineralReach, at) ||
                        anyWithin(enemyUnits, enemyReach, at);
    if (!atHome)
    {
      // A forward Bunker nothing threatens: its infantry serves better with the army.
      unloadedBunkers[bunker] = true;
      bunker->unloadAll();
      continue;
    }

    const int inside = static_cast<int>(bunker->getLoadedUnits().size());
    // The candidates must be empty, or the men let out could be replaced in the next pass.
    if (frame >= RandomUnloadFrame && inside > 0 && randomInt(1000) == 0 && candidates.empty() &&
        !anyWithin(enemyUnits, enemyReach, at))
    {
      bunker->unloadAll();
      debugLog("Randomly unloading a bunker");
      continue;
    }
    if (skipLoading || inside >= Capacity)
      continue;

    // Set once a Bunker has room and filling is allowed, even if no candidate is then given an
    // order.
    result = true;
    const TilePosition tile = bunker->getTilePosition();
    const Position corner = cornerOf(tile);
    const int incoming = static_cast<int>(infantry(47).atTile(2, tile.x(), tile.y()).size()) +
                         infantry(38).countInRadius(ArrivingReach, corner.x(), corner.y(), false);
    BWTA::Region* bunkerRegion = BWTA::getRegion(at);
    // k starts at the men inside and rises with each candidate looked at, so a Bunker holding one
    // man considers at most three.
    int k = inside;
    for (Unit* unit : candidates)
    {
      if (k >= Capacity)
        break;
      // Men within 96 pixels enter directly; those farther off attack-move to the corner, and a
      // later pass can send them in. With one man inside and two incoming, the first distant
      // candidate is called (1 + 2 < 4) and the second is not (2 + 2 = 4).
      if (gameState->defenseState != 0 && BWTA::getRegion(unit->getPosition()) != bunkerRegion)
      {
        // Under defence nobody leaves his region for a Bunker.
      }
      else if (unit->getDistance(bunker) <= EnterReach)
        unit->rightClick(bunker);
      else if (k + incoming < Capacity && !enoughLoaded)
        unit->attack(corner);
      ++k;
    }
  }
  return result;
}
