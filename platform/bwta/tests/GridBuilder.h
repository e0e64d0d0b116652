#pragma once
// Small hand-made maps for the analysis: everything starts as wall, rooms are carved in walk
// cells (8 px), and a tile becomes buildable when all its cells are open.

#include "TerrainInput.h"

namespace bwta_test
{

class GridBuilder
{
public:
  GridBuilder(int widthTiles, int heightTiles) { input_.resize(widthTiles, heightTiles); }

  // Opens walk cells [x0, x1) x [y0, y1).
  GridBuilder& open(int x0, int y0, int x1, int y1)
  {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (x >= 0 && y >= 0 && x < 4 * input_.width && y < 4 * input_.height)
          input_.walkable[static_cast<std::size_t>(y) * 4 * input_.width + x] = 1;
    return *this;
  }
  // Opens whole tiles [x0, x1) x [y0, y1).
  GridBuilder& openTiles(int x0, int y0, int x1, int y1) { return open(4 * x0, 4 * y0, 4 * x1, 4 * y1); }

  GridBuilder& mineralLine(int x, int y, int fields, int group)
  {
    for (int i = 0; i < fields; ++i)
      addResource(false, {x, y + i}, 1500, group);
    return *this;
  }
  GridBuilder& geyser(int x, int y, int group) { return addResource(true, {x, y}, 5000, group); }
  GridBuilder& start(int x, int y)
  {
    input_.startLocations.push_back({x, y});
    return *this;
  }

  BWTA::detail::TerrainInput build()
  {
    BWTA::detail::TerrainInput in = input_;
    for (int y = 0; y < in.height; ++y)
      for (int x = 0; x < in.width; ++x)
      {
        bool all = true;
        for (int c = 0; c < 16; ++c)
          all = all && in.isWalkCell(4 * x + c % 4, 4 * y + c / 4);
        in.buildable[static_cast<std::size_t>(y) * in.width + x] = all;
      }
    return in;
  }

private:
  GridBuilder& addResource(bool geyser, BWTA::detail::Point tile, int amount, int group)
  {
    BWTA::detail::ResourceInput r;
    r.geyser = geyser;
    r.tile = tile;
    r.tileWidth = geyser ? 4 : 2;
    r.tileHeight = geyser ? 2 : 1;
    r.amount = amount;
    r.group = group;
    r.id = static_cast<int>(input_.resources.size());
    input_.resources.push_back(r);
    return *this;
  }
  BWTA::detail::TerrainInput input_;
};

} // namespace bwta_test
