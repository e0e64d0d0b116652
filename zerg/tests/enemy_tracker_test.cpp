#include "MatchFixture.h"

#include "records/Factories.h"
#include "records/Info.h"

using namespace BWAPI;

namespace
{
// Tracker runs at frames far past any due frame an earlier match left behind.
int NextFrame()
{
  static int frame = 1000000;
  frame += 1000;
  return frame;
}

class Tracker : public MatchFixture
{
protected:
  // The match started on an all-walkable map with no start locations left to scout.
  void Open()
  {
    Start();
    TheGlobal->Map.Unwalkable.Reset(World.Game.Width, World.Game.Height, 0);
  }

  void Update()
  {
    World.Game.Frame = NextFrame();
    TheGlobal->Enemy.Update();
  }

  // An enemy unit as scouting files it: a record that remembers where it was seen.
  FakeUnit& Enemy(UnitType type, TilePosition tile, bool building)
  {
    FakeUnit& unit = World.Add(&World.Foe, type, true, tile);
    EnemyInfo* record = CreateEnemyInfo(&unit);
    record->LastTilePosition = tile;
    record->LastFrame = World.Game.Frame;
    (building ? TheGlobal->Scouting.EnemyBuildings : TheGlobal->Scouting.EnemyUnits).insert(&unit);
    return unit;
  }

  // An own building the map data knows of.
  FakeUnit& Own(UnitType type, TilePosition tile)
  {
    FakeUnit& unit = World.Add(&World.Own, type, true, tile);
    for (int y = tile.y(); y < tile.y() + type.tileHeight(); ++y)
      for (int x = tile.x(); x < tile.x() + type.tileWidth(); ++x)
        TheGlobal->Map.TileTypes.At(x, y) = EBuildTileType::Building | EBuildTileType::Own;
    return unit;
  }
};

TEST_F(Tracker, NothingKnown)
{
  Open();
  EnemyTracker& enemy = TheGlobal->Enemy;
  EXPECT_EQ(enemy.State.Value, EEnemyState::Unknown);
  EXPECT_EQ(enemy.FrontTile, TilePosition(0, 0));
  Update();
  EXPECT_EQ(enemy.State.Value, EEnemyState::Midway);
  EXPECT_EQ(enemy.FrontTile, TilePosition(-1, -1));
  EXPECT_EQ(enemy.DefendPosition, Position(-1, -1));
  EXPECT_TRUE(enemy.Threats.empty());
  for (const std::vector<int>& row : enemy.Distance.Rows)
    for (int v : row)
      ASSERT_EQ(v, 0);
}

TEST_F(Tracker, WaveFrontAndDefendPosition)
{
  Open();
  Enemy(UnitTypes::Terran_Barracks, TilePosition(40, 10), true);
  Enemy(UnitTypes::Terran_Supply_Depot, TilePosition(2, 2), true); // neither produces nor attacks
  Enemy(UnitTypes::Terran_Barracks, TilePosition(-1, -1), true);   // no remembered place: no seed
  Enemy(UnitTypes::Protoss_Photon_Cannon, TilePosition(60, 60), true); // armed: a seed
  Own(UnitTypes::Zerg_Sunken_Colony, TilePosition(30, 10));        // armed: never the front
  Own(UnitTypes::Zerg_Creep_Colony, TilePosition(33, 14));
  Own(UnitTypes::Zerg_Hatchery, TilePosition(20, 10));
  Update();
  EnemyTracker& enemy = TheGlobal->Enemy;
  EXPECT_EQ(enemy.Distance.At(40, 10), 1);
  EXPECT_EQ(enemy.Distance.At(39, 10), 2);
  EXPECT_EQ(enemy.Distance.At(2, 2), 47); // the depot seeded nothing
  EXPECT_EQ(enemy.Distance.At(61, 61), 1);
  // The Hatchery's right column is reached first, its top tile before the others.
  EXPECT_EQ(enemy.FrontTile, TilePosition(23, 10));
  const int front = enemy.Distance.At(23, 10);
  const Position defend = enemy.DefendPosition;
  EXPECT_EQ(enemy.Distance.At(defend.x() / 32, defend.y() / 32), front - 2);
  EXPECT_EQ(defend.x() % 32, 16);

  // The front tile is lost: the defend position stays.
  TheGlobal->Scouting.EnemyBuildings.clear();
  Update();
  EXPECT_EQ(enemy.FrontTile, TilePosition(-1, -1));
  EXPECT_EQ(enemy.DefendPosition, defend);
}

TEST_F(Tracker, ThreatsByBaseDistanceAndAttacks)
{
  Open();
  Grid<int>& bases = TheGlobal->Placement.BaseDistance;
  bases.Reset(World.Game.Width, World.Game.Height, 0);
  bases.At(5, 5) = 9;
  bases.At(6, 5) = 11;
  FakeUnit& drone = World.Add(&World.Own, UnitTypes::Zerg_Drone);
  FakeUnit& near = Enemy(UnitTypes::Terran_Marine, TilePosition(5, 5), false);
  FakeUnit& beyond = Enemy(UnitTypes::Terran_Marine, TilePosition(6, 5), false);
  FakeUnit& raider = Enemy(UnitTypes::Terran_Marine, TilePosition(6, 5), false);
  raider.Attacking = true;
  raider.OrderTarget = &drone;
  FakeUnit& unseen = Enemy(UnitTypes::Terran_Marine, TilePosition(6, 5), false);
  unseen.Attacking = true;
  unseen.OrderTarget = &drone;
  unseen.Visible = false;
  Update();
  const std::set<Unit*>& threats = TheGlobal->Enemy.Threats;
  EXPECT_EQ(threats.count(&near), 1u);
  EXPECT_EQ(threats.count(&beyond), 0u);
  EXPECT_EQ(threats.count(&raider), 1u);
  EXPECT_EQ(threats.count(&unseen), 0u);
}

TEST_F(Tracker, StateByShareOfRecentPower)
{
  Open();
  Grid<int>& bases = TheGlobal->Placement.BaseDistance;
  bases.Reset(World.Game.Width, World.Game.Height, 0);
  bases.At(5, 5) = 3;
  World.Game.Frame = NextFrame();
  // Three Dragoons (300) near the bases of 1000 in all: not above the share.
  for (int i = 0; i < 3; ++i)
    Enemy(UnitTypes::Protoss_Dragoon, TilePosition(5, 5), false);
  for (int i = 0; i < 7; ++i)
    Enemy(UnitTypes::Protoss_Dragoon, TilePosition(60, 60), false);
  TheGlobal->Enemy.Update();
  EXPECT_EQ(TheGlobal->Enemy.State.Value, EEnemyState::Midway);

  // One Zergling's worth more near them tips it.
  FakeUnit& ling = Enemy(UnitTypes::Zerg_Zergling, TilePosition(5, 6), false);
  World.Game.Frame += 20;
  TheGlobal->Enemy.Update();
  EXPECT_EQ(TheGlobal->Enemy.State.Value, EEnemyState::Near);

  // Seen 200 frames ago: it still counts in the whole, no longer near.
  GetInfo(&ling)->LastFrame = World.Game.Frame + 20 - 200;
  World.Game.Frame += 20;
  TheGlobal->Enemy.Update();
  EXPECT_EQ(TheGlobal->Enemy.State.Value, EEnemyState::Midway);
}

// Near: below 60 levels from an own depot; far: above 40 levels of the enemy's own wave, here
// one from a Photon Cannon in the corner, level x on the top row.
TEST_F(Tracker, NearBelowSixtyLevelsFarAboveForty)
{
  Open();
  Enemy(UnitTypes::Protoss_Photon_Cannon, TilePosition(0, 0), true);
  Grid<int>& bases = TheGlobal->Placement.BaseDistance;
  struct Case
  {
    int X, BaseLevel, State;
  } cases[] = {
      {30, 59, EEnemyState::Near}, {30, 60, EEnemyState::Midway},
      {41, 0, EEnemyState::Far},   {40, 0, EEnemyState::Midway},
  };
  for (const Case& c : cases)
  {
    bases.Reset(World.Game.Width, World.Game.Height, 0);
    bases.At(c.X, 0) = c.BaseLevel;
    TheGlobal->Scouting.EnemyUnits.clear();
    World.Game.Frame = NextFrame();
    Enemy(UnitTypes::Protoss_Dragoon, TilePosition(c.X, 0), false);
    TheGlobal->Enemy.Update();
    ASSERT_EQ(TheGlobal->Enemy.Distance.At(c.X, 0), c.X);
    EXPECT_EQ(TheGlobal->Enemy.State.Value, c.State) << c.X << " at base level " << c.BaseLevel;
  }
}

TEST_F(Tracker, RunsOnceEveryTwentyFrames)
{
  Open();
  Update();
  Enemy(UnitTypes::Terran_Barracks, TilePosition(40, 10), true);
  World.Game.Frame += 19;
  TheGlobal->Enemy.Update();
  EXPECT_EQ(TheGlobal->Enemy.Distance.At(40, 10), 0);
  World.Game.Frame += 1;
  TheGlobal->Enemy.Update();
  EXPECT_EQ(TheGlobal->Enemy.Distance.At(40, 10), 1);
}

} // namespace
