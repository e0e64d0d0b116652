// How long the analysis of each shipped map takes, and a ground distance from a source no
// earlier question has expanded.
#include "MapFiles.h"
#include "Terrain.h"

#include <benchmark/benchmark.h>

namespace
{

void analyseMap(benchmark::State& state, const std::string& file)
{
  const BWTA::detail::TerrainInput input = bwta_test::terrainOf(bwsim::loadMap(file));
  for (auto _ : state)
  {
    BWTA::detail::Terrain terrain(input);
    benchmark::DoNotOptimize(terrain.chokepoints().data());
  }
}

void groundDistanceFromNewSources(benchmark::State& state, const std::string& file)
{
  BWTA::detail::Terrain terrain(bwta_test::terrainOf(bwsim::loadMap(file)));
  const int w = terrain.width(), h = terrain.height();
  int i = 0;
  for (auto _ : state)
  {
    // Sources walk the map so that the cache of fields never answers.
    const BWTA::detail::Point from{(i * 7) % w, (i * 13) % h};
    const BWTA::detail::Point to{w - 1 - from.x, h - 1 - from.y};
    benchmark::DoNotOptimize(terrain.ground().distance(from, to));
    ++i;
  }
}

const bool registered = [] {
  for (const std::string& file : bwta_test::shippedMaps())
  {
    const std::string name = std::filesystem::path(file).stem().string();
    benchmark::RegisterBenchmark(("Analyse/" + name).c_str(), analyseMap, file)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("GroundDistance/" + name).c_str(), groundDistanceFromNewSources, file)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

} // namespace

BENCHMARK_MAIN();
