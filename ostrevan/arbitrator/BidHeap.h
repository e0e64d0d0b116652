#pragma once
// The bids of every controller on one object: a binary heap in a vector, with each
// controller's position kept in an index. A controller has at most one bid; the top is the
// highest bid (the lowest for a min-heap), and of equal bids the one in place first stays on
// top.
#include "arbitrator/Controller.h"

#include <map>
#include <utility>
#include <vector>

namespace Arbitrator
{
template <class Object, class Bid>
class BidHeap
{
public:
  typedef Controller<Object, Bid>* Bidder;
  typedef std::pair<Bidder, Bid> Entry;

  explicit BidHeap(bool minHeap = false) : minHeap(minHeap) {}

  // Precondition: not empty.
  const Entry& top() const { return entries.front(); }
  bool empty() const { return entries.empty(); }
  int size() const { return static_cast<int>(entries.size()); }
  bool contains(Bidder bidder) const { return indexOf.count(bidder) != 0; }
  // Precondition: contains(bidder).
  Bid get(Bidder bidder) const { return entries[indexOf.at(bidder)].second; }

  void set(Bidder bidder, Bid bid)
  {
    auto found = indexOf.find(bidder);
    if (found == indexOf.end())
    {
      push(bidder, bid);
      return;
    }
    entries[found->second].second = bid;
    percolateDown(percolateUp(found->second));
  }

  // False when the bidder has no bid here.
  bool erase(Bidder bidder)
  {
    auto found = indexOf.find(bidder);
    if (found == indexOf.end())
      return false;
    if (entries.size() == 1)
    {
      entries.clear();
      indexOf.clear();
      return true;
    }
    const int at = found->second;
    entries[at] = entries.back();
    entries.pop_back();
    indexOf.erase(found);
    if (at < size())
    {
      indexOf[entries[at].first] = at;
      percolateDown(percolateUp(at));
    }
    return true;
  }

  // Both return the entry's final position, -1 for a position outside the heap.
  int percolateUp(int at)
  {
    if (at < 0 || at >= size())
      return -1;
    while (at > 0 && above(entries[at], entries[(at - 1) / 2]))
    {
      const int parent = (at - 1) / 2;
      std::swap(entries[at], entries[parent]);
      indexOf[entries[at].first] = at;
      at = parent;
    }
    indexOf[entries[at].first] = at;
    return at;
  }

  int percolateDown(int at)
  {
    if (at < 0 || at >= size())
      return -1;
    for (;;)
    {
      const int left = 2 * at + 1, right = 2 * at + 2;
      int child = -1;
      if (left < size() && above(entries[left], entries[at]))
        child = left;
      if (right < size() && above(entries[right], entries[at]) && (child < 0 || above(entries[right], entries[left])))
        child = right;
      if (child < 0)
        break;
      std::swap(entries[at], entries[child]);
      indexOf[entries[at].first] = at;
      at = child;
    }
    indexOf[entries[at].first] = at;
    return at;
  }

  // In heap order, the top first.
  const std::vector<Entry>& all() const { return entries; }

private:
  void push(Bidder bidder, Bid bid)
  {
    entries.push_back(Entry(bidder, bid));
    indexOf[bidder] = size() - 1;
    percolateUp(size() - 1);
  }

  // Strictly higher: equal bids never change places.
  bool above(const Entry& a, const Entry& b) const { return minHeap ? a.second < b.second : a.second > b.second; }

  std::vector<Entry> entries;
  std::map<Bidder, int> indexOf;
  bool minHeap;
};
} // namespace Arbitrator
