#pragma once
// Positions and terrain that the managers, the agents and the group orders share: reachability
// by ground, points along a path, towards a target, near the map centre, at random, around a
// region's border, and the higher side of a chokepoint. Positions are pixels, tiles build
// tiles; a pixel becomes a tile by division by 32, a tile a pixel at its top-left corner.
// Straight distances are the game's approximate ones; ground distances and walkability are
// the cached ones.
#include "core/Declarations.h"
#include <BWAPI.h>

#include <cmath>
#include <utility>
#include <vector>

inline BWAPI::TilePosition tileOf(BWAPI::Position p) { return BWAPI::TilePosition(p); }
inline BWAPI::Position pixelOf(BWAPI::TilePosition t) { return BWAPI::Position(t.x() * 32, t.y() * 32); }
// Straight distance in build tiles.
inline double tileDistance(BWAPI::TilePosition a, BWAPI::TilePosition b)
{
  const double dx = a.x() - b.x(), dy = a.y() - b.y();
  return std::sqrt(dx * dx + dy * dy);
}
// Outside the region grid there is no region; two missing regions count as the same.
BWTA::Region* regionOf(BWAPI::TilePosition tile);

// Invalid until the first getMapCenterWalkable, then its answer for good.
extern BWAPI::Position mapCenterWalkable;

// `to` walkable and joined by ground, and with anyDistance false less than 384 pixels away.
bool isGroundReachable(bool anyDistance, BWAPI::TilePosition from, BWAPI::TilePosition to);
bool isNearByGround(BWAPI::Position from, BWAPI::Position to);
std::vector<BWAPI::TilePosition> getShortestTilePath(BWAPI::TilePosition from, BWAPI::TilePosition to);
// Where a walk along the shortest path first passes maxLength pixels (each step counted as 32);
// `to` when there is no path or it is at most two tiles long.
BWAPI::Position getPathPoint(int maxLength, BWAPI::TilePosition from, BWAPI::TilePosition to);
// `distance` pixels from `from` towards `to`, or that far beyond `to`; clamped into the map.
BWAPI::Position getPositionTowards(int distance, bool beyondTarget, BWAPI::Position from, BWAPI::Position to);
// A tile near the map centre reachable from the first start location; None when none of the
// tiles tried is. Computed once.
BWAPI::Position getMapCenterWalkable();
// A tile corner about `radius` pixels from the centre, never in the first two columns or rows.
BWAPI::Position getRandomMapPosition(int radius, BWAPI::Position center);
// A random point within 224 pixels of the centre that reaches `to` by ground about as fast as
// `from` does; after 4096 draws the last one drawn.
BWAPI::Position getRandomReachablePosition(BWAPI::Position center, BWAPI::Position from, BWAPI::Position to);
// The two points `distance` pixels from the middle of the segment, at right angles to it.
std::pair<BWAPI::Position, BWAPI::Position> getPerpendicularPoints(
    int distance, const std::pair<BWAPI::Position, BWAPI::Position>& segment);
// 96 pixels to either side of the chokepoint's passage; None twice for no chokepoint.
std::pair<BWAPI::Position, BWAPI::Position> getChokepointSidePoints(BWTA::Chokepoint* chokepoint);
// The region on the higher ground beside the chokepoint; on level ground the side nearer `ref`,
// a side without a ground path to it losing to one with a path.
BWTA::Region* getHigherGroundRegion(BWTA::Chokepoint* chokepoint, BWAPI::TilePosition& ref);
// Points just inside the region's border, walked round and straightened.
std::vector<BWAPI::Position> getRegionPolygonPoints(BWTA::Region* region);
// The region's outline vertex nearest to p, moved 10 pixels towards the region's centre.
BWAPI::Position getNearestPolygonPoint(BWTA::Region* region, BWAPI::Position p);

// ---- The steps of getRegionPolygonPoints ----
BWAPI::Position getEdgeInnerPoint(BWTA::Region* region, BWAPI::Position center, BWAPI::Position a,
                                  BWAPI::Position b);
void straightenPoints(std::vector<BWAPI::Position>& points);
void pullPointsTowardsCenter(std::vector<BWAPI::Position>& points, BWTA::Region* region, BWAPI::Position center);
