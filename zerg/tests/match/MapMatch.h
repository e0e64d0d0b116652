#pragma once
// The module started in a simulated match on a given terrain, so a test reads its map data
// and asks its placement; and the shipped maps as the simulation's terrain.
#include "module/Global.h"
#include "module/TestAI.h"

#include "bwmap/MapData.h"
#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The simulation's terrain for a map file: its walk cells, tiles, starts and resources.
inline bwsim::Terrain TerrainOf(const bwsim::MapData& map)
{
  bwsim::Terrain terrain(map.width, map.height);
  for (int wy = 0; wy < map.height * 4; ++wy)
    for (int wx = 0; wx < map.width * 4; ++wx)
      terrain.setWalkable(wx, wy, map.isWalkable(wx, wy));
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width; ++x)
    {
      terrain.setBuildable(x, y, map.isBuildable(x, y));
      terrain.setGroundHeight(x, y, map.getGroundHeight(x, y));
    }
  terrain.computeComponents();
  terrain.name = map.name;
  terrain.fileName = map.fileName;
  for (const bwsim::MapTile& start : map.startLocations)
    terrain.starts.push_back(bwsim::TileXY{start.x, start.y});
  for (const bwsim::MapResource& resource : map.resources)
  {
    BWAPI::UnitType type = BWAPI::UnitTypes::Resource_Vespene_Geyser;
    if (resource.type == "Resource_Mineral_Field")
      type = BWAPI::UnitTypes::Resource_Mineral_Field;
    else if (resource.type == "Resource_Mineral_Field_Type_2")
      type = BWAPI::UnitTypes::Resource_Mineral_Field_Type_2;
    else if (resource.type == "Resource_Mineral_Field_Type_3")
      type = BWAPI::UnitTypes::Resource_Mineral_Field_Type_3;
    terrain.resources.push_back(
        bwsim::PlacedUnit{type.getID(), {resource.tile.x, resource.tile.y}, resource.amount, resource.group});
  }
  return terrain;
}

class MapMatch
{
public:
  explicit MapMatch(bwsim::Terrain terrain, bool startUnits = true) : Match(std::move(terrain))
  {
    Me = Match.addPlayer({"me", BWAPI::Races::Zerg, -1, false, startUnits});
    Foe = Match.addPlayer({"enemy", BWAPI::Races::Terran});
    Match.setModule(Me, [this](BWAPI::Game* game) -> BWAPI::AIModule* {
      BWAPI::Broodwar = game;
      Module.reset(new TestAI());
      return Module.get();
    });
    Match.start();
  }
  ~MapMatch() { Match.end(); }

  BWAPI::Unit* FirstOwn(BWAPI::UnitType type)
  {
    for (BWAPI::Unit* unit : Match.view(Me).self()->getUnits())
      if (unit->getType() == type)
        return unit;
    return nullptr;
  }

  std::unique_ptr<TestAI> Module; // outlives the match, which does not own it
  bwsim::TestMatch Match;
  int Me = 0;
  int Foe = 0;
};
