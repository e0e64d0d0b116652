/*
 * Answers questions about the player's minerals and gas from two sources. The lifetime totals come
 * from the game's counters and go through the global cache, while the threshold tests read the
 * current stock from the profile on each call. The factor scales a threshold, so callers can be
 * stricter or looser with the same constant.
 */
#include "core/PlayerProfileResources.h"

#include "core/Cache.h"
#include "core/PlayerProfile.h"

#include <BWAPI.h>

namespace
{
// Both totals are stored in the same cache, so the two keys must differ.
constexpr int MineralsTotalKey = 6;
constexpr int GasTotalKey = 7;
constexpr double MineralsOver = 1200.0;
constexpr double MineralsUnder = 240.0;
constexpr double GasOver = 600.0;
constexpr int LowGas = 120;
}  // namespace

PlayerProfileResources::PlayerProfileResources(IPlayerProfile* profile) : profile(profile) {}

// The totals ask the game three times each, so they are worked out once a frame.
int PlayerProfileResources::getMineralsTotal()
{
  if (cache->hasInt(MineralsTotalKey))
    return cache->getInt(MineralsTotalKey);
  BWAPI::Player* self = profile->getPlayer();
  // Repairs are taken off and refunds added back: 5000 gathered, 200 repaired and 100 refunded
  // give 4900.
  const int total = self->gatheredMinerals() - self->repairedMinerals() + self->refundedMinerals();
  cache->setInt(MineralsTotalKey, total);
  return total;
}

int PlayerProfileResources::getGasTotal()
{
  if (cache->hasInt(GasTotalKey))
    return cache->getInt(GasTotalKey);
  BWAPI::Player* self = profile->getPlayer();
  const int total = self->gatheredGas() - self->repairedGas() + self->refundedGas();
  cache->setInt(GasTotalKey, total);
  return total;
}

bool PlayerProfileResources::hasMineralsOver(double factor)
{
  return static_cast<double>(profile->getMinerals()) >= factor * MineralsOver;
}

bool PlayerProfileResources::hasMineralsUnder(double factor)
{
  // Strictly below: with factor 0.5 the limit is 120, so 119 passes and 120 does not.
  return static_cast<double>(profile->getMinerals()) < factor * MineralsUnder;
}

bool PlayerProfileResources::hasGasOver(double factor)
{
  return static_cast<double>(profile->getGas()) >= factor * GasOver;
}

bool PlayerProfileResources::isLowOnGas()
{
  return profile->getGas() < LowGas;
}
