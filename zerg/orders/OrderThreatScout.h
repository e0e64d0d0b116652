#pragma once
// A Zergling watches the enemy from in front of its base while the army defends: it edges
// toward the enemy outside the reach of the armed enemies it knows of, falls back when one
// comes close, and ends when that happens near home while the enemy presses.
#include "orders/CustomOrder.h"
#include "util/Enums.h"

#include <BWAPI.h>

class OrderThreatScout : public CustomOrder
{
public:
  OrderThreatScout() = default;
  OrderThreatScout(const OrderThreatScout& other) = default;
  ~OrderThreatScout() override;

  CustomOrder* Clone() const override { return new OrderThreatScout(*this); }
  void Execute() override;
  bool IsFinished() const override { return State == EOrderThreatScoutState::Finished; }
  std::string ToString() const override;
  void OwnerInitialize() override;

  BWAPI::TilePosition ScoutTile = BWAPI::TilePosition(-1, -1);
  FrameTimer WaitTimer;
  EnumClass<EOrderThreatScoutState> State = EOrderThreatScoutState::Start;
};
