// Building placement, expansion choice and the resource tile kinds in a simulated match.
#include "FreshProcess.h"
#include "MapMatch.h"

#include "map/BuildingPlacement.h"
#include "map/MapData.h"
#include "records/Info.h"
#include "steps/BuildOrderStep.h"
#include "util/Log.h"

#include <boost/make_shared.hpp>

using namespace BWAPI;

namespace
{
// An open 64 x 64 map: the own start at (8, 20) with eight fields above it, a geyser with gas
// on its left and an empty one on its right; the enemy's start at (50, 20); two fields of 200
// and 201 minerals far from both, in groups of their own.
bwsim::Terrain PlacementMap()
{
  bwsim::Terrain terrain(64, 64);
  terrain.starts.push_back(bwsim::TileXY{8, 20});
  terrain.starts.push_back(bwsim::TileXY{50, 20});
  for (int i = 0; i < 8; ++i)
    terrain.resources.push_back(
        bwsim::PlacedUnit{UnitTypes::Resource_Mineral_Field.getID(), {5 + (i % 4) * 3, 15 - (i / 4)}, 1500, 1});
  terrain.resources.push_back(bwsim::PlacedUnit{UnitTypes::Resource_Vespene_Geyser.getID(), {1, 20}, 5000, 1});
  terrain.resources.push_back(bwsim::PlacedUnit{UnitTypes::Resource_Vespene_Geyser.getID(), {14, 24}, 0, 1});
  terrain.resources.push_back(bwsim::PlacedUnit{UnitTypes::Resource_Mineral_Field.getID(), {30, 50}, 200, 2});
  terrain.resources.push_back(bwsim::PlacedUnit{UnitTypes::Resource_Mineral_Field.getID(), {30, 58}, 201, 3});
  return terrain;
}

class Placement : public ::testing::Test
{
protected:
  Placement() : Game(PlacementMap()) {}

  BuildingPlacement& Place() { return TheGlobal->Placement; }
  MapData& Map() { return TheGlobal->Map; }

  MapMatch Game;
};

bool FootprintAllows(const TilePosition& site, UnitType type, const Grid<int>& larvae)
{
  for (int y = site.y(); y < site.y() + type.tileHeight(); ++y)
    for (int x = site.x(); x < site.x() + type.tileWidth(); ++x)
      if (!Broodwar->hasCreep(x, y) || !Broodwar->isBuildable(x, y, true) || larvae.Get(x, y) != 0 ||
          TheGlobal->Map.ReservedAt(x, y) != 0 || TheGlobal->Map.MiningAreaAt(x, y) != 0)
        return false;
  return true;
}

TEST_F(Placement, ResourceTileKindsByAmount)
{
  EXPECT_EQ(Map().TileTypeAt(30, 50).Value, EBuildTileType::ResourceLow);
  EXPECT_EQ(Map().TileTypeAt(31, 58).Value, EBuildTileType::Resource);
  EXPECT_EQ(Map().ResourceGroups.count(2), 0u);
  ASSERT_EQ(Map().ResourceGroups.count(3), 1u);
  EXPECT_EQ(Map().ResourceGroups[3].size(), 1u);
  // The empty geyser keeps its tiles' kind low and stays out of its group.
  EXPECT_EQ(Map().TileTypeAt(14, 24).Value, EBuildTileType::ResourceLow);
  EXPECT_EQ(Map().ResourceGroups[1].size(), 9u);
  // The own Hatchery stands on its footprint.
  EXPECT_EQ(Map().TileTypeAt(11, 22).Value, EBuildTileType::Building | EBuildTileType::Own);
  // The one live geyser near the own start counts for its site.
  ASSERT_EQ(Map().BaseCandidates.count(1), 1u);
  EXPECT_EQ(Map().BaseCandidates[1].Geysers, 1);
  EXPECT_FALSE(Map().BaseCandidates[1].Unreachable);
}

TEST_F(Placement, CreepBuildingsKeepOffLarvaeReservationsAndTheMiningArea)
{
  tarnwheel_fresh::InFreshProcess([&] {
    const UnitType pool = UnitTypes::Zerg_Spawning_Pool;
    for (int i = 0; i < 12; ++i)
    {
      const TilePosition site = Place().GetBuildLocation(pool, EBuildPlacement::Default);
      ASSERT_TRUE(site.isValid());
      EXPECT_TRUE(FootprintAllows(site, pool, Place().LarvaGrid)) << site.x() << "," << site.y();
      // The next request must go elsewhere.
      Map().Reserve(site, pool);
    }
    // Larvae lie on tiles the grid marks.
    int larvae = 0;
    for (Unit* unit : Broodwar->getAllUnits())
      if (unit->getType() == UnitTypes::Zerg_Larva)
      {
        ++larvae;
        EXPECT_EQ(Place().LarvaGrid.Get(unit->getLeft() / 32, unit->getTop() / 32), 1);
      }
    EXPECT_GT(larvae, 0);

    // Eggs are kept off as larvae are.
    Unit* larva = Game.FirstOwn(UnitTypes::Zerg_Larva);
    ASSERT_NE(larva, nullptr);
    Game.Match.command(Game.Me, UnitCommand::morph(larva, UnitTypes::Zerg_Drone));
    Game.Match.step();
    ASSERT_EQ(larva->getType(), UnitTypes::Zerg_Egg);
    Place().GetBuildLocation(pool, EBuildPlacement::Default);
    EXPECT_EQ(Place().LarvaGrid.Get(larva->getLeft() / 32, larva->getTop() / 32), 1);

    // A Hatchery without the expansion bit takes the general search and avoids blocked sites,
    // also once the best ones are taken.
    for (int i = 0; i < 6; ++i)
    {
      const TilePosition hatchery = Place().GetBuildLocation(UnitTypes::Zerg_Hatchery, EBuildPlacement::Default);
      ASSERT_TRUE(hatchery.isValid());
      EXPECT_EQ(Map().HatcheryBlockedAt(hatchery.x(), hatchery.y()), 0) << hatchery.x() << "," << hatchery.y();
      Map().Reserve(hatchery, UnitTypes::Zerg_Hatchery);
    }

    EXPECT_EQ(Place().GetBuildLocation(UnitTypes::Terran_Barracks, EBuildPlacement::Default), TilePosition(-1, -1));
    // The enemy tracker's wave from the unexplored start reaches the Hatchery: a Creep Colony site
    // on the wave near it.
    ASSERT_TRUE(TheGlobal->Enemy.FrontTile.isValid());
    const TilePosition creep = Place().GetBuildLocation(UnitTypes::Zerg_Creep_Colony, EBuildPlacement::Default);
    ASSERT_TRUE(creep.isValid());
    EXPECT_NE(TheGlobal->Enemy.Distance.At(creep.x(), creep.y()), 0);
  });
}

TEST_F(Placement, ExtractorTakesAFreeGeyserWithGasFirst)
{
  const UnitType extractor = UnitTypes::Zerg_Extractor;
  EXPECT_EQ(Place().GetBuildLocation(extractor, EBuildPlacement::Default), TilePosition(1, 20));
  Map().Reserve(TilePosition(1, 20), extractor);
  // Only the empty one is left: it is taken as the last free geyser.
  EXPECT_EQ(Place().GetBuildLocation(extractor, EBuildPlacement::Default), TilePosition(14, 24));
  Map().Reserve(TilePosition(14, 24), extractor);
  EXPECT_EQ(Place().GetBuildLocation(extractor, EBuildPlacement::Default), TilePosition(-1, -1));
  Map().Unreserve(TilePosition(1, 20), extractor);
  // With the gas the other way round the other geyser goes first, whichever the set walks first.
  Map().Unreserve(TilePosition(14, 24), extractor);
  for (Unit* geyser : Broodwar->getGeysers())
    Game.Match.world().unit(geyser->getID()).resources = geyser->getTilePosition() == TilePosition(1, 20) ? 0 : 5000;
  EXPECT_EQ(Place().GetBuildLocation(extractor, EBuildPlacement::Default), TilePosition(14, 24));
  Map().Reserve(TilePosition(14, 24), extractor);

  // A geyser without its record is logged and skipped.
  const std::size_t logStart = LogText().size();
  for (Unit* geyser : Broodwar->getGeysers())
    if (geyser->getTilePosition() == TilePosition(1, 20))
    {
      delete GetInfo(geyser);
      geyser->setClientInfo(nullptr);
    }
  EXPECT_EQ(Place().GetBuildLocation(extractor, EBuildPlacement::Default), TilePosition(-1, -1));
  EXPECT_NE(LogText().substr(logStart).find("!no resource info for geyser at (1,20)\n"), std::string::npos);
}

// A building step that found no site looks again only 20 frames later: a geyser freed meanwhile
// is taken then, not before.
TEST_F(Placement, BuildingStepSearchesAgainTwentyFramesAfterAFailedSearch)
{
  const UnitType extractor = UnitTypes::Zerg_Extractor;
  boost::shared_ptr<BuildOrderStep> step =
      boost::make_shared<BuildOrderStep>(extractor, 1, EBuildPlacement::Default, std::vector<StepPtr>(), EStepPriority::High);
  Map().Reserve(TilePosition(1, 20), extractor);
  Map().Reserve(TilePosition(14, 24), extractor);
  const int failed = Broodwar->getFrameCount();
  ASSERT_FALSE(step->Execute());
  Map().Unreserve(TilePosition(1, 20), extractor);
  int found = -1;
  for (int i = 0; i < 40 && found < 0; ++i)
  {
    Game.Match.step();
    // A site found is kept while the money is not there, or gets its Drone.
    if (step->Execute() || step->Location.isValid())
      found = Broodwar->getFrameCount();
  }
  EXPECT_EQ(found - failed, 20);
}

TEST_F(Placement, ExpansionScoresFollowTheFlags)
{
  // Three crafted sites on buildable ground, the own-base and enemy distances set by hand.
  MapData& map = Map();
  map.BaseCandidates.clear();
  struct Site
  {
    int key;
    TilePosition tile;
    int geysers;
    bool start;
    int own;
    int enemy;
  } sites[] = {{4, TilePosition(30, 30), 0, false, 10, 5}, {5, TilePosition(40, 40), 1, false, 12, 4},
               {6, TilePosition(20, 40), 0, true, 12, 3000}};
  for (const Site& s : sites)
  {
    ASSERT_EQ(map.TileTypeAt(s.tile.x(), s.tile.y()).Value, EBuildTileType::Buildable);
    BaseCandidate& c = map.BaseCandidates[s.key];
    c.Tile = s.tile;
    c.Geysers = s.geysers;
    c.IsStartLocation = s.start;
    Place().CompletedBaseDistance.At(s.tile.x(), s.tile.y()) = s.own;
    TheGlobal->Enemy.Distance.At(s.tile.x(), s.tile.y()) = s.enemy;
  }
  using P = EBuildPlacement;
  struct Case
  {
    int flags;
    TilePosition expected;
  } cases[] = {
      {P::Expansion, TilePosition(30, 30)},                                       // nearest own base
      {P::Expansion | P::PreferGas, TilePosition(40, 40)},                        // 1000 - 12 beats -10
      {P::Expansion | P::PreferGas | P::AwayFromEnemy, TilePosition(20, 40)},     // 3000 beats 1004
      {P::Expansion | P::AwayFromEnemy | P::NearOwn, TilePosition(20, 40)},       // 3000 - 12
      {P::Expansion | P::NearStart, TilePosition(20, 40)},                        // 1000 - 12
  };
  for (const Case& c : cases)
    EXPECT_EQ(Place().GetBuildLocation(UnitTypes::Zerg_Hatchery, c.flags), c.expected) << c.flags;

  // Away from the enemy and near the own bases: the own distance counts against the enemy's.
  Place().CompletedBaseDistance.At(40, 40) = 5;
  TheGlobal->Enemy.Distance.At(40, 40) = 20;
  Place().CompletedBaseDistance.At(20, 40) = 20;
  TheGlobal->Enemy.Distance.At(20, 40) = 30;
  EXPECT_EQ(Place().ChooseExpansion(P::Expansion | P::AwayFromEnemy | P::NearOwn), TilePosition(40, 40)); // 20 - 5 beats 30 - 20

  // Equal scores: the smaller key. Reserved, occupied and unreachable sites are skipped.
  Place().CompletedBaseDistance.At(40, 40) = 10;
  EXPECT_EQ(Place().ChooseExpansion(P::Expansion), TilePosition(30, 30));
  map.Reserve(TilePosition(30, 30), UnitTypes::Zerg_Hatchery);
  EXPECT_EQ(Place().ChooseExpansion(P::Expansion), TilePosition(40, 40));
  map.TileTypes.At(40, 40) = FlagClass<EBuildTileType>(EBuildTileType::Building | EBuildTileType::Enemy);
  map.BaseCandidates[6].Unreachable = true;
  EXPECT_EQ(Place().ChooseExpansion(P::Expansion), TilePosition(-1, -1));
}

// With NearStart the start distance at the four corners joins the score: made to fall with
// every row, it takes the site far below the ones next to the base.
TEST_F(Placement, NearStartAddsTheStartDistance)
{
  const UnitType pool = UnitTypes::Zerg_Spawning_Pool;
  const TilePosition near = Place().GetBuildLocation(pool, EBuildPlacement::Default);
  ASSERT_TRUE(near.isValid());
  Grid<int>& start = Map().StartDistance;
  for (int y = 0; y < start.Height; ++y)
    for (int x = 0; x < start.Width; ++x)
      start.At(x, y) = 1000 - 10 * y;
  const TilePosition low = Place().GetBuildLocation(pool, EBuildPlacement::NearStart);
  ASSERT_TRUE(low.isValid());
  EXPECT_GT(low.y(), near.y() + 2) << near.y() << " then " << low.y();
  EXPECT_TRUE(FootprintAllows(low, pool, Place().LarvaGrid));
}

TEST(PlacementWithoutDepot, SpawningPoolHasNoSite)
{
  MapMatch game(PlacementMap(), false);
  EXPECT_EQ(TheGlobal->Placement.GetBuildLocation(UnitTypes::Zerg_Spawning_Pool, EBuildPlacement::Default),
            TilePosition(-1, -1));
}

TEST_F(Placement, CreepColonyGoesOneStepTowardsTheEnemy)
{
  // A wave from the right: 60 - x everywhere; the front tile on the own Hatchery.
  Grid<int>& wave = TheGlobal->Enemy.Distance;
  for (int y = 0; y < wave.Height; ++y)
    for (int x = 0; x < wave.Width; ++x)
      wave.At(x, y) = x < 60 ? 60 - x : 0;
  TheGlobal->Enemy.FrontTile = TilePosition(8, 20);
  // d0 = 52; a footprint at column x averages 59 - x, so the best score, 0, is at x = 8.
  for (int i = 0; i < 5; ++i)
  {
    const TilePosition site = Place().GetBuildLocation(UnitTypes::Zerg_Creep_Colony, EBuildPlacement::Default);
    ASSERT_TRUE(site.isValid());
    EXPECT_EQ(site.x(), 8);
    EXPECT_TRUE(FootprintAllows(site, UnitTypes::Zerg_Creep_Colony, Place().LarvaGrid)) << site.y();
  }
  // The search keeps to the band within 8 levels of the front tile's: past a drop of the wave
  // to 40 at column 9 (kept free of buildings) lie sites nearer the enemy, but the best site
  // inside the band, though behind the front, is taken: column 7 averages 52, scoring 58.
  for (int y = 0; y < wave.Height; ++y)
  {
    for (int x = 9; x < 49; ++x)
      wave.At(x, y) = 49 - x;
    Map().Reserved.At(9, y) = 1;
  }
  for (int i = 0; i < 5; ++i)
  {
    const TilePosition site = Place().GetBuildLocation(UnitTypes::Zerg_Creep_Colony, EBuildPlacement::Default);
    ASSERT_TRUE(site.isValid());
    EXPECT_EQ(site.x(), 7);
  }

  // A front tile the wave grid does not cover gives no site and reads nothing.
  TheGlobal->Enemy.FrontTile = TilePosition(-1, -1);
  EXPECT_EQ(Place().FindCreepColonySite(), TilePosition(-1, -1));
}

} // namespace
