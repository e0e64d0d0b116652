#include "RegionSplit.h"

#include <algorithm>
#include <numeric>

namespace BWTA::detail
{
namespace
{

struct Area
{
  int parent;
  int size;
  float highest;
};

int findRoot(std::vector<Area>& areas, int a)
{
  while (areas[a].parent != a)
  {
    areas[a].parent = areas[areas[a].parent].parent;
    a = areas[a].parent;
  }
  return a;
}

bool keepApart(const Area& a, const Area& b, float altitude, const RegionSplitParams& p)
{
  const float lower = std::min(a.highest, b.highest);
  return std::min(a.size, b.size) >= p.minTiles && lower >= p.minAltitude &&
         altitude <= p.maxRatio * lower;
}

} // namespace

RegionGrid splitRegions(const Walkability& w, const RegionSplitParams& params)
{
  const int tiles = w.width * w.height;
  std::vector<int> order;
  for (int t = 0; t < tiles; ++t)
    if (w.tileWalkable[t])
      order.push_back(t);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return w.tileAltitude[a] > w.tileAltitude[b]; });

  std::vector<Area> areas;
  std::vector<int> areaOf(tiles, -1);
  struct Neighbour
  {
    float altitude;
    int root;
  };
  std::vector<Neighbour> touching;
  std::vector<int> roots;
  for (int t : order)
  {
    const int x = t % w.width, y = t / w.width;
    const float altitude = w.tileAltitude[t];
    // Each processed neighbour's area, the one of the highest neighbour first: a tile joins
    // the area it climbs to most steeply, which keeps borders at the narrowings instead of
    // letting one area creep along the foot of another's cliff.
    touching.clear();
    const int nx[4] = {x, x - 1, x + 1, x};
    const int ny[4] = {y - 1, y, y, y + 1};
    for (int k = 0; k < 4; ++k)
      if (w.walkable(nx[k], ny[k]))
      {
        const int n = w.index(nx[k], ny[k]);
        if (areaOf[n] >= 0)
          touching.push_back({w.tileAltitude[n], findRoot(areas, areaOf[n])});
      }
    std::stable_sort(touching.begin(), touching.end(),
                     [](const Neighbour& a, const Neighbour& b) { return a.altitude > b.altitude; });
    roots.clear();
    for (const Neighbour& n : touching)
      if (std::find(roots.begin(), roots.end(), n.root) == roots.end())
        roots.push_back(n.root);
    int into;
    if (roots.empty())
    {
      into = static_cast<int>(areas.size());
      areas.push_back({into, 0, altitude});
    }
    else
    {
      into = roots[0];
      for (std::size_t i = 1; i < roots.size(); ++i)
      {
        const int other = findRoot(areas, roots[i]);
        into = findRoot(areas, into);
        if (other == into || keepApart(areas[into], areas[other], altitude, params))
          continue;
        // The larger area absorbs the smaller; equal sizes keep the older id.
        int keep = into, drop = other;
        if (areas[drop].size > areas[keep].size ||
            (areas[drop].size == areas[keep].size && drop < keep))
          std::swap(keep, drop);
        areas[drop].parent = keep;
        areas[keep].size += areas[drop].size;
        areas[keep].highest = std::max(areas[keep].highest, areas[drop].highest);
        into = keep;
      }
      into = findRoot(areas, into);
    }
    areaOf[t] = into;
    ++areas[into].size;
  }

  RegionGrid grid;
  grid.core.assign(tiles, -1);
  std::vector<int> number(areas.size(), -1);
  for (int t = 0; t < tiles; ++t)
  {
    if (areaOf[t] < 0)
      continue;
    const int root = findRoot(areas, areaOf[t]);
    if (number[root] < 0)
      number[root] = grid.count++;
    grid.core[t] = number[root];
  }

  // A unit on a cliff edge still stands in the region next to it. Only edge neighbours, so
  // each region's lookup tiles stay 4-connected and have one outline.
  grid.lookup = grid.core;
  for (int t = 0; t < tiles; ++t)
  {
    if (!w.tilePartial[t])
      continue;
    const int x = t % w.width, y = t / w.width;
    const int nx[4] = {x, x - 1, x + 1, x};
    const int ny[4] = {y - 1, y, y, y + 1};
    for (int k = 0; k < 4; ++k)
      if (w.walkable(nx[k], ny[k]))
      {
        grid.lookup[t] = grid.core[w.index(nx[k], ny[k])];
        break;
      }
  }
  return grid;
}

} // namespace BWTA::detail
