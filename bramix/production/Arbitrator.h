#pragma once
// Decides which controller owns each unit: controllers bid at any time during their frame
// work, and once a frame, last of all, each changed unit goes to its highest bidder.
#include "production/Controller.h"
#include "production/StandIn.h"

#include <list>
#include <utility>

namespace Arbitrator
{
template <class Unit, class Bid>
class Arbitrator
{
public:
  // Nobody bids yet, so no unit is offered.
  bool hasBid(Unit) const { return false; }
  // Highest bid first.
  std::list<std::pair<Controller<Unit, Bid>*, Bid>> getAllBidders(Unit) const { return {}; }
  // Forgets a unit that no longer exists.
  void onRemoveObject(Unit) { BRAMIX_STAND_IN_TRACE(); }
  // The offer and revoke round.
  void update() { BRAMIX_STAND_IN_TRACE(); }
};
}  // namespace Arbitrator
