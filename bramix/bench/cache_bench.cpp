// The ground-distance cache file at its largest accepted size: loading it at the main manager's
// construction and writing it back at the match's end, on Crossing. The file is the densest a
// load accepts: 1 MiB of pairs with the shortest lines (one-digit sources, two-digit
// destinations, so fewer than 8000 sources), every pair distinct. Run by hand:
// build/bin/bramix_cache_bench; the figures are CPU time.
#include "core/GroundDistanceCache.h"

#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWAPI.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace BWAPI;

namespace
{
constexpr std::size_t LargestFile = std::size_t(1) << 20;

class Idle : public AIModule
{
};

// A match on Crossing viewed by the own player, in a fresh folder made the working one, with
// the cache named after the map.
class CacheScene
{
public:
  CacheScene() : Match(bwsim::Terrain::load(std::string(BRAMIX_MAPS_DIR) + "/Crossing.map"))
  {
    Folder = std::filesystem::temp_directory_path() / ("bramix_cache_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "bwapi-data/BWTA");
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    const int me = Match.addPlayer({"me", Races::Terran});
    const int foe = Match.addPlayer({"enemy", Races::Zerg});
    Match.setModule(me, &Mine);
    Match.setModule(foe, &Theirs);
    Match.start();
    Broodwar = &Match.view(me);
    Cache.emplace();
  }
  ~CacheScene()
  {
    Cache.reset();
    groundDistanceCache = nullptr;
    Match.end();
    Broodwar = nullptr;
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Folder);
  }

  // The largest file a load accepts; the pairs it holds.
  std::size_t WriteLargestFile()
  {
    std::string text = "1\n";
    std::size_t pairs = 0;
    for (int source = 0; source < 100; ++source)
      for (int destination = 0; destination < 10000; ++destination)
      {
        const std::string pair = std::to_string(source % 10) + "\n" + std::to_string(source / 10) + "\n" +
                                 std::to_string(10 + destination % 90) + "\n" +
                                 std::to_string(10 + destination / 90 % 90) + "\n1\n";
        if (destination >= 90 * 90 || text.size() + pair.size() > LargestFile)
          break;
        text += pair;
        ++pairs;
      }
    text.resize(LargestFile, '\n');
    std::ofstream(groundDistanceFilePath, std::ios::binary) << text;
    return pairs;
  }

  bwsim::TestMatch Match;
  Idle Mine, Theirs;
  std::optional<GroundDistanceCache> Cache;
  std::filesystem::path Folder, Previous;
};

std::size_t Pairs()
{
  std::size_t pairs = 0;
  for (const auto& [source, destinations] : groundDistanceCache->distances)
    pairs += destinations.size();
  return pairs;
}

void LoadLargestFile(benchmark::State& state)
{
  CacheScene scene;
  const std::size_t written = scene.WriteLargestFile();
  for (auto _ : state)
  {
    groundDistanceCache->distances.clear();
    loadGroundDistances();
  }
  state.counters["pairs"] = static_cast<double>(Pairs());
  state.counters["written"] = static_cast<double>(written);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(groundDistanceFilePath));
}
BENCHMARK(LoadLargestFile)->Unit(benchmark::kMillisecond);

void SaveLargestCache(benchmark::State& state)
{
  CacheScene scene;
  scene.WriteLargestFile();
  loadGroundDistances();
  for (auto _ : state)
    saveGroundDistances();
  state.counters["pairs"] = static_cast<double>(Pairs());
}
BENCHMARK(SaveLargestCache)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
