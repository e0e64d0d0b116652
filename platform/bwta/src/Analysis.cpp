/*
 * Turns the terrain passes' index-based results into the public Region, Chokepoint and
 * BaseLocation objects, linked by pointers. The constructor runs the terrain analysis first, then
 * fills regions, chokepoints and bases in that order, each later kind registering itself with the
 * regions it touches. One installed instance serves as the current analysis, and replacing it
 * destroys the previous one with every object it handed out.
 */
#include "Analysis.h"

namespace BWTA::detail
{
namespace
{

std::unique_ptr<Analysis>& installed()
{
  static std::unique_ptr<Analysis> analysis;
  return analysis;
}

BWAPI::Position toPosition(Point p) { return BWAPI::Position(p.x, p.y); }

} // namespace

Analysis* Analysis::current() { return installed().get(); }

void Analysis::install(std::unique_ptr<Analysis> analysis) { installed() = std::move(analysis); }

Analysis::Analysis(const TerrainInput& input, const std::vector<BWAPI::Unit*>& units) : terrain_(input)
{
  const std::vector<RegionShape>& shapes = terrain_.regions();
  const std::vector<ChokeData>& chokes = terrain_.chokepoints();
  const std::vector<BaseData>& bases = terrain_.bases();
  // Each array is allocated once at its final size, so the addresses stored in sets and links stay
  // valid. Because addresses rise with the index, the pointer sets iterate in analysis order.
  regions_.reset(new Region[shapes.size()]);
  chokepoints_.reset(new Chokepoint[chokes.size()]);
  bases_.reset(new BaseLocation[bases.size()]);

  const Walkability& w = terrain_.walkability();
  for (std::size_t i = 0; i < shapes.size(); ++i)
  {
    Region& r = regions_[i];
    for (const Point& p : shapes[i].outline)
      r.polygon_.push_back(toPosition(p));
    r.center_ = toPosition(shapes[i].center);
    // One tile's component can stand for the whole region because a region is connected;
    // isReachable() compares these numbers.
    r.component_ = w.component[shapes[i].firstTile];
    regionSet_.insert(&r);
  }
  for (std::size_t i = 0; i < chokes.size(); ++i)
  {
    Chokepoint& c = chokepoints_[i];
    c.regions_ = {&regions_[chokes[i].regionA], &regions_[chokes[i].regionB]};
    c.sides_ = {toPosition(chokes[i].side1), toPosition(chokes[i].side2)};
    c.center_ = toPosition(chokes[i].center);
    c.width_ = chokes[i].width;
    regions_[chokes[i].regionA].chokepoints_.insert(&c);
    regions_[chokes[i].regionB].chokepoints_.insert(&c);
    chokepointSet_.insert(&c);
  }

  const std::size_t n = bases.size();
  // Sized before any base takes a pointer into it, since a later resize could leave those pointers
  // dangling. Row a holds the distances from base a: with n = 3, base 1 starts at 3 and its
  // distance to base 2 is at 5.
  baseDistances_.resize(n * n);
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b)
      baseDistances_[a * n + b] = terrain_.baseDistance(static_cast<int>(a), static_cast<int>(b));
  // A resource with no matching unit gives null and stays out of the unit sets, yet its amount
  // still counts towards the base's totals.
  auto unitOf = [&](int resource) {
    const int id = input.resources[resource].id;
    return id >= 0 && id < static_cast<int>(units.size()) ? units[id] : nullptr;
  };
  for (std::size_t i = 0; i < n; ++i)
  {
    const BaseData& data = bases[i];
    BaseLocation& b = bases_[i];
    b.index_ = static_cast<int>(i);
    b.groundDistances_ = baseDistances_.data() + i * n;
    b.position_ = toPosition(data.position);
    b.tile_ = BWAPI::TilePosition(data.tile.x, data.tile.y);
    // A negative region index becomes null here, hence the check before the base is added to its
    // region's set.
    b.region_ = region(data.region);
    for (int m : data.minerals)
    {
      b.initialMinerals_ += input.resources[m].amount;
      if (BWAPI::Unit* u = unitOf(m))
        b.staticMinerals_.insert(u);
    }
    for (int g : data.geysers)
    {
      b.initialGas_ += input.resources[g].amount;
      if (BWAPI::Unit* u = unitOf(g))
        b.geysers_.insert(u);
    }
    b.minerals_ = b.staticMinerals_;
    b.island_ = data.island;
    b.mineralOnly_ = data.mineralOnly;
    b.start_ = data.start;
    if (b.region_)
      b.region_->baseLocations_.insert(&b);
    baseSet_.insert(&b);
    if (b.start_)
      startSet_.insert(&b);
  }
}

BaseLocation* Analysis::startLocationAt(BWAPI::TilePosition tile) const
{
  for (BaseLocation* b : startSet_)
    if (b->getTilePosition() == tile)
      return b;
  return nullptr;
}

} // namespace BWTA::detail
