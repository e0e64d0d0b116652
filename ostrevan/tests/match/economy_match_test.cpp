// The economy managers together in a simulated match on Crossing against an idle opponent:
// the start base turns active, its SCVs are spread over its fields, SCVs are trained to the
// wanted count and no further, Supply Depots come ahead of demand and the refinery queued at
// frame 3000 is built and worked.
#include "OstrevanMatch.h"

#include "economy/BaseManager.h"
#include "economy/WorkerManager.h"
#include "production/BuildOrderManager.h"

#include <BWTA.h>

#include <iostream>
#include <map>

using namespace BWAPI;

namespace
{
TEST(EconomyMatch, OnCrossingWorkersMineTrainToNineteenAndWorkTheRefinery)
{
  OstrevanMatch m(shippedMap("Crossing"));
  m.match.start();
  auto& workers = *static_cast<WorkerManager*>(m.module->getManager(ostrevan::AIModule::WorkerManagerKey));
  auto& bases = *static_cast<BaseManager*>(m.module->getManager(ostrevan::AIModule::BaseManagerKey));
  auto& queue = *static_cast<BuildOrderManager*>(m.module->getManager(ostrevan::AIModule::BuildOrderManagerKey));
  BWTA::BaseLocation* home = BWTA::getStartLocation(m.self());
  ASSERT_NE(home, nullptr);

  // The 300-frame check at 231 finds the finished Command Center.
  ASSERT_TRUE(m.runUntil(300, [&] { return !bases.getActiveBases().empty(); }));
  EXPECT_EQ(m.match.world().frame(), 231);
  m.match.step(3);
  std::map<Unit*, int> perField;
  for (const auto& worker : workers.getWorkers())
  {
    ASSERT_NE(worker.second.assignedResource, nullptr);
    EXPECT_EQ(home->getMinerals().count(worker.second.assignedResource), 1u);
    ++perField[worker.second.assignedResource];
  }
  EXPECT_EQ(workers.getWorkers().size(), 4u);
  EXPECT_EQ(perField.size(), 4u) << "four SCVs on four fields";
  EXPECT_EQ(workers.wantedWorkerCount, 19);

  // Income: what the held workers are said to bring against what the player gathers.
  const int from = m.match.world().frame() + 200;
  double rateSum = 0;
  int rateFrames = 0, gatheredFrom = 0;
  bool depotQueuedAtTop = false;
  int refineryQueuedAt = -1;
  const UnitType scv = UnitTypes::Terran_SCV;
  ASSERT_TRUE(m.runUntil(9800, [&] {
    const int frame = m.match.world().frame();
    if (frame == from)
      gatheredFrom = m.self()->gatheredMinerals();
    if (frame >= from && frame < from + 2000)
    {
      rateSum += workers.mineralRate;
      ++rateFrames;
    }
    if (frame == from + 2000)
      std::cout << "mineralRate mean " << rateSum / rateFrames << " per frame, gathered "
                << (m.self()->gatheredMinerals() - gatheredFrom) / 2000.0 << " per frame, frames " << from
                << " to " << from + 2000 << "\n";
    depotQueuedAtTop = depotQueuedAtTop || queue.findItem(1000, UnitTypes::Terran_Supply_Depot) != nullptr;
    if (refineryQueuedAt < 0 && queue.findItem(50, UnitTypes::Terran_Refinery) != nullptr)
      refineryQueuedAt = frame;
    EXPECT_LE(m.self()->completedUnitCount(scv) + m.self()->incompleteUnitCount(scv), 19) << "frame " << frame;
    if (frame < from + 2000 || m.self()->completedUnitCount(scv) < 19)
      return false;
    int onGas = 0;
    for (const auto& worker : workers.getWorkers())
      onGas += worker.second.currentResource != nullptr && worker.second.currentResource->getType().isRefinery() &&
               worker.first->isGatheringGas();
    return onGas == 3;
  })) << "frame " << m.match.world().frame() << ", SCVs " << m.self()->completedUnitCount(scv);
  EXPECT_TRUE(depotQueuedAtTop);
  EXPECT_EQ(refineryQueuedAt, 3000) << "queued by the check at frame 3000";
  EXPECT_GE(m.self()->completedUnitCount(UnitTypes::Terran_Supply_Depot), 1);
  EXPECT_EQ(m.self()->completedUnitCount(UnitTypes::Terran_Refinery), 1);
  std::cout << "checks hold at frame " << m.match.world().frame() << "\n";
  // Trained to the wanted count and no further.
  m.match.step(400);
  EXPECT_EQ(m.self()->completedUnitCount(scv) + m.self()->incompleteUnitCount(scv), 19);
}
} // namespace
