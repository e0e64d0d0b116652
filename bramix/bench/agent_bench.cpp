// The per-frame work of the core and the unit agents with hundreds of units in sight on Crossing:
// the agents' frame, the unit-list refresh and one group order.
#include "core/Cache.h"
#include "core/EnemyProfile.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/MainManager.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "core/Walkability.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"
#include "military/WarManagerStrategy.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWTA.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
class Idle : public AIModule
{
};

// The core's world on Crossing with two interleaved blocks in the open middle of the map, own
// units in front, and the lists built once.
struct Scene
{
  Scene(int own, int enemy)
      : match(bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/Crossing.map")))
  {
    me = match.addPlayer({"me", Races::Terran});
    const int foe = match.addPlayer({"enemy", Races::Zerg});
    match.setModule(me, &mine);
    match.setModule(foe, &theirs);
    match.start();
    Broodwar = &match.view(me);
    BWTA::readMap();
    BWTA::analyze();
    initUnitAgentTypes();
    gameState = std::make_unique<GameState>();
    grid.assign(WalkabilityGridSize, -1);
    walkabilityGrid = grid.data();
    walkabilityWidth = gameState->mapWidth;
    walkabilityHeight = gameState->mapHeight;
    distances = std::make_unique<GroundDistanceCache>();
    ownProfile = std::make_unique<PlayerProfile>(gameState.get());
    ownProfile->onStart();
    home = std::make_unique<PlayerProfileExt>(grid.data(), ownProfile.get());
    enemies = std::make_unique<EnemyProfile>(gameState.get(), ownProfile.get(), home.get());
    frameCache = std::make_unique<Cache>(gameState.get());
    enemyMix = std::make_unique<EnemyWarManagerStrategy>(gameState.get(), enemies.get());
    strategy = std::make_unique<WarManagerStrategy>(gameState.get(), nullptr, enemies.get(), nullptr, enemyMix.get(),
                                                    nullptr, nullptr);
    registry = std::make_unique<UnitListRegistry>(gameState.get(), strategy.get());
    latencyFrames = Broodwar->getLatencyFrames();

    const UnitType ownTypes[] = {UnitTypes::Terran_Marine, UnitTypes::Terran_Marine, UnitTypes::Terran_Goliath,
                                 UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_Vulture};
    const UnitType enemyTypes[] = {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Mutalisk};
    for (int i = 0; i < own; ++i)
      match.place(me, ownTypes[i % 5], 1700 + 36 * (i % 20), 1900 + 36 * (i / 20));
    for (int i = 0; i < enemy; ++i)
      match.place(foe, enemyTypes[i % 3], 1700 + 24 * (i % 30), 2100 + 24 * (i / 30));
    match.step(1);
    gameState->frame = Broodwar->getFrameCount();
    frameCopy = gameState->frame;
    registry->refresh();
  }
  ~Scene()
  {
    for (Unit* unit : Broodwar->getAllUnits())
      eraseUnitAgent(unit);
    match.end();
    Broodwar = nullptr;
  }

  bwsim::TestMatch match;
  Idle mine, theirs;
  int me = 0;
  std::vector<int> grid;
  std::unique_ptr<GameState> gameState;
  std::unique_ptr<GroundDistanceCache> distances;
  std::unique_ptr<PlayerProfile> ownProfile;
  std::unique_ptr<PlayerProfileExt> home;
  std::unique_ptr<EnemyProfile> enemies;
  std::unique_ptr<Cache> frameCache;
  std::unique_ptr<EnemyWarManagerStrategy> enemyMix;
  std::unique_ptr<WarManagerStrategy> strategy;
  std::unique_ptr<UnitListRegistry> registry;
};

// A frame's agent work with 100 own and 300 enemy units in sight: the unit and combat lists
// rebuilt, every agent's frame step and a target choice for each own unit.
void AgentFrame(benchmark::State& state)
{
  Scene scene(100, 300);
  state.counters["own"] = static_cast<double>(ownUnits.size());
  state.counters["enemy"] = static_cast<double>(enemyUnits.size());
  for (auto _ : state)
  {
    scene.registry->refresh();
    refreshCombatLists();
    for (Unit* unit : ownUnits)
    {
      IUnitAgent* agent = IUnitAgent::factory(unit, false);
      agent->update();
      benchmark::DoNotOptimize(agent->chooseTarget(false, true));
    }
    for (Unit* unit : enemyUnits)
      IUnitAgent::factory(unit, false)->update();
  }
}
BENCHMARK(AgentFrame)->Unit(benchmark::kMicrosecond);

// The unit-list refresh of every frame with 200 units a side.
void UnitListRefresh(benchmark::State& state)
{
  Scene scene(200, 200);
  state.counters["own"] = static_cast<double>(ownUnits.size());
  state.counters["enemy"] = static_cast<double>(enemyUnits.size());
  for (auto _ : state)
    scene.registry->refresh();
}
BENCHMARK(UnitListRefresh)->Unit(benchmark::kMicrosecond);

// One group order with 200 units a side: the army swarms towards a target across the map, on a
// frame where the order runs (every 12th).
void GroupOrder(benchmark::State& state)
{
  Scene scene(200, 200);
  UnitGroup army = ownWarUnits;
  state.counters["group"] = static_cast<double>(army.size());
  const Position target(3000, 1000), fallback(1000, 3000);
  for (auto _ : state)
  {
    // The world takes the commands, so that they do not pile up unread.
    state.PauseTiming();
    scene.match.step(1);
    scene.gameState->frame = 12 * (Broodwar->getFrameCount() / 12 + 1);
    frameCopy = scene.gameState->frame;
    state.ResumeTiming();
    UnitGroup::swarmTowardsHome(army, 200, target, fallback);
  }
}
BENCHMARK(GroupOrder)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
