// The terrain analysis: the map's walkable ground split into regions joined by chokepoints,
// the base locations next to its resource clusters, and ground distances and paths on build
// tiles. readMap() and analyze() run it at match start from what BWAPI::Broodwar tells of the
// map; the analysis is a pure function of the map, so every run gives the same objects in the
// same order. It keeps no files.
//
// Every query accepts any tile or position, off the map and the TilePositions/Positions
// markers included, and then answers null, -1, false or empty; it never reads out of range.
// A Position is taken as the tile that holds it. Before the first analyze() every query
// answers as on an empty map.
//
// Ground distance: the shortest path over walkable build tiles in 8-connected steps, 32 px a
// straight step and 32 x sqrt(2) px a diagonal one; a diagonal step never cuts the corner of an
// unwalkable tile. The result is exact and the same in both directions.
#pragma once

#include <BWAPI/Position.h>
#include <BWAPI/TilePosition.h>
#include <BWTA/BaseLocation.h>
#include <BWTA/Chokepoint.h>
#include <BWTA/Polygon.h>
#include <BWTA/Region.h>

#include <set>
#include <vector>

namespace BWAPI
{
class Player;
}

namespace BWTA
{

// Reads the map's terrain, start locations, resources and static neutral buildings from
// BWAPI::Broodwar. Does nothing without a game.
void readMap();
// Analyses the map last read (reading it first when readMap() was not called since the last
// analysis) and replaces every object of the previous analysis.
void analyze();

const std::set<Region*>& getRegions();
const std::set<Chokepoint*>& getChokepoints();
const std::set<BaseLocation*>& getBaseLocations();
// One base location per start location of the map.
const std::set<BaseLocation*>& getStartLocations();
// The base location at the player's start tile; null for a null player, the neutral player,
// observers, and any player whose start tile is not a start location.
BaseLocation* getStartLocation(BWAPI::Player* player);

// The region of the tile; null off the map and for a tile with no region (a wall).
Region* getRegion(int x, int y);
Region* getRegion(BWAPI::TilePosition tile);
Region* getRegion(BWAPI::Position position);

// The chokepoint nearest by ground to the tile (a partly walkable tile answers as the walkable
// tile beside it); null off the map, on walls and when none is reachable.
Chokepoint* getNearestChokepoint(int x, int y);
Chokepoint* getNearestChokepoint(BWAPI::TilePosition tile);
Chokepoint* getNearestChokepoint(BWAPI::Position position);

// The base location nearest by ground to the tile, or in a straight line when none is
// reachable from it; null off the map and on a map without base locations.
BaseLocation* getNearestBaseLocation(int x, int y);
BaseLocation* getNearestBaseLocation(BWAPI::TilePosition tile);
BaseLocation* getNearestBaseLocation(BWAPI::Position position);

// Both tiles walkable and joined by ground.
bool isConnected(int x1, int y1, int x2, int y2);
bool isConnected(BWAPI::TilePosition a, BWAPI::TilePosition b);

// In pixels: 0 from a walkable tile to itself; -1 when either tile is off the map or not
// walkable, or they are not connected.
double getGroundDistance(BWAPI::TilePosition start, BWAPI::TilePosition end);

// A shortest ground path from start to end, both included, one tile per 8-connected step;
// empty when getGroundDistance is -1.
std::vector<BWAPI::TilePosition> getShortestPath(BWAPI::TilePosition start, BWAPI::TilePosition end);

} // namespace BWTA
