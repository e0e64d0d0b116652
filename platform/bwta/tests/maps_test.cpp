// The analysis of every shipped map, read through BWAPI::Broodwar from the map files: the
// regions, the main ramps as narrow chokepoints where the map's chokepoint notes put them,
// one base location per resource group with all its resources, and the start locations.
#include "MapFiles.h"
#include "MapGame.h"
#include "Snapshot.h"

#include <BWTA.h>
#include <bwmap/MapData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

using BWAPI::Position;
using BWAPI::TilePosition;

namespace
{

// What the maps were built to have: regions (mains, naturals in pockets, open ground) and
// island bases.
struct Expected
{
  int regions;
  int islands;
};
const std::map<std::string, Expected> expectedByMap = {
    {"Crossing.map", {5, 0}}, {"Quadrant.map", {5, 0}}, {"Alliance.map", {5, 0}}, {"Outpost.map", {5, 1}}};

double distance(Position a, Position b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

class ShippedMap : public ::testing::TestWithParam<std::string>
{
protected:
  ShippedMap()
      : map_(bwsim::loadMap(GetParam())), game_(bwta_test::terrainOf(map_), bwta_test::neutralsOf(map_)), use_(&game_)
  {
    BWTA::readMap();
    BWTA::analyze();
  }
  std::string name() const { return std::filesystem::path(GetParam()).filename().string(); }

  bwsim::MapData map_;
  bwta_test::MapGame game_;
  bwta_test::UseGame use_;
};

TEST_P(ShippedMap, RegionsAndChokepointsWhereTheMapPutsThem)
{
  const auto expected = expectedByMap.find(name());
  if (expected != expectedByMap.end())
  {
    EXPECT_EQ(static_cast<int>(BWTA::getRegions().size()), expected->second.regions);
  }
  for (BWTA::Region* r : BWTA::getRegions())
  {
    EXPECT_GE(r->getPolygon().size(), 3u);
    EXPECT_TRUE(r->getPolygon().isInside(r->getCenter()));
    EXPECT_EQ(BWTA::getRegion(r->getCenter()), r);
  }
  for (BWTA::Chokepoint* c : BWTA::getChokepoints())
  {
    EXPECT_NE(c->getRegions().first, c->getRegions().second);
    EXPECT_TRUE(c->getRegions().first->getChokepoints().count(c));
    EXPECT_TRUE(c->getRegions().second->getChokepoints().count(c));
  }

  for (const bwsim::MapChokeNote& note : map_.chokes)
  {
    SCOPED_TRACE(note.label + " at line " + std::to_string(note.line));
    const Position a(note.x1, note.y1), b(note.x2, note.y2);
    const Position middle((note.x1 + note.x2) / 2, (note.y1 + note.y2) / 2);
    BWTA::Chokepoint* found = nullptr;
    for (BWTA::Chokepoint* c : BWTA::getChokepoints())
      if (distance(c->getCenter(), middle) <= 32)
        found = c;
    ASSERT_NE(found, nullptr);
    // Every passage is as wide as its note; an axis-aligned one also has its sides at the
    // note's ends (a diagonal one's sides may sit on other corners of the staircase cliff).
    EXPECT_NEAR(found->getWidth(), note.width(), 1.0);
    if (note.x1 == note.x2 || note.y1 == note.y2)
    {
      const auto [s1, s2] = found->getSides();
      EXPECT_LE(std::min(distance(s1, a) + distance(s2, b), distance(s1, b) + distance(s2, a)), 16.0);
    }
  }
}

TEST_P(ShippedMap, StartLocationsBehindNarrowRamps)
{
  ASSERT_EQ(BWTA::getStartLocations().size(), map_.startLocations.size());
  std::set<BWTA::Region*> mains;
  for (const bwsim::MapTile& s : map_.startLocations)
  {
    SCOPED_TRACE(testing::Message() << "start " << s.x << "," << s.y);
    BWTA::BaseLocation* base = BWTA::getNearestBaseLocation(TilePosition(s.x, s.y));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getTilePosition(), TilePosition(s.x, s.y));
    EXPECT_TRUE(base->isStartLocation());
    EXPECT_TRUE(BWTA::getStartLocations().count(base));
    EXPECT_FALSE(base->isIsland());
    ASSERT_NE(base->getRegion(), nullptr);
    mains.insert(base->getRegion());
    if (map_.startLocations.size() < 2 || map_.chokes.empty())
      continue; // the test fixtures are open fields
    BWTA::Chokepoint* ramp = BWTA::getNearestChokepoint(TilePosition(s.x, s.y));
    ASSERT_NE(ramp, nullptr);
    EXPECT_TRUE(base->getRegion()->getChokepoints().count(ramp));
    EXPECT_LE(ramp->getWidth(), 180.0);
  }
  if (!map_.chokes.empty())
  {
    EXPECT_EQ(mains.size(), map_.startLocations.size()); // every main its own region
  }
}

TEST_P(ShippedMap, OneBaseLocationPerResourceGroup)
{
  std::map<int, std::set<std::pair<int, int>>> groups; // group -> resource tiles
  for (const bwsim::MapResource& r : map_.resources)
    groups[r.group].insert({r.tile.x, r.tile.y});
  ASSERT_EQ(BWTA::getBaseLocations().size(), groups.size());

  int islands = 0;
  for (BWTA::BaseLocation* b : BWTA::getBaseLocations())
  {
    const TilePosition t = b->getTilePosition();
    SCOPED_TRACE(testing::Message() << "base " << t.x() << "," << t.y());
    std::set<std::pair<int, int>> tiles;
    for (const auto* set : {&b->getStaticMinerals(), &b->getGeysers()})
      for (BWAPI::Unit* u : *set)
        tiles.insert({u->getInitialTilePosition().x(), u->getInitialTilePosition().y()});
    const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.second == tiles; });
    EXPECT_NE(group, groups.end()) << "the base's resources are not one whole group";
    EXPECT_EQ(b->getMinerals().size(), b->getStaticMinerals().size());

    // A legal depot site: buildable and 4 tiles clear of every resource.
    for (int y = t.y(); y < t.y() + 3; ++y)
      for (int x = t.x(); x < t.x() + 4; ++x)
        EXPECT_TRUE(map_.isBuildable(x, y)) << x << "," << y;
    for (const bwsim::MapResource& r : map_.resources)
    {
      const int dx = std::max({0, r.tile.x - (t.x() + 3), t.x() - (r.tile.x + r.tileWidth() - 1)});
      const int dy = std::max({0, r.tile.y - (t.y() + 2), t.y() - (r.tile.y + r.tileHeight() - 1)});
      EXPECT_GT(std::max(dx, dy), 3) << "resource at line " << r.line;
    }

    islands += b->isIsland();
    for (BWTA::BaseLocation* s : BWTA::getStartLocations())
    {
      if (b->isIsland())
      {
        EXPECT_DOUBLE_EQ(b->getGroundDistance(s), -1.0);
      }
    }
  }
  const auto expected = expectedByMap.find(name());
  if (expected != expectedByMap.end())
  {
    EXPECT_EQ(islands, expected->second.islands);
  }
}

TEST_P(ShippedMap, SecondAnalysisIsIdentical)
{
  const std::string first = bwta_test::snapshot();
  BWTA::analyze();
  EXPECT_EQ(bwta_test::snapshot(), first);
}

INSTANTIATE_TEST_SUITE_P(Maps, ShippedMap, ::testing::ValuesIn(bwta_test::shippedMaps()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return bwta_test::testNameOf(param.param); });

} // namespace
