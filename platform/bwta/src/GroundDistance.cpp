#include "GroundDistance.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace BWTA::detail
{
namespace
{

constexpr double costScale = 1 << 20;
constexpr std::size_t cachedFields = 32;
const GroundCost straight = static_cast<GroundCost>(32 * costScale);
const GroundCost diagonal = static_cast<GroundCost>(std::llround(32 * std::sqrt(2.0) * costScale));
const GroundStep steps[8] = {{1, 0, straight},   {-1, 0, straight},  {0, 1, straight},
                             {0, -1, straight},  {1, 1, diagonal},   {-1, 1, diagonal},
                             {1, -1, diagonal},  {-1, -1, diagonal}};

} // namespace

double costToPixels(GroundCost c) { return c < 0 ? -1.0 : static_cast<double>(c) / costScale; }

const GroundStep* groundSteps() { return steps; }

bool canStep(const Walkability& w, int x, int y, const GroundStep& s)
{
  if (!w.walkable(x + s.dx, y + s.dy))
    return false;
  return s.dx == 0 || s.dy == 0 || (w.walkable(x + s.dx, y) && w.walkable(x, y + s.dy));
}

DistanceField::DistanceField(const Walkability& w, std::vector<int> sources)
    : w_(w), cost_(w.tileWalkable.size(), unreachable), origin_(w.tileWalkable.size(), -1),
      settled_(w.tileWalkable.size(), 0)
{
  for (std::size_t i = 0; i < sources.size(); ++i)
  {
    const int s = sources[i];
    if (s < 0 || !w.tileWalkable[s] || cost_[s] == 0)
      continue;
    cost_[s] = 0;
    origin_[s] = static_cast<int>(i);
    heap_.push_back({0, s});
  }
  std::make_heap(heap_.begin(), heap_.end(), std::greater<>());
}

void DistanceField::settleNext()
{
  std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
  const auto [c, t] = heap_.back();
  heap_.pop_back();
  if (settled_[t] || c != cost_[t])
    return;
  settled_[t] = 1;
  const int x = t % w_.width, y = t / w_.width;
  for (int k = 0; k < 8; ++k)
  {
    if (!canStep(w_, x, y, steps[k]))
      continue;
    const int n = w_.index(x + steps[k].dx, y + steps[k].dy);
    const GroundCost nc = c + steps[k].cost;
    if (settled_[n] || (cost_[n] != unreachable && cost_[n] <= nc))
      continue;
    cost_[n] = nc;
    origin_[n] = origin_[t];
    heap_.push_back({nc, n});
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
  }
}

GroundCost DistanceField::to(int target)
{
  if (target < 0 || !w_.tileWalkable[target])
    return unreachable;
  while (!settled_[target] && !heap_.empty())
    settleNext();
  return settled_[target] ? cost_[target] : unreachable;
}

void DistanceField::complete()
{
  while (!heap_.empty())
    settleNext();
}

GroundDistances::GroundDistances(const Walkability& w) : w_(w) {}

bool GroundDistances::connected(Point a, Point b) const
{
  if (!w_.walkable(a.x, a.y) || !w_.walkable(b.x, b.y))
    return false;
  return w_.component[w_.index(a.x, a.y)] == w_.component[w_.index(b.x, b.y)];
}

DistanceField* GroundDistances::cachedField(int source)
{
  for (auto& entry : cache_)
    if (entry.first == source)
      return entry.second.get();
  return nullptr;
}

DistanceField& GroundDistances::fieldFrom(int source)
{
  if (DistanceField* f = cachedField(source))
    return *f;
  if (cache_.size() >= cachedFields)
    cache_.pop_front();
  cache_.emplace_back(source, std::make_unique<DistanceField>(w_, std::vector<int>{source}));
  return *cache_.back().second;
}

double GroundDistances::distance(Point a, Point b)
{
  if (!connected(a, b))
    return -1.0;
  const int ia = w_.index(a.x, a.y), ib = w_.index(b.x, b.y);
  // Either end's field gives the same exact answer; reuse the one already there.
  if (!cachedField(ia))
    if (DistanceField* f = cachedField(ib))
      return costToPixels(f->to(ia));
  return costToPixels(fieldFrom(ia).to(ib));
}

std::vector<Point> GroundDistances::path(Point a, Point b)
{
  std::vector<Point> result;
  if (!connected(a, b))
    return result;
  const int ia = w_.index(a.x, a.y), ib = w_.index(b.x, b.y);
  DistanceField& field = fieldFrom(ia);
  if (field.to(ib) == unreachable)
    return result;
  // Walk back from b along steps that keep the exact cost; the first match in step order wins.
  const std::vector<GroundCost>& cost = field.costs();
  Point at = b;
  result.push_back(at);
  while (at != a)
  {
    const GroundCost here = cost[w_.index(at.x, at.y)];
    bool stepped = false;
    for (int k = 0; k < 8 && !stepped; ++k)
    {
      if (!canStep(w_, at.x, at.y, groundSteps()[k]))
        continue;
      const Point n{at.x + groundSteps()[k].dx, at.y + groundSteps()[k].dy};
      const GroundCost c = cost[w_.index(n.x, n.y)];
      if (c != unreachable && c + groundSteps()[k].cost == here)
      {
        at = n;
        stepped = true;
      }
    }
    if (!stepped)
      return {};
    result.push_back(at);
  }
  std::reverse(result.begin(), result.end());
  return result;
}

} // namespace BWTA::detail
