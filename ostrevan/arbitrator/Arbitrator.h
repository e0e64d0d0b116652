#pragma once
// Hands out objects (units) to the controllers that bid for them. A controller bids with
// setBid; once a frame update() offers every object whose bids changed to its top bidder,
// which accepts it (becoming its owner; the previous owner is told through onRevoke) or
// declines it (its bid lowered or withdrawn, so the next bidder is offered it in the same
// frame). An object belongs to at most one controller at a time.
//
// Every operation answers false and changes nothing for a null controller or object.
#include "arbitrator/BidHeap.h"
#include "arbitrator/Controller.h"

#include <map>
#include <set>

namespace Arbitrator
{
template <class Object, class Bid>
class Arbitrator
{
public:
  typedef Controller<Object, Bid>* Bidder;

  // A raise of an existing bid is refused inside onRevoke, and inside onOffer unless the
  // object is one of the current offer not yet declined. Lower, equal and first bids are taken.
  bool setBid(Bidder bidder, Object object, Bid bid)
  {
    if (bidder == nullptr || object == nullptr)
      return false;
    BidHeap<Object, Bid>& heap = bids[object];
    if (heap.contains(bidder) && bid > heap.get(bidder))
    {
      if (inOnRevoke || (inOnOffer && raisableUnits.count(object) == 0))
        return false;
    }
    heap.set(bidder, bid);
    changedUnits.insert(object);
    return true;
  }

  // True also when the controller had no bid on the object.
  bool removeBid(Bidder bidder, Object object)
  {
    if (bidder == nullptr || object == nullptr)
      return false;
    BidHeap<Object, Bid>& heap = bids[object];
    if (heap.erase(bidder))
      changedUnits.insert(object);
    return true;
  }

  bool hasBid(Object object) const
  {
    auto found = bids.find(object);
    return found != bids.end() && !found->second.empty();
  }

  // Only inside onOffer, and only by the object's top bidder.
  bool accept(Bidder bidder, Object object)
  {
    if (bidder == nullptr || object == nullptr || !inOnOffer)
      return false;
    BidHeap<Object, Bid>& heap = bids[object];
    if (heap.empty() || heap.top().first != bidder)
      return false;
    unansweredUnits.erase(object);
    auto held = owner.find(object);
    if (held != owner.end() && held->second != bidder)
    {
      inOnOffer = false;
      inOnRevoke = true;
      held->second->onRevoke(object, heap.top().second);
      inOnRevoke = false;
      inOnOffer = true;
    }
    owner[object] = bidder;
    return true;
  }

  // Only inside onOffer, by the top bidder. The bid must fall: one not below the current bid
  // withdraws it, as does 0.
  bool decline(Bidder bidder, Object object, Bid bid)
  {
    if (bidder == nullptr || object == nullptr || !inOnOffer)
      return false;
    BidHeap<Object, Bid>& heap = bids[object];
    if (heap.empty() || heap.top().first != bidder)
      return false;
    changedUnits.insert(object);
    unansweredUnits.erase(object);
    raisableUnits.erase(object);
    if (!(bid < heap.get(bidder)))
      bid = 0;
    if (bid == 0)
      heap.erase(bidder);
    else
      heap.set(bidder, bid);
    return true;
  }

  // Forgets a destroyed object; no controller is told.
  void onRemoveObject(Object object)
  {
    bids.erase(object);
    owner.erase(object);
    changedUnits.erase(object);
  }

  // The bids on the object; null when it has none.
  const BidHeap<Object, Bid>* bidsOn(Object object) const
  {
    auto found = bids.find(object);
    return found == bids.end() || found->second.empty() ? nullptr : &found->second;
  }

  // The controller holding the object; null when none does.
  Bidder getOwner(Object object) const
  {
    auto found = owner.find(object);
    return found == owner.end() ? nullptr : found->second;
  }

  // The offers of the frame: passes over the changed objects while the last pass offered any.
  void update()
  {
    bool offered = true;
    while (offered)
    {
      std::map<Bidder, std::set<Object>> offers;
      raisableUnits.clear();
      // Changes made by the revokes below belong to the next pass.
      std::set<Object> changed;
      changed.swap(changedUnits);
      for (Object object : changed)
      {
        auto heap = bids.find(object);
        auto held = owner.find(object);
        if (heap != bids.end() && !heap->second.empty())
        {
          Bidder top = heap->second.top().first;
          if (held == owner.end() || held->second != top)
            offers[top].insert(object);
          continue;
        }
        if (heap != bids.end())
          bids.erase(heap);
        if (held != owner.end())
        {
          Bidder previous = held->second;
          owner.erase(held);
          inOnRevoke = true;
          previous->onRevoke(object, Bid(0));
          inOnRevoke = false;
        }
      }
      for (auto& offer : offers)
      {
        raisableUnits = offer.second;
        unansweredUnits = offer.second;
        inOnOffer = true;
        offer.first->onOffer(offer.second);
        const std::set<Object> unanswered = unansweredUnits;
        for (Object object : unanswered)
          withdraw(offer.first, object);
        unansweredUnits.clear();
        inOnOffer = false;
      }
      offered = !offers.empty();
    }
  }

private:
  // The unanswered part of an offer: the bid is dropped and the object offered again.
  void withdraw(Bidder bidder, Object object)
  {
    auto heap = bids.find(object);
    if (heap != bids.end())
      heap->second.erase(bidder);
    changedUnits.insert(object);
    raisableUnits.erase(object);
  }

  std::map<Object, BidHeap<Object, Bid>> bids;
  std::map<Object, Bidder> owner;
  std::set<Object> changedUnits;
  std::set<Object> raisableUnits;
  std::set<Object> unansweredUnits;
  bool inOnOffer = false;
  bool inOnRevoke = false;
};
} // namespace Arbitrator
