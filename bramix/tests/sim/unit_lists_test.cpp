// The unit lists sorted in a simulated match on a shipped map: the start units, placed units in
// each state, and the switches that keep units out of the combat lists.
#include "core/BunkerManager.h"
#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"
#include "military/WarManagerStrategy.h"

#include "IdleOpponent.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace BWAPI;

namespace
{
// Neither Ghosts nor bionic play count unless the test says so.
class FakeStrategy : public IWarManagerStrategy
{
public:
  // The registry gets this object's address once, in the fixture, so a test flips these two flags
  // and calls refresh() again to see their effect.
  bool CounterForce = false;
  bool Bionic = false;
  void update() override {}
  void onUnitShow(Unit*) override {}
  bool isBionic(bool) override { return Bionic; }
  bool isMecha(bool) override { return false; }
  bool shouldTrainInfantry(bool) override { return false; }
  bool isBionicArmyReady() override { return false; }
  bool shouldGhostsFight() override { return CounterForce; }
  bool hasResourceSurplus() override { return false; }
  void setToBionic() override {}
  void setToMecha() override {}
  void setReactionLevel(UnitType, int) override {}
  void setThreatValue(UnitType, int) override {}
  int getAntiAirStage() override { return 0; }
  void enableReaction(UnitType, bool) override {}
  bool isReactionEnabled(UnitType) override { return false; }
};

// Compares pointers, so a null unit is simply not found and an EXPECT_FALSE on it would pass
// without testing anything. That is why tests assert a placed unit is not null.
bool Holds(const UnitGroup& list, Unit* unit)
{
  return std::find(list.begin(), list.end(), unit) != list.end();
}

// The unit lists are globals that Registry->refresh() fills. A test changes the world or a switch,
// refreshes, then reads the lists; without the refresh it would read the old sorting.
class BramixUnitLists : public ::testing::Test
{
protected:
  BramixUnitLists() : Match(bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/Outpost.map")))
  {
    Me = Match.addPlayer({"me", Races::Terran});
    Foe = Match.addPlayer({"enemy", Races::Zerg});
    Match.setModule(Me, &MyModule);
    Match.setModule(Foe, &FoeModule);
    Match.start();
    // From here on the tests see the match through the first player's view, so enemy units are
    // found only as that player sees them.
    Broodwar = &Match.view(Me);
    initUnitAgentTypes();
    State = std::make_unique<GameState>();
    Own = std::make_unique<PlayerProfile>(State.get());
    Home = std::make_unique<PlayerProfileExt>(&NoGrid, Own.get());
    Enemies = std::make_unique<EnemyProfile>(State.get(), Own.get(), Home.get());
    Registry = std::make_unique<UnitListRegistry>(State.get(), &Strategy);
    // At the start the only depot is the Command Center, so Base becomes its centre, from which
    // Place() measures its offsets.
    for (Unit* unit : Broodwar->self()->getUnits())
      if (unit->getType().isResourceDepot())
        Base = unit->getPosition();
  }

  ~BramixUnitLists() override
  {
    // Every agent: an Interceptor or a Scarab is in no unit list of the game's, but its agent
    // would answer for the unit of a later match that gets its address.
    clearUnitAgents();
    // A global that the bunker test sets to 1; left set, it would carry over into the next test's
    // sorting.
    bunkerLoadingActive = 0;
    Match.end();
    // The view belongs to Match, which dies with the fixture, so the global pointer must not
    // outlive it.
    Broodwar = nullptr;
  }

  // A unit placed beside the base, in sight, and the lists refreshed.
  Unit* Place(int player, UnitType type, int dx, bool completed = true)
  {
    // The unit goes 160 pixels, five tiles, below the base centre. Tests that place several units
    // vary dx, such as -64, 0 and 64, to keep them two tiles apart.
    const int id = Match.place(player, type, Base.x() + dx, Base.y() + 160, completed);
    Match.step(1);
    Registry->refresh();
    return Match.unit(Me, id);
  }

  // Match is given pointers to both modules, so they are declared before it: members are destroyed
  // in reverse order and the modules outlive the match.
  Idle MyModule, FoeModule;
  bwsim::TestMatch Match;
  int Me = 0, Foe = 0;
  FakeStrategy Strategy;
  // Each object below takes raw pointers to earlier ones, so the declaration order matters: the
  // registry goes first and the GameState last.
  std::unique_ptr<GameState> State;
  std::unique_ptr<PlayerProfile> Own;
  // Home is built with this variable's address, so it has to stay a member declared ahead of Home.
  int NoGrid = -1;
  std::unique_ptr<PlayerProfileExt> Home;
  std::unique_ptr<EnemyProfile> Enemies;
  std::unique_ptr<UnitListRegistry> Registry;
  Position Base = Positions::None;
};

TEST_F(BramixUnitLists, TheStartUnitsAndTheFields)
{
  Registry->refresh();
  ASSERT_EQ(ownCompletedBuildings.size(), 1u);
  EXPECT_EQ(ownCompletedBuildings[0]->getType(), UnitTypes::Terran_Command_Center);
  EXPECT_EQ(ownWorkers.size(), 4u);
  // Four workers and the Command Center make five, and all five are usable.
  EXPECT_EQ(ownUnits.size(), 5u);
  EXPECT_EQ(ownUsableUnits.size(), 5u);
  EXPECT_TRUE(ownWarUnits.empty());
  // Every field is shown at frame 0; the static ones are every field of the map.
  EXPECT_EQ(mineralFields.size(), Broodwar->getStaticMinerals().size());
  EXPECT_EQ(staticMinerals.size(), Broodwar->getStaticMinerals().size());
  EXPECT_GT(staticMinerals.size(), 8u);
  EXPECT_FALSE(geysers.empty());
  for (Unit* field : mineralFields)
    EXPECT_FALSE(Holds(neutralUnits, field));  // invincible
}

TEST_F(BramixUnitLists, ALockedDownStasisedOrMaelstrommedTankIsOnlyAnOwnUnitUntilFree)
{
  Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 0);
  ASSERT_NE(tank, nullptr);
  EXPECT_TRUE(Holds(ownSiegeTanks, tank));
  EXPECT_TRUE(Holds(ownWarUnits, tank));

  // A reference into the simulated world itself, so the timers are written directly. No frame is
  // played in the loop, so a timer set to 100 is still 100 at the refresh, and each state is
  // tested alone.
  bwsim::UnitStatus& status = Match.world().unit(tank->getID()).status;
  const std::pair<const char*, int*> timers[] = {
      {"lockdown", &status.lockdownTimer}, {"stasis", &status.stasisTimer}, {"maelstrom", &status.maelstromTimer}};
  for (const auto& [name, timer] : timers)
  {
    *timer = 100;
    Registry->refresh();
    EXPECT_TRUE(Holds(ownUnits, tank));
    for (const UnitGroup* list : {&ownUsableUnits, &ownSiegeTanks, &ownWarUnits, &ownBuildings})
      EXPECT_FALSE(Holds(*list, tank)) << name;
    *timer = 0;
  }

  // The timers are zero again, so only the defender role can now keep the tank out of the war
  // units; it stays in the siege tank list.
  setPositionDefender(tank, Base);
  Registry->refresh();
  EXPECT_TRUE(Holds(ownSiegeTanks, tank));
  EXPECT_TRUE(Holds(ownPositionDefenders, tank));
  EXPECT_FALSE(Holds(ownWarUnits, tank));
  // Defenders are released by their exact position: one pixel to the right frees nobody.
  releasePositionDefenders(Position(Base.x() + 1, Base.y()));
  EXPECT_TRUE(isPositionDefender(tank));
  releasePositionDefenders(Base);
  EXPECT_FALSE(isPositionDefender(tank));
}

TEST_F(BramixUnitLists, ABuildingUnderConstructionIsInTheAllStatesListsOnly)
{
  Unit* barracks = Place(Me, UnitTypes::Terran_Barracks, 0, false);
  ASSERT_NE(barracks, nullptr);
  EXPECT_TRUE(Holds(ownUnits, barracks));
  EXPECT_TRUE(Holds(ownBuildings, barracks));
  EXPECT_FALSE(Holds(ownCompletedBuildings, barracks));
  EXPECT_FALSE(Holds(ownUsableUnits, barracks));
}

TEST_F(BramixUnitLists, EnemyWorkersAttackOnlyWhenTheyAreNotProbesOrDrones)
{
  Unit* scv = Place(Foe, UnitTypes::Terran_SCV, -64);
  Unit* probe = Place(Foe, UnitTypes::Protoss_Probe, 0);
  Unit* drone = Place(Foe, UnitTypes::Zerg_Drone, 64);
  // Placed uncompleted, unlike the three workers, and expected in none of the lists checked below.
  Unit* egg = Place(Foe, UnitTypes::Zerg_Zergling, 128, false);
  ASSERT_NE(scv, nullptr);
  for (Unit* worker : {scv, probe, drone})
    EXPECT_TRUE(Holds(enemyUnits, worker)) << worker->getType().getName();
  EXPECT_TRUE(Holds(enemyGroundAttackers, scv));
  EXPECT_FALSE(Holds(enemyGroundAttackers, probe));
  EXPECT_FALSE(Holds(enemyGroundAttackers, drone));
  EXPECT_FALSE(Holds(enemyAirAttackers, scv));
  ASSERT_NE(egg, nullptr);
  for (const UnitGroup* list : {&enemyUnits, &enemyGroundAttackers, &ownUnits, &neutralUnits})
    EXPECT_FALSE(Holds(*list, egg));
}

TEST_F(BramixUnitLists, InterceptorsScarabsAndDisabledEnemiesAttackNobody)
{
  Unit* interceptor = Place(Foe, UnitTypes::Protoss_Interceptor, -64);
  Unit* scarab = Place(Foe, UnitTypes::Protoss_Scarab, 0);
  Unit* hydralisk = Place(Foe, UnitTypes::Zerg_Hydralisk, 64);
  ASSERT_NE(hydralisk, nullptr);
  // Listed against ground and air first, so its absence from both lists later is due to the
  // lockdown alone.
  EXPECT_TRUE(Holds(enemyGroundAttackers, hydralisk));
  EXPECT_TRUE(Holds(enemyAirAttackers, hydralisk));
  Match.world().unit(hydralisk->getID()).status.lockdownTimer = 100;
  Registry->refresh();
  for (Unit* unit : {interceptor, scarab, hydralisk})
  {
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(Holds(enemyUnits, unit)) << unit->getType().getName();
    EXPECT_FALSE(Holds(enemyGroundAttackers, unit)) << unit->getType().getName();
    EXPECT_FALSE(Holds(enemyAirAttackers, unit)) << unit->getType().getName();
  }
}

TEST_F(BramixUnitLists, GhostsAndMarinesWaitingForABunkerAreNoCombatUnits)
{
  Unit* ghost = Place(Me, UnitTypes::Terran_Ghost, 0);
  // Set before the Marine is placed, because Place() refreshes the lists and the checks below read
  // that sorting for both units.
  bunkerLoadingActive = 1;
  Unit* marine = Place(Me, UnitTypes::Terran_Marine, 64);
  for (Unit* unit : {ghost, marine})
  {
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(Holds(ownUnits, unit));
    EXPECT_TRUE(Holds(ownUsableUnits, unit));
    EXPECT_FALSE(Holds(ownWarUnits, unit)) << unit->getType().getName();
  }
  // Bunker loading is still on here, so the Marine returns to the war units although the flag has
  // not changed.
  Strategy.CounterForce = Strategy.Bionic = true;
  Registry->refresh();
  EXPECT_TRUE(Holds(ownWarUnits, ghost));
  EXPECT_TRUE(Holds(ownWarUnits, marine));
}

TEST_F(BramixUnitLists, HelpersBuildGroupsAndAnswerForNull)
{
  Registry->refresh();
  EXPECT_EQ(getGeysers().size(), geysers.size());
  EXPECT_EQ(getAllUnitsOfType(UnitTypes::Terran_SCV).size(), 4u);
  ASSERT_FALSE(ownWorkers.empty());
  EXPECT_EQ(makeUnitGroup(ownWorkers[0]).size(), 1u);
  EXPECT_FALSE(isPositionDefender(nullptr));
  EXPECT_FALSE(hasDefenseAssignment(nullptr));
  // The entry alone counts as an assignment, even with Positions::None as its value.
  defenseAssignments[ownWorkers[0]] = Positions::None;
  EXPECT_TRUE(hasDefenseAssignment(ownWorkers[0]));
  // The map is global and keyed by unit pointer, so an entry left behind could match a unit of a
  // later match.
  defenseAssignments.clear();
}
}  // namespace
