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

int mapTileWidth() { return largestMap; }
int mapTileHeight() { return largestMap; }
}  // namespace detail
}  // namespace BWAPI
