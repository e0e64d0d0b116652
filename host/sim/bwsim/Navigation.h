#pragma once
// What ground movement keeps between frames: the path search over the map, each unit's route
// and the reused per-frame lists. Owned by the world; sized to the unit count as it grows.
#include "bwsim/PathFinder.h"

#include <vector>

namespace bwsim
{
struct Navigation
{
  PathFinder finder;
  std::vector<std::vector<PathPoint>> routes;  // by unit id
  std::vector<int> routeStep;                  // the waypoint being walked to
  std::vector<char> partial;                   // the route ends short of its goal: plan on from there
  std::vector<int> colliders;                  // ground units that block others, this frame
  int searchesLeft = 0;                        // path searches this frame may still run
  void grow(int units)
  {
    if (static_cast<int>(routes.size()) < units)
    {
      routes.resize(units);
      routeStep.resize(units, 0);
      partial.resize(units, 0);
    }
  }
};
}  // namespace bwsim
