// The free functions: every query goes to the installed analysis, and answers as on an empty
// map before the first one.
#include "Analysis.h"
#include "BroodwarInput.h"

#include <BWAPI/Player.h>

namespace BWTA
{
namespace
{

using detail::Analysis;

// The last map reading, filled by readMap() and kept so that a later analyze() can use it.
detail::MapReading& reading()
{
  static detail::MapReading r;
  return r;
}
// True while a successful reading waits to be analysed; it decides whether analyze() must read the
// map itself.
bool& readSinceAnalysis()
{
  static bool read = false;
  return read;
}

// One lasting empty set per object type, so the getters can return a reference even when no
// analysis is installed.
template <class T>
const std::set<T*>& noObjects()
{
  static const std::set<T*> none;
  return none;
}

// The tile of a pixel; negative pixels lie off the map rather than on tile 0.
BWAPI::TilePosition tileOf(BWAPI::Position p)
{
  // Integer division rounds towards zero, so pixel x = -5 would give -5 / 32 = 0 and pass for a
  // tile on the map.
  if (p.x() < 0 || p.y() < 0)
    return BWAPI::TilePositions::Invalid;
  return BWAPI::TilePosition(p);
}

detail::Point point(BWAPI::TilePosition t) { return {t.x(), t.y()}; }

} // namespace

void readMap()
{
  // A failed read leaves the flag as it was.
  if (detail::readBroodwar(reading()))
    readSinceAnalysis() = true;
}

void analyze()
{
  if (!readSinceAnalysis())
    readMap();
  // Still nothing to analyse, so the previous analysis stays installed and its objects remain
  // valid.
  if (!readSinceAnalysis())
    return;
  // Frees the old analysis before the new one is built, so the two never occupy memory together.
  // Every Region, Chokepoint and BaseLocation pointer from before dangles from here on.
  Analysis::install(nullptr);
  Analysis::install(std::make_unique<Analysis>(reading().input, reading().units));
  // Cleared only once the new analysis is installed; the next analyze() without a readMap() then
  // reads the map afresh.
  readSinceAnalysis() = false;
}

// The returned set belongs to the installed analysis, so the reference, like the pointers in it,
// must not be kept across analyze(). The three getters below work the same way.
const std::set<Region*>& getRegions()
{
  Analysis* a = Analysis::current();
  return a ? a->regions() : noObjects<Region>();
}

const std::set<Chokepoint*>& getChokepoints()
{
  Analysis* a = Analysis::current();
  return a ? a->chokepoints() : noObjects<Chokepoint>();
}

const std::set<BaseLocation*>& getBaseLocations()
{
  Analysis* a = Analysis::current();
  return a ? a->baseLocations() : noObjects<BaseLocation>();
}

const std::set<BaseLocation*>& getStartLocations()
{
  Analysis* a = Analysis::current();
  return a ? a->startLocations() : noObjects<BaseLocation>();
}

BaseLocation* getStartLocation(BWAPI::Player* player)
{
  Analysis* a = Analysis::current();
  // The player is tested before it is dereferenced, and a start tile that matches no start
  // location also gives null.
  return a && player ? a->startLocationAt(player->getStartLocation()) : nullptr;
}

Region* getRegion(int x, int y)
{
  Analysis* a = Analysis::current();
  // The terrain answers with an index, and region() turns a negative one into null. The overloads
  // below reduce a pixel to a tile and a tile to x and y, so all of them end up here.
  return a ? a->region(a->terrain().regionAt(x, y)) : nullptr;
}
Region* getRegion(BWAPI::TilePosition tile) { return getRegion(tile.x(), tile.y()); }
Region* getRegion(BWAPI::Position position) { return getRegion(tileOf(position)); }

Chokepoint* getNearestChokepoint(int x, int y)
{
  Analysis* a = Analysis::current();
  return a ? a->chokepoint(a->terrain().nearestChokepointAt(x, y)) : nullptr;
}
Chokepoint* getNearestChokepoint(BWAPI::TilePosition tile) { return getNearestChokepoint(tile.x(), tile.y()); }
Chokepoint* getNearestChokepoint(BWAPI::Position position) { return getNearestChokepoint(tileOf(position)); }

BaseLocation* getNearestBaseLocation(int x, int y)
{
  Analysis* a = Analysis::current();
  return a ? a->baseLocation(a->terrain().nearestBaseAt(x, y)) : nullptr;
}
BaseLocation* getNearestBaseLocation(BWAPI::TilePosition tile) { return getNearestBaseLocation(tile.x(), tile.y()); }
BaseLocation* getNearestBaseLocation(BWAPI::Position position) { return getNearestBaseLocation(tileOf(position)); }

bool isConnected(int x1, int y1, int x2, int y2)
{
  Analysis* a = Analysis::current();
  return a && a->terrain().ground().connected({x1, y1}, {x2, y2});
}
bool isConnected(BWAPI::TilePosition a, BWAPI::TilePosition b) { return isConnected(a.x(), a.y(), b.x(), b.y()); }

double getGroundDistance(BWAPI::TilePosition start, BWAPI::TilePosition end)
{
  Analysis* a = Analysis::current();
  // Without an analysis the answer is -1, the same as for tiles with no ground path, so callers
  // need only one check.
  return a ? a->terrain().ground().distance(point(start), point(end)) : -1.0;
}

std::vector<BWAPI::TilePosition> getShortestPath(BWAPI::TilePosition start, BWAPI::TilePosition end)
{
  std::vector<BWAPI::TilePosition> path;
  Analysis* a = Analysis::current();
  if (!a)
    return path;
  for (const detail::Point& p : a->terrain().ground().path(point(start), point(end)))
    path.emplace_back(p.x, p.y);
  return path;
}

} // namespace BWTA
