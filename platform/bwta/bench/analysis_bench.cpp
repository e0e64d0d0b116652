// How long the analysis of each shipped map takes, whole and pass by pass, and a ground
// distance from a source no earlier question has expanded.
//
//   build/bin/bwta_bench                                  every map
//   build/bin/bwta_bench --benchmark_filter='Analyse/'    the whole analysis only
//
// The passes: Walkability (tiles, components, clearance), Regions (the split), Chokepoints
// (borders and their narrowest sections), Bases (depot sites). What the whole analysis takes
// beyond their sum is the outlines and the ground distance fields (nearest chokepoint and
// base of every tile, the distances between bases).
#include "MapFiles.h"
#include "Terrain.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace BWTA::detail;

void analyseMap(benchmark::State& state, const std::string& file)
{
  const TerrainInput input = bwta_test::terrainOf(bwsim::loadMap(file));
  for (auto _ : state)
  {
    Terrain terrain(input);
    benchmark::DoNotOptimize(terrain.chokepoints().data());
  }
}

// One pass over the results of the passes before it.
template <class Pass>
void analysePass(benchmark::State& state, const std::string& file, Pass pass)
{
  const TerrainInput input = bwta_test::terrainOf(bwsim::loadMap(file));
  const Walkability walk = computeWalkability(input);
  const RegionGrid regions = splitRegions(walk);
  for (auto _ : state)
    benchmark::DoNotOptimize(pass(input, walk, regions));
}

void groundDistanceFromNewSources(benchmark::State& state, const std::string& file)
{
  Terrain terrain(bwta_test::terrainOf(bwsim::loadMap(file)));
  const int w = terrain.width(), h = terrain.height();
  int i = 0;
  for (auto _ : state)
  {
    // Sources walk the map so that the cache of fields never answers.
    const Point from{(i * 7) % w, (i * 13) % h};
    const Point to{w - 1 - from.x, h - 1 - from.y};
    benchmark::DoNotOptimize(terrain.ground().distance(from, to));
    ++i;
  }
}

const bool registered = [] {
  for (const std::string& file : bwta_test::shippedMaps())
  {
    const std::string name = std::filesystem::path(file).stem().string();
    benchmark::RegisterBenchmark(("Analyse/" + name).c_str(), analyseMap, file)->Unit(benchmark::kMillisecond);
    auto pass = [&](const std::string& label, auto run) {
      benchmark::RegisterBenchmark((label + "/" + name).c_str(),
                                   [file, run](benchmark::State& s) { analysePass(s, file, run); })
          ->Unit(benchmark::kMillisecond);
    };
    pass("Walkability", [](const TerrainInput& in, const Walkability&, const RegionGrid&) {
      return computeWalkability(in).componentCount;
    });
    pass("Regions", [](const TerrainInput&, const Walkability& w, const RegionGrid&) {
      return splitRegions(w).count;
    });
    pass("Chokepoints", [](const TerrainInput&, const Walkability& w, const RegionGrid& r) {
      return findChokepoints(w, r).size();
    });
    pass("Bases", [](const TerrainInput& in, const Walkability& w, const RegionGrid& r) {
      return findBaseLocations(in, w, r).size();
    });
    benchmark::RegisterBenchmark(("GroundDistance/" + name).c_str(), groundDistanceFromNewSources, file)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

} // namespace

BENCHMARK_MAIN();
