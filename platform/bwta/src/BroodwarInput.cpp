/*
 * Copies the running game's terrain, start locations, resources and neutral buildings into plain
 * data that the analysis can use without calling the game. Resource units are kept in a parallel
 * list, so a result can be traced back to its unit.
 */
#include "BroodwarInput.h"

#include <BWAPI/Game.h>
#include <BWAPI/Unit.h>
#include <BWAPI/UnitType.h>

namespace BWTA::detail
{
namespace
{

void addResources(MapReading& out, const std::set<BWAPI::Unit*>& units, bool geyser)
{
  // The set is ordered by pointer, so the order of resources carries no meaning of its own.
  for (BWAPI::Unit* u : units)
  {
    const BWAPI::UnitType type = u->getInitialType();
    ResourceInput r;
    r.geyser = geyser;
    r.tile = {u->getInitialTilePosition().x(), u->getInitialTilePosition().y()};
    r.tileWidth = type.tileWidth();
    r.tileHeight = type.tileHeight();
    r.amount = u->getInitialResources();
    r.group = u->getResourceGroup();
    // Taken before the push, so the id is the index of this unit in out.units.
    r.id = static_cast<int>(out.units.size());
    out.units.push_back(u);
    out.input.resources.push_back(r);
  }
}

} // namespace

bool readBroodwar(MapReading& out)
{
  BWAPI::Game* game = BWAPI::Broodwar;
  if (!game)
    return false;
  // Drops an earlier reading; without a game the caller's data stays as it was.
  out = MapReading();
  TerrainInput& in = out.input;
  in.resize(game->mapWidth(), game->mapHeight());
  // Walkability is finer than tiles, 4 x 4 cells each: a map 128 tiles wide has rows of 512.
  for (int y = 0; y < 4 * in.height; ++y)
    for (int x = 0; x < 4 * in.width; ++x)
      in.walkable[static_cast<std::size_t>(y) * 4 * in.width + x] = game->isWalkable(x, y);
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x)
    {
      // False leaves buildings out of the answer; neutral ones are gathered as blockers below.
      in.buildable[static_cast<std::size_t>(y) * in.width + x] = game->isBuildable(x, y, false);
      in.groundHeight[static_cast<std::size_t>(y) * in.width + x] =
          static_cast<std::uint8_t>(game->getGroundHeight(x, y));
    }
  for (const BWAPI::TilePosition& s : game->getStartLocations())
    in.startLocations.push_back({s.x(), s.y()});
  addResources(out, game->getStaticMinerals(), false);
  addResources(out, game->getStaticGeysers(), true);
  for (BWAPI::Unit* u : game->getStaticNeutralUnits())
  {
    const BWAPI::UnitType type = u->getInitialType();
    // Resources were added above and bring their own margin.
    if (!type.isBuilding() || type.isResourceContainer())
      continue;
    in.blockers.push_back({{u->getInitialTilePosition().x(), u->getInitialTilePosition().y()},
                           type.tileWidth(), type.tileHeight()});
  }
  return true;
}

} // namespace BWTA::detail
