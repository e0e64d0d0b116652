// The snapshot picture's drawing primitives, pixel by pixel, and its PNG file read back.
#include "Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace bwhost;

namespace
{
// `picture` compares against 255, 255, 255 spelled out, not against this constant, so a change of
// ink has to be made in both places.
const Rgb kInk{255, 255, 255};
// Wide enough for a far-off line's products.
__extension__ typedef __int128 Wide;

// The picture as rows of '#' (ink) and '.' (anything else).
std::vector<std::string> picture(const Image& img)
{
  // Pixels come through `at`, so the rows show what a reader of the image gets. Colours other than
  // full white all turn into '.', which is why tests that care about the background compare `rgb`
  // as well.
  std::vector<std::string> rows;
  for (int y = 0; y < img.height(); ++y)
  {
    rows.emplace_back();
    for (int x = 0; x < img.width(); ++x)
    {
      const Rgb c = img.at(x, y);
      rows.back() += c.r == 255 && c.g == 255 && c.b == 255 ? '#' : '.';
    }
  }
  return rows;
}

// Widened to int so that a failed comparison prints the channels as numbers; a vector of bytes
// could print as characters.
std::vector<int> rgb(const Image& img, int x, int y)
{
  const Rgb c = img.at(x, y);
  return {c.r, c.g, c.b};
}

// Each pixel of a line is the one nearest the true line across its longer axis; a tie goes to the
// side of the end farther along that axis. Either end may come first.
TEST(ImageLine, SetsTheNearestPixelOfEachStep)
{
  struct Case
  {
    int x1, y1, x2, y2;
    std::vector<std::string> rows;
  };
  // In the first case the true line is y = x / 4: columns 0 to 4 give 0, 0.25, 0.5, 0.75 and 1.
  // Column 2 is the tie and goes to row 1, the row of the end at x = 4, hence "##..." over
  // "..###". The second case is its mirror, and its tie goes up to row 0 for the same reason.
  const Case cases[] = {
      {0, 0, 4, 1, {"##...", "..###", ".....", ".....", "....."}},
      {0, 1, 4, 0, {"..###", "##...", ".....", ".....", "....."}},
      {0, 0, 1, 4, {"#....", "#....", ".#...", ".#...", ".#..."}},
      {1, 0, 0, 4, {".#...", ".#...", "#....", "#....", "#...."}},
      {0, 0, 4, 4, {"#....", ".#...", "..#..", "...#.", "....#"}},
      {4, 0, 0, 4, {"....#", "...#.", "..#..", ".#...", "#...."}},
      {0, 2, 4, 2, {".....", ".....", "#####", ".....", "....."}},
      {3, 4, 3, 1, {".....", "...#.", "...#.", "...#.", "...#."}},
      {2, 3, 2, 3, {".....", ".....", ".....", "..#..", "....."}},
      {0, 0, 4, 3, {"#....", ".#...", "..##.", "....#", "....."}},
      // Ends off the picture: the part inside, on the same true line.
      {-4, 0, 4, 2, {".....", "##...", "..###", ".....", "....."}},
      {2, -3, 2, 9, {"..#..", "..#..", "..#..", "..#..", "..#.."}},
      {-9, 4, 9, 4, {".....", ".....", ".....", ".....", "#####"}},
      {5, 0, 9, 4, {".....", ".....", ".....", ".....", "....."}},
      {-5, 0, -1, 4, {".....", ".....", ".....", ".....", "....."}},
      {0, -6, 4, -2, {".....", ".....", ".....", ".....", "....."}},
  };
  for (const Case& k : cases)
  {
    // One blank picture for each direction. A tie settled by drawing order instead of by position
    // would make the two differ, as at column 2 of the first case.
    Image there(5, 5), back(5, 5);
    there.line(k.x1, k.y1, k.x2, k.y2, kInk);
    back.line(k.x2, k.y2, k.x1, k.y1, kInk);
    EXPECT_EQ(picture(there), k.rows) << k.x1 << "," << k.y1 << " to " << k.x2 << "," << k.y2;
    EXPECT_EQ(picture(back), k.rows) << k.x2 << "," << k.y2 << " to " << k.x1 << "," << k.y1;
  }
}

// The same rule for lines of any length: each column (or row, for a steep line) of the picture
// against the nearest pixel worked out in exact arithmetic.
TEST(ImageLine, FarOffEndsGiveTheExactPixelsOfTheTrueLine)
{
  struct Case
  {
    int x1, y1, x2, y2;
  };
  // The ends reach the limits of int, where differences and products no longer fit the type of the
  // coordinates. The last three cases are a nearly flat, a nearly upright and a short line, whose
  // few steps off the axis must fall on the right pixel.
  const Case cases[] = {
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX, INT_MIN, INT_MIN, INT_MAX},
      {-1599999920, -399999960, 1920000080, 480000040},
      {-479999680, -1919999968, 480000320, 1920000032},
      {2147483644, -536870904, INT_MIN, 536870919},
      {-1073741820, INT_MIN, 1073741827, 2147483646},
      {-1000003, 7, 1000009, 3},
      {5, -2000000011, 9, 2000000017},
      {-3, 1, 40, 5},
  };
  // Width and height differ, so that mixing up the axes shows in the picture.
  constexpr int kWidth = 24, kHeight = 16;
  for (const Case& k : cases)
  {
    Image img(kWidth, kHeight);
    img.line(k.x1, k.y1, k.x2, k.y2, kInk);
    // Widened before subtracting: INT_MAX - INT_MIN is 4294967295, which overflows an int.
    const long long dx = static_cast<long long>(k.x2) - k.x1, dy = static_cast<long long>(k.y2) - k.y1;
    // Equal lengths count as not steep. Either axis would do there, since an exact diagonal passes
    // through pixel centres.
    const bool steep = std::llabs(dy) > std::llabs(dx);
    // u along the longer axis, v along the other; (u1, v1) the end with the lower u.
    const bool backwards = steep ? dy < 0 : dx < 0;
    // The ends are sorted along u, and `backwards` makes v1 and v2 follow the same swap. Sorting v
    // by size instead would turn a falling line into a rising one.
    const long long u1 = steep ? std::min(k.y1, k.y2) : std::min(k.x1, k.x2);
    const long long u2 = steep ? std::max(k.y1, k.y2) : std::max(k.x1, k.x2);
    const long long v1 = steep ? (backwards ? k.x2 : k.x1) : (backwards ? k.y2 : k.y1);
    const long long v2 = steep ? (backwards ? k.x1 : k.x2) : (backwards ? k.y1 : k.y2);
    // 128 bits are needed for the product below: in the first case 2 * (m - u1) is about 2^32 and
    // the rise is 2^32 - 1, so together they pass the signed 64-bit range.
    const Wide run = u2 - u1, rise = v2 - v1;
    std::vector<std::string> expected(kHeight, std::string(kWidth, '.'));
    for (long long m = 0; m < (steep ? kHeight : kWidth); ++m)
    {
      // The line has no pixel beyond its ends. When both ends are one point, this leaves only m ==
      // u1.
      if (m < u1 || m > u2)
        continue;
      // Nearest to v1 + (m - u1) * rise / run, a half rounded away from v1.
      const Wide twice = 2 * (m - u1) * (rise < 0 ? -rise : rise) + run;
      // Adding `run` before dividing by 2 * run rounds to the nearest. For the line from -3,1 to
      // 40,5 the run is 43 and the rise 4: column 2 gives (40 + 43) / 86 = 0, so y is 1, and
      // column 3 gives (48 + 43) / 86 = 1, so y is 2.
      const Wide off = run == 0 ? 0 : twice / (2 * run);
      // The rounding was done on the size of the rise and the sign comes back only here, because
      // integer division cuts towards zero and would otherwise treat falling lines differently. A
      // half thus moves towards v2, the end with the higher u, as in the test above.
      const Wide n = v1 + (rise < 0 ? -off : off);
      const long long px = steep ? static_cast<long long>(n) : m, py = steep ? m : static_cast<long long>(n);
      // The true line may pass above, below or beside the picture at this step; without the check
      // the index would leave `expected`.
      if (px >= 0 && px < kWidth && py >= 0 && py < kHeight)
        expected[py][px] = '#';
    }
    EXPECT_EQ(picture(img), expected) << k.x1 << "," << k.y1 << " to " << k.x2 << "," << k.y2;
  }
}

// A pixel belongs to a disc when dx * dx + dy * dy is at most the radius squared. For radius 2,
// one row off the centre, dx may be -1 to 1, which gives "..###..". The ring drops what lies
// within radius - 1: in that row the middle pixel, at distance 1, goes and "..#.#.." stays.
TEST(ImageShapes, CirclesRectanglesAndFillsCoverExactlyTheirPixels)
{
  struct Case
  {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; `kInk` is visible to
    // them at namespace scope.
    void (*draw)(Image&);
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"a solid circle of radius 2", [](Image& i) { i.circle(3, 3, 2, kInk, true); },
       {".......", "...#...", "..###..", ".#####.", "..###..", "...#...", "......."}},
      {"a circle's ring: farther than radius - 1, within radius",
       [](Image& i) { i.circle(3, 3, 2, kInk, false); },
       {".......", "...#...", "..#.#..", ".#...#.", "..#.#..", "...#...", "......."}},
      {"a ring of radius 3", [](Image& i) { i.circle(3, 3, 3, kInk, false); },
       {"...#...", ".##.##.", ".#...#.", "#.....#", ".#...#.", ".##.##.", "...#..."}},
      {"a circle of radius 0 is its centre", [](Image& i) { i.circle(2, 4, 0, kInk, false); },
       {".......", ".......", ".......", ".......", "..#....", ".......", "......."}},
      {"a negative radius is taken as 0", [](Image& i) { i.circle(2, 4, -3, kInk, true); },
       {".......", ".......", ".......", ".......", "..#....", ".......", "......."}},
      {"a circle over the corner", [](Image& i) { i.circle(0, 6, 2, kInk, true); },
       {".......", ".......", ".......", ".......", "#......", "##.....", "###...."}},
      {"a circle over the far corner", [](Image& i) { i.circle(6, 0, 2, kInk, true); },
       {"....###", ".....##", "......#", ".......", ".......", ".......", "......."}},
      {"a circle past the whole picture", [](Image& i) { i.circle(3, 3, INT_MAX, kInk, true); },
       {"#######", "#######", "#######", "#######", "#######", "#######", "#######"}},
      {"a rectangle's outline, corners included", [](Image& i) { i.rect(1, 2, 4, 5, kInk); },
       {".......", ".......", ".####..", ".#..#..", ".#..#..", ".####..", "......."}},
      {"a fill, corners included", [](Image& i) { i.fillRect(2, 1, 4, 2, kInk); },
       {".......", "..###..", "..###..", ".......", ".......", ".......", "......."}},
      {"a fill clipped on every side", [](Image& i) { i.fillRect(-3, -1, 99, 0, kInk); },
       {"#######", ".......", ".......", ".......", ".......", ".......", "......."}},
      {"a fill to the far edges", [](Image& i) { i.fillRect(5, 5, 99, 99, kInk); },
       {".......", ".......", ".......", ".......", ".......", ".....##", ".....##"}},
      {"an empty fill", [](Image& i) { i.fillRect(4, 1, 3, 5, kInk); },
       {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
      {"a dot at each corner",
       [](Image& i) {
         // The last four points lie one step outside each side, so that an off-by-one in the
         // bounds check would write where it must not.
         for (auto [x, y] : {std::pair{0, 0}, {6, 0}, {0, 6}, {6, 6}, {-1, 3}, {7, 3}, {3, -1}, {3, 7}})
           i.set(x, y, kInk);
       },
       {"#.....#", ".......", ".......", ".......", ".......", ".......", "#.....#"}},
  };
  for (const Case& k : cases)
  {
    // The dark grey background reads as '.', so a '#' can only come from the drawing.
    Image img(7, 7, Rgb{9, 9, 9});
    k.draw(img);
    EXPECT_EQ(picture(img), k.rows) << k.what;
  }
}

// A clip holds every kind of drawing to its rectangle, corners included, until it is lifted.
TEST(ImageClip, HoldsEveryDrawingToItsRectangleUntilLifted)
{
  // The clip 2,2 to 4,3 includes both corners: three columns by two rows.
  const std::vector<std::string> clipped{".......", ".......", "..###..", "..###..", ".......", ".......", "......."};
  // Each drawing alone would cover the whole 7 x 7 picture, so what is missing afterwards is the
  // clip's doing. The circle of radius 9, for instance, reaches the corners, which are at a
  // squared distance of 18 from its centre.
  const std::vector<void (*)(Image&)> draws{
      [](Image& i) { i.fillRect(0, 0, 6, 6, kInk); },
      [](Image& i) { i.circle(3, 3, 9, kInk, true); },
      [](Image& i) {
        for (int y = 0; y < 7; ++y)
          i.line(0, y, 6, y, kInk);
      },
      [](Image& i) {
        // Upright lines as well as the flat ones above, since a line is stepped along its longer
        // axis and the clip must hold for both.
        for (int x = 0; x < 7; ++x)
          i.line(x, 0, x, 6, kInk);
      },
      [](Image& i) {
        Image ink(9, 9, kInk);
        i.paste(ink, -1, -1);
      },
      [](Image& i) {
        for (int y = 0; y < 7; ++y)
          for (int x = 0; x < 7; ++x)
            i.blend(x, y, kInk, 256);
      },
  };
  for (size_t d = 0; d < draws.size(); ++d)
  {
    Image img(7, 7);
    img.setClip(2, 2, 4, 3);
    draws[d](img);
    EXPECT_EQ(picture(img), clipped) << "drawing " << d;
    img.clearClip();
    img.fillRect(0, 0, 6, 6, kInk);
    EXPECT_EQ(picture(img), std::vector<std::string>(7, "#######")) << "drawing " << d << " after the clip";
  }
  // A clip reaching past the picture is cut to it.
  Image img(4, 3);
  img.setClip(-5, -5, 50, 50);
  img.fillRect(-9, -9, 9, 9, kInk);
  EXPECT_EQ(picture(img), std::vector<std::string>(3, "####"));
  img.setClip(1, 1, 1, 1);
  // Black is drawn through a clip of one pixel, so the only hole in the white is at 1,1.
  img.fillRect(0, 0, 3, 2, Rgb{});
  EXPECT_EQ(picture(img), (std::vector<std::string>{"####", "#.##", "####"}));
}

TEST(Image, ReadsBlackOffThePictureAndHasAtLeastOnePixel)
{
  const Image img(3, 2, Rgb{7, 8, 9});
  EXPECT_EQ(img.width(), 3);
  EXPECT_EQ(img.height(), 2);
  for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {0, 1}, {2, 1}})
    EXPECT_EQ(rgb(img, x, y), (std::vector<int>{7, 8, 9})) << x << "," << y;
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT_MIN, INT_MAX}})
    EXPECT_EQ(rgb(img, x, y), (std::vector<int>{0, 0, 0})) << x << "," << y;
  // Width and height are raised to 1 each on its own: 0 x 5 becomes 1 x 5.
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-2, -2}})
  {
    const Image tiny(w, h, Rgb{1, 1, 1});
    EXPECT_EQ(tiny.width(), std::max(1, w));
    EXPECT_EQ(tiny.height(), std::max(1, h));
    EXPECT_EQ(rgb(tiny, 0, 0), (std::vector<int>{1, 1, 1}));
  }
}

// Each channel mixed `alpha` of 256 towards the new colour, rounded down.
TEST(Image, BlendMixesEachChannelByAlpha)
{
  struct Case
  {
    int alpha;
    std::vector<int> mixed;
  };
  // The whole sum is rounded down, not the change. At 255 the blue channel is (200 * 1 + 0 * 255)
  // / 256 = 0.78, so 0; cutting the change of -199.2 to -199 would leave 1. At 64 green is 255 *
  // 64 / 256 = 63.75, so 63.
  const Case cases[] = {
      {0, {100, 0, 200}}, {64, {125, 63, 150}}, {128, {150, 127, 100}}, {255, {199, 254, 0}}, {256, {200, 255, 0}}};
  for (const Case& k : cases)
  {
    Image img(2, 1, Rgb{100, 0, 200});
    img.blend(1, 0, Rgb{200, 255, 0}, k.alpha);
    EXPECT_EQ(rgb(img, 1, 0), k.mixed) << k.alpha;
    EXPECT_EQ(rgb(img, 0, 0), (std::vector<int>{100, 0, 200})) << k.alpha;
    img.blend(2, 0, Rgb{200, 255, 0}, k.alpha);  // off the picture: nothing
    EXPECT_EQ(rgb(img, 1, 0), k.mixed) << k.alpha;
  }
}

TEST(Image, PasteCopiesThePictureAtItsCornerClipped)
{
  Image stamp(2, 2);
  stamp.set(0, 0, kInk);
  stamp.set(1, 1, kInk);
  struct Case
  {
    int x, y;
    std::vector<std::string> rows;
  };
  // At -1,-1 only the stamp's pixel 1,1 lands on the picture, at 0,0; at 3,2 only its pixel 0,0
  // does.
  const Case cases[] = {
      {1, 0, {".#..", "..#.", "...."}},
      {-1, -1, {"#...", "....", "...."}},
      {3, 2, {"....", "....", "...#"}},
      {2, 1, {"....", "..#.", "...#"}},
  };
  for (const Case& k : cases)
  {
    Image img(4, 3, Rgb{5, 5, 5});
    img.paste(stamp, k.x, k.y);
    EXPECT_EQ(picture(img), k.rows) << k.x << "," << k.y;
    // The stamp's black is copied too, over the picture's own colour.
    const int bx = k.x + 1, by = k.y;
    // `picture` shows black and the 5, 5, 5 background alike, so the stamp's black pixel 1,0 is
    // checked by colour. It falls inside the picture for the first and last cases only.
    if (bx >= 0 && bx < 4 && by >= 0 && by < 3)
    {
      EXPECT_EQ(rgb(img, bx, by), (std::vector<int>{0, 0, 0})) << k.x << "," << k.y;
    }
  }
}

// The file holds the picture: read back, every pixel is the one drawn.
TEST(Image, PngFileReadsBackAsThePicture)
{
  // Blue is x + 7 * y, different for each pixel as x stays below 7, so swapped rows or columns
  // show. The largest values, 200, 200 and 18, fit a byte.
  Image img(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      img.set(x, y, Rgb{static_cast<uint8_t>(50 * x), static_cast<uint8_t>(100 * y), static_cast<uint8_t>(x + 7 * y)});
  const std::string path = testing::TempDir() + "bwhost_png_" + std::to_string(getpid()) + ".png";
  ASSERT_EQ(img.writePng(path), "");
  png_image read{};
  read.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&read, path.c_str()), 0) << read.message;
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  read.format = PNG_FORMAT_RGB;
  EXPECT_EQ(read.width, 5u);
  EXPECT_EQ(read.height, 3u);
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(read));
  ASSERT_NE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr), 0) << read.message;
  std::remove(path.c_str());
  // 45 bytes: three a pixel, rows without padding. The indexing below relies on this.
  ASSERT_EQ(pixels.size(), 5u * 3 * 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
    {
      const uint8_t* p = &pixels[(static_cast<size_t>(y) * 5 + x) * 3];
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), rgb(img, x, y)) << x << "," << y;
    }
  // A folder in place of the file, or no folder to hold it: a message, no file.
  EXPECT_NE(img.writePng(testing::TempDir()), "");
  EXPECT_NE(img.writePng(testing::TempDir() + "bwhost_no_such_dir_" + std::to_string(getpid()) + "/x.png"), "");
}
// Words cover exactly their 5 x 7 cells from their corner, a column apart, nothing above or before.
TEST(Image, TextCoversExactlyItsCells)
{
  Image img(14, 10);
  // The result is the x where the next character would start: 5 columns and a gap for each letter,
  // so 1 + 2 * 6 = 13. T fills columns 1 to 5 and U columns 7 to 11.
  EXPECT_EQ(img.text(1, 2, "TU", kInk), 13);
  EXPECT_EQ(picture(img), (std::vector<std::string>{"..............", "..............", ".#####.#...#..",
                                                    "...#...#...#..", "...#...#...#..", "...#...#...#..",
                                                    "...#...#...#..", "...#...#...#..", "...#....###...",
                                                    ".............."}));
  // With no characters the start comes back unchanged, even off the picture.
  EXPECT_EQ(img.text(-20, -20, "", kInk), -20);
}
}  // namespace
