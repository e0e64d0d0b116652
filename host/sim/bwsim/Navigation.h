#pragma once
// What ground movement keeps between frames: the path search over the map, each unit's route
// and the reused per-frame lists. Owned by the world; sized to the unit count as it grows.
#include "bwsim/ColliderGrid.h"
#include "bwsim/PathFinder.h"

#include <set>
#include <vector>

namespace bwsim
{
struct Navigation
{
  // The box a unit has on the grid as a blocker.
  struct Blocker
  {
    bool on = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Blocker& o) const
    {
      return on == o.on && (!on || (left == o.left && top == o.top && right == o.right && bottom == o.bottom));
    }
  };

  PathFinder finder;
  std::vector<Blocker> blockers;               // by unit id
  std::set<int> blocking;                      // the ids whose blocker is on
  std::vector<std::vector<PathPoint>> routes;  // by unit id
  std::vector<int> routeStep;                  // the waypoint being walked to
  std::vector<char> partial;                   // the route ends short of its goal: plan on from there
  std::vector<int> lastBlocker;                // the unit that last blocked a step, tried first
  std::vector<int> colliders;                  // ground units that block others, this frame
  std::vector<int> prepared;                   // the ids the frame's preparation looks at
  ColliderGrid nearby;                         // the same units by place, kept to their moves
  bool checkAllPairs = false;                  // tests: check every step against every collider
  int nodesLeft = 0;                           // cells this frame's path searches may still expand
  void grow(int units)
  {
    if (static_cast<int>(routes.size()) < units)
    {
      routes.resize(units);
      routeStep.resize(units, 0);
      partial.resize(units, 0);
      blockers.resize(units);
      lastBlocker.resize(units, -1);
    }
  }
  // The one way a unit's footprint enters, moves on or leaves the grid (a building placed,
  // lifted, landed or gone): only the sectors the change touches are rebuilt.
  void setBlocker(int id, const Blocker& want)
  {
    Blocker& now = blockers[id];
    if (now == want)
      return;
    if (now.on)
      finder.unblockBox(now.left, now.top, now.right, now.bottom);
    if (want.on)
      finder.blockBox(want.left, want.top, want.right, want.bottom);
    if (now.on != want.on)
    {
      if (want.on)
        blocking.insert(id);
      else
        blocking.erase(id);
    }
    now = want;
  }
};
}  // namespace bwsim
