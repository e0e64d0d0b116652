// A base location: where a resource depot belongs next to one cluster of resources (one of the
// map's resource groups), or at a start location. Its tile is the top-left tile of a legal
// 4 x 3 depot site: buildable, clear of static neutral buildings, and with no tile within 3
// tiles of any mineral field or geyser; of those, the site whose centre is nearest to the mean
// of the cluster's resource centres. At a start location it is the start depot's own tile.
//
// Base locations live from analyze() to the next analyze() and are never freed during a match.
// They are allocated in one array ordered by tile, x then y, so a set of BaseLocation* walks in
// that order in every run.
#pragma once

#include <BWAPI/Position.h>
#include <BWAPI/TilePosition.h>

#include <set>
#include <vector>

namespace BWAPI
{
class Unit;
}

namespace BWTA
{
class Region;
namespace detail
{
class Analysis;
}

class BaseLocation
{
public:
  // The centre pixel of the depot site: tile x 32 + (64, 48).
  BWAPI::Position getPosition() const { return position_; }
  // The top-left tile of the depot site.
  BWAPI::TilePosition getTilePosition() const { return tile_; }
  // The region of the depot's centre; null only when the site lies on no region's ground.
  Region* getRegion() const { return region_; }

  // The cluster's mineral fields that have not been seen gone: a field drops out once it no
  // longer exists while its tile is visible (mined out), and never comes back.
  const std::set<BWAPI::Unit*>& getMinerals() const;
  // Every mineral field of the cluster present at match start, mined-out ones included.
  const std::set<BWAPI::Unit*>& getStaticMinerals() const { return staticMinerals_; }
  // The cluster's geysers present at match start: the same Unit* while a refinery stands on one.
  const std::set<BWAPI::Unit*>& getGeysers() const { return geysers_; }

  // The sum of the initial amounts of the cluster's mineral fields and of its geysers.
  int minerals() const { return initialMinerals_; }
  int gas() const { return initialGas_; }

  // No ground connection to any start location.
  bool isIsland() const { return island_; }
  // No geyser.
  bool isMineralOnly() const { return mineralOnly_; }
  // One of getStartLocations().
  bool isStartLocation() const { return start_; }

  // Ground distance between the two tiles in pixels: 0 to itself, > 0 to a reachable base
  // location, -1 when there is no ground path or other is null.
  double getGroundDistance(const BaseLocation* other) const;
  // Straight-line distance between the two positions in pixels; -1 when other is null.
  double getAirDistance(const BaseLocation* other) const;

  BaseLocation(const BaseLocation&) = delete;
  BaseLocation& operator=(const BaseLocation&) = delete;

  // ---- Filled by the analysis only ----
private:
  friend class detail::Analysis;
  BaseLocation() = default;
  int index_ = 0;
  const double* groundDistances_ = nullptr; // one per base location, by index
  BWAPI::Position position_;
  BWAPI::TilePosition tile_;
  Region* region_ = nullptr;
  std::set<BWAPI::Unit*> staticMinerals_;
  mutable std::set<BWAPI::Unit*> minerals_;
  std::set<BWAPI::Unit*> geysers_;
  int initialMinerals_ = 0;
  int initialGas_ = 0;
  bool island_ = false;
  bool mineralOnly_ = true;
  bool start_ = false;
};

} // namespace BWTA
