// Frames simulated per second in a fight of 50 units a side, the cost of a unit-frame in
// crowds of 200 to 1,600 units (idle, and fighting), and ground path searches.
#include "bench/CpuTime.h"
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

// Steps the world `frames` times and reports the mean frame (CPU time) and the cost per
// unit-frame.
void timeFrames(benchmark::State& state, World& w, int frames, int units, double& total, int64_t& stepped)
{
  for (int f = 0; f < frames; ++f)
  {
    const double t0 = threadCpuMs();
    w.step();
    total += threadCpuMs() - t0;
    ++stepped;
  }
  state.counters["ms/frame"] = total / std::max<int64_t>(1, stepped);
  state.counters["us/unit-frame"] = 1000.0 * total / std::max<int64_t>(1, stepped) / units;
}

// Steps a world on an open 128 x 128 map with two enemies of these races, whose units
// `setUp(world, a, b, n)` places, `frames` frames after the set-up.
template <class SetUp>
void crowdBench(benchmark::State& state, Race raceA, Race raceB, int frames, SetUp setUp)
{
  const int n = static_cast<int>(state.range(0));
  double total = 0;
  int64_t stepped = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    World w(Terrain(128, 128), 1);
    int a = w.addPlayer({"a", raceA, -1, false, false});
    int b = w.addPlayer({"b", raceB, -1, false, false});
    w.start();
    setUp(w, a, b, n);
    state.ResumeTiming();
    timeFrames(state, w, frames, n, total, stepped);
  }
}

// N Zerglings, half of them each of two enemies' standing in blocks far apart: nothing to
// fight, so every one of them looks for a target every frame.
void BM_IdleCrowds(benchmark::State& state)
{
  crowdBench(state, Races::Zerg, Races::Zerg, 100, [](World& w, int a, int b, int n) {
    for (int i = 0; i < n / 2; ++i)
    {
      w.createUnit(UnitTypes::Zerg_Zergling, a, 200 + (i % 20) * 20, 200 + (i / 20) * 20);
      w.createUnit(UnitTypes::Zerg_Zergling, b, 3500 - (i % 20) * 20, 3500 - (i / 20) * 20);
    }
  });
}
BENCHMARK(BM_IdleCrowds)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(2);

// N/2 Marines against N/2 Zerglings charging them, 300 frames of the whole simulation.
void BM_FightNvN(benchmark::State& state)
{
  crowdBench(state, Races::Terran, Races::Zerg, 300, [](World& w, int a, int b, int n) {
    std::vector<int> lings;
    for (int i = 0; i < n / 2; ++i)
    {
      w.createUnit(UnitTypes::Terran_Marine, a, 1000 + (i % 20) * 20, 1200 + (i / 20) * 20);
      lings.push_back(w.createUnit(UnitTypes::Zerg_Zergling, b, 2200 + (i % 20) * 20, 1200 + (i / 20) * 20));
    }
    for (int id : lings)
      w.submit(Command{b, id, 0 /* attack-move */, -1, 1000, 1200 + (n / 40) * 10});
  });
}
BENCHMARK(BM_FightNvN)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(2);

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
