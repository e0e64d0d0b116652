// A chokepoint: a narrowing of the walkable ground where exactly two regions meet. Its sides
// are the wall points at either end of the narrowest cross-section of the passage, its width
// is their distance and its centre their midpoint. The sides are measured on the 8-pixel
// walk cells: a passage n walk cells wide has a width of 8n pixels.
//
// Chokepoints live from analyze() to the next analyze() and are never freed during a match.
// They are allocated in one array ordered by their first region, then centre x, then y, so a
// set of Chokepoint* walks in that order in every run.
#pragma once

#include <BWAPI/Position.h>

#include <utility>

namespace BWTA
{
class Region;
namespace detail
{
class Analysis;
}

class Chokepoint
{
public:
  // The two regions it joins, never null and never equal; first the one allocated first.
  const std::pair<Region*, Region*>& getRegions() const { return regions_; }
  // The two wall points of the narrowest cross-section, in pixels; first the smaller (x, y).
  const std::pair<BWAPI::Position, BWAPI::Position>& getSides() const { return sides_; }
  // The midpoint of the sides (integer halves), on the walkable ground of the passage.
  BWAPI::Position getCenter() const { return center_; }
  // The Euclidean distance between the sides in pixels.
  double getWidth() const { return width_; }

  Chokepoint(const Chokepoint&) = delete;
  Chokepoint& operator=(const Chokepoint&) = delete;

  // ---- Filled by the analysis only ----
private:
  friend class detail::Analysis;
  Chokepoint() = default;
  std::pair<Region*, Region*> regions_{nullptr, nullptr};
  std::pair<BWAPI::Position, BWAPI::Position> sides_;
  BWAPI::Position center_;
  double width_ = 0;
};

} // namespace BWTA
