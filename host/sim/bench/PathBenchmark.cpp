// Ground path searches in their bad cases: long ways across the shipped maps, goals no ground
// unit can reach, and a crowd ordered across the map at once.
#include "bench/CpuTime.h"
#include "bwsim/Pathing.h"
#include "bwsim/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

using namespace BWAPI;
using namespace bwsim;

namespace
{
const char* const kMaps[] = {"Crossing", "Quadrant", "Alliance", "Outpost"};

// A started world on the map, its resources in place and marked as blockers, no players' units.
World mapWorld(const std::string& name)
{
  World w(Terrain::load(std::string(BWSIM_MAPS_DIR "/") + name + ".map"), 1);
  w.addPlayer({"a", Races::Zerg, -1, false, false});
  w.addPlayer({"b", Races::Zerg, -1, false, false});
  w.start();
  pathing::prepare(w);
  return w;
}

// Beside a start location's depot, on the side facing the map's middle.
PathPoint nearStart(const Terrain& t, int i)
{
  const TileXY s = t.starts[i];
  const bool west = s.x * 2 < t.width(), north = s.y * 2 < t.height();
  return {s.x * 32 + (west ? 160 : -32), s.y * 32 + (north ? 130 : -34)};
}

// Every ordered pair of start locations, searched in full.
void BM_CrossMap(benchmark::State& state)
{
  World w = mapWorld(kMaps[state.range(0)]);
  PathFinder& pf = w.navigation().finder;
  const Terrain& t = w.terrain();
  std::vector<PathPoint> path;
  int64_t searches = 0, expanded = 0, reached = 0;
  for (auto _ : state)
    for (size_t a = 0; a < t.starts.size(); ++a)
      for (size_t b = 0; b < t.starts.size(); ++b)
      {
        if (a == b || (t.starts[a].x == t.starts[b].x && t.starts[a].y == t.starts[b].y))
          continue;
        PathPoint from = nearStart(t, static_cast<int>(a)), to = nearStart(t, static_cast<int>(b));
        pf.forgetRecent();
        reached += pf.find(from.x, from.y, to.x, to.y, path);
        expanded += pf.lastExpanded();
        ++searches;
        benchmark::DoNotOptimize(path.data());
      }
  state.SetLabel(kMaps[state.range(0)]);
  state.counters["s/search"] =
      benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["expanded/search"] = static_cast<double>(expanded) / std::max<int64_t>(1, searches);
  state.counters["reached"] = static_cast<double>(reached) / std::max<int64_t>(1, searches);
}
BENCHMARK(BM_CrossMap)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Goals no ground unit reaches: the walled-off island on Outpost, and open ground on Crossing
// closed in by a ring of buildings.
void BM_Unreachable(benchmark::State& state)
{
  const bool island = state.range(0) == 0;
  World w = mapWorld(island ? "Outpost" : "Crossing");
  PathFinder& pf = w.navigation().finder;
  PathPoint from = nearStart(w.terrain(), 0), to{1296, 2576};
  if (!island)
  {
    to = {2048, 2048};
    pf.blockBox(1900, 1900, 2196, 1931);
    pf.blockBox(1900, 2164, 2196, 2196);
    pf.blockBox(1900, 1900, 1931, 2196);
    pf.blockBox(2164, 1900, 2196, 2196);
  }
  std::vector<PathPoint> path;
  bool reached = false;
  for (auto _ : state)
  {
    pf.forgetRecent();
    reached = pf.find(from.x, from.y, to.x, to.y, path);
    benchmark::DoNotOptimize(path.data());
  }
  state.SetLabel(island ? "island" : "walled in by buildings");
  state.counters["expanded"] = pf.lastExpanded();
  state.counters["reached"] = reached;
}
BENCHMARK(BM_Unreachable)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// N Zerglings in a block by one start ordered to the opposite corner at once; 240 frames of
// the whole simulation. Reports the frame time (mean and worst) and the frames until every
// unit had its route.
void BM_CrowdAcrossMap(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  double total = 0, worst = 0;
  int64_t frames = 0, waited = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    World w(Terrain::load(BWSIM_MAPS_DIR "/Crossing.map"), 1);
    int a = w.addPlayer({"a", Races::Zerg, -1, false, false});
    w.addPlayer({"b", Races::Zerg, -1, false, false});
    w.start();
    std::vector<int> ids;
    for (int i = 0; i < n; ++i)
      ids.push_back(w.createUnit(UnitTypes::Zerg_Zergling, a, 420 + (i % 20) * 20, 420 + (i / 20) * 20));
    for (int id : ids)
      w.submit(Command{a, id, kMove, -1, 3700, 3700});
    state.ResumeTiming();
    int planned = -1;
    for (int f = 0; f < 240; ++f)
    {
      auto t0 = std::chrono::steady_clock::now();
      w.step();
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      total += ms;
      worst = std::max(worst, ms);
      ++frames;
      if (planned < 0 && std::none_of(ids.begin(), ids.end(), [&](int id) { return w.unit(id).status.needPath; }))
        planned = f + 1;
    }
    waited += planned < 0 ? 240 : planned;
  }
  state.counters["ms/frame"] = total / std::max<int64_t>(1, frames);
  state.counters["worst_ms"] = worst;
  state.counters["frames_to_plan"] = static_cast<double>(waited) / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_CrowdAcrossMap)->Arg(100)->Arg(200)->Arg(430)->Unit(benchmark::kMillisecond)->Iterations(2);

// Two armies of N/2 mixed ground units each (a Zerg army at the supply cap is ~430) on open
// ground, ordered through each other at once; 300 frames of the whole simulation. The armies
// stand 16 deep, their fronts 952 px apart, so a larger one is a longer column at the same
// density (on a wider map past 430 units); CPU time. The second argument 1 checks every step
// against every unit instead of the nearby ones, for comparison.
void BM_ArmiesThroughEachOther(benchmark::State& state)
{
  static const UnitType kTypes[] = {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Ultralisk,
                                    UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Drone};
  const int n = static_cast<int>(state.range(0));
  const int widthTiles = n <= 430 ? 64 : 128;
  const int west = widthTiles * 16 - 476, east = widthTiles * 16 + 476;
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    World w(Terrain(widthTiles, 64), 1);
    int a = w.addPlayer({"a", Races::Zerg, -1, false, false});
    w.start();
    w.navigation().checkAllPairs = state.range(1) != 0;
    std::vector<int> ids;
    for (int i = 0; i < n; ++i)
    {
      const int side = i % 2, k = i / 2;
      const int x = side ? east + (k / 16) * 28 : west - (k / 16) * 28, y = 800 + (k % 16) * 28;
      ids.push_back(w.createUnit(kTypes[k % 5], a, x, y));
      w.submit(Command{a, ids.back(), kMove, -1, side ? west : east, y});
    }
    state.ResumeTiming();
    for (int f = 0; f < 300; ++f)
    {
      const double t0 = threadCpuMs();
      w.step();
      total += threadCpuMs() - t0;
      ++frames;
    }
  }
  state.SetLabel(state.range(1) ? "all pairs" : "nearby");
  state.counters["ms/frame"] = total / std::max<int64_t>(1, frames);
  state.counters["us/unit-frame"] = 1000.0 * total / std::max<int64_t>(1, frames) / n;
}
BENCHMARK(BM_ArmiesThroughEachOther)
    ->Args({430, 0})
    ->Args({430, 1})
    ->Args({200, 0})
    ->Args({400, 0})
    ->Args({800, 0})
    ->Args({1600, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
}  // namespace

BENCHMARK_MAIN();
