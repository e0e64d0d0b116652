// The snapshot picture from a small world: terrain kinds, a unit, fog, and every kind of
// drawing a module can make, those far off the map included.
#include "Snapshot.h"

#include <BWAPI/CoordinateType.h>
#include <BWAPI/UnitType.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace bwhost;

namespace
{
std::vector<int> rgb(const Image& img, int x, int y)
{
  Rgb c = img.at(x, y);
  return {c.r, c.g, c.b};
}

bwsim::DrawRecord draw(bwsim::DrawRecord::Shape shape, std::array<int, 6> coords, int color = 255, bool solid = false,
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

struct Probe
{
  int x, y;
  std::vector<int> colour;
  const char* what;
};

// Players who start with nothing, so that a test places what it shows.
void addPlayers(bwsim::World& world, const std::vector<std::string>& names, BWAPI::Race race)
{
  for (const std::string& name : names)
  {
    bwsim::PlayerSetup s;
    s.name = name;
    s.race = race;
    s.startUnits = false;
    world.addPlayer(s);
  }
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
  addPlayers(world, {"me", "other"}, BWAPI::Races::Terran);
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

// Each drawing call where its coordinates put it, each palette colour, each player's colour and
// name, and the terrain's and units' colours, pixel by pixel.
namespace
{
using S = bwsim::DrawRecord;
const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{230, 40, 40};
constexpr int kPanel = 68;  // the first player's panel: the map's 64 pixels and a gap of 4

// 16 x 8 tiles (a panel of 64 x 32 pixels), one player who has seen nothing: its panel is black
// within its red border, so every drawing shows on it.
struct DrawnPanel : testing::Test
{
  bwsim::World world{bwsim::Terrain::fromRows(std::vector<std::string>(8, std::string(16, '.')))};
  void SetUp() override
  {
    addPlayers(world, {"me"}, BWAPI::Races::Terran);
    world.start();
  }
  // The player's panel with these drawings; the screen's corner at map pixel (320, 64).
  std::vector<std::vector<int>> panel(const std::vector<S>& drawings) const
  {
    std::vector<Report> reports(1);
    reports[0].screenX = 320;
    reports[0].screenY = 64;
    reports[0].drawings = drawings;
    const Image img = renderSnapshot(world, reports);
    std::vector<std::vector<int>> pixels;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x)
        pixels.push_back(rgb(img, kPanel + x, y));
    return pixels;
  }
  // An empty panel with `shape` drawn on it, in a picture of the snapshot's size.
  static std::vector<std::vector<int>> expected(const std::function<void(Image&)>& shape)
  {
    Image img(2 * 64 + 4, 32 + 20, kBlack);
    img.setClip(0, 0, 63, 31);
    img.rect(0, 0, 63, 31, kRed);
    shape(img);
    std::vector<std::vector<int>> pixels;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x)
        pixels.push_back(rgb(img, x, y));
    return pixels;
  }
};

// Map pixels become panel pixels by eighths; screen coordinates are offset by the screen's corner;
// ends off the panel keep a line's slope and a box's far sides out of sight.
TEST_F(DrawnPanel, EachDrawingCoversThePixelsItsCoordinatesGive)
{
  using BWAPI::CoordinateType::Screen;
  struct Case
  {
    const char* what;
    S drawing;
    std::function<void(Image&)> shape;
  };
  const Case cases[] = {
      {"a box's outline", draw(S::Box, {40, 160, 79, 199}), [](Image& i) { i.rect(5, 20, 9, 24, kWhite); }},
      {"a solid box", draw(S::Box, {40, 160, 79, 199}, 255, true), [](Image& i) { i.fillRect(5, 20, 9, 24, kWhite); }},
      {"a box on the screen", draw(S::Box, {0, 0, 15, 15}, 255, true, Screen),
       [](Image& i) { i.fillRect(40, 8, 41, 9, kWhite); }},
      {"a box over the top left corner", draw(S::Box, {-50, -50, 20, 20}), [](Image& i) { i.rect(-1, -1, 2, 2, kWhite); }},
      {"a box past the bottom right corner", draw(S::Box, {400, 200, INT_MAX, INT_MAX}),
       [](Image& i) { i.rect(50, 25, 64, 32, kWhite); }},
      {"a box by the mouse", draw(S::Box, {0, 0, 500, 500}, 255, true, BWAPI::CoordinateType::Mouse), [](Image&) {}},
      {"a dot", draw(S::Dot, {300, 16}), [](Image& i) { i.set(37, 2, kWhite); }},
      {"a dot on the screen", draw(S::Dot, {-300, 0}, 255, false, Screen), [](Image& i) { i.set(2, 8, kWhite); }},
      {"a dot left of the map", draw(S::Dot, {-1, 50}), [](Image&) {}},
      {"text, as a mark three pixels wide", draw(S::Text, {100, 50}), [](Image& i) { i.fillRect(12, 6, 14, 6, kWhite); }},
      {"a line from left of the map", draw(S::Line, {-20, 0, 100, 30}), [](Image& i) { i.line(-3, 0, 12, 3, kWhite); }},
      {"a line on the screen", draw(S::Line, {-330, -70, 0, 0}, 255, false, Screen),
       [](Image& i) { i.line(-2, -1, 40, 8, kWhite); }},
      {"a triangle", draw(S::Triangle, {400, 160, 440, 160, 400, 190}),
       [](Image& i) {
         i.line(50, 20, 55, 20, kWhite);
         i.line(55, 20, 50, 23, kWhite);
         i.line(50, 23, 50, 20, kWhite);
       }},
      {"a circle", draw(S::Circle, {100, 60, 20}), [](Image& i) { i.circle(12, 7, 2, kWhite, false); }},
      {"a solid circle on the screen", draw(S::Circle, {0, 0, 16}, 255, true, Screen),
       [](Image& i) { i.circle(40, 8, 2, kWhite, true); }},
      {"a circle of no radius", draw(S::Circle, {100, 60, -5}), [](Image& i) { i.set(12, 7, kWhite); }},
      {"an ellipse by its wider radius", draw(S::Ellipse, {100, 60, 10, 30}), [](Image& i) { i.circle(12, 7, 3, kWhite, false); }},
      {"an ellipse by its wider radius, across", draw(S::Ellipse, {100, 60, 30, 10}),
       [](Image& i) { i.circle(12, 7, 3, kWhite, false); }},
      // A centre up to four panels off is drawn; farther off, left out.
      {"a circle centred four panels right", draw(S::Circle, {2560, 100, 2160}, 255, true),
       [](Image& i) { i.circle(320, 12, 270, kWhite, true); }},
      {"a circle centred past four panels right", draw(S::Circle, {2568, 100, 2168}, 255, true), [](Image&) {}},
      {"a circle centred four panels left", draw(S::Circle, {-2048, 100, 2080}, 255, true),
       [](Image& i) { i.circle(-256, 12, 260, kWhite, true); }},
      {"a circle centred past four panels left", draw(S::Circle, {-2056, 100, 2088}, 255, true), [](Image&) {}},
      {"a circle centred four panels down", draw(S::Circle, {100, 1280, 1120}, 255, true),
       [](Image& i) { i.circle(12, 160, 140, kWhite, true); }},
      {"a circle centred past four panels down", draw(S::Circle, {100, 1288, 1128}, 255, true), [](Image&) {}},
      {"a circle centred four panels up", draw(S::Circle, {100, -1024, 1104}, 255, true),
       [](Image& i) { i.circle(12, -128, 138, kWhite, true); }},
      {"a circle centred past four panels up", draw(S::Circle, {100, -1032, 1112}, 255, true), [](Image&) {}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(panel({k.drawing}), expected(k.shape)) << k.what;
}

// The game's palette indices the modules use, each its own colour; any other is grey.
TEST_F(DrawnPanel, PaletteIndicesGiveTheirColours)
{
  struct Case
  {
    int index;
    std::vector<int> colour;
  };
  const Case cases[] = {
      {111, {255, 0, 0}},   {117, {0, 255, 0}},   {165, {0, 0, 255}},   {135, {255, 255, 0}},
      {128, {0, 255, 255}}, {164, {170, 0, 255}}, {179, {255, 140, 0}}, {19, {120, 70, 20}},
      {255, {255, 255, 255}}, {159, {0, 160, 160}}, {0, {0, 0, 0}},     {1, {128, 128, 128}},
  };
  std::vector<S> drawings{draw(S::Box, {0, 0, 511, 255}, 255, true)};  // white under the dots
  for (size_t i = 0; i < std::size(cases); ++i)
    drawings.push_back(draw(S::Dot, {16 * static_cast<int>(i) + 8, 8}, cases[i].index));
  const std::vector<std::vector<int>> pixels = panel(drawings);
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    EXPECT_EQ(pixels[64 + 2 * i + 1], cases[i].colour) << cases[i].index;
    EXPECT_EQ(pixels[64 + 2 * i], (std::vector<int>{255, 255, 255})) << cases[i].index;
  }
}

// Eight players: each panel framed in its player's colour, named under it with its race and
// colour's name, and each player's unit in its colour on the map.
TEST(SnapshotColours, EachPlayerHasItsColourAndItsColoursName)
{
  bwsim::World world(bwsim::Terrain::fromRows(std::vector<std::string>(4, std::string(8, '.'))));
  const std::vector<std::string> names{"ann", "bo", "cy", "di", "ed", "flo", "gus", "hal"};
  addPlayers(world, names, BWAPI::Races::Protoss);
  world.start();
  for (int p = 0; p < 8; ++p)
    world.createUnit(BWAPI::UnitTypes::Protoss_Zealot, p, 28 + 32 * p, 20);
  world.createUnit(BWAPI::UnitTypes::Critter_Bengalaas, world.neutralPlayer(), 20, 100);
  const Image img = renderSnapshot(world, std::vector<Report>(8));
  const int w = 32, h = 16;
  ASSERT_EQ(img.width(), 9 * w + 8 * 4);
  ASSERT_EQ(img.height(), h + 20);
  const std::vector<std::pair<std::vector<int>, std::string>> colours{
      {{230, 40, 40}, "red"},     {{40, 90, 240}, "blue"},  {{30, 200, 190}, "teal"},    {{160, 60, 220}, "purple"},
      {{250, 150, 30}, "orange"}, {{140, 90, 40}, "brown"}, {{245, 245, 245}, "white"}, {{240, 230, 40}, "yellow"}};
  EXPECT_EQ(rgb(img, 2, 12), (std::vector<int>{170, 170, 170})) << "a neutral unit";
  for (int p = 0; p < 8; ++p)
  {
    const auto& [colour, name] = colours[p];
    EXPECT_EQ(rgb(img, (28 + 32 * p) / 8, 2), colour) << "player " << p << "'s unit on the map";
    const int ox = (p + 1) * (w + 4);
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0}, {0, h / 2}})
      EXPECT_EQ(rgb(img, ox + x, y), colour) << "player " << p << "'s frame at " << x << "," << y;
    Image caption(w, 20, Rgb{20, 20, 20});
    const Rgb c{static_cast<uint8_t>(colour[0]), static_cast<uint8_t>(colour[1]), static_cast<uint8_t>(colour[2])};
    caption.text(2, 2, names[p], c);
    caption.text(2, 11, "Protoss, " + name, c);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(rgb(img, ox + x, h + y), rgb(caption, x, y)) << "player " << p << "'s caption at " << x << "," << y;
    // Words too long for the panel stop at its edge.
    for (int y = 0; y < 20; ++y)
      for (int x = ox - 4; x < ox; ++x)
        ASSERT_EQ(rgb(img, x, h + y), (std::vector<int>{20, 20, 20})) << "the gap before panel " << p + 1 << " at " << x;
  }
}

// The ground by its height, dimmed where it cannot be built on, tinted where creep lies;
// resources in their own colours, a building over its tiles with a black outline.
TEST(SnapshotColours, TerrainAndResourcesHaveTheirColours)
{
  bwsim::World world(bwsim::Terrain::fromRows({"..::^^__", "#.......", "........", "........"}));
  addPlayers(world, {"z"}, BWAPI::Races::Zerg);
  world.start();
  world.createUnit(BWAPI::UnitTypes::Resource_Mineral_Field, world.neutralPlayer(), 64, 80);   // tiles 1-2, 2
  world.createUnit(BWAPI::UnitTypes::Resource_Vespene_Geyser, world.neutralPlayer(), 160, 96);  // tiles 3-6, 2-3
  world.creep().set(1, 0, true);
  world.creep().set(0, 1, true);
  world.creep().set(3, 0, true);
  world.creep().set(5, 0, true);
  world.creep().set(7, 0, true);
  const Image img = renderSnapshot(world, {});
  const Probe probes[] = {
      {0, 0, {80, 100, 60}, "low ground"},
      {5, 0, {95, 75, 90}, "low ground under creep"},
      {13, 0, {112, 87, 100}, "high ground under creep"},
      {21, 0, {130, 100, 112}, "very high ground under creep"},
      {29, 0, {85, 62, 82}, "unbuildable ground under creep"},
      {9, 2, {115, 125, 80}, "high ground"},
      {17, 3, {150, 150, 105}, "very high ground"},
      {25, 1, {60, 75, 45}, "unbuildable low ground"},
      {1, 5, {25, 25, 30}, "a cliff, creep or not"},
      {5, 5, {80, 100, 60}, "low ground"},
      {9, 9, {70, 170, 255}, "a mineral field"},
      {14, 11, {40, 210, 110}, "a geyser"},
      {12, 8, {0, 0, 0}, "a geyser's outline on its tiles' edge"},
      {27, 15, {0, 0, 0}, "to the last pixel of its tiles"},
      {28, 12, {80, 100, 60}, "and no farther"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(rgb(img, p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
}
}  // namespace

namespace
{
// What a player saw once and sees no more is dimmed; what it never saw is black; what it sees
// shows as the map panel does, without the units it saw there before.
TEST(SnapshotColours, FogDimsWhatWasSeenAndHidesWhatWasNot)
{
  // Very high ground: its every channel shows a dimming by an eighth of a shade off.
  bwsim::World world(bwsim::Terrain::fromRows(std::vector<std::string>(8, std::string(32, '^'))));
  addPlayers(world, {"me"}, BWAPI::Races::Terran);
  world.start();
  const int gone = world.createUnit(BWAPI::UnitTypes::Terran_Marine, 0, 48, 48);  // tile 1, 1
  world.createUnit(BWAPI::UnitTypes::Terran_Marine, 0, 528, 208);                 // tile 16, 6
  world.step();
  world.killUnit(gone);
  world.step();
  const Image img = renderSnapshot(world, {});
  const int panel = 128 + 4;
  const Probe probes[] = {
      {8, 8, {150, 150, 105}, "the map panel"},
      {panel + 8, 8, {67, 67, 47}, "seen once: dimmed"},
      {panel + 6, 6, {67, 67, 47}, "where the dead unit stood: dimmed, no unit"},
      {panel + 80, 20, {150, 150, 105}, "seen now"},
      {panel + 120, 28, {0, 0, 0}, "never seen"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(rgb(img, p.x, p.y), p.colour) << p.what;
}
}  // namespace
