// Speed of one replan of the production queue: the several-enemies opening's rows on Crossing
// with 100 own units (SCVs, Marines and the buildings that make and research), and of one walk
// of the plan. Run by hand: build/bin/bramix_planner_bench.
#include "../tests/sim/BaseScene.h"

#include "core/Cache.h"

#include "production/BuildOrders.h"

#include <benchmark/benchmark.h>

using namespace BWAPI;

namespace
{
// Sets up a Terran main with a filled production queue, on which the two benchmarks time planning
// and walking separately. The constructor places buildings and units, steps the match, refreshes
// the lists and only then feeds the opening's rows to Queue by their kind. Replan calls updatePlan
// directly on each iteration, while Walk plans once and then repeats update on the saved plan.
class HundredUnits : public BaseScene
{
public:
  HundredUnits() : Frames(State.get())
  {
    Supply.buildOrderManager = &Queue;
    Queue.dependencyResolver = true;
    const TilePosition depot = Depot->getTilePosition();
    // The sign puts the buildings on one side of the depot and the SCVs and Marines on the other,
    // so the two blocks stay apart.
    const int side = depot.x() > State->mapWidth / 2 ? -1 : 1;
    const UnitType buildings[] = {UnitTypes::Terran_Barracks, UnitTypes::Terran_Barracks, UnitTypes::Terran_Factory,
                                  UnitTypes::Terran_Academy, UnitTypes::Terran_Engineering_Bay,
                                  UnitTypes::Terran_Supply_Depot, UnitTypes::Terran_Supply_Depot};
    int y = depot.y() - 6;
    for (UnitType type : buildings)
    {
      Match.placeAtTile(Me, type, depot.x() + side * 8, y, true);
      // Moving down by the height of the building just placed stacks the column without overlap,
      // whatever the types.
      y += type.tileHeight();
    }
    const Position at = Depot->getPosition();
    // Starts at 4 + 1 + 7 = 12, so the loop adds 88 units: 40 SCVs, then 48 Marines, in rows of
    // twelve.
    int placed = 4 + 1 + static_cast<int>(sizeof buildings / sizeof buildings[0]);
    for (int i = 0; placed < 100; ++i, ++placed)
      Match.place(Me, i < 40 ? UnitTypes::Terran_SCV : UnitTypes::Terran_Marine, at.x() - side * (80 + 16 * (i % 12)),
                  at.y() - 100 + 16 * (i / 12));
    Match.step(1);
    Refresh();
    for (const OrderRow& row : orderTvMany().rows)
      switch (row.kind)
      {
      case RowKind::Build: Queue.build(row.count, row.unit, row.priority, TilePositions::None); break;
      case RowKind::BuildAdditional:
        Queue.buildAdditional(row.count, row.unit, row.priority, TilePositions::None, 0);
        break;
      case RowKind::BuildAtPriorityOnly:
        Queue.buildAtPriorityOnly(row.count, row.unit, row.priority, TilePositions::None);
        break;
      case RowKind::Research: Queue.research(row.tech, row.priority); break;
      case RowKind::Upgrade: Queue.upgrade(row.count, row.upgrade, row.priority); break;
      }
    GiveMoney(400, 100);
  }
  // A destructor's body runs before its members are destroyed, so the global is already null when
  // Frames goes.
  ~HundredUnits() override { cache = nullptr; }
  void TestBody() override {}
  Cache Frames;
  using BaseScene::GiveMoney;
  using BaseScene::Queue;
};

void Replan(benchmark::State& state)
{
  HundredUnits scene;
  for (auto _ : state)
    scene.Queue.updatePlan();
  state.counters["units"] = static_cast<double>(scene.Queue.producers.size());
  state.counters["steps"] = static_cast<double>(scene.Queue.savedPlan.size());
  state.counters["levels"] = static_cast<double>(scene.Queue.items.size());
}
BENCHMARK(Replan)->Unit(benchmark::kMicrosecond);

// A frame without a replan: the walk of the plan, nothing affordable.
void Walk(benchmark::State& state)
{
  HundredUnits scene;
  // Fills savedPlan while the scene still has its 400 minerals and 100 gas; the money is taken
  // away only afterwards.
  scene.Queue.updatePlan();
  // Frame 1073741824 is far beyond any the scene reaches, which keeps a scheduled replan out of
  // the timed loop. It is set after updatePlan so that the call cannot replace it.
  scene.Queue.nextUpdateFrame = 1 << 30;
  scene.GiveMoney(0, 0);
  for (auto _ : state)
    scene.Queue.update();
  state.counters["steps"] = static_cast<double>(scene.Queue.savedPlan.size());
}
BENCHMARK(Walk)->Unit(benchmark::kMicrosecond);
}  // namespace
BENCHMARK_MAIN();
