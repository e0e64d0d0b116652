#pragma once
// Every result of one map's analysis as text: the public objects as a module sees them, then
// the passes' own results, with the per-tile grids as digests. Recorded for every shipped map,
// so that a change meant to keep the analysis as it is can show it does, to the last bit.

#include "Analysis.h"
#include "MapFiles.h"
#include "MapGame.h"
#include "Snapshot.h"

#include <BWTA.h>
#include <bwmap/MapData.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace bwta_test
{

// FNV-1a over the elements' bytes.
template <class T>
std::string digestOf(const std::vector<T>& values)
{
  std::uint64_t h = 14695981039346656037ull;
  for (const T& v : values)
  {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes)
      h = (h ^ b) * 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Shortest text that reads back as the same double.
inline std::string exact(double v)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

inline std::string analysisDump(const std::string& mapFile)
{
  const bwsim::MapData map = bwsim::loadMap(mapFile);
  MapGame game(terrainOf(map), neutralsOf(map));
  UseGame use(&game);
  BWTA::readMap();
  BWTA::analyze();
  const BWTA::detail::Terrain& t = BWTA::detail::Analysis::current()->terrain();

  std::ostringstream out;
  auto point = [&](BWTA::detail::Point p) { out << ' ' << p.x << ',' << p.y; };
  auto list = [&](const std::vector<int>& v) {
    out << " [";
    for (int i : v)
      out << ' ' << i;
    out << " ]";
  };
  out << "# " << map.name << ' ' << t.width() << 'x' << t.height() << '\n' << snapshot();

  const BWTA::detail::Walkability& w = t.walkability();
  out << "walkability " << digestOf(w.tileWalkable) << ' ' << digestOf(w.tilePartial) << ' '
      << digestOf(w.component) << ' ' << w.componentCount << ' ' << digestOf(w.cellClearance) << ' '
      << digestOf(w.tileAltitude) << ' ' << digestOf(w.steps) << '\n';
  out << "region-grid " << t.regionGrid().count << ' ' << digestOf(t.regionGrid().core) << ' '
      << digestOf(t.regionGrid().lookup) << '\n';
  for (std::size_t i = 0; i < t.regions().size(); ++i)
  {
    const BWTA::detail::RegionShape& r = t.regions()[i];
    out << "region-shape " << i << ' ' << r.firstTile << ' ' << r.tileCount;
    point(r.center);
    for (const BWTA::detail::Point& p : r.outline)
      point(p);
    list(t.chokepointsOf(static_cast<int>(i)));
    list(t.basesOf(static_cast<int>(i)));
    out << '\n';
  }
  for (const BWTA::detail::ChokeData& c : t.chokepoints())
  {
    out << "choke-data " << c.regionA << ' ' << c.regionB;
    point(c.side1);
    point(c.side2);
    point(c.center);
    out << ' ' << exact(c.width);
    list(c.borderTiles);
    out << '\n';
  }
  for (std::size_t i = 0; i < t.bases().size(); ++i)
  {
    const BWTA::detail::BaseData& b = t.bases()[i];
    out << "base-data";
    point(b.tile);
    point(b.position);
    out << ' ' << b.region;
    // Resource indices follow the order the game lists its units in; their tiles do not.
    const BWTA::BaseLocation* base = BWTA::detail::Analysis::current()->baseLocation(static_cast<int>(i));
    for (const auto* units : {&base->getStaticMinerals(), &base->getGeysers()})
    {
      std::set<BWAPI::TilePosition> tiles;
      for (BWAPI::Unit* u : *units)
        tiles.insert(u->getInitialTilePosition());
      out << " [";
      for (const BWAPI::TilePosition& tile : tiles)
        out << ' ' << tile.x() << ',' << tile.y();
      out << " ]";
    }
    out << ' ' << b.minerals.size() << ' ' << b.geysers.size();
    out << ' ' << b.start << b.island << b.mineralOnly;
    for (std::size_t j = 0; j < t.bases().size(); ++j)
      out << ' ' << exact(t.baseDistance(static_cast<int>(i), static_cast<int>(j)));
    out << '\n';
  }
  std::vector<int> nearestChoke, nearestBase;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
    {
      nearestChoke.push_back(t.nearestChokepointAt(x, y));
      nearestBase.push_back(t.nearestBaseAt(x, y));
    }
  out << "nearest " << digestOf(nearestChoke) << ' ' << digestOf(nearestBase) << '\n';
  return out.str();
}

} // namespace bwta_test
