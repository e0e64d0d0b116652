/*
 * Plays whole matches on map files and checks that the economy works on them, then tests the map
 * loader itself. The parameterised cases put a player at every start, send the workers to the
 * minerals through each player's view, step the match and read the result from the views. The
 * other tests build their own match or terrain: builders approaching a geyser from several sides,
 * fields that run out, a file with a bad line, and terrain made from rows of characters. Players
 * are added before the match starts, and orders are given only after that.
 */
#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <bwmap/MapData.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace BWAPI;
using namespace bwsim;

namespace
{
const std::string kMaps = BWSIM_MAPS_DIR;

// Every worker of the view's player to one of the fields nearest its start, one each.
void mineAtHome(GameView& v)
{
  // The start location is the top left tile of the base, so half of a 4 by 3 tile building (128 by
  // 96 pixels) is added to measure from its centre.
  Position home = Position(v.self()->getStartLocation()) + Position(64, 48);
  std::vector<Unit*> fields(v.getMinerals().begin(), v.getMinerals().end());
  std::stable_sort(fields.begin(), fields.end(),
                   [&](Unit* a, Unit* b) { return a->getDistance(home) < b->getDistance(home); });
  size_t next = 0;
  // Each field is handed out once; workers beyond the number of fields get no order.
  for (Unit* u : v.self()->getUnits())
    if (u->getType().isWorker() && next < fields.size())
      u->gather(fields[next++]);
}

struct MapCase
{
  const char* file;
  Race race;
};

// A match on the case's map with one player of the case's race at every start.
class ShippedMaps : public ::testing::TestWithParam<MapCase>
{
protected:
  ShippedMaps() : m(Terrain::load(kMaps + "/" + GetParam().file))
  {
    // The map decides the number of players, and the tests use 0 to starts - 1 as player indices
    // for both the views and the world.
    starts = static_cast<int>(m.world().terrain().starts.size());
    for (int i = 0; i < starts; ++i)
      m.addPlayer({"p" + std::to_string(i), GetParam().race});
    m.start();
  }

  TestMatch m;
  int starts = 0;
};

TEST_P(ShippedMaps, EverySideMinesFromTheFirstFrameAtTheGamesRate)
{
  const MapCase& c = GetParam();
  for (int p = 0; p < starts; ++p)
  {
    GameView& v = m.view(p);
    EXPECT_EQ(v.mapHash().size(), 40u);
    EXPECT_EQ(v.mapFileName(), c.file);
    EXPECT_EQ(static_cast<int>(v.getStartLocations().size()), starts);
    mineAtHome(v);
  }
  // The last worker in the unit list stands for the rest in the check of every frame.
  Unit* worker = nullptr;
  for (Unit* u : m.view(0).self()->getUnits())
    if (u->getType().isWorker())
      worker = u;
  bool mined = false;
  for (int f = 0; f < 3000; ++f)
  {
    m.step();
    // Remembers the order once seen, since a worker is only at the field for part of each trip.
    mined = mined || worker->getOrder() == Orders::MiningMinerals;
    // PlayerGuard is the order of an idle unit, so a worker that drops out of its mining cycle for
    // even one frame fails here.
    ASSERT_NE(worker->getOrder(), Orders::PlayerGuard) << "frame " << f;
  }
  EXPECT_TRUE(mined);
  for (int p = 0; p < starts; ++p)
  {
    int gathered = m.view(p).self()->gatheredMinerals() - 50;
    // Integer arithmetic from left to right: 24000 / 45 gives 533, so the bounds are 426 and 666
    // minerals for each player.
    EXPECT_GE(gathered, 4 * 3000 * 2 / 45 * 80 / 100) << "player " << p;
    EXPECT_LE(gathered, 4 * 3000 * 2 / 45 * 125 / 100) << "player " << p;
  }
}

// Each side's worker builds its race's refinery on the geyser nearest its start.
TEST_P(ShippedMaps, EverySideBuildsItsRefineryOnTheHomeGeyser)
{
  const MapCase& c = GetParam();
  for (int p = 0; p < starts; ++p)
  {
    // Set directly, so that the refinery does not depend on how much has been mined by then.
    m.world().player(p).minerals = 500;
    mineAtHome(m.view(p));
  }
  m.step(200);  // the builders leave their fields, as a module's do
  const UnitType refinery = c.race.getRefinery();
  std::vector<Unit*> geysers;
  for (int p = 0; p < starts; ++p)
  {
    GameView& v = m.view(p);
    Position home(v.self()->getStartLocation());
    Unit* geyser = nullptr;
    for (Unit* g : v.getStaticGeysers())
      if (!geyser || g->getDistance(home) < geyser->getDistance(home))
        geyser = g;
    ASSERT_NE(geyser, nullptr);
    Unit* worker = nullptr;
    for (Unit* u : v.self()->getUnits())
      if (u->getType().isWorker())
        worker = u;
    ASSERT_TRUE(worker->build(geyser->getTilePosition(), refinery)) << "player " << p << ": "
                                                                    << v.getLastError().getName();
    // Kept in player order, so that geysers[p] below belongs to player p.
    geysers.push_back(geyser);
  }
  m.step(600);
  for (int p = 0; p < starts; ++p)
  {
    // The refinery takes over the geyser's own unit: the same pointer now reads the new type and
    // owner.
    EXPECT_EQ(geysers[p]->getType(), refinery) << "player " << p;
    EXPECT_EQ(geysers[p]->getPlayer(), m.view(p).self()) << "player " << p;
  }
}

// A builder next to a geyser, or coming at it from any side, stops at its edge and builds: the
// centre it walks at lies inside the geyser.
TEST(ShippedMaps, ADroneBuildsTheExtractorFromEverySideOfEveryGeyser)
{
  for (const char* file : {"Crossing.map", "Quadrant.map", "Alliance.map", "Outpost.map"})
  {
    const Terrain terrain = Terrain::load(kMaps + "/" + file);
    for (const auto& resource : terrain.resources)
    {
      if (resource.typeId != UnitTypes::Resource_Vespene_Geyser.getID())
        continue;
      // A geyser covers 4 by 2 tiles, so its centre lies 64 and 32 pixels from its corner. The
      // first side, at cy + 34, is thus 2 pixels below its bottom edge.
      const int cx = resource.tile.x * 32 + 64, cy = resource.tile.y * 32 + 32;
      const int sides[5][2] = {{cx + 4, cy + 34}, {cx + 5, cy + 60}, {cx - 5, cy - 60}, {cx - 100, cy + 3}, {cx + 100, cy - 3}};
      for (const auto& side : sides)
      {
        // A fresh match for each side, so that no earlier extractor occupies the geyser.
        TestMatch m(terrain);
        const int me = m.addPlayer({"me", Races::Zerg, -1, false, false});
        m.addPlayer({"enemy", Races::Terran, -1, false, false});
        m.start();
        m.world().player(me).minerals = 50;
        // Terrain may block a side on some maps; such a side is skipped.
        if (!m.world().navigation().finder.passablePixel(side[0], side[1]))
          continue;
        const int id = m.place(me, UnitTypes::Zerg_Drone, side[0], side[1]);
        m.step();
        Unit* drone = m.unit(me, id);
        ASSERT_NE(drone, nullptr);
        ASSERT_TRUE(drone->build(TilePosition(resource.tile.x, resource.tile.y), UnitTypes::Zerg_Extractor))
            << m.view(me).getLastError().getName();
        m.step(150);
        // The drone's owner had exactly 50 minerals and nobody mines, so 0 left means that the
        // extractor was paid for.
        EXPECT_EQ(m.world().player(me).minerals, 0)
            << file << " geyser (" << resource.tile.x << "," << resource.tile.y << ") from " << side[0] << ","
            << side[1];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, ShippedMaps,
    ::testing::Values(MapCase{"Crossing.map", Races::Zerg}, MapCase{"Crossing.map", Races::Terran},
                      MapCase{"Crossing.map", Races::Protoss}, MapCase{"Quadrant.map", Races::Zerg},
                      MapCase{"Quadrant.map", Races::Terran}, MapCase{"Quadrant.map", Races::Protoss},
                      MapCase{"Alliance.map", Races::Zerg}, MapCase{"Alliance.map", Races::Terran},
                      MapCase{"Alliance.map", Races::Protoss}, MapCase{"Outpost.map", Races::Zerg},
                      MapCase{"Outpost.map", Races::Terran}, MapCase{"Outpost.map", Races::Protoss}),
    [](const ::testing::TestParamInfo<MapCase>& i) {
      // Test names may not contain a dot, so the extension is cut: Crossing.map with Zerg becomes
      // CrossingZerg.
      std::string name = i.param.file;
      return name.substr(0, name.find('.')) + i.param.race.getName();
    });

TEST(ShippedMaps, LowFieldsVanishWhenMinedOut)
{
  test::Recorder rec;
  TestMatch m(Terrain::load(kMaps + "/fixtures/small-low-fields.map"));
  int me = m.addPlayer({"me", Races::Terran});
  m.addPlayer({"enemy", Races::Zerg});
  // Attached before the start, so that the recorder is in place from the first frame.
  test::attach(m, me, rec);
  m.start();
  GameView& v = m.view(me);
  mineAtHome(v);
  std::set<Unit*> home;
  Position start(v.self()->getStartLocation());
  for (Unit* f : v.getStaticMinerals())
    if (f->getInitialPosition().getDistance(start) < 400)
      home.insert(f);
  ASSERT_FALSE(home.empty());
  m.step(3000);
  int gone = 0;
  for (Unit* f : home)
    if (!f->exists())
    {
      ++gone;
      EXPECT_EQ(rec.of(f->getID()).back(), "destroy");
    }
  EXPECT_GT(gone, 0);
  // Mined-out fields stay in the static list: its size is still the map's resource count less two,
  // although some fields are gone.
  EXPECT_EQ(v.getStaticMinerals().size(), m.world().terrain().resources.size() - 2);
}

TEST(ShippedMaps, MalformedMapFailsNamingFileAndLine)
{
  std::string path = ::testing::TempDir() + "/broken.map";
  {
    // The inner block closes both streams, so the copy is fully written before it is loaded. Only
    // its third line differs from the fixture.
    std::ifstream in(kMaps + "/fixtures/open-duel.map");
    std::ofstream out(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
      out << (++n == 3 ? "size banana" : line) << "\n";
  }
  try
  {
    Terrain::load(path);
    FAIL() << "a malformed map loaded";
  }
  catch (const MapError& e)
  {
    EXPECT_NE(std::string(e.what()).find("broken.map:"), std::string::npos) << e.what();
    EXPECT_GT(e.line(), 0);
  }
  std::remove(path.c_str());
}

// A test scene's rows: a character a tile, every row as long as the first; nothing else is a map.
TEST(TerrainRows, TilesByCharacterAndEveryOtherShapeRefused)
{
  const Terrain t = Terrain::fromRows({".:^", "_#."});
  ASSERT_EQ(t.width(), 3);
  ASSERT_EQ(t.height(), 2);
  EXPECT_TRUE(t.buildable(0, 0) && t.buildable(1, 0) && t.buildable(2, 0) && t.buildable(2, 1));
  EXPECT_FALSE(t.buildable(0, 1) || t.buildable(1, 1));
  EXPECT_EQ(t.groundHeight(0, 0), 0);
  EXPECT_EQ(t.groundHeight(1, 0), 1);
  EXPECT_EQ(t.groundHeight(2, 0), 2);
  // Walk tiles are a quarter of a build tile wide: (3, 7) falls in tile (0, 1), the '_', which is
  // walkable but not buildable, while (4, 4) and (7, 7) fall in the '#'.
  EXPECT_TRUE(t.walkable(3, 7));
  EXPECT_FALSE(t.walkable(4, 4) || t.walkable(7, 7));
  // In order: no rows, an empty row, an empty first row, a shorter second row, a longer one, and
  // an unknown character.
  const std::vector<std::vector<std::string>> refused = {{}, {""}, {"", "."}, {"..", "."}, {".", ".."}, {".x"}};
  for (const std::vector<std::string>& rows : refused)
    EXPECT_THROW(Terrain::fromRows(rows), std::invalid_argument) << rows.size() << " rows";
}
}  // namespace
