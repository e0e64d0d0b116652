/*
 * Decides at fixed intervals whether to spend a Scanner Sweep, and on what. onFrame calls
 * chooseScan, which picks a random base or the enemy's main base, and both paths end in castScan,
 * where a scanner with enough energy is found. A successful cast is what records a base as
 * scanned, so a failed one is tried again at a later decision.
 */
#include "core/SweepScanManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/UnitGroup.h"
#include "core/UnitListRegistry.h"
#include "military/Random.h"
#include "production/BaseManager.h"

#include <BWTA.h>

using namespace BWAPI;

namespace
{
// A multiple of DecisionPeriod (80 times 96), so the first decision falls on this very frame.
constexpr int FirstDecisionFrame = 7680;
constexpr int DecisionPeriod = 96;
constexpr int EnemyBasePause = 1200;
constexpr int RandomBaseChance = 31;  // in 100
constexpr int FirstScanEnergy = 50;
// A sweep costs 50 energy, so after the first scan a station keeps at least 100, enough for two
// casts by UnitGroup::scanCloakedEnemies, which asks for only 50.
constexpr int ScanEnergy = 150;
constexpr int Scatter = 300;
}  // namespace

SweepScanManager::SweepScanManager()
{
  setName("Sweep Scan Manager");
}

void SweepScanManager::onFrame()
{
  const int frame = gameState->frame;
  if (frame >= FirstDecisionFrame && frame % DecisionPeriod == 0)
    chooseScan();
}

void SweepScanManager::chooseScan()
{
  // Until a first scan has succeeded, the enemy's main base is the only choice.
  if (!noScanYet && randomInt(100) < RandomBaseChance)
  {
    scanRandomBase();
    return;
  }
  scanEnemyBase();
}

void SweepScanManager::scanEnemyBase()
{
  const int frame = gameState->frame;
  if (frame - lastEnemyBaseScanFrame < EnemyBasePause)
    return;
  const TilePosition base = enemyProfile->getEnemyStartLocation();
  if (base == TilePositions::None)
    return;
  // A base already in sight needs no sweep, yet the pause restarts as if it had been scanned.
  if (Broodwar->isVisible(base))
  {
    lastEnemyBaseScanFrame = frame;
    return;
  }
  if (castScan(base.x() * 32, base.y() * 32))
  {
    noScanYet = false;
    lastEnemyBaseScanFrame = frame;
  }
}

void SweepScanManager::scanRandomBase()
{
  BWTA::BaseLocation* base = baseManager->getRandomBaseToScan();
  if (base == nullptr)
  {
    // The fallback still obeys EnemyBasePause, so this decision may end without a scan.
    scanEnemyBase();
    return;
  }
  const Position at = base->getPosition();
  if (castScan(at.x(), at.y()))
    baseManager->setBaseLocationFrame(base, gameState->frame);
}

bool SweepScanManager::castScan(int x, int y)
{
  const UnitGroup scanners =
      ownCompletedBuildings(148)(3, ">=", noScanYet ? FirstScanEnergy : ScanEnergy);
  if (scanners.empty())
    return false;
  Unit* scanner = scanners.last();
  // Sign and size are drawn separately for each axis, so the sweeps spread over a square around
  // the point and do not land on the same spot each time.
  const int signY = randomInt(2) == 0 ? -1 : 1;
  const int offsetY = randomInt(Scatter);
  const int signX = randomInt(2) == 0 ? -1 : 1;
  const int offsetX = randomInt(Scatter);
  scanner->useTech(TechTypes::Scanner_Sweep, Position(x + signX * offsetX, y + signY * offsetY));
  noScanYet = false;
  return true;
}
