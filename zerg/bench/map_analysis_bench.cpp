// Speed of the match-start map analysis on a 128 x 128 shipped map (run by hand).
#include "../tests/match/MapMatch.h"

#include "map/MapData.h"

#include <benchmark/benchmark.h>

namespace
{
void WholeAnalysis(benchmark::State& state)
{
  MapMatch game(bwsim::Terrain::load(std::string(TARNWHEEL_MAPS_DIR) + "/Quadrant.map"));
  for (auto _ : state)
  {
    TheGlobal->Map.Initialize();
    TheGlobal->Map.OnStart();
    benchmark::DoNotOptimize(TheGlobal->Map.BaseCandidates.size());
  }
}
BENCHMARK(WholeAnalysis)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
