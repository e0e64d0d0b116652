// The shipped maps load and together offer the terrain, bases and units the modules are tested on.
#include "bwmap/MapData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <queue>
#include <set>

namespace
{
using bwsim::MapData;
using bwsim::MapResource;
using bwsim::MapTile;

// BW_MAPS_DIR has to come from the build as a string literal.
const std::string kMapsDir = BW_MAPS_DIR;

// Throws MapError when the map is missing or malformed, which fails the calling test.
MapData load(const std::string& relative)
{
  return bwsim::loadMap(kMapsDir + "/" + relative);
}

// Ground distance in px from a tile over wholly walkable tiles, 8-connected without cutting
// corners, 32 a straight step and 32 sqrt 2 a diagonal one; -1 where unreachable.
std::vector<double> groundDistances(const MapData& m, MapTile from)
{
  // Dijkstra's search over tiles numbered y * width + x. Only terrain counts: resources and
  // neutral units do not block the way, so a field lying across a passage leaves the distance as
  // it is.
  std::vector<double> dist(std::size_t(m.width * m.height), -1.0);
  using Item = std::pair<double, int>;
  // std::greater puts the smallest distance on top; the default order would give the largest.
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  dist[std::size_t(from.y * m.width + from.x)] = 0;
  open.push({0.0, from.y * m.width + from.x});
  while (!open.empty())
  {
    auto [d, index] = open.top();
    open.pop();
    // A tile is pushed again whenever a shorter way to it turns up, and the older entries stay in
    // the queue. They are skipped here.
    if (d > dist[std::size_t(index)])
      continue;
    int x = index % m.width, y = index / m.width;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
      {
        // There is no bounds check besides this one: isWalkableTile must be false off the map, or
        // the index below would leave the array.
        if ((dx == 0 && dy == 0) || !m.isWalkableTile(x + dx, y + dy))
          continue;
        // Going from x,y to x+1,y+1 needs both x+1,y and x,y+1 open.
        if (dx != 0 && dy != 0 && !(m.isWalkableTile(x + dx, y) && m.isWalkableTile(x, y + dy)))
          continue;
        double nd = d + (dx != 0 && dy != 0 ? 32 * std::sqrt(2.0) : 32.0);
        double& slot = dist[std::size_t((y + dy) * m.width + x + dx)];
        // The test for -1 has to be there: no distance is less than -1, so an unvisited tile would
        // otherwise never be filled in.
        if (slot < 0 || nd < slot)
        {
          slot = nd;
          open.push({nd, (y + dy) * m.width + x + dx});
        }
      }
  }
  return dist;
}

struct StartBase
{
  // Stays -1 when no resource can be reached from the start.
  int ownGroup = -1;
  // Stays -1 when fewer than two groups can be reached.
  double naturalDistance = -1; // to the nearest resource of the nearest other reachable group
};

struct Features
{
  std::vector<StartBase> starts;
  std::set<int> unreachableGroups; // from every start
  // Points into the resources of the analysed MapData, so these are valid only while that map
  // lives and its resource list is unchanged.
  std::map<int, std::vector<const MapResource*>> groups;
};

Features analyse(const MapData& m)
{
  Features f;
  for (const MapResource& r : m.resources)
    f.groups[r.group].push_back(&r);
  // Gathers the groups over all starts, so a group that a single start can reach is not an island.
  std::set<int> reached;
  for (const MapTile& s : m.startLocations)
  {
    std::vector<double> dist = groundDistances(m, s);
    std::vector<std::pair<double, int>> byDistance;
    for (const auto& [group, members] : f.groups)
    {
      // A group is as far as its nearest reachable member, measured between top left tiles; one
      // reachable member is enough to make the group reachable.
      double best = -1;
      for (const MapResource* r : members)
      {
        double d = dist[std::size_t(r->tile.y * m.width + r->tile.x)];
        if (d >= 0 && (best < 0 || d < best))
          best = d;
      }
      if (best >= 0)
      {
        byDistance.push_back({best, group});
        reached.insert(group);
      }
    }
    // Sorted by distance, then by group number on a tie. The first entry is taken as the start's
    // own base and the second as its natural.
    std::sort(byDistance.begin(), byDistance.end());
    StartBase b;
    if (!byDistance.empty())
      b.ownGroup = byDistance[0].second;
    if (byDistance.size() > 1)
      b.naturalDistance = byDistance[1].first;
    f.starts.push_back(b);
  }
  for (const auto& entry : f.groups)
    if (!reached.count(entry.first))
      f.unreachableGroups.insert(entry.first);
  return f;
}

int countIf(const std::vector<const MapResource*>& rs, bool geyser)
{
  // Comparing with the flag lets one function count both kinds: true for geysers, false for
  // mineral fields.
  return int(std::count_if(rs.begin(), rs.end(), [&](const MapResource* r) { return r->isGeyser() == geyser; }));
}

struct Expected
{
  const char* file;
  const char* name;
  int width, height, starts;
  int raisedStarts; // start tiles with getGroundHeight > 0
};

// The tests below loop over this table, so a row added here has to meet all their per-map checks,
// from standard start bases to mixed tiles.
const Expected kShipped[] = {
    {"Crossing.map", "Crossing", 128, 128, 2, 2},
    {"Quadrant.map", "Quadrant", 128, 128, 4, 4},
    {"Alliance.map", "Alliance", 128, 112, 4, 4},
    {"Outpost.map", "Outpost", 128, 96, 2, 1},
};

TEST(ShippedMaps, EveryMapFileIsListedAndLoads)
{
  // The sets are compared both ways: a map file that is not listed fails, and so does a listed one
  // that is gone. A new fixture has to be entered here.
  std::set<std::string> listed;
  for (const Expected& e : kShipped)
    listed.insert(e.file);
  listed.insert("fixtures/small-low-fields.map");
  listed.insert("fixtures/open-duel.map");
  listed.insert("fixtures/lattice.map");
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kMapsDir))
    if (entry.path().extension() == ".map")
      found.insert(std::filesystem::relative(entry.path(), kMapsDir).generic_string());
  EXPECT_EQ(found, listed);
  for (const std::string& file : found)
  {
    MapData m = load(file);
    EXPECT_EQ(m.hash.size(), 40u) << file;
    EXPECT_EQ(m.hash.find_first_not_of("0123456789abcdef"), std::string::npos) << file;
  }
}

// Size, starts, heights, and a standard base at every start: 8 or 9 fields of 1500 and one
// geyser of 5000, with a natural reachable within 1792 px except where a map wants it farther.
TEST(ShippedMaps, SizesStartsAndStartBases)
{
  for (const Expected& e : kShipped)
  {
    SCOPED_TRACE(e.file);
    MapData m = load(e.file);
    EXPECT_EQ(m.name, e.name);
    EXPECT_EQ(m.fileName, e.file);
    EXPECT_EQ(m.width, e.width);
    EXPECT_EQ(m.height, e.height);
    ASSERT_EQ(int(m.startLocations.size()), e.starts);
    int raised = 0;
    for (const MapTile& s : m.startLocations)
      raised += m.getGroundHeight(s.x, s.y) > 0 ? 1 : 0;
    EXPECT_EQ(raised, e.raisedStarts);

    Features f = analyse(m);
    for (std::size_t i = 0; i < f.starts.size(); ++i)
    {
      SCOPED_TRACE("start " + std::to_string(i));
      // Where no group was reached the key is -1, and operator[] adds an empty group, so the count
      // of fields below fails instead of the lookup.
      const auto& own = f.groups[f.starts[i].ownGroup];
      int fields = countIf(own, false);
      EXPECT_GE(fields, 8);
      EXPECT_LE(fields, 9);
      EXPECT_EQ(countIf(own, true), 1);
      for (const MapResource* r : own)
        EXPECT_EQ(r->amount, r->isGeyser() ? 5000 : 1500);
      // Also catches the -1 of a start with no second group in reach.
      EXPECT_GT(f.starts[i].naturalDistance, 0);
    }
  }
}

double natural(const Features& f, std::size_t start) { return f.starts[start].naturalDistance; }

TEST(ShippedMaps, NaturalsNearOnStandardMapsAndFarOnOutpost)
{
  for (const char* file : {"Crossing.map", "Quadrant.map", "Alliance.map"})
  {
    // The map is a temporary and gone after this line, so f.groups must not be used here; the
    // distances are plain numbers and stay valid.
    Features f = analyse(load(file));
    // 1792 px is 56 straight steps of 32.
    for (std::size_t i = 0; i < f.starts.size(); ++i)
      EXPECT_LT(natural(f, i), 1792) << file << " start " << i;
  }
  MapData outpost = load("Outpost.map");
  Features f = analyse(outpost);
  // One start with a far natural is enough; the other may have a near one.
  double farthest = std::max(natural(f, 0), natural(f, 1));
  EXPECT_GE(farthest, 1792);
}

// Resource features: cluster shapes, field types, low and blocker fields, the island.
TEST(ShippedMaps, ResourceFeatures)
{
  struct Row
  {
    const char* file;
    // The order must match the columns of the table below, which is filled in by position.
    bool type1, type2, type3, twoGeysers, mineralOnly, lowCluster, blocker, island, gasBasesOutsideStarts;
  };
  const Row rows[] = {
      {"Crossing.map", true, false, false, false, false, false, false, false, true},
      {"Quadrant.map", true, false, false, true, true, false, false, false, true},
      {"Alliance.map", true, false, false, false, false, false, false, false, true},
      {"Outpost.map", true, true, true, false, false, true, true, true, true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.file);
    MapData m = load(row.file);
    Features f = analyse(m);
    std::set<std::string> types;
    bool twoGeysers = false, mineralOnly = false, lowCluster = false, blocker = false, gasBase = false;
    std::set<int> startGroups;
    for (const StartBase& s : f.starts)
      startGroups.insert(s.ownGroup);
    for (const auto& [group, members] : f.groups)
    {
      int geysers = countIf(members, true), fields = countIf(members, false);
      twoGeysers |= geysers == 2;
      // The minimum of six keeps a few loose fields without a geyser, such as blockers, from
      // passing as a base.
      mineralOnly |= geysers == 0 && fields >= 6;
      gasBase |= geysers > 0 && !startGroups.count(group);
      // Starting from fields > 0 keeps a group of geysers alone from counting as low.
      bool allLow = fields > 0;
      bool lowGeyser = false;
      for (const MapResource* r : members)
      {
        types.insert(r->type);
        if (r->isGeyser())
          lowGeyser |= r->amount < 200;
        else
        {
          // The field limits include their bounds, while a low geyser must be under 200. One field
          // of 8 or less makes a blocker, but a low cluster needs all its fields low and a low
          // geyser as well.
          allLow &= r->amount <= 200;
          blocker |= r->amount <= 8;
        }
      }
      lowCluster |= allLow && lowGeyser;
    }
    EXPECT_EQ(types.count("Resource_Mineral_Field") == 1, row.type1);
    EXPECT_EQ(types.count("Resource_Mineral_Field_Type_2") == 1, row.type2);
    EXPECT_EQ(types.count("Resource_Mineral_Field_Type_3") == 1, row.type3);
    EXPECT_EQ(twoGeysers, row.twoGeysers);
    EXPECT_EQ(mineralOnly, row.mineralOnly);
    EXPECT_EQ(lowCluster, row.lowCluster);
    EXPECT_EQ(blocker, row.blocker);
    EXPECT_EQ(!f.unreachableGroups.empty(), row.island);
    EXPECT_EQ(gasBase, row.gasBasesOutsideStarts);
    // The island base has resources of both kinds.
    for (int g : f.unreachableGroups)
    {
      EXPECT_GT(countIf(f.groups[g], false), 0);
      EXPECT_GT(countIf(f.groups[g], true), 0);
    }
  }
}

// Every choke note spans walkable ground between walls; main ramps join different heights.
TEST(ShippedMaps, ChokepointsCoverTheWidthBandsAndRampsClimb)
{
  // Collected over all the maps, because the width bands at the end need to be covered by the maps
  // together, not by each one.
  std::vector<double> widths;
  for (const Expected& e : kShipped)
  {
    SCOPED_TRACE(e.file);
    MapData m = load(e.file);
    for (const bwsim::MapChokeNote& c : m.chokes)
    {
      widths.push_back(c.width());
      double mx = (c.x1 + c.x2) / 2.0, my = (c.y1 + c.y2) / 2.0;
      EXPECT_TRUE(m.isWalkableTile(int(mx) / 32, int(my) / 32)) << "line " << c.line;
      // Each side is a wall end: 4 px beyond it, away from the other side, is unwalkable.
      double ux = (c.x2 - c.x1) / c.width(), uy = (c.y2 - c.y1) / c.width();
      EXPECT_FALSE(m.isWalkable(int(std::floor((c.x1 - 4 * ux) / 8)), int(std::floor((c.y1 - 4 * uy) / 8))))
          << "line " << c.line;
      EXPECT_FALSE(m.isWalkable(int(std::floor((c.x2 + 4 * ux) / 8)), int(std::floor((c.y2 + 4 * uy) / 8))))
          << "line " << c.line;
      if (c.label != "main-ramp")
        continue;
      // 48 px to each side across the ramp: one end up, one end down.
      double nx = -(c.y2 - c.y1) / c.width(), ny = (c.x2 - c.x1) / c.width();
      int ha = m.getGroundHeight(int(mx + 48 * nx) / 32, int(my + 48 * ny) / 32);
      int hb = m.getGroundHeight(int(mx - 48 * nx) / 32, int(my - 48 * ny) / 32);
      EXPECT_NE(ha, hb) << "ramp at line " << c.line;
    }
  }
  // Both bounds are included, and one choke may serve several bands: 92 px lies in 78 to 99 and in
  // 90 to 95.99. A width between bands, such as 35.5, serves none of the worker count ones.
  auto any = [&](double lo, double hi) {
    return std::any_of(widths.begin(), widths.end(), [&](double w) { return w >= lo && w <= hi; });
  };
  // Home chokepoint bands of the worker count, then the narrow and wide bands.
  EXPECT_TRUE(any(0, 35));
  EXPECT_TRUE(any(36, 55));
  EXPECT_TRUE(any(56, 77));
  EXPECT_TRUE(any(78, 99));
  EXPECT_TRUE(any(100, 1e9));
  EXPECT_TRUE(any(90, 95.99));
  EXPECT_TRUE(any(96, 120));
  EXPECT_TRUE(any(120.01, 180));
  EXPECT_TRUE(any(180.01, 1e9));
}

// Terrain detail and neutral units on the feature map.
TEST(ShippedMaps, TerrainDetailAndNeutralUnits)
{
  for (const Expected& e : kShipped)
  {
    SCOPED_TRACE(e.file);
    MapData m = load(e.file);
    bool mixedTile = false, walkableUnbuildable = false;
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x)
      {
        int walkableCells = 0;
        // Counts through the 4 by 4 cells row by row: c = 6 is column 2 of row 1.
        for (int c = 0; c < 16; ++c)
          walkableCells += m.isWalkable(4 * x + c % 4, 4 * y + c / 4) ? 1 : 0;
        mixedTile |= walkableCells > 0 && walkableCells < 16;
        // Needs all 16 cells open, so a mixed tile does not count as walkable but unbuildable
        // ground.
        walkableUnbuildable |= walkableCells == 16 && !m.isBuildable(x, y);
      }
    EXPECT_TRUE(mixedTile);
    EXPECT_TRUE(walkableUnbuildable);
  }

  MapData m = load("Outpost.map");
  // Pointers into m.neutralUnits; where a type occurs more than once, the last one is kept.
  std::map<std::string, const bwsim::MapNeutralUnit*> byType;
  for (const bwsim::MapNeutralUnit& u : m.neutralUnits)
    byType[u.type] = &u;
  // These have to stop the test: operator[] on a missing type would add a null pointer, which is
  // followed below.
  ASSERT_TRUE(byType.count("Special_Power_Generator"));
  ASSERT_TRUE(byType.count("Special_Zerg_Beacon"));
  ASSERT_TRUE(byType.count("Special_Mature_Chrysalis"));
  ASSERT_TRUE(byType.count("Critter_Bengalaas"));

  // A special building that can be destroyed covers the centre tile of a chokepoint; the beacon
  // cannot be.
  const bwsim::MapNeutralUnit* gen = byType["Special_Power_Generator"];
  EXPECT_TRUE(gen->unitType.isSpecialBuilding());
  EXPECT_FALSE(gen->unitType.isInvincible());
  EXPECT_TRUE(byType["Special_Zerg_Beacon"]->unitType.isInvincible());
  EXPECT_TRUE(byType["Critter_Bengalaas"]->unitType.isCritter());
  bool onChoke = false;
  for (const bwsim::MapChokeNote& c : m.chokes)
  {
    int tx = (c.x1 + c.x2) / 2 / 32, ty = (c.y1 + c.y2) / 2 / 32;
    // The footprint is half open: a building at tile 10 that is four wide covers 10 to 13.
    onChoke |= tx >= gen->tile.x && tx < gen->tile.x + gen->unitType.tileWidth() && ty >= gen->tile.y &&
               ty < gen->tile.y + gen->unitType.tileHeight();
  }
  EXPECT_TRUE(onChoke);

  // A Mature Chrysalis within 1200 px of each start.
  for (const MapTile& s : m.startLocations)
  {
    bool near = false;
    for (const bwsim::MapNeutralUnit& u : m.neutralUnits)
      near |= u.type == "Special_Mature_Chrysalis" &&
              std::hypot(u.tile.x - s.x, u.tile.y - s.y) * 32 < 1200;
    EXPECT_TRUE(near) << "start " << s.x << "," << s.y;
  }
}

TEST(ShippedMaps, SmallLowFieldsFixtureDepletesFast)
{
  MapData m = load("fixtures/small-low-fields.map");
  EXPECT_EQ(m.startLocations.size(), 2u);
  // Counts the fields of the whole map, not those of each start.
  int fields = 0;
  for (const MapResource& r : m.resources)
    if (!r.isGeyser())
    {
      ++fields;
      EXPECT_LE(r.amount, 40);
    }
  EXPECT_EQ(fields, 16);
}
} // namespace
