/*
 * Keeps one unit trailing another: the order claims the shared follower slot when it gets its
 * owner, checks the lag at intervals, and frees the slot when the target is gone or the order is
 * destroyed.
 */
#include "orders/OrderFollow.h"

#include "module/Global.h"
#include "util/Format.h"

using namespace BWAPI;

namespace
{
const int RenewFrames = 20;
const int MaxLag = 50; // pixels behind the target before the follow is renewed

// Frees the tracker's follower slot while it still names this unit.
void ReleaseSlot(BWAPI::Unit* follower)
{
  EnemyTracker& enemy = TheGlobal->Enemy;
  // Another unit may have claimed the slot since; its claim must survive this order's end.
  if (enemy.Follower == follower)
    enemy.Follower = nullptr;
}
} // namespace

OrderFollow::~OrderFollow()
{
  if (Owner != nullptr && TheGlobal != nullptr && !TheGlobal->ShuttingDown)
    ReleaseSlot(Owner);
}

std::string OrderFollow::ToString() const { return ":OrderFollow\n" + Format(" state: {0}", Args() << State.Value); }

void OrderFollow::OwnerInitialize() { TheGlobal->Enemy.Follower = Owner; }

void OrderFollow::Execute()
{
  if (State == EOrderFollowState::Finished)
    return;
  if (Target == nullptr || !Target->exists())
  {
    ReleaseSlot(Owner);
    State = EOrderFollowState::Finished;
    return;
  }
  if (State == EOrderFollowState::Start)
  {
    Owner->follow(Target);
    State = EOrderFollowState::Following;
    return;
  }
  if (FollowTimer.IsRunning())
    return;
  if (Owner->getDistance(Target) > MaxLag)
    Owner->follow(Target);
  // The timer restarts even when no follow was needed, so the lag is measured once per interval.
  FollowTimer.Start(RenewFrames);
}
