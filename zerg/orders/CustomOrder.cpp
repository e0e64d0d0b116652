/*
 * Timers store the frame at which they end: started with 20 at frame 100, one runs through frame
 * 119.
 */
#include "orders/CustomOrder.h"

void FrameTimer::Start(int frames) { Stamp = BWAPI::Broodwar->getFrameCount() + frames; }

bool FrameTimer::IsRunning() const { return Stamp != 0 && BWAPI::Broodwar->getFrameCount() < Stamp; }

std::set<BWAPI::Unit*> UnitSetUnion(const std::set<BWAPI::Unit*>& first, const std::set<BWAPI::Unit*>& second)
{
  std::set<BWAPI::Unit*> result(first);
  result.insert(second.begin(), second.end());
  return result;
}
