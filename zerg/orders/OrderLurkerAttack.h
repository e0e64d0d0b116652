#pragma once
// The attack order of a Lurker: the army decisions of the priority attack order, plus
// burrowing. It burrows in weapon range of its target, unburrows before it moves on, stays
// burrowed at least 70 frames, and keeps away from another burrowed Lurker unless the target
// is very close.
#include "orders/CustomOrder.h"
#include "strategy/Priority.h"
#include "util/Enums.h"

#include <BWAPI.h>

#include <boost/shared_ptr.hpp>

class OrderLurkerAttack : public CustomOrder
{
public:
  // Keeps a clone of the scorer; copies of the order share it.
  OrderLurkerAttack(BWAPI::Position position, const ::Priority& priority);
  OrderLurkerAttack(const OrderLurkerAttack& other) = default;

  CustomOrder* Clone() const override { return new OrderLurkerAttack(*this); }
  void Execute() override;
  bool IsFinished() const override { return State == EOrderLurkerAttackState::Finished; }
  std::string ToString() const override;

  BWAPI::Position PrimaryLocation; // where the unit attacks; the group's attack target
  BWAPI::Position GroupAt;         // the gathering point the unit was last sent to
  boost::shared_ptr<::Priority> Priority;
  BWAPI::Unit* Target = nullptr;
  int TargetScore = 0; // lower is better; 0: no target
  FrameTimer AttackTimer;
  FrameTimer AdvanceTimer;
  int BurrowFrame = 0; // frame of the last burrow command
  EnumClass<EOrderLurkerAttackState> State = EOrderLurkerAttackState::Start;

private:
  // Burrowed for more than 70 frames since the last burrow command.
  bool LongBurrowed() const;
  // To the gathering point: unburrows first (the move queued behind) when long burrowed.
  void MoveToGroup();
};
