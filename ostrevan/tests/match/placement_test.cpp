// The building placer on a simulated map: the area a building needs, the room kept for
// add-ons, refineries, reservations at the map's edge and the spiral search.
#include "production/BuildingPlacer.h"

#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace BWAPI;

namespace
{
// Runs the placer without the bot's module: the match supplies the map, and the test reserves and
// frees tiles directly.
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
    // This geyser touches the left edge of the map, so a margin around its refinery would reach
    // column -1.
    match.addResource(UnitTypes::Resource_Vespene_Geyser, 0, 30, 5000);
    match.start();
    // The placer is made after the match has started and Broodwar points at this player's view, so
    // that the game is there for it to read.
    Broodwar = &match.view(me);
    placer.reset(new BuildingPlacer());
  }
  ~Placement() override
  {
    // Taken down in the reverse order, so the placer is gone before the match ends and the global
    // pointer is cleared.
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
  // Blocks one tile at a time in a window wider than the needed area, so tiles that must not
  // matter are tested as well.
  for (int x = 7; x <= 18; ++x)
    for (int y = 7; y <= 15; ++y)
    {
      placer->reserveTiles(TilePosition(x, y), 1, 1);
      // The factory covers columns 10 to 13 and rows 10 to 12, and its add-on columns 14 and 15. A
      // margin of one all round makes that columns 9 to 16 and rows 9 to 13.
      const bool needed = x >= 9 && x <= 16 && y >= 9 && y <= 13;
      EXPECT_EQ(placer->canBuildHereWithSpace(site, UnitTypes::Terran_Factory), !needed) << x << "," << y;
      // Freed again before the next round, so that each result depends on a single blocked tile.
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
  // Lifting off takes several frames; the limit keeps a failed lift from looping for ever, and the
  // assertion after the loop reports it.
  for (int i = 0; i < 200 && !match.unit(me, factory)->isLifted(); ++i)
    match.step();
  ASSERT_TRUE(match.unit(me, factory)->isLifted());
  EXPECT_TRUE(placer->canBuildHereWithSpace(site, UnitTypes::Terran_Barracks));
}

TEST_F(Placement, ARefinerySkipsTheMarginsBuildabilityButNotTheMapEdge)
{
  // Reserves columns 29 to 34 and rows 39 to 42, then frees the geyser's own 4 by 2 tiles, which
  // leaves a closed ring of reserved tiles exactly where the margin lies.
  placer->reserveTiles(TilePosition(29, 39), 6, 4);
  placer->freeTiles(TilePosition(30, 40), 4, 2);
  EXPECT_TRUE(placer->canBuildHereWithSpace(TilePosition(30, 40), UnitTypes::Terran_Refinery));
  EXPECT_FALSE(placer->canBuildHereWithSpace(TilePosition(29, 40), UnitTypes::Terran_Refinery)) << "off the geyser";
  EXPECT_TRUE(placer->canBuildHere(TilePosition(0, 30), UnitTypes::Terran_Refinery));
  // The same site passes without a margin, so it is the margin reaching off the map that refuses
  // it; a margin of 0 on the next line allows it again.
  EXPECT_FALSE(placer->canBuildHereWithSpace(TilePosition(0, 30), UnitTypes::Terran_Refinery));
  EXPECT_TRUE(placer->canBuildHereWithSpace(TilePosition(0, 30), UnitTypes::Terran_Refinery, 0));
}

// Only the two columns on the map are marked, and nothing wraps round into the next or the
// previous row.
TEST_F(Placement, AReservationAcrossTheLeftOrRightEdgeMarksOnlyTilesOnTheMap)
{
  // Four columns from 62 reach 65, of which 62 and 63 are on the map; four from -2 reach 1, of
  // which 0 and 1 are.
  const struct
  {
    const char* edge;
    TilePosition site;
    int firstColumn;  // of the two on the map
  } rows[] = {{"right", TilePosition(62, 10), 62}, {"left", TilePosition(-2, 20), 0}};
  // Scans the whole map and not just the site, so a mark that landed in another row would show up.
  auto reserved = [&] {
    std::set<std::pair<int, int>> tiles;
    for (int x = 0; x < 64; ++x)
      for (int y = 0; y < 64; ++y)
        if (placer->isReserved(x, y))
          tiles.insert({x, y});
    return tiles;
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.edge);
    placer->reserveTiles(row.site, 4, 3);
    std::set<std::pair<int, int>> expected;
    for (int x = row.firstColumn; x < row.firstColumn + 2; ++x)
      for (int y = row.site.y(); y < row.site.y() + 3; ++y)
        expected.insert({x, y});
    EXPECT_EQ(reserved(), expected);
    EXPECT_TRUE(placer->isReserved(64, row.site.y())) << "off the map reads as reserved";
    EXPECT_TRUE(placer->isReserved(-1, row.site.y()));
    // Freeing across the edge has to clear the same tiles that reserving marked, and leave none
    // behind for the next row.
    placer->freeTiles(row.site, 4, 3);
    EXPECT_TRUE(reserved().empty());
  }
}

TEST_F(Placement, TheSpiralStartsAtTheSeedAndFindsAValidSite)
{
  // The seed itself is the first candidate, so a valid seed comes back unchanged.
  EXPECT_EQ(placer->getBuildLocation(TilePosition(20, 20), UnitTypes::Terran_Barracks), TilePosition(20, 20));
  // One blocked tile in the footprint is enough to refuse the seed and send the search outwards.
  placer->reserveTiles(TilePosition(20, 20), 1, 1);
  const TilePosition moved = placer->getBuildLocation(TilePosition(20, 20), UnitTypes::Terran_Barracks);
  ASSERT_NE(moved, TilePositions::None);
  EXPECT_NE(moved, TilePosition(20, 20));
  EXPECT_TRUE(placer->canBuildHereWithSpace(moved, UnitTypes::Terran_Barracks));
  EXPECT_LE(std::abs(moved.x() - 20) + std::abs(moved.y() - 20), 8);
  // Without a seed there is nowhere to search from, so None comes back as None.
  EXPECT_EQ(placer->getBuildLocation(TilePositions::None, UnitTypes::Terran_Barracks), TilePositions::None);
}
} // namespace
