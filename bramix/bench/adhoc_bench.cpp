// Speed of one ad-hoc pass (research, training, base buildings) with 150 own units over five
// bases on Crossing, rich and late enough for every rule to look. Run by hand:
// build/bin/bramix_adhoc_bench.
#include "../tests/sim/AdhocScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace BWAPI;

namespace
{
// Builds a late Terran position once in the constructor, then lets the benchmark loop repeat the
// ad-hoc manager's frame on it. Sites come first, then SCVs, buildings and army, with one running
// unit count that limits the army at the end. The match is stepped and the lists refreshed only
// after everything is placed, and the flags, money and frame number are set last. Pass leaves that
// frame number alone.
class FiveBases : public AdhocScene
{
public:
  FiveBases()
  {
    std::vector<BWTA::BaseLocation*> others(BWTA::getBaseLocations().begin(), BWTA::getBaseLocations().end());
    // Main goes in separately as the first site with the Depot it already has, so it must not get
    // a second Command Center here.
    others.erase(std::remove(others.begin(), others.end(), Main), others.end());
    std::sort(others.begin(), others.end(), [this](BWTA::BaseLocation* a, BWTA::BaseLocation* b) {
      return a->getGroundDistance(Main) < b->getGroundDistance(Main);
    });
    std::vector<std::pair<BWTA::BaseLocation*, Unit*>> sites = {{Main, Depot}};
    for (std::size_t i = 0; i < 4 && i < others.size(); ++i)
    {
      const TilePosition tile = others[i]->getTilePosition();
      sites.emplace_back(others[i], PlaceAtTile(Me, UnitTypes::Terran_Command_Center, tile.x(), tile.y()));
    }
    int units = 0;
    for (const auto& [location, depot] : sites)
    {
      ActiveBase(location, depot);
      const Position at = location->getPosition();
      // The main gets 14 new SCVs and each other site 18, in rows of nine: 14 + 4 * 18 = 86 with
      // five sites.
      for (int i = location == Main ? 4 : 0; i < 18; ++i, ++units)
        Match.place(Me, UnitTypes::Terran_SCV, at.x() - 80 + 16 * (i % 9), at.y() + 80 + 16 * (i / 9));
    }
    Bases.baseCount = static_cast<int>(sites.size());
    // The count also picks the second argument: from 86 it runs 2, 3, 0, 1, 2 if every call
    // succeeds. A null result leaves both unchanged.
    for (UnitType type : {UnitTypes::Terran_Barracks, UnitTypes::Terran_Academy, UnitTypes::Terran_Engineering_Bay,
                          UnitTypes::Terran_Armory, UnitTypes::Terran_Barracks})
      if (Give(type, units % 4) != nullptr)
        ++units;
    for (int row = 0; row < 3; ++row)
      if (GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, row) != nullptr)
        units += 2;
    const Position army(Depot->getPosition().x() - 160, Depot->getPosition().y() + 160);
    int row = 0;
    // The increments run in order, so row grows after every tenth unit. From a count of 97, 20
    // Marines, 20 Vultures and 13 tanks reach 150.
    for (UnitType type : {UnitTypes::Terran_Marine, UnitTypes::Terran_Vulture, UnitTypes::Terran_Siege_Tank_Tank_Mode})
      for (int i = 0; units < 150 && i < 20; ++i, ++units, row += i % 10 == 0)
        Match.place(Me, type, army.x() + 32 * (i % 10), army.y() + 32 * row);
    Match.step(1);
    Refresh();
    Play.Mecha = true;
    Threats.Air = 2;
    Profile.Supply = 250;
    GiveMoney(2000, 2000);
    State->frame = 16080;
  }
  void TestBody() override {}
  int BaseCount() const { return Bases.baseCount; }
  void Pass()
  {
    // The frame stays at 16080, so without this reset later passes would start from the run frame
    // an earlier one left.
    Adhoc.lastRunFrame = -11111;
    Adhoc.onFrame();
  }
};

void OnePass(benchmark::State& state)
{
  FiveBases scene;
  for (auto _ : state)
    scene.Pass();
  state.counters["own units"] = static_cast<double>(ownUnits.size());
  state.counters["bases"] = static_cast<double>(scene.BaseCount());
}
BENCHMARK(OnePass)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
