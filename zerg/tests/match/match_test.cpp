// The module in simulated matches: its records follow the units' lives as the game reports them.
#include "module/Global.h"
#include "module/TestAI.h"
#include "orders/CustomOrder.h"
#include "records/Factories.h"
#include "util/Log.h"

#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace BWAPI;

namespace
{
// An open 64 x 64 map with two starts, each with eight fields above it and a geyser beside it.
bwsim::Terrain TwoBaseMap()
{
  bwsim::Terrain terrain(64, 64);
  for (bwsim::TileXY start : {bwsim::TileXY{8, 8}, bwsim::TileXY{50, 50}})
  {
    const int group = start.x == 8 ? 0 : 1;
    terrain.starts.push_back(start);
    for (int i = 0; i < 8; ++i)
      terrain.resources.push_back(bwsim::PlacedUnit{UnitTypes::Resource_Mineral_Field.getID(),
                                                    {start.x - 3 + (i % 4) * 3, start.y - 4 - (i / 4)}, 1500, group});
    terrain.resources.push_back(
        bwsim::PlacedUnit{UnitTypes::Resource_Vespene_Geyser.getID(), {start.x - 8, start.y}, 5000, group});
  }
  return terrain;
}

bool RunUntil(bwsim::TestMatch& match, int limit, const std::function<bool()>& done)
{
  for (int i = 0; i < limit && !done(); ++i)
    match.step();
  return done();
}

// The module with no build order: the test takes the build steps' part itself.
class WithoutBuildOrder : public TestAI
{
public:
  void onStart() override
  {
    TestAI::onStart();
    TheGlobal->BuildOrder.clear();
  }
};

class ZergMatch : public ::testing::Test
{
protected:
  explicit ZergMatch(Race enemyRace = Races::Terran) : Match(TwoBaseMap())
  {
    Me = Match.addPlayer({"me", Races::Zerg});
    Match.addPlayer({"enemy", enemyRace});
    // The module in process, made as newAIModule makes it, so that the test reads its state.
    Match.setModule(Me, [this](Game* game) -> AIModule* {
      Broodwar = game;
      Module.reset(new WithoutBuildOrder());
      return Module.get();
    });
  }

  ~ZergMatch() override { Match.end(); }

  Unit* FirstOwn(UnitType type)
  {
    for (Unit* unit : Match.view(Me).self()->getUnits())
      if (unit->getType() == type)
        return unit;
    return nullptr;
  }

  std::unique_ptr<TestAI> Module; // outlives the match, which does not own it
  bwsim::TestMatch Match;
  int Me = 0;
};
} // namespace

TEST_F(ZergMatch, RecordsFollowTheUnitsLives)
{
  const std::size_t logStart = LogText().size();
  Match.start();
  ASSERT_NE(TheGlobal, nullptr);
  EXPECT_EQ(LogText().substr(logStart).find("-- new match --\n"), 0u);
  EXPECT_FALSE(NotZerg);

  // Start units: the depot is a base, the mobile units combat units, the larvae larvae; the
  // resources get theirs when the frame loop finds them without one.
  Unit* hatchery = FirstOwn(UnitTypes::Zerg_Hatchery);
  ASSERT_NE(hatchery, nullptr);
  EXPECT_NE(GetInfoAs<BaseInfo>(hatchery), nullptr);
  EXPECT_EQ(TheGlobal->Bases.count(hatchery), 1u);
  ASSERT_NE(FirstOwn(UnitTypes::Zerg_Overlord), nullptr);
  EXPECT_NE(GetInfoAs<CombatUnitInfo>(FirstOwn(UnitTypes::Zerg_Overlord)), nullptr);
  for (Unit* geyser : Match.view(Me).getGeysers())
    EXPECT_NE(GetInfoAs<GasInfo>(geyser), nullptr);

  // A larva told to become a Drone (the build step's part, done by the test here).
  Match.world().player(Me).minerals = 1000;
  Unit* larva = FirstOwn(UnitTypes::Zerg_Larva);
  ASSERT_NE(larva, nullptr);
  LarvaInfo* larvaInfo = GetInfoAs<LarvaInfo>(larva);
  ASSERT_NE(larvaInfo, nullptr);
  larvaInfo->SetMorphType(UnitTypes::Zerg_Drone);
  ASSERT_TRUE(larva->morph(UnitTypes::Zerg_Drone));
  ASSERT_TRUE(RunUntil(Match, 5, [&] { return larva->getType() == UnitTypes::Zerg_Egg; }));
  EggInfo* egg = GetInfoAs<EggInfo>(larva);
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ(egg->MorphType, UnitTypes::Zerg_Drone);
  EXPECT_EQ(TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Drone], 1);
  EXPECT_EQ(TheGlobal->Economy.PendingSupply, 0);

  ASSERT_TRUE(RunUntil(Match, 1000, [&] { return GetInfoAs<CombatUnitInfo>(larva) != nullptr; }));
  EXPECT_EQ(larva->getType(), UnitTypes::Zerg_Drone);
  EXPECT_TRUE(larva->isCompleted());
  EXPECT_EQ(TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Drone], 0);
  EXPECT_EQ(TheGlobal->Infos.at(larva->getID()), GetInfo(larva));

  // A Drone turned building keeps its record until the building completes.
  Unit* drone = FirstOwn(UnitTypes::Zerg_Drone);
  Info* droneRecord = GetInfo(drone);
  SetUnitOrder(drone, OrderEmpty()); // off its harvest order, which would take it back to mining
  ASSERT_TRUE(drone->build(TilePosition(13, 9), UnitTypes::Zerg_Spawning_Pool));
  ASSERT_TRUE(RunUntil(Match, 1000, [&] { return drone->getType() == UnitTypes::Zerg_Spawning_Pool; }));
  EXPECT_EQ(GetInfo(drone), droneRecord);
  EXPECT_EQ(TheGlobal->OwnBuildings.Incomplete.count(drone), 1u);
  ASSERT_TRUE(RunUntil(Match, 3000, [&] { return drone->isCompleted(); }));
  Match.step();
  EXPECT_NE(GetInfoAs<BuildingInfo>(drone), nullptr);
  EXPECT_EQ(TheGlobal->OwnBuildings.Completed.count(drone), 1u);
  EXPECT_TRUE(TheGlobal->OwnBuildings.HasCompleted(UnitTypes::Zerg_Spawning_Pool));

  // An Extractor keeps its geyser's record; destroyed, the geyser gets a fresh one.
  Unit* geyser = nullptr;
  for (Unit* g : Match.view(Me).getGeysers())
    if (!geyser || g->getDistance(hatchery) < geyser->getDistance(hatchery))
      geyser = g;
  Info* geyserRecord = GetInfo(geyser);
  Unit* builder = FirstOwn(UnitTypes::Zerg_Drone);
  SetUnitOrder(builder, OrderEmpty());
  ASSERT_TRUE(builder->build(geyser->getTilePosition(), UnitTypes::Zerg_Extractor));
  ASSERT_TRUE(RunUntil(Match, 3000, [&] {
    return geyser->getType() == UnitTypes::Zerg_Extractor && geyser->isCompleted();
  }));
  Match.step();
  EXPECT_EQ(GetInfo(geyser), geyserRecord);
  Match.world().killUnit(geyser->getID());
  Match.step();
  EXPECT_EQ(geyser->getType(), UnitTypes::Resource_Vespene_Geyser);
  ASSERT_NE(GetInfoAs<GasInfo>(geyser), nullptr);
  EXPECT_EQ(TheGlobal->Infos.at(geyser->getID()), GetInfo(geyser));

  // Any other unit that dies leaves neither client information nor a registry entry.
  Unit* overlord = FirstOwn(UnitTypes::Zerg_Overlord);
  const int overlordId = overlord->getID();
  Match.world().killUnit(overlordId);
  Match.step();
  EXPECT_EQ(overlord->getClientInfo(), nullptr);
  EXPECT_EQ(TheGlobal->Infos.count(overlordId), 0u);
  // Until scouting files the mineral fields, they are the only units reported without a record.
  const std::string log = LogText().substr(logStart);
  for (std::size_t at = log.find("!NULL Info found"); at != std::string::npos; at = log.find("!NULL Info found", at + 1))
    ASSERT_EQ(log.compare(at, 43, "!NULL Info found for Resource Mineral Field"), 0) << log.substr(at, 80);

  Match.end();
  EXPECT_EQ(TheGlobal, nullptr);
}

TEST(TarnwheelLibrary, LoadsAndPlaysFrames)
{
  bwsim::TestMatch match(TwoBaseMap());
  const int me = match.addPlayer({"me", Races::Zerg});
  match.addPlayer({"enemy", Races::Protoss});
  match.loadModule(me, TARNWHEEL_MODULE_PATH);
  match.start();
  match.step(300);
  EXPECT_FALSE(match.over());
  match.end();
}
