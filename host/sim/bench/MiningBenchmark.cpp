// Frames simulated per second: two players with eight workers each mining on the default map.
#include "bwsim/TestMatch.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <benchmark/benchmark.h>

#include <algorithm>

using namespace BWAPI;

namespace
{
// Sorts the map's mineral fields by their distance to home and gives each worker the next one, so
// two workers of a player never start on the same field. Workers left over when the fields run out
// get no order.
void mineAtHome(bwsim::GameView& v)
{
  // The start location is a tile's top left corner; 64, 48 is half of a depot's 4 x 3 tiles, so
  // home is its centre.
  Position home = Position(v.self()->getStartLocation()) + Position(64, 48);
  std::vector<Unit*> fields(v.getMinerals().begin(), v.getMinerals().end());
  std::stable_sort(fields.begin(), fields.end(),
                   [&](Unit* a, Unit* b) { return a->getDistance(home) < b->getDistance(home); });
  size_t next = 0;
  for (Unit* u : v.self()->getUnits())
    if (u->getType().isWorker() && next < fields.size())
      u->gather(fields[next++]);
}

void BM_MiningFrames(benchmark::State& state)
{
  bwsim::TestMatch m(bwsim::Terrain::load(BWSIM_MAPS_DIR "/Crossing.map"));
  int a = m.addPlayer({"a", Races::Terran});
  int b = m.addPlayer({"b", Races::Zerg});
  for (int p : {a, b})
  {
    const bwsim::TileXY s = m.world().terrain().starts[p];
    // The row stands 130 px down, below the 96 px high depot, at x offsets 20, 44, 68 and 92.
    for (int i = 0; i < 4; ++i)
      m.place(p, p == a ? UnitTypes::Terran_SCV : UnitTypes::Zerg_Drone, s.x * 32 + 20 + i * 24, s.y * 32 + 130);
  }
  m.start();
  mineAtHome(m.view(a));
  mineAtHome(m.view(b));
  // One match runs on through the iterations, so each times a later frame.
  for (auto _ : state)
    m.step();
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
  state.counters["minerals"] = m.view(a).self()->gatheredMinerals();
}
BENCHMARK(BM_MiningFrames)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
