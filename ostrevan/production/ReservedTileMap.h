#pragma once
// One flag per build tile of the map: reserved by the module for a building. A tile off the
// map reads as reserved, so nothing is ever placed there; writes off the map are ignored.
#include <vector>

class ReservedTileMap
{
public:
  ReservedTileMap(int width, int height) : width(width), height(height), tiles(width * height, false) {}

  bool isReserved(int x, int y) const { return !onMap(x, y) || tiles[y * width + x]; }
  void set(int x, int y, bool reserved)
  {
    if (onMap(x, y))
      tiles[y * width + x] = reserved;
  }
  int getWidth() const { return width; }
  int getHeight() const { return height; }

private:
  bool onMap(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  int width, height;
  std::vector<bool> tiles;
};
