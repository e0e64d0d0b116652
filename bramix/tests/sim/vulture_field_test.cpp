// The Vultures' potential field, mines and combat step in scenes on Crossing: the rating of a
// tile by the enemies, the own tanks and the obstacles, the grid's clearing and slots, the
// rule of a good mine spot with its spacing and cool-downs, and the fight-or-evade step.
#include "SceneRandom.h"
#include "VultureScene.h"

#include "core/PathHelpers.h"
#include "military/PotentialFields.h"
#include "military/UnitAgent.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
class BramixVultureField : public VultureScene
{
protected:
  // A tile with every tile within two walkable and joined to it, far from the start units.
  TilePosition OpenTile(TilePosition near)
  {
    for (int r = 0; r < 40; ++r)
      for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy)
        {
          const TilePosition at(near.x() + dx, near.y() + dy);
          bool open = true;
          for (int i = -3; i <= 3 && open; ++i)
            for (int j = -3; j <= 3 && open; ++j)
              open = isWalkableTile(walkabilityGrid, at.x() + i, at.y() + j) &&
                     Broodwar->hasPath(Position(at.x() * 32, at.y() * 32),
                                       Position((at.x() + i) * 32, (at.y() + j) * 32));
          if (open)
            return at;
        }
    ADD_FAILURE() << "no open tile";
    return near;
  }

  static Position Corner(TilePosition tile) { return Position(tile.x() * 32, tile.y() * 32); }

  // The map centre: no base location, no start unit near.
  TilePosition Middle() { return OpenTile(TilePosition(State->mapWidth / 2 - 8, State->mapHeight / 2 - 8)); }

  // On Crossing with Spider Mines: a Vulture with three in the middle of the map, a Zergling
  // in its range and its weapon ready again after the shots of the frames played.
  Unit* ArmedBesideAZergling()
  {
    Load("Crossing.map");
    Research(TechTypes::Spider_Mines);
    const Position at = Corner(Middle()) + Position(16, 16);
    Unit* vulture = Vulture(at, VultureTask::MineBaseLocation, 3);
    Place(Foe, UnitTypes::Zerg_Zergling, at + Position(90, 0));
    Truth(vulture).status.groundCooldown = 0;
    Truth(vulture).status.attackFrame = Truth(vulture).status.attackFrameEnd = -1000;
    return vulture;
  }

  // On Crossing: a Vulture in the middle of the map and a Zergling 420 pixels away, seen by a
  // Marine beside it; the combat lists read.
  Unit* FacingAFarZergling()
  {
    Load("Crossing.map");
    const TilePosition open = Middle();
    Unit* vulture = Vulture(Corner(open), VultureTask::Unassigned);
    Place(Me, UnitTypes::Terran_Marine, Corner(open) + Position(420, 120));
    Place(Foe, UnitTypes::Zerg_Zergling, Corner(open) + Position(420, 0));
    Vultures->enemyGround = enemyGroundAttackers;
    Vultures->siegeTanks = ownSiegeTanks;
    return vulture;
  }

  // The spots of the random mine runs drawn around the centre after seeds 1 to the last, one
  // 100 frames after the other from frame 20000; a seed whose draws found none gives none.
  std::vector<Position> RandomMineSpots(Unit* vulture, bool towardEnemy, TilePosition centre, unsigned lastSeed)
  {
    std::vector<Position> spots;
    for (unsigned seed = 1; seed <= lastSeed; ++seed)
    {
      At(20000 + 100 * static_cast<int>(seed));
      Issued();
      std::srand(seed);
      if (!Vultures->moveToRandomMineSpot(vulture, towardEnemy, centre.x(), centre.y()))
        continue;
      const std::vector<bwsim::Command> issued = Issued();
      EXPECT_EQ(issued.size(), 1u) << seed;
      if (!issued.empty())
        spots.push_back(Position(issued[0].x, issued[0].y));
    }
    return spots;
  }

  VulturePotentialFieldsCalculator& Field() { return *Vultures->potentialField; }

  // On the map with Spider Mines and the other start as the enemy's, the runs kept toward the
  // enemy around the centre (none: the map's middle): at least 12 of 24 seeds find a spot, each
  // one the enemy can walk to and less than 128 farther from its start than the centre.
  void ExpectSpotsKeptTowardTheEnemy(const std::string& map, TilePosition centre)
  {
    Load(map);
    Research(TechTypes::Spider_Mines);
    for (TilePosition start : Broodwar->getStartLocations())
      if (start != Home->getHomeTilePosition())
        Enemies->StartLocation = start;
    ASSERT_NE(Enemies->StartLocation, TilePositions::None);
    if (centre == TilePositions::None)
      centre = Middle();
    const int fromCentre = getGroundDistance(centre, Enemies->StartLocation);
    ASSERT_GT(fromCentre, 0);
    Unit* vulture = Vulture(Corner(centre) + Position(16, 16), VultureTask::MineBorderChoke, 3);
    const std::vector<Position> spots = RandomMineSpots(vulture, true, centre, 24);
    for (const Position spot : spots)
    {
      const int there = getGroundDistance(TilePosition(spot.x() / 32, spot.y() / 32), Enemies->StartLocation);
      EXPECT_NE(there, -1) << spot.x() << "," << spot.y();
      EXPECT_LT(there - 128, fromCentre) << spot.x() << "," << spot.y();
    }
    EXPECT_GE(spots.size(), 12u);
  }

  // A base location more than 1920 by ground from home, outside the tile's region and more than
  // 400 pixels from it: a distant expansion to guard.
  BWTA::BaseLocation* DistantBase(TilePosition open)
  {
    BWTA::BaseLocation* far = nullptr;
    for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
      if (getGroundDistance(Home->getHomeTilePosition(), location->getTilePosition()) > 1920 &&
          !BWTA::getRegion(location->getTilePosition())->getPolygon().isInside(Corner(open)) &&
          location->getPosition().getApproxDistance(Corner(open)) > 400)
        far = location;
    return far;
  }

  int Count(const std::vector<bwsim::Command>& commands, UnitCommandType type)
  {
    int count = 0;
    for (const bwsim::Command& command : commands)
      count += command.type == type.getID() ? 1 : 0;
    return count;
  }

  // On Crossing with Spider Mines: an army-path miner at the corner of the middle tile, far
  // from every chokepoint and from home, the army path's tile five ahead that many tiles east.
  std::pair<Unit*, Position> ArmyPathMinerInTheMiddle(int tilesEast)
  {
    Load("Crossing.map");
    Research(TechTypes::Spider_Mines);
    const TilePosition open = Middle();
    const Position at = Corner(open);
    Unit* vulture = Vulture(at + Position(16, 16), VultureTask::MineArmyPath, 3);
    BWTA::Chokepoint* choke = BWTA::getNearestChokepoint(open);
    EXPECT_TRUE(choke == nullptr || choke->getCenter().getApproxDistance(at) > 192 + 32);
    EXPECT_GE(at.getApproxDistance(HomePosition()), 480 + 32);
    Plan.path.assign(6, {open.x() + tilesEast, open.y()});
    Plan.index = 0;
    return {vulture, at};
  }

  // The same with an own mine 150 pixels below the miner, at frame 20000.
  std::pair<Unit*, Position> ArmyPathMinerBesideAMine(int tilesEast)
  {
    const std::pair<Unit*, Position> miner = ArmyPathMinerInTheMiddle(tilesEast);
    Place(Me, UnitTypes::Terran_Vulture_Spider_Mine, miner.second + Position(0, 150));
    EXPECT_EQ(ownSpiderMines.size(), 1u);
    At(20000);
    return miner;
  }

  // Moves the unit from the point along the direction (a unit step) until its edge lies that
  // far from the point; the lists are read again.
  void PutAway(Unit* unit, Position from, int distance, Position direction)
  {
    int offset = distance;
    for (int tries = 0; tries < 3; ++tries)
    {
      Match->world().setPosition(unit->getID(), from.x() + direction.x() * offset, from.y() + direction.y() * offset);
      Match->step(1);
      Refresh();
      offset += distance - static_cast<int>(unit->getDistance(from));
    }
  }

  // On Crossing: a Vulture in the middle of the map and a Zergling past 416 pixels but within
  // 512, seen by a Marine out of its reach.
  Unit* BeyondAZerglingsStrength()
  {
    Load("Crossing.map");
    const Position at = Corner(Middle());
    Unit* vulture = Vulture(at, VultureTask::Unassigned);
    Place(Me, UnitTypes::Terran_Marine, at + Position(470, 200));
    Place(Foe, UnitTypes::Zerg_Zergling, at + Position(470, 0));
    return vulture;
  }

  // Whether the evade step at the frame, with the manager's lists read, orders the Vulture on;
  // it looks again from that frame either way.
  bool EvadesAt(Unit* vulture, int frame)
  {
    Vultures->vultures = ownVultures;
    Vultures->enemyGround = enemyGroundAttackers;
    Vultures->siegeTanks = ownSiegeTanks;
    EXPECT_GT(enemyGroundAttackers.countInRadiusOfUnit(vulture, 512, true), 0);
    At(frame);
    Vultures->evade(vulture);
    EXPECT_EQ(Vultures->evadeCheckFrames[vulture], frame);
    return Vultures->evadeOrderFrames[vulture] == frame;
  }
};

TEST_F(BramixVultureField, AHarmlessEnemyCloseByGivesSixtyAndAnEnemyWeaponInReachLowersTheTile)
{
  Load("Crossing.map");
  const TilePosition tile = Middle();
  const Position corner = Corner(TilePosition(tile.x() + 1, tile.y() + 1));
  EXPECT_EQ(Field().getFieldValue(tile.x(), tile.y()), 0);  // no enemy within 416

  // An own Marine keeps the place in sight. A High Templar has no ground weapon: it
  // threatens nothing and stands 100 pixels away.
  Place(Me, UnitTypes::Terran_Marine, corner + Position(0, -200));
  Unit* templar = Place(Foe, UnitTypes::Protoss_High_Templar, corner + Position(112, 0));
  enemyGroundAttackers = makeUnitGroup(templar);
  const TileThreat harmless = Field().evaluateTileThreat(tile.x(), tile.y());
  EXPECT_EQ(harmless.value, 0);
  EXPECT_NEAR(harmless.nearestDistance, 100, 4);
  EXPECT_EQ(Field().getFieldValue(tile.x(), tile.y()), 60);

  // A Zergling beside the tile hits a Vulture for 5: ten times that off, no bonus.
  Unit* zergling = Place(Foe, UnitTypes::Zerg_Zergling, corner);
  UnitGroup both = makeUnitGroup(templar);
  both.push_back(zergling);
  enemyGroundAttackers = both;
  const TileThreat threatened = Field().evaluateTileThreat(tile.x(), tile.y());
  EXPECT_EQ(threatened.value, -50);
  EXPECT_EQ(Field().getFieldValue(tile.x(), tile.y()), -50);
}

// The sixty are for a harmless nearest enemy closer than 160 and at least its ground range
// (none: -1) plus 64 away.
TEST_F(BramixVultureField, AHarmlessEnemyGivesSixtyOnlyBetweenItsRangePlus64And160)
{
  Load("Crossing.map");
  const TilePosition tile = Middle();
  const Position corner = Corner(TilePosition(tile.x() + 1, tile.y() + 1));
  Place(Me, UnitTypes::Terran_Marine, corner + Position(150, -150));
  for (const auto& [distance, value] : {std::pair{56, 0}, std::pair{72, 60}, std::pair{150, 60}, std::pair{170, 0},
                                        std::pair{250, 0}})
  {
    Unit* templar = Place(Foe, UnitTypes::Protoss_High_Templar, corner + Position(distance + 12, 0));
    enemyGroundAttackers = makeUnitGroup(templar);
    const TileThreat threat = Field().evaluateTileThreat(tile.x(), tile.y());
    EXPECT_EQ(threat.value, 0) << distance;
    EXPECT_NEAR(threat.nearestDistance, distance, 4) << distance;
    EXPECT_EQ(Field().getFieldValue(tile.x(), tile.y()), value) << distance;
    Match->world().killUnit(templar->getID());
    Match->step(1);
    Refresh();
  }
}

TEST_F(BramixVultureField, ObstaclesCostTenEachUpToThirtyAndASiegedTankBesideGivesTwenty)
{
  Load("Crossing.map");
  const TilePosition open = Middle();
  EXPECT_EQ(Field().obstaclePenalty(open.x(), open.y()), 0);
  // Amid cliffs: more than three neighbours blocked, three counted.
  TilePosition cliff = TilePositions::None;
  for (int x = 2; x < State->mapWidth - 2 && cliff == TilePositions::None; ++x)
    for (int y = 2; y < State->mapHeight - 2 && cliff == TilePositions::None; ++y)
    {
      int walkable = 0;
      for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
          walkable += isWalkableTile(walkabilityGrid, x + i, y + j) ? 1 : 0;
      if (walkable <= 18)
        cliff = TilePosition(x, y);
    }
  ASSERT_NE(cliff, TilePositions::None);
  EXPECT_EQ(Field().obstaclePenalty(cliff.x(), cliff.y()), -30);

  Research(TechTypes::Tank_Siege_Mode);
  Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, Corner(open) + Position(24, 24));
  Field().collectFieldUnits();
  EXPECT_EQ(Field().crowdBonus(open.x(), open.y()), 0);  // not sieged
  Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, Corner(open) + Position(-24, 24));
  Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, Corner(open) + Position(24, -24));
  Field().collectFieldUnits();
  EXPECT_EQ(Field().fieldUnits.size(), 2u);
  EXPECT_EQ(Field().crowdBonus(open.x(), open.y()), 20);
  EXPECT_EQ(Field().crowdBonus(open.x() + 6, open.y()), 0);
}

// Off the map is no obstacle: an open tile in the map's top row but one, or its leftmost column
// but one, pays nothing for the tiles beyond the edge.
TEST_F(BramixVultureField, TilesBeyondTheMapsEdgeAreNoObstacles)
{
  Load("Crossing.map");
  // Every on-map tile within two of it walkable and joined to it.
  const auto open = [&](int x, int y) {
    for (int i = -2; i <= 2; ++i)
      for (int j = -2; j <= 2; ++j)
      {
        const int tx = x + i, ty = y + j;
        if (tx < 0 || ty < 0 || tx >= State->mapWidth || ty >= State->mapHeight)
          continue;
        if (!isWalkableTile(walkabilityGrid, tx, ty) ||
            !Broodwar->hasPath(Position(x * 32, y * 32), Position(tx * 32, ty * 32)))
          return false;
      }
    return true;
  };
  for (const bool top : {true, false})
  {
    SCOPED_TRACE(top ? "top" : "left");
    TilePosition edge = TilePositions::None;
    for (int k = 2; k < (top ? State->mapWidth : State->mapHeight) - 2 && edge == TilePositions::None; ++k)
      if (open(top ? k : 1, top ? 1 : k))
        edge = top ? TilePosition(k, 1) : TilePosition(1, k);
    ASSERT_NE(edge, TilePositions::None);
    EXPECT_EQ(Field().obstaclePenalty(edge.x(), edge.y()), 0);
  }
}

TEST_F(BramixVultureField, TheGridFillsAroundAThreatenedVultureAndIsClearedOnceAfterTheLast)
{
  Load("Crossing.map");
  const TilePosition open = Middle();
  VulturePotentialFieldsCalculator& field = Field();
  field.fieldValues[field.slot(3, 3)] = 7;
  field.update();  // no Vulture, never filled: untouched
  EXPECT_EQ(field.fieldValues[field.slot(3, 3)], 7);

  Unit* vulture = Place(Me, UnitTypes::Terran_Vulture, Corner(open));
  Place(Foe, UnitTypes::Zerg_Zergling, Corner(open) + Position(96, 0));
  ASSERT_FALSE(enemyGroundAttackers.empty());
  At(4001);
  field.update();  // not a frame of the fill
  EXPECT_TRUE(field.fieldClean);
  At(4004);
  field.update();
  EXPECT_FALSE(field.fieldClean);
  EXPECT_LT(field.fieldValues[field.slot(open.x() + 3, open.y())], 0);
  EXPECT_EQ(field.fieldMarks[field.slot(open.x() - 5, open.y() - 5)], 1);
  EXPECT_EQ(field.fieldMarks[field.slot(open.x() + 5, open.y())], 0);  // outside the window

  Match->world().killUnit(vulture->getID());
  Match->step(1);
  Refresh();
  ASSERT_TRUE(ownVultures.empty());
  field.update();
  EXPECT_TRUE(field.fieldClean);
  EXPECT_EQ(field.fieldValues[field.slot(open.x() + 3, open.y())], 0);
  EXPECT_EQ(field.fieldValues[field.slot(3, 3)], 0);
  field.fieldValues[field.slot(3, 3)] = 7;
  field.update();  // cleared once only
  EXPECT_EQ(field.fieldValues[field.slot(3, 3)], 7);
}

TEST(BramixVultureFieldGrid, OnAMapTallerThanWideEveryTileHasItsOwnSlot)
{
  auto field = std::make_unique<VulturePotentialFieldsCalculator>(64, 256);
  std::vector<char> taken(FieldSlots, 0);
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 256; ++y)
    {
      const int slot = field->slot(x, y);
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, FieldSlots);
      ASSERT_EQ(taken[slot], 0) << x << ", " << y;
      taken[slot] = 1;
    }
  EXPECT_EQ(field->slot(1, 0), 256);
  // A size past the largest map is cut to it.
  auto huge = std::make_unique<VulturePotentialFieldsCalculator>(300, 400);
  EXPECT_EQ(huge->width, 256);
  EXPECT_EQ(huge->height, 256);
  // The last tile of the largest map has a slot of its own.
  EXPECT_EQ(huge->slot(255, 255), 65535);
  EXPECT_LT(huge->slot(255, 255), FieldSlots);
}

TEST(BramixVultureMineSpots, ARandomSpotIsKeptOffTheMapBorder)
{
  const struct
  {
    int x, y, width, height, wantX, wantY;
  } cases[] = {
      {0, 0, 128, 96, 2, 2},        {1, 1, 128, 96, 2, 2},       {-7, 40, 128, 96, 2, 40},
      {127, 95, 128, 96, 126, 95},  {200, 300, 128, 96, 126, 95}, {126, 94, 128, 96, 126, 94},
      {2, 2, 128, 96, 2, 2},        {60, 50, 128, 96, 60, 50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(clampMineSpot(c.x, c.y, c.width, c.height), TilePosition(c.wantX, c.wantY))
        << c.x << ", " << c.y;
}

TEST_F(BramixVultureField, AVultureLaysAMineEvery48FramesAndARaiderWhenever)
{
  Load("Crossing.map", Races::Terran);
  Research(TechTypes::Spider_Mines);
  const TilePosition open = Middle();
  Unit* vulture = Vulture(Corner(open) + Position(16, 16), VultureTask::MineBaseLocation, 3);
  Unit* raider = Vulture(Corner(open) + Position(16 + 320, 16), VultureTask::AggressionScouting, 3);
  At(20000);
  ASSERT_TRUE(Vultures->tryLayMine(vulture));
  EXPECT_EQ(Count(Issued(), UnitCommandTypes::Use_Tech_Position), 1);
  EXPECT_FALSE(Vultures->tryLayMine(vulture));  // its mine order is under way
  vulture->stop(false);
  At(20047);
  EXPECT_FALSE(Vultures->tryLayMine(vulture));
  At(20048);
  EXPECT_TRUE(Vultures->tryLayMine(vulture));

  ASSERT_TRUE(Vultures->tryLayMine(raider));
  raider->stop(false);
  At(20049);
  EXPECT_TRUE(Vultures->tryLayMine(raider));
}

// A look that finds no good spot holds the next for six frames; the mine goes a pixel above the
// Vulture's centre.
TEST_F(BramixVultureField, AfterALookFindsNoSpotTheNextLookWaitsSixFrames)
{
  Load("Crossing.map", Races::Terran);
  Research(TechTypes::Spider_Mines);
  const Position at = Corner(Middle()) + Position(16, 16);
  Unit* vulture = Vulture(at, VultureTask::MineBaseLocation, 3);
  Unit* mine = Place(Me, UnitTypes::Terran_Vulture_Spider_Mine, at + Position(0, 30));
  Plan.path.clear();
  At(20000);
  ASSERT_FALSE(Vultures->isGoodMineSpot(vulture, at.x(), at.y()));
  EXPECT_FALSE(Vultures->tryLayMine(vulture));
  Match->world().killUnit(mine->getID());
  Match->step(1);
  Refresh();
  Issued();
  At(20005);
  ASSERT_TRUE(Vultures->isGoodMineSpot(vulture, at.x(), at.y()));
  EXPECT_FALSE(Vultures->tryLayMine(vulture));
  At(20006);
  EXPECT_TRUE(Vultures->tryLayMine(vulture));
  const std::vector<bwsim::Command> issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].type, UnitCommandTypes::Use_Tech_Position.getID());
  EXPECT_EQ(Position(issued[0].x, issued[0].y), vulture->getPosition() + Position(0, -1));
}

TEST_F(BramixVultureField, NoMineBesideATankOrAmongThreeUnitsAndNoneAtHomeEarly)
{
  Load("Crossing.map", Races::Terran);
  Research(TechTypes::Spider_Mines);
  const TilePosition open = Middle();
  const Position at = Corner(open) + Position(16, 16);
  Unit* vulture = Vulture(at, VultureTask::MineBaseLocation, 3);
  At(20000);
  EXPECT_TRUE(Vultures->isGoodMineSpot(vulture, at.x(), at.y()));
  Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, at + Position(200, 0));
  EXPECT_FALSE(Vultures->isGoodMineSpot(vulture, at.x(), at.y()));
  Match->world().killUnit(tank->getID());
  Place(Me, UnitTypes::Terran_Marine, at + Position(100, 0));
  EXPECT_TRUE(Vultures->isGoodMineSpot(vulture, at.x(), at.y()));  // two units
  Place(Me, UnitTypes::Terran_Marine, at + Position(0, 100));
  EXPECT_FALSE(Vultures->isGoodMineSpot(vulture, at.x(), at.y()));

  // In the main before the raids have run 2000 frames: never.
  const TilePosition main = OpenTile(TilePosition(Home->getHomeTilePosition().x() + 8, Home->getHomeTilePosition().y() + 6));
  ASSERT_EQ(BWTA::getRegion(main), Home->getHomeRegion());
  const Position home = Corner(main) + Position(16, 16);
  ASSERT_TRUE(ownUsableUnits.exclude(86).inRadius(256, false, home).empty());
  At(12999);
  EXPECT_FALSE(Vultures->isGoodMineSpot(vulture, home.x(), home.y()));
  At(13000);
  EXPECT_TRUE(Vultures->isGoodMineSpot(vulture, home.x(), home.y()));
}

// With siege tanks out, no mine goes within 256 pixels of a base location's centre, where the
// tanks roll over; against Terran the rule does not hold.
TEST_F(BramixVultureField, WithTanksOutNoMineNearABaseLocationCentreButAgainstTerran)
{
  Load("Crossing.map", Races::Zerg);
  Research(TechTypes::Spider_Mines);
  Research(TechTypes::Tank_Siege_Mode);
  Unit* vulture = Vulture(Corner(Middle()) + Position(16, 16), VultureTask::MineBaseLocation, 3);
  BWTA::BaseLocation* foreign = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (!Home->isBaseInHomeRegion(location) && !Home->isNearbyExpansion(location))
      foreign = location;
  ASSERT_NE(foreign, nullptr);
  const TilePosition open = OpenTile(TilePosition(foreign->getTilePosition().x() + 1, foreign->getTilePosition().y() + 5));
  const Position at = Corner(open) + Position(16, 16);
  ASSERT_EQ(BWTA::getNearestBaseLocation(open), foreign);
  ASSERT_LE(foreign->getPosition().getDistance(at), 256);
  ASSERT_TRUE(ownUsableUnits.exclude(86).inRadius(256, false, at).empty());
  Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, HomePosition() + Position(0, 120));
  At(20000);
  for (const auto& [race, tanks, allowed] : {std::tuple{Races::Zerg, true, false}, std::tuple{Races::Terran, true, true},
                                             std::tuple{Races::Zerg, false, true}})
  {
    if (!tanks)
    {
      Match->world().killUnit(tank->getID());
      Match->step(1);
      Refresh();
      At(20000);
    }
    Enemies->setEnemyRace(race);
    EXPECT_EQ(Vultures->isGoodMineSpot(vulture, at.x(), at.y()), allowed) << race.getName() << " " << tanks;
  }
}

// With a mine within 192 pixels, away from chokepoints and home, a spot up to 768 pixels
// (approximately) from the army path's tile five ahead is good when no mine lies within 128.
TEST_F(BramixVultureField, ASecondMineGoesUpTo768PixelsFromThePathTileFiveAhead)
{
  const auto [vulture, at] = ArmyPathMinerBesideAMine(24);
  const TilePosition open(at.x() / 32, at.y() / 32);
  for (const auto& [distance, good] : {std::pair{768, true}, std::pair{769, false}})
  {
    const Position spot(open.x() * 32 + 768 - distance, at.y());
    ASSERT_EQ(Position((open.x() + 24) * 32, open.y() * 32).getApproxDistance(spot), distance);
    EXPECT_EQ(Vultures->isGoodMineSpot(vulture, spot.x(), spot.y()), good) << distance;
  }
}

TEST_F(BramixVultureField, ARaiderKeepsItsLastTwoMinesForTheCentreOfAForeignBase)
{
  Load("Crossing.map", Races::Terran);
  Research(TechTypes::Spider_Mines);
  const TilePosition open = Middle();
  const Position away = Corner(open) + Position(16, 16);
  BWTA::BaseLocation* foreign = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (!Home->isBaseInHomeRegion(location) && !Home->isNearbyExpansion(location) &&
        location->getPosition().getApproxDistance(away) > 600)
      foreign = location;
  ASSERT_NE(foreign, nullptr);
  Unit* raider = Vulture(away, VultureTask::AggressionScouting, 2);
  At(20000);
  EXPECT_FALSE(Vultures->isGoodMineSpot(raider, away.x(), away.y()));
  const Position centre = foreign->getPosition();
  EXPECT_TRUE(Vultures->isGoodMineSpot(raider, centre.x(), centre.y() + 20));
  Truth(raider).status.spiderMines = 3;
  EXPECT_TRUE(Vultures->isGoodMineSpot(raider, away.x(), away.y()));
  // A mine already at the centre: no second one there.
  Place(Me, UnitTypes::Terran_Vulture_Spider_Mine, centre + Position(10, 0));
  EXPECT_FALSE(Vultures->isGoodMineSpot(raider, centre.x(), centre.y() + 20));
  // Nor at the own natural.
  BWTA::BaseLocation* natural = Home->getNaturalExpansion();
  ASSERT_NE(natural, nullptr);
  EXPECT_FALSE(Vultures->isGoodMineSpot(raider, natural->getPosition().x(), natural->getPosition().y()));
  // Nor at the own main.
  BWTA::BaseLocation* main = Home->getStartLocation();
  ASSERT_NE(main, nullptr);
  ASSERT_FALSE(Home->isNearbyExpansion(main));
  EXPECT_FALSE(Vultures->isGoodMineSpot(raider, main->getPosition().x(), main->getPosition().y() + 20));
}

// Near a chokepoint away from home, with a mine within 192 pixels, a spot is good while no mine
// lies within 48 of it.
TEST_F(BramixVultureField, NearAChokepointASecondMineGoesUnlessOneLiesWithin48Pixels)
{
  Load("Crossing.map");
  Research(TechTypes::Spider_Mines);
  Unit* vulture = Vulture(Corner(Middle()) + Position(16, 16), VultureTask::MineBaseLocation, 3);
  Position spot = Positions::None;
  for (BWTA::Chokepoint* choke : BWTA::getChokepoints())
  {
    const Position c = choke->getCenter();
    if (spot == Positions::None && c.getApproxDistance(HomePosition()) >= 480 + 64 &&
        isWalkableTile(walkabilityGrid, c.x() / 32, c.y() / 32) &&
        BWTA::getNearestChokepoint(TilePosition(c.x() / 32, c.y() / 32)) == choke &&
        BWTA::getRegion(TilePosition(c)) != Home->getHomeRegion())
      spot = c;
  }
  ASSERT_NE(spot, Positions::None);
  ASSERT_TRUE(ownUsableUnits.exclude(86).inRadius(256, false, spot).empty());
  Plan.path.clear();
  At(20000);
  EXPECT_TRUE(Vultures->isGoodMineSpot(vulture, spot.x(), spot.y()));
  for (const auto& [dy, good] : {std::pair{44, false}, std::pair{64, true}})
  {
    Unit* mine = Place(Me, UnitTypes::Terran_Vulture_Spider_Mine, spot + Position(0, dy));
    ASSERT_EQ(ownSpiderMines.size(), 1u);
    ASSERT_LE(mine->getDistance(spot), 192);
    ASSERT_EQ(mine->getDistance(spot) <= 48, !good);
    At(20000);
    EXPECT_EQ(Vultures->isGoodMineSpot(vulture, spot.x(), spot.y()), good) << mine->getDistance(spot);
    Match->world().killUnit(mine->getID());
    Match->step(1);
    Refresh();
  }
}

// Nearer than 480 pixels (approximately) to home, away from chokepoints, a second mine goes
// unless one lies within 96.
TEST_F(BramixVultureField, NearHomeASecondMineGoesUnlessOneLiesWithin96Pixels)
{
  Load("Crossing.map", Races::Terran);
  Research(TechTypes::Spider_Mines);
  Unit* vulture = Vulture(Corner(Middle()) + Position(16, 16), VultureTask::MineBaseLocation, 3);
  const Position home = HomePosition();
  // A walkable spot straight off home, its pixel 479 and 480 both on walkable tiles, no chokepoint
  // near either.
  const auto open = [&](Position p) {
    BWTA::Chokepoint* choke = BWTA::getNearestChokepoint(TilePosition(p.x() / 32, p.y() / 32));
    return isWalkableTile(walkabilityGrid, p.x() / 32, p.y() / 32) &&
           (choke == nullptr || choke->getCenter().getApproxDistance(p) > 192 + 32) &&
           ownUsableUnits.exclude(86).inRadius(256, false, p).empty();
  };
  Position direction = Positions::None;
  for (const Position d : {Position(1, 0), Position(-1, 0), Position(0, 1), Position(0, -1)})
    if (direction == Positions::None && open(home + Position(d.x() * 300, d.y() * 300)) &&
        open(home + Position(d.x() * 479, d.y() * 479)) && open(home + Position(d.x() * 480, d.y() * 480)))
      direction = d;
  ASSERT_NE(direction, Positions::None);
  Plan.path.clear();
  At(20000);
  const auto along = [&](int pixels) { return home + Position(direction.x() * pixels, direction.y() * pixels); };
  const Position side(direction.y(), direction.x());  // across the line
  struct Case
  {
    int offHome, mineGap;
    bool good;
  };
  for (const Case c : {Case{300, 97, true}, Case{300, 96, false}, Case{479, 120, true}, Case{480, 120, false}})
  {
    SCOPED_TRACE(std::to_string(c.offHome) + " " + std::to_string(c.mineGap));
    const Position spot = along(c.offHome);
    ASSERT_EQ(spot.getApproxDistance(home), c.offHome);
    Unit* mine = Place(Me, UnitTypes::Terran_Vulture_Spider_Mine, spot + Position(side.x() * 140, side.y() * 140));
    PutAway(mine, spot, c.mineGap, side);
    ASSERT_EQ(static_cast<int>(mine->getDistance(spot)), c.mineGap);
    ASSERT_EQ(ownSpiderMines.size(), 1u);
    At(20000);
    EXPECT_EQ(Vultures->isGoodMineSpot(vulture, spot.x(), spot.y()), c.good);
    Match->world().killUnit(mine->getID());
    Match->step(1);
    Refresh();
  }
}

TEST_F(BramixVultureField, AVultureThatShootsLaysNoMineAndOneBesideATankHoldsItsGround)
{
  Unit* vulture = ArmedBesideAZergling();
  const Position at = vulture->getPosition();
  At(20000);
  vulture->stop(false);
  Issued();
  Vultures->enemyGround = enemyGroundAttackers;
  Vultures->updateVultureCombat();
  const std::vector<bwsim::Command> shot = Issued();
  EXPECT_EQ(Count(shot, UnitCommandTypes::Attack_Unit), 1);
  EXPECT_EQ(Count(shot, UnitCommandTypes::Use_Tech_Position), 0);

  // Beside an own tank, with the Zergling in range, the Vulture stays and looks again soon.
  Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, at + Position(-100, 0));
  Vultures->siegeTanks = ownSiegeTanks;
  Vultures->enemyGround = enemyGroundAttackers;
  At(20010);
  Vultures->evade(vulture);
  EXPECT_EQ(Vultures->evadeCheckFrames[vulture], 20014);
  EXPECT_EQ(Issued().size(), 0u);
}

// The tank beside it counts with its edge within 128 pixels of the Vulture's centre; one farther
// leaves the Vulture to rate the tiles round it.
TEST_F(BramixVultureField, AVultureHoldsItsGroundOnlyWithATankWithin128PixelsOfItsCentre)
{
  Unit* vulture = ArmedBesideAZergling();
  Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, vulture->getPosition() + Position(-160, 0));
  int frame = 20000;
  for (const auto& [gap, holds] : {std::pair{129, false}, std::pair{128, true}})
  {
    SCOPED_TRACE(gap);
    vulture->stop(false);
    PutAway(tank, vulture->getPosition(), gap, Position(-1, 0));
    // A fresh Zergling in range: the last may have been shot down in the frames played.
    Place(Foe, UnitTypes::Zerg_Zergling, vulture->getPosition() + Position(90, 0));
    ASSERT_EQ(static_cast<int>(tank->getDistance(vulture->getPosition())), gap);
    ASSERT_GT(makeUnitGroup(vulture).countInWeaponRange(true, enemyGroundAttackers), 0);
    Vultures->siegeTanks = ownSiegeTanks;
    Vultures->enemyGround = enemyGroundAttackers;
    frame += 100;
    At(frame);
    Vultures->evade(vulture);
    EXPECT_EQ(Vultures->evadeCheckFrames[vulture], holds ? frame + 4 : frame);
  }
}

TEST_F(BramixVultureField, TheCombatStepTriesAMineOnEvenFramesOnly)
{
  Load("Crossing.map");
  Research(TechTypes::Spider_Mines);
  Vulture(Corner(Middle()) + Position(16, 16), VultureTask::MineBaseLocation, 3);
  Vultures->enemyGround = enemyGroundAttackers;
  Issued();
  for (int frame : {20001, 20003, 20002})
  {
    At(frame);
    Vultures->updateVultureCombat();
    EXPECT_EQ(Count(Issued(), UnitCommandTypes::Use_Tech_Position), frame % 2 == 0 ? 1 : 0) << frame;
  }
}

// A Vulture starting an attack, locked down or in stasis gets nothing from the combat step, not
// even a mine; a free one lays a mine on an even frame.
TEST_F(BramixVultureField, AVultureStartingAnAttackLockedDownOrInStasisIsLeftAloneByTheCombatStep)
{
  Load("Crossing.map");
  Research(TechTypes::Spider_Mines);
  Unit* vulture = Vulture(Corner(Middle()) + Position(16, 16), VultureTask::MineBaseLocation, 3);
  Vultures->enemyGround = enemyGroundAttackers;
  const char* const states[] = {"starting an attack", "locked down", "in stasis", "free"};
  int frame = 20002;
  for (const char* state : states)
  {
    SCOPED_TRACE(state);
    bwsim::UnitStatus& status = Truth(vulture).status;
    const bool free = std::string(state) == "free";
    status.attackFrame = status.attackFrameEnd = state == states[0] ? Broodwar->getFrameCount() : -1000;
    status.lockdownTimer = state == states[1] ? 100 : 0;
    status.stasisTimer = state == states[2] ? 100 : 0;
    Refresh();
    ASSERT_EQ(vulture->isStartingAttack() || vulture->isLockedDown() || vulture->isStasised(), !free);
    At(frame);
    Vultures->updateVultureCombat();
    const std::vector<bwsim::Command> issued = Issued();
    EXPECT_EQ(issued.size(), free ? 1u : 0u);
    EXPECT_EQ(Count(issued, UnitCommandTypes::Use_Tech_Position), free ? 1 : 0);
    // Not even looked at for evading.
    EXPECT_EQ(Vultures->evadeCheckFrames.count(vulture), free ? 1u : 0u);
    frame += 2;
  }
}

// Nine Vultures together, no enemy strength within 416 pixels, stay as they are: the ninth
// makes it.
TEST_F(BramixVultureField, NineVulturesTogetherWithNoEnemyStrengthNearStayPut)
{
  Unit* vulture = BeyondAZerglingsStrength();
  const Position at = vulture->getPosition();
  std::vector<Position> beside;
  for (const int dx : {-40, 0, 40})
    for (const int dy : {-40, 0, 40})
      if (dx != 0 || dy != 0)
        beside.push_back(at + Position(dx, dy));
  for (std::size_t i = 0; i + 1 < beside.size(); ++i)
    Vulture(beside[i]);
  int frame = 20000;
  // Last, a Zergling within 416 pixels: the nine move again.
  for (const auto& [count, near, stays] :
       {std::tuple{8u, false, false}, std::tuple{9u, false, true}, std::tuple{9u, true, false}})
  {
    SCOPED_TRACE(std::to_string(count) + " " + std::to_string(near));
    if (count == 9u && !near)
      Vulture(beside.back());
    if (near)
      Place(Foe, UnitTypes::Zerg_Zergling, at + Position(380, 100));
    ASSERT_EQ(ownVultures.countInRadiusOfUnit(vulture, 288, false), static_cast<int>(count));
    ASSERT_EQ(sumEnemyStrengthNear(vulture, true, false) > 0, near);
    frame += 100;
    EXPECT_EQ(EvadesAt(vulture, frame), !stays);
  }
}

// So does a Vulture among sixteen war units of any kind.
TEST_F(BramixVultureField, AVultureAmongSixteenWarUnitsWithNoEnemyStrengthNearStaysPut)
{
  Unit* vulture = BeyondAZerglingsStrength();
  const Position centre = vulture->getPosition();
  int frame = 20000;
  int ring = 0;
  for (const auto& [units, stays] : {std::pair{15, false}, std::pair{16, true}})
  {
    SCOPED_TRACE(units);
    while (ownWarUnits.countInRadiusOfUnit(vulture, 288, false) < units)
    {
      const double angle = 0.4 * ring++;
      Place(Me, UnitTypes::Terran_Marine,
            centre + Position(static_cast<int>(120 * std::cos(angle)), static_cast<int>(120 * std::sin(angle))));
    }
    ASSERT_EQ(ownWarUnits.countInRadiusOfUnit(vulture, 288, false), units);
    ASSERT_EQ(sumEnemyStrengthNear(vulture, true, false), 0);
    frame += 100;
    EXPECT_EQ(EvadesAt(vulture, frame), !stays);
  }
}

TEST_F(BramixVultureField, AVultureWhoseBestTileIsItsOwnGetsNoOrder)
{
  Unit* vulture = FacingAFarZergling();
  At(20000);
  Vultures->evade(vulture);
  EXPECT_EQ(Vultures->evadeOrderFrames[vulture], 20000);
  EXPECT_EQ(Vultures->evadeCheckFrames[vulture], 20000);
  EXPECT_EQ(Issued().size(), 0u);
  // Far from every enemy the next check waits 12 frames.
  Vultures->enemyGround = UnitGroup();
  At(20004);
  Vultures->evade(vulture);
  EXPECT_EQ(Vultures->evadeCheckFrames[vulture], 20016);
}

// Under a Defensive Matrix of 50 points or more with 4 frames or more left a Vulture stands and
// looks again next time; a weaker or ending one does not hold it.
TEST_F(BramixVultureField, AStrongDefensiveMatrixKeepsAVultureFromEvading)
{
  Unit* vulture = FacingAFarZergling();
  struct Case
  {
    int points, timer;
    bool evades;
  } cases[] = {{50, 4, false}, {49, 4, true}, {50, 3, true}, {0, 0, true}};
  int frame = 20000;
  for (const Case& c : cases)
  {
    Truth(vulture).status.matrixPoints256 = c.points * 256;
    Truth(vulture).status.matrixTimer = c.timer;
    ASSERT_EQ(vulture->getDefenseMatrixPoints(), c.points);
    At(frame);
    Vultures->evade(vulture);
    EXPECT_EQ(Vultures->evadeOrderFrames[vulture] == frame, c.evades) << c.points << " " << c.timer;
    EXPECT_EQ(Vultures->evadeCheckFrames[vulture], frame) << c.points << " " << c.timer;
    frame += 24;
  }
}

// The best tile's corner 4 pixels or more from the Vulture's edge gets a move; 3 pixels does not.
TEST_F(BramixVultureField, AVultureMovesToItsBestTileOnlyFromFourPixelsAway)
{
  Load("Crossing.map");
  const TilePosition open = Middle();
  Place(Me, UnitTypes::Terran_Marine, Corner(open) + Position(420, 120));
  Place(Foe, UnitTypes::Zerg_Zergling, Corner(open) + Position(420, 0));
  int frame = 20000;
  for (const auto& [gap, moves] : {std::pair{3, false}, std::pair{4, true}})
  {
    SCOPED_TRACE(gap);
    // The Vulture's left edge the gap right of the tile's corner, which its box reaches
    // vertically; that tile rated far above the rest.
    Unit* vulture = Vulture(Corner(open) + Position(16 + gap, 16));
    ASSERT_EQ(vulture->getDistance(Corner(open)), gap);
    Vultures->enemyGround = enemyGroundAttackers;
    Vultures->siegeTanks = ownSiegeTanks;
    Field().resetFieldGrid();
    Field().fieldValues[Field().slot(open.x(), open.y())] = 100;
    At(frame);
    Issued();
    Vultures->evade(vulture);
    EXPECT_EQ(Vultures->evadeOrderFrames[vulture], frame);
    const std::vector<bwsim::Command> issued = Issued();
    ASSERT_EQ(issued.size(), moves ? 1u : 0u);
    if (moves)
    {
      EXPECT_EQ(issued[0].type, UnitCommandTypes::Right_Click_Position.getID());
      EXPECT_EQ(Position(issued[0].x, issued[0].y), Corner(open));
    }
    Match->world().killUnit(vulture->getID());
    frame += 24;
  }
}

TEST_F(BramixVultureField, AScoutAheadRunsFivePathTilesOnOrToTheLast)
{
  Load("Crossing.map");
  const TilePosition open = Middle();
  Unit* vulture = Vulture(Corner(open), VultureTask::ScoutAhead);
  Plan.path = {{open.x() + 4, open.y()}, {open.x() + 8, open.y()}, {open.x() + 12, open.y()}};
  Plan.index = 1;
  EXPECT_TRUE(Vultures->scoutAhead(vulture));
  const std::vector<bwsim::Command> issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].x, (open.x() + 12) * 32);
  EXPECT_EQ(issued[0].y, open.y() * 32);
  Plan.path.clear();
  EXPECT_FALSE(Vultures->scoutAhead(vulture));
}

TEST_F(BramixVultureField, AVultureLayingAMineNeitherShootsNorEvadesAndEvery240FramesItsOrderIsStopped)
{
  Unit* vulture = ArmedBesideAZergling();
  Truth(vulture).order = Orders::PlaceMine;
  ASSERT_EQ(vulture->getOrder(), Orders::PlaceMine);
  Issued();
  Vultures->enemyGround = enemyGroundAttackers;
  At(20001);
  Vultures->updateVultureCombat();
  EXPECT_TRUE(Issued().empty());
  At(20160);
  Vultures->updateVultureCombat();
  const std::vector<bwsim::Command> stopped = Issued();
  ASSERT_EQ(stopped.size(), 1u);

  EXPECT_EQ(stopped[0].type, UnitCommandTypes::Stop.getID());
}

TEST_F(BramixVultureField, TheMineRunsHeadForADistantBaseABaseLocationAndTheBorderChokepoint)
{
  Load("Crossing.map");
  Research(TechTypes::Spider_Mines);
  const TilePosition open = Middle();
  Unit* vulture = Vulture(Corner(open) + Position(16, 16), VultureTask::GuardExpansion, 3);
  At(20000);
  EXPECT_FALSE(Vultures->guardExpansion(vulture));  // no distant Command Center
  BWTA::BaseLocation* far = DistantBase(open);
  ASSERT_NE(far, nullptr);
  Unit* centre = Place(Me, UnitTypes::Terran_Command_Center, far->getPosition());
  Issued();
  // Five passes over the two Command Centers, a one-in-five draw for each: the last pass may
  // still pick the distant one, a sixth is never made.
  ASSERT_EQ(ownBuildings(147).size(), 2u);
  std::vector<std::pair<int, bool>> draws(10, {5, false});
  draws.push_back({5, true});
  draws.push_back({5, true});
  std::srand(SeedFor(draws));
  EXPECT_FALSE(Vultures->guardExpansion(vulture));
  EXPECT_TRUE(Issued().empty());
  draws.resize(8);
  draws.push_back({5, true});
  draws.push_back({5, true});
  std::srand(SeedFor(draws));
  EXPECT_TRUE(Vultures->guardExpansion(vulture));
  EXPECT_EQ(Issued().size(), 1u);
  Vultures->moveOrderFrames[vulture] = 0;
  vulture->stop(false);
  Issued();
  std::srand(7);
  ASSERT_TRUE(Vultures->guardExpansion(vulture));
  std::vector<bwsim::Command> issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].type, UnitCommandTypes::Attack_Move.getID());
  EXPECT_EQ(Position(issued[0].x, issued[0].y), centre->getPosition());
  EXPECT_EQ(Vultures->moveOrderFrames[vulture], 20072);
  // Under way, the run gives no new order.
  At(20100);
  EXPECT_TRUE(Vultures->guardExpansion(vulture));
  EXPECT_TRUE(Issued().empty());

  // A base location run: to a mineral line or the location itself, the order frame untouched.
  At(20200);
  vulture->stop(false);
  Issued();
  ASSERT_TRUE(Vultures->mineBaseLocation(vulture));
  issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(Vultures->moveOrderFrames[vulture], 20072);

  // The border chokepoint run needs one.
  At(20300);
  vulture->stop(false);
  EXPECT_FALSE(Vultures->mineBorderChoke(vulture));
  for (BWTA::BaseLocation* start : BWTA::getStartLocations())
    if (start != Home->getStartLocation())
      Enemies->StartLocation = start->getTilePosition();
  State->defenseChokepoints = {BWTA::getNearestChokepoint(Home->getNaturalExpansion()->getTilePosition())};
  ASSERT_NE(State->currentDefenseChokepoint(), nullptr);
  bool ran = false;
  for (unsigned seed = 1; seed <= 5 && !ran; ++seed)
  {
    std::srand(seed);
    ran = Vultures->mineBorderChoke(vulture);
  }
  EXPECT_TRUE(ran);
  EXPECT_EQ(Vultures->moveOrderFrames[vulture], 20372);
}

// A random mine spot lies within 384 pixels of the centre it is drawn around on each axis (its
// tile corner within that and one tile), on either side of the map.
TEST_F(BramixVultureField, ARandomMineSpotLiesWithin384PixelsOfItsCentre)
{
  Load("Crossing.map");
  Research(TechTypes::Spider_Mines);
  BWTA::BaseLocation* west = nullptr;
  BWTA::BaseLocation* east = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
  {
    if (west == nullptr || location->getPosition().x() < west->getPosition().x())
      west = location;
    if (east == nullptr || location->getPosition().x() > east->getPosition().x())
      east = location;
  }
  ASSERT_NE(west, east);
  Unit* vulture = Vulture(Corner(Middle()) + Position(16, 16), VultureTask::MineBaseLocation, 3);
  int runs = 0;
  for (BWTA::BaseLocation* location : {west, east})
  {
    const TilePosition centre = location->getTilePosition();
    for (const Position spot : RandomMineSpots(vulture, false, centre, 12))
    {
      ++runs;
      EXPECT_LE(std::abs(spot.x() - centre.x() * 32), 384 + 32) << spot.x() << "," << spot.y() << " " << centre.x();
      EXPECT_LE(std::abs(spot.y() - centre.y() * 32), 384 + 32) << spot.x() << "," << spot.y() << " " << centre.y();
    }
  }
  EXPECT_GE(runs, 12);
}

// The spot a run heads for is the one its check found good, on walkable ground (round the base
// locations on the lower half of the map too, where the tiles below are no guide), and no more
// than twelve tiles off its centre.
TEST_F(BramixVultureField, ARandomMineSpotIsOnWalkableGroundWithinTwelveTilesOfItsCentre)
{
  Load("Crossing.map");
  Research(TechTypes::Spider_Mines);
  Unit* vulture = Vulture(Corner(Middle()) + Position(16, 16), VultureTask::MineBaseLocation, 3);
  int runs = 0, lower = 0;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
  {
    const TilePosition centre = location->getTilePosition();
    for (const Position spot : RandomMineSpots(vulture, false, centre, 24))
    {
      ++runs;
      lower += centre.y() >= Broodwar->mapHeight() / 2 ? 1 : 0;
      EXPECT_TRUE(isWalkableTile(walkabilityGrid, spot.x() / 32, spot.y() / 32)) << spot.x() << "," << spot.y();
      // Twelve tiles at most off the centre on each axis: the 384 pixels of the draw, rounded
      // toward the centre.
      EXPECT_LE(std::abs(spot.x() - centre.x() * 32), 384) << spot.x() << " " << centre.x();
      EXPECT_LE(std::abs(spot.y() - centre.y() * 32), 384) << spot.y() << " " << centre.y();
    }
  }
  EXPECT_GE(runs, 24);
  EXPECT_GE(lower, 12);
}

// A run kept toward the enemy takes only spots less than 128 pixels farther by ground from the
// enemy's start than its centre is.
TEST_F(BramixVultureField, ARandomMineSpotKeptTowardTheEnemyLiesNoFartherFromIt)
{
  ExpectSpotsKeptTowardTheEnemy("Crossing.map", TilePositions::None);
}

// Nor one the enemy cannot walk to: none on Outpost's island three tiles beside the centre.
TEST_F(BramixVultureField, ARandomMineSpotKeptTowardTheEnemyIsNoneTheEnemyCannotWalkTo)
{
  ExpectSpotsKeptTowardTheEnemy("Outpost.map", TilePosition(55, 78));
  EXPECT_EQ(getGroundDistance(TilePosition(50, 78), Enemies->StartLocation), -1);
}

// The guarding run is only for a Vulture with mines.
TEST_F(BramixVultureField, WithoutMinesAVultureMakesNoGuardingRun)
{
  Load("Crossing.map");
  Research(TechTypes::Spider_Mines);
  const TilePosition open = Middle();
  BWTA::BaseLocation* far = DistantBase(open);
  ASSERT_NE(far, nullptr);
  Place(Me, UnitTypes::Terran_Command_Center, far->getPosition());
  for (const int mines : {3, 0})
  {
    Unit* vulture = Vulture(Corner(open) + Position(16, 16), VultureTask::GuardExpansion, mines);
    At(20000);
    Issued();
    std::srand(7);
    EXPECT_EQ(Vultures->guardExpansion(vulture), mines > 0) << mines;
    EXPECT_EQ(Issued().size(), mines > 0 ? 1u : 0u) << mines;
    Match->world().killUnit(vulture->getID());
    Match->step(1);
    Refresh();
  }
}

// A Vulture already within 256 pixels of the distant Command Center makes no run to it.
TEST_F(BramixVultureField, AVultureWithin256PixelsOfTheDistantCentreMakesNoRunToIt)
{
  Load("Crossing.map");
  Research(TechTypes::Spider_Mines);
  BWTA::BaseLocation* far = DistantBase(Middle());
  ASSERT_NE(far, nullptr);
  Unit* centre = Place(Me, UnitTypes::Terran_Command_Center, far->getPosition());
  const UnitType cc = UnitTypes::Terran_Command_Center, vulture = UnitTypes::Terran_Vulture;
  // Beside the centre, on the side of the map's middle.
  const int side = centre->getPosition().x() < State->mapWidth * 16 ? 1 : -1;
  for (const auto& [distance, runs] : {std::pair{256, false}, std::pair{257, true}})
  {
    const int edge = side > 0 ? cc.dimensionRight() + vulture.dimensionLeft() : cc.dimensionLeft() + vulture.dimensionRight();
    Unit* unit = Vulture(centre->getPosition() + Position(side * (edge + distance), 0), VultureTask::GuardExpansion, 3);
    const int off = distance - unit->getDistance(centre);
    if (off != 0)
    {
      Match->world().setPosition(unit->getID(), unit->getPosition().x() + side * off, unit->getPosition().y());
      Match->step(1);
      Refresh();
    }
    ASSERT_EQ(unit->getDistance(centre), distance);
    At(20000);
    Issued();
    std::srand(SeedFor({{5, true}, {5, true}}));
    EXPECT_EQ(Vultures->guardExpansion(unit), runs) << distance;
    EXPECT_EQ(Issued().size(), runs ? 1u : 0u) << distance;
    Match->world().killUnit(unit->getID());
    Match->step(1);
    Refresh();
  }
}

// The base location run walks the locations in turn, each but home taken one time in three, the
// walk given up one time in forty before each: after so many misses the next one is taken.
TEST_F(BramixVultureField, TheBaseLocationRunTakesEachLocationButHomeOneTimeInThree)
{
  Load("Crossing.map");
  const std::set<BWTA::BaseLocation*>& locations = BWTA::getBaseLocations();
  ASSERT_GE(locations.size(), 4u);
  for (int misses = 0; misses < 3; ++misses)
  {
    SCOPED_TRACE(misses);
    std::vector<std::pair<int, bool>> draws;
    BWTA::BaseLocation* taken = nullptr;
    int missed = 0;
    for (auto it = locations.begin(); taken == nullptr; ++it)
    {
      draws.push_back({40, false});
      if (getGroundDistance(Home->getHomeTilePosition(), (*it)->getTilePosition()) <= 0)
        continue;
      draws.push_back({3, missed == misses});
      if (missed++ == misses)
        taken = *it;
    }
    std::srand(SeedFor(draws));
    EXPECT_EQ(Vultures->pickBaseLocationMineSpot(), VultureManager::firstMineralPoint(taken));
    draws.pop_back();
    draws.back() = {40, true};
    std::srand(SeedFor(draws));
    EXPECT_EQ(Vultures->pickBaseLocationMineSpot(), Positions::None);
  }
}

// The fill rates the tiles from five left of and above a Vulture's tile to four right of and
// below it, for a Vulture with an enemy ground attacker within 608 pixels.
TEST_F(BramixVultureField, TheFillRatesTenByTenTilesAroundAVultureWithAnEnemyWithin608)
{
  Load("Crossing.map");
  // A tile with every tile from six left of and above it to five right of and below it walkable.
  TilePosition open = TilePositions::None;
  const TilePosition centre(State->mapWidth / 2, State->mapHeight / 2);
  for (int r = 0; r < 40 && open == TilePositions::None; ++r)
    for (int dx = -r; dx <= r && open == TilePositions::None; ++dx)
      for (int dy = -r; dy <= r && open == TilePositions::None; ++dy)
      {
        bool walkable = true;
        for (int i = -6; i <= 5 && walkable; ++i)
          for (int j = -6; j <= 5 && walkable; ++j)
            walkable = isWalkableTile(walkabilityGrid, centre.x() + dx + i, centre.y() + dy + j);
        if (walkable)
          open = TilePosition(centre.x() + dx, centre.y() + dy);
      }
  ASSERT_NE(open, TilePositions::None);
  Unit* vulture = Place(Me, UnitTypes::Terran_Vulture, Corner(open) + Position(16, 16));
  const Position at = vulture->getPosition();
  Unit* zergling = Place(Foe, UnitTypes::Zerg_Zergling, at + Position(300, 0));
  // Keeps the place of the farthest case in sight without a weapon.
  Place(Me, UnitTypes::Terran_Supply_Depot, at + Position(460, 100));
  VulturePotentialFieldsCalculator& field = Field();
  int frame = 4004;
  for (const auto& [distance, fills] : {std::pair{609, false}, std::pair{608, true}, std::pair{300, true}})
  {
    SCOPED_TRACE(distance);
    PutAway(zergling, at, distance, Position(1, 0));
    ASSERT_EQ(static_cast<int>(zergling->getDistance(at)), distance);
    ASSERT_EQ(vulture->getPosition(), at);
    ASSERT_EQ(enemyGroundAttackers.size(), 1u);
    At(frame);
    field.update();
    EXPECT_EQ(field.fieldMarks[field.slot(open.x(), open.y())], fills ? 1 : 0);
    frame += 4;
  }
  for (const auto& [dx, dy, marked] : {std::tuple{-5, 0, 1}, std::tuple{-6, 0, 0}, std::tuple{4, 0, 1},
                                       std::tuple{5, 0, 0}, std::tuple{0, -5, 1}, std::tuple{0, -6, 0},
                                       std::tuple{0, 4, 1}, std::tuple{0, 5, 0}, std::tuple{4, 4, 1}})
    EXPECT_EQ(field.fieldMarks[field.slot(open.x() + dx, open.y() + dy)], marked) << dx << ", " << dy;
}

// Each blocked tile within two costs ten, on whichever side of the tile it lies: a tile whose
// only blocked neighbours lie below it or right of it pays for them.
TEST_F(BramixVultureField, ABlockedTileBelowOrRightOfATileCostsTen)
{
  Load("Crossing.map");
  const auto blocked = [&](int x, int y, int i, int j) {
    return !isWalkableTile(walkabilityGrid, i, j) || !Broodwar->hasPath(Position(x * 32, y * 32), Position(i * 32, j * 32));
  };
  // The tiles with one to three blocked neighbours, all on the side given: below (j > y) or right (i > x).
  for (const bool below : {true, false})
    for (int count = 1; count <= 3; ++count)
    {
      SCOPED_TRACE(std::string(below ? "below " : "right ") + std::to_string(count));
      TilePosition found = TilePositions::None;
      for (int x = 3; x < State->mapWidth - 3 && found == TilePositions::None; ++x)
        for (int y = 3; y < State->mapHeight - 3 && found == TilePositions::None; ++y)
        {
          if (!isWalkableTile(walkabilityGrid, x, y))
            continue;
          int onSide = 0, elsewhere = 0;
          for (int i = x - 2; i <= x + 2 && elsewhere == 0; ++i)
            for (int j = y - 2; j <= y + 2 && elsewhere == 0; ++j)
              if ((i != x || j != y) && blocked(x, y, i, j))
              {
                if (below ? j > y : i > x)
                  ++onSide;
                else
                  ++elsewhere;
              }
          if (onSide == count && elsewhere == 0)
            found = TilePosition(x, y);
        }
      ASSERT_NE(found, TilePositions::None);
      EXPECT_EQ(Field().obstaclePenalty(found.x(), found.y()), -10 * count);
    }
}

// A Vulture is looked at again 2 frames after its last look and 4 after its last evade order,
// not sooner.
TEST_F(BramixVultureField, AVultureIsLookedAtTwoFramesAfterItsLastLookAndFourAfterItsLastOrder)
{
  Unit* vulture = FacingAFarZergling();
  int frame = 20000;
  for (const auto& [orderedAgo, lookedAgo, looks] :
       {std::tuple{100, 1, false}, std::tuple{100, 2, true}, std::tuple{3, 100, false}, std::tuple{4, 100, true}})
  {
    Vultures->evadeOrderFrames[vulture] = frame - orderedAgo;
    Vultures->evadeCheckFrames[vulture] = frame - lookedAgo;
    At(frame);
    Vultures->evade(vulture);
    EXPECT_EQ(Vultures->evadeCheckFrames[vulture], looks ? frame : frame - lookedAgo) << orderedAgo << " " << lookedAgo;
    frame += 24;
  }
}

// The scout runs for the path tile five past the army's, or the path's last.
TEST_F(BramixVultureField, AScoutAheadRunsForThePathTileFivePastTheArmysOrTheLast)
{
  Load("Crossing.map");
  const TilePosition open = Middle();
  Unit* vulture = Vulture(Corner(open), VultureTask::ScoutAhead);
  for (int k = 0; k < 8; ++k)
    Plan.path.push_back({open.x() + 2 * k, open.y()});
  for (const auto& [index, ahead] : {std::pair{0, 5}, std::pair{1, 6}, std::pair{2, 7}, std::pair{3, 7}})
  {
    Plan.index = index;
    vulture->stop(false);
    Match->step(1);
    Refresh();
    ASSERT_TRUE(vulture->isIdle());
    EXPECT_TRUE(Vultures->scoutAhead(vulture));
    const std::vector<bwsim::Command> issued = Issued();
    ASSERT_EQ(issued.size(), 1u) << index;
    EXPECT_EQ(Position(issued[0].x, issued[0].y), Corner(TilePosition(open.x() + 2 * ahead, open.y()))) << index;
  }
}

// Far from chokepoints and home, with a mine within 192 pixels, a spot up to 384 pixels from the
// path tile five ahead is good while no mine lies within 64 of it, one up to 768 while none lies
// within 128.
TEST_F(BramixVultureField, NearThePathTileAMineKeeps64PixelsApartAndFartherOut128)
{
  const auto [vulture, at] = ArmyPathMinerInTheMiddle(18);
  const TilePosition open(at.x() / 32, at.y() / 32);
  for (const auto& [tiles, distance, good] :
       {std::tuple{18, 128, false}, std::tuple{18, 129, true}, std::tuple{10, 64, false}, std::tuple{10, 65, true},
        std::tuple{12, 100, true}, std::tuple{13, 100, false}})
  {
    SCOPED_TRACE(std::to_string(tiles) + " " + std::to_string(distance));
    Plan.path.assign(6, {open.x() + tiles, open.y()});
    ASSERT_EQ(Position((open.x() + tiles) * 32, open.y() * 32).getApproxDistance(at), 32 * tiles);
    Unit* mine = Place(Me, UnitTypes::Terran_Vulture_Spider_Mine, at + Position(0, distance));
    PutAway(mine, at, distance, Position(0, 1));
    ASSERT_EQ(ownSpiderMines.size(), 1u);
    ASSERT_EQ(static_cast<int>(mine->getDistance(at)), distance);
    At(20000);
    EXPECT_EQ(Vultures->isGoodMineSpot(vulture, at.x(), at.y()), good);
    Match->world().killUnit(mine->getID());
    Match->step(1);
    Refresh();
  }
}

// A Vulture in its attack animation lays no mine; once the animation is over it does.
TEST_F(BramixVultureField, AVultureInItsAttackAnimationLaysNoMine)
{
  Load("Crossing.map");
  Research(TechTypes::Spider_Mines);
  Unit* vulture = Vulture(Corner(Middle()) + Position(16, 16), VultureTask::MineBaseLocation, 3);
  At(20000);
  bwsim::UnitStatus& status = Truth(vulture).status;
  for (const bool attacking : {true, false})
  {
    status.attackFrame = status.attackFrameEnd = attacking ? Broodwar->getFrameCount() : -1000;
    Refresh();
    At(20000);
    ASSERT_EQ(vulture->isStartingAttack(), attacking);
    EXPECT_EQ(Vultures->tryLayMine(vulture), !attacking);
    EXPECT_EQ(Count(Issued(), UnitCommandTypes::Use_Tech_Position), attacking ? 0 : 1);
  }
}

// With tanks out against a race but Terran, no mine goes within 192 pixels of the army path's
// current tile, where the tanks roll.
TEST_F(BramixVultureField, WithTanksOutNoMineWithin192PixelsOfTheArmysPathTile)
{
  Load("Crossing.map", Races::Zerg);
  Research(TechTypes::Spider_Mines);
  Research(TechTypes::Tank_Siege_Mode);
  const TilePosition open = Middle();
  const Position at = Corner(open);
  Unit* vulture = Vulture(at + Position(16, 16), VultureTask::MineArmyPath, 3);
  BWTA::BaseLocation* nearest = BWTA::getNearestBaseLocation(open);
  ASSERT_TRUE(nearest == nullptr || nearest->getPosition().getDistance(at) > 256);
  Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, HomePosition() + Position(0, 120));
  ASSERT_FALSE(ownSiegeTanks.empty());
  At(20000);
  for (const auto& [tiles, good] : {std::pair{5, false}, std::pair{6, true}})
  {
    Plan.path = {{open.x() + tiles, open.y()}};
    Plan.index = 0;
    EXPECT_EQ(Vultures->isGoodMineSpot(vulture, at.x(), at.y()), good) << tiles;
  }
  // The bound is in pixels from the tile's corner: 191 is too near.
  Plan.path = {{open.x() + 6, open.y()}};
  for (const auto& [shift, good] : {std::pair{1, false}, std::pair{0, true}})
  {
    const Position spot = at + Position(shift, 0);
    ASSERT_EQ(Corner(TilePosition(open.x() + 6, open.y())).getApproxDistance(spot), 192 - shift);
    EXPECT_EQ(Vultures->isGoodMineSpot(vulture, spot.x(), spot.y()), good) << shift;
  }
  // Nor at the natural's chokepoint; against Terran the rules do not hold.
  Plan.path.clear();
  BWTA::Chokepoint* natural = Home->getNaturalChokepoint();
  ASSERT_NE(natural, nullptr);
  const Position choke = natural->getCenter();
  ASSERT_TRUE(ownUsableUnits.exclude(86).inRadius(256, false, choke).empty());
  for (const auto& [race, good] : {std::pair{Races::Zerg, false}, std::pair{Races::Terran, true}})
  {
    Enemies->setEnemyRace(race);
    EXPECT_EQ(Vultures->isGoodMineSpot(vulture, choke.x(), choke.y()), good) << race.getName();
  }
}

// The evading Vulture takes no tile it cannot reach by ground within 384 pixels, however well
// the tile is rated.
TEST_F(BramixVultureField, AVultureEvadesOntoNoTileItCannotReachByGroundWithin384)
{
  Load("Crossing.map");
  // A walkable tile with a walkable tile of its evading window that is cut off or far by ground.
  TilePosition from = TilePositions::None, cut = TilePositions::None;
  const Position home = HomePosition();
  for (int x = 3; x < State->mapWidth - 4 && from == TilePositions::None; ++x)
    for (int y = 3; y < State->mapHeight - 4 && from == TilePositions::None; ++y)
    {
      const Position at(x * 32, y * 32);
      if (!isWalkableTile(walkabilityGrid, x, y) || !Broodwar->hasPath(home, at))
        continue;
      for (int i = x - 2; i <= x + 3 && from == TilePositions::None; ++i)
        for (int j = y - 2; j <= y + 3 && from == TilePositions::None; ++j)
        {
          // Only a tile cut off or in another region can lie far by ground.
          const TilePosition to(i, j);
          if (!isWalkableTile(walkabilityGrid, i, j) ||
              (Broodwar->hasPath(at, Position(i * 32, j * 32)) && BWTA::getRegion(to) == BWTA::getRegion(TilePosition(x, y))))
            continue;
          const int ground = getGroundDistance(TilePosition(x, y), to);
          if (ground == -1 || ground >= 384)
          {
            from = TilePosition(x, y);
            cut = to;
          }
        }
    }
  ASSERT_NE(from, TilePositions::None);
  Unit* vulture = Vulture(Corner(from) + Position(16, 16));
  ASSERT_EQ(vulture->getTilePosition(), from);
  Unit* zergling = Place(Foe, UnitTypes::Zerg_Zergling, vulture->getPosition() + Position(0, 150));
  Vultures->enemyGround = makeUnitGroup(zergling);
  ASSERT_LE(zergling->getDistance(vulture->getPosition()), 512);
  Vultures->siegeTanks = UnitGroup();
  Field().resetFieldGrid();
  Field().fieldValues[Field().slot(cut.x(), cut.y())] = 1000;
  At(20000);
  Issued();
  Vultures->evade(vulture);
  for (const bwsim::Command& command : Issued())
    EXPECT_NE(Position(command.x, command.y), Corner(cut));
}

// The path tile read is the one five past the army's or the last; a path of five tiles or
// fewer gives no spot.
TEST_F(BramixVultureField, AMineSpotIsReadFromThePathTileFiveAheadOrTheLastOfMoreThanFive)
{
  const auto [vulture, at] = ArmyPathMinerBesideAMine(18);
  const TilePosition open(at.x() / 32, at.y() / 32);
  // The tiles before the last lie too far for a spot; the last is 576 pixels away.
  const std::pair<int, int> far{open.x() + 40, open.y()}, near{open.x() + 18, open.y()};
  for (const auto& [size, index, good] :
       {std::tuple{6, 0, true}, std::tuple{6, 3, true}, std::tuple{5, 0, false}, std::tuple{7, 0, false}})
  {
    Plan.path.assign(static_cast<std::size_t>(size - 1), far);
    Plan.path.push_back(near);
    Plan.index = index;
    EXPECT_EQ(Vultures->isGoodMineSpot(vulture, at.x(), at.y()), good) << size << " " << index;
  }
}

// The fill rates walkable tiles only.
TEST_F(BramixVultureField, TheFillLeavesUnwalkableTilesUnrated)
{
  Load("Crossing.map");
  // A walkable tile joined to home with an unwalkable tile in its window.
  TilePosition open = TilePositions::None, blocked = TilePositions::None;
  for (int x = 8; x < State->mapWidth - 8 && open == TilePositions::None; ++x)
    for (int y = 8; y < State->mapHeight - 8 && open == TilePositions::None; ++y)
    {
      if (!isWalkableTile(walkabilityGrid, x, y) || !isWalkableTile(walkabilityGrid, x + 1, y) ||
          !Broodwar->hasPath(HomePosition(), Position(x * 32 + 16, y * 32 + 16)))
        continue;
      for (int j = y - 5; j <= y + 4 && open == TilePositions::None; ++j)
        if (!isWalkableTile(walkabilityGrid, x - 5, j))
        {
          open = TilePosition(x, y);
          blocked = TilePosition(x - 5, j);
        }
    }
  ASSERT_NE(open, TilePositions::None);
  Unit* vulture = Place(Me, UnitTypes::Terran_Vulture, Corner(open) + Position(16, 16));
  ASSERT_EQ(vulture->getTilePosition(), open);
  Place(Foe, UnitTypes::Zerg_Zergling, vulture->getPosition() + Position(96, 0));
  ASSERT_FALSE(enemyGroundAttackers.empty());
  At(4004);
  Field().update();
  EXPECT_EQ(Field().fieldMarks[Field().slot(open.x(), open.y())], 1);
  EXPECT_EQ(Field().fieldMarks[Field().slot(blocked.x(), blocked.y())], 0);
}

// Before the raids have run 2000 frames no mine goes in the natural's region; elsewhere one may.
TEST_F(BramixVultureField, NoMineInTheNaturalsRegionBeforeTheRaidsHaveRun2000Frames)
{
  Load("Crossing.map");
  Research(TechTypes::Spider_Mines);
  const Position middle = Corner(Middle()) + Position(16, 16);
  Unit* vulture = Vulture(middle, VultureTask::MineBaseLocation, 3);
  BWTA::BaseLocation* natural = Home->getNaturalExpansion();
  ASSERT_NE(natural, nullptr);
  const Position there = natural->getPosition();
  ASSERT_EQ(BWTA::getRegion(TilePosition(there.x() / 32, there.y() / 32)), natural->getRegion());
  ASSERT_TRUE(ownUsableUnits.exclude(86).inRadius(256, false, there).empty());
  for (const auto& [spot, frame, good] : {std::tuple{there, 12999, false}, std::tuple{there, 13000, true},
                                          std::tuple{middle, 12999, true}})
  {
    At(frame);
    EXPECT_EQ(Vultures->isGoodMineSpot(vulture, spot.x(), spot.y()), good) << spot.x() << "," << spot.y() << " " << frame;
  }
}

}  // namespace
