/*
 * Reserves the target type's price when the order gets its unit, then repeats the morph command
 * until the unit's type has changed.
 */
#include "orders/OrderMorph.h"

#include "module/Global.h"
#include "util/Format.h"
#include "util/Log.h"

using namespace BWAPI;

std::string OrderMorph::ToString() const { return ":OrderMorph\n" + Format(" state: {0}", Args() << State.Value); }

void OrderMorph::OwnerInitialize()
{
  Log() << Format("OrderMorph id={0}, OwnerInitialize: cost=[{1},{2}]",
                  Args() << Owner->getID() << TargetType.mineralPrice() << TargetType.gasPrice())
        << std::endl;
  // Reserved here because Execute runs again and again and would commit the price on each call.
  TheGlobal->Economy.Reserve(TargetType);
}

void OrderMorph::Execute()
{
  if (State == EOrderMorphState::Finished)
    return;
  if (Owner->getType() == TargetType)
  {
    State = EOrderMorphState::Finished;
    return;
  }
  // While the morph runs the build type is the target and no command is needed.
  if (Owner->getBuildType() != TargetType)
    Owner->morph(TargetType);
}
