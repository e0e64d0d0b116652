// Speed of one worker rebalance: 60 SCVs over three active bases on Crossing, all of them free
// (idle, so every one enters the assignment), and settled (gathering where the last rebalance
// put them). Run by hand: build/bin/bramix_worker_bench.
#include "../tests/sim/BaseScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace BWAPI;

namespace
{
class ThreeBases : public BaseScene
{
public:
  ThreeBases()
  {
    std::vector<BWTA::BaseLocation*> others(BWTA::getBaseLocations().begin(), BWTA::getBaseLocations().end());
    others.erase(std::remove(others.begin(), others.end(), Main), others.end());
    std::sort(others.begin(), others.end(), [this](BWTA::BaseLocation* a, BWTA::BaseLocation* b) {
      return a->getGroundDistance(Main) < b->getGroundDistance(Main);
    });
    std::vector<std::pair<BWTA::BaseLocation*, Unit*>> sites = {{Main, Depot}};
    for (std::size_t i = 0; i < 2 && i < others.size(); ++i)
    {
      const TilePosition tile = others[i]->getTilePosition();
      sites.emplace_back(others[i], PlaceAtTile(Me, UnitTypes::Terran_Command_Center, tile.x(), tile.y()));
    }
    for (const auto& [location, depot] : sites)
    {
      ActiveBase(location, depot);
      const Position at = location->getPosition();
      // The main's own four SCVs count among its twenty.
      for (int i = location == Main ? 4 : 0; i < 20; ++i)
        Match.place(Me, UnitTypes::Terran_SCV, at.x() - 80 + 16 * (i % 10), at.y() + 80 + 16 * (i / 10));
    }
    Match.step(1);
    Refresh();
    for (Unit* unit : ownWorkers)
      Workers.workerRecords[unit];
    Workers.rebalancedBases = Bases.getActiveBases();
    GiveMoney(400, 100);
  }
  void TestBody() override {}
  void Rebalance() { Workers.rebalanceWorkers(); }
  std::size_t Held() const { return Workers.workerRecords.size(); }

  // Every worker sent to its assignment and given time to get there.
  void Settle()
  {
    Workers.rebalanceWorkers();
    for (const auto& [worker, record] : Workers.workerRecords)
      if (record.assignedResource != nullptr)
        worker->rightClick(record.assignedResource);
    Match.step(60);
    Refresh();
  }
};

void AllFree(benchmark::State& state)
{
  ThreeBases scene;
  for (auto _ : state)
    scene.Rebalance();
  state.counters["workers"] = static_cast<double>(scene.Held());
}
BENCHMARK(AllFree)->Unit(benchmark::kMicrosecond);

void Settled(benchmark::State& state)
{
  ThreeBases scene;
  scene.Settle();
  for (auto _ : state)
    scene.Rebalance();
  state.counters["workers"] = static_cast<double>(scene.Held());
}
BENCHMARK(Settled)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
