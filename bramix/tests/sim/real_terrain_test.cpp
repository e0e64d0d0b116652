// The chokepoint, region and base-location helpers over the terrain analysis of the shipped
// maps: the current defence chokepoint, the higher side of a chokepoint, the points along a
// region's border, its outline point nearest to a place, and an enemy defence stamping the base
// location beside it in the base manager of the whole module.
#include "core/BramixAIModule.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PathHelpers.h"
#include "core/UnitListRegistry.h"
#include "core/Walkability.h"
#include "military/IUnitAgent.h"
#include "production/BaseManager.h"

#include "IdleOpponent.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWTA.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
std::unique_ptr<bwsim::TestMatch> MatchOn(const std::string& map)
{
  return std::make_unique<bwsim::TestMatch>(
      bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/" + map)));
}

TilePosition TileOf(Position p)
{
  return TilePosition(p.x() / 32, p.y() / 32);
}

// A map analysed as the module analyses it, with the walkability and ground-distance caches
// empty; the players do nothing.
class BramixRealTerrain : public ::testing::Test
{
protected:
  ~BramixRealTerrain() override
  {
    walkabilityGrid = nullptr;
    groundDistanceCache = nullptr;
    if (Match)
      Match->end();
    Broodwar = nullptr;
  }

  void Load(const std::string& map)
  {
    Distances.reset();
    State.reset();
    Match.reset();
    Match = MatchOn(map);
    Match->setModule(Match->addPlayer({"me", Races::Terran}), &MyModule);
    Match->setModule(Match->addPlayer({"enemy", Races::Protoss}), &FoeModule);
    Match->start();
    Broodwar = &Match->view(0);
    BWTA::readMap();
    BWTA::analyze();
    State = std::make_unique<GameState>();
    Grid.assign(WalkabilityGridSize, -1);
    walkabilityGrid = Grid.data();
    walkabilityWidth = State->mapWidth;
    walkabilityHeight = State->mapHeight;
    Distances = std::make_unique<GroundDistanceCache>();
  }

  static BWTA::Chokepoint* ChokeAt(Position center)
  {
    for (BWTA::Chokepoint* choke : BWTA::getChokepoints())
      if (choke->getCenter() == center)
        return choke;
    ADD_FAILURE() << "no chokepoint at " << center.x() << ", " << center.y();
    return nullptr;
  }

  Idle MyModule, FoeModule;
  std::unique_ptr<bwsim::TestMatch> Match;
  std::unique_ptr<GameState> State;
  std::vector<int> Grid;
  std::unique_ptr<GroundDistanceCache> Distances;
};

TEST_F(BramixRealTerrain, TheCurrentDefenceChokepointGivesItsCentreTile)
{
  Load("Crossing.map");
  BWTA::Chokepoint* mainRamp = ChokeAt(Position(560, 732));
  BWTA::Chokepoint* naturalExit = ChokeAt(Position(896, 1444));
  ASSERT_TRUE(mainRamp != nullptr && naturalExit != nullptr);
  State->defenseChokepoints = {mainRamp, naturalExit};
  State->defenseChokepointIndex = 1;
  State->update();
  EXPECT_EQ(State->defenseChokepointTile, TilePosition(28, 45));
  State->defenseChokepointIndex = 0;
  State->update();
  EXPECT_EQ(State->defenseChokepointTile, TilePosition(17, 22));  // 732 / 32 truncated
}

TEST_F(BramixRealTerrain, TheHigherGroundOfARampIsTheMainAboveItWhereverTheReference)
{
  // The two southern mains of the map, each above a diagonal ramp: the west one on the ramp's
  // first side, the east one on its second.
  Load("Alliance.map");
  const struct
  {
    Position ramp;
    TilePosition main;
  } ramps[] = {{Position(736, 2912), TilePosition(10, 100)}, {Position(3360, 2912), TilePosition(114, 100)}};
  for (const auto& [center, main] : ramps)
  {
    BWTA::Chokepoint* ramp = ChokeAt(center);
    ASSERT_NE(ramp, nullptr);
    const auto [side1, side2] = getChokepointSidePoints(ramp);
    ASSERT_NE(Broodwar->getGroundHeight(TileOf(side1)), Broodwar->getGroundHeight(TileOf(side2)));
    BWTA::Region* high = BWTA::getRegion(main);
    ASSERT_NE(high, nullptr);
    // Also with the low side itself as reference, which the low region is nearer.
    for (TilePosition ref : {TileOf(side1), TileOf(side2), TilePosition(62, 54)})
      EXPECT_EQ(getHigherGroundRegion(ramp, ref), high) << center.x() << ": " << ref.x() << ", " << ref.y();
  }
}

TEST_F(BramixRealTerrain, OnLevelGroundTheSideNearerTheReferenceOrTheOneWithAPath)
{
  // The 160 px pass between the two level halves of the middle; west of it the west natural,
  // east of it the east half's centre, and the island reachable from neither.
  Load("Outpost.map");
  BWTA::Chokepoint* pass = ChokeAt(Position(2044, 1232));
  ASSERT_NE(pass, nullptr);
  const auto [side1, side2] = getChokepointSidePoints(pass);
  ASSERT_EQ(Broodwar->getGroundHeight(TileOf(side1)), Broodwar->getGroundHeight(TileOf(side2)));
  TilePosition west(10, 34), east(95, 51), island(44, 81);
  BWTA::Region* westRegion = BWTA::getRegion(west);
  BWTA::Region* eastRegion = BWTA::getRegion(east);
  ASSERT_TRUE(westRegion != nullptr && eastRegion != nullptr && westRegion != eastRegion);
  ASSERT_EQ(BWTA::getRegion(TileOf(side1)), westRegion);
  ASSERT_EQ(BWTA::getRegion(TileOf(side2)), eastRegion);
  ASSERT_EQ(BWTA::getGroundDistance(TileOf(side1), island), -1);
  EXPECT_EQ(getHigherGroundRegion(pass, west), westRegion);
  EXPECT_EQ(getHigherGroundRegion(pass, east), eastRegion);
  EXPECT_EQ(getHigherGroundRegion(pass, island), eastRegion);
  // The first side known (from the cache) to have no path to the reference: the second side,
  // though the reference lies by the first.
  Distances->distances[TileOf(side1)][west] = -1;
  EXPECT_EQ(getHigherGroundRegion(pass, west), eastRegion);
  // Likewise the second side without a path: the first, though the reference lies by the second.
  ASSERT_GT(getGroundDistance(TileOf(side1), east), 0);
  Distances->distances[TileOf(side2)][east] = -1;
  EXPECT_EQ(getHigherGroundRegion(pass, east), westRegion);
  // Both sides as far: the second; the first only when nearer by a pixel.
  TilePosition ref(64, 30);
  Distances->distances[TileOf(side1)][ref] = 700;
  Distances->distances[TileOf(side2)][ref] = 700;
  EXPECT_EQ(getHigherGroundRegion(pass, ref), eastRegion);
  Distances->distances[TileOf(side1)][ref] = 699;
  EXPECT_EQ(getHigherGroundRegion(pass, ref), westRegion);
}

TEST_F(BramixRealTerrain, TheBorderPointsOfARectangularIslandSkipTheClosingEdge)
{
  // Outline (1024, 2176), (1632, 2176), (1632, 2944), (1024, 2944), centre (1328, 2544): the top
  // edge gives its second point of the level line (both as near the centre), the right edge the
  // inner one, the bottom edge a point below the region (dropped); the closing left edge none.
  Load("Outpost.map");
  BWTA::Region* island = BWTA::getRegion(TilePosition(44, 81));
  ASSERT_NE(island, nullptr);
  ASSERT_EQ(island->getPolygon().size(), 4u);
  EXPECT_EQ(getRegionPolygonPoints(island), (std::vector<Position>{Position(1392, 2176), Position(1568, 2560)}));
}

TEST_F(BramixRealTerrain, AFarBorderPointIsPulledIn64AtATimeUntilWithin64OfTheOneBefore)
{
  Load("Outpost.map");
  BWTA::Region* island = BWTA::getRegion(TilePosition(44, 81));
  ASSERT_NE(island, nullptr);
  const Position center = island->getCenter();
  // (1392, 2176) lies 368 from the centre, (1600, 2900) 434: one step in, to 370.
  std::vector<Position> points{Position(1392, 2176), Position(1600, 2900)};
  pullPointsTowardsCenter(points, island, center);
  EXPECT_EQ(points, (std::vector<Position>{Position(1392, 2176), Position(1560, 2848)}));
  // A step that lands on the next point is taken like any other.
  points = {Position(1392, 2176), Position(1600, 2900), Position(1560, 2848)};
  pullPointsTowardsCenter(points, island, center);
  EXPECT_EQ(points, (std::vector<Position>{Position(1392, 2176), Position(1560, 2848), Position(1560, 2848)}));
  // After one 144 away: four steps, through 370, 308 and 243 to 180.
  points = {Position(1328, 2400), Position(1600, 2900)};
  pullPointsTowardsCenter(points, island, center);
  EXPECT_EQ(points[1], Position(1441, 2692));
  // Within 128 of the centre a point pulls nothing in after it: 56 and 128 away; 129 away it does.
  for (const int away : {56, 128, 129})
  {
    points = {Position(1328, 2544 + away), Position(1600, 2900)};
    pullPointsTowardsCenter(points, island, center);
    EXPECT_EQ(points[1] == Position(1600, 2900), away <= 128) << away;
  }
}

TEST_F(BramixRealTerrain, BorderPointsLieInTheirRegionAndNoneIsADetour)
{
  for (const char* map : {"Crossing.map", "Quadrant.map", "Alliance.map", "Outpost.map"})
  {
    Load(map);
    for (BWTA::Region* region : BWTA::getRegions())
    {
      const std::vector<Position> points = getRegionPolygonPoints(region);
      EXPECT_GE(points.size(), 2u) << map;
      for (Position p : points)
        EXPECT_EQ(BWTA::getRegion(TileOf(p)), region) << map << ": " << p.x() << ", " << p.y();
      // What straightening leaves: no point the walk from its neighbour before passes by.
      for (std::size_t i = 0; i + 2 < points.size(); ++i)
      {
        const Position a = points[i], b = points[i + 1], c = points[i + 2];
        EXPECT_FALSE(a.getApproxDistance(c) < a.getApproxDistance(b) || a.getApproxDistance(c) < b.getApproxDistance(c))
            << map << ": " << b.x() << ", " << b.y();
      }
      if (points.size() >= 3)
      {
        const Position last = points.back();
        EXPECT_FALSE(last.getApproxDistance(points[1]) < last.getApproxDistance(points[0]) ||
                     last.getApproxDistance(points[1]) < points[0].getApproxDistance(points[1]))
            << map;
      }
    }
  }
}

TEST_F(BramixRealTerrain, TheNearestOutlinePointMovesTenPixelsTowardsTheCentreTruncated)
{
  Load("Outpost.map");
  BWTA::Region* island = BWTA::getRegion(TilePosition(44, 81));
  ASSERT_NE(island, nullptr);
  ASSERT_EQ(island->getCenter(), Position(1328, 2544));
  // (1632, 2944) is 486 from the centre (approximately): -6.26 and -8.23 truncate to -6 and -8.
  EXPECT_EQ(getNearestPolygonPoint(island, Position(1700, 3000)), Position(1626, 2936));
  // (1024, 2176) is 457 from it: 6.65 and 8.05.
  EXPECT_EQ(getNearestPolygonPoint(island, Position(1000, 2100)), Position(1030, 2184));
  // Inside, nearest the top-right corner.
  EXPECT_EQ(getNearestPolygonPoint(island, Position(1500, 2300)), Position(1626, 2184));
}

// The whole module in a simulated match: its own terrain analysis, game state and base manager,
// fed by the match's unit events. The enemy places units in the west main, beside a Marine of
// the module's that sees them.
class BramixBaseStamps : public ::testing::Test
{
protected:
  BramixBaseStamps() : Match(MatchOn("Crossing.map"))
  {
    Folder = std::filesystem::temp_directory_path() / ("bramix_stamps_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "bwapi-data/BWTA");
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    Me = Match->addPlayer({"me", Races::Terran});
    Foe = Match->addPlayer({"enemy", Races::Protoss});
    Match->setModule(Me, [this](Game* game) {
      Broodwar = game;  // as the module library's entry sets it
      Module = std::make_unique<bramixAIModule>();
      return Module.get();
    });
    Match->setModule(Foe, &FoeModule);
    Match->start();
  }

  ~BramixBaseStamps() override
  {
    // The agents of every unit the module met, so none outlives its match.
    for (const auto& [unit, known] : gameState->knownUnits)
      eraseUnitAgent(unit);
    for (Unit* unit : Match->view(Me).getAllUnits())
      eraseUnitAgent(unit);
    staticMinerals = UnitGroup();  // gathered once a process, and the next match is another map
    Match->end();
    Module.reset();
    Match.reset();
    Broodwar = nullptr;
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Folder);
  }

  // An enemy unit centred on the tile's corner (+32, +32), seen by a Marine beside it; the
  // module has recorded it.
  Unit* PlaceSeen(UnitType type, TilePosition tile)
  {
    Match->placeAtTile(Me, UnitTypes::Terran_Marine, tile.x() - 1, tile.y() - 1);
    const int id = Match->placeAtTile(Foe, type, tile.x(), tile.y());
    Match->step(2);
    Unit* unit = Match->unit(Me, id);
    EXPECT_TRUE(unit != nullptr && gameState->knownUnits.count(unit) != 0) << type.getName();
    return unit;
  }

  Idle FoeModule;
  std::unique_ptr<bramixAIModule> Module;
  std::unique_ptr<bwsim::TestMatch> Match;
  int Me = 0, Foe = 0;
  std::filesystem::path Folder, Previous;
};

TEST_F(BramixBaseStamps, AnEnemyCannonWithin512OfABaseLocationStampsIt)
{
  ASSERT_NE(baseManager, nullptr);
  BWTA::BaseLocation* main = BWTA::getStartLocation(Broodwar->self());
  ASSERT_NE(main, nullptr);
  const TilePosition near(24, 19), far(24, 20), pylon(18, 12);
  ASSERT_EQ(main->getPosition().getApproxDistance(Position(near.x() * 32 + 32, near.y() * 32 + 32)), 501);
  ASSERT_EQ(main->getPosition().getApproxDistance(Position(far.x() * 32 + 32, far.y() * 32 + 32)), 513);
  for (TilePosition tile : {near, far, pylon})
    ASSERT_EQ(BWTA::getNearestBaseLocation(tile), main);

  // No weapon, or too far: no stamp.
  PlaceSeen(UnitTypes::Protoss_Pylon, pylon);
  PlaceSeen(UnitTypes::Protoss_Photon_Cannon, far);
  EXPECT_EQ(baseManager->lastSeenFrame.count(main), 0u);

  Match->step(30);
  const int before = gameState->frame;
  PlaceSeen(UnitTypes::Protoss_Photon_Cannon, near);
  ASSERT_EQ(baseManager->lastSeenFrame.count(main), 1u);
  // The show event comes before the frame's own work, so it carries the frame before.
  EXPECT_GE(baseManager->lastSeenFrame.at(main), before);
  EXPECT_LT(baseManager->lastSeenFrame.at(main), gameState->frame);
}

// An armed enemy unit that is no building stamps nothing; a Cannon 512 pixels from the base
// location (by the approximate distance) stamps it.
TEST_F(BramixBaseStamps, AZealotStampsNothingAndACannonAt512Does)
{
  ASSERT_NE(baseManager, nullptr);
  BWTA::BaseLocation* main = BWTA::getStartLocation(Broodwar->self());
  ASSERT_NE(main, nullptr);
  const Position at = main->getPosition();
  // A Cannon's centre is its tile's corner plus 32: the first tile of the main's at 512.
  TilePosition cannon = TilePositions::None;
  for (int y = 0; y < Broodwar->mapHeight() - 1 && cannon == TilePositions::None; ++y)
    for (int x = 0; x < Broodwar->mapWidth() - 1 && cannon == TilePositions::None; ++x)
      if (at.getApproxDistance(Position(x * 32 + 32, y * 32 + 32)) == 512 &&
          BWTA::getNearestBaseLocation(TilePosition(x, y)) == main)
        cannon = TilePosition(x, y);
  ASSERT_NE(cannon, TilePositions::None);
  ASSERT_EQ(at.getApproxDistance(Position(cannon.x() * 32 + 32, cannon.y() * 32 + 32)), 512);

  PlaceSeen(UnitTypes::Protoss_Zealot, TilePosition(24, 19));
  EXPECT_EQ(baseManager->lastSeenFrame.count(main), 0u);
  PlaceSeen(UnitTypes::Protoss_Photon_Cannon, cannon);
  EXPECT_EQ(baseManager->lastSeenFrame.count(main), 1u);
}
}  // namespace
