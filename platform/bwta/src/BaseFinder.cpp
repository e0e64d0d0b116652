/*
 * Turns the resource list into bases in two rounds. Resources are first grouped into clusters with
 * a mean centre; then start depots claim clusters, and only the unclaimed ones go through a search
 * for a legal depot site. Clusters and bases hold indices into input.resources, so that list must
 * keep its order while the results are in use. Region and island flags are filled in last, once
 * every base has its tile.
 */
#include "BaseFinder.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace BWTA::detail
{
namespace
{

constexpr int depotWidth = 4;
constexpr int depotHeight = 3;
constexpr int resourceMargin = 3; // tiles (Chebyshev) kept free around every resource
constexpr int siteSearch = 12;    // tiles around the group's centre searched for a site
constexpr double startReach = 12 * 32.0; // px from a start depot to the group it owns

struct Group
{
  std::vector<int> resources;
  double cx = 0, cy = 0; // px, mean of the resources' centres
};

constexpr int clusterGap = 8; // tiles between the footprints of neighbouring resources of a cluster

// Tiles between two footprints (Chebyshev), 0 when they touch or overlap.
int footprintGap(const ResourceInput& a, const ResourceInput& b)
{
  // At most one of the two differences is positive, so the 0 covers overlap on this axis. A
  // footprint 2 wide at x = 10 and another at x = 14 give 14 - 12 = 2 free tiles between them.
  const int dx = std::max({0, b.tile.x - (a.tile.x + a.tileWidth), a.tile.x - (b.tile.x + b.tileWidth)});
  const int dy = std::max({0, b.tile.y - (a.tile.y + a.tileHeight), a.tile.y - (b.tile.y + b.tileHeight)});
  return std::max(dx, dy);
}

// Half a depot is 64 x 48 px, so tile (10, 20) has its centre at (384, 688).
Point depotCentre(Point tile) { return {32 * tile.x + 16 * depotWidth, 32 * tile.y + 16 * depotHeight}; }

// Tiles no depot may cover: near a resource or under a static neutral building.
std::vector<std::uint8_t> blockedForDepots(const TerrainInput& input)
{
  std::vector<std::uint8_t> blocked(static_cast<std::size_t>(input.width) * input.height, 0);
  auto mark = [&](int x0, int y0, int x1, int y1) {
    // Both ends are inclusive and clamped to the map, since a margin near the edge reaches past
    // it.
    for (int y = std::max(0, y0); y <= std::min(input.height - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(input.width - 1, x1); ++x)
        blocked[static_cast<std::size_t>(y) * input.width + x] = 1;
  };
  // A 2 x 1 resource at (10, 10) blocks x 7 to 14 and y 7 to 13. Blockers below get no margin: a
  // depot may stand right beside them.
  for (const ResourceInput& r : input.resources)
    mark(r.tile.x - resourceMargin, r.tile.y - resourceMargin, r.tile.x + r.tileWidth - 1 + resourceMargin,
         r.tile.y + r.tileHeight - 1 + resourceMargin);
  for (const BlockerInput& b : input.blockers)
    mark(b.tile.x, b.tile.y, b.tile.x + b.tileWidth - 1, b.tile.y + b.tileHeight - 1);
  return blocked;
}

// The ground component most tiles around the group's resources belong to.
int groundOfGroup(const TerrainInput& input, const Walkability& w, const Group& g)
{
  std::map<int, int> votes;
  for (int i : g.resources)
  {
    const ResourceInput& r = input.resources[i];
    // The footprint plus a ring of one tile. A tile touching several resources votes once for
    // each. The ring can leave the map, so walkable() is asked before the index is taken.
    for (int y = r.tile.y - 1; y <= r.tile.y + r.tileHeight; ++y)
      for (int x = r.tile.x - 1; x <= r.tile.x + r.tileWidth; ++x)
        if (w.walkable(x, y))
          ++votes[w.component[w.index(x, y)]];
  }
  // Stays -1 when no tile around the resources is walkable, and findSite() then gives up. On a tie
  // the lowest component wins, as the map is walked in ascending order.
  int best = -1, bestVotes = 0;
  for (const auto& [component, count] : votes)
    if (count > bestVotes)
    {
      best = component;
      bestVotes = count;
    }
  return best;
}

// Every tile of the footprint must pass, and the bounds test comes first because the loop indexes
// the grids unchecked.
bool legalSite(const TerrainInput& input, const Walkability& w, const std::vector<std::uint8_t>& blocked,
               int component, Point t)
{
  if (t.x < 0 || t.y < 0 || t.x + depotWidth > input.width || t.y + depotHeight > input.height)
    return false;
  for (int y = t.y; y < t.y + depotHeight; ++y)
    for (int x = t.x; x < t.x + depotWidth; ++x)
      if (!input.isBuildable(x, y) || blocked[static_cast<std::size_t>(y) * input.width + x] ||
          !w.walkable(x, y) || w.component[w.index(x, y)] != component)
        return false;
  return true;
}

// Leaves site untouched when it returns false.
bool findSite(const TerrainInput& input, const Walkability& w, const std::vector<std::uint8_t>& blocked,
              const Group& g, Point& site)
{
  const int component = groundOfGroup(input, w, g);
  if (component < 0)
    return false;
  // The window is laid over the depot's top-left tile, 25 x 25 candidates, while the distance is
  // taken from the depot's centre.
  const int cx = static_cast<int>(g.cx / 32), cy = static_cast<int>(g.cy / 32);
  double best = 1e30;
  bool found = false;
  // Rows first, so of two sites at one distance the upper, then the left one wins.
  for (int y = cy - siteSearch; y <= cy + siteSearch; ++y)
    for (int x = cx - siteSearch; x <= cx + siteSearch; ++x)
    {
      const Point t{x, y};
      if (!legalSite(input, w, blocked, component, t))
        continue;
      const Point c = depotCentre(t);
      const double d = std::hypot(c.x - g.cx, c.y - g.cy);
      // The small tolerance keeps rounding noise from letting a later site replace an equally
      // distant earlier one.
      if (d < best - 1e-9)
      {
        best = d;
        site = t;
        found = true;
      }
    }
  return found;
}

} // namespace

std::vector<BaseData> findBaseLocations(const TerrainInput& input, const Walkability& w,
                                        const RegionGrid& regions)
{
  // Resources of one group that lie far apart are separate clusters: a group id the game
  // could not read (0 for every resource) must not join two bases.
  std::map<int, std::vector<int>> byGroup;
  for (std::size_t i = 0; i < input.resources.size(); ++i)
    byGroup[input.resources[i].group].push_back(static_cast<int>(i));
  std::vector<Group> groups;
  for (const auto& [id, members] : byGroup)
  {
    std::vector<int> cluster(members.size(), -1);
    int clusters = 0;
    for (std::size_t seed = 0; seed < members.size(); ++seed)
    {
      if (cluster[seed] >= 0)
        continue;
      cluster[seed] = clusters;
      // Flood fill, so membership chains: with gaps of 6 from A to B and from B to C, all three
      // share a cluster even if A and C are 14 apart.
      std::vector<std::size_t> stack{seed};
      while (!stack.empty())
      {
        // The reference points into input.resources, not into the stack, so it outlives the pop.
        const ResourceInput& a = input.resources[members[stack.back()]];
        stack.pop_back();
        for (std::size_t j = 0; j < members.size(); ++j)
          if (cluster[j] < 0 && footprintGap(a, input.resources[members[j]]) <= clusterGap)
          {
            cluster[j] = clusters;
            stack.push_back(j);
          }
      }
      ++clusters;
    }
    // Collecting by rescanning the members keeps the indices in input order, which the flood fill
    // does not. Each cluster holds at least its seed, so the mean never divides by zero.
    for (int c = 0; c < clusters; ++c)
    {
      Group g;
      for (std::size_t j = 0; j < members.size(); ++j)
        if (cluster[j] == c)
          g.resources.push_back(members[j]);
      for (int i : g.resources)
      {
        const ResourceInput& r = input.resources[i];
        g.cx += 32.0 * r.tile.x + 16.0 * r.tileWidth;
        g.cy += 32.0 * r.tile.y + 16.0 * r.tileHeight;
      }
      g.cx /= g.resources.size();
      g.cy /= g.resources.size();
      groups.push_back(g);
    }
  }

  // Start locations first, in tile order: each owns the nearest free group in reach.
  std::vector<BaseData> bases;
  std::vector<std::uint8_t> owned(groups.size(), 0);
  std::vector<Point> starts = input.startLocations;
  // Sorting makes the claims independent of the input's order: where two starts compete for a
  // group, the lower tile takes it.
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  auto addResources = [&](BaseData& b, const Group& g) {
    for (int i : g.resources)
      (input.resources[i].geyser ? b.geysers : b.minerals).push_back(i);
  };
  for (const Point& s : starts)
  {
    BaseData b;
    b.tile = s;
    b.start = true;
    const Point c = depotCentre(s);
    int nearest = -1;
    // Starting from the reach makes it the cut-off as well: a group exactly 384 px away still
    // counts.
    double best = startReach;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
      const double d = std::hypot(groups[i].cx - c.x, groups[i].cy - c.y);
      if (!owned[i] && d <= best)
      {
        best = d;
        nearest = static_cast<int>(i);
      }
    }
    // A start without a group in reach still becomes a base, with no resources.
    if (nearest >= 0)
    {
      owned[nearest] = 1;
      addResources(b, groups[nearest]);
    }
    bases.push_back(b);
  }

  const std::vector<std::uint8_t> blocked = blockedForDepots(input);
  for (std::size_t i = 0; i < groups.size(); ++i)
  {
    if (owned[i])
      continue;
    BaseData b;
    // A cluster with no legal site gives no base, so its resources are listed nowhere.
    if (!findSite(input, w, blocked, groups[i], b.tile))
      continue;
    addResources(b, groups[i]);
    bases.push_back(b);
  }

  std::vector<int> startComponents;
  for (const Point& s : starts)
    if (w.walkable(s.x, s.y))
      startComponents.push_back(w.component[w.index(s.x, s.y)]);
  for (BaseData& b : bases)
  {
    b.position = depotCentre(b.tile);
    // The centre lies in the tile 2 right of and 1 below the top-left one. The region is read
    // there, the ground component at the top-left tile, as for the starts above.
    const int tx = b.position.x / 32, ty = b.position.y / 32;
    b.region = w.inside(tx, ty) ? regions.lookup[w.index(tx, ty)] : -1;
    b.mineralOnly = b.geysers.empty();
    const int component = w.walkable(b.tile.x, b.tile.y) ? w.component[w.index(b.tile.x, b.tile.y)] : -1;
    // A base whose top-left tile is not walkable counts as an island, even a start.
    b.island = std::find(startComponents.begin(), startComponents.end(), component) == startComponents.end() ||
               component < 0;
  }
  std::sort(bases.begin(), bases.end(), [](const BaseData& a, const BaseData& b) { return a.tile < b.tile; });
  return bases;
}

} // namespace BWTA::detail
