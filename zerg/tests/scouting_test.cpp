#include "MatchFixture.h"

#include "records/Factories.h"
#include "records/Info.h"

using namespace BWAPI;

typedef MatchFixture Scouts;

// An enemy is filed by what its record says it is and moves when that changes; a record whose
// type and owner stay the same is not filed again; given away, it leaves both sets.
TEST_F(Scouts, EnemiesAreFiledAndRefiled)
{
  Start();
  Scouting& scouting = TheGlobal->Scouting;
  FakeUnit& drone = World.Add(&World.Foe, UnitTypes::Zerg_Drone, true, TilePosition(10, 10));
  AI.onUnitShow(&drone);
  EXPECT_EQ(scouting.EnemyUnits.count(&drone), 1u);
  EXPECT_TRUE(scouting.EnemyBuildings.empty());
  EXPECT_EQ(GetInfoAs<EnemyInfo>(&drone)->LastTilePosition, TilePosition(10, 10));

  drone.Type = UnitTypes::Zerg_Hatchery;
  AI.onUnitMorph(&drone);
  EXPECT_TRUE(scouting.EnemyUnits.empty());
  EXPECT_EQ(scouting.EnemyBuildings.count(&drone), 1u);
  EXPECT_TRUE(scouting.Contains(UnitTypes::Zerg_Hatchery));
  EXPECT_FALSE(scouting.Contains(UnitTypes::Zerg_Drone));

  scouting.EnemyBuildings.clear();
  scouting.OnUnitEvent(&drone);
  EXPECT_TRUE(scouting.EnemyBuildings.empty());

  scouting.EnemyBuildings.insert(&drone);
  drone.Owner = &World.Neutral;
  scouting.OnUnitEvent(&drone);
  EXPECT_TRUE(scouting.EnemyBuildings.empty());
  EXPECT_TRUE(scouting.EnemyUnits.empty());
}

// The attack target is the known building nearest to the own start by ground; one the ground
// never reaches (level 0) loses to any that it does, and one with no remembered place counts not.
TEST_F(Scouts, AttackPositionIsTheNearestReachableBuilding)
{
  Start();
  Scouting& scouting = TheGlobal->Scouting;
  Grid<int>& levels = TheGlobal->Map.StartDistance;
  levels.Reset(World.Game.Width, World.Game.Height, 0);
  levels.At(40, 40) = 60;
  levels.At(30, 30) = 45;
  EXPECT_EQ(scouting.GetAttackPosition(), TilePosition(-1, -1));
  const TilePosition places[] = {TilePosition(20, 20), TilePosition(40, 40), TilePosition(30, 30), TilePosition(-1, -1)};
  for (const TilePosition& place : places)
  {
    FakeUnit& unit = World.Add(&World.Foe, UnitTypes::Terran_Barracks, true, place);
    EnemyInfo* record = CreateEnemyInfo(&unit);
    record->LastTilePosition = place;
    scouting.EnemyBuildings.insert(&unit);
  }
  EXPECT_EQ(scouting.GetAttackPosition(), TilePosition(30, 30));
}
