#pragma once
// One own unit goes to a place scouting wants seen. On the way a fighter attacks an enemy
// nearby; a unit that cannot fight hands itself to the defence when a mobile enemy that can
// hurt it shows up, and stops at static defence. Seeing the place marks it explored.
#include "orders/CustomOrder.h"
#include "strategy/Scouting.h"
#include "util/Enums.h"

#include <BWAPI.h>

class OrderScout : public CustomOrder
{
public:
  explicit OrderScout(ScoutingDataPtr data) : Data(data) {}
  OrderScout(const OrderScout& other) = default;
  // Frees the place's watcher, a prototype's too.
  ~OrderScout() override;

  CustomOrder* Clone() const override { return new OrderScout(*this); }
  void Execute() override;
  bool IsFinished() const override
  {
    return State == EOrderScoutState::Explored || State == EOrderScoutState::Stopped;
  }
  std::string ToString() const override { return ":OrderScout"; }

  ScoutingDataPtr Data;
  EnumClass<EOrderScoutState> State = EOrderScoutState::Start;
  BWAPI::Unit* Target = nullptr; // the enemy this scout attacks

private:
  // Reacts to the enemies around; false when the unit was handed to another order.
  bool ReactToEnemies();
};
