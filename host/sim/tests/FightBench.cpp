// Frames simulated per second in a fight of 50 units a side, and ground path searches.
#include "bwsim/PathFinder.h"
#include "bwsim/World.h"

#include <benchmark/benchmark.h>

using namespace BWAPI;
using namespace bwsim;

namespace
{
// Fifty Marines against fifty Zerglings charging across a 96 x 96 map, stepped until one side
// is gone or 1200 frames have passed.
void BM_Fight50v50(benchmark::State& state)
{
  int64_t frames = 0;
  for (auto _ : state)
  {
    World w(Terrain(96, 96), 3);
    int a = w.addPlayer({"a", Races::Terran, -1, false, false});
    int b = w.addPlayer({"b", Races::Zerg, -1, false, false});
    w.start();
    std::vector<int> lings;
    for (int i = 0; i < 50; ++i)
    {
      w.createUnit(UnitTypes::Terran_Marine, a, 800 + (i % 10) * 20, 1300 + (i / 10) * 20);
      lings.push_back(w.createUnit(UnitTypes::Zerg_Zergling, b, 2000 + (i % 10) * 20, 1300 + (i / 10) * 20));
    }
    for (int id : lings)
      w.submit(Command{b, id, 0 /* attack-move */, -1, 800, 1350});
    int left = 50;
    for (int f = 0; f < 1200 && left > 0; ++f)
    {
      w.step();
      ++frames;
      left = 0;
      for (int id : lings)
        left += w.unit(id).alive;
    }
    benchmark::DoNotOptimize(left);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Fight50v50)->Unit(benchmark::kMillisecond);

// A full search round a long wall on a 128 x 128 map (the movement rules cap a search at
// 24000 nodes and plan such a way in parts).
void BM_PathAroundWall(benchmark::State& state)
{
  Terrain t(128, 128);
  for (int wy = 0; wy < 480; ++wy)
    for (int wx = 254; wx < 258; ++wx)
      t.setWalkable(wx, wy, false);
  t.computeComponents();
  PathFinder pf;
  pf.init(t);
  std::vector<PathPoint> path;
  for (auto _ : state)
  {
    pf.find(300, 300, 3800, 300, path);
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["expanded"] = pf.lastExpanded();
}
BENCHMARK(BM_PathAroundWall)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
