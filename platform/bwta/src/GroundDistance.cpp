#include "GroundDistance.h"

#include <algorithm>
#include <cmath>

namespace BWTA::detail
{
namespace
{

constexpr double costScale = 1 << 20;
constexpr std::size_t cachedFields = 32;
const GroundCost straight = static_cast<GroundCost>(32 * costScale);
const GroundCost diagonal = static_cast<GroundCost>(std::llround(32 * std::sqrt(2.0) * costScale));
GroundCost stepCost(int k) { return k < 4 ? straight : diagonal; }

} // namespace

double costToPixels(GroundCost c) { return c < 0 ? -1.0 : static_cast<double>(c) / costScale; }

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
    sources_.push_back(s);
  }
}

void DistanceField::settle(int t)
{
  settled_[t] = 1;
  const GroundCost c = cost_[t];
  const std::uint8_t mask = w_.steps[t];
  auto relax = [&](int k, StepQueue& queue) {
    if (!(mask & (1 << k)))
      return;
    const int n = t + stepOffsets[k].dy * w_.width + stepOffsets[k].dx;
    const GroundCost nc = c + stepCost(k);
    // A settled tile costs at most c; unreachable (-1) compares as the highest cost.
    if (static_cast<std::uint64_t>(cost_[n]) <= static_cast<std::uint64_t>(nc))
      return;
    cost_[n] = nc;
    origin_[n] = origin_[t];
    queue.entries.push_back({nc, n});
  };
  for (int k = 0; k < 4; ++k)
    relax(k, straight_);
  for (int k = 4; k < 8; ++k)
    relax(k, diagonal_);
}

bool DistanceField::settleNextCost()
{
  level_.clear();
  if (!sources_.empty())
    level_.swap(sources_);
  else
  {
    // Every tile of the lowest cost queued: each queue holds its entries in cost order, and
    // settling them only queues higher costs.
    GroundCost c = -1;
    for (StepQueue* q : {&straight_, &diagonal_})
      if (!q->empty() && (c < 0 || q->entries[q->next].first < c))
        c = q->entries[q->next].first;
    if (c < 0)
    {
      // Expanded: a cached field keeps only its costs.
      straight_ = StepQueue();
      diagonal_ = StepQueue();
      return false;
    }
    for (StepQueue* q : {&straight_, &diagonal_})
    {
      for (; !q->empty() && q->entries[q->next].first == c; ++q->next)
      {
        const int t = q->entries[q->next].second;
        if (!settled_[t] && cost_[t] == c)
          level_.push_back(t);
      }
      // Settled entries go once they are half the queue, so it holds about the frontier.
      if (q->next >= 1024 && 2 * q->next >= q->entries.size())
      {
        q->entries.erase(q->entries.begin(), q->entries.begin() + static_cast<std::ptrdiff_t>(q->next));
        q->next = 0;
      }
    }
  }
  std::sort(level_.begin(), level_.end());
  level_.erase(std::unique(level_.begin(), level_.end()), level_.end());
  for (int t : level_)
    settle(t);
  return true;
}

GroundCost DistanceField::to(int target)
{
  if (target < 0 || !w_.tileWalkable[target])
    return unreachable;
  while (!settled_[target] && settleNextCost())
  {
  }
  return settled_[target] ? cost_[target] : unreachable;
}

void DistanceField::complete()
{
  while (settleNextCost())
  {
  }
}

GroundDistances::GroundDistances(const Walkability& w) : w_(w) { recent_.fill(-1); }

bool GroundDistances::connected(Point a, Point b) const
{
  if (!w_.walkable(a.x, a.y) || !w_.walkable(b.x, b.y))
    return false;
  return w_.component[w_.index(a.x, a.y)] == w_.component[w_.index(b.x, b.y)];
}

DistanceField* GroundDistances::cachedField(int source)
{
  // Least recently used last out: a hit moves to the back.
  for (auto it = cache_.begin(); it != cache_.end(); ++it)
    if (it->first == source)
    {
      if (std::next(it) != cache_.end())
      {
        auto entry = std::move(*it);
        cache_.erase(it);
        cache_.push_back(std::move(entry));
      }
      return cache_.back().second.get();
    }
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

int GroundDistances::recentUses(int tile) const
{
  return static_cast<int>(std::count(recent_.begin(), recent_.end(), tile));
}

void GroundDistances::noteUse(int tile)
{
  recent_[recentNext_] = tile;
  recentNext_ = (recentNext_ + 1) % recent_.size();
}

double GroundDistances::distance(Point a, Point b)
{
  if (!connected(a, b))
    return -1.0;
  const int ia = w_.index(a.x, a.y), ib = w_.index(b.x, b.y);
  // Either end's field gives the same exact answer: reuse one already there, else expand from
  // the end asked about more often lately (a fixed target asked from many places).
  const bool fromB = !cachedField(ia) && (cachedField(ib) || recentUses(ib) > recentUses(ia));
  noteUse(ia);
  noteUse(ib);
  return fromB ? costToPixels(fieldFrom(ib).to(ia)) : costToPixels(fieldFrom(ia).to(ib));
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
      if (!(w_.steps[w_.index(at.x, at.y)] & (1 << k)))
        continue;
      const Point n{at.x + stepOffsets[k].dx, at.y + stepOffsets[k].dy};
      const GroundCost c = cost[w_.index(n.x, n.y)];
      if (c != unreachable && c + stepCost(k) == here)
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
