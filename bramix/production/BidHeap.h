#pragma once
// The bids on one unit: a binary max-heap of (controller, bid) pairs with an index from each
// controller to its position, so the highest bid is at hand and any bid changes without a
// search. A controller has at most one pair; equal bids are never swapped, so among equal bids
// the pair that reached the upper place first keeps it.
#include <map>
#include <utility>
#include <vector>

template <class Controller, class Bid>
class BidHeap
{
public:
  using Entry = std::pair<Controller, Bid>;

  bool empty() const { return entries.empty(); }
  int size() const { return static_cast<int>(entries.size()); }
  // Only on a non-empty heap.
  const Entry& top() const { return entries.front(); }
  bool contains(Controller controller) const { return positions.count(controller) != 0; }
  // Only after contains was true.
  Bid& get(Controller controller) { return entries[static_cast<std::size_t>(positions[controller])].second; }
  const Bid& get(Controller controller) const
  {
    return entries[static_cast<std::size_t>(positions.at(controller))].second;
  }

  // A controller that already bids keeps its old bid.
  void push(const Entry& entry)
  {
    if (contains(entry.first))
      return;
    entries.push_back(entry);
    positions[entry.first] = size() - 1;
    percolateUp(size() - 1);
  }

  bool set(Controller controller, Bid bid)
  {
    if (!contains(controller))
    {
      push(Entry(controller, bid));
      return true;
    }
    const int at = positions[controller];
    entries[static_cast<std::size_t>(at)].second = bid;
    percolateDown(percolateUp(at));
    return true;
  }

  void pop()
  {
    if (empty())
      return;
    positions.erase(entries.front().first);
    entries.front() = entries.back();
    entries.pop_back();
    if (!empty())
    {
      positions[entries.front().first] = 0;
      percolateDown(0);
    }
  }

  bool erase(Controller controller)
  {
    if (!contains(controller))
      return false;
    if (size() == 1)
    {
      entries.clear();
      positions.clear();
      return true;
    }
    const int at = positions[controller];
    entries[static_cast<std::size_t>(at)] = entries.back();
    entries.pop_back();
    positions.erase(controller);
    if (at < size())
    {
      positions[entries[static_cast<std::size_t>(at)].first] = at;
      percolateDown(percolateUp(at));
    }
    return true;
  }

  // Both return the pair's final position; -1 and no change for a position outside the heap.
  int percolateUp(int i)
  {
    if (i < 0 || i >= size())
      return -1;
    while (i > 0)
    {
      const int parent = (i - 1) / 2;
      if (!(bidAt(i) > bidAt(parent)))
        break;
      swapPairs(i, parent);
      i = parent;
    }
    positions[entries[static_cast<std::size_t>(i)].first] = i;
    return i;
  }

  int percolateDown(int i)
  {
    if (i < 0 || i >= size())
      return -1;
    for (;;)
    {
      const int left = 2 * i + 1, right = 2 * i + 2;
      const bool leftGreater = left < size() && bidAt(left) > bidAt(i);
      const bool rightGreater = right < size() && bidAt(right) > bidAt(i);
      if (!leftGreater && !rightGreater)
        break;
      const int child = right < size() && bidAt(right) > bidAt(left) ? right : left;
      swapPairs(i, child);
      i = child;
    }
    positions[entries[static_cast<std::size_t>(i)].first] = i;
    return i;
  }

  std::vector<Entry> entries;
  std::map<Controller, int> positions;

private:
  const Bid& bidAt(int i) const { return entries[static_cast<std::size_t>(i)].second; }
  // The pair that moves to `to` is the moving one; the other gets its new place recorded.
  void swapPairs(int from, int to)
  {
    std::swap(entries[static_cast<std::size_t>(from)], entries[static_cast<std::size_t>(to)]);
    positions[entries[static_cast<std::size_t>(from)].first] = from;
  }
};
