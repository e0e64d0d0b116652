#pragma once
// The attack order of every attacking own unit but the Lurker: it attacks where the army
// attacks, gathers where the army gathers while it regroups, and fights the enemy near it that
// its scorer likes best.
#include "orders/CustomOrder.h"
#include "strategy/Priority.h"
#include "util/Enums.h"

#include <BWAPI.h>

#include <boost/shared_ptr.hpp>

class OrderPriorityAttack : public CustomOrder
{
public:
  // Keeps a clone of the scorer; copies of the order share it.
  OrderPriorityAttack(BWAPI::Position position, const ::Priority& priority);
  OrderPriorityAttack(const OrderPriorityAttack& other) = default;

  CustomOrder* Clone() const override { return new OrderPriorityAttack(*this); }
  void Execute() override;
  bool IsFinished() const override { return State == EOrderPriorityAttackState::Finished; }
  std::string ToString() const override;

  BWAPI::Position PrimaryLocation; // where the unit attacks; the group's attack target
  BWAPI::Position GroupAt;         // the gathering point the unit was last sent to
  boost::shared_ptr<::Priority> Priority;
  BWAPI::Unit* Target = nullptr;
  int TargetScore = 0; // lower is better; 0: no target
  FrameTimer AttackTimer;
  FrameTimer AdvanceTimer;
  FrameTimer HoldTimer; // moves of a holding flyer
  EnumClass<EOrderPriorityAttackState> State = EOrderPriorityAttackState::Start;
};

// Steps the two attack orders share.

// While the group regroups, takes up its gathering point when it differs from groupAt; true
// when the order has to regroup (groupAt is then the new point).
bool TakeGatherPoint(BWAPI::Position& groupAt);
// Drops a target that is gone or that the unit can no longer attack; true when it was dropped.
bool DropLostTarget(BWAPI::Unit* owner, BWAPI::Unit*& target, int& targetScore);
// The scorer's score x 1000 plus the owner's distance to the unit plus extra; 0 when the scorer
// excludes the unit.
int ScoreTarget(BWAPI::Unit* owner, ::Priority& priority, BWAPI::Unit* unit, int extra = 0);
// The same for a unit near the owner, 0 unless it is an enemy the owner can attack.
int NearbyTargetScore(BWAPI::Unit* owner, ::Priority& priority, BWAPI::Unit* unit, int extra = 0);
// Whether a candidate scored score replaces the current target's.
bool BeatsTarget(int score, int targetScore);
// The debug text of the attack orders: the target when there is one, then the positions and state.
std::string AttackOrderText(const char* name, BWAPI::Unit* target, BWAPI::Position primary, BWAPI::Position groupAt,
                            int state);
