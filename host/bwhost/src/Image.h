#pragma once
// An RGB picture for the snapshots: clipped drawing primitives and a PNG writer (libpng).
#include <cstdint>
#include <string>
#include <vector>

namespace bwhost
{
struct Rgb
{
  uint8_t r = 0, g = 0, b = 0;
};

class Image
{
public:
  Image(int width, int height, Rgb fill = Rgb());
  int width() const { return width_; }
  int height() const { return height_; }
  Rgb at(int x, int y) const;
  // Everything is clipped to the picture.
  void set(int x, int y, Rgb c);
  // Mixes `c` into the pixel, `alpha` of 256.
  void blend(int x, int y, Rgb c, int alpha);
  void fillRect(int left, int top, int right, int bottom, Rgb c);  // inclusive corners
  void rect(int left, int top, int right, int bottom, Rgb c);
  void line(int x1, int y1, int x2, int y2, Rgb c);
  void circle(int cx, int cy, int radius, Rgb c, bool solid);
  // Writes `words` in the built-in 5 x 7 font, its top-left corner at (x, y), one blank column
  // between characters; returns the x just after the last one.
  int text(int x, int y, const std::string& words, Rgb c);
  // Limits every later drawing to a rectangle (inclusive corners) of the picture; clearClip
  // lifts it again.
  void setClip(int left, int top, int right, int bottom);
  void clearClip() { setClip(0, 0, width_ - 1, height_ - 1); }
  // Copies `other` with its top-left corner at (x, y).
  void paste(const Image& other, int x, int y);

  // Writes the picture; an empty string on success, else what went wrong. Throws Interrupted when
  // a stop signal ends a wait of the file's (see OutputFile).
  std::string writePng(const std::string& path) const;

private:
  int width_, height_;
  int clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;
  std::vector<uint8_t> rgb_;
};
}  // namespace bwhost
