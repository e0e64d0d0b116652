// The module's own order assignment in simulated matches: Drones go to a finished Extractor
// only while the mineral side stays ready; one Overlord follows the attack once Pneumatized
// Carapace is researched, and is handed over to the defenders when the plan falls back.
#include "FreshProcess.h"
#include "module/Global.h"
#include "module/TestAI.h"
#include "orders/OrderFollow.h"
#include "records/Factories.h"
#include "strategy/OrderAssignment.h"

#include "WorkerCounts.h"

#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace BWAPI;

namespace
{
// One start with eight fields above it and a geyser to its left, on an open 64 x 64 map; the
// enemy's start far off.
bwsim::Terrain OneBase()
{
  bwsim::Terrain terrain(64, 64);
  terrain.starts = {bwsim::TileXY{10, 10}, bwsim::TileXY{50, 50}};
  for (int i = 0; i < 8; ++i)
    terrain.resources.push_back(
        bwsim::PlacedUnit{UnitTypes::Resource_Mineral_Field.getID(), {7 + (i % 4) * 3, 6 - i / 4}, 1500, 0});
  terrain.resources.push_back(bwsim::PlacedUnit{UnitTypes::Resource_Vespene_Geyser.getID(), {2, 10}, 5000, 0});
  return terrain;
}

// The module with no build order: the units are the test's.
class NoBuildOrder : public TestAI
{
public:
  void onStart() override
  {
    TestAI::onStart();
    TheGlobal->BuildOrder.clear();
  }
};

// The module's player against a Terran one; a test places what it needs, then starts.
class AssignmentMatch : public ::testing::Test
{
protected:
  AssignmentMatch(bwsim::Terrain terrain, bool enemyStartUnits) : Match(std::move(terrain))
  {
    IncompleteUnits.clear(); // an earlier match in this process may have left units in it
    Me = Match.addPlayer({"me", Races::Zerg});
    Foe = Match.addPlayer({"enemy", Races::Terran, -1, false, enemyStartUnits});
    Match.setModule(Me, [this](Game* game) -> AIModule* {
      Broodwar = game;
      Module.reset(new NoBuildOrder());
      return Module.get();
    });
  }
  ~AssignmentMatch() override { Match.end(); }

  // An own unit placed during the match, with the record a hatched one gets: the simulation
  // reports it as shown, not created.
  Unit* Own(UnitType type, int x, int y)
  {
    const int id = Match.place(Me, type, x, y);
    Match.step();
    Unit* unit = Match.unit(Me, id);
    if (unit != nullptr && GetInfo(unit) == nullptr)
      Module->OnUnitCompleted(unit);
    return unit;
  }

  std::unique_ptr<NoBuildOrder> Module; // outlives the match, which does not own it
  bwsim::TestMatch Match;
  int Me = 0;
  int Foe = 0;
};

class GasWorkers : public AssignmentMatch
{
protected:
  GasWorkers() : AssignmentMatch(OneBase(), true) { Match.start(); }

  // One more Drone beside the Hatchery.
  void AddDrone() { ASSERT_NE(Own(UnitTypes::Zerg_Drone, 14 * 32, 12 * 32), nullptr); }
};

// At the default ratio 3.0 and at least 7 on minerals: with D Drones, gas workers g settle where
// one more would leave fewer than 7 on minerals or minerals / (g + 1) below 3, at most 3.
TEST_F(GasWorkers, DronesGoToGasOnlyWhileTheMineralSideIsReady)
{
  Unit* geyser = nullptr;
  for (Unit* g : Match.view(Me).getGeysers())
    geyser = g;
  ASSERT_NE(geyser, nullptr);
  ASSERT_NE(GetInfoAs<GasInfo>(geyser), nullptr);
  // A finished Extractor on it, as if a Drone had built it long ago: the geyser's record stays.
  bwsim::World& world = Match.world();
  world.changeOwner(geyser->getID(), Me);
  world.changeType(geyser->getID(), UnitTypes::Zerg_Extractor);
  world.recount();
  Match.step();
  ASSERT_EQ(geyser->getType(), UnitTypes::Zerg_Extractor);
  ASSERT_TRUE(geyser->isCompleted());
  ASSERT_NE(GetInfoAs<GasInfo>(geyser), nullptr);

  const Economy& economy = TheGlobal->Economy;
  const struct
  {
    int Drones, Gas;
  } cases[] = {{4, 0}, {6, 0}, {7, 1}, {8, 2}, {9, 2}, {10, 2}, {11, 3}, {12, 3}};
  int drones = Match.view(Me).self()->completedUnitCount(UnitTypes::Zerg_Drone);
  ASSERT_EQ(drones, 4);
  for (const auto& c : cases)
  {
    for (; drones < c.Drones; ++drones)
      AddDrone();
    Match.step(60);
    EXPECT_EQ(economy.GasWorkers, c.Gas) << c.Drones << " Drones";
    EXPECT_EQ(economy.MineralWorkers, c.Drones - c.Gas) << c.Drones << " Drones";
    EXPECT_EQ(GetInfoAs<GasInfo>(geyser)->Workers.size(), static_cast<std::size_t>(c.Gas));
  }
  // They really mine it.
  Match.step(400);
  EXPECT_GT(Match.view(Me).self()->gatheredGas(), 0);
  ExpectWorkerCountsMatchTheRecords();
}

class Follower : public AssignmentMatch
{
protected:
  Follower() : AssignmentMatch(Map(), false)
  {
    // Beside the own base, in the Hatchery's sight: the attack target from the first frame.
    Match.placeAtTile(Foe, UnitTypes::Terran_Command_Center, 16, 3);
    // Out of sight at the enemy's start, so the match goes on whatever happens to the other.
    Match.placeAtTile(Foe, UnitTypes::Terran_Supply_Depot, 58, 58);
    Match.start();
  }

  static bwsim::Terrain Map()
  {
    bwsim::Terrain terrain(64, 64);
    terrain.starts = {bwsim::TileXY{4, 4}, bwsim::TileXY{56, 56}};
    return terrain;
  }

  std::vector<Unit*> Following()
  {
    std::vector<Unit*> found;
    for (Unit* unit : Broodwar->self()->getUnits())
      if (dynamic_cast<OrderFollow*>(GetUnitOrder(unit)) != nullptr)
        found.push_back(unit);
    return found;
  }

  int Plan() const { return TheGlobal->Strategy.CombatPlan.Value; }
};

TEST_F(Follower, OneOverlordFollowsTheAttackOnceFastAndDefendsOnTheFallBack)
{
  tarnwheel_fresh::InFreshProcess([&] {
    std::vector<Unit*> lings;
    for (int i = 0; i < 6; ++i)
      lings.push_back(Own(UnitTypes::Zerg_Zergling, 200 + 16 * i, 220));
    for (int i = 0; i < 2; ++i)
      ASSERT_NE(Own(UnitTypes::Zerg_Overlord, 150 + 250 * i, 300), nullptr);
    // The Command Center is known from the start: Attack at the plan's first run.
    for (int i = 0; i < 20 && Plan() != ECombatPlan::Attack; ++i)
      Match.step();
    ASSERT_EQ(Plan(), ECombatPlan::Attack);
    Match.step(60);
    int attackers = 0;
    for (Unit* ling : lings)
      attackers += GetPriorityAttackOrder(ling) != nullptr ? 1 : 0;
    EXPECT_EQ(attackers, 6);
    // Slow Overlords stay out of it.
    EXPECT_TRUE(Following().empty());
    EXPECT_EQ(TheGlobal->Enemy.Follower, nullptr);

    Match.world().player(Me).upgradeLevel[UpgradeTypes::Pneumatized_Carapace.getID()] = 1;
    Match.step();
    ASSERT_EQ(Following().size(), 1u);
    Unit* follower = TheGlobal->Enemy.Follower;
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->getType(), UnitTypes::Zerg_Overlord);
    const OrderFollow* order = dynamic_cast<OrderFollow*>(GetUnitOrder(follower));
    ASSERT_NE(order, nullptr);
    Unit* leader = order->Target;
    ASSERT_NE(GetPriorityAttackOrder(leader), nullptr);
    for (Unit* overlord : Broodwar->self()->getUnits())
    {
      if (overlord->getType() == UnitTypes::Zerg_Overlord && overlord != follower)
      {
        EXPECT_GE(overlord->getDistance(leader), follower->getDistance(leader));
      }
    }

    // It stays the only one, and catches up with its attacker.
    for (int i = 0; i < 600 && (i < 150 || follower->getDistance(leader) >= 80.0); ++i)
    {
      Match.step();
      ASSERT_EQ(TheGlobal->Enemy.Follower, follower) << "frame " << Broodwar->getFrameCount();
      ASSERT_EQ(Following().size(), 1u);
    }
    ASSERT_TRUE(leader->exists());
    EXPECT_LT(follower->getDistance(leader), 80.0);

    // Marines by the Hatchery outpower the Zerglings: the plan falls back and the follower defends.
    const Position home(4 * 32 + 64, 4 * 32 + 48);
    for (int i = 0; i < 12; ++i)
      Match.place(Foe, UnitTypes::Terran_Marine, home.x() + 100 + (i % 4) * 20, home.y() + 150 + (i / 4) * 20);
    Match.step();
    for (Unit* marine : Match.view(Foe).self()->getUnits())
      if (marine->getType() == UnitTypes::Terran_Marine)
        Match.command(Foe, UnitCommand::attack(marine, home));
    for (int i = 0; i < 100 && Plan() != ECombatPlan::Defend; ++i)
      Match.step();
    ASSERT_EQ(Plan(), ECombatPlan::Defend);
    EXPECT_EQ(TheGlobal->Enemy.Follower, nullptr);
    EXPECT_TRUE(Following().empty());
    ASSERT_TRUE(follower->exists());
    EXPECT_NE(GetDefendOrder(follower), nullptr);
  });
}

} // namespace
