#include "orders/OrderScout.h"

#include "module/Global.h"
#include "orders/OrderDefend.h"
#include "orders/UnitQueries.h"
#include "records/Factories.h"
#include "strategy/Priority.h"

using namespace BWAPI;

namespace
{
const int ReactRadius = 500;
const int AttackDistance = 250;
} // namespace

OrderScout::~OrderScout()
{
  if (TheGlobal != nullptr && TheGlobal->ShuttingDown)
    return;
  if (Data)
    Data->Watcher = nullptr;
}

bool OrderScout::ReactToEnemies()
{
  Player* self = Broodwar->self();
  const UnitType type = Owner->getType();
  const bool fighter = !type.isWorker() && type.canAttack();
  // Only enemies matter here: the units in reach without the own ones around.
  const std::vector<BWAPI::Unit*> around = EnemyUnitsInRadius(Owner->getPosition(), ReactRadius);
  for (BWAPI::Unit* unit : around)
  {
    if (!self->isEnemy(unit->getPlayer()))
      continue;
    if (fighter)
    {
      if (Target == nullptr && Owner->getDistance(unit) < AttackDistance && !unit->getType().isWorker() &&
          CanAttackUnit(Owner, unit))
      {
        Target = unit;
        Owner->attack(unit);
        State = EOrderScoutState::Attacking;
      }
      continue;
    }
    if (!CanAttackUnit(unit, Owner))
      continue;
    if (unit->getType().canMove())
    {
      // Replaces, and so ends, this order: nothing of it may run after this call.
      SetUnitOrder(Owner, OrderDefend(RushPriority()));
      return false;
    }
    Owner->stop();
    State = EOrderScoutState::Stopped;
  }
  return true;
}

void OrderScout::Execute()
{
  if (State == EOrderScoutState::Stopped)
    return;
  if (Target != nullptr && (!Target->exists() || !CanAttackUnit(Owner, Target)))
  {
    Target = nullptr;
    State = EOrderScoutState::Start;
  }
  if (!ReactToEnemies())
    return;

  switch (State.Value)
  {
  case EOrderScoutState::Start:
    Owner->move(Position(Data->Location.x() * 32, Data->Location.y() * 32));
    State = EOrderScoutState::Moving;
    break;
  case EOrderScoutState::Moving:
    if (Owner->getOrder() == Orders::PlayerGuard)
      State = EOrderScoutState::Explored;
    if (Broodwar->isVisible(Data->Location.x(), Data->Location.y()))
    {
      Data->Explored = true;
      State = EOrderScoutState::Explored;
      if (OnFinished)
      {
        // The callback may give the unit a new order, which ends this one and its callback
        // with it: it runs from a copy, and last.
        const boost::function<void(CustomOrder*)> finished = OnFinished;
        finished(this);
      }
    }
    break;
  default: break;
  }
}
