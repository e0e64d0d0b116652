// The enemy profile's records and counts, the enemy war strategy, the requested types and the
// worker producer against the fake game; and the parts of the home that need no terrain.
#include "ProfileFixture.h"
#include "QueueParts.h"

#include "core/RequestedTypes.h"
#include "core/WorkerProducer.h"
#include "production/BaseManager.h"
#include "production/BuildOrderManager.h"
#include "production/ConstructionManager.h"
#include "production/WorkerManager.h"

using namespace BWAPI;

namespace
{
constexpr int OwnArmyKey = 1, EnemyArmyKey = 2;

class BramixEnemyProfile : public ProfileFixture
{
};

TEST_F(BramixEnemyProfile, UnitCountsNamedBuildingCountsAndPositions)
{
  EXPECT_FALSE(Enemies->hasEnemyUnits(UnitTypes::Zerg_Zergling, 0));
  Show(UnitTypes::Zerg_Zergling);
  EXPECT_TRUE(Enemies->hasEnemyUnits(UnitTypes::Zerg_Zergling, 0));
  EXPECT_TRUE(Enemies->hasEnemyUnits(UnitTypes::Zerg_Zergling, 1));
  EXPECT_FALSE(Enemies->hasEnemyUnits(UnitTypes::Zerg_Zergling, 2));
  EXPECT_FALSE(Enemies->hasEnemyUnits(UnitTypes::Zerg_Zergling, -1));
  EXPECT_EQ(Enemies->countEnemyUnits(UnitTypes::Zerg_Zergling), 1);

  // Around (1000, 1000): three defences at exactly 300, a turret and a refinery nearer.
  const Position center(1000, 1000);
  Show(UnitTypes::Terran_Bunker, Position(1300, 1000));
  Show(UnitTypes::Protoss_Photon_Cannon, Position(1000, 1300));
  Show(UnitTypes::Zerg_Sunken_Colony, Position(700, 1000));
  Show(UnitTypes::Terran_Missile_Turret, Position(1100, 1000));
  Show(UnitTypes::Terran_Refinery, Position(1000, 1100));
  EXPECT_EQ(Enemies->countEnemyBuildingsNear(300, center, "enemy_land_attacking_buildings"), 3);
  EXPECT_EQ(Enemies->countEnemyBuildingsNear(299, center, "enemy_land_attacking_buildings"), 0);
  EXPECT_EQ(Enemies->countEnemyBuildingsNear(300, center, "enemy_air_attacking_buildings"), 3);
  EXPECT_EQ(Enemies->countEnemyBuildingsNear(300, center, "enemy_attacking_buildings"), 4);
  EXPECT_EQ(Enemies->countEnemyBuildingsNear(300, center, "enemy_buildings"), 5);
  EXPECT_EQ(Enemies->countEnemyBuildingsNear(300, center, "enemy_safe_buildings"), 1);
  EXPECT_EQ(Enemies->countEnemyBuildingsNear(300, center, "enemy_bunkers"), 0);
  EXPECT_EQ(Enemies->getEnemyBuildingPositions(center, 300, false), std::set<Position>{Position(1100, 1000)});
  EXPECT_EQ(Enemies->getEnemyBuildingPositions(center, 301, true).size(), 4u);
  // A building that is no defence counts only where every building is asked for.
  Show(UnitTypes::Terran_Barracks, Position(1000, 1050));
  EXPECT_EQ(Enemies->getEnemyBuildingPositions(center, 301, true).size(), 4u);
  EXPECT_EQ(Enemies->getEnemyBuildingPositions(center, 301, false).size(), 5u);

  EXPECT_EQ(Enemies->getEnemyUnitRecord(&World.Units.front()).type, UnitTypes::Zerg_Zergling);
  FakeUnit& unseen = World.Add(&World.Foe, UnitTypes::Zerg_Drone);
  EXPECT_EQ(Enemies->getEnemyUnitRecord(&unseen).type, UnitTypes::Unknown);
  EXPECT_TRUE(Enemies->isEnemyUnit(&unseen));
  EXPECT_FALSE(Enemies->isEnemyUnit(&Own(UnitTypes::Terran_SCV)));
  // Going out of sight records an enemy's unit only.
  Enemies->onUnitHide(&unseen);
  EXPECT_EQ(Enemies->getEnemyUnitRecord(&unseen).type, UnitTypes::Zerg_Drone);
  FakeUnit& scv = Own(UnitTypes::Terran_SCV);
  Enemies->onUnitHide(&scv);
  EXPECT_EQ(Enemies->getEnemyUnitRecord(&scv).type, UnitTypes::Unknown);
}

TEST_F(BramixEnemyProfile, TheArmySizeIsAFifthMoreThanTheArmedSupplyAndHeldForTheFrame)
{
  State->frame = 5;
  for (int i = 0; i < 5; ++i)
    Show(UnitTypes::Zerg_Hydralisk);
  Show(UnitTypes::Zerg_Drone);
  Show(UnitTypes::Zerg_Hatchery);
  Show(UnitTypes::Zerg_Defiler);
  EXPECT_EQ(Enemies->getEnemyArmySize(), 14 + 14 * 20 / 100);
  EXPECT_EQ(Enemies->getEnemySupply(), 16);
  Show(UnitTypes::Zerg_Ultralisk);
  EXPECT_EQ(Enemies->getEnemyArmySize(), 16);
  EXPECT_EQ(Enemies->getEnemySupply(), 16);
  State->frame = 6;
  EXPECT_EQ(Enemies->getEnemyArmySize(), 22 + 22 * 20 / 100);
  EXPECT_EQ(Enemies->getEnemySupply(), 24);
  cache->setInt(OwnArmyKey, 32);
  EXPECT_TRUE(Enemies->isOwnArmyLarger());
  // A destroyed unit no longer counts.
  World.Units.back().Exists = false;
  State->onUnitDestroy(&World.Units.back());
  Enemies->onUnitDestroy(&World.Units.back());
  EXPECT_EQ(Enemies->countEnemyUnits(UnitTypes::Zerg_Ultralisk), 0);
  EXPECT_FALSE(Enemies->getEnemyUnitRecord(&World.Units.back()).alive);
}

TEST_F(BramixEnemyProfile, AnAttackIsSafeByTheArmiesAndTheDefencesAtTheTarget)
{
  struct Case
  {
    int supply, own, enemy;
    bool twoAtOnePosition;
    Position target;
    bool safe;
  };
  const Position target(2000, 2000);
  const Case cases[] = {
      {360, 0, 500, false, target, true},          {359, 79, 0, false, Positions::None, false},
      {0, 80, 54, false, Positions::None, false},  {0, 81, 54, false, Positions::None, true},
      {0, 83, 40, false, target, true},            {0, 82, 40, false, target, false},
      {0, 80, 40, true, target, true},             {0, 200, 0, false, Position(3000, 3000), true},
      // One Cannon within 480 of the target: 82 against 50 and 5 more falls short, 83 does not.
      {0, 82, 50, false, Position(2500, 2000), false}, {0, 83, 50, false, Position(2500, 2000), true},
  };
  int frame = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.supply << " " << c.own << " " << c.enemy << " " << c.twoAtOnePosition);
    ProfileFixture::TearDown();
    ProfileFixture::SetUp();
    Show(UnitTypes::Protoss_Photon_Cannon, Position(2100, 2000));
    Show(UnitTypes::Protoss_Photon_Cannon, Position(2000, 2100));
    Show(UnitTypes::Protoss_Photon_Cannon, c.twoAtOnePosition ? Position(2100, 2000) : Position(1900, 2000));
    Show(UnitTypes::Protoss_Pylon, Position(1950, 2000));
    Me.Supply = c.supply;
    At(++frame);
    cache->setInt(OwnArmyKey, c.own);
    cache->setInt(EnemyArmyKey, c.enemy);
    EXPECT_EQ(Enemies->isAttackTargetSafe(c.target), c.safe);
  }
}

TEST_F(BramixEnemyProfile, ThePlayersCountedAndTheMatchupCode)
{
  EXPECT_EQ(Enemies->getAllyCount(), 0);
  EXPECT_EQ(Enemies->getEnemyCount(), 0);
  EXPECT_EQ(Enemies->getMatchupCode(), "tv");
  for (const auto& [race, code] : std::vector<std::pair<Race, std::string>>{
           {Races::Unknown, "tvu"}, {Races::Zerg, "tvz"}, {Races::Random, "tv"}, {Races::Other, "tv"}})
  {
    Enemies->setEnemyRace(race);
    EXPECT_EQ(Enemies->getMatchupCode(), code);
  }
  EXPECT_TRUE(Enemies->getReservedTable().empty());
  // Nothing known and no start location left: no target.
  EXPECT_EQ(Enemies->getAttackTargetPosition(), TilePositions::None);
  Me.Race = Races::Zerg;
  PlayerProfile zerg(State.get());
  EnemyProfile other(State.get(), &zerg, Home.get());
  other.setEnemyRace(Races::Terran);
  EXPECT_EQ(other.getMatchupCode(), "");
  EnemyProfile orphan(State.get(), &zerg, nullptr);
  EXPECT_EQ(TracesWith("Invalid arg passed in calling EnemyProfile()!").size(), 1u);
}

class BramixEnemyWarStrategy : public ProfileFixture
{
protected:
  // At frame 100 with 100 gas: the enemy flyer shown, the building and the units of ours listed.
  void AntiAirScene(UnitType shown, UnitType building, int vultures, int goliaths)
  {
    State->frame = 100;
    Show(shown);
    Me.Gas = 100;
    At(100);
    ownBuildings.push_back(&Own(building));
    for (int i = 0; i < vultures; ++i)
      ownVultures.push_back(&Own(UnitTypes::Terran_Vulture));
    for (int i = 0; i < goliaths; ++i)
      ownAntiAirUnits.push_back(&Own(UnitTypes::Terran_Goliath));
  }
};

TEST_F(BramixEnemyWarStrategy, ARememberedTypeCountsOneFor1920Frames)
{
  FakeUnit& marine = World.Add(&World.Foe, UnitTypes::Terran_Marine);
  enemyUnits.push_back(&marine);
  State->frame = 8;
  Strategy->update();
  EXPECT_EQ(Strategy->getLastSeenFrame(UnitTypes::Terran_Marine), 8);
  enemyUnits.clear();
  State->frame = 8 + 1920;
  EXPECT_EQ(Strategy->getEnemyUnitCount(UnitTypes::Terran_Marine), 1);
  Strategy->update();  // fewer seen, the count stays
  State->frame = 8 + 1921;
  EXPECT_EQ(Strategy->getEnemyUnitCount(UnitTypes::Terran_Marine), 0);
  EXPECT_EQ(Strategy->getEnemyTypes().size(), 17u);
}

// The same count still in sight is believed again, so the type is last seen now.
TEST_F(BramixEnemyWarStrategy, AnEqualCountInSightRestampsTheType)
{
  enemyUnits.push_back(&World.Add(&World.Foe, UnitTypes::Terran_Marine));
  State->frame = 8;
  Strategy->update();
  State->frame = 16;
  Strategy->update();
  EXPECT_EQ(Strategy->getLastSeenFrame(UnitTypes::Terran_Marine), 16);
  EXPECT_EQ(Strategy->getEnemyUnitCount(UnitTypes::Terran_Marine), 1);
}

// A sighting counts a type never counted as one, and leaves a fresher, larger count alone: the
// fewer in sight afterwards are still not believed, so the type stays last seen when counted.
TEST_F(BramixEnemyWarStrategy, ASightingCountsANewTypeAsOneAndKeepsALargerCount)
{
  FakeUnit& goliath = World.Add(&World.Foe, UnitTypes::Terran_Goliath);
  State->frame = 4;
  Strategy->onUnitShow(&goliath);
  EXPECT_EQ(Strategy->getEnemyUnitCount(UnitTypes::Terran_Goliath), 1);

  for (int i = 0; i < 3; ++i)
    enemyUnits.push_back(&World.Add(&World.Foe, UnitTypes::Terran_Marine));
  State->frame = 8;
  Strategy->update();
  enemyUnits = enemyUnits.first(2);
  State->frame = 12;
  Strategy->onUnitShow(enemyUnits[0]);
  State->frame = 16;
  Strategy->update();
  EXPECT_EQ(Strategy->getLastSeenFrame(UnitTypes::Terran_Marine), 8);
}

// Refreshed with nothing in sight once the old count is stale, a type counts none; sighted then,
// a tracked type counts one while the enemy profile knows none of it.
TEST_F(BramixEnemyWarStrategy, ASightingAfterAnEmptyRefreshCountsOne)
{
  State->frame = 1928;
  Strategy->update();
  EXPECT_EQ(Strategy->getEnemyUnitCount(UnitTypes::Terran_Goliath), 0);
  Strategy->onUnitShow(&World.Add(&World.Foe, UnitTypes::Terran_Goliath));
  EXPECT_EQ(Strategy->getEnemyUnitCount(UnitTypes::Terran_Goliath), 1);
  EXPECT_EQ(Strategy->getLastSeenFrame(UnitTypes::Terran_Goliath), 1928);
}

TEST_F(BramixEnemyWarStrategy, TheZerglingRushThreatEndsAtFrame9600)
{
  State->frame = 4000;
  for (int i = 0; i < 6; ++i)
    Show(UnitTypes::Zerg_Zergling);
  State->frame = 9599;
  EXPECT_TRUE(Strategy->isThreatActive(3));
  EXPECT_FALSE(Strategy->isThreatActive(5));
  State->frame = 9600;
  EXPECT_FALSE(Strategy->isThreatActive(3));
}

// The Zergling rush threat: unset, it is off before its end too; a completed Spawning Pool seen
// by frame 3300 sets it, as six Zerglings by 4200 do; one seen later, or five, do not.
TEST_F(BramixEnemyWarStrategy, APoolBy3300OrSixZerglingsBy4200SetTheZerglingRushThreat)
{
  struct Case
  {
    UnitType type;
    int count, frame;
    bool active;
  };
  const Case cases[] = {
      {UnitTypes::Zerg_Spawning_Pool, 0, 100, false},  {UnitTypes::Zerg_Spawning_Pool, 1, 3300, true},
      {UnitTypes::Zerg_Spawning_Pool, 1, 3301, false}, {UnitTypes::Zerg_Zergling, 6, 4200, true},
      {UnitTypes::Zerg_Zergling, 5, 4200, false},      {UnitTypes::Zerg_Hatchery, 1, 100, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.count << " " << c.type.getName() << " at " << c.frame);
    ProfileFixture::TearDown();
    ProfileFixture::SetUp();
    State->frame = c.frame;
    for (int i = 0; i < c.count; ++i)
      Show(c.type);
    EXPECT_EQ(Strategy->isThreatActive(3), c.active);
  }
}

// A remembered count is believed lower once it is older than 1920 frames: the type is then
// last seen at that refresh.
TEST_F(BramixEnemyWarStrategy, AStaleCountIsReplacedAndRestamped)
{
  enemyUnits.push_back(&World.Add(&World.Foe, UnitTypes::Terran_Marine));
  State->frame = 8;
  Strategy->update();
  enemyUnits.clear();
  enemyUnits.push_back(&World.Add(&World.Foe, UnitTypes::Zerg_Overlord));
  State->frame = 8 + 1920;
  Strategy->update();
  EXPECT_EQ(Strategy->getLastSeenFrame(UnitTypes::Terran_Marine), 8);
  State->frame = 8 + 1928;
  Strategy->update();
  EXPECT_EQ(Strategy->getLastSeenFrame(UnitTypes::Terran_Marine), 8 + 1928);
}

TEST_F(BramixEnemyWarStrategy, EarlyRushesByFrame)
{
  struct Case
  {
    UnitType type;
    int frame;
    bool completed, rushing;
  };
  const Case cases[] = {
      {UnitTypes::Zerg_Spawning_Pool, 2050, false, true}, {UnitTypes::Zerg_Spawning_Pool, 2051, false, false},
      {UnitTypes::Zerg_Spawning_Pool, 3000, false, false}, {UnitTypes::Zerg_Spawning_Pool, 3000, true, true},
      {UnitTypes::Zerg_Spawning_Pool, 3300, true, true},  {UnitTypes::Zerg_Spawning_Pool, 3301, true, false},
      {UnitTypes::Protoss_Nexus, 3300, true, true},       {UnitTypes::Protoss_Nexus, 3301, true, false},
      {UnitTypes::Zerg_Zergling, 4200, false, false},
  };
  for (const Case& c : cases)
  {
    State->frame = c.frame;
    EXPECT_EQ(Strategy->isEnemyRushing(c.type, c.completed), c.rushing) << c.type.getName() << " " << c.frame;
  }
  State->frame = 5800;
  for (int i = 0; i < 3; ++i)
    Show(UnitTypes::Protoss_Zealot);
  EXPECT_TRUE(Strategy->isEnemyRushing(UnitTypes::Protoss_Zealot, false));
  State->frame = 5801;
  EXPECT_FALSE(Strategy->isEnemyRushing(UnitTypes::Protoss_Zealot, false));

  // Two Gateways without a Cybernetics Core up to frame 8000; with an Assimilator it takes three.
  Show(UnitTypes::Protoss_Gateway);
  Show(UnitTypes::Protoss_Gateway);
  State->frame = 8000;
  Strategy->update();
  EXPECT_TRUE(Strategy->isEnemyRushing(UnitTypes::Protoss_Gateway, false));
  State->frame = 8001;
  EXPECT_FALSE(Strategy->isEnemyRushing(UnitTypes::Protoss_Gateway, false));
  State->frame = 7900;
  Show(UnitTypes::Protoss_Assimilator);
  Strategy->update();
  EXPECT_FALSE(Strategy->isEnemyRushing(UnitTypes::Protoss_Gateway, false));
  Show(UnitTypes::Protoss_Gateway);
  EXPECT_TRUE(Strategy->isEnemyRushing(UnitTypes::Protoss_Gateway, false));
  Show(UnitTypes::Protoss_Cybernetics_Core);
  Strategy->update();
  EXPECT_FALSE(Strategy->isEnemyRushing(UnitTypes::Protoss_Gateway, false));

  // Lurkers: one is no rush, two up to frame 11000, three up to 14800.
  struct LurkerCase
  {
    int lurkers, frame;
    bool rushing;
  };
  const LurkerCase lurkerCases[] = {{1, 11000, false}, {2, 11000, true}, {2, 11001, false}, {3, 14800, true},
                                    {3, 14801, false}};
  int lurkers = 0;
  for (const LurkerCase& c : lurkerCases)
  {
    for (; lurkers < c.lurkers; ++lurkers)
      Show(UnitTypes::Zerg_Lurker);
    State->frame = c.frame;
    EXPECT_EQ(Strategy->isEnemyRushing(UnitTypes::Zerg_Lurker, false), c.rushing) << c.lurkers << " at " << c.frame;
  }
}

// Zealots count as seen when a Gateway is sighted once the Gateways make a rush, not when
// anything else is.
TEST_F(BramixEnemyWarStrategy, ASightedGatewayOfARushMarksZealotsSeen)
{
  State->frame = 100;
  Show(UnitTypes::Protoss_Gateway);
  EXPECT_EQ(Strategy->getLastSeenFrame(UnitTypes::Protoss_Zealot), 0);
  Show(UnitTypes::Protoss_Gateway);
  EXPECT_EQ(Strategy->getLastSeenFrame(UnitTypes::Protoss_Zealot), 100);
  State->frame = 200;
  Show(UnitTypes::Protoss_Probe);
  EXPECT_EQ(Strategy->getLastSeenFrame(UnitTypes::Protoss_Zealot), 100);
  Show(UnitTypes::Protoss_Gateway);
  EXPECT_EQ(Strategy->getLastSeenFrame(UnitTypes::Protoss_Zealot), 200);
}

TEST_F(BramixEnemyWarStrategy, AMutaliskAfterFrame17000IsAnAirThreatOf3)
{
  State->frame = 17001;
  Show(UnitTypes::Zerg_Mutalisk);
  EXPECT_EQ(Strategy->getAirThreatLevel(), 3);
  EnemyWarManagerStrategy early(State.get(), Enemies.get());
  State->frame = 17000;
  FakeUnit& mutalisk = World.Add(&World.Foe, UnitTypes::Zerg_Mutalisk);
  early.onUnitShow(&mutalisk);
  EXPECT_EQ(early.getAirThreatLevel(), 4);
  EXPECT_EQ(early.getEnemyAirArmyCount(), 1);
}

TEST_F(BramixEnemyWarStrategy, TheCloakThreatIs3ByDarkTemplarAnd4ByAnArbiterAndNeverFalls)
{
  State->frame = 100;
  Show(UnitTypes::Protoss_Zealot);
  EXPECT_EQ(Strategy->getCloakThreatLevel(), 0);
  Show(UnitTypes::Protoss_Dark_Templar);
  EXPECT_EQ(Strategy->getCloakThreatLevel(), 3);
  Show(UnitTypes::Protoss_Arbiter);
  EXPECT_EQ(Strategy->getCloakThreatLevel(), 4);
  Show(UnitTypes::Protoss_Dark_Templar);
  EXPECT_EQ(Strategy->getCloakThreatLevel(), 4);
}

TEST_F(BramixEnemyWarStrategy, ATemplarArchivesCancelsTheExpansionUntilFrame8000)
{
  for (int frame : {8000, 9000})
  {
    ProfileFixture::TearDown();
    ProfileFixture::SetUp();
    WorkerManager workers(nullptr, State.get(), Home.get(), nullptr);
    QueueParts parts(State.get(), Profile.get(), Resources.get(), Home.get(), Enemies.get(), Strategy.get(), &workers);
    BuildOrderManager& queue = parts.Queue;
    queue.build(2, UnitTypes::Terran_Command_Center, 70, TilePositions::None);
    State->frame = frame;
    Show(UnitTypes::Protoss_Templar_Archives);
    EXPECT_EQ(Strategy->getCloakThreatLevel(), 3);
    EXPECT_EQ(Strategy->getLastSeenFrame(UnitTypes::Protoss_Dark_Templar), frame);
    EXPECT_EQ(queue.getPlannedCount(UnitTypes::Terran_Command_Center, 0), frame == 8000 ? 0 : 2) << frame;
    EXPECT_EQ(State->expansionFrame, frame == 8000 ? 0 : 13000) << frame;
  }
}

TEST_F(BramixEnemyWarStrategy, MoreAntiAirIsNeededUpToFourUnitsAgainstAnAirThreatOf3)
{
  AntiAirScene(UnitTypes::Zerg_Scourge, UnitTypes::Terran_Armory, 2, 4);
  ASSERT_EQ(Strategy->getAirThreatLevel(), 3);
  EXPECT_TRUE(Strategy->needsAntiAir(92));
  ownAntiAirUnits.push_back(&Own(UnitTypes::Terran_Goliath));
  EXPECT_FALSE(Strategy->needsAntiAir(92));
  // Six Siege Tanks, not five, want up to twelve; past twelve, more only while the armed flyers
  // seen, counted 1.3 times, outweigh the anti-air.
  for (int i = 0; i < 5; ++i)
    ownSiegeTanks.push_back(&Own(UnitTypes::Terran_Siege_Tank_Tank_Mode));
  EXPECT_FALSE(Strategy->needsAntiAir(94));
  ownSiegeTanks.push_back(&Own(UnitTypes::Terran_Siege_Tank_Tank_Mode));
  EXPECT_TRUE(Strategy->needsAntiAir(94));
  for (int i = 0; i < 7; ++i)
    ownAntiAirUnits.push_back(&Own(UnitTypes::Terran_Goliath));
  EXPECT_TRUE(Strategy->needsAntiAir(94));
  ownAntiAirUnits.push_back(&Own(UnitTypes::Terran_Goliath));
  EXPECT_FALSE(Strategy->needsAntiAir(94));
  // Thirteen Goliaths are 52 supply: ten Mutalisks (40, counted 52) do not outweigh them, eleven do.
  // An unarmed flyer or an armed ground unit beside them, either enough to tip it, counts for nothing.
  for (int i = 0; i < 10; ++i)
    enemyUnits.push_back(&World.Add(&World.Foe, UnitTypes::Zerg_Mutalisk));
  EXPECT_FALSE(Strategy->needsAntiAir(94));
  for (UnitType uncounted : {UnitTypes::Terran_Science_Vessel, UnitTypes::Zerg_Hydralisk})
  {
    enemyUnits.push_back(&World.Add(&World.Foe, uncounted));
    EXPECT_FALSE(Strategy->needsAntiAir(94)) << uncounted.getName();
  }
  enemyUnits.push_back(&World.Add(&World.Foe, UnitTypes::Zerg_Mutalisk));
  EXPECT_TRUE(Strategy->needsAntiAir(94));
  enemyUnits.clear();
  Me.Gas = 99;
  At(101);
  ownAntiAirUnits.clear();
  EXPECT_FALSE(Strategy->needsAntiAir(92));
}

// Against an air threat of 4, three mech units already want up to twelve anti-air; an Armory
// or a Control Tower must stand.
TEST_F(BramixEnemyWarStrategy, AgainstAnAirThreatOf4ThreeMechUnitsWantUpToTwelveAntiAir)
{
  AntiAirScene(UnitTypes::Protoss_Carrier, UnitTypes::Terran_Control_Tower, 2, 5);
  ASSERT_EQ(Strategy->getAirThreatLevel(), 4);
  EXPECT_FALSE(Strategy->needsAntiAir(92));
  ownVultures.push_back(&Own(UnitTypes::Terran_Vulture));
  EXPECT_TRUE(Strategy->needsAntiAir(92));
  EXPECT_FALSE(Strategy->needsAntiAir(94)) << "no Siege Tanks";
  ownBuildings.clear();
  ownBuildings.push_back(&Own(UnitTypes::Terran_Barracks));
  EXPECT_FALSE(Strategy->needsAntiAir(92));
}

// Below an air threat of 3 no anti-air is asked for, whatever else holds.
TEST_F(BramixEnemyWarStrategy, AnAirThreatOf2AsksForNoAntiAir)
{
  AntiAirScene(UnitTypes::Protoss_Corsair, UnitTypes::Terran_Armory, 6, 0);
  ASSERT_EQ(Strategy->getAirThreatLevel(), 2);
  EXPECT_FALSE(Strategy->needsAntiAir(92));
  Show(UnitTypes::Zerg_Scourge);
  EXPECT_TRUE(Strategy->needsAntiAir(92));
}

class BramixRequestedTypes : public ProfileFixture
{
};

TEST_F(BramixRequestedTypes, APurchaseWaitsForARecentExpansionNotYetStarted)
{
  // With no expansion queued nothing is saved for; the cases with one queued stand on a real
  // map (BramixProducers.TheSavingGateHolds...).
  ConstructionManager construction(nullptr, State.get(), Home.get(), nullptr);
  RequestedTypes requested(State.get(), Resources.get(), Enemies.get(), Profile.get(), &construction,
                           Strategy.get());
  Me.Minerals = 1100;
  State->lastExpansionFrame = 5000;
  At(5100);
  EXPECT_FALSE(requested.shouldSaveForExpansion(800));

  EXPECT_FALSE(requested.isUnitTypeRequested(UnitTypes::Terran_Ghost));
  requested.markUnitTypeRequested(UnitTypes::Terran_Ghost, true);
  EXPECT_TRUE(requested.isUnitTypeRequested(UnitTypes::Terran_Ghost));
  requested.markUnitTypeRequested(UnitTypes::Terran_Ghost, false);
  EXPECT_FALSE(requested.isUnitTypeRequested(UnitTypes::Terran_Ghost));
  requested.markTechTypeRequested(TechTypes::Lockdown);
  requested.markUpgradeTypeRequested(UpgradeTypes::Ocular_Implants);
  EXPECT_TRUE(requested.isTechTypeRequested(TechTypes::Lockdown));
  EXPECT_FALSE(requested.isTechTypeRequested(TechTypes::Irradiate));
  EXPECT_TRUE(requested.isUpgradeTypeRequested(UpgradeTypes::Ocular_Implants));
}

class BramixWorkerProducer : public ProfileFixture
{
protected:
  void SetUp() override
  {
    ProfileFixture::SetUp();
    Bases = std::make_unique<BaseManager>(State.get(), nullptr, nullptr);
    Workers = std::make_unique<WorkerManager>(nullptr, State.get(), Home.get(), Bases.get());
    Parts = std::make_unique<QueueParts>(State.get(), Profile.get(), Resources.get(), Home.get(), Enemies.get(),
                                         Strategy.get(), Workers.get());
    Queue = &Parts->Queue;
    Producer = std::make_unique<WorkerProducer>(State.get(), Resources.get(), Bases.get(), Workers.get(), Queue);
  }

  void TearDown() override
  {
    Producer.reset();
    Parts.reset();
    ProfileFixture::TearDown();
  }

  // The wanted total of SCVs at the priority; 0 when none is filed.
  int Scvs(int priority)
  {
    const auto level = Queue->items.find(priority);
    if (level == Queue->items.end())
      return 0;
    const auto& byType = level->second.units[UnitTypes::Terran_Command_Center];
    const auto item = byType.find(UnitTypes::Terran_SCV);
    return item == byType.end() ? 0 : item->second.absoluteCount;
  }

  std::unique_ptr<BaseManager> Bases;
  std::unique_ptr<WorkerManager> Workers;
  std::unique_ptr<QueueParts> Parts;
  BuildOrderManager* Queue = nullptr;
  std::unique_ptr<WorkerProducer> Producer;
};

TEST_F(BramixWorkerProducer, TheAutomaticRuleKeepsATotalByTheBasesFromItsStartFrame)
{
  struct Case
  {
    int frame, minerals, bases, planned;
  };
  const Case cases[] = {
      {12000, 2500, 4, 32}, {12000, 2400, 2, 32}, {12000, 2399, 2, 50}, {12120, 0, 3, 75},
      {12000, 0, 1, 32},    {11880, 5000, 3, 0},  {12060, 0, 3, 0},
  };
  for (const Case& c : cases)
  {
    Queue->items.clear();
    Me.Minerals = c.minerals;
    At(c.frame);
    Bases->baseCount = c.bases;
    Producer->onFrame();
    EXPECT_EQ(Queue->getPlannedCount(UnitTypes::Terran_SCV, 0), c.planned) << c.frame << " " << c.minerals;
    if (c.planned > 0)
    {
      EXPECT_EQ(Scvs(65), c.planned);
    }
  }
  EXPECT_EQ(Producer->getName(), "Common Manager");
}

TEST_F(BramixWorkerProducer, TheTopUpRuleRunsEvery480FramesOnlyWhenEnabled)
{
  State->autoMaintainWorkerCountStartTime = 100000;
  Workers->wantedWorkerCount = 20;
  Producer->setPriority(40);
  State->frame = 480;
  Producer->onFrame();
  EXPECT_TRUE(Queue->items.empty());
  Producer->enable();
  State->frame = 240;
  Producer->onFrame();
  EXPECT_TRUE(Queue->items.empty());
  State->frame = 480;
  Producer->onFrame();
  EXPECT_EQ(Scvs(40), 20);
  // Planned enough already: nothing more.
  Queue->build(25, UnitTypes::Terran_SCV, 40, TilePositions::None);
  State->frame = 960;
  Producer->onFrame();
  EXPECT_EQ(Scvs(40), 25);
  Producer->disable();
  Queue->items.clear();
  State->frame = 1440;
  Producer->onFrame();
  EXPECT_TRUE(Queue->items.empty());
}

class BramixHome : public ProfileFixture
{
};

TEST_F(BramixHome, TheHomeByTheDepotAndTheBuildLocationRecomputedEvery240Frames)
{
  Me.Start = TilePosition(7, 9);
  State->frame = 100;
  EXPECT_EQ(Home->findBuildLocation(false), TilePosition(0, 0));
  FakeUnit& depot = Own(UnitTypes::Terran_Command_Center, Position(1000, 800));
  ownUsableUnits.push_back(&Own(UnitTypes::Terran_Barracks, Position(500, 500)));
  ownUsableUnits.push_back(&depot);
  Home->refreshHome();
  EXPECT_EQ(Home->getHomePosition(), Position(1096, 896));
  EXPECT_EQ(Home->getHomeTilePosition(), TilePosition(34, 28));
  EXPECT_EQ(State->defensePosition, Position(1096, 896));
  EXPECT_EQ(Home->getMineralLinePosition(), Position(1096, 896));  // no start location
  EXPECT_EQ(Home->getNaturalExpansion(), nullptr);
  EXPECT_EQ(Home->findBuildLocation(false), TilePosition(31, 25));

  // The depot gone, no other and no completed building: no home, and the start tile seeds.
  depot.Exists = false;
  ownUsableUnits.clear();
  Home->refreshHome();
  EXPECT_EQ(Home->getHomePosition(), Positions::None);
  EXPECT_EQ(Home->getHomeTilePosition(), TilePositions::None);
  EXPECT_EQ(Home->getHomeRegion(), nullptr);
  State->frame = 339;
  EXPECT_EQ(Home->findBuildLocation(false), TilePosition(31, 25));
  State->frame = 340;
  EXPECT_EQ(Home->findBuildLocation(false), TilePosition(7, 9));
  EXPECT_FALSE(Home->isNearbyExpansion(nullptr));
  EXPECT_FALSE(Home->isBaseInHomeRegion(nullptr));

  // The last completed building stands in for a depot.
  ownCompletedBuildings.push_back(&Own(UnitTypes::Terran_Supply_Depot, Position(320, 640)));
  ownCompletedBuildings.push_back(&Own(UnitTypes::Terran_Bunker, Position(640, 320)));
  Home->refreshHome();
  EXPECT_EQ(Home->getHomePosition(), Position(640, 320));
  EXPECT_EQ(Home->findBuildLocation(false), TilePosition(17, 7));
  // Without a depot the home is looked for again at every refresh: a depot found takes over.
  FakeUnit& taken = Own(UnitTypes::Terran_Command_Center, Position(1600, 1600));
  ownUsableUnits.push_back(&taken);
  Home->refreshHome();
  EXPECT_EQ(Home->getHomePosition(), Position(1696, 1696));

  // A home depot standing is kept though another depot comes first; gone, that one takes over.
  ownUsableUnits.clear();
  ownUsableUnits.push_back(&Own(UnitTypes::Terran_Command_Center, Position(2000, 400)));
  ownUsableUnits.push_back(&taken);
  Home->refreshHome();
  EXPECT_EQ(Home->getHomePosition(), Position(1696, 1696));
  taken.Exists = false;
  Home->refreshHome();
  EXPECT_EQ(Home->getHomePosition(), Position(2096, 496));
}
}  // namespace
