#pragma once
// Research and upgrades: on a completed, idle, landed building of the right type, with the
// requirements (a level's building, the previous level done and not in progress), charged at
// once and refunded in full on cancel. Level L + 1 costs base + factor x L, in time as in money.
#include "bwsim/Command.h"

#include <BWAPI/Error.h>
#include <BWAPI/TechType.h>
#include <BWAPI/UpgradeType.h>

namespace bwsim
{
class World;

namespace research
{
BWAPI::Error checkResearch(const World& world, int player, int unit, BWAPI::TechType tech,
                           const Budget& committed);
void research(World& world, int unit, BWAPI::TechType tech);
// The API's check (canUpgrade), by the type data.
BWAPI::Error checkUpgrade(const World& world, int player, int unit, BWAPI::UpgradeType upgrade,
                          const Budget& committed);
// The upgrade order: the API's check, then what the game asks for beyond the type data
// (a Lair for the Hydralisk upgrades, a Hive for Adrenal Glands).
BWAPI::Error checkUpgradeOrder(const World& world, int player, int unit, BWAPI::UpgradeType upgrade,
                               const Budget& committed);
void upgrade(World& world, int unit, BWAPI::UpgradeType upgrade);
BWAPI::Error checkCancelResearch(const World& world, int unit);
void cancelResearch(World& world, int unit);
BWAPI::Error checkCancelUpgrade(const World& world, int unit);
void cancelUpgrade(World& world, int unit);
int upgradeMinerals(BWAPI::UpgradeType upgrade, int level);
int upgradeGas(BWAPI::UpgradeType upgrade, int level);
int upgradeTime(BWAPI::UpgradeType upgrade, int level);
void step(World& world);
}  // namespace research
}  // namespace bwsim
