// The map reader at the edges of what it accepts: each limit with the value just inside it loading
// and the one just outside refused with its whole message, and every tile of the grids kept.
#include "bwmap/MapData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using bwsim::MapData;
using bwsim::MapError;
using bwsim::parseMap;

// 16 x 10 buildable tiles, lines 1-14; what a case adds starts on line 15.
std::string plainMap(int width = 16, int height = 10)
{
  std::string text = "bwmap 1\nname Plain\nsize " + std::to_string(width) + " " + std::to_string(height) + "\nterrain\n";
  for (int y = 0; y < height; ++y)
    text += std::string(std::size_t(width), '.') + "\n";
  return text;
}

// Gives back the message of the MapError that parseMap throws, or an empty string when the map
// loads, so a case expecting "" asserts that its text is accepted. The name passed here is the
// "b.map" that starts each expected message. An exception of another type is not caught and fails
// the calling test.
std::string refusal(const std::string& text)
{
  try
  {
    parseMap(text, "b.map");
  }
  catch (const MapError& e)
  {
    return e.what();
  }
  return "";
}

// Every tile's class, height and walk cells as the grids give them back.
TEST(MapGrids, EveryTileKeepsItsClassHeightAndCells)
{
  // The first six columns and four rows hold every kind of tile; the rest holds a depot.
  const std::vector<std::string> terrain{"%.,#..", ".,#..,", "#..,.%", "..%..."};
  // One digit per tile, 0 to 2, in the same row and column order as the terrain.
  const std::vector<std::string> height{"210012", "120021", "012210", "201102"};
  // Keyed by tile x, then y, with one entry for each '%' in the terrain above. Walk cell dx,dy of
  // the tile is character 4 * dy + dx, and each string mixes '.' and '#', since a tile whose cells
  // are all alike is refused.
  const std::map<std::pair<int, int>, std::string> cells{
      {{0, 0}, "#...#...#...####"}, {{5, 2}, "...#..#..#..#..."}, {{2, 3}, ".##.#..##..#.##."}};
  std::string text = "bwmap 1\nname Grid\nsize 10 7\nterrain\n";
  // Six listed columns and four plain ones make the declared width of 10.
  for (const std::string& row : terrain)
    text += row + "....\n";
  // Three open rows bring the four listed ones to the declared height of 7 and leave room for the
  // depot.
  text += "..........\n..........\n..........\nheight\n";
  for (const std::string& row : height)
    text += row + "0121\n";
  // The last row is at height 1 while the two above it are at 0, so a grid shifted or cut short by
  // a row shows up in the checks of row 6.
  text += "0000000000\n0000000000\n1111111111\n";
  // The map iterates in key order, x before y, so tile 2,3 is written before tile 5,2: the lines
  // do not follow the order of the rows.
  for (const auto& [tile, c] : cells)
    text += "cells " + std::to_string(tile.first) + " " + std::to_string(tile.second) + " " + c + "\n";
  // The depot covers 4 x 3 tiles, so at 6,4 it fills columns 6-9 and rows 4-6, ending exactly in
  // the far corner on buildable ground.
  const MapData m = parseMap(text + "start 6 4\n", "grid.map");
  ASSERT_EQ(m.width, 10);
  ASSERT_EQ(m.height, 7);
  // Walkability is kept per cell, four to a tile each way: 10 x 7 tiles make 40 x 28 cells.
  ASSERT_EQ(m.walkable.size(), 40u * 28u);
  for (int ty = 0; ty < 4; ++ty)
    for (int tx = 0; tx < 6; ++tx)
    {
      const char c = terrain[ty][tx];
      // Only '.' can be built on; ',' is walkable ground that cannot, and neither '#' nor '%' can.
      EXPECT_EQ(m.isBuildable(tx, ty), c == '.') << tx << "," << ty;
      EXPECT_EQ(m.getGroundHeight(tx, ty), height[ty][tx] - '0') << tx << "," << ty;
      const auto mixed = cells.find({tx, ty});
      // This has to be an ASSERT: it ends the test if a '%' tile has no entry, before mixed is
      // dereferenced below.
      ASSERT_EQ(c == '%', mixed != cells.end()) << tx << "," << ty;
      // Gathers whether all sixteen cells are walkable, which is what isWalkableTile must answer.
      // A single blocked cell makes it false, so a '%' tile is never walkable as a whole although
      // some of its cells are.
      bool all = true;
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
        {
          // A '%' tile takes each cell from its string. The other marks hold for the whole tile:
          // '#' blocks all sixteen cells, '.' and ',' leave them all open.
          const bool walk = c == '%' ? mixed->second[std::size_t(4 * dy + dx)] == '.' : c != '#';
          all = all && walk;
          EXPECT_EQ(m.isWalkable(4 * tx + dx, 4 * ty + dy), walk) << "tile " << tx << "," << ty << " cell " << dx << "," << dy;
        }
      EXPECT_EQ(m.isWalkableTile(tx, ty), all) << tx << "," << ty;
    }
  for (int tx = 0; tx < 10; ++tx)
  {
    EXPECT_EQ(m.getGroundHeight(tx, 6), 1) << tx;
    EXPECT_TRUE(m.isBuildable(tx, 6)) << tx;
    EXPECT_TRUE(m.isWalkableTile(tx, 6)) << tx;
  }
  // Off each edge: nothing, though the tile one row on (or back) has height and ground.
  for (auto [x, y] : {std::pair{-1, 1}, {10, 0}, {0, -1}, {0, 7}, {-1, 6}})
  {
    // Without a check on x, a row-by-row index would turn -1,1 into 1 * 10 - 1 = 9, which is tile
    // 9,0, buildable and at height 1; 10,0 would likewise become tile 0,1. Both answers would look
    // valid, so these points tell a real bounds check from a mere check on the index.
    EXPECT_FALSE(m.isBuildable(x, y)) << x << "," << y;
    EXPECT_FALSE(m.isWalkableTile(x, y)) << x << "," << y;
    EXPECT_FALSE(m.isValidTile(x, y)) << x << "," << y;
    EXPECT_EQ(m.getGroundHeight(x, y), 0) << x << "," << y;
  }
  // The same trap in cells, 40 to a row: -1,4 would land on 39,3 and 40,4 on 0,5, both walkable.
  for (auto [x, y] : {std::pair{-1, 4}, {40, 4}, {4, -1}, {0, 28}})
    EXPECT_FALSE(m.isWalkable(x, y)) << x << "," << y;
  // The last cell of the grid: 4 * 10 - 1 and 4 * 7 - 1.
  EXPECT_TRUE(m.isWalkable(39, 27));
  EXPECT_TRUE(m.isValidTile(9, 6));
  EXPECT_TRUE(m.isValidTile(0, 0));
}

// Each limit: the value at it loads.
TEST(MapLoader, ValuesAtEachLimitLoad)
{
  // A map that must load, with a closer look at the result where loading alone does not prove
  // enough.
  struct Case
  {
    const char* what;
    std::string text;
    // May be null, when being accepted is all the case asks; the loop tests it before the call.
    std::function<void(const MapData&)> check;
  };
  // 16 x 10 tiles are 512 x 320 pixels, the far edges that the cases below reach for. Each one
  // adds its own start, since the depot's place decides where resources may lie.
  const std::string plain = plainMap();
  // The clearance cases leave exactly three free tiles between depot and resource. A depot at 0,0
  // covers columns 0-3, so a mineral field at 7 leaves 4, 5 and 6 free; one at 3, two tiles wide,
  // ends at 4 and leaves 5, 6 and 7 before a depot at 8. Vertically, rows 0-2 are the depot's and
  // a field on row 6 leaves 3, 4 and 5. Depots and resources may touch others of their own kind
  // without any gap.
  const Case cases[] = {
      {"the largest amount and group", plain + "start 0 0\nmineral Resource_Mineral_Field 7 0 100000 9999\n",
       [](const MapData& m) {
         EXPECT_EQ(m.resources[0].amount, 100000);
         EXPECT_EQ(m.resources[0].group, 9999);
         EXPECT_TRUE(m.resources[0].isMineralField());
         EXPECT_EQ(m.resources[0].tileWidth(), 2);
         EXPECT_EQ(m.resources[0].tileHeight(), 1);
         EXPECT_EQ(m.resources[0].line, 16);
       }},
      {"a geyser with no gas in the far corner", plain + "start 0 0\ngeyser 12 8 0 0\n",
       [](const MapData& m) {
         // A geyser may hold 0, while a mineral field needs at least 1.
         EXPECT_EQ(m.resources[0].amount, 0);
         // A geyser is 4 x 2 tiles, so 12 + 4 = 16 and 8 + 2 = 10 meet both far edges exactly.
         EXPECT_EQ(m.resources[0].tile, (bwsim::MapTile{12, 8}));
         EXPECT_EQ(m.resources[0].tileWidth(), 4);
         EXPECT_EQ(m.resources[0].tileHeight(), 2);
       }},
      {"a mineral field of one in the far corner",
       plain + "start 0 0\nmineral Resource_Mineral_Field_Type_3 14 9 1 0\n",
       [](const MapData& m) { EXPECT_EQ(m.resources[0].unitType, BWAPI::UnitTypes::Resource_Mineral_Field_Type_3); }},
      {"four tiles right of a depot", plain + "start 0 0\nmineral Resource_Mineral_Field 7 2 5 1\n", nullptr},
      {"four tiles below a depot", plain + "start 0 0\nmineral Resource_Mineral_Field 3 6 5 1\n", nullptr},
      {"four tiles left of a depot", plain + "start 8 0\nmineral Resource_Mineral_Field 3 1 5 1\n", nullptr},
      {"four tiles above a depot", plain + "start 0 7\nmineral Resource_Mineral_Field 3 3 5 1\n", nullptr},
      {"four tiles right of a depot amid the map", plain + "start 4 3\ngeyser 11 3 5 1\n", nullptr},
      {"depots side by side", plain + "start 0 0\nstart 4 0\nstart 0 3\nstart 12 7\n",
       [](const MapData& m) { EXPECT_EQ(m.startLocations.size(), 4u); }},
      {"resources side by side",
       plain + "start 0 0\nmineral Resource_Mineral_Field 8 0 5 1\nmineral Resource_Mineral_Field 10 0 5 1\n"
               "geyser 8 1 5 1\nmineral Resource_Mineral_Field 12 1 5 1\nmineral Resource_Mineral_Field 7 4 5 1\n",
       [](const MapData& m) { EXPECT_EQ(m.resources.size(), 5u); }},
      {"a neutral building in the far corner", plain + "start 0 0\nneutral Special_Power_Generator tile 12 7\n",
       [](const MapData& m) {
         // A unit placed by tile gives its top left tile, and the centre is half its size further
         // on. This building is 4 x 3 tiles, or 128 x 96 pixels, so the centre is 448,272.
         EXPECT_EQ(m.neutralUnits[0].centerX(), 12 * 32 + 64);
         EXPECT_EQ(m.neutralUnits[0].centerY(), 7 * 32 + 48);
         EXPECT_EQ(m.neutralUnits[0].topLeftTile(), (bwsim::MapTile{12, 7}));
       }},
      {"a neutral building beside a depot and a resource",
       plain + "start 0 0\ngeyser 8 0 5 1\nneutral Special_Power_Generator tile 4 0\nneutral Special_Power_Generator tile 8 2\n",
       nullptr},
      {"a unit by its centre, its tile reckoned from it",
       plain + "start 0 0\nneutral Special_Power_Generator at 200 100\nneutral Critter_Bengalaas at 496 304\n",
       [](const MapData& m) {
         // The other way round, the centre less half the size: 200 - 64 = 136 and 100 - 48 = 52,
         // which divided by 32 and rounded down give tile 4,1. The centre itself must come back
         // unrounded, as the next two checks ask.
         EXPECT_EQ(m.neutralUnits[0].topLeftTile(), (bwsim::MapTile{4, 1}));
         EXPECT_EQ(m.neutralUnits[0].centerX(), 200);
         EXPECT_EQ(m.neutralUnits[0].centerY(), 100);
         EXPECT_EQ(m.neutralUnits[1].x, 496);
         EXPECT_EQ(m.neutralUnits[1].y, 304);
       }},
      {"a choke to the map's far corner, its label left out", plain + "start 0 0\nchoke 512 320 509 316\n",
       [](const MapData& m) {
         // A choke's ends may lie on the far edge itself, 512 or 320, one more than the last pixel
         // a unit may be placed on.
         EXPECT_EQ(m.chokes[0].x1, 512);
         EXPECT_EQ(m.chokes[0].y1, 320);
         // The ends are 3 pixels apart in x and 4 in y, so the straight distance is exactly 5.
         EXPECT_DOUBLE_EQ(m.chokes[0].width(), 5.0);
         EXPECT_EQ(m.chokes[0].label, "");
         EXPECT_EQ(m.chokes[0].line, 16);
       }},
      {"words apart by tabs, numbers with leading zeros",
       "bwmap\t1\nname\tTabbed\t\nsize\t0016 \t010\nterrain\n" + plain.substr(plain.find("terrain\n") + 8) +
           "start\t00\t0\n",
       [](const MapData& m) {
         // The tab after the name is not part of it.
         EXPECT_EQ(m.name, "Tabbed");
         // Leading zeros do not mean octal: 010 below must give 10, not 8.
         EXPECT_EQ(m.width, 16);
         EXPECT_EQ(m.height, 10);
       }},
      {"a name of every printable character but the ends",
       "bwmap 1\nname  ! ~z \nsize 4 3\nterrain\n....\n....\n....\nstart 0 0\n",
       [](const MapData& m) { EXPECT_EQ(m.name, "! ~z"); }},
      {"comments and blank lines anywhere", "# first\n\nbwmap 1\n  # indented\nname C\n\nsize 4 3\nterrain\n....\n....\n....\n"
                                            "# start\nstart 0 0\n",
       [](const MapData& m) { EXPECT_EQ(m.startLocations[0], (bwsim::MapTile{0, 0})); }},
      {"the widest map one depot high", "bwmap 1\nname W\nsize 256 3\nterrain\n" + [] {
         // 256 is the greatest size allowed. Three rows are just a depot's height, and a start at
         // 252 ends on the last column, 252 + 4 = 256.
         std::string rows;
         for (int y = 0; y < 3; ++y)
           rows += std::string(256, '.') + "\n";
         return rows;
       }() + "start 252 0\n",
       [](const MapData& m) { EXPECT_EQ(m.startLocations[0], (bwsim::MapTile{252, 0})); }},
  };
  for (const Case& k : cases)
  {
    // Adds the case's description to any failure within this pass, including those inside check.
    SCOPED_TRACE(k.what);
    // A refusal is caught for each case, so one map that fails to load is reported with the
    // loader's message and the rest still run.
    try
    {
      const MapData m = parseMap(k.text, "ok.map");
      if (k.check)
        k.check(m);
    }
    catch (const MapError& e)
    {
      ADD_FAILURE() << e.what();
    }
  }
}

// Each limit: the value just past it is refused, with the whole message.
TEST(MapLoader, ValuesJustPastEachLimitAreRefused)
{
  // A text that must be refused, and the full message with name and line number that it must give.
  struct Case
  {
    std::string text;
    const char* expected;
  };
  const std::string plain = plainMap(), ok = plain + "start 0 0\n";  // the start on line 15
  // Most cases go one step past a value that loads in the test above. A mineral field at 6,2
  // leaves only columns 4 and 5 free beside the depot. A generator centred on 63,100 would begin
  // at 63 - 64 = -1, and on 449,100 it would end at 449 + 64 = 513, past 512. Overlaps are tried
  // from several sides and in both orders, and the message is always that of the later line.
  // Something missing from the whole map is reported on the last line of the text, blank lines
  // counted.
  const Case cases[] = {
      {ok + "mineral Resource_Mineral_Field 7 0 100001 1\n", "b.map:16: amount 100001 out of range 1..100000"},
      {ok + "mineral Resource_Mineral_Field 7 0 5 10000\n", "b.map:16: resource group 10000 out of range 0..9999"},
      {ok + "geyser 7 4 -1 1\n", "b.map:16: amount -1 out of range 0..100000"},
      {ok + "geyser 13 4 5 1\n", "b.map:16: geyser at 13,4 reaches off the map"},
      {ok + "mineral Resource_Mineral_Field 15 9 5 1\n", "b.map:16: mineral field at 15,9 reaches off the map"},
      {ok + "mineral Resource_Mineral_Field 7 0 5 1 2\n", "b.map:16: 'mineral' takes 5 value(s), found 6"},
      {ok + "geyser 7 0 5\n", "b.map:16: 'geyser' takes 4 value(s), found 3"},
      {ok + "mineral Resource_Mineral_Field 6 2 5 1\n",
       "b.map:16: mineral field at 6,2 lies within 3 tiles of the start depot at line 15"},
      {ok + "mineral Resource_Mineral_Field 3 5 5 1\n",
       "b.map:16: mineral field at 3,5 lies within 3 tiles of the start depot at line 15"},
      {plain + "start 8 0\nmineral Resource_Mineral_Field 4 1 5 1\n",
       "b.map:16: mineral field at 4,1 lies within 3 tiles of the start depot at line 15"},
      {plain + "start 0 7\nmineral Resource_Mineral_Field 3 4 5 1\n",
       "b.map:16: mineral field at 3,4 lies within 3 tiles of the start depot at line 15"},
      {plain + "start 4 3\ngeyser 10 3 5 1\n", "b.map:16: geyser at 10,3 lies within 3 tiles of the start depot at line 15"},
      {ok + "start 12 7\nstart 3 0\n", "b.map:17: start depot at 3,0 overlaps the one at line 15"},
      {ok + "start 0 2\n", "b.map:16: start depot at 0,2 overlaps the one at line 15"},
      {plain + "start 4 4\nstart 1 2\n", "b.map:16: start depot at 1,2 overlaps the one at line 15"},
      {plain + "start 4 4\nstart 7 6\n", "b.map:16: start depot at 7,6 overlaps the one at line 15"},
      {ok + "start 12 8\n", "b.map:16: start depot at 12,8 reaches off the map"},
      {ok + "start 13 7\n", "b.map:16: start depot at 13,7 reaches off the map"},
      {ok + "mineral Resource_Mineral_Field 8 0 5 1\nmineral Resource_Mineral_Field 9 0 5 1\n",
       "b.map:17: mineral field at 9,0 overlaps the resource at line 16"},
      {ok + "mineral Resource_Mineral_Field 9 0 5 1\nmineral Resource_Mineral_Field 8 0 5 1\n",
       "b.map:17: mineral field at 8,0 overlaps the resource at line 16"},
      {ok + "geyser 8 4 5 1\nmineral Resource_Mineral_Field 7 5 5 1\n",
       "b.map:17: mineral field at 7,5 overlaps the resource at line 16"},
      {ok + "mineral Resource_Mineral_Field 10 5 5 1\ngeyser 9 4 5 1\n",
       "b.map:17: geyser at 9,4 overlaps the resource at line 16"},
      {ok + "neutral Special_Power_Generator tile 13 7\n",
       "b.map:16: Special_Power_Generator at 13,7 reaches off the map"},
      {ok + "neutral Special_Power_Generator tile 12 8\n",
       "b.map:16: Special_Power_Generator at 12,8 reaches off the map"},
      {ok + "neutral Special_Power_Generator tile 3 2\n",
       "b.map:16: Special_Power_Generator at 3,2 overlaps the start depot at line 15"},
      {ok + "geyser 8 4 5 1\nneutral Special_Power_Generator tile 11 5\n",
       "b.map:17: Special_Power_Generator at 11,5 overlaps the resource at line 16"},
      {ok + "neutral Special_Power_Generator at 63 100\n",
       "b.map:16: Special_Power_Generator at 63,100 reaches off the map"},
      {ok + "neutral Special_Power_Generator at 100 47\n",
       "b.map:16: Special_Power_Generator at 100,47 reaches off the map"},
      {ok + "neutral Special_Power_Generator at 449 100\n",
       "b.map:16: Special_Power_Generator at 449,100 reaches off the map"},
      {ok + "neutral Special_Power_Generator at 100 273\n",
       "b.map:16: Special_Power_Generator at 100,273 reaches off the map"},
      {ok + "neutral Critter_Bengalaas at 100 320\n", "b.map:16: pixel y 320 out of range 0..319"},
      {ok + "neutral Critter_Bengalaas at -1 100\n", "b.map:16: pixel x -1 out of range 0..511"},
      {ok + "neutral Critter_Bengalaas tile 3 10\n", "b.map:16: tile y 10 out of range 0..9"},
      {ok + "neutral Critter_Bengalaas tile 3\n", "b.map:16: 'neutral' takes 4 value(s), found 3"},
      {ok + "neutral Resource_Mineral_Field tile 8 3\n",
       "b.map:16: resources go on 'mineral' and 'geyser' lines, not 'neutral'"},
      {ok + "neutral _Critter tile 8 3\n", "b.map:16: bad unit type name '_Critter'"},
      {ok + "neutral Critter-Bengalaas tile 8 3\n", "b.map:16: bad unit type name 'Critter-Bengalaas'"},
      {ok + "choke 513 0 0 0\n", "b.map:16: pixel x 513 out of range 0..512"},
      {ok + "choke 0 321 0 0\n", "b.map:16: pixel y 321 out of range 0..320"},
      {ok + "choke 0 0 513 0\n", "b.map:16: pixel x 513 out of range 0..512"},
      {ok + "choke 0 0 0 321\n", "b.map:16: pixel y 321 out of range 0..320"},
      {ok + "choke 0 0 0 0 a b\n", "b.map:16: 'choke' takes X1 Y1 X2 Y2 in pixels and an optional label"},
      {ok + "start 0\n", "b.map:16: 'start' takes 2 value(s), found 1"},
      {ok + "start 0 -1\n", "b.map:16: tile y -1 out of range 0..9"},
      {ok + "start -0 x0\n", "b.map:16: bad tile y 'x0': expected a whole number"},
      {ok + "start - 0\n", "b.map:16: bad tile x '-': expected a whole number"},
      {ok + "start 1-1 0\n", "b.map:16: bad tile x '1-1': expected a whole number"},
      {ok + "start 0 1000000000\n", "b.map:16: tile y 1000000000 out of range 0..9"},
      {ok + "start 0 -999999999\n", "b.map:16: tile y -999999999 out of range 0..9"},
      {"bwmap 1 1\n", "b.map:1: 'bwmap' takes 1 value(s), found 2"},
      {"bwmap\n", "b.map:1: 'bwmap' takes 1 value(s), found 0"},
      {"# only a comment\n\n", "b.map:2: empty file: expected the header line 'bwmap 1'"},
      {"bwmap 1\nsize 4 3\nterrain\n....\n....\n....\nstart 0 0\n\n\n", "b.map:9: missing 'name'"},
      {"bwmap 1\nname \t \n", "b.map:2: empty map name"},
      {"bwmap 1\nname a\x7f\n", "b.map:2: map name holds a character that is not printable ASCII"},
      {"bwmap 1\nname a\x1f" "b\n", "b.map:2: map name holds a character that is not printable ASCII"},
      {"bwmap 1\nname \xc3\xa9t\xc3\xa9\n", "b.map:2: map name holds a character that is not printable ASCII"},
      {"bwmap 1\nsize 4 3 3\n", "b.map:2: 'size' takes 2 value(s), found 3"},
      {"bwmap 1\nsize 4 257\n", "b.map:2: height 257 out of range 1..256"},
      {"bwmap 1\nsize 4 0\n", "b.map:2: height 0 out of range 1..256"},
      {"bwmap 1\nsize 4 3\nterrain x\n", "b.map:3: 'terrain' takes 0 value(s), found 1"},
      {"bwmap 1\nsize 4 3\nterrain\n....\n....\n....\nterrain\n", "b.map:7: second 'terrain' (first at line 3)"},
      {"bwmap 1\nsize 4 3\nheight\n", "b.map:3: 'height' ends after 0 of 3 rows"},
      {"bwmap 1\nheight\n", "b.map:2: 'height' before 'size'"},
      {"bwmap 1\nsize 4 3\nheight 1\n", "b.map:3: 'height' takes 0 value(s), found 1"},
      {"bwmap 1\nsize 4 3\nheight\n0000\n00000\n", "b.map:5: height row 1 has 5 characters, expected 4"},
      {"bwmap 1\nsize 4 3\nheight\n0000\n0000\n/000\n", "b.map:6: height row 2 column 0: bad height '/' (expected 0, 1 or 2)"},
      {"bwmap 1\nsize 4 3\nheight\n0000\n0000\n0000\nheight\n", "b.map:7: second 'height' (first at line 3)"},
      {"bwmap 1\nsize 4 3\nterrain\n....\n....\n...\t\n", "b.map:6: terrain row 2 column 3: bad tile '\t' (expected . , # or %)"},
      {"bwmap 1\nsize 4 3\nterrain\n....\n....\n....\n", "b.map:6: missing 'name'"},
      {"bwmap 1\nname N\nsize 4 3\n", "b.map:3: missing 'terrain'"},
      {"bwmap 1\nname N\n", "b.map:2: missing 'size'"},
      {"bwmap 1\nsize 4 3\ncells 0 0 ..##..##........\n", "b.map:3: 'cells' before 'terrain'"},
      {"bwmap 1\nsize 4 3\nterrain\n%...\n....\n....\ncells 0 0 ..##..##........ x\n",
       "b.map:7: 'cells' takes 3 value(s), found 4"},
      {"bwmap 1\nsize 4 3\nterrain\n%...\n....\n....\ncells 0 3 ..##..##........\n", "b.map:7: tile y 3 out of range 0..2"},
      {"bwmap 1\nsize 4 3\nterrain\n%...\n....\n....\ncells 4 0 ..##..##........\n", "b.map:7: tile x 4 out of range 0..3"},
      {"bwmap 1\nsize 4 3\nterrain\n%...\n....\n....\ncells 0 0 ..##..##.........\n",
       "b.map:7: cells of a tile are 16 characters of '.' (walkable) and '#', row by row"},
      {"bwmap 1\nsize 4 3\nterrain\n%...\n....\n....\ncells 0 0 ..##..##.......,\n",
       "b.map:7: cells of a tile are 16 characters of '.' (walkable) and '#', row by row"},
      {"bwmap 1\nsize 4 3\nterrain\n%...\n....\n....\ncells 0 0 ################\n",
       "b.map:7: cells of tile 0,0 are all alike: mark the tile ',' or '#' instead"},
      {"bwmap 1\nsize 4 3\nterrain\n%...\n....\n....\ncells 0 0 ..##..##........\ncells 0 0 .###..##........\n",
       "b.map:8: second 'cells' for tile 0,0 (first at line 7)"},
      {"bwmap 1\nsize 4 3\nstart 0 0\nterrain\n....\n....\n....\ncells 1 2 ..##..##........\n",
       "b.map:8: 'cells' for tile 1,2, which is not marked '%'"},
      {"bwmap 1\nstart 0 0\n", "b.map:2: 'start' before 'size'"},
      {"bwmap 1\nmineral Resource_Mineral_Field 0 0 1 1\n", "b.map:2: 'mineral' before 'size'"},
      {"bwmap 1\ngeyser 0 0 1 1\n", "b.map:2: 'geyser' before 'size'"},
      {"bwmap 1\nneutral Critter_Bengalaas at 0 0\n", "b.map:2: 'neutral' before 'size'"},
      {plain + "start 0 0\nmineral Resource_Mineral_Field 0 9 5 1\n" + "start 0 9\n",
       "b.map:17: start depot at 0,9 reaches off the map"},
  };
  // Prints only the last 60 characters on failure, since the line at fault is mostly at the end,
  // after the terrain. The size test keeps the unsigned subtraction from wrapping on short texts,
  // where substr would throw for a start past the end.
  for (const Case& k : cases)
    EXPECT_EQ(refusal(k.text), k.expected) << k.text.substr(k.text.size() > 60 ? k.text.size() - 60 : 0);
}

// A resource or a depot on a tile that is partly unwalkable or unbuildable.
TEST(MapLoader, ResourcesNeedWalkableTilesAndDepotsBuildableOnes)
{
  // Lines 5-8 the terrain, 9 the start, 10 the resource.
  struct Case
  {
    std::string rows, tail;
    const char* expected;
  };
  // Resources ask for walkable ground, not buildable: a ',' under the field at 10,0 is accepted.
  // The geyser at 8,2 covers columns 8-11 and rows 2-3, so the '#' at 11,3 lies under its last
  // tile. The field at 4,0 also touches the depot, yet the message names the tile: the ground is
  // checked before the distance.
  const Case cases[] = {
      {"....#.......\n............\n............\n............\n", "mineral Resource_Mineral_Field 4 0 5 1\n",
       "b.map:10: mineral field at 4,0 covers unwalkable tile 4,0"},
      {"...........,\n............\n............\n............\n", "mineral Resource_Mineral_Field 10 0 5 1\n", ""},
      {"............\n............\n............\n...........#\n", "geyser 8 2 5 1\n",
       "b.map:10: geyser at 8,2 covers unwalkable tile 11,3"},
      {"............\n............\n............\n...,........\n", "geyser 8 2 5 1\n", ""},
  };
  for (const Case& k : cases)
  {
    const std::string text = "bwmap 1\nname N\nsize 12 4\nterrain\n" + k.rows + "start 0 0\n" + k.tail;
    const std::string got = refusal(text);
    EXPECT_EQ(got, k.expected) << k.rows;
  }
  const std::string mixedDepot = "bwmap 1\nname N\nsize 8 4\nterrain\n........\n........\n...%....\n........\n"
                                 "cells 3 2 ...............#\nstart 4 0\nstart 0 1\n";
  EXPECT_EQ(refusal(mixedDepot), "b.map:11: start depot at 0,1 covers unbuildable tile 3,2");
  // Here the ground is wholly walkable, but the ',' under the depot's last tile, 7,3, cannot be
  // built on.
  EXPECT_EQ(refusal("bwmap 1\nname N\nsize 8 4\nterrain\n........\n........\n........\n.......,\nstart 4 1\n"),
            "b.map:9: start depot at 4,1 covers unbuildable tile 7,3");
}

// A group's box may span 32 tiles each way; 33 is two bases.
TEST(MapLoader, AResourceGroupSpansAtMost32Tiles)
{
  // The map has to be wider and higher than 32 tiles for a group to outgrow the limit in each
  // direction.
  const std::string plain = plainMap(64, 48) + "start 0 0\n";  // line 53
  struct Case
  {
    std::string resources;
    const char* expected;
  };
  // The box is measured over the tiles covered, not between top left corners. Fields at 10 and 40,
  // each two wide, cover columns 10-41, which is 32; moving the second to 41 makes 33. Fields are
  // one tile high, so rows 10 and 41 make 32 and rows 10 and 42 make 33. The order of the two does
  // not matter, and the message names the line of the member that breaks the limit. Members of
  // different groups are never measured together.
  const Case cases[] = {
      {"mineral Resource_Mineral_Field 10 0 5 3\nmineral Resource_Mineral_Field 40 0 5 3\n", ""},
      {"mineral Resource_Mineral_Field 10 0 5 3\nmineral Resource_Mineral_Field 41 0 5 3\n",
       "b.map:55: resource group 3 spreads over more than 32 tiles: one group is one base's cluster"},
      {"mineral Resource_Mineral_Field 41 0 5 3\nmineral Resource_Mineral_Field 10 0 5 3\n",
       "b.map:55: resource group 3 spreads over more than 32 tiles: one group is one base's cluster"},
      {"mineral Resource_Mineral_Field 10 10 5 3\nmineral Resource_Mineral_Field 10 41 5 3\n", ""},
      {"mineral Resource_Mineral_Field 10 10 5 3\nmineral Resource_Mineral_Field 10 42 5 3\n",
       "b.map:55: resource group 3 spreads over more than 32 tiles: one group is one base's cluster"},
      {"mineral Resource_Mineral_Field 10 42 5 3\nmineral Resource_Mineral_Field 10 10 5 3\n",
       "b.map:55: resource group 3 spreads over more than 32 tiles: one group is one base's cluster"},
      // The box grows with each member: a third one against the first two's box.
      {"geyser 20 10 5 3\nmineral Resource_Mineral_Field 40 10 5 3\nmineral Resource_Mineral_Field 10 20 5 3\n", ""},
      {"geyser 20 10 5 3\nmineral Resource_Mineral_Field 40 10 5 3\nmineral Resource_Mineral_Field 9 20 5 3\n",
       "b.map:56: resource group 3 spreads over more than 32 tiles: one group is one base's cluster"},
      {"geyser 20 10 5 3\nmineral Resource_Mineral_Field 40 10 5 3\nmineral Resource_Mineral_Field 9 20 5 4\n", ""},
      {"geyser 20 10 5 3\nmineral Resource_Mineral_Field 30 41 5 3\nmineral Resource_Mineral_Field 30 9 5 3\n",
       "b.map:56: resource group 3 spreads over more than 32 tiles: one group is one base's cluster"},
      {"mineral Resource_Mineral_Field 10 0 5 1\nmineral Resource_Mineral_Field 41 0 5 2\n", ""},
  };
  for (const Case& k : cases)
    EXPECT_EQ(refusal(plain + k.resources), k.expected) << k.resources;
}

// 2000 resources and 1000 neutral units are the most a map holds.
TEST(MapLoader, AtMost2000ResourcesAnd1000NeutralUnits)
{
  std::string resources, units;
  // 120 fields to a row, two tiles wide, run from column 8 to 247 without overlapping, and 2000 of
  // them fill rows 0-16, far above the depot at row 60. Each has its own group number, so the
  // limit on a group's span cannot refuse the map first.
  for (int i = 0; i < 2000; ++i)
    resources += "mineral Resource_Mineral_Field " + std::to_string(8 + 2 * (i % 120)) + " " + std::to_string(i / 120) +
                 " 5 " + std::to_string(i) + "\n";
  // Each unit stands one pixel further right, from 100 to 1099, well within the map's 8192 x 2048
  // pixels.
  for (int i = 0; i < 1000; ++i)
    units += "neutral Critter_Bengalaas at " + std::to_string(100 + i) + " 1000\n";
  const std::string text = plainMap(256, 64) + "start 0 60\n" + resources + units;  // units from line 2070
  const MapData m = parseMap(text, "full.map");
  EXPECT_EQ(m.resources.size(), 2000u);
  EXPECT_EQ(m.neutralUnits.size(), 1000u);
  EXPECT_EQ(refusal(text + "neutral Critter_Bengalaas at 100 100\n"), "b.map:3070: more than 1000 neutral units");
  EXPECT_EQ(refusal(plainMap(256, 64) + "start 0 60\n" + resources + "geyser 240 40 5 1\n"),
            "b.map:2070: more than 2000 resources");
}

// Gives each test an empty directory of its own for files that go through loadMap, which reads
// from disk, unlike parseMap, which is handed the text.
struct MapFiles : testing::Test
{
  // The process id keeps test processes running at the same time out of each other's directory.
  std::filesystem::path root = std::filesystem::path(testing::TempDir()) / ("bwmap_files_" + std::to_string(getpid()));
  // Clears the directory before making it, since a run that was cut short may have left files
  // under the same process id.
  void SetUp() override
  {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  std::string loadError(const std::string& path) const
  {
    try
    {
      bwsim::loadMap(path);
    }
    catch (const MapError& e)
    {
      EXPECT_EQ(e.path(), path);
      EXPECT_EQ(e.line(), 0);
      return e.what();
    }
    return "";
  }
};

// A file of 8 MB loads whole; a byte more is refused before it is parsed.
TEST_F(MapFiles, EightMegabytesAreTheLargestFile)
{
  // A complete small map; the rest of the file is one long comment, so size is the only thing
  // unusual about it.
  const std::string map = "bwmap 1\nname Big\nsize 4 3\nterrain\n....\n....\n....\nstart 0 0\n";
  // The 2 taken off stands for the '#' and the final newline, which makes the total exactly 8 *
  // 1024 * 1024 bytes.
  std::string text = map + "#" + std::string((std::size_t(8) << 20) - map.size() - 2, 'x') + "\n";
  ASSERT_EQ(text.size(), std::size_t(8) << 20);
  const std::string path = (root / "big.map").string();
  // The stream is a temporary, closed and flushed at the end of this statement, so the file is
  // complete before loadMap opens it. Binary mode keeps the bytes as they are, which both the size
  // and the hash depend on.
  std::ofstream(path, std::ios::binary) << text;
  const MapData m = bwsim::loadMap(path);
  EXPECT_EQ(m.name, "Big");
  // The hash is taken over the bytes of the whole file, so even a change in a comment gives the
  // map another hash.
  EXPECT_EQ(m.hash, bwsim::sha1Hex(text));
  // A blank line would be harmless to the parser, so the refusal can only come from the size.
  std::ofstream(path, std::ios::binary | std::ios::app) << "\n";
  EXPECT_EQ(loadError(path), path + ": the map file is larger than 8 MB");
}

TEST_F(MapFiles, OnlyARegularFileIsRead)
{
  EXPECT_EQ(loadError(root.string()), root.string() + ": not a regular file");
  const std::string fifo = (root / "pipe.map").string();
  // Nobody writes to this pipe, so a loader that simply opened it for reading would block and hang
  // the test. The kind of file has to be found out before that.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(loadError(fifo), fifo + ": not a regular file");
  // The fault of a read file names its line.
  const std::string bad = (root / "bad.map").string();
  std::ofstream(bad, std::ios::binary) << "bwmap 1\nname B\nsize 0 1\n";
  try
  {
    bwsim::loadMap(bad);
    // Reached only if loadMap does not throw; without it the test would pass although the bad size
    // had been accepted.
    ADD_FAILURE() << "loaded a map of width 0";
  }
  catch (const MapError& e)
  {
    // The size is on the third line, and here, unlike in loadError, the number also appears in the
    // message between path and text.
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(e.path(), bad);
    EXPECT_STREQ(e.what(), (bad + ":3: width 0 out of range 1..256").c_str());
  }
}
}  // namespace

namespace
{
// A unit type's name is a letter, then letters, digits and '_'; a name of that form that is no
// unit type's constant is unknown.
TEST(MapLoader, AUnitTypeNameIsALetterThenLettersDigitsOrUnderscores)
{
  // One name to put on a neutral line.
  struct Case
  {
    const char* name;
    const char* expected;  // empty: loads
  };
  // The refused characters are the ASCII neighbours of the allowed ranges: '@' and '[' enclose the
  // capitals, '`' and '{' the small letters, '/' and ':' the digits. The letter neighbours are
  // tried in first and last place, so a comparison off by one at either end of a range is caught.
  // The unknown names are well formed and get the other message; zerg_Zergling shows that case
  // matters.
  const Case cases[] = {
      {"Zerg_Zergling", ""},
      {"Critter_Bengalaas", ""},
      {"Protoss_Zealot", ""},
      {"zerg_Zergling", "b.map:16: unknown unit type 'zerg_Zergling' (expected a BWAPI unit type constant such as Critter_Bengalaas)"},
      {"a", "b.map:16: unknown unit type 'a' (expected a BWAPI unit type constant such as Critter_Bengalaas)"},
      {"Zz09_", "b.map:16: unknown unit type 'Zz09_' (expected a BWAPI unit type constant such as Critter_Bengalaas)"},
      {"@Zerg", "b.map:16: bad unit type name '@Zerg'"},
      {"[Zerg", "b.map:16: bad unit type name '[Zerg'"},
      {"`Zerg", "b.map:16: bad unit type name '`Zerg'"},
      {"{Zerg", "b.map:16: bad unit type name '{Zerg'"},
      {"Zerg/", "b.map:16: bad unit type name 'Zerg/'"},
      {"Zerg:", "b.map:16: bad unit type name 'Zerg:'"},
      {"Zerg@", "b.map:16: bad unit type name 'Zerg@'"},
      {"Zerg[", "b.map:16: bad unit type name 'Zerg['"},
      {"Zerg`", "b.map:16: bad unit type name 'Zerg`'"},
      {"Zerg{", "b.map:16: bad unit type name 'Zerg{'"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(refusal(plainMap() + "start 0 0\nneutral " + k.name + " at 200 200\n"), k.expected) << k.name;
}
}  // namespace
