#pragma once
// One unit, an Overlord, follows another of the army. While it lasts the enemy tracker's
// follower slot names the follower, so only one is sent at a time.
#include "orders/CustomOrder.h"
#include "util/Enums.h"

#include <BWAPI.h>

class OrderFollow : public CustomOrder
{
public:
  explicit OrderFollow(BWAPI::Unit* target) : Target(target) {}
  OrderFollow(const OrderFollow& other) = default;
  ~OrderFollow() override;

  CustomOrder* Clone() const override { return new OrderFollow(*this); }
  void Execute() override;
  bool IsFinished() const override { return State == EOrderFollowState::Finished; }
  std::string ToString() const override;
  void OwnerInitialize() override;

  BWAPI::Unit* Target;
  EnumClass<EOrderFollowState> State = EOrderFollowState::Start;
  FrameTimer FollowTimer;
};
