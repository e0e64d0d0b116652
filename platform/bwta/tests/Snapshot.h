#pragma once
// Everything an analysis produced, as text, in the order of its sets: two analyses of one map
// must give the same text.

#include <BWTA.h>

#include <sstream>
#include <string>

namespace bwta_test
{

inline std::string snapshot()
{
  std::ostringstream out;
  auto pos = [&](BWAPI::Position p) { out << p.x() << ',' << p.y() << ' '; };
  for (BWTA::Region* r : BWTA::getRegions())
  {
    out << "region ";
    pos(r->getCenter());
    for (const BWAPI::Position& p : r->getPolygon())
      pos(p);
    out << r->getChokepoints().size() << ' ' << r->getBaseLocations().size() << '\n';
  }
  for (BWTA::Chokepoint* c : BWTA::getChokepoints())
  {
    out << "choke ";
    pos(c->getSides().first);
    pos(c->getSides().second);
    out << c->getWidth() << '\n';
  }
  for (BWTA::BaseLocation* b : BWTA::getBaseLocations())
  {
    out << "base " << b->getTilePosition().x() << ',' << b->getTilePosition().y() << ' '
        << b->getStaticMinerals().size() << ' ' << b->getGeysers().size() << ' ' << b->isIsland();
    for (BWTA::BaseLocation* o : BWTA::getBaseLocations())
      out << ' ' << b->getGroundDistance(o);
    out << '\n';
  }
  return out.str();
}

} // namespace bwta_test
