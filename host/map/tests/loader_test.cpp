/*
 * Drives the map loader with texts built in memory through parseMap, and with a file in the
 * temporary directory through loadMap. Accepted text has its MapData fields and lookups compared
 * with values worked out by hand; refused text has to throw a MapError that carries the path as
 * given, the line where one applies, and the reason. Lines count from 1, so the way a test builds
 * its text fixes the numbers it expects, and a line added ahead of a fault moves them. The tests
 * share only the constant kSmall and can run in any order.
 */
#include "bwmap/MapData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
using bwsim::MapData;
using bwsim::MapError;
using bwsim::parseMap;

const char* const kSmall = "bwmap 1\n"
                           "# a comment\n"
                           "name  Tiny Test  \n"
                           "size 16 8\n"
                           "terrain\n"
                           "................\n"
                           "................\n"
                           "................\n"
                           "................\n"
                           "................\n"
                           ".....,,,........\n"
                           ".....,%,........\n"
                           "......#.........\n"
                           "height\n"
                           "0000000000000000\n"
                           "0000000000000000\n"
                           "1111111111111111\n"
                           "1111111111111111\n"
                           "2222222222222222\n"
                           "0000000000000000\n"
                           "0000000000000000\n"
                           "0000000000000000\n"
                           "cells 6 6 ..##..##........\n"
                           "start 1 2\n"
                           "mineral Resource_Mineral_Field_Type_2 11 1 1500 7\n"
                           "mineral Resource_Mineral_Field 11 3 8 7\n"
                           "geyser 11 5 5000 7\n"
                           "neutral Critter_Bengalaas at 300 40\n"
                           "neutral Special_Power_Generator tile 0 5\n"
                           "choke 160 160 256 160 test-choke\n";

TEST(MapLoader, ReadsEveryStatement)
{
  MapData m = parseMap(kSmall, "fixtures/tiny.map");
  // The blanks around the name go and the one inside stays. The file name loses its directory, and
  // the hash covers the raw text, comment line included.
  EXPECT_EQ(m.name, "Tiny Test");
  EXPECT_EQ(m.fileName, "tiny.map");
  EXPECT_EQ(m.hash, bwsim::sha1Hex(kSmall));
  EXPECT_EQ(m.width, 16);
  EXPECT_EQ(m.height, 8);

  // Terrain classes and the mixed tile's cells.
  EXPECT_TRUE(m.isBuildable(0, 0));
  EXPECT_FALSE(m.isBuildable(5, 5));
  EXPECT_TRUE(m.isWalkableTile(5, 5));
  EXPECT_FALSE(m.isWalkableTile(6, 7));
  // A mixed tile is neither walkable as a whole nor buildable, although 12 of its 16 cells can be
  // walked on.
  EXPECT_FALSE(m.isWalkableTile(6, 6));
  EXPECT_FALSE(m.isBuildable(6, 6));
  // A tile is 4 by 4 walk cells, so tile 6,6 begins at cell 24,24. Cell 27,25 is character 4 * 1 +
  // 3 = 7 of the 'cells' string, a '#'; cell 27,26 is character 4 * 2 + 3 = 11, a '.'.
  EXPECT_TRUE(m.isWalkable(24, 24));
  EXPECT_FALSE(m.isWalkable(26, 24));
  EXPECT_FALSE(m.isWalkable(27, 25));
  EXPECT_TRUE(m.isWalkable(27, 26));
  // Every cell of the mixed tile as its 'cells' line has it, row by row.
  const std::string cells = "..##..##........";
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 4; ++dx)
      EXPECT_EQ(m.isWalkable(24 + dx, 24 + dy), cells[std::size_t(4 * dy + dx)] == '.') << dx << "," << dy;
  EXPECT_EQ(m.getGroundHeight(3, 2), 1);
  EXPECT_EQ(m.getGroundHeight(3, 4), 2);
  EXPECT_EQ(m.getGroundHeight(3, 5), 0);

  // Off the map: false and 0, never out of range.
  EXPECT_FALSE(m.isWalkable(-1, 0));
  // 16 by 8 tiles give 64 by 32 cells, so 64 and 32 are the first cells past the edges. An
  // unchecked row-major index would turn 64,0 into cell 0,1, which is walkable.
  EXPECT_FALSE(m.isWalkable(64, 0));
  EXPECT_FALSE(m.isWalkable(0, 32));
  EXPECT_FALSE(m.isBuildable(16, 0));
  EXPECT_FALSE(m.isBuildable(0, -1));
  EXPECT_EQ(m.getGroundHeight(99, 99), 0);

  ASSERT_EQ(m.startLocations.size(), 1u);
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(m.startLocations[0], (bwsim::MapTile{1, 2}));
  ASSERT_EQ(m.resources.size(), 3u);
  EXPECT_EQ(m.resources[0].type, "Resource_Mineral_Field_Type_2");
  EXPECT_EQ(m.resources[0].unitType, BWAPI::UnitTypes::Resource_Mineral_Field_Type_2);
  EXPECT_EQ(m.resources[2].unitType, BWAPI::UnitTypes::Resource_Vespene_Geyser);
  EXPECT_EQ(m.resources[1].amount, 8);
  // A 'geyser' line names no type; the loader has to fill it in.
  EXPECT_EQ(m.resources[2].type, "Resource_Vespene_Geyser");
  EXPECT_TRUE(m.resources[2].isGeyser());
  EXPECT_EQ(m.resources[2].group, 7);
  EXPECT_EQ(m.resources[2].line, 27);
  ASSERT_EQ(m.neutralUnits.size(), 2u);
  EXPECT_FALSE(m.neutralUnits[0].byTile);
  EXPECT_EQ(m.neutralUnits[0].x, 300);
  EXPECT_TRUE(m.neutralUnits[1].byTile);
  EXPECT_EQ(m.neutralUnits[1].tile, (bwsim::MapTile{0, 5}));
  EXPECT_EQ(m.neutralUnits[1].unitType, BWAPI::UnitTypes::Special_Power_Generator);
  // The generator is four tiles by three, so its centre is 0 * 32 + 64 and 5 * 32 + 48. The
  // critter goes the other way: centre 300,40 less half a tile of 16 is 284,24, which lies in tile
  // 8,0.
  EXPECT_EQ(m.neutralUnits[1].centerX(), 64);
  EXPECT_EQ(m.neutralUnits[1].centerY(), 5 * 32 + 48);
  EXPECT_EQ(m.neutralUnits[0].topLeftTile(), (bwsim::MapTile{8, 0}));
  ASSERT_EQ(m.chokes.size(), 1u);
  EXPECT_DOUBLE_EQ(m.chokes[0].width(), 96.0);
  EXPECT_EQ(m.chokes[0].label, "test-choke");
}

TEST(MapLoader, HeightDefaultsToLowGroundAndCrLfIsAccepted)
{
  // Four tiles by three is exactly a start depot's footprint. The carriage returns must go before
  // a row is measured, or a row of 4 would count 5 characters, yet the hash still covers them.
  std::string text = "bwmap 1\r\nname N\r\nsize 4 3\r\nterrain\r\n....\r\n....\r\n....\r\nstart 0 0\r\n";
  MapData m = parseMap(text, "crlf.map");
  EXPECT_EQ(m.getGroundHeight(2, 1), 0);
  EXPECT_EQ(m.name, "N");
  EXPECT_EQ(m.hash, bwsim::sha1Hex(text));
}

// Each broken file names itself and the offending line.
TEST(MapLoader, RejectsMalformedFilesWithFileAndLine)
{
  const std::string head = "bwmap 1\nname B\nsize 12 6\nterrain\n"; // lines 1-4
  // Each row is 12 characters and a newline, so rows.substr(13) drops exactly one row. Cases that
  // put their own first row in front use it to keep the total at six.
  const std::string rows = "............\n............\n............\n"
                           "............\n............\n............\n"; // lines 5-10
  const std::string ok = head + rows + "start 0 0\n";                      // start on line 11
  struct Case
  {
    // The text need only be sound up to the fault it shows: the 'size' cases have no terrain at
    // all, and the bad size must still be what is reported. Faults that show only at the end get
    // an earlier line: a missing 'start' the last line read, 10, and a '%' without 'cells' the
    // 'terrain' line, 4.
    std::string text;
    // Looked for inside the message, so it may stop short, as "width 257 out of range" does before
    // the bounds.
    const char* expected;
  };
  // The placement cases follow from a map of 12 by 6 tiles, or 384 by 192 pixels, and these
  // footprints: depot 4 by 3, mineral field 2 by 1, geyser 4 by 2. A field at 11,0 would need
  // column 12, and a geyser at 8,5 row 6. The depot at 0,0 fills columns 0 to 3, so a field at 6,0
  // leaves only columns 4 and 5 between them. Numbers are quoted as written, leading zeros and
  // all, and 99999999999 has to come out as out of range though it does not fit in 32 bits.
  const Case cases[] = {
      {"", "broken.map:1: empty file"},
      {"name X\n", "broken.map:1: expected the header line"},
      {"bwmap 2\n", "broken.map:1: unsupported format version '2'"},
      {"bwmap 1\nsize 0 5\n", "broken.map:2: width 0 out of range 1..256"},
      {"bwmap 1\nsize 257 5\n", "broken.map:2: width 257 out of range"},
      {"bwmap 1\nsize 99999999999 128\n", "broken.map:2: width 99999999999 out of range 1..256"},
      {"bwmap 1\nsize 12 -00000000000000005\n", "broken.map:2: height -00000000000000005 out of range 1..256"},
      {"bwmap 1\nsize 0000000000012 6\nsize 1 1\n", "broken.map:3: second 'size'"},
      {"bwmap 1\nsize 12 x\n", "broken.map:2: bad height 'x'"},
      {"bwmap 1\nsize 12\n", "broken.map:2: 'size' takes 2 value(s), found 1"},
      {"bwmap 1\nterrain\n", "broken.map:2: 'terrain' before 'size'"},
      {"bwmap 1\nchoke 0 0 0 0\n", "broken.map:2: 'choke' before 'size'"},
      {"bwmap 1\nname A\nname B\n", "broken.map:3: second 'name' (first at line 2)"},
      {"bwmap 1\nname\n", "broken.map:2: empty map name"},
      {"bwmap 1\nname " + std::string(65, 'n') + "\n", "broken.map:2: map name longer than 64 characters"},
      {"bwmap 1\nbogus 1\n", "broken.map:2: unknown keyword 'bogus'"},
      {head + "............\n...........\n", "broken.map:6: terrain row 1 has 11 characters, expected 12"},
      {head + "............\n", "broken.map:5: 'terrain' ends after 1 of 6 rows"},
      {head + "....x.......\n", "broken.map:5: terrain row 0 column 4: bad tile 'x'"},
      {ok + "height\n000000000000\n000000000003\n", "broken.map:14: height row 1 column 11: bad height '3'"},
      {head + "...%........\n" + rows.substr(13) + "start 0 0\n", "broken.map:4: tile 3,0 is marked '%' but has no 'cells'"},
      {ok + "cells 1 1 ....############\n", "broken.map:12: 'cells' for tile 1,1, which is not marked '%'"},
      {head + "...%........\n" + rows.substr(13) + "cells 3 0 ................\n", "broken.map:11: cells of tile 3,0 are all alike"},
      {head + "...%........\n" + rows.substr(13) + "cells 3 0 ...\n", "broken.map:11: cells of a tile are 16 characters"},
      {head + rows, "broken.map:10: no 'start' location"},
      {"bwmap 1\nname B\nsize 12 6\n", "broken.map:3: missing 'terrain'"},
      {"bwmap 1\nsize 12 6\n", "broken.map:2: missing 'name'"},
      {ok + "start 9 4\n", "broken.map:12: start depot at 9,4 reaches off the map"},
      {ok + "start 2 1\n", "broken.map:12: start depot at 2,1 overlaps the one at line 11"},
      {head + ",...........\n" + rows.substr(13) + "start 0 0\n", "broken.map:11: start depot at 0,0 covers unbuildable tile 0,0"},
      {ok + "start 12 0\n", "broken.map:12: tile x 12 out of range 0..11"},
      {ok + "mineral Resource_Mineral_Field_Type_4 9 0 1500 1\n", "broken.map:12: unknown mineral field type"},
      {ok + "mineral Resource_Mineral_Field 11 0 1500 1\n", "broken.map:12: mineral field at 11,0 reaches off the map"},
      {ok + "mineral Resource_Mineral_Field 9 0 0 1\n", "broken.map:12: amount 0 out of range 1..100000"},
      {ok + "mineral Resource_Mineral_Field 9 0 1500 -1\n", "broken.map:12: resource group -1 out of range"},
      {ok + "mineral Resource_Mineral_Field 6 0 1500 1\n", "broken.map:12: mineral field at 6,0 lies within 3 tiles of the start depot at line 11"},
      {ok + "geyser 8 4 5000 1\nmineral Resource_Mineral_Field 9 5 1500 1\n", "broken.map:13: mineral field at 9,5 overlaps the resource at line 12"},
      {ok + "geyser 8 5 5000 1\n", "broken.map:12: geyser at 8,5 reaches off the map"},
      {head + rows.substr(0, 65) + "........###.\n" + "start 0 0\ngeyser 8 4 5000 1\n", "broken.map:12: geyser at 8,4 covers unwalkable tile 8,5"},
      {ok + "neutral Critter_Bengalaas at 384 10\n", "broken.map:12: pixel x 384 out of range 0..383"},
      {ok + "neutral Critter_Bengalaas near 3 3\n", "broken.map:12: expected 'tile X Y' or 'at PX PY'"},
      {ok + "neutral 9Lives tile 3 3\n", "broken.map:12: bad unit type name '9Lives'"},
      {ok + "neutral Resource_Vespene_Geyser tile 8 3\n", "broken.map:12: resources go on 'mineral' and 'geyser' lines"},
      {ok + "neutral Special_Power_Generator tile 1 1\n", "broken.map:12: Special_Power_Generator at 1,1 overlaps the start depot at line 11"},
      {ok + "neutral Special_Power_Generator tile 9 3\n", "broken.map:12: Special_Power_Generator at 9,3 reaches off the map"},
      {ok + "geyser 8 3 5000 1\nneutral Special_Zerg_Beacon tile 6 4\n", "broken.map:13: Special_Zerg_Beacon at 6,4 overlaps the resource at line 12"},
      {ok + "neutral Critter_Bengalaas at 10 100\n", "broken.map:12: Critter_Bengalaas at 10,100 reaches off the map"},
      // Half its tile (16 pixels) from each edge is the nearest it may stand: see the next test.
      {ok + "neutral Critter_Bengalaas at 15 100\n", "broken.map:12: Critter_Bengalaas at 15,100 reaches off the map"},
      {ok + "neutral Critter_Bengalaas at 100 15\n", "broken.map:12: Critter_Bengalaas at 100,15 reaches off the map"},
      {ok + "neutral Critter_Bengalaas at 369 100\n", "broken.map:12: Critter_Bengalaas at 369,100 reaches off the map"},
      {ok + "neutral Critter_Bengalaas at 100 177\n", "broken.map:12: Critter_Bengalaas at 100,177 reaches off the map"},
      {ok + "neutral critter_bengalaas at 100 100\n", "broken.map:12: unknown unit type 'critter_bengalaas'"},
      {ok + "neutral Terran_Wraithe at 100 100\n", "broken.map:12: unknown unit type 'Terran_Wraithe'"},
      {ok + "neutral None at 100 100\n", "broken.map:12: unknown unit type 'None'"},
      {ok + "choke 0 0 10\n", "broken.map:12: 'choke' takes X1 Y1 X2 Y2"},
  };
  for (const Case& c : cases)
  {
    try
    {
      // The directory matters here: messages keep the path as passed, unlike MapData::fileName.
      parseMap(c.text, "maps/broken.map");
      // ADD_FAILURE lets the loop go on to the next case, where FAIL would return from the test
      // and leave the rest unchecked.
      ADD_FAILURE() << "accepted a file that should fail with: " << c.expected;
    }
    catch (const MapError& e)
    {
      EXPECT_NE(std::string(e.what()).find(std::string("maps/") + c.expected), std::string::npos)
          << "got: " << e.what() << "\nwant: " << c.expected;
    }
  }
}

// 64 characters are the most a map's name may have.
TEST(MapLoader, ANameOf64CharactersIsTheLongest)
{
  // The table above refuses 65 characters, so the two tests together pin the limit from both
  // sides.
  const std::string name(64, 'n');
  const MapData m = parseMap("bwmap 1\nname " + name + "\nsize 4 3\nterrain\n....\n....\n....\nstart 0 0\n", "long.map");
  EXPECT_EQ(m.name, name);
}

// A unit placed by its centre may come within half its tiles of each edge, as a placed tile does.
TEST(MapLoader, ANeutralUnitByItsCentreComesUpToTheEdges)
{
  std::string text = "bwmap 1\nname B\nsize 12 6\nterrain\n";
  for (int row = 0; row < 6; ++row)
    text += "............\n";
  // On 384 by 192 pixels, a critter with a tile of 32 can have its centre from 16 to 368 across
  // and from 16 to 176 down; the table above refuses one pixel more on each side. The first
  // critter and the generator lie on the start depot at 0,0, so the test also needs units placed
  // with 'at' to be let through there, though 'tile' placements over a depot are refused.
  text += "start 0 0\nneutral Critter_Bengalaas at 16 16\nneutral Critter_Bengalaas at 368 176\n"
          "neutral Special_Power_Generator at 64 48\n";  // four tiles by three: 64 and 48 from the edges
  const MapData m = parseMap(text, "edges.map");
  ASSERT_EQ(m.neutralUnits.size(), 3u);
  EXPECT_EQ(m.neutralUnits[1].x, 368);
  EXPECT_EQ(m.neutralUnits[1].y, 176);
}

// A bad word is quoted whole up to 64 bytes; a longer one (a line can be megabytes) by its first
// 64 bytes and its length, not copied whole.
TEST(MapLoader, MessagesQuoteABoundedPieceOfABadWord)
{
  // The sizes are the last one quoted whole, the first one cut, and a megabyte.
  for (const std::size_t size : {std::size_t(64), std::size_t(65), std::size_t(1) << 20})
  {
    const std::string word(size, 'k');
    const std::string piece =
        size <= 64 ? "'" + word + "'" : "'" + std::string(64, 'k') + "... (" + std::to_string(size) + " bytes)'";
    // The word stands once as an unknown keyword and once as a bad number, so both kinds of
    // message have to cut it.
    for (const std::string& text : {"bwmap 1\n" + word + " 1\n", "bwmap 1\nsize 12 " + word + "\n"})
      try
      {
        parseMap(text, "maps/broken.map");
        ADD_FAILURE() << "accepted a file with a bad word of " << size << " bytes";
      }
      catch (const MapError& e)
      {
        const std::string what = e.what();
        // 200 leaves room for the path, the wording and a 64 byte quote. The failure text is cut
        // as well, so that an unbounded message does not flood the log.
        EXPECT_LT(what.size(), 200u) << what.substr(0, 200);
        EXPECT_NE(what.find(piece), std::string::npos) << what.substr(0, 200);
      }
  }
}

// The largest map and the most starts the game allows load; one start more does not.
TEST(MapLoader, LimitsOfSizeAndStarts)
{
  std::string text = "bwmap 1\nname Big\nsize 256 256\nterrain\n";
  // The last column is blocked, which makes cells 1020 to 1023 of each row unwalkable and 1019 the
  // last open one.
  for (int y = 0; y < 256; ++y)
    text += std::string(255, '.') + "#\n";
  // Starts 10 tiles apart cannot overlap, as a depot is 4 wide.
  for (int i = 0; i < 8; ++i)
    text += "start " + std::to_string(10 * i) + " 0\n";
  MapData m = parseMap(text, "big.map");
  EXPECT_EQ(m.walkable.size(), 1024u * 1024u);
  EXPECT_TRUE(m.isWalkable(1019, 1023));
  EXPECT_FALSE(m.isWalkable(1020, 1023));
  EXPECT_FALSE(m.isWalkable(1024, 0));
  EXPECT_FALSE(m.isWalkable(0, 1024));
  EXPECT_TRUE(m.isBuildable(254, 255));
  EXPECT_FALSE(m.isBuildable(255, 255));
  EXPECT_EQ(m.startLocations.size(), 8u);

  // A depot at 100,0 is clear of the others and on open ground, so only the count can refuse it.
  // Its line is 4 header lines + 256 rows + 8 starts + 1 = 269.
  text += "start 100 0\n";
  EXPECT_THROW(
      {
        try
        {
          parseMap(text, "big.map");
        }
        catch (const MapError& e)
        {
          EXPECT_STREQ(e.what(), "big.map:269: more than 8 start locations");
          // Thrown on so that EXPECT_THROW sees it; swallowed here, the error would count as no
          // exception.
          throw;
        }
      },
      MapError);
}

TEST(MapLoader, ResourceGroupMustBeOneCluster)
{
  std::string text = "bwmap 1\nname W\nsize 64 6\nterrain\n";
  for (int i = 0; i < 6; ++i)
    text += std::string(64, '.') + "\n";
  // The span runs from the left edge of the first field to the right edge of the second: 50 + 2 -
  // 10 = 42 tiles.
  text += "start 0 0\nmineral Resource_Mineral_Field 10 0 1500 3\nmineral Resource_Mineral_Field 50 0 1500 3\n";
  try
  {
    parseMap(text, "wide.map");
    FAIL() << "a group spread over 42 tiles was accepted";
  }
  catch (const MapError& e)
  {
    EXPECT_STREQ(e.what(), "wide.map:13: resource group 3 spreads over more than 32 tiles: one group is one "
                           "base's cluster");
  }
}

TEST(MapLoader, LoadMapReadsTheFileAndNamesMissingOnes)
{
  const std::string path = testing::TempDir() + "bwmap_load_test.map";
  {
    // Binary mode keeps each newline a single byte on Windows too, or the hash would differ from
    // that of kSmall. The block closes the stream, and so writes it out, before loadMap opens the
    // file.
    std::ofstream out(path, std::ios::binary);
    out << kSmall;
  }
  MapData m = bwsim::loadMap(path);
  EXPECT_EQ(m.fileName, "bwmap_load_test.map");
  EXPECT_EQ(m.path, path);
  EXPECT_EQ(m.hash, bwsim::sha1Hex(kSmall));
  std::remove(path.c_str());

  try
  {
    // The file has just been removed, so the same path now serves as the missing one.
    bwsim::loadMap(path);
    FAIL() << "a missing file was loaded";
  }
  catch (const MapError& e)
  {
    // No line number here, since nothing was read.
    EXPECT_EQ(std::string(e.what()), path + ": cannot open the map file");
  }
}
} // namespace
