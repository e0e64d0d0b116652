// An order: what a unit is doing right now as the game sees it (PlayerGuard, MoveToMinerals, ...).
// Guarantees: Ids are the game's; getName() is the identifier spelling ("PlayerGuard"). See detail/Type.h for what every type class guarantees.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
namespace detail
{
struct OrderIds;
}

class Order : public detail::Type<Order, detail::OrderIds>
{
 public:
  using Type::Type;
};

namespace Orders
{
// The type of that name; Unknown when none matches (case and blanks versus underscores ignored).
Order getOrder(const std::string& name);
// Every Order, ordered by id.
const std::set<Order>& allOrders();
}  // namespace Orders
}  // namespace BWAPI

#include <BWAPI/generated/OrderConstants.h>
