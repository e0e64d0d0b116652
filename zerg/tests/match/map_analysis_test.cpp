// The match-start map analysis on every shipped map, checked against the rules worked out
// tile by tile: the base site of each resource group, its mining rectangles and the ground
// distance from the start.
#include "MapMatch.h"

#include "map/MapData.h"

#include "bwmap/MapData.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
bool WalkableTile(int x, int y)
{
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 4; ++dx)
      if (!Broodwar->isWalkable(4 * x + dx, 4 * y + dy))
        return false;
  return true;
}

// Breadth-first steps + 1 from the start over wholly walkable tiles.
Grid<int> ReferenceStartDistance()
{
  const int width = Broodwar->mapWidth();
  const int height = Broodwar->mapHeight();
  Grid<int> levels(width, height, 0);
  const TilePosition start = Broodwar->self()->getStartLocation();
  std::deque<TilePosition> queue;
  if (WalkableTile(start.x(), start.y()))
  {
    levels.At(start.x(), start.y()) = 1;
    queue.push_back(start);
  }
  const int dx[4] = {0, -1, 1, 0};
  const int dy[4] = {-1, 0, 0, 1};
  while (!queue.empty())
  {
    const TilePosition t = queue.front();
    queue.pop_front();
    for (int i = 0; i < 4; ++i)
    {
      const int x = t.x() + dx[i];
      const int y = t.y() + dy[i];
      if (levels.Contains(x, y) && levels.At(x, y) == 0 && WalkableTile(x, y))
      {
        levels.At(x, y) = levels.At(t.x(), t.y()) + 1;
        queue.push_back(TilePosition(x, y));
      }
    }
  }
  return levels;
}

// Whether a Hatchery may have its top-left tile here: its whole footprint on the map, no tile
// unbuildable (a resource tile counts as its kind, not as terrain) and none within 3 tiles of a
// rich resource tile.
bool SiteAllowed(const MapData& map, int x, int y)
{
  const UnitType hatchery = UnitTypes::Zerg_Hatchery;
  if (x + hatchery.tileWidth() > map.Width || y + hatchery.tileHeight() > map.Height)
    return false;
  for (int ty = y; ty < y + hatchery.tileHeight(); ++ty)
    for (int tx = x; tx < x + hatchery.tileWidth(); ++tx)
    {
      if (map.TileTypes.Get(tx, ty).Value == EBuildTileType::Unbuildable)
        return false;
      for (int ry = std::max(0, ty - 3); ry <= std::min(map.Height - 1, ty + 3); ++ry)
        for (int rx = std::max(0, tx - 3); rx <= std::min(map.Width - 1, tx + 3); ++rx)
          if (map.TileTypes.Get(rx, ry).Value == EBuildTileType::Resource)
            return false;
    }
  return true;
}

class ShippedMap : public ::testing::TestWithParam<std::string>
{
};

TEST_P(ShippedMap, AnalysisFollowsTheRules)
{
  const bwsim::MapData file = bwsim::loadMap(std::string(TARNWHEEL_MAPS_DIR) + "/" + GetParam());
  MapMatch match(bwsim::Terrain::fromMap(file));
  ASSERT_NE(TheGlobal, nullptr);
  MapData& map = TheGlobal->Map;
  ASSERT_EQ(map.Width, file.width);
  ASSERT_EQ(map.Height, file.height);

  // Tile kinds: resources as their amounts say, terrain as the host says.
  for (Unit* mineral : Broodwar->getMinerals())
  {
    const TilePosition t = mineral->getTilePosition();
    const int kind = mineral->getResources() > 200 ? EBuildTileType::Resource : EBuildTileType::ResourceLow;
    EXPECT_EQ(map.TileTypes.Get(t.x(), t.y()).Value, kind);
    EXPECT_EQ(map.TileTypes.Get(t.x() + 1, t.y()).Value, kind);
  }
  EXPECT_EQ(map.StartDistance.Rows, ReferenceStartDistance().Rows);
  for (int y = 0; y < map.Height; ++y)
    for (int x = 0; x < map.Width; ++x)
    {
      ASSERT_EQ(map.Unwalkable.Get(x, y), WalkableTile(x, y) ? 0 : 1);
      // The run passes agree with the footprint looked at tile by tile (inside the map).
      const UnitType hatchery = UnitTypes::Zerg_Hatchery;
      if (x + hatchery.tileWidth() <= map.Width && y + hatchery.tileHeight() <= map.Height)
      {
        ASSERT_EQ(map.HatcheryBlocked.Get(x, y) == 0, SiteAllowed(map, x, y)) << x << "," << y;
      }
    }

  // Sites: the allowed tile of the window with the smallest distance sum, the first on ties.
  const UnitType hatchery = UnitTypes::Zerg_Hatchery;
  Grid<int> mining(map.Width, map.Height, 0);
  int reachable = 0;
  for (const auto& group : map.ResourceGroups)
  {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    for (Unit* unit : group.second)
    {
      left = std::min(left, unit->getLeft());
      top = std::min(top, unit->getTop());
      right = std::max(right, unit->getRight());
      bottom = std::max(bottom, unit->getBottom());
    }
    TilePosition expected(-1, -1);
    int best = 0;
    for (int y = std::max(0, top / 32 - 8); y < std::min(map.Height - 1, bottom / 32 + 5); ++y)
      for (int x = std::max(0, left / 32 - 9); x < std::min(map.Width - 1, right / 32 + 5); ++x)
      {
        if (!SiteAllowed(map, x, y))
          continue;
        int sum = 0;
        for (Unit* unit : group.second)
          sum += static_cast<int>(unit->getDistance(Position(x * 32 + 64, y * 32 + 48)));
        if (!expected.isValid() || sum < best)
        {
          expected = TilePosition(x, y);
          best = sum;
        }
      }
    const auto found = map.BaseCandidates.find(group.first);
    if (!expected.isValid())
    {
      EXPECT_EQ(found, map.BaseCandidates.end()) << "group " << group.first;
      continue;
    }
    ASSERT_NE(found, map.BaseCandidates.end()) << "group " << group.first;
    const BaseCandidate& candidate = found->second;
    EXPECT_EQ(candidate.Tile, expected) << "group " << group.first;
    EXPECT_EQ(candidate.Unreachable, map.StartDistance.Get(expected.x(), expected.y()) == 0);
    EXPECT_EQ(candidate.IsStartLocation, Broodwar->getStartLocations().count(expected) == 1);
    EXPECT_EQ(candidate.Distance.Get(expected.x() + 3, expected.y() + 2), 1);
    reachable += candidate.Unreachable ? 0 : 1;

    // Mining area: every tile between each resource and the site.
    const TileRect site{expected.x(), expected.y(), hatchery.tileWidth(), hatchery.tileHeight()};
    for (Unit* unit : group.second)
    {
      const TileRect r = map.MiningRect(unit, site);
      for (int y = r.Top; y < r.Top + r.Height; ++y)
        for (int x = r.Left; x < r.Left + r.Width; ++x)
          mining.At(x, y) = 1;
    }
  }
  EXPECT_EQ(map.MiningArea.Rows, mining.Rows);
  // The own start's group has a reachable site.
  EXPECT_GE(reachable, 1);
  EXPECT_FALSE(map.BaseCandidates.empty());
  EXPECT_EQ(map.StartDistance.Get(Broodwar->self()->getStartLocation().x(), Broodwar->self()->getStartLocation().y()),
            1);
}

// A geyser counts for its nearest site only with at least 200 gas and below level 12 of the
// site's distance grid (read one tile right of its top-left tile). Three bases of six fields
// each, far apart, each with a geyser further and further below.
TEST(MapAnalysis, GeysersCountFrom200GasBelowLevel12)
{
  bwsim::Terrain terrain(64, 64);
  terrain.starts = {bwsim::TileXY{4, 28}, bwsim::TileXY{58, 28}};
  const struct
  {
    int X, Y, GeyserDrop, Gas, Level, Counted;
  } bases[] = {
      {4, 2, 8, 199, 10, 0},   // too little gas, however near
      {36, 2, 9, 200, 11, 1},  // the least that counts, at the last level that counts
      {4, 40, 10, 5000, 12, 0}, // too far
  };
  for (int g = 0; g < 3; ++g)
  {
    for (int i = 0; i < 6; ++i)
      terrain.resources.push_back(
          bwsim::PlacedUnit{UnitTypes::Resource_Mineral_Field.getID(), {bases[g].X + i * 2, bases[g].Y}, 1500, g + 1});
    terrain.resources.push_back(bwsim::PlacedUnit{UnitTypes::Resource_Vespene_Geyser.getID(),
                                                  {bases[g].X + 14, bases[g].Y + bases[g].GeyserDrop}, bases[g].Gas, g + 1});
  }
  MapMatch match(terrain);
  MapData& map = TheGlobal->Map;
  for (int g = 0; g < 3; ++g)
  {
    SCOPED_TRACE(g + 1);
    ASSERT_EQ(map.BaseCandidates.count(g + 1), 1u);
    const BaseCandidate& candidate = map.BaseCandidates[g + 1];
    const int x = bases[g].X + 14, y = bases[g].Y + bases[g].GeyserDrop;
    ASSERT_EQ(candidate.Distance.Get(x + 1, y), bases[g].Level);
    EXPECT_EQ(candidate.Geysers, bases[g].Counted);
    // Any gas at all makes it a resource of its group.
    EXPECT_EQ(map.TileTypeAt(x, y).Value, EBuildTileType::Resource);
    EXPECT_EQ(map.ResourceGroups[g + 1].size(), 7u);
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, ShippedMap,
                         ::testing::Values("Alliance.map", "Crossing.map", "Outpost.map", "Quadrant.map"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return param.param.substr(0, param.param.find('.'));
                         });

} // namespace
