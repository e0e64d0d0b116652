/*
 * Asks Broodwar at each call, so the answer follows the current map once the pointer is set.
 */
#include "MapSize.h"

#include <BWAPI/Game.h>

namespace BWAPI
{
namespace detail
{
namespace
{
constexpr int largestMap = 256;
}

int mapTileWidth() { return Broodwar ? Broodwar->mapWidth() : largestMap; }
int mapTileHeight() { return Broodwar ? Broodwar->mapHeight() : largestMap; }
}  // namespace detail
}  // namespace BWAPI
