#pragma once
// A combat unit (or an Overlord) holds the place the enemy tracker wants defended, follows it
// when it moves, fights what threatens it and steps off tiles kept for a planned building. It
// never finishes by itself: the order assignment replaces it when the plan changes.
#include "orders/CustomOrder.h"
#include "strategy/Priority.h"
#include "util/Enums.h"

#include <BWAPI.h>

#include <boost/shared_ptr.hpp>

class OrderDefend : public CustomOrder
{
public:
  // Keeps a clone of the scorer; copies of the order share it.
  explicit OrderDefend(const ::Priority& priority);
  OrderDefend(const OrderDefend& other) = default;

  CustomOrder* Clone() const override { return new OrderDefend(*this); }
  void Execute() override;
  std::string ToString() const override;

  BWAPI::Position PrimaryLocation; // the order's copy of the tracker's defend position
  boost::shared_ptr<::Priority> Priority;
  BWAPI::Unit* Target = nullptr;
  int TargetScore = 0; // score Target was taken with; 0: none
  EnumClass<EOrderDefendState> State = EOrderDefendState::Start;
  FrameTimer AttackTimer; // earliest frame of the next attack command

private:
  bool StepAside();
  void CheckTarget();
  void FindTarget();
  void Consider(BWAPI::Unit* unit);
};
