/*
 * Runs the analysis passes on one map and precomputes the tables its queries read. The constructor
 * builds walkability, regions, shapes, chokepoints and bases in that order, each from earlier
 * results, then indexes chokepoints and bases by region. Nearest chokepoints and bases come from
 * one multi-source distance field each, and base-to-base distances from one field per base. Partly
 * walkable tiles borrow the answer of a walkable neighbour.
 */
#include "Terrain.h"

#include <cmath>

namespace BWTA::detail
{
namespace
{

// A partly walkable tile answers as the walkable tile beside it that gave it its region.
int anchorOf(const Walkability& w, const RegionGrid& r, int t)
{
  if (w.tileWalkable[t])
    return t;
  if (r.lookup[t] < 0)
    return -1;
  const int x = t % w.width, y = t / w.width;
  // The same north, west, east, south order as in splitRegions, so the first hit is the very tile
  // whose region was copied. Changing one order alone would let a tile's region and its nearest
  // chokepoint disagree.
  const int nx[4] = {x, x - 1, x + 1, x};
  const int ny[4] = {y - 1, y, y, y + 1};
  for (int k = 0; k < 4; ++k)
    if (w.walkable(nx[k], ny[k]))
      return w.index(nx[k], ny[k]);
  return -1;
}

} // namespace

// Members are initialised in the order the class declares them, so walk_ must stay declared before
// regions_, and both before the members computed from them.
Terrain::Terrain(const TerrainInput& input)
    : walk_(computeWalkability(input)), regions_(splitRegions(walk_)),
      shapes_(shapeRegions(walk_, regions_)), chokes_(findChokepoints(walk_, regions_)),
      bases_(findBaseLocations(input, walk_, regions_)), ground_(walk_)
{
  regionChokes_.resize(regions_.count);
  regionBases_.resize(regions_.count);
  for (std::size_t i = 0; i < chokes_.size(); ++i)
  {
    regionChokes_[chokes_[i].regionA].push_back(static_cast<int>(i));
    regionChokes_[chokes_[i].regionB].push_back(static_cast<int>(i));
  }
  // A base without a region has a negative one and is listed under no region, but keeps its index
  // in bases_.
  for (std::size_t i = 0; i < bases_.size(); ++i)
    if (bases_[i].region >= 0)
      regionBases_[bases_[i].region].push_back(static_cast<int>(i));
  computeNearestChokepoints();
  computeNearestBases();
  computeBaseDistances();
}

int Terrain::lookup(const std::vector<int>& grid, int x, int y) const
{
  return walk_.inside(x, y) ? grid[walk_.index(x, y)] : -1;
}

int Terrain::regionAt(int x, int y) const { return lookup(regions_.lookup, x, y); }
int Terrain::nearestChokepointAt(int x, int y) const { return lookup(nearestChoke_, x, y); }
int Terrain::nearestBaseAt(int x, int y) const { return lookup(nearestBase_, x, y); }

void Terrain::computeNearestChokepoints()
{
  // Each chokepoint spreads from its centre tile, or from its border tile nearest the centre
  // when the centre tile is not walkable.
  std::vector<int> sources;
  for (const ChokeData& c : chokes_)
  {
    int source = -1;
    const int cx = c.center.x / 32, cy = c.center.y / 32;
    if (walk_.walkable(cx, cy))
      source = walk_.index(cx, cy);
    else
    {
      double best = 1e30;
      for (int t : c.borderTiles)
      {
        const double d = std::hypot(32 * (t % walk_.width) + 16 - c.center.x, 32 * (t / walk_.width) + 16 - c.center.y);
        if (d < best)
        {
          best = d;
          source = t;
        }
      }
    }
    // Pushed even when it is -1, so that source i remains chokepoint i and origins() can be stored
    // directly as chokepoint indices.
    sources.push_back(source);
  }
  DistanceField field(walk_, sources);
  field.complete();
  nearestChoke_.assign(walk_.tileWalkable.size(), -1);
  for (std::size_t t = 0; t < nearestChoke_.size(); ++t)
  {
    const int a = anchorOf(walk_, regions_, static_cast<int>(t));
    // A walkable tile whose component holds no source has origin -1, so the answer stays none;
    // there is no straight-line fallback as there is for bases.
    if (a >= 0)
      nearestChoke_[t] = field.origins()[a];
  }
}

void Terrain::computeNearestBases()
{
  std::vector<int> sources;
  for (const BaseData& b : bases_)
  {
    const int x = b.position.x / 32, y = b.position.y / 32;
    // The -1 keeps source numbers equal to base indices. Such a base can still be found by the
    // straight-line search below.
    sources.push_back(walk_.walkable(x, y) ? walk_.index(x, y) : -1);
  }
  DistanceField field(walk_, sources);
  field.complete();
  nearestBase_.assign(walk_.tileWalkable.size(), -1);
  for (std::size_t t = 0; t < nearestBase_.size(); ++t)
  {
    const int a = anchorOf(walk_, regions_, static_cast<int>(t));
    if (a >= 0 && field.origins()[a] >= 0)
    {
      nearestBase_[t] = field.origins()[a];
      continue;
    }
    // Nothing reachable: the nearest in a straight line.
    const double px = 32.0 * (t % walk_.width) + 16, py = 32.0 * (t / walk_.width) + 16;
    // Also covers unwalkable tiles without an anchor, so an entry stays -1 only when the map has
    // no bases.
    double best = 1e30;
    for (std::size_t i = 0; i < bases_.size(); ++i)
    {
      const double d = std::hypot(bases_[i].position.x - px, bases_[i].position.y - py);
      if (d < best)
      {
        best = d;
        nearestBase_[t] = static_cast<int>(i);
      }
    }
  }
}

void Terrain::computeBaseDistances()
{
  // Distances are exact and the same both ways: each base's field expands only until it has
  // reached the bases after it.
  const std::size_t n = bases_.size();
  // An n x n table by rows. With three bases, the pair 1 and 2 fills entries 5 and 7.
  baseDistances_.assign(n * n, -1.0);
  for (std::size_t a = 0; a < n; ++a)
  {
    const Point from = bases_[a].tile;
    // The base's whole row stays -1, its own diagonal entry included; the check on the target
    // below does the same for its column.
    if (!walk_.walkable(from.x, from.y))
      continue;
    baseDistances_[a * n + a] = 0.0;
    // One field serves all later bases, so each question continues from the tiles already settled
    // instead of starting again.
    DistanceField field(walk_, {walk_.index(from.x, from.y)});
    for (std::size_t b = a + 1; b < n; ++b)
    {
      const Point to = bases_[b].tile;
      // The component check leaves unconnected pairs at -1 without asking the field, so
      // costToPixels is not handed the unreachable marker.
      if (walk_.walkable(to.x, to.y) && walk_.component[walk_.index(to.x, to.y)] == walk_.component[walk_.index(from.x, from.y)])
        baseDistances_[a * n + b] = baseDistances_[b * n + a] = costToPixels(field.to(walk_.index(to.x, to.y)));
    }
  }
}

} // namespace BWTA::detail
