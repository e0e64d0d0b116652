// The module's profiles in simulated matches on the shipped maps: the home, its natural
// expansion and chokepoint on every start location, the players counted, the enemy bases and
// start locations, and the attack target.
#include "core/BramixAIModule.h"
#include "core/Chat.h"
#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/WarManager.h"
#include "production/BaseManager.h"
#include "production/BorderManager.h"
#include "production/BuildOrderManager.h"

#include "IdleOpponent.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWTA.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>

using namespace BWAPI;

namespace
{
TilePosition toTile(Position position)
{
  return TilePosition(position.x() / 32, position.y() / 32);
}

// One match with the module as one of its players, in a folder of its own that holds a
// settings file, so the module does its frame work.
class Scene
{
public:
  Scene(const std::string& map, std::vector<bwsim::PlayerSetup> players, int me, uint32_t seed = 1)
      : Match(bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/" + map + ".map")), seed),
        Me(me)
  {
    // A parameterised test's name holds a '/': one folder, so that removing it leaves nothing behind.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    Folder = std::filesystem::temp_directory_path() / ("bramix_scene_" + std::to_string(::getpid()) + "_" + test);
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "bwapi-data/AI/bramix_2_26/settings");
    std::filesystem::create_directories(Folder / "bwapi-data/BWTA");
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    std::ofstream("bwapi-data/AI/bramix_2_26/settings/common.txt") << "autoMaintainWorkerCountStartTime 12000\n";
    // What an earlier match of this process left in the module's globals.
    staticMinerals.clear();
    mapCenterWalkable = Positions::Invalid;
    allyChat = nullptr;
    for (std::size_t i = 0; i < players.size(); ++i)
    {
      Match.addPlayer(players[i]);
      if (static_cast<int>(i) == me)
        Match.setModule(Match.world().playerCount() - 1, [this](Game* game) {
          Broodwar = game;
          Module = std::make_unique<bramixAIModule>();
          return Module.get();
        });
      else
        Match.setModule(static_cast<int>(i), &Others);
    }
    Match.start();
  }

  ~Scene()
  {
    for (int id = 0; id < Match.world().unitCount(); ++id)
      if (Unit* unit = Match.unit(Me, id))
        eraseUnitAgent(unit);
    Match.end();
    Module.reset();
    staticMinerals.clear();
    Broodwar = nullptr;
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Folder);
  }

  // The own start depot.
  Unit* Depot()
  {
    for (Unit* unit : Match.view(Me).self()->getUnits())
      if (unit->getType().isResourceDepot())
        return unit;
    return nullptr;
  }

  // A unit of the player placed at the pixel, seen by the module from the next frame on.
  int Place(int player, UnitType type, Position at)
  {
    return Match.place(player, type, at.x(), at.y(), true);
  }

  void StepTo(int frame)
  {
    while (gameState->frame < frame)
      Match.step(1);
  }

  Idle Others;
  std::unique_ptr<bramixAIModule> Module;
  bwsim::TestMatch Match;
  int Me;
  std::filesystem::path Folder, Previous;
};

bwsim::PlayerSetup ScenePlayer(const char* name, Race race, int team = -1)
{
  bwsim::PlayerSetup setup;
  setup.name = name;
  setup.race = race;
  setup.team = team;
  return setup;
}

// The ground distance the terrain analysis gives, as the cache keeps it.
int groundDistance(TilePosition a, TilePosition b)
{
  return static_cast<int>(BWTA::getGroundDistance(a, b));
}

TEST(BramixProfiles, OnEveryMapAndStartTheHomeItsNaturalAndItsChokepoint)
{
  for (const char* map : {"Crossing", "Quadrant", "Alliance", "Outpost"})
  {
    const std::size_t starts =
        bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/" + map + ".map")).starts.size();
    int withoutNatural = 0;
    for (std::size_t me = 0; me < starts; ++me)
    {
      SCOPED_TRACE(::testing::Message() << map << " start " << me);
      std::vector<bwsim::PlayerSetup> players;
      for (std::size_t i = 0; i < starts; ++i)
        players.push_back(ScenePlayer(i == me ? "me" : "other", i == me ? Races::Terran : Races::Zerg));
      Scene scene(map, players, static_cast<int>(me));
      Unit* depot = scene.Depot();
      ASSERT_NE(depot, nullptr);
      const Position home = depot->getPosition() + Position(96, 96);
      EXPECT_EQ(playerProfileExt->getHomePosition(), home);
      EXPECT_EQ(playerProfileExt->getHomeTilePosition(), toTile(home));
      EXPECT_EQ(playerProfileExt->getHomeRegion(), BWTA::getRegion(toTile(home)));
      // The nearest at the start; the defense manager moves it to the natural's while the
      // build order's early expansion is due.
      BWTA::Chokepoint* homeChoke = playerProfileExt->getHomeChokepoint();
      EXPECT_TRUE(homeChoke == BWTA::getNearestChokepoint(toTile(home)) ||
                  (homeChoke != nullptr && homeChoke == playerProfileExt->getNaturalChokepoint()));
      EXPECT_EQ(playerProfileExt->findBuildLocation(false), toTile(home) - TilePosition(3, 3));
      EXPECT_EQ(gameState->defensePosition, home);

      BWTA::BaseLocation* start = playerProfileExt->getStartLocation();
      ASSERT_NE(start, nullptr);
      EXPECT_EQ(start->getTilePosition(), depot->getTilePosition());
      UnitGroup fields;
      for (Unit* field : Broodwar->getStaticMinerals())
        if (field->getPosition().getApproxDistance(start->getPosition()) <= 300)
          fields.push_back(field);
      ASSERT_FALSE(fields.empty());
      const Position minerals = fields.getCenter();
      EXPECT_EQ(playerProfileExt->getMineralLinePosition(),
                Position((home.x() + minerals.x()) / 2, (home.y() + minerals.y()) / 2));

      BWTA::BaseLocation* natural = nullptr;
      int best = 1792;
      for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
      {
        const int d = groundDistance(start->getTilePosition(), base->getTilePosition());
        if (base != start && d > 0 && d < best)
        {
          natural = base;
          best = d;
        }
      }
      EXPECT_EQ(playerProfileExt->getNaturalExpansion(), natural);
      if (natural == nullptr)
      {
        ++withoutNatural;
        EXPECT_EQ(playerProfileExt->getNaturalChokepoint(), nullptr);
        continue;
      }
      BWTA::Chokepoint* chokepoint = nullptr;
      best = 9999999;
      const TilePosition center = toTile(getMapCenterWalkable());
      for (BWTA::Chokepoint* candidate : natural->getRegion()->getChokepoints())
      {
        const int d = groundDistance(center, toTile(candidate->getCenter()));
        if (d > 0 && d < best)
        {
          chokepoint = candidate;
          best = d;
        }
      }
      EXPECT_NE(chokepoint, nullptr);
      EXPECT_EQ(playerProfileExt->getNaturalChokepoint(), chokepoint);
      EXPECT_FALSE(playerProfileExt->isNearbyExpansion(start));
      EXPECT_TRUE(playerProfileExt->isNearbyExpansion(natural) ||
                  natural->getRegion() == playerProfileExt->getHomeRegion());
    }
    // Only Outpost's east main has no base within reach.
    EXPECT_EQ(withoutNatural, std::string(map) == "Outpost" ? 1 : 0) << map;
  }
}

TEST(BramixProfiles, AGroundDistanceOf0MinusOneOr1792MakesNoNaturalAnd1792IsStillNearby)
{
  Scene scene("Quadrant", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Zerg)}, 0);
  BWTA::BaseLocation* start = playerProfileExt->getStartLocation();
  ASSERT_NE(start, nullptr);
  std::vector<BWTA::BaseLocation*> others;
  for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
    if (base != start && base->getRegion() != playerProfileExt->getHomeRegion())
      others.push_back(base);
  ASSERT_GE(others.size(), 4u);
  const TilePosition from = start->getTilePosition(), home = playerProfileExt->getHomeTilePosition();
  auto& fromStart = groundDistanceCache->distances[from];
  for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
    fromStart[base->getTilePosition()] = 5000;
  fromStart[others[0]->getTilePosition()] = 0;
  fromStart[others[1]->getTilePosition()] = -1;
  fromStart[others[2]->getTilePosition()] = 1792;
  fromStart[others[3]->getTilePosition()] = 1791;
  // A profile of its own finds the home again with these distances.
  int grid = -1;
  PlayerProfileExt fresh(&grid, playerProfile);
  fresh.setStartLocation(start);
  fresh.refreshHome();
  EXPECT_EQ(fresh.getNaturalExpansion(), others[3]);
  fromStart[others[3]->getTilePosition()] = 5000;
  PlayerProfileExt none(&grid, playerProfile);
  none.setStartLocation(start);
  none.refreshHome();
  EXPECT_EQ(none.getNaturalExpansion(), nullptr);
  EXPECT_EQ(none.getNaturalChokepoint(), nullptr);

  auto& fromHome = groundDistanceCache->distances[home];
  fromHome[others[0]->getTilePosition()] = 1792;
  fromHome[others[1]->getTilePosition()] = 1793;
  fromHome[others[2]->getTilePosition()] = -1;
  EXPECT_TRUE(playerProfileExt->isNearbyExpansion(others[0]));
  EXPECT_FALSE(playerProfileExt->isNearbyExpansion(others[1]));
  EXPECT_TRUE(playerProfileExt->isNearbyExpansion(others[2]));
  EXPECT_FALSE(playerProfileExt->isNearbyExpansion(start));
  EXPECT_TRUE(playerProfileExt->isBaseInHomeRegion(start));
}
}  // namespace

namespace
{
TEST(BramixProfiles, AnObserverCountsNeitherWayAndWithoutAlliesAllyChatIsOff)
{
  bwsim::PlayerSetup observer = ScenePlayer("observer", Races::Terran);
  observer.observer = true;
  Scene scene("Crossing", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Zerg), observer}, 0);
  EXPECT_EQ(enemyProfile->getEnemyCount(), 1);
  EXPECT_EQ(enemyProfile->getAllyCount(), 0);
  EXPECT_FALSE(allyChat->on);
  EXPECT_EQ(enemyProfile->getMatchupCode(), "tvz");
  EXPECT_EQ(enemyProfile->getEnemyPlayer(), Broodwar->enemy());
}

TEST(BramixProfiles, TwoAgainstTwoOnAllianceCountsTheAllyAndTheEnemies)
{
  Scene scene("Alliance",
              {ScenePlayer("me", Races::Terran, 1), ScenePlayer("ally", Races::Protoss, 1), ScenePlayer("enemy", Races::Zerg, 2),
               ScenePlayer("enemy", Races::Zerg, 2)},
              0);
  EXPECT_EQ(enemyProfile->getAllyCount(), 1);
  EXPECT_TRUE(enemyProfile->hasAllies());
  EXPECT_TRUE(allyChat->on);
  EXPECT_EQ(enemyProfile->getEnemyCount(), 2);
  EXPECT_EQ(enemyProfile->getMatchupCode(), "tvMany");
}

TEST(BramixProfiles, ARandomOpponentReadsUnknownUntilItsRaceShows)
{
  Scene scene("Crossing", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Random)}, 0);
  EXPECT_EQ(enemyProfile->getMatchupCode(), "tvu");
  const Race race = scene.Match.world().player(1).race;
  const std::string letter = race == Races::Zerg ? "z" : race == Races::Terran ? "t" : "p";
  scene.StepTo(24);
  EXPECT_EQ(enemyProfile->getMatchupCode(), "tvu");
  scene.Place(1, race.getWorker(), scene.Depot()->getPosition() + Position(0, 160));
  scene.StepTo(30);
  EXPECT_EQ(enemyProfile->getEnemyRace(), race);
  EXPECT_EQ(enemyProfile->getMatchupCode(), "tv" + letter);
}

// The enemy's start depot in sight of an own unit placed beside it.
Unit* SeeEnemyDepot(Scene& scene, int enemy)
{
  for (int id = 0; id < scene.Match.world().unitCount(); ++id)
  {
    const bwsim::UnitState& state = scene.Match.world().unit(id);
    if (state.player == enemy && state.type.isResourceDepot())
    {
      scene.Place(scene.Me, UnitTypes::Terran_Science_Vessel, Position(state.x(), state.y() + 96));
      scene.StepTo(gameState->frame + 2);
      return scene.Match.unit(scene.Me, id);
    }
  }
  return nullptr;
}

TEST(BramixProfiles, TheFirstEnemyDepotAtAStartEndsTheEarlyScoutAndASecondOneChangesNothing)
{
  Scene scene("Crossing", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Zerg)}, 0);
  EXPECT_EQ(enemyProfile->getPossibleEnemyStartLocations().size(), 1u);
  EXPECT_TRUE(enemyProfile->isEnemyStartLocationUncertain());
  EXPECT_TRUE(gameState->earlyScout);
  scene.StepTo(100);
  Unit* hatchery = SeeEnemyDepot(scene, 1);
  ASSERT_NE(hatchery, nullptr);
  const int seenAt = gameState->frame;
  ASSERT_EQ(enemyProfile->getEnemyBaseLocations().size(), 1u);
  BWTA::BaseLocation* base = *enemyProfile->getEnemyBaseLocations().begin();
  EXPECT_EQ(base, BWTA::getNearestBaseLocation(hatchery->getTilePosition()));
  EXPECT_FALSE(gameState->earlyScout);
  const int stamped = baseManager->lastSeenFrame[base];
  EXPECT_GE(stamped, seenAt - 2);

  scene.StepTo(200);
  scene.Place(1, UnitTypes::Zerg_Hatchery, hatchery->getPosition() + Position(0, 160));
  scene.StepTo(210);
  EXPECT_EQ(enemyProfile->getEnemyBaseLocations().size(), 1u);
  // Kept in sight, the location is stamped by the base manager's look every 4 frames only.
  EXPECT_GE(baseManager->lastSeenFrame[base], stamped);
  EXPECT_EQ(baseManager->lastSeenFrame[base], gameState->frame / 4 * 4);
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), toTile(hatchery->getPosition()));
  EXPECT_EQ(enemyProfile->getEnemyStartLocation(), toTile(hatchery->getPosition()));
  EXPECT_FALSE(enemyProfile->isEnemyStartLocationUncertain());
  // The frame's first step, the border, has taken the known base in.
  EXPECT_EQ(borderManager->enemyBaseLocations, enemyProfile->getEnemyBaseLocations());
}

TEST(BramixProfiles, FromFrame2500AtMostOneVisibleEmptyStartLocationGoesEvery24Frames)
{
  Scene scene("Quadrant", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Zerg)}, 0);
  const std::set<TilePosition> possible = enemyProfile->getPossibleEnemyStartLocations();
  ASSERT_EQ(possible.size(), 3u);
  EXPECT_EQ(possible.count(scene.Depot()->getTilePosition()), 0u);
  const bwsim::PlayerState& enemy = scene.Match.world().player(1);
  const TilePosition enemyStart(enemy.startX, enemy.startY);
  // Watchers that stay put: the micro manager sends idle Science Vessels after the army.
  for (TilePosition start : possible)
    scene.Place(0, UnitTypes::Terran_Missile_Turret, Position(start.x() * 32 + 64, start.y() * 32 + 48));
  scene.StepTo(2519);
  EXPECT_EQ(enemyProfile->getPossibleEnemyStartLocations().size(), 3u);
  scene.StepTo(2520);
  EXPECT_EQ(enemyProfile->getPossibleEnemyStartLocations().size(), 2u);
  scene.StepTo(2543);
  EXPECT_EQ(enemyProfile->getPossibleEnemyStartLocations().size(), 2u);
  scene.StepTo(2544);
  EXPECT_EQ(enemyProfile->getPossibleEnemyStartLocations(), std::set<TilePosition>{enemyStart});
  scene.StepTo(2600);
  EXPECT_EQ(enemyProfile->getPossibleEnemyStartLocations(), std::set<TilePosition>{enemyStart});
}
}  // namespace

namespace
{
class BramixAttackTarget : public ::testing::Test
{
protected:
  BramixAttackTarget() : scene("Quadrant", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Zerg)}, 0)
  {
    scene.StepTo(24);
    war = dynamic_cast<WarManager*>(warManager);
  }

  // An enemy Hatchery on the base location, in sight of an own unit, recorded.
  Unit* Depot(BWTA::BaseLocation* base)
  {
    const int id = scene.Place(1, UnitTypes::Zerg_Hatchery, base->getPosition());
    scene.Place(0, UnitTypes::Terran_Science_Vessel, base->getPosition() + Position(0, 96));
    scene.StepTo(gameState->frame + 2);
    return scene.Match.unit(0, id);
  }

  void Distance(Unit* depot, int distance)
  {
    groundDistanceCache->distances[playerProfileExt->getHomeTilePosition()][toTile(depot->getPosition())] = distance;
  }

  // The next frame that is no multiple of 12.
  void OffCheck()
  {
    scene.StepTo(gameState->frame + 1);
    if (gameState->frame % 12 == 0)
      scene.StepTo(gameState->frame + 1);
  }

  // The base locations that are no start locations, in the terrain analysis' order.
  static std::vector<BWTA::BaseLocation*> FreeBases()
  {
    std::vector<BWTA::BaseLocation*> free;
    for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
      if (!base->isStartLocation())
        free.push_back(base);
    return free;
  }

  // An enemy Hatchery on the base, recorded while an own Science Vessel watched, then destroyed
  // out of sight once the watcher is gone: its tile.
  TilePosition DepotLostOutOfSight(BWTA::BaseLocation* base)
  {
    const int hatchery = scene.Place(1, UnitTypes::Zerg_Hatchery, base->getPosition());
    const int watcher = scene.Place(0, UnitTypes::Terran_Science_Vessel, base->getPosition() + Position(0, 96));
    scene.StepTo(gameState->frame + 2);
    const TilePosition tile = toTile(scene.Match.unit(0, hatchery)->getPosition());
    Distance(scene.Match.unit(0, hatchery), 3000);
    scene.Match.world().killUnit(watcher);
    scene.StepTo(gameState->frame + 2);
    EXPECT_FALSE(Broodwar->isVisible(tile));
    scene.Match.world().killUnit(hatchery);
    OffCheck();
    return tile;
  }

  // An own Science Vessel over the base again.
  void WatchAgain(BWTA::BaseLocation* base)
  {
    scene.Place(0, UnitTypes::Terran_Science_Vessel, base->getPosition() + Position(0, 96));
    scene.StepTo(gameState->frame + 2);
    OffCheck();
  }

  Scene scene;
  WarManager* war = nullptr;
};

// Without a known base the target is the last known enemy building by ground, never a unit, be
// it later in the records.
TEST_F(BramixAttackTarget, WithoutAKnownBaseTheTargetIsAKnownEnemyBuildingNotAUnit)
{
  const Position at = FreeBases()[0]->getPosition();
  const int pool = scene.Place(1, UnitTypes::Zerg_Spawning_Pool, at);
  const int zergling = scene.Place(1, UnitTypes::Zerg_Zergling, at + Position(160, 0));
  scene.Place(0, UnitTypes::Terran_Science_Vessel, at + Position(64, 96));
  scene.StepTo(gameState->frame + 2);
  Unit* building = scene.Match.unit(0, pool);
  Unit* unit = scene.Match.unit(0, zergling);
  ASSERT_TRUE(building != nullptr && unit != nullptr);
  ASSERT_TRUE(enemyProfile->getEnemyBaseLocations().empty());
  ASSERT_TRUE(std::less<Unit*>()(building, unit));
  ASSERT_NE(getGroundDistance(toTile(unit->getPosition()), playerProfileExt->getHomeTilePosition()), -1);
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), toTile(building->getPosition()));
}

TEST_F(BramixAttackTarget, OneKnownBaseIsTheTargetEvenWhenUnreachable)
{
  ASSERT_NE(war, nullptr);
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), *enemyProfile->getPossibleEnemyStartLocations().begin());
  EXPECT_TRUE(enemyProfile->isEnemyStartLocationUncertain());
  Unit* hatchery = SeeEnemyDepot(scene, 1);
  ASSERT_NE(hatchery, nullptr);
  Distance(hatchery, -1);
  OffCheck();
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), toTile(hatchery->getPosition()));
  EXPECT_FALSE(enemyProfile->isEnemyStartLocationUncertain());
}

// The answer is held only while the attack positions are as many as when they were counted:
// with one more since, the nearest base is chosen again and the positions counted anew.
TEST_F(BramixAttackTarget, ATargetIsHeldOnlyWhileTheAttackPositionsAreAsCounted)
{
  const std::vector<BWTA::BaseLocation*> free = FreeBases();
  ASSERT_GE(free.size(), 2u);
  Unit* first = Depot(free[0]);
  Unit* second = Depot(free[1]);
  ASSERT_TRUE(first != nullptr && second != nullptr);
  Distance(first, 3000);
  Distance(second, 2999);
  OffCheck();
  ASSERT_EQ(enemyProfile->getAttackTargetPosition(), toTile(second->getPosition()));
  war->attackPath = {TilePosition(1, 1), TilePosition(2, 2), TilePosition(3, 3)};
  war->attackPathCount = 2;
  war->attackPathIndex = 2;
  Distance(first, 10);
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), toTile(first->getPosition()));
  EXPECT_EQ(war->attackPathCount, 3);
}

TEST_F(BramixAttackTarget, TheNearestBaseByGroundFirstInOrderOnTiesAndHeldInTheLastThird)
{
  const std::vector<BWTA::BaseLocation*> free = FreeBases();
  ASSERT_GE(free.size(), 3u);
  Unit* first = Depot(free[0]);
  Unit* second = Depot(free[1]);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(enemyProfile->getEnemyBaseLocations().size(), 2u);
  Distance(first, 3000);
  Distance(second, 3000);
  OffCheck();
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), toTile(first->getPosition()));
  Distance(second, 2999);
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), toTile(second->getPosition()));
  EXPECT_EQ(war->attackPathCount, 0);

  // Three attack positions, heading for the third: the answer holds while the index is 2 or more.
  war->attackPath = {TilePosition(1, 1), TilePosition(2, 2), TilePosition(3, 3)};
  war->attackPathCount = 3;
  war->attackPathIndex = 2;
  Distance(first, 10);
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), toTile(second->getPosition()));
  war->attackPathIndex = 1;
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), toTile(first->getPosition()));
  EXPECT_EQ(war->attackPathCount, 3);

  // Held, but seen empty on a multiple of 12: dropped all the same.
  war->attackPathIndex = 2;
  Distance(second, 5);
  const TilePosition firstTile = toTile(first->getPosition());
  // Seen standing there, it is kept on the looks.
  do
    scene.StepTo(gameState->frame + 1);
  while (gameState->frame % 12 != 0);
  ASSERT_TRUE(Broodwar->isVisible(firstTile));
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), firstTile);
  scene.Match.world().killUnit(first->getID());
  while (gameState->frame % 12 != 11)
    scene.StepTo(gameState->frame + 1);
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), firstTile);
  scene.StepTo(gameState->frame + 1);
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), toTile(second->getPosition()));
  EXPECT_EQ(enemyProfile->getEnemyBaseLocations().size(), 1u);
}

// A chokepoint the cache holds at no distance from the map's centre (none, or no path) is never
// the natural's: the next nearest is taken, or none. Nor is a base at no distance the natural.
TEST_F(BramixAttackTarget, NothingAtNoDistanceIsTheNaturalOrItsChokepoint)
{
  BWTA::Chokepoint* chosen = playerProfileExt->getNaturalChokepoint();
  ASSERT_NE(chosen, nullptr);
  BWTA::BaseLocation* natural = playerProfileExt->getNaturalExpansion();
  ASSERT_NE(natural, nullptr);
  const TilePosition center = toTile(getMapCenterWalkable());
  // The home looked for again on every call: its depot gone, a Supply Depot standing instead.
  Unit* depot = scene.Depot();
  ASSERT_NE(depot, nullptr);
  scene.Place(0, UnitTypes::Terran_Supply_Depot, depot->getPosition() + Position(0, 160));
  scene.Match.world().killUnit(depot->getID());
  scene.StepTo(gameState->frame + 2);
  for (const int unknown : {0, -1})
  {
    SCOPED_TRACE(unknown);
    groundDistanceCache->distances[center][toTile(chosen->getCenter())] = unknown;
    playerProfileExt->refreshHome();
    EXPECT_EQ(playerProfileExt->getNaturalExpansion(), natural);
    EXPECT_NE(playerProfileExt->getNaturalChokepoint(), chosen);
    EXPECT_EQ(playerProfileExt->getNaturalChokepoint() != nullptr, natural->getRegion()->getChokepoints().size() > 1);
  }
  // So is a base location at no distance from the start: never the natural.
  BWTA::BaseLocation* start = playerProfileExt->getStartLocation();
  ASSERT_NE(start, nullptr);
  groundDistanceCache->distances[start->getTilePosition()][natural->getTilePosition()] = 0;
  playerProfileExt->refreshHome();
  EXPECT_NE(playerProfileExt->getNaturalExpansion(), natural);
}

// Among several enemy bases a start base settles the uncertain enemy start, though a nearer base
// is the target, and a second start base changes nothing; the settled start seen empty, the
// other start base settles it again.
TEST_F(BramixAttackTarget, AStartBaseAmongSeveralSettlesTheEnemyStart)
{
  ASSERT_TRUE(enemyProfile->isEnemyStartLocationUncertain());
  Unit* free = Depot(FreeBases()[0]);
  Unit* start = SeeEnemyDepot(scene, 1);
  ASSERT_NE(free, nullptr);
  ASSERT_NE(start, nullptr);
  ASSERT_EQ(enemyProfile->getEnemyBaseLocations().size(), 2u);
  Distance(free, 100);
  Distance(start, 3000);
  OffCheck();
  const TilePosition freeTile = toTile(free->getPosition()), startTile = toTile(start->getPosition());
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), freeTile);
  EXPECT_EQ(enemyProfile->getEnemyStartLocation(), startTile);
  EXPECT_FALSE(enemyProfile->isEnemyStartLocationUncertain());

  // The other start base later in the profile's order, so that a wrong switch to it would last.
  BWTA::BaseLocation* startBase = BWTA::getNearestBaseLocation(start->getTilePosition());
  BWTA::BaseLocation* other = nullptr;
  for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
    if (base->isStartLocation() && std::less<BWTA::BaseLocation*>()(startBase, base) &&
        enemyProfile->getPossibleEnemyStartLocations().count(base->getTilePosition()) != 0)
      other = base;
  ASSERT_NE(other, nullptr);
  Unit* second = Depot(other);
  Distance(second, 3000);
  OffCheck();
  ASSERT_EQ(enemyProfile->getEnemyBaseLocations().size(), 3u);
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), freeTile);
  EXPECT_EQ(enemyProfile->getEnemyStartLocation(), startTile);
  EXPECT_FALSE(enemyProfile->isEnemyStartLocationUncertain());

  // Up to the first look for an empty start: the settling is at once, not a look later.
  scene.Match.world().killUnit(start->getID());
  do
    scene.StepTo(gameState->frame + 1);
  while (gameState->frame % 12 != 0);
  ASSERT_EQ(enemyProfile->getEnemyBaseLocations().size(), 2u);
  EXPECT_EQ(enemyProfile->getEnemyStartLocation(), toTile(second->getPosition()));
  EXPECT_FALSE(enemyProfile->isEnemyStartLocationUncertain());
}

// Only the recorded depot's end ends the base: a second one destroyed beside it changes nothing.
TEST_F(BramixAttackTarget, ABaseEndsWithItsRecordedDepotOnly)
{
  BWTA::BaseLocation* free = nullptr;
  for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
    if (!base->isStartLocation())
      free = base;
  ASSERT_NE(free, nullptr);
  Unit* recorded = Depot(free);
  const int second = scene.Place(1, UnitTypes::Zerg_Hatchery, free->getPosition() + Position(0, 192));
  scene.StepTo(gameState->frame + 2);
  ASSERT_EQ(BWTA::getNearestBaseLocation(scene.Match.unit(0, second)->getTilePosition()), free);
  ASSERT_EQ(enemyProfile->getEnemyBaseLocations().size(), 1u);
  scene.Match.world().killUnit(second);
  scene.StepTo(gameState->frame + 2);
  EXPECT_EQ(enemyProfile->getEnemyBaseLocations().size(), 1u);
  scene.Match.world().killUnit(recorded->getID());
  scene.StepTo(gameState->frame + 2);
  EXPECT_TRUE(enemyProfile->getEnemyBaseLocations().empty());
}

// A depot destroyed out of sight stays a base until its tile is seen without it.
TEST_F(BramixAttackTarget, ADepotDestroyedOutOfSightIsForgottenOnceItsTileIsSeen)
{
  BWTA::BaseLocation* free = nullptr;
  for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
    if (!base->isStartLocation())
      free = base;
  ASSERT_NE(free, nullptr);
  const TilePosition tile = DepotLostOutOfSight(free);
  ASSERT_EQ(enemyProfile->getEnemyBaseLocations().size(), 1u);
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), tile);

  WatchAgain(free);
  ASSERT_TRUE(Broodwar->isVisible(tile));
  EXPECT_NE(enemyProfile->getAttackTargetPosition(), tile);
  EXPECT_TRUE(enemyProfile->getEnemyBaseLocations().empty());
}

// An enemy Hatchery the gap from a base location, seen: a base of the enemy within 512 pixels.
class BramixDepotReach : public BramixAttackTarget, public ::testing::WithParamInterface<int>
{
};

TEST_P(BramixDepotReach, AnEnemyDepotMakesABaseWithin512PixelsOfItsLocation)
{
  const int gap = GetParam();
  BWTA::BaseLocation* base = FreeBases().front();
  // The side on which the base location stays the nearest one to the depot.
  Position at = Positions::None;
  for (const Position offset : {Position(0, gap), Position(0, -gap), Position(gap, 0), Position(-gap, 0)})
  {
    const Position p = base->getPosition() + offset;
    if (p.isValid() && BWTA::getNearestBaseLocation(TilePosition(p)) == base)
    {
      at = p;
      break;
    }
  }
  ASSERT_NE(at, Positions::None);
  ASSERT_EQ(at.getApproxDistance(base->getPosition()), gap);
  const int hatchery = scene.Place(1, UnitTypes::Zerg_Hatchery, at);
  scene.Place(0, UnitTypes::Terran_Science_Vessel, at + Position(0, 96));
  scene.StepTo(gameState->frame + 2);
  ASSERT_NE(scene.Match.unit(0, hatchery), nullptr);
  EXPECT_EQ(enemyProfile->getEnemyBaseLocations().count(base), gap <= 512 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Gaps, BramixDepotReach, ::testing::Values(512, 513));

// The last of three bases' depots, destroyed out of sight and then seen gone, ends its own
// base only.
TEST_F(BramixAttackTarget, ADepotSeenGoneEndsItsOwnBaseAndNoOther)
{
  const std::vector<BWTA::BaseLocation*> free = FreeBases();
  ASSERT_GE(free.size(), 3u);
  for (int i = 0; i < 2; ++i)
    Distance(Depot(free[i]), 3000);
  const TilePosition tile = DepotLostOutOfSight(free[2]);
  ASSERT_EQ(enemyProfile->getEnemyBaseLocations().size(), 3u);

  WatchAgain(free[2]);
  ASSERT_TRUE(Broodwar->isVisible(tile));
  enemyProfile->getAttackTargetPosition();
  EXPECT_EQ(enemyProfile->getEnemyBaseLocations(), (std::set<BWTA::BaseLocation*>{free[0], free[1]}));
}

TEST_F(BramixAttackTarget, AnAttackTargetFallsBackOnTheLastKnownBuildingThenTheFirstStartLocation)
{
  const TilePosition first = *enemyProfile->getPossibleEnemyStartLocations().begin();
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), first);
  BWTA::BaseLocation* free = nullptr;
  for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
    if (!base->isStartLocation())
      free = base;
  ASSERT_NE(free, nullptr);
  const int older = scene.Place(1, UnitTypes::Zerg_Spawning_Pool, free->getPosition() + Position(-160, 0));
  const int newer = scene.Place(1, UnitTypes::Zerg_Evolution_Chamber, free->getPosition() + Position(160, 0));
  scene.Place(0, UnitTypes::Terran_Science_Vessel, free->getPosition());
  scene.StepTo(gameState->frame + 2);
  Unit* pool = scene.Match.unit(0, older);
  Unit* chamber = scene.Match.unit(0, newer);
  ASSERT_TRUE(chamber->exists());
  OffCheck();
  // The walk runs from the last key of the records: the later unit's address.
  Unit* last = pool < chamber ? chamber : pool;
  Unit* earlier = pool < chamber ? pool : chamber;
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), toTile(last->getPosition()));
  groundDistanceCache->distances[toTile(last->getPosition())][playerProfileExt->getHomeTilePosition()] = -1;
  EXPECT_EQ(enemyProfile->getAttackTargetPosition(), toTile(earlier->getPosition()));
}
}  // namespace

namespace
{
// A start location of neither player.
BWTA::BaseLocation* FreeStart(Scene& scene)
{
  const bwsim::PlayerState& enemy = scene.Match.world().player(1);
  BWTA::BaseLocation* other = nullptr;
  for (BWTA::BaseLocation* base : BWTA::getStartLocations())
    if (base != playerProfileExt->getStartLocation() && base->getTilePosition() != TilePosition(enemy.startX, enemy.startY))
      other = base;
  return other;
}

TEST(BramixProfiles, OnceThePlacerStraysAHeldCommandCenterAtAnotherStartSeedsTheBuildings)
{
  Scene scene("Quadrant", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Zerg)}, 0);
  BWTA::BaseLocation* other = FreeStart(scene);
  ASSERT_NE(other, nullptr);
  const Position q(other->getTilePosition().x() * 32, other->getTilePosition().y() * 32);
  scene.Place(0, UnitTypes::Terran_Command_Center, other->getPosition());
  scene.Place(0, UnitTypes::Terran_Factory, q + Position(0, 300));
  const int bunker = scene.Place(0, UnitTypes::Terran_Bunker, q + Position(300, 0));
  scene.StepTo(3);
  const TilePosition home = playerProfileExt->findBuildLocation(true);
  EXPECT_EQ(home, playerProfileExt->getHomeTilePosition() - TilePosition(3, 3));
  gameState->alternativePlacement = true;
  EXPECT_EQ(playerProfileExt->findBuildLocation(true), other->getTilePosition());
  // Without the Bunker the second run takes the first Command Center's base: the main.
  scene.Match.world().killUnit(bunker);
  scene.StepTo(6);
  EXPECT_EQ(playerProfileExt->findBuildLocation(true), playerProfileExt->getStartLocation()->getTilePosition());
}

// The other start's corner q is held by a Factory and a Bunker whose edges lie the given gaps from
// it, with a visible enemy Drone the given gaps off on the two axes (0: none); the gaps run toward
// the map's centre.
struct HeldStartCase
{
  const char* name;
  int factoryGap, bunkerGap, droneGapX, droneGapY;
  bool seeds;
};

class BramixHeldStart : public ::testing::TestWithParam<HeldStartCase>
{
};

// The centre of a unit of the type whose box lies gapX and gapY (edge to point) from q, on the
// sides sx and sy point to.
Position Beyond(Position q, UnitType type, int gapX, int gapY, int sx, int sy)
{
  const int x = gapX == 0 ? 0 : sx * (gapX + (sx > 0 ? type.dimensionLeft() : type.dimensionRight()));
  const int y = gapY == 0 ? 0 : sy * (gapY + (sy > 0 ? type.dimensionUp() : type.dimensionDown()));
  return q + Position(x, y);
}

TEST_P(BramixHeldStart, TheFactoryAndTheBunkerWithin480AndNoEnemyWithin512)
{
  const HeldStartCase& row = GetParam();
  Scene scene("Quadrant", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Zerg)}, 0);
  BWTA::BaseLocation* other = FreeStart(scene);
  ASSERT_NE(other, nullptr);
  const Position q(other->getTilePosition().x() * 32, other->getTilePosition().y() * 32);
  const int sx = q.x() < Broodwar->mapWidth() * 16 ? 1 : -1;
  const int sy = q.y() < Broodwar->mapHeight() * 16 ? 1 : -1;
  scene.Place(0, UnitTypes::Terran_Command_Center, other->getPosition());
  scene.Place(0, UnitTypes::Terran_Factory, Beyond(q, UnitTypes::Terran_Factory, 0, row.factoryGap, sx, sy));
  scene.Place(0, UnitTypes::Terran_Bunker, Beyond(q, UnitTypes::Terran_Bunker, row.bunkerGap, 0, sx, sy));
  if (row.droneGapX > 0)
  {
    const Position drone = Beyond(q, UnitTypes::Zerg_Drone, row.droneGapX, row.droneGapY, sx, sy);
    scene.Place(1, UnitTypes::Zerg_Drone, drone);
    scene.Place(0, UnitTypes::Terran_SCV, drone + Position(sx * 40, sy * 40));  // sees it
  }
  scene.StepTo(3);
  gameState->alternativePlacement = true;
  // Refused, the second run takes the first Command Center's base: the main.
  EXPECT_EQ(playerProfileExt->findBuildLocation(true),
            row.seeds ? other->getTilePosition() : playerProfileExt->getStartLocation()->getTilePosition());
}

// A Drone 362 pixels off on both axes is 511.9 from q; 356 and 368 off, 512.02.
const HeldStartCase HeldStartCases[] = {
    {"BothAt480", 480, 480, 0, 0, true},
    {"TheFactoryAt481", 481, 480, 0, 0, false},
    {"TheBunkerAt481", 480, 481, 0, 0, false},
    {"ADroneWithin512", 480, 480, 362, 362, false},
    {"ADronePast512", 480, 480, 356, 368, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixHeldStart, ::testing::ValuesIn(HeldStartCases),
                         [](const ::testing::TestParamInfo<HeldStartCase>& row) { return row.param.name; });

// With the other start unheld, the second run passes over a Command Center whose base has a
// visible enemy within 576 pixels of its corner: a Drone toward the map's centre, the given gaps
// off the main's corner on the two axes.
struct StrayedSeedCase
{
  const char* name;
  int droneGapX, droneGapY;
  bool main;
};

class BramixStrayedSeed : public ::testing::TestWithParam<StrayedSeedCase>
{
};

TEST_P(BramixStrayedSeed, TheSecondRunPassesOverABaseWithAnEnemyWithin576)
{
  const StrayedSeedCase& row = GetParam();
  Scene scene("Quadrant", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Zerg)}, 0);
  BWTA::BaseLocation* other = FreeStart(scene);
  ASSERT_NE(other, nullptr);
  scene.Place(0, UnitTypes::Terran_Command_Center, other->getPosition());
  const TilePosition mainTile = playerProfileExt->getStartLocation()->getTilePosition();
  const Position q(mainTile.x() * 32, mainTile.y() * 32);
  const int sx = q.x() < Broodwar->mapWidth() * 16 ? 1 : -1;
  const int sy = q.y() < Broodwar->mapHeight() * 16 ? 1 : -1;
  const Position drone = Beyond(q, UnitTypes::Zerg_Drone, row.droneGapX, row.droneGapY, sx, sy);
  scene.Place(1, UnitTypes::Zerg_Drone, drone);
  scene.Place(0, UnitTypes::Terran_SCV, drone + Position(sx * 40, sy * 40));  // sees it
  scene.StepTo(3);
  gameState->alternativePlacement = true;
  EXPECT_EQ(playerProfileExt->findBuildLocation(true), row.main ? mainTile : other->getTilePosition());
}

// 407 off on both axes is 575.6 from the corner; 400 and 415 off, 576.4.
const StrayedSeedCase StrayedSeedCases[] = {
    {"ADroneWithin576", 407, 407, false},
    {"ADronePast576", 400, 415, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixStrayedSeed, ::testing::ValuesIn(StrayedSeedCases),
                         [](const ::testing::TestParamInfo<StrayedSeedCase>& row) { return row.param.name; });

// The known enemy start's tile, seen with its Hatchery gone and a Spawning Pool whose edge lies the
// gap from the tile's top-left pixel: a building within 256 pixels keeps the start known.
class BramixSeenStart : public ::testing::TestWithParam<int>
{
};

TEST_P(BramixSeenStart, TheEnemyStartStaysKnownWhileABuildingStandsWithin256Pixels)
{
  const int gap = GetParam();
  Scene scene("Quadrant", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Zerg)}, 0);
  scene.StepTo(24);
  Unit* hatchery = SeeEnemyDepot(scene, 1);
  ASSERT_NE(hatchery, nullptr);
  groundDistanceCache->distances[playerProfileExt->getHomeTilePosition()][toTile(hatchery->getPosition())] = 3000;
  const TilePosition start = enemyProfile->getAttackTargetPosition();
  ASSERT_EQ(start, toTile(hatchery->getPosition()));
  ASSERT_EQ(enemyProfile->getEnemyStartLocation(), start);
  ASSERT_FALSE(enemyProfile->isEnemyStartLocationUncertain());

  const Position corner(start.x() * 32, start.y() * 32);
  const int sx = corner.x() < Broodwar->mapWidth() * 16 ? 1 : -1;
  const int sy = corner.y() < Broodwar->mapHeight() * 16 ? 1 : -1;
  scene.Match.world().killUnit(hatchery->getID());
  scene.Place(1, UnitTypes::Zerg_Spawning_Pool, Beyond(corner, UnitTypes::Zerg_Spawning_Pool, 0, gap, sx, sy));
  scene.StepTo(gameState->frame + 2);
  while (gameState->frame % 12 != 0)
    scene.StepTo(gameState->frame + 1);
  ASSERT_TRUE(Broodwar->isVisible(start));
  enemyProfile->getAttackTargetPosition();
  if (gap <= 256)
  {
    EXPECT_EQ(enemyProfile->getEnemyStartLocation(), start);
    EXPECT_FALSE(enemyProfile->isEnemyStartLocationUncertain());
  }
  else
  {
    // Dropped; the next target found stands in for it, uncertain.
    EXPECT_NE(enemyProfile->getEnemyStartLocation(), start);
    EXPECT_TRUE(enemyProfile->isEnemyStartLocationUncertain());
  }
}

INSTANTIATE_TEST_SUITE_P(Gaps, BramixSeenStart, ::testing::Values(256, 257));

// A possible enemy start, seen, with an enemy Spawning Pool whose edge lies the gap from the
// start tile's top-left pixel: a building within 320 pixels keeps the start possible.
class BramixPossibleStart : public ::testing::TestWithParam<int>
{
};

TEST_P(BramixPossibleStart, AStartStaysPossibleWhileAnEnemyBuildingStandsWithin320Pixels)
{
  const int gap = GetParam();
  Scene scene("Quadrant", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Zerg)}, 0);
  BWTA::BaseLocation* other = FreeStart(scene);
  ASSERT_NE(other, nullptr);
  const TilePosition start = other->getTilePosition();
  ASSERT_EQ(enemyProfile->getPossibleEnemyStartLocations().count(start), 1u);
  const Position corner(start.x() * 32, start.y() * 32);
  const int sx = corner.x() < Broodwar->mapWidth() * 16 ? 1 : -1;
  const int sy = corner.y() < Broodwar->mapHeight() * 16 ? 1 : -1;
  const Position pool = Beyond(corner, UnitTypes::Zerg_Spawning_Pool, 0, gap, sx, sy);
  scene.Place(1, UnitTypes::Zerg_Spawning_Pool, pool);
  // Watchers that stay put, one on the start and one beside the pool.
  scene.Place(0, UnitTypes::Terran_Missile_Turret, corner + Position(64, 48));
  scene.Place(0, UnitTypes::Terran_Missile_Turret, pool + Position(sx * 96, 0));
  scene.StepTo(2600);
  ASSERT_TRUE(Broodwar->isVisible(start));
  EXPECT_EQ(enemyProfile->getPossibleEnemyStartLocations().count(start), gap <= 320 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Gaps, BramixPossibleStart, ::testing::Values(320, 321));

TEST(BramixProfiles, TheQueueHoldsThirtyTwoScvsFromFrame12000)
{
  Scene scene("Crossing", {ScenePlayer("me", Races::Terran), ScenePlayer("enemy", Races::Zerg)}, 0);
  scene.StepTo(1);
  // The opening's rows aside, with the plan made of them, and its expansions: one base.
  buildOrderManager->clearQueue();
  buildOrderManager->savedPlan.clear();
  gameState->expansionFrame = 1 << 30;
  // The four SCVs of the start and the one the opening's first frame trained.
  const int started = buildOrderManager->getPlannedCount(UnitTypes::Terran_SCV, 0);
  EXPECT_EQ(started, 5);
  scene.StepTo(11999);
  // Nothing more, no SCVs queued at the producer's priority (the ad-hoc manager queues
  // buildings there).
  EXPECT_EQ(buildOrderManager->getPlannedCount(UnitTypes::Terran_SCV, 0), started);
  EXPECT_EQ(buildOrderManager->items[65].units[UnitTypes::Terran_Command_Center].count(UnitTypes::Terran_SCV), 0u);
  scene.StepTo(12000);
  EXPECT_EQ(buildOrderManager->getPlannedCount(UnitTypes::Terran_SCV, 0), 32);
  EXPECT_EQ(
      buildOrderManager->items[65].units[UnitTypes::Terran_Command_Center].at(UnitTypes::Terran_SCV).absoluteCount, 32);
}
}  // namespace
