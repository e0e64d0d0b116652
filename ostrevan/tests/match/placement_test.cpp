// The building placer on a simulated map: the area a building needs, the room kept for
// add-ons, refineries, reservations at the map's edge and the spiral search.
#include "production/BuildingPlacer.h"

#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
class Placement : public ::testing::Test
{
protected:
  Placement() : match(bwsim::Terrain(64, 64))
  {
    me = match.addPlayer({"me", Races::Terran, -1, false, false});
    const int foe = match.addPlayer({"enemy", Races::Terran, -1, false, false});
    match.placeAtTile(me, UnitTypes::Terran_Command_Center, 50, 50);
    match.placeAtTile(foe, UnitTypes::Terran_Command_Center, 50, 5);
    match.addResource(UnitTypes::Resource_Vespene_Geyser, 30, 40, 5000);
    match.addResource(UnitTypes::Resource_Vespene_Geyser, 0, 30, 5000);
    match.start();
    Broodwar = &match.view(me);
    placer.reset(new BuildingPlacer());
  }
  ~Placement() override
  {
    placer.reset();
    match.end();
    Broodwar = nullptr;
  }

  bwsim::TestMatch match;
  int me = 0;
  std::unique_ptr<BuildingPlacer> placer;
};

TEST_F(Placement, AFactoryNeedsItsAddonRoomAndAMarginOfOne)
{
  const TilePosition site(10, 10);
  ASSERT_TRUE(placer->canBuildHereWithSpace(site, UnitTypes::Terran_Factory));
  for (int x = 7; x <= 18; ++x)
    for (int y = 7; y <= 15; ++y)
    {
      placer->reserveTiles(TilePosition(x, y), 1, 1);
      const bool needed = x >= 9 && x <= 16 && y >= 9 && y <= 13;
      EXPECT_EQ(placer->canBuildHereWithSpace(site, UnitTypes::Terran_Factory), !needed) << x << "," << y;
      placer->freeTiles(TilePosition(x, y), 1, 1);
    }
}

TEST_F(Placement, AGroundedFactoryLeftOfTheMarginBlocksABarracksALiftedOneDoesNot)
{
  const TilePosition site(20, 10);
  ASSERT_TRUE(placer->canBuildHereWithSpace(site, UnitTypes::Terran_Barracks));
  // Its right column is 17, the first of the two left of the margin (19).
  const int factory = match.placeAtTile(me, UnitTypes::Terran_Factory, 14, 10);
  match.step();
  EXPECT_FALSE(placer->canBuildHereWithSpace(site, UnitTypes::Terran_Barracks));
  ASSERT_TRUE(match.unit(me, factory)->lift());
  for (int i = 0; i < 200 && !match.unit(me, factory)->isLifted(); ++i)
    match.step();
  ASSERT_TRUE(match.unit(me, factory)->isLifted());
  EXPECT_TRUE(placer->canBuildHereWithSpace(site, UnitTypes::Terran_Barracks));
}

TEST_F(Placement, ARefinerySkipsTheMarginsBuildabilityButNotTheMapEdge)
{
  placer->reserveTiles(TilePosition(29, 39), 6, 4);
  placer->freeTiles(TilePosition(30, 40), 4, 2);
  EXPECT_TRUE(placer->canBuildHereWithSpace(TilePosition(30, 40), UnitTypes::Terran_Refinery));
  EXPECT_FALSE(placer->canBuildHereWithSpace(TilePosition(29, 40), UnitTypes::Terran_Refinery)) << "off the geyser";
  EXPECT_TRUE(placer->canBuildHere(TilePosition(0, 30), UnitTypes::Terran_Refinery));
  EXPECT_FALSE(placer->canBuildHereWithSpace(TilePosition(0, 30), UnitTypes::Terran_Refinery));
  EXPECT_TRUE(placer->canBuildHereWithSpace(TilePosition(0, 30), UnitTypes::Terran_Refinery, 0));
}

TEST_F(Placement, AReservationAcrossTheRightEdgeMarksOnlyTilesOnTheMap)
{
  placer->reserveTiles(TilePosition(62, 10), 4, 3);
  for (int y = 10; y <= 12; ++y)
  {
    EXPECT_FALSE(placer->isReserved(61, y));
    EXPECT_TRUE(placer->isReserved(62, y));
    EXPECT_TRUE(placer->isReserved(63, y));
  }
  EXPECT_FALSE(placer->isReserved(62, 13));
  EXPECT_TRUE(placer->isReserved(64, 10)) << "off the map reads as reserved";
  placer->freeTiles(TilePosition(62, 10), 4, 3);
  EXPECT_FALSE(placer->isReserved(63, 11));
}

TEST_F(Placement, TheSpiralStartsAtTheSeedAndFindsAValidSite)
{
  EXPECT_EQ(placer->getBuildLocation(TilePosition(20, 20), UnitTypes::Terran_Barracks), TilePosition(20, 20));
  placer->reserveTiles(TilePosition(20, 20), 1, 1);
  const TilePosition moved = placer->getBuildLocation(TilePosition(20, 20), UnitTypes::Terran_Barracks);
  ASSERT_NE(moved, TilePositions::None);
  EXPECT_NE(moved, TilePosition(20, 20));
  EXPECT_TRUE(placer->canBuildHereWithSpace(moved, UnitTypes::Terran_Barracks));
  EXPECT_LE(std::abs(moved.x() - 20) + std::abs(moved.y() - 20), 8);
  EXPECT_EQ(placer->getBuildLocation(TilePositions::None, UnitTypes::Terran_Barracks), TilePositions::None);
}
} // namespace
