#include "bwsim/Pathing.h"

#include "bwsim/Navigation.h"
#include "bwsim/World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

using namespace BWAPI;

namespace bwsim
{
namespace pathing
{
namespace
{
// Cells the path searches of one frame may expand together; a unit whose search would start
// past it waits a frame. Keeps a mass order from stalling a frame.
constexpr int kFrameNodes = 24000;
// Nodes one search may expand; a longer way is planned in parts, each from the last one's end.
constexpr int kNodeBudget = 24000;
// Near its destination a blocked unit counts as arrived, and the last few pixels ignore the
// grid (approach points next to a building's box lie on cells the building covers).
constexpr int kCrowdArrival = 64;
constexpr int kFreeFinish = 24;
// A unit blocked this long by others walks through them for a while (the game's units make
// way; this is the simple form of it).
constexpr int kGhostAfter = 8;
constexpr int kGhostFrames = 16;

bool blocksGround(const UnitState& u)
{
  const TypeFacts& f = facts(u.type);
  return u.alive && !u.inside && !u.flies() && (f.building || f.resourceContainer) &&
         u.order != Orders::BuildingLiftOff;
}

bool collides(const UnitState& u)
{
  const TypeFacts& f = facts(u.type);
  return u.alive && !u.inside && !f.flyer && !f.building && !f.resourceContainer && !u.status.burrowed &&
         u.type != UnitTypes::Zerg_Larva && u.type != UnitTypes::Zerg_Egg && !passesThrough(u);
}

bool overlaps(int l1, int t1, int r1, int b1, const ColliderGrid::Box& o)
{
  return l1 < o.right && o.left < r1 && t1 < o.bottom && o.top < b1;
}

ColliderGrid::Box boxOf(const UnitState& u)
{
  return ColliderGrid::Box{u.left(), u.top(), u.right(), u.bottom()};
}

// Whether `u` may stand with its centre at (x, y): passable ground (unless it stands on a
// blocked cell already, or is finishing next to its destination) and no ground unit it does
// not overlap already.
bool freeOf(const World& world, Navigation& nav, const UnitState& u, int x, int y, bool finishing, bool ghost)
{
  if (!finishing && !nav.finder.passablePixel(x, y) && nav.finder.passablePixel(u.x(), u.y()))
    return false;
  if (x < 0 || y < 0 || x >= world.terrain().width() * 32 || y >= world.terrain().height() * 32)
    return false;
  if (passesThrough(u) || ghost)
    return true;
  const TypeFacts& f = facts(u.type);
  const int l = x - f.left, t = y - f.up, r = x + f.right, b = y + f.down;
  const int ul = u.left(), ut = u.top(), ur = u.right(), ub = u.bottom();
  // Blocked only by a unit it would newly overlap: a unit already overlapping may walk out.
  auto blocks = [&](int id, const ColliderGrid::Box& o) {
    return id != u.id && overlaps(l, t, r, b, o) && !overlaps(ul, ut, ur, ub, o);
  };
  if (nav.checkAllPairs)
    return std::none_of(nav.colliders.begin(), nav.colliders.end(),
                        [&](int id) { return blocks(id, boxOf(world.unit(id))); });
  // A crowd blocks a waiting unit by the same neighbour frame after frame: that one first.
  int& last = nav.lastBlocker[u.id];
  if (last >= 0)
    if (const ColliderGrid::Box* o = nav.nearby.box(last); o && blocks(last, *o))
      return false;
  return !nav.nearby.any(l, t, r, b, [&](const ColliderGrid::Entry& e) {
#ifdef BWSIM_SELF_CHECKS
    const ColliderGrid::Box live = boxOf(world.unit(e.id));
    if (live.left != e.box.left || live.top != e.box.top || live.right != e.box.right || live.bottom != e.box.bottom)
      throw std::logic_error("pathing: a collider's kept box is not where the unit is");
#endif
    if (!blocks(e.id, e.box))
      return false;
    last = e.id;
    return true;
  });
}

bool free(const World& world, Navigation& nav, const UnitState& u, int x, int y, bool finishing)
{
  return freeOf(world, nav, u, x, y, finishing, u.status.ghostFrames > 0);
}

void plan(World& world, Navigation& nav, UnitState& u)
{
  nav.grow(world.unitCount());
  std::vector<PathPoint>& route = nav.routes[u.id];
  // A small shift of the goal keeps the route and moves its end (a chase).
  if (!route.empty())
  {
    PathPoint& end = route.back();
    int from = nav.routeStep[u.id] + 1 < static_cast<int>(route.size()) ? nav.routeStep[u.id] : -1;
    PathPoint before = from >= 0 ? route[route.size() - 2] : PathPoint{u.x(), u.y()};
    if (std::abs(end.x - u.destX) <= 32 && std::abs(end.y - u.destY) <= 32 &&
        nav.finder.lineClear(before.x, before.y, u.destX, u.destY))
    {
      end = {u.destX, u.destY};
      u.status.needPath = false;
      return;
    }
  }
  if (nav.nodesLeft <= 0)
    return;
  const bool reached = nav.finder.find(u.x(), u.y(), u.destX, u.destY, route, kNodeBudget);
  // Only a free goal is worth planning on toward: a goal inside a building is never reached.
  nav.partial[u.id] = !reached && nav.finder.lastExpanded() >= kNodeBudget &&
                      nav.finder.passablePixel(u.destX, u.destY) && !route.empty() &&
                      std::abs(route.back().x - u.x()) + std::abs(route.back().y - u.y()) > 16;
  nav.nodesLeft -= nav.finder.lastExpanded();
  if (route.empty())
    route.push_back({u.destX, u.destY});
  nav.routeStep[u.id] = 0;
  u.status.needPath = false;
}
}  // namespace

bool passesThrough(const UnitState& u)
{
  const Order o = u.order;
  return facts(u.type).worker && (o == Orders::MoveToMinerals || o == Orders::ReturnMinerals ||
                               o == Orders::MoveToGas || o == Orders::ReturnGas ||
                               o == Orders::WaitForMinerals || o == Orders::WaitForGas);
}

void prepare(World& world)
{
  Navigation& nav = world.navigation();
  nav.grow(world.unitCount());
  nav.colliders.clear();
  nav.nearby.reset(world.terrain().width() * 32, world.terrain().height() * 32, world.unitCount());
  // Every unit alive and every blocker of a unit gone since, in id order as the blockers
  // change; a unit neither alive nor on the grid has nothing to change.
  std::vector<int>& ids = nav.prepared;
  ids.clear();
  for (int id : world.live())
    ids.push_back(id);
  const size_t live = ids.size();
  ids.insert(ids.end(), nav.blocking.begin(), nav.blocking.end());
  std::inplace_merge(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(live), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (int id : ids)
  {
    const UnitState& u = world.unit(id);
    const bool blocks = blocksGround(u);
    nav.setBlocker(id, blocks ? Navigation::Blocker{true, u.left(), u.top(), u.right(), u.bottom()}
                              : Navigation::Blocker{});
    if (!blocks && collides(u))
    {
      nav.colliders.push_back(id);
      nav.nearby.add(id, u.x(), u.y(), boxOf(u));
    }
  }
  nav.nodesLeft = kFrameNodes;
}

void advance(World& world, UnitState& u, int speed256)
{
  Navigation& nav = world.navigation();
  nav.grow(world.unitCount());
  if (u.status.needPath || nav.routes[u.id].empty())
  {
    plan(world, nav, u);
    if (u.status.needPath)
    {
      u.velocityX256 = u.velocityY256 = 0;
      return;  // waits for a search next frame
    }
  }
  std::vector<PathPoint>& route = nav.routes[u.id];
  int& stepIndex = nav.routeStep[u.id];
  stepIndex = std::min(stepIndex, static_cast<int>(route.size()) - 1);
  const bool last = stepIndex + 1 == static_cast<int>(route.size());
  const PathPoint wp = route[stepIndex];
  const int64_t dx = (static_cast<int64_t>(wp.x) << 8) - u.x256;
  const int64_t dy = (static_cast<int64_t>(wp.y) << 8) - u.y256;
  const double dist = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  const double toDest = std::hypot(route.back().x - u.x(), route.back().y - u.y());
  const bool finishing = last && toDest <= kFreeFinish;

  int64_t nx256, ny256;
  if (dist <= speed256)
  {
    nx256 = static_cast<int64_t>(wp.x) << 8;
    ny256 = static_cast<int64_t>(wp.y) << 8;
  }
  else
  {
    nx256 = u.x256 + std::llround(dx * speed256 / dist);
    ny256 = u.y256 + std::llround(dy * speed256 / dist);
  }
  bool moved = free(world, nav, u, static_cast<int>(nx256 >> 8), static_cast<int>(ny256 >> 8), finishing);
  if (!moved && dist > 0)
  {
    // Step aside: the heading turned by 45 and 90 degrees, right first, then left.
    static const double kTurns[4] = {0.785398, -0.785398, 1.570796, -1.570796};
    const double heading = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    for (double turn : kTurns)
    {
      int64_t tx = u.x256 + std::llround(std::cos(heading + turn) * speed256);
      int64_t ty = u.y256 + std::llround(std::sin(heading + turn) * speed256);
      if (free(world, nav, u, static_cast<int>(tx >> 8), static_cast<int>(ty >> 8), false))
      {
        nx256 = tx;
        ny256 = ty;
        moved = true;
        break;
      }
    }
  }
  if (!moved)
  {
    u.velocityX256 = u.velocityY256 = 0;
    ++u.status.blockedFrames;
    u.status.stuck = u.status.blockedFrames >= kStuckFrames;
    if (toDest <= kCrowdArrival && u.status.blockedFrames >= kGhostAfter)
    {
      u.moving = false;  // as near as the crowd lets it
      u.speed256 = 0;
      u.status.blockedFrames = 0;
      u.status.stuck = false;
    }
    else if (u.status.blockedFrames >= kGhostAfter && u.status.ghostFrames == 0)
      u.status.ghostFrames = kGhostFrames;  // units that do not make way are walked through
    if (u.status.blockedFrames % 48 == 47)
      u.status.needPath = true;
    return;
  }
  u.status.blockedFrames = 0;
  u.status.stuck = false;
  if (u.status.ghostFrames > 0)
    --u.status.ghostFrames;
  u.velocityX256 = static_cast<int>(nx256 - u.x256);
  u.velocityY256 = static_cast<int>(ny256 - u.y256);
  u.x256 = static_cast<int>(nx256);
  u.y256 = static_cast<int>(ny256);
  nav.nearby.move(u.id, u.x(), u.y(), boxOf(u));
  if (u.x() == wp.x && u.y() == wp.y && (u.x256 & 255) == 0 && (u.y256 & 255) == 0)
  {
    if (last && nav.partial[u.id] && route.size() > 1)
      u.status.needPath = true;  // the end of a part: plan the next
    else if (last)
    {
      u.moving = false;
      u.speed256 = 0;
    }
    else
      ++stepIndex;
  }
  else if (!last && dist <= speed256 * 2 && std::hypot(u.x() - wp.x, u.y() - wp.y) <= 4)
    ++stepIndex;  // close enough to a corner after stepping aside
}
}  // namespace pathing
}  // namespace bwsim
