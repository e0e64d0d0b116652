// The current map's size in build tiles, as the position types test against it.
#pragma once

namespace BWAPI
{
namespace detail
{
// Broodwar's map; with no game, the largest map the game allows (256 x 256 tiles).
int mapTileWidth();
int mapTileHeight();
}  // namespace detail
}  // namespace BWAPI
