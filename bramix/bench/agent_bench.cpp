// A frame's work of the unit agents with 100 own and 300 enemy units in sight on Crossing: the
// unit and combat lists rebuilt, every agent's frame step and a target choice for each own unit.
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

void AgentFrame(benchmark::State& state)
{
  bwsim::TestMatch match(bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/Crossing.map")));
  Idle mine, theirs;
  const int me = match.addPlayer({"me", Races::Terran});
  const int foe = match.addPlayer({"enemy", Races::Zerg});
  match.setModule(me, &mine);
  match.setModule(foe, &theirs);
  match.start();
  Broodwar = &match.view(me);
  BWTA::readMap();
  BWTA::analyze();
  initUnitAgentTypes();
  GameState gameState;
  std::vector<int> grid(WalkabilityGridSize, -1);
  walkabilityGrid = grid.data();
  walkabilityWidth = gameState.mapWidth;
  walkabilityHeight = gameState.mapHeight;
  GroundDistanceCache distances;
  PlayerProfile own(&gameState);
  own.onStart();
  PlayerProfileExt home(grid.data(), &own);
  EnemyProfile enemies(&gameState, &own, &home);
  Cache frameCache(&gameState);
  EnemyWarManagerStrategy enemyMix(&gameState, &enemies);
  WarManagerStrategy strategy(&gameState, nullptr, &enemies, nullptr, &enemyMix, nullptr, nullptr);
  UnitListRegistry registry(&gameState, &strategy);
  latencyFrames = Broodwar->getLatencyFrames();

  // Two interleaved blocks in the open middle of the map, own units in front.
  const UnitType ownTypes[] = {UnitTypes::Terran_Marine, UnitTypes::Terran_Marine, UnitTypes::Terran_Goliath,
                               UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_Vulture};
  const UnitType enemyTypes[] = {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Mutalisk};
  for (int i = 0; i < 100; ++i)
    match.place(me, ownTypes[i % 5], 1700 + 36 * (i % 20), 1900 + 36 * (i / 20));
  for (int i = 0; i < 300; ++i)
    match.place(foe, enemyTypes[i % 3], 1700 + 24 * (i % 30), 2100 + 24 * (i / 30));
  match.step(1);
  gameState.frame = Broodwar->getFrameCount();
  frameCopy = gameState.frame;
  registry.refresh();
  state.counters["own"] = static_cast<double>(ownUnits.size());
  state.counters["enemy"] = static_cast<double>(enemyUnits.size());

  for (auto _ : state)
  {
    registry.refresh();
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
  for (Unit* unit : Broodwar->getAllUnits())
    eraseUnitAgent(unit);
  match.end();
  Broodwar = nullptr;
}
BENCHMARK(AgentFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
