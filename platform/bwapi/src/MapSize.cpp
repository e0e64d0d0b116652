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

int mapTileWidth() { return Broodwar != nullptr ? Broodwar->mapWidth() : largestMap; }
int mapTileHeight() { return Broodwar != nullptr ? Broodwar->mapHeight() : largestMap; }
}  // namespace detail
}  // namespace BWAPI
