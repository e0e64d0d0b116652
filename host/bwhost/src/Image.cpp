/*
 * Draws into a buffer of three bytes a pixel, row after row from the top, and encodes it as a PNG.
 * The shapes, text and pastes all end in set(), which drops what falls outside the current clip
 * rectangle, so callers may pass coordinates off the picture. Reading with at() heeds the
 * picture's edges but not the clip. writePng() hands libpng pointers into the buffer and sends its
 * output through an OutputFile, whose finish() gives the result.
 */
#include "Image.h"

#include "Font.h"
#include "OutputFile.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>

namespace bwhost
{
// Sides below 1 are raised to 1, so there is at least one pixel. The clip must be opened before
// the fill: it starts as the single pixel (0, 0), and set() would drop the rest.
Image::Image(int width, int height, Rgb fill)
    : width_(std::max(1, width)), height_(std::max(1, height)), rgb_(static_cast<size_t>(width_) * height_ * 3)
{
  clearClip();
  fillRect(0, 0, width_ - 1, height_ - 1, fill);
}

// Cutting the clip to the picture is what lets set() index the buffer after testing the clip
// alone. A rectangle wholly outside leaves left > right or top > bottom, and then nothing is
// drawn.
void Image::setClip(int left, int top, int right, int bottom)
{
  clipLeft_ = std::max(left, 0);
  clipTop_ = std::max(top, 0);
  clipRight_ = std::min(right, width_ - 1);
  clipBottom_ = std::min(bottom, height_ - 1);
}

// Outside the picture the answer is black, not an error.
Rgb Image::at(int x, int y) const
{
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return Rgb();
  const uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
  return Rgb{p[0], p[1], p[2]};
}

void Image::set(int x, int y, Rgb c)
{
  if (x < clipLeft_ || y < clipTop_ || x > clipRight_ || y > clipBottom_)
    return;
  uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

void Image::blend(int x, int y, Rgb c, int alpha)
{
  Rgb o = at(x, y);
  // With alpha 64, a value of 100 under 200 becomes (100 * 192 + 200 * 64) >> 8 = 125; 0 keeps the
  // old colour and 256 gives the new one. Values outside 0 to 256 would wrap in the cast.
  auto mix = [alpha](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * (256 - alpha) + b * alpha) >> 8); };
  set(x, y, Rgb{mix(o.r, c.r), mix(o.g, c.g), mix(o.b, c.b)});
}

void Image::fillRect(int left, int top, int right, int bottom, Rgb c)
{
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_ - 1);
  bottom = std::min(bottom, height_ - 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      set(x, y, c);
}

void Image::rect(int left, int top, int right, int bottom, Rgb c)
{
  line(left, top, right, top, c);
  line(left, bottom, right, bottom, c);
  line(left, top, left, bottom, c);
  line(right, top, right, bottom, c);
}

namespace
{
// a * b = q * c + r exactly, for 0 <= a < 2^34, 0 <= b <= c < 2^34, c > 0: the product is split so
// no partial result passes 2^55.
void mulDivMod(int64_t a, int64_t b, int64_t c, int64_t& q, int64_t& r)
{
  // For a = 1048579, b = 2, c = 5: high 1 and low 3 give q1 = 0, r1 = 2, rest = 2097158, so q =
  // 419431 and r = 3.
  const int64_t high = a >> 20, low = a & ((int64_t(1) << 20) - 1);
  const int64_t q1 = high * b / c, r1 = high * b % c;
  const int64_t rest = (r1 << 20) + low * b;
  q = (q1 << 20) + rest / c;
  r = rest % c;
}
}  // namespace

void Image::line(int x1, int y1, int x2, int y2, Rgb c)
{
  // The true line's pixels inside the clip: each step along the longer axis sets the pixel
  // nearest the line on the other, so far-off ends neither bend the line nor cost extra steps.
  int64_t ax = x1, ay = y1, bx = x2, by = y2;
  // A steep line has its axes swapped, so the loop below steps along the longer one; the swap is
  // undone when the pixel is set.
  const bool steep = std::abs(by - ay) > std::abs(bx - ax);
  if (steep)
  {
    std::swap(ax, ay);
    std::swap(bx, by);
  }
  if (ax > bx)
  {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const int64_t lo = steep ? clipTop_ : clipLeft_, hi = steep ? clipBottom_ : clipRight_;
  const int64_t first = std::max(ax, lo), last = std::min(bx, hi);
  if (first > last)
    return;
  const int64_t run = bx - ax, rise = std::abs(by - ay), step = by < ay ? -1 : 1;
  // Offset along the shorter axis at `first`: q + r / run of the way, r < run.
  int64_t q = 0, r = 0;
  if (run > 0)
    mulDivMod(first - ax, rise, run, q, r);
  // From (0, 0) to (4, 2), run is 4 and rise 2, and y goes 0, 1, 1, 2, 2: a point exactly halfway
  // moves on towards the far end. A run of 0 means both ends are one point, which gets one pixel.
  for (int64_t m = first; m <= last; ++m)
  {
    // Between the two ends, so within int.
    const int n = static_cast<int>(ay + step * (q + (run > 0 && 2 * r >= run ? 1 : 0)));
    if (steep)
      set(n, static_cast<int>(m), c);
    else
      set(static_cast<int>(m), n, c);
    r += rise;
    if (run > 0 && r >= run)
    {
      r -= run;
      ++q;
    }
  }
}

void Image::circle(int cx, int cy, int radius, Rgb c, bool solid)
{
  radius = std::min(std::max(radius, 0), 4 * std::max(width_, height_));
  long long r2 = static_cast<long long>(radius) * radius;
  // A ring takes the squared distances above (radius - 1)² up to radius²: 5 to 9 for radius 3.
  // With radius 0, the -1 lets the centre pixel itself through.
  long long inner = radius > 0 ? static_cast<long long>(radius - 1) * (radius - 1) : -1;
  for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, height_ - 1); ++y)
    for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, width_ - 1); ++x)
    {
      long long d = static_cast<long long>(x - cx) * (x - cx) + static_cast<long long>(y - cy) * (y - cy);
      if (d <= r2 && (solid || d > inner))
        set(x, y, c);
    }
}

int Image::text(int x, int y, const std::string& words, Rgb c)
{
  for (char ch : words)
  {
    // In each row of the glyph, bit 0x10 is the leftmost column, so 0x11 sets columns 0 and 4.
    const uint8_t* rows = glyph(ch);
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int col = 0; col < kGlyphWidth; ++col)
        if (rows[row] & (0x10 >> col))
          set(x + col, y + row, c);
    x += kGlyphWidth + 1;
  }
  return x;
}

void Image::paste(const Image& other, int x, int y)
{
  for (int j = 0; j < other.height_; ++j)
    for (int i = 0; i < other.width_; ++i)
      set(x + i, y + j, other.at(i, j));
}

namespace
{
// libpng's faults end the encoding silently; the write's own failure is noted on the file.
void pngFault(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void pngWrite(png_structp png, png_bytep data, png_size_t size)
{
  auto* out = static_cast<OutputFile*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, size, out->file()) != size)
  {
    out->fail(errno);
    png_longjmp(png, 1);
  }
}

void pngFlush(png_structp) {}
}  // namespace

std::string Image::writePng(const std::string& path) const
{
  OutputFile out(path);
  if (out.file() == nullptr)
    return out.error();
  // pngFault is given for warnings as well as errors, so a warning also ends the encoding.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFault, pngFault);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr)
  {
    png_destroy_write_struct(&png, &info);
    out.fail("out of memory");
    return out.finish();
  }
  // Built before setjmp, so that a jump back does not skip the vector's construction or
  // destruction.
  std::vector<png_bytep> rows(height_);
  for (int y = 0; y < height_; ++y)
    rows[y] = const_cast<png_bytep>(&rgb_[static_cast<size_t>(y) * width_ * 3]);
  // setjmp returns 0 on the first pass; a longjmp from pngFault or pngWrite comes back here with
  // 1, and the block cleans up.
  if (setjmp(png_jmpbuf(png)))
  {
    png_destroy_write_struct(&png, &info);
    out.fail("PNG encoding failed");
    return out.finish();
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, width_, height_, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out.finish();
}
}  // namespace bwhost
