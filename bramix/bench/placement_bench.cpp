// Speed of the building site search in a built-up main on Crossing (run by hand:
// build/bin/bramix_placement_bench).
#include "../tests/sim/ProductionScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace BWAPI;

namespace
{
// The scene outside a test: a main with a Factory, two Barracks, an Academy, an Engineering Bay,
// six Supply Depots and two Missile Turrets placed by the search itself.
class BuiltUpMain : public ProductionScene
{
public:
  BuiltUpMain()
  {
    std::srand(9);
    const UnitType buildings[] = {UnitTypes::Terran_Factory,        UnitTypes::Terran_Barracks,
                                  UnitTypes::Terran_Barracks,       UnitTypes::Terran_Academy,
                                  UnitTypes::Terran_Engineering_Bay, UnitTypes::Terran_Missile_Turret,
                                  UnitTypes::Terran_Missile_Turret};
    for (UnitType type : buildings)
      Add(type);
    for (int i = 0; i < 6; ++i)
      Add(UnitTypes::Terran_Supply_Depot);
    Placer->turretRecords.clear();
  }
  void TestBody() override {}
  BuildingPlacer& placer() { return *Placer; }

  void Add(UnitType type)
  {
    const TilePosition site = Placer->getBuildLocation(TilePositions::None, type, 0);
    if (site != TilePositions::None)
      PlaceAtTile(Me, type, site.x(), site.y());
  }
};

void Search(benchmark::State& state, UnitType type)
{
  BuiltUpMain scene;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(scene.placer().getBuildLocation(TilePositions::None, type, 0));
    scene.placer().turretRecords.clear();
  }
}
BENCHMARK_CAPTURE(Search, Barracks, UnitTypes::Terran_Barracks)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, SupplyDepot, UnitTypes::Terran_Supply_Depot)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, MissileTurret, UnitTypes::Terran_Missile_Turret)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
