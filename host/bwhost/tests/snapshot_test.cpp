// The snapshot picture from a small world: terrain kinds, a unit, fog, and every kind of
// drawing a module can make, those far off the map included.
#include "Snapshot.h"

#include <BWAPI/CoordinateType.h>
#include <BWAPI/UnitType.h>

#include <gtest/gtest.h>

#include <climits>

using namespace bwhost;

namespace
{
std::vector<int> rgb(const Image& img, int x, int y)
{
  Rgb c = img.at(x, y);
  return {c.r, c.g, c.b};
}

bwsim::DrawRecord draw(bwsim::DrawRecord::Shape shape, std::array<int, 6> coords, int color, bool solid = false,
                       int ctype = BWAPI::CoordinateType::Map)
{
  bwsim::DrawRecord d;
  d.shape = shape;
  d.ctype = ctype;
  d.coords = coords;
  d.color = color;
  d.solid = solid;
  return d;
}
}  // namespace

TEST(Snapshot, PanelsShowTerrainUnitsFogAndDrawings)
{
  // 16 x 8 tiles: 64 x 32 picture pixels a panel, three panels with two players.
  bwsim::World world(bwsim::Terrain::fromRows({
      "#...............",
      "#...............",
      "#...............",
      "#.......::::____",
      "#.......::::____",
      "#...............",
      "#...............",
      "#...............",
  }));
  for (const char* name : {"me", "other"})
  {
    bwsim::PlayerSetup s;
    s.name = name;
    s.race = BWAPI::Races::Terran;
    s.startUnits = false;
    world.addPlayer(s);
  }
  world.start();
  world.createUnit(BWAPI::UnitTypes::Terran_Marine, 0, 100, 100);
  world.createUnit(BWAPI::UnitTypes::Terran_Marine, 1, 480, 200);
  world.createUnit(BWAPI::UnitTypes::Terran_Marine, 0, -4, 240);  // partly off the map's left edge
  world.createUnit(BWAPI::UnitTypes::Terran_Ghost, 0, 200, 104);   // 15 px wide: cells 24-25 of its box
  // A building by its tiles (6-8, 5-6: cells 24-35, 20-27), not its smaller box (cells 25-34).
  world.createUnit(BWAPI::UnitTypes::Terran_Supply_Depot, world.neutralPlayer(), 240, 192);
  world.step();

  std::vector<Report> reports(2);
  using S = bwsim::DrawRecord;
  reports[0].screenX = 320;
  reports[0].drawings = {
      draw(S::Box, {200, 16, 231, 47}, 117, true),          // solid green, cells 25-28, 2-5
      draw(S::Box, {40, 160, 79, 199}, 111),                // red outline, cells 5-9, 20-24
      draw(S::Box, {0, 0, 15, 15}, 165, true, BWAPI::CoordinateType::Screen),  // blue, at the screen's place
      draw(S::Box, {0, 0, 500, 500}, 135, true, BWAPI::CoordinateType::Mouse),  // no place on the map
      draw(S::Line, {0, 232, INT_MAX, 232}, 128),           // cyan across row 29, clipped to the panel
      draw(S::Circle, {INT_MAX, INT_MAX, INT_MAX, 0, 0, 0}, 255, true),
      draw(S::Ellipse, {INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, 0}, 255),
      draw(S::Triangle, {400, 160, 440, 160, 400, 190}, 179),  // orange, corner at cells (50, 20)
      draw(S::Dot, {300, 16}, 164),                         // purple dot at cell (37, 2)
      // Slanted lines whose ends lie far off: teal through cells (10 + 4j, 5 + j), yellow
      // through (40 + j, 4 + 4j).
      draw(S::Line, {-1599999920, -399999960, 1920000080, 480000040}, 159),
      draw(S::Line, {-479999680, -1919999968, 480000320, 1920000032}, 135),
  };
  Image img = renderSnapshot(world, reports);
  ASSERT_EQ(img.width(), 3 * 64 + 2 * 4);
  ASSERT_EQ(img.height(), 32 + 20);  // the map's rows, then two lines of words
  const int p1 = 68, p2 = 136;

  struct Probe
  {
    int x, y;
    std::vector<int> colour;
    const char* what;
  };
  const Probe probes[] = {
      {1, 1, {25, 25, 30}, "a cliff"},
      {20, 2, {80, 100, 60}, "low buildable ground"},
      {34, 13, {115, 125, 80}, "high buildable ground"},
      {50, 13, {60, 75, 45}, "low unbuildable ground"},
      {12, 12, {230, 40, 40}, "player 0's Marine"},
      {60, 25, {40, 90, 240}, "player 1's Marine"},
      {0, 30, {230, 40, 40}, "the Marine at the edge"},
      {26, 12, {230, 40, 40}, "a slim unit widened to 3 pixels"},
      {23, 12, {80, 100, 60}, "widened around its centre"},
      {27, 12, {80, 100, 60}, "by one pixel each side"},
      {24, 24, {0, 0, 0}, "a building's outline on its tiles' edge"},
      {30, 24, {170, 170, 170}, "a neutral building"},
      {65, 30, {60, 60, 60}, "the gap stays empty"},
      {p1 + 12, 12, {230, 40, 40}, "player 0 sees its Marine"},
      {p1 + 60, 25, {0, 0, 0}, "and never saw player 1's"},
      {p1 + 26, 3, {0, 255, 0}, "a solid box"},
      {p1 + 5, 22, {255, 0, 0}, "a box's outline"},
      {p1 + 7, 22, {80, 100, 60}, "not its inside"},
      {p1 + 41, 1, {0, 0, 255}, "a box at the screen's position"},
      {p1 + 2, 29, {0, 255, 255}, "a line"},
      {p1 + 62, 29, {0, 255, 255}, "a line to the far right"},
      {p1 + 37, 2, {170, 0, 255}, "a dot"},
      {p1 + 50, 20, {255, 140, 0}, "a triangle's corner"},
      {p1 + 2, 3, {0, 160, 160}, "a far-off line's slope, at the panel's left"},
      {p1 + 30, 10, {0, 160, 160}, "a far-off line's slope, in the middle"},
      {p1 + 62, 18, {0, 160, 160}, "a far-off line's slope, at the panel's right"},
      {p1 + 40, 4, {255, 255, 0}, "a steep far-off line's slope, near the top"},
      {p1 + 45, 24, {255, 255, 0}, "a steep far-off line's slope, near the bottom"},
      {p2 + 60, 25, {40, 90, 240}, "player 1 sees its Marine"},
      {p2 + 26, 3, {0, 0, 0}, "but none of player 0's drawings"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(rgb(img, p.x, p.y), p.colour) << p.what;
  for (int y = 0; y < 32; ++y)
    for (int x : {64, 65, 66, 67, 132, 133, 134, 135})
      EXPECT_EQ(rgb(img, x, y), (std::vector<int>{60, 60, 60})) << "gap " << x << "," << y;

  // Under the panels: the frame, then each player's name, race and colour, in its colour.
  struct Caption
  {
    int x;
    std::vector<std::pair<std::string, Rgb>> lines;
  };
  const Rgb white{255, 255, 255}, red{230, 40, 40}, blue{40, 90, 240};
  const Caption captions[] = {
      {0, {{"frame 1", white}}},
      {p1, {{"me", red}, {"Terran, red", red}}},
      {p2, {{"other", blue}, {"Terran, blue", blue}}},
  };
  for (const Caption& c : captions)
  {
    Image expected(64, 20, Rgb{20, 20, 20});
    for (size_t line = 0; line < c.lines.size(); ++line)
      expected.text(2, 2 + 9 * static_cast<int>(line), c.lines[line].first, c.lines[line].second);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(rgb(img, c.x + x, 32 + y), rgb(expected, x, y)) << c.lines[0].first << " at " << x << "," << y;
  }
}
