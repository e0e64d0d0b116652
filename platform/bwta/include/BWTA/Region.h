// A region: a connected walkable area of the map, bounded by cliffs, the map's edge and the
// chokepoints that join it to its neighbours. Every walkable build tile belongs to at most one
// region (a tile is walkable for the analysis when all its 8-pixel walk cells are); a partly
// walkable tile takes the region of the walkable tile beside it.
//
// Regions live from analyze() to the next analyze() and are never freed during a match. They
// are allocated in one array in the order of their first tile (row-major), so a set of Region*
// walks in that order in every run.
#pragma once

#include <BWAPI/Position.h>
#include <BWTA/Polygon.h>

#include <set>

namespace BWTA
{
class Chokepoint;
class BaseLocation;
namespace detail
{
class Analysis;
}

class Region
{
public:
  // The outline along the region's tile edges, simplified to within 24 px; at least 3 vertices.
  const Polygon& getPolygon() const { return polygon_; }
  // A point inside the region: the centre of its tile nearest to the mean of its tiles.
  const BWAPI::Position& getCenter() const { return center_; }
  // The chokepoints on its border, each joining it to another region; empty for a region
  // with no neighbour (an island).
  const std::set<Chokepoint*>& getChokepoints() const { return chokepoints_; }
  // The base locations whose depot centre lies in the region.
  const std::set<BaseLocation*>& getBaseLocations() const { return baseLocations_; }
  // True when the two regions are joined by ground (the same walkable component).
  bool isReachable(const Region* other) const { return other && other->component_ == component_; }

  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  // ---- Filled by the analysis only ----
private:
  friend class detail::Analysis;
  Region() = default;
  Polygon polygon_;
  BWAPI::Position center_;
  std::set<Chokepoint*> chokepoints_;
  std::set<BaseLocation*> baseLocations_;
  int component_ = -1;
};

} // namespace BWTA
