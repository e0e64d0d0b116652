#pragma once
// Decides which controller owns each unit: controllers bid at any time during their frame
// work, and once a frame, last of all, each changed unit goes to its highest bidder, which
// accepts or declines it inside its onOffer; accepting a unit another controller owned revokes
// it from that controller on the spot. Sets and maps are ordered by pointer value.
#include "core/UnitGroup.h"
#include "production/BidHeap.h"
#include "production/Controller.h"

#include <list>
#include <map>
#include <set>
#include <utility>

namespace Arbitrator
{
template <class Unit, class Bid>
class Arbitrator
{
public:
  using Bidder = Controller<Unit, Bid>*;

  // A raise is refused while an accept revokes the unit from its former owner, and during an
  // offer unless the unit was offered to this controller and not declined by it.
  bool setBid(Bidder controller, Unit unit, Bid bid)
  {
    if (controller == nullptr || unit == nullptr)
      return false;
    BidHeap<Bidder, Bid>& heap = bids[unit];
    if (heap.contains(controller) && bid > heap.get(controller))
    {
      if (revokeOpen)
        return false;
      if (offerOpen && raisableUnits.count(unit) == 0)
        return false;
    }
    heap.set(controller, bid);
    // A unit that does not exist keeps the bid but waits for a later bid to be offered.
    if (unit->exists())
      changedUnits.insert(unit);
    return true;
  }

  bool setBids(Bidder controller, const std::set<Unit>& units, Bid bid)
  {
    bool any = false;
    for (Unit unit : units)
      any = setBid(controller, unit, bid) || any;
    return any;
  }

  bool setBidsForGroup(Bidder controller, const UnitGroup& group, Bid bid)
  {
    return setBids(controller, std::set<Unit>(group.begin(), group.end()), bid);
  }

  bool removeBid(Bidder controller, Unit unit)
  {
    if (controller == nullptr || unit == nullptr)
      return false;
    if (bids[unit].erase(controller))
      changedUnits.insert(unit);
    return true;
  }

  // A decline can only lower a bid; one that does not lower it withdraws it.
  bool decline(Bidder controller, Unit unit, Bid bid)
  {
    if (!isOfferedTo(controller, unit))
      return false;
    BidHeap<Bidder, Bid>& heap = bids[unit];
    changedUnits.insert(unit);
    unansweredUnits.erase(unit);
    if (!(heap.get(controller) > bid))
      bid = 0;
    raisableUnits.erase(unit);
    if (bid == 0)
      heap.erase(controller);
    else
      heap.set(controller, bid);
    return true;
  }

  bool accept(Bidder controller, Unit unit)
  {
    if (!isOfferedTo(controller, unit))
      return false;
    unansweredUnits.erase(unit);
    const auto owner = owners.find(unit);
    if (owner != owners.end() && owner->second != controller)
    {
      offerOpen = false;
      revokeOpen = true;
      owner->second->onRevoke(unit, bids[unit].top().second);
      revokeOpen = false;
      offerOpen = true;
    }
    owners[unit] = controller;
    return true;
  }

  // Also true for a unit whose bids were all withdrawn, until it is removed.
  bool hasBid(Unit unit) const { return bids.count(unit) != 0; }

  // Highest bid first.
  std::list<std::pair<Bidder, Bid>> getAllBidders(Unit unit) const
  {
    std::list<std::pair<Bidder, Bid>> all;
    const auto found = bids.find(unit);
    if (found == bids.end())
      return all;
    BidHeap<Bidder, Bid> heap = found->second;
    while (!heap.empty())
    {
      all.push_back(heap.top());
      heap.pop();
    }
    return all;
  }

  // Forgets a unit that no longer exists; no controller is told.
  void onRemoveObject(Unit unit)
  {
    bids.erase(unit);
    owners.erase(unit);
    changedUnits.erase(unit);
  }

  // Passes repeat while the last one offered anything; each pass takes the units marked so far,
  // and units marked meanwhile (a declined unit, a new bid) go to the next pass, so a declined
  // unit reaches its next bidder in the same frame.
  void update()
  {
    std::map<Bidder, std::set<Unit>> offers;
    bool first = true;
    while (first || !offers.empty())
    {
      first = false;
      offers.clear();
      raisableUnits.clear();
      const std::set<Unit> changed = std::move(changedUnits);
      changedUnits.clear();
      for (Unit unit : changed)
      {
        BidHeap<Bidder, Bid>& heap = bids[unit];
        const auto owner = owners.find(unit);
        if (!heap.empty())
        {
          if (owner == owners.end() || heap.top().first != owner->second)
            offers[heap.top().first].insert(unit);
        }
        else if (owner != owners.end())
        {
          owner->second->onRevoke(unit, 0);
          owners.erase(unit);
        }
      }
      for (const auto& [controller, units] : offers)
      {
        raisableUnits = units;
        unansweredUnits = units;
        offerOpen = true;
        controller->onOffer(units);
        const std::set<Unit> unanswered = unansweredUnits;
        for (Unit unit : unanswered)
          decline(controller, unit, 0);
        offerOpen = false;
      }
    }
  }

  std::map<Unit, BidHeap<Bidder, Bid>> bids;
  std::map<Unit, Bidder> owners;
  std::set<Unit> changedUnits;
  std::set<Unit> raisableUnits;
  std::set<Unit> unansweredUnits;
  bool offerOpen = false;
  bool revokeOpen = false;

private:
  bool isOfferedTo(Bidder controller, Unit unit)
  {
    if (controller == nullptr || unit == nullptr || !offerOpen)
      return false;
    const BidHeap<Bidder, Bid>& heap = bids[unit];
    return !heap.empty() && heap.top().first == controller;
  }
};
}  // namespace Arbitrator
