/*
 * Builds the two-base terrain, turns module callbacks into text entries, and sets up a match in
 * which one player's module is such a recorder. The recorder is attached before the match starts,
 * while the money is written into the world afterwards. Tests then place units by tile, find them
 * through the player's view and read back one unit's entries by its id.
 */
#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>

namespace bwsim::test
{
Terrain twoBaseMap(int fieldAmount)
{
  Terrain t(64, 64);
  // For the start (8, 8) the fields run from (5, 4) to (14, 4) for i = 0 to 3 and from (5, 3) to
  // (14, 3) for i = 4 to 7; the geyser lands at (0, 8), on the map's left edge.
  for (TileXY start : {TileXY{8, 8}, TileXY{50, 50}})
  {
    int group = start.x == 8 ? 0 : 1;
    t.starts.push_back(start);
    // Fields (2 x 1 tiles) in two rows, the nearer three tiles above the depot.
    for (int i = 0; i < 8; ++i)
      t.resources.push_back(PlacedUnit{BWAPI::UnitTypes::Resource_Mineral_Field.getID(),
                                       {start.x - 3 + (i % 4) * 3, start.y - 4 - (i / 4)}, fieldAmount, group});
    t.resources.push_back(
        PlacedUnit{BWAPI::UnitTypes::Resource_Vespene_Geyser.getID(), {start.x - 8, start.y}, 5000, group});
  }
  return t;
}

void Recorder::onFrame()
{
  log.push_back("frame:" + std::to_string(game ? game->getFrameCount() : -1));
}

void Recorder::unit(const char* name, BWAPI::Unit* u)
{
  log.push_back(std::string(name) + ":" + std::to_string(u->getID()));
  readings.push_back(std::string(name) + ":" + std::to_string(u->getID()) + ":" + u->getType().getName() + ":" +
                     std::to_string(u->getPlayer()->getID()) + ":" + (u->exists() ? "1" : "0"));
}

void attach(TestMatch& m, int player, Recorder& recorder)
{
  m.setModule(player, [&recorder](BWAPI::Game* g) {
    recorder.game = g;
    return &recorder;
  });
}

Scene::Scene(BWAPI::Race race, int minerals, int gas) : m(twoBaseMap())
{
  me = m.addPlayer({"me", race});
  enemy = m.addPlayer({"enemy", BWAPI::Races::Terran});
  attach(m, me, rec);
  m.start();
  m.world().player(me).minerals = minerals;
  m.world().player(me).gas = gas;
}

BWAPI::Unit* Scene::place(BWAPI::UnitType type, int tx, int ty, bool completed)
{
  int id = m.placeAtTile(me, type, tx, ty, completed);
  m.step();
  return v().getUnit(id);
}

BWAPI::Unit* Scene::first(BWAPI::UnitType type)
{
  for (BWAPI::Unit* u : v().self()->getUnits())
    if (u->getType() == type)
      return u;
  return nullptr;
}

std::vector<std::string> Recorder::of(int unitId) const
{
  std::vector<std::string> result;
  // The colon keeps ids apart: ":7" does not end "show:17". Frame entries are dropped below
  // because "frame:7" would end like an event of unit 7.
  std::string suffix = ":" + std::to_string(unitId);
  for (const std::string& e : log)
    if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        e.rfind("frame:", 0) != 0)
      result.push_back(e.substr(0, e.size() - suffix.size()));
  return result;
}
}  // namespace bwsim::test
