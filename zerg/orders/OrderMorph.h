#pragma once
// One own unit morphs into another type (a Hydralisk into a Lurker); the order asks again each
// frame until the unit has that type. Giving it commits the target's price at once, for good.
#include "orders/CustomOrder.h"
#include "util/Enums.h"

#include <BWAPI.h>

class OrderMorph : public CustomOrder
{
public:
  explicit OrderMorph(BWAPI::UnitType target) : TargetType(target) {}

  CustomOrder* Clone() const override { return new OrderMorph(*this); }
  void Execute() override;
  bool IsFinished() const override { return State == EOrderMorphState::Finished; }
  std::string ToString() const override;
  void OwnerInitialize() override;

  BWAPI::UnitType TargetType;
  EnumClass<EOrderMorphState> State = EOrderMorphState::Morphing;
};
