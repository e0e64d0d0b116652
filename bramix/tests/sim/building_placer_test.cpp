// The building placer on shipped maps: the site tests with reservations, spider mines, enemies
// and the map's edge, the turret records, and the search's type rules and distance limits.
#include "ProductionScene.h"

#include "core/GroundDistanceCache.h"
#include "core/PathHelpers.h"
#include "core/UnitGroup.h"
#include "production/BuildingPlacer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>
#include <cstdlib>

using namespace BWAPI;

namespace
{
class BramixPlacer : public ProductionScene
{
protected:
  BramixPlacer() { std::srand(7); }

  // Open ground for the type in the home region, found by the search itself.
  TilePosition OpenSite(UnitType type)
  {
    const TilePosition site = Placer->getBuildLocation(TilePositions::None, type, 0);
    EXPECT_NE(site, TilePositions::None) << type.getName();
    return site;
  }

  // The first tile, row by row, of a region other than home where the test passes.
  template <typename Fits>
  TilePosition FirstSiteAbroad(Fits fits)
  {
    for (int y = 2; y < State->mapHeight - 2; ++y)
      for (int x = 2; x < State->mapWidth - 2; ++x)
      {
        const TilePosition tile(x, y);
        BWTA::Region* region = BWTA::getRegion(tile);
        if (region != nullptr && region != Home.HomeRegion && fits(tile))
          return tile;
      }
    return TilePositions::None;
  }

  BWTA::Chokepoint* ChokepointWider(double low, double high)
  {
    for (BWTA::Chokepoint* chokepoint : BWTA::getChokepoints())
      if (chokepoint->getWidth() > low && chokepoint->getWidth() < high)
        return chokepoint;
    return nullptr;
  }
};

TEST_F(BramixPlacer, ReservedTilesBlockTheFootprintTheRightColumnAndTheRowBelowNotTheLeftNorAbove)
{
  const TilePosition site = OpenSite(UnitTypes::Terran_Supply_Depot);
  ASSERT_TRUE(Broodwar->canBuildHere(nullptr, site, UnitTypes::Terran_Supply_Depot));
  Placer->reserveTiles(TilePosition(site.x() + 1, site.y() + 1), 1, 1);
  EXPECT_FALSE(Placer->canBuildHere(UnitTypes::Terran_Supply_Depot, site));
  Placer->freeTiles(TilePosition(site.x() + 1, site.y() + 1), 1, 1);
  ASSERT_TRUE(Placer->canBuildHereWithSpace(site, UnitTypes::Terran_Supply_Depot, false));

  Placer->reserveTiles(TilePosition(site.x() - 1, site.y()), 1, 1);
  EXPECT_TRUE(Placer->canBuildHereWithSpace(site, UnitTypes::Terran_Supply_Depot, false));
  Placer->freeTiles(TilePosition(site.x() - 1, site.y()), 1, 1);
  Placer->reserveTiles(TilePosition(site.x() + 3, site.y()), 1, 1);
  EXPECT_FALSE(Placer->canBuildHereWithSpace(site, UnitTypes::Terran_Supply_Depot, false));
  Placer->freeTiles(TilePosition(site.x() + 3, site.y()), 1, 1);
  // The same for the rows: the one below counts, the one above does not.
  Placer->reserveTiles(TilePosition(site.x() + 1, site.y() - 1), 1, 1);
  EXPECT_TRUE(Placer->canBuildHereWithSpace(site, UnitTypes::Terran_Supply_Depot, false));
  Placer->freeTiles(TilePosition(site.x() + 1, site.y() - 1), 1, 1);
  Placer->reserveTiles(TilePosition(site.x() + 1, site.y() + 2), 1, 1);
  EXPECT_FALSE(Placer->canBuildHereWithSpace(site, UnitTypes::Terran_Supply_Depot, false));

  // The map's edge: reads outside answer reserved, writes outside are skipped.
  Placer->reserveTiles(TilePosition(State->mapWidth - 2, 5), 6, 1);
  EXPECT_TRUE(Placer->reservedTiles.get(State->mapWidth - 1, 5));
  EXPECT_TRUE(Placer->reservedTiles.get(State->mapWidth, 5));
  Placer->reserveTiles(TilePositions::None, 2, 2);
  EXPECT_EQ(SceneTraces(), std::vector<std::string>{"An invalid position passed to building placer(res tiles)"});
}

// The plain test reads reservations of the footprint only, not of the tiles beside it.
TEST_F(BramixPlacer, ThePlainTestReadsReservationsOfTheFootprintOnly)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot;
  const TilePosition site = OpenSite(depot);
  const struct
  {
    int dx, dy;
    bool allowed;
  } cases[] = {{3, 0, true}, {0, 2, true}, {-1, 0, true}, {2, 1, false}, {0, 0, false}};
  for (const auto& c : cases)
  {
    const TilePosition tile(site.x() + c.dx, site.y() + c.dy);
    Placer->reserveTiles(tile, 1, 1);
    EXPECT_EQ(Placer->canBuildHere(depot, site), c.allowed) << c.dx << ", " << c.dy;
    Placer->freeTiles(tile, 1, 1);
  }
}

TEST_F(BramixPlacer, EachTerrainTestAsksOnlyItsOwnCondition)
{
  // Open ground, a tile of a ramp (walkable, not buildable) and one of a cliff (neither).
  const TilePosition open = OpenSite(UnitTypes::Terran_Supply_Depot);
  TilePosition ramp = TilePositions::None, cliff = TilePositions::None;
  for (int y = 0; y < State->mapHeight; ++y)
    for (int x = 0; x < State->mapWidth; ++x)
    {
      const bool walkable = isWalkableTile(nullptr, x, y), buildable = Broodwar->isBuildable(x, y, false);
      if (ramp == TilePositions::None && walkable && !buildable)
        ramp = TilePosition(x, y);
      if (cliff == TilePositions::None && !walkable && !buildable)
        cliff = TilePosition(x, y);
    }
  ASSERT_NE(ramp, TilePositions::None);
  ASSERT_NE(cliff, TilePositions::None);
  const struct
  {
    TilePosition tile;
    TerrainTest test;
    bool passes;
  } cases[] = {{open, TerrainTest::None, true},     {open, TerrainTest::Walkable, true},
               {open, TerrainTest::Buildable, true}, {ramp, TerrainTest::None, true},
               {ramp, TerrainTest::Walkable, true},  {ramp, TerrainTest::Buildable, false},
               {cliff, TerrainTest::None, true},     {cliff, TerrainTest::Walkable, false},
               {cliff, TerrainTest::Buildable, false}};
  for (const auto& c : cases)
    EXPECT_EQ(Placer->buildable(c.tile, c.test, false), c.passes)
        << c.tile.x() << ", " << c.tile.y() << " test " << static_cast<int>(c.test);
  // Off the map nothing passes, not even with no terrain test; the edge tiles do.
  const int w = State->mapWidth, h = State->mapHeight;
  for (const TilePosition off : {TilePosition(-1, 5), TilePosition(5, -1), TilePosition(w, 5), TilePosition(5, h)})
    for (const bool units : {false, true})
      EXPECT_FALSE(Placer->buildable(off, TerrainTest::None, units)) << off.x() << ", " << off.y();
  for (const TilePosition edge : {TilePosition(0, 5), TilePosition(5, 0), TilePosition(w - 1, 5), TilePosition(5, h - 1)})
    EXPECT_TRUE(Placer->buildable(edge, TerrainTest::None, false)) << edge.x() << ", " << edge.y();
}

TEST_F(BramixPlacer, ASmallBuildingsRingAboveAndOnTheRightNeedsOnlyWalkableGround)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot;
  auto buildable = [](int x, int y) { return Broodwar->isBuildable(x, y, false); };
  // Sites on Crossing with a buildable footprint, a walkable ring and ramp ground in the ring's
  // row above or its right column; the game allows the depot at each.
  int above = 0, right = 0, aboveTaken = 0, rightTaken = 0;
  for (int y = 2; y < State->mapHeight - 4; ++y)
    for (int x = 2; x < State->mapWidth - 5; ++x)
    {
      bool footprint = true, ring = true;
      for (int tx = x - 1; tx <= x + 3; ++tx)
        for (int ty = y - 1; ty <= y + 2; ++ty)
        {
          const bool inside = tx >= x && tx <= x + 2 && ty >= y && ty <= y + 1;
          footprint = footprint && (!inside || buildable(tx, ty));
          ring = ring && isWalkableTile(nullptr, tx, ty) && Broodwar->getUnitsOnTile(tx, ty).empty();
        }
      if (!footprint || !ring || !Broodwar->canBuildHere(nullptr, TilePosition(x, y), depot))
        continue;
      const bool rampAbove = !buildable(x, y - 1) || !buildable(x + 1, y - 1) || !buildable(x + 2, y - 1);
      const bool rampRight = !buildable(x + 3, y) || !buildable(x + 3, y + 1);
      if (rampAbove == rampRight)
        continue;
      const bool taken = Placer->canBuildHereWithSpace(TilePosition(x, y), depot, false);
      (rampAbove ? above : right) += 1;
      (rampAbove ? aboveTaken : rightTaken) += taken ? 1 : 0;
    }
  ASSERT_GT(above, 0);
  ASSERT_GT(right, 0);
  // Other rules (grounded buildings beside) may refuse some, not all.
  EXPECT_GT(aboveTaken, 0) << above;
  EXPECT_GT(rightTaken, 0) << right;
}

// A Starport site on Crossing that the game allows, free of units: the tiles of its six-by-three
// block with the add-on that are not buildable and those of its ring that are not walkable, by
// their offsets from the site.
struct StarportSite
{
  TilePosition site;
  std::vector<TilePosition> unbuildable, unwalkable;
};

std::vector<StarportSite> StarportSites()
{
  std::vector<StarportSite> sites;
  for (int y = 1; y < Broodwar->mapHeight() - 4; ++y)
    for (int x = 1; x < Broodwar->mapWidth() - 8; ++x)
    {
      StarportSite found{TilePosition(x, y), {}, {}};
      bool free = true;
      for (int tx = x - 1; tx <= x + 6; ++tx)
        for (int ty = y - 1; ty <= y + 3; ++ty)
        {
          const bool inside = tx >= x && tx <= x + 5 && ty >= y && ty <= y + 2;
          free = free && Broodwar->getUnitsOnTile(tx, ty).empty();
          if (inside && !Broodwar->isBuildable(tx, ty, false))
            found.unbuildable.push_back(TilePosition(tx - x, ty - y));
          if (!inside && !isWalkableTile(nullptr, tx, ty))
            found.unwalkable.push_back(TilePosition(tx - x, ty - y));
        }
      if (free && Broodwar->canBuildHere(nullptr, found.site, UnitTypes::Terran_Starport))
        sites.push_back(found);
    }
  return sites;
}

TEST_F(BramixPlacer, AStarportsAddonRoomNeedsOnlyWalkableGroundAtItsTopRightTile)
{
  // Sites with a walkable ring and one tile of ramp ground in the block; only ramp ground at the
  // block's top right tile is let pass.
  int topRight = 0, elsewhere = 0;
  for (const StarportSite& s : StarportSites())
  {
    if (s.unbuildable.size() != 1 || !s.unwalkable.empty() ||
        !isWalkableTile(nullptr, s.site.x() + s.unbuildable[0].x(), s.site.y() + s.unbuildable[0].y()))
      continue;
    const bool rampTopRight = s.unbuildable[0] == TilePosition(5, 0);
    ++(rampTopRight ? topRight : elsewhere);
    for (UnitType type : {UnitTypes::Terran_Starport, UnitTypes::Terran_Science_Facility})
      EXPECT_EQ(Placer->canBuildHereWithSpace(s.site, type, false), rampTopRight)
          << type.getName() << " " << s.site.x() << ", " << s.site.y();
  }
  EXPECT_GT(topRight, 0);
  EXPECT_GT(elsewhere, 0);
}

TEST_F(BramixPlacer, AStarportsRingNeedsWalkableGroundAllRoundButAboveTheRightOfItsAddon)
{
  // Sites with a buildable block and one unwalkable ring tile; only the one right of the add-on's
  // column in the row above is let pass.
  int corner = 0, elsewhere = 0;
  for (const StarportSite& s : StarportSites())
  {
    if (!s.unbuildable.empty() || s.unwalkable.size() != 1)
      continue;
    const bool blockedCorner = s.unwalkable[0] == TilePosition(6, -1);
    ++(blockedCorner ? corner : elsewhere);
    EXPECT_EQ(Placer->canBuildHereWithSpace(s.site, UnitTypes::Terran_Starport, false), blockedCorner)
        << s.site.x() << ", " << s.site.y();
  }
  EXPECT_GT(corner, 0);
  EXPECT_GT(elsewhere, 0);
}

// A Factory keeps a margin: its block needs buildable ground save the add-on's top row, and its
// ring walkable ground save the two tiles above the add-on's right.
TEST_F(BramixPlacer, AFactorysBlockNeedsBuildableGroundSaveTheAddonsTopRowAndItsRingWalkableGround)
{
  const UnitType factory = UnitTypes::Terran_Factory;
  int rampTop = 0, rampBelow = 0, cliffAbove = 0, cliffElsewhere = 0;
  for (const StarportSite& s : StarportSites())
  {
    if (s.unbuildable.size() == 1 && s.unwalkable.empty() &&
        isWalkableTile(nullptr, s.site.x() + s.unbuildable[0].x(), s.site.y() + s.unbuildable[0].y()))
    {
      const bool topRow = s.unbuildable[0].y() == 0;
      ++(topRow ? rampTop : rampBelow);
      EXPECT_EQ(Placer->canBuildHereWithSpace(s.site, factory, false), topRow)
          << "ramp at " << s.unbuildable[0].x() << ", " << s.unbuildable[0].y() << " of " << s.site.x() << ", "
          << s.site.y();
    }
    if (s.unbuildable.empty() && s.unwalkable.size() == 1)
    {
      const TilePosition cliff = s.unwalkable[0];
      const bool aboveAddonsRight = cliff.y() == -1 && cliff.x() >= 5;
      ++(aboveAddonsRight ? cliffAbove : cliffElsewhere);
      EXPECT_EQ(Placer->canBuildHereWithSpace(s.site, factory, false), aboveAddonsRight)
          << "cliff at " << cliff.x() << ", " << cliff.y() << " of " << s.site.x() << ", " << s.site.y();
    }
  }
  EXPECT_GT(rampTop, 0);
  EXPECT_GT(rampBelow, 0);
  EXPECT_GT(cliffAbove, 0);
  EXPECT_GT(cliffElsewhere, 0);
}

// The loose ring of the first Bunker asks nothing of the ground round it, its left column too.
TEST_F(BramixPlacer, ABunkersLooseRingTakesACliffInItsLeftColumn)
{
  const UnitType bunker = UnitTypes::Terran_Bunker;
  int sites = 0, taken = 0;
  for (int y = 2; y < State->mapHeight - 4; ++y)
    for (int x = 2; x < State->mapWidth - 5; ++x)
    {
      const TilePosition site(x, y);
      if (!isWalkableTile(nullptr, x - 1, y) && !isWalkableTile(nullptr, x - 1, y + 1) &&
          Placer->canBuildHere(bunker, site))
      {
        ++sites;
        taken += Placer->canBuildHereWithSpace(site, bunker, true) ? 1 : 0;
        EXPECT_FALSE(Placer->canBuildHereWithSpace(site, bunker, false)) << x << ", " << y;
      }
    }
  ASSERT_GT(sites, 0);
  // Units and the ground beyond may refuse some, not all.
  EXPECT_GT(taken, 0) << sites;
}

TEST_F(BramixPlacer, ABuildingMayNotOverlapABaseLocationsDepotGrownByOneWithItsAddon)
{
  // Beside each base location but the start, a Supply Depot and a Factory (six wide with its
  // add-on) just inside and just outside each edge of columns bx-1 to bx+6, rows by-1 to by+3;
  // only where the game itself allows the building.
  const struct
  {
    UnitType type;
    int dx, dy;
    bool inside;
  } cases[] = {
      {UnitTypes::Terran_Supply_Depot, 7, 0, false},  {UnitTypes::Terran_Supply_Depot, 6, 0, true},
      {UnitTypes::Terran_Supply_Depot, -4, 0, false}, {UnitTypes::Terran_Supply_Depot, -3, 0, true},
      {UnitTypes::Terran_Supply_Depot, 0, 4, false},  {UnitTypes::Terran_Supply_Depot, 0, 3, true},
      {UnitTypes::Terran_Supply_Depot, 0, -3, false}, {UnitTypes::Terran_Supply_Depot, 0, -2, true},
      {UnitTypes::Terran_Factory, -7, 0, false},      {UnitTypes::Terran_Factory, -6, 0, true},
      {UnitTypes::Terran_Factory, 0, -4, false},      {UnitTypes::Terran_Factory, 0, -3, true},
  };
  int tested[std::size(cases)] = {};
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
  {
    if (location == BWTA::getStartLocation(Broodwar->self()))
      continue;
    const TilePosition base = location->getTilePosition();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
      const auto& c = cases[i];
      const TilePosition tile(base.x() + c.dx, base.y() + c.dy);
      if (!Broodwar->canBuildHere(nullptr, tile, c.type) || BWTA::getNearestBaseLocation(tile) != location)
        continue;
      ++tested[i];
      EXPECT_EQ(Placer->canBuildHere(c.type, tile), !c.inside)
          << c.type.getName() << " at " << c.dx << ", " << c.dy << " from " << base.x() << ", " << base.y();
    }
  }
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_GT(tested[i], 0) << cases[i].type.getName() << " at " << cases[i].dx << ", " << cases[i].dy;
}

// Own Spider Mines alone on a base location do not keep a Terran Command Center off it: not a
// unit of another type, a reserved tile, another tile or another building.
TEST_F(BramixPlacer, OwnSpiderMinesAloneDoNotKeepACommandCenterOffABaseLocation)
{
  const UnitType center = UnitTypes::Terran_Command_Center;
  BWTA::BaseLocation* main = BWTA::getNearestBaseLocation(Home.HomeTile);
  BWTA::BaseLocation* base = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location != main && (base == nullptr || location->getGroundDistance(main) < base->getGroundDistance(main)))
      base = location;
  ASSERT_NE(base, nullptr);
  const TilePosition tile = base->getTilePosition();
  ASSERT_TRUE(Placer->canBuildHere(center, tile));
  // A Marine stands by to see the base.
  ASSERT_NE(PlaceAt(Me, UnitTypes::Terran_Marine, tile.x() * 32 + 64, tile.y() * 32 + 160), nullptr);
  Unit* mine = PlaceAt(Me, UnitTypes::Terran_Vulture_Spider_Mine, tile.x() * 32 + 80, tile.y() * 32 + 48);
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(ownSpiderMines.size(), 1u);
  ASSERT_FALSE(Broodwar->canBuildHere(nullptr, tile, center));
  EXPECT_TRUE(Placer->canBuildHere(center, tile));
  EXPECT_FALSE(Placer->canBuildHere(center, TilePosition(tile.x() - 1, tile.y())));
  EXPECT_FALSE(Placer->canBuildHere(UnitTypes::Terran_Supply_Depot, TilePosition(tile.x() + 2, tile.y() + 1)));
  EXPECT_FALSE(Placer->canBuildHere(UnitTypes::Terran_Refinery, tile));  // no keep-out would stop it
  Own->Race = Races::Zerg;
  EXPECT_FALSE(Placer->canBuildHere(center, tile)) << "not Terran";
  Own->Race = Races::Terran;
  // Each footprint corner reserved.
  for (const TilePosition& corner : {tile, TilePosition(tile.x() + 3, tile.y() + 2)})
  {
    Placer->reserveTiles(corner, 1, 1);
    EXPECT_FALSE(Placer->canBuildHere(center, tile)) << corner.x() - tile.x() << ", " << corner.y() - tile.y();
    Placer->freeTiles(corner, 1, 1);
  }
  ASSERT_TRUE(Placer->canBuildHere(center, tile));
  // A unit of another kind beside the mine.
  Unit* scv = PlaceAt(Me, UnitTypes::Terran_SCV, tile.x() * 32 + 32, tile.y() * 32 + 80);
  ASSERT_NE(scv, nullptr);
  EXPECT_FALSE(Placer->canBuildHere(center, tile));
}

TEST_F(BramixPlacer, AwayFromHomeEnemiesNearbyRefuseTheSite)
{
  // Open ground outside the home region, clear of every base location's keep-out.
  TilePosition site = TilePositions::None;
  for (int y = 4; y < State->mapHeight - 4 && site == TilePositions::None; y += 2)
    for (int x = 4; x < State->mapWidth - 30 && site == TilePositions::None; x += 2)
    {
      const TilePosition tile(x, y);
      if (BWTA::getRegion(tile) != Home.HomeRegion && Placer->canBuildHere(UnitTypes::Terran_Barracks, tile) &&
          Placer->canBuildHere(UnitTypes::Terran_Missile_Turret, tile) && isWalkableTile(nullptr, x + 9, y) &&
          BWTA::getRegion(TilePosition(x + 19, y)) == BWTA::getRegion(tile) &&
          Broodwar->isBuildable(x + 19, y) && Broodwar->isBuildable(x + 20, y) && Broodwar->isBuildable(x + 21, y))
        site = tile;
    }
  ASSERT_NE(site, TilePositions::None);
  const Position at(site.x() * 32, site.y() * 32);
  // A Marine beside the site sees what the test places there.
  ASSERT_NE(PlaceAt(Me, UnitTypes::Terran_Marine, at.x() + 200, at.y() + 16), nullptr);
  Unit* zergling = PlaceAt(Foe, UnitTypes::Zerg_Zergling, at.x() + 300, at.y());
  ASSERT_NE(zergling, nullptr);
  EXPECT_FALSE(Placer->canBuildHere(UnitTypes::Terran_Barracks, site));
  EXPECT_TRUE(Placer->canBuildHere(UnitTypes::Terran_Missile_Turret, site));
  Match.world().killUnit(zergling->getID());
  Match.step(1);
  Refresh();
  ASSERT_TRUE(Placer->canBuildHere(UnitTypes::Terran_Barracks, site));

  // An Evolution Chamber, three tiles wide, centred 600 and then 601 pixels to the right.
  for (int distance : {600, 601})
  {
    SCOPED_TRACE(distance);
    PlaceAt(Me, UnitTypes::Terran_Marine, at.x() + distance, at.y() + 64);
    Unit* chamber = PlaceAt(Foe, UnitTypes::Zerg_Evolution_Chamber, at.x() + distance, at.y());
    ASSERT_NE(chamber, nullptr);
    ASSERT_EQ(State->getDistanceToNearestEnemyBuilding(at), distance);
    EXPECT_EQ(Placer->canBuildHere(UnitTypes::Terran_Barracks, site), distance > 600);
    EXPECT_EQ(Placer->canBuildHere(UnitTypes::Terran_Missile_Turret, site), distance > 600);
    Match.world().killUnit(chamber->getID());
    Match.step(1);
    State->onUnitDestroy(chamber);
    Refresh();
  }
}

TEST_F(BramixPlacer, WhileDefendingOnlyACommandCenterIsPlacedOutsideTheHomeRegion)
{
  // The base location nearest home by ground, in a region of its own.
  BWTA::BaseLocation* main = BWTA::getNearestBaseLocation(Home.HomeTile);
  BWTA::BaseLocation* other = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location->getRegion() != Home.HomeRegion &&
        (other == nullptr || location->getGroundDistance(main) < other->getGroundDistance(main)))
      other = location;
  ASSERT_NE(other, nullptr);
  const TilePosition seed = other->getTilePosition();
  for (int defenseState : {0, 1})
  {
    SCOPED_TRACE(defenseState);
    State->defenseState = defenseState;
    Placer->failedSearches.clear();
    State->alternativePlacement = false;
    const TilePosition depot = Placer->getBuildLocation(seed, UnitTypes::Terran_Supply_Depot, 0);
    ASSERT_NE(depot, TilePositions::None);
    EXPECT_EQ(BWTA::getRegion(depot), defenseState != 0 ? Home.HomeRegion : other->getRegion());
    EXPECT_EQ(Placer->getBuildLocation(seed, UnitTypes::Terran_Command_Center, 0), seed);
  }
}

// The spaced passes take only Missile Turrets and Bunkers, in the required region: a Turret with
// no Turret site handed out nor Turret standing within the radius, a Bunker with no Bunker
// standing within it.
TEST_F(BramixPlacer, TheSpacedPassesKeepATurretFromTurretSitesAndABunkerFromBunkers)
{
  const UnitType turret = UnitTypes::Terran_Missile_Turret, bunker = UnitTypes::Terran_Bunker;
  const TilePosition site = OpenSite(turret);
  BWTA::Region* region = BWTA::getRegion(site);
  const auto suitable = [&](UnitType type, int pass, int radius, BWTA::Region* required) {
    const bool accepted =
        Placer->isSuitableLocation(site, type, pass, radius, false, required, false, pixelOf(site), site);
    Placer->turretRecords.erase(site);
    Placer->bunkerRecords.erase(site);
    return accepted;
  };
  Placer->turretRecords.clear();
  Placer->bunkerRecords.clear();
  const struct
  {
    UnitType type;
    int pass, radius, turretTiles;  // a Turret site handed out that many tiles below; 0 none
    bool accepted;
  } cases[] = {{turret, 0, 256, 0, true},   {turret, 0, 256, 8, false}, {turret, 0, 256, 9, true},
               {turret, 1, 160, 5, false},  {turret, 1, 160, 6, true},  {bunker, 0, 256, 1, true},
               {bunker, 1, 160, 0, true},   {UnitTypes::Terran_Supply_Depot, 0, 256, 0, false},
               {UnitTypes::Terran_Supply_Depot, 1, 160, 0, false}};
  for (const auto& c : cases)
  {
    Placer->turretRecords.clear();
    if (c.turretTiles != 0)
      Placer->turretRecords[TilePosition(site.x(), site.y() + c.turretTiles)] = 0;
    EXPECT_EQ(suitable(c.type, c.pass, c.radius, region), c.accepted)
        << c.type.getName() << " pass " << c.pass << ", turret site " << c.turretTiles << " tiles off";
    EXPECT_FALSE(suitable(c.type, c.pass, c.radius, nullptr)) << "outside the required region";
  }
  // An accepted site is handed out: a Turret's to the Turret records, a Bunker's to the Bunker's.
  Placer->turretRecords.clear();
  ASSERT_TRUE(Placer->isSuitableLocation(site, turret, 0, 256, false, region, false, pixelOf(site), site));
  EXPECT_EQ(Placer->turretRecords.count(site), 1u);
  EXPECT_EQ(Placer->bunkerRecords.count(site), 0u);
  Placer->turretRecords.clear();
  ASSERT_TRUE(Placer->isSuitableLocation(site, bunker, 0, 256, false, region, false, pixelOf(site), site));
  EXPECT_EQ(Placer->turretRecords.count(site), 0u);
  EXPECT_EQ(Placer->bunkerRecords.count(site), 1u);

  // Standing buildings of the same kind near the site keep it.
  Placer->bunkerRecords.clear();
  const TilePosition beside(site.x() + 5, site.y());  // clear of the Bunker's ring
  ASSERT_NE(PlaceAtTile(Me, bunker, beside.x(), beside.y()), nullptr);
  EXPECT_FALSE(suitable(bunker, 0, 256, region));
  EXPECT_TRUE(suitable(turret, 0, 256, region));
  ASSERT_NE(PlaceAtTile(Me, turret, site.x(), site.y() - 3), nullptr);
  EXPECT_FALSE(suitable(turret, 0, 256, region));
}

TEST_F(BramixPlacer, TurretRecordsLeave1200FramesAfterAcceptanceAtAMultipleOf120)
{
  Placer->turretRecords[TilePosition(10, 10)] = 120;
  Placer->turretRecords[TilePosition(12, 10)] = 121;
  for (int frame : {1200, 1319})
  {
    State->frame = frame;
    Placer->update();
  }
  EXPECT_EQ(Placer->turretRecords.size(), 2u);
  State->frame = 1320;
  Placer->update();
  EXPECT_EQ(Placer->turretRecords.count(TilePosition(10, 10)), 0u);
  EXPECT_EQ(Placer->turretRecords.count(TilePosition(12, 10)), 1u);
  EXPECT_EQ(Placer->countMissileTurretsNear(64, TilePosition(10, 10)), 1);
  EXPECT_EQ(Placer->countMissileTurretsNear(63, TilePosition(10, 10)), 0);
}

TEST_F(BramixPlacer, ARefineryGoesOnTheGeyserNearTheSeedOrNowhere)
{
  Unit* geyser = nullptr;
  for (Unit* unit : getGeysers())
    if (geyser == nullptr || unit->getDistance(Depot) < geyser->getDistance(Depot))
      geyser = unit;
  ASSERT_NE(geyser, nullptr);
  const TilePosition at = geyser->getTilePosition();
  EXPECT_EQ(Placer->getBuildLocation(TilePosition(at.x() + 1, at.y()), UnitTypes::Terran_Refinery, 0),
            TilePosition(at.x() + 1, at.y()));
  EXPECT_EQ(Placer->getBuildLocation(TilePosition(at.x() + 8, at.y()), UnitTypes::Terran_Refinery, 0), at);
  for (int y = 0; y < State->mapHeight; y += 4)
    for (int x = 0; x < State->mapWidth; x += 4)
    {
      const Position pixel(x * 32, y * 32);
      Unit* nearest = getGeysers().getNearest(false, pixel);
      if (nearest->getDistance(pixel) >= 330)
      {
        EXPECT_EQ(Placer->getBuildLocation(TilePosition(x, y), UnitTypes::Terran_Refinery, 0), TilePositions::None);
        return;
      }
    }
  ADD_FAILURE() << "no tile far from every geyser";
}

TEST_F(BramixPlacer, TheFirstWallBuildingsGoToTheWallTileWithThePlainTest)
{
  // Beside a Factory the plain test passes where the test with space does not.
  const TilePosition factory = OpenSite(UnitTypes::Terran_Factory);
  PlaceAtTile(Me, UnitTypes::Terran_Factory, factory.x(), factory.y());
  const TilePosition wall(factory.x() + 4, factory.y());
  ASSERT_TRUE(Placer->canBuildHere(UnitTypes::Terran_Barracks, wall));
  ASSERT_TRUE(Placer->canBuildHere(UnitTypes::Terran_Supply_Depot, wall));
  ASSERT_TRUE(Placer->canBuildHere(UnitTypes::Terran_Academy, wall));
  ASSERT_FALSE(Placer->canBuildHereWithSpace(wall, UnitTypes::Terran_Supply_Depot, false));

  // Two depot sites elsewhere, found before the wall is ordered.
  const TilePosition first = OpenSite(UnitTypes::Terran_Supply_Depot);
  Placer->reserveTiles(first, 3, 2);
  const TilePosition second = OpenSite(UnitTypes::Terran_Supply_Depot);
  Placer->freeTiles(first, 3, 2);

  State->wallTile = wall;
  State->expansionFrame = 0;
  // Neither wall moves the search for other kinds of building: the site is in the same ring
  // round home (the order within a ring is random).
  const auto ring = [&]() {
    const TilePosition site = Placer->getBuildLocation(TilePositions::None, UnitTypes::Terran_Academy, 0);
    return site == TilePositions::None ? -1
                                       : std::abs(site.x() - Home.HomeTile.x()) + std::abs(site.y() - Home.HomeTile.y());
  };
  const int academyRing = ring();
  ASSERT_GE(academyRing, 0);
  ASSERT_NE(std::abs(wall.x() - Home.HomeTile.x()) + std::abs(wall.y() - Home.HomeTile.y()), academyRing);
  for (int* wallKind : {&State->buildTerranWall, &State->buildLooseTerranWall})
  {
    *wallKind = 1;
    EXPECT_EQ(ring(), academyRing);
    *wallKind = 0;
  }
  State->buildTerranWall = 1;
  EXPECT_EQ(Placer->getBuildLocation(TilePositions::None, UnitTypes::Terran_Barracks, 0), wall);
  for (int depots = 0; depots < 3; ++depots)
  {
    SCOPED_TRACE(depots);
    const TilePosition site = Placer->getBuildLocation(TilePositions::None, UnitTypes::Terran_Supply_Depot, 0);
    ASSERT_NE(site, TilePositions::None);
    EXPECT_EQ(site == wall, depots < 2);
    if (depots < 2)
      PlaceAtTile(Me, UnitTypes::Terran_Supply_Depot, (depots == 0 ? first : second).x(),
                  (depots == 0 ? first : second).y());
  }
  ASSERT_EQ(ownBuildings.ofType(UnitTypes::Terran_Supply_Depot).size(), 2u);
}

// A fast expansion is planned while an expansion frame is set, up to frame 12000, with both the
// natural and its chokepoint known.
TEST_F(BramixPlacer, AFastExpansionNeedsAnExpansionFrameUpToFrame12000AndTheNaturalWithItsChokepoint)
{
  BWTA::BaseLocation* natural = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location->getRegion() != Home.HomeRegion)
      natural = location;
  ASSERT_NE(natural, nullptr);
  BWTA::Chokepoint* chokepoint = BWTA::getNearestChokepoint(natural->getTilePosition());
  ASSERT_NE(chokepoint, nullptr);
  const struct
  {
    int expansionFrame, frame;
    bool natural, chokepoint, fast;
  } cases[] = {{1, 12000, true, true, true},   {0, 12000, true, true, false}, {-1, 100, true, true, false},
               {1, 12001, true, true, false},  {9000, 100, true, true, true}, {1, 12000, false, true, false},
               {1, 12000, true, false, false}};
  for (const auto& c : cases)
  {
    State->expansionFrame = c.expansionFrame;
    State->frame = c.frame;
    Home.Natural = c.natural ? natural : nullptr;
    Home.NaturalChokepoint = c.chokepoint ? chokepoint : nullptr;
    EXPECT_EQ(Placer->isFastExpanding(), c.fast)
        << c.expansionFrame << " at " << c.frame << (c.natural ? "" : " no natural")
        << (c.chokepoint ? "" : " no chokepoint");
  }
}

TEST_F(BramixPlacer, TheFirstBunkerKeepsClearOfANarrowChokepointOnly)
{
  BWTA::Chokepoint* ramp = ChokepointWider(0, 120);
  BWTA::Chokepoint* wide = ChokepointWider(120, 1000);
  ASSERT_NE(ramp, nullptr);
  ASSERT_NE(wide, nullptr);
  const UnitType bunker = UnitTypes::Terran_Bunker;
  for (BWTA::Chokepoint* chokepoint : {ramp, wide})
  {
    const TilePosition centre(chokepoint->getCenter().x() / 32, chokepoint->getCenter().y() / 32);
    const TilePosition topLeft(centre.x() - 1, centre.y());  // the bunker's centre tile on the choke's
    EXPECT_EQ(Placer->isClearOfNarrowChoke(topLeft, 3, bunker), chokepoint == wide);
    EXPECT_TRUE(Placer->isClearOfNarrowChoke(topLeft, 0, bunker));
  }

  BWTA::Chokepoint* homeRamp = BWTA::getNearestChokepoint(Home.HomeTile);
  ASSERT_LT(homeRamp->getWidth(), 120);
  State->defenseChokepoints = {homeRamp};
  State->defenseChokepointIndex = 0;
  State->update();
  const TilePosition chokeTile = State->defenseChokepointTile;
  const TilePosition site = Placer->getBuildLocation(TilePositions::None, bunker, 0);
  ASSERT_NE(site, TilePositions::None);
  const double dx = site.x() + 1 - chokeTile.x(), dy = site.y() + 1 - chokeTile.y();
  EXPECT_GE(std::sqrt(dx * dx + dy * dy), 3.0);
  EXPECT_LE(std::abs(site.x() - chokeTile.x()) + std::abs(site.y() - chokeTile.y()), 20);
  EXPECT_EQ(Placer->bunkerRecords.count(site), 1u);
  ASSERT_FALSE(SceneTraces().empty());
  EXPECT_EQ(SceneTraces().back(),
            "Building the first bunker on choke at " + std::to_string(chokeTile.x()) + ", " +
                std::to_string(chokeTile.y()));

  // An index that names no chokepoint leaves the seed's own region to the search.
  State->defenseChokepointIndex = 3;
  EXPECT_NE(Placer->getBuildLocation(TilePositions::None, bunker, 0), TilePositions::None);

  // With a Bunker standing the next one is not the first: the choke no longer seeds it.
  State->defenseChokepointIndex = 0;
  const auto firstBunkers = [] {
    return std::count_if(SceneTraces().begin(), SceneTraces().end(),
                         [](const std::string& line) { return line.rfind("Building the first bunker", 0) == 0; });
  };
  const auto before = firstBunkers();
  ASSERT_NE(PlaceAtTile(Me, bunker, site.x(), site.y()), nullptr);
  EXPECT_NE(Placer->getBuildLocation(TilePositions::None, bunker, 0), TilePositions::None);
  EXPECT_EQ(firstBunkers(), before);
}

// While fast expanding, the first Bunker goes to the natural's chokepoint unless a Bunker site
// handed out lies within 288 pixels of it.
TEST_F(BramixPlacer, WhileFastExpandingTheFirstBunkerGoesToTheNaturalsChokepointUnlessABunkerIsNear)
{
  BWTA::BaseLocation* main = BWTA::getNearestBaseLocation(Home.HomeTile);
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location != main && (Home.Natural == nullptr ||
                             location->getGroundDistance(main) < Home.Natural->getGroundDistance(main)))
      Home.Natural = location;
  ASSERT_NE(Home.Natural, nullptr);
  // The natural's way out, not the main's ramp that the defence holds.
  BWTA::Chokepoint* homeRamp = BWTA::getNearestChokepoint(Home.HomeTile);
  for (BWTA::Chokepoint* chokepoint : Home.Natural->getRegion()->getChokepoints())
    if (chokepoint != homeRamp)
      Home.NaturalChokepoint = chokepoint;
  ASSERT_NE(Home.NaturalChokepoint, nullptr);
  const Position centre = Home.NaturalChokepoint->getCenter();
  const TilePosition naturalChoke(centre.x() / 32, centre.y() / 32);
  State->defenseChokepoints = {homeRamp};
  State->defenseChokepointIndex = 0;
  State->update();
  const TilePosition chokeTile = State->defenseChokepointTile;
  ASSERT_NE(chokeTile, naturalChoke);
  const struct
  {
    int expansionFrame, bunkerTiles;  // a Bunker site that many tiles right of the chokepoint; 0 none
    bool atNatural;
  } cases[] = {{1, 0, true}, {0, 0, false}, {1, 9, false}, {1, 10, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "expansion frame " << c.expansionFrame << ", bunker " << c.bunkerTiles);
    State->expansionFrame = c.expansionFrame;
    Placer->bunkerRecords.clear();
    if (c.bunkerTiles != 0)
      Placer->bunkerRecords[TilePosition(naturalChoke.x() + c.bunkerTiles, naturalChoke.y())] = 0;
    Placer->failedSearches.clear();
    State->alternativePlacement = false;
    SceneTraces().clear();
    Placer->getBuildLocation(TilePositions::None, UnitTypes::Terran_Bunker, 0);
    const TilePosition seed = c.atNatural ? naturalChoke : chokeTile;
    const std::string first =
        "Building the first bunker on choke at " + std::to_string(seed.x()) + ", " + std::to_string(seed.y());
    const auto& lines = SceneTraces();
    EXPECT_NE(std::find(lines.begin(), lines.end(), first), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Looks like we FE, so building at natural"), c.atNatural ? 1 : 0);
  }
}

TEST_F(BramixPlacer, AMissileTurretAtTheChokeTileSearches24RingsAndARecentFailureNone)
{
  BWTA::Chokepoint* homeRamp = BWTA::getNearestChokepoint(Home.HomeTile);
  State->defenseChokepoints = {homeRamp};
  State->update();
  const TilePosition seed = State->defenseChokepointTile;
  for (int x = seed.x() - 24; x <= seed.x() + 24; ++x)
    for (int y = seed.y() - 24; y <= seed.y() + 24; ++y)
      if (std::abs(x - seed.x()) + std::abs(y - seed.y()) <= 24)
        Placer->reserveTiles(TilePosition(x, y), 1, 1);
  EXPECT_EQ(Placer->getBuildLocation(seed, UnitTypes::Terran_Missile_Turret, 0), TilePositions::None);
  Placer->failedSearches.clear();  // the search strayed too far from the seed
  EXPECT_NE(Placer->getBuildLocation(seed, UnitTypes::Terran_Missile_Turret, 30), TilePositions::None);

  const TilePosition depotSeed = OpenSite(UnitTypes::Terran_Supply_Depot);
  State->frame = 5000;
  for (int age : {719, 720})
  {
    Placer->failedSearches[depotSeed][UnitTypes::Terran_Supply_Depot] = 5000 - age;
    EXPECT_EQ(Placer->getBuildLocation(depotSeed, UnitTypes::Terran_Supply_Depot, 0) == TilePositions::None,
              age == 719);
  }
}

TEST_F(BramixPlacer, AfterTheFirstTooFarCandidateAFarSiteIsTakenInTheLastPass)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot;
  const Position home(Home.HomeTile.x() * 32, Home.HomeTile.y() * 32);
  // The farthest open site the rings reach from home.
  TilePosition far = TilePositions::None;
  for (int y = 2; y < State->mapHeight - 2; ++y)
    for (int x = 2; x < State->mapWidth - 2; ++x)
      if (std::abs(x - Home.HomeTile.x()) + std::abs(y - Home.HomeTile.y()) < State->mapWidth &&
          (far == TilePositions::None || home.getDistance(Position(x * 32, y * 32)) >
                                             home.getDistance(Position(far.x() * 32, far.y() * 32))) &&
          Placer->canBuildHereWithSpace(TilePosition(x, y), depot, false))
        far = TilePosition(x, y);
  ASSERT_NE(far, TilePositions::None);
  ASSERT_GT(home.getDistance(Position(far.x() * 32, far.y() * 32)), 2500);
  for (int x = 0; x < State->mapWidth; ++x)
    for (int y = 0; y < State->mapHeight; ++y)
      if (x < far.x() || x > far.x() + 3 || y < far.y() || y > far.y() + 2)
        Placer->reserveTiles(TilePosition(x, y), 1, 1);

  ASSERT_FALSE(State->alternativePlacement);
  EXPECT_EQ(Placer->getBuildLocation(Home.HomeTile, depot, 0), far);
  EXPECT_TRUE(State->alternativePlacement);
  EXPECT_EQ(Placer->failedSearches[Home.HomeTile][depot], State->frame);
  // 5000 pixels from a seed: only the last pass takes it.
  const Position seed(far.x() * 32 - 5000, far.y() * 32);
  for (int pass : {2, 3})
    EXPECT_EQ(Placer->isSuitableLocation(far, depot, pass, 0, false, BWTA::getRegion(far), false, seed, Home.HomeTile),
              pass == 3);
  EXPECT_TRUE(State->alternativePlacement);
}

TEST_F(BramixPlacer, WhileAWallIsOrderedTheLatePlainPassesKeepToTheHomeRegion)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot;
  const TilePosition outside = FirstSiteAbroad([&](TilePosition tile) { return Placer->canBuildHere(depot, tile); });
  ASSERT_NE(outside, TilePositions::None);
  const TilePosition inside = OpenSite(depot);
  ASSERT_EQ(BWTA::getRegion(inside), Home.HomeRegion);

  // No wall, the tight wall, the loose wall.
  for (int wall = 0; wall < 3; ++wall)
  {
    State->buildTerranWall = wall == 1;
    State->buildLooseTerranWall = wall == 2;
    for (int pass : {2, 3})
      for (bool plain : {true, false})
      {
        SCOPED_TRACE(testing::Message() << "wall " << wall << " pass " << pass << " plain " << plain);
        for (TilePosition tile : {outside, inside})
        {
          const bool plainWallTest = wall != 0 && plain && tile == outside;
          const bool fits = plain ? Placer->canBuildHere(depot, tile) : Placer->canBuildHereWithSpace(tile, depot, false);
          EXPECT_EQ(Placer->isSuitableLocation(tile, depot, pass, 0, plain, BWTA::getRegion(tile), false, pixelOf(tile),
                                               tile),
                    fits && !plainWallTest)
              << tile.x() << ", " << tile.y();
        }
      }
  }
}

// The wall keeps only the plain test's late passes at home: the space test still takes a site
// outside the home region.
TEST_F(BramixPlacer, WhileAWallIsOrderedTheSpaceTestStillTakesASiteOutsideTheHomeRegion)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot;
  const TilePosition outside =
      FirstSiteAbroad([&](TilePosition tile) { return Placer->canBuildHereWithSpace(tile, depot, false); });
  ASSERT_NE(outside, TilePositions::None);
  State->buildTerranWall = 1;
  for (int pass : {2, 3})
    for (bool plain : {false, true})
      EXPECT_EQ(Placer->isSuitableLocation(outside, depot, pass, 0, plain, BWTA::getRegion(outside), false,
                                           pixelOf(outside), outside),
                !plain)
          << "pass " << pass << (plain ? " plain" : "");
}

TEST_F(BramixPlacer, ACandidateIsTooFarPast1200PixelsOrPast500WithMoreThan900ByGround)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot;
  const TilePosition seed = Home.HomeTile;
  const Position from = pixelOf(seed);
  // A tile for each case: straight distance from the seed within (low, high], ground distance
  // within [groundLow, groundHigh].
  const struct
  {
    int low, high, groundLow, groundHigh;
    bool tooFar;
  } cases[] = {{0, 500, 0, 900, false},
               {500, 1200, 0, 900, false},
               {500, 1200, 901, 100000, true},
               {1200, 100000, 0, 100000, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.low << "-" << c.high << " by ground " << c.groundLow << "-"
                                    << c.groundHigh);
    TilePosition found = TilePositions::None;
    for (int y = 1; y < State->mapHeight - 1 && found == TilePositions::None; y += 2)
      for (int x = 1; x < State->mapWidth - 1 && found == TilePositions::None; x += 2)
      {
        const TilePosition tile(x, y);
        const int distance = static_cast<int>(from.getDistance(pixelOf(tile)));
        if (distance <= c.low || distance > c.high)
          continue;
        const int ground = getGroundDistance(seed, tile);
        if (ground >= c.groundLow && ground <= c.groundHigh)
          found = tile;
      }
    ASSERT_NE(found, TilePositions::None);
    State->alternativePlacement = false;
    Placer->failedSearches.clear();
    Placer->isSuitableLocation(found, depot, 2, 0, false, BWTA::getRegion(found), false, from, seed);
    EXPECT_EQ(State->alternativePlacement, c.tooFar) << found.x() << ", " << found.y();
    EXPECT_EQ(Placer->failedSearches[seed].count(depot), c.tooFar ? 1u : 0u);
  }
}

// The straight distance is taken from the seed position whatever the direction: more than 1200
// pixels is too far, more than 500 too far with a long way round by ground.
TEST_F(BramixPlacer, TheStraightLimitsAre1200PixelsAnd500WithALongWayRoundInEveryDirection)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot;
  const TilePosition seed = Home.HomeTile;
  TilePosition roundabout = TilePositions::None;
  for (int y = 1; y < State->mapHeight - 1 && roundabout == TilePositions::None; y += 2)
    for (int x = 1; x < State->mapWidth - 1 && roundabout == TilePositions::None; x += 2)
      if (getGroundDistance(seed, TilePosition(x, y)) > 900)
        roundabout = TilePosition(x, y);
  ASSERT_NE(roundabout, TilePositions::None);
  const struct
  {
    bool longWay;
    int dx, dy;
    bool tooFar;
  } cases[] = {{false, 0, 1200, false},  {false, 0, 1201, true},  {false, -1200, 0, false}, {false, -1201, 0, true},
               {false, 849, 849, false}, {false, 849, 850, true}, {true, 0, -500, false},   {true, 0, -501, true},
               {true, 500, 0, false},    {true, 501, 0, true},    {true, 354, 354, false},  {true, 354, 355, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << (c.longWay ? " the long way" : ""));
    const TilePosition tile = c.longWay ? roundabout : seed;
    const Position at = pixelOf(tile);
    State->alternativePlacement = false;
    Placer->failedSearches.clear();
    Placer->isSuitableLocation(tile, depot, 2, 0, false, BWTA::getRegion(tile), false,
                               Position(at.x() + c.dx, at.y() + c.dy), seed);
    EXPECT_EQ(State->alternativePlacement, c.tooFar);
  }
}

TEST(BramixReservedTiles, OutsideTheMapReadsReservedAndIsNeverWritten)
{
  ReservedTileMap tiles(4, 3);
  // Writes just outside every edge and one inside.
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{4, 0}, std::pair{0, 3}, std::pair{3, 3},
                             std::pair{4, 2}})
  {
    tiles.set(x, y, true);
    EXPECT_TRUE(tiles.get(x, y)) << x << ", " << y;
  }
  tiles.set(3, 2, true);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(tiles.get(x, y), x == 3 && y == 2) << x << ", " << y;
}

// A loose wall puts its first Barracks and depot near the wall tile with the space test.
TEST_F(BramixPlacer, TheLooseWallsFirstBuildingsKeepTheSpaceTest)
{
  const TilePosition factory = OpenSite(UnitTypes::Terran_Factory);
  PlaceAtTile(Me, UnitTypes::Terran_Factory, factory.x(), factory.y());
  const TilePosition wall(factory.x() + 4, factory.y());
  ASSERT_TRUE(Placer->canBuildHere(UnitTypes::Terran_Barracks, wall));
  ASSERT_FALSE(Placer->canBuildHereWithSpace(wall, UnitTypes::Terran_Barracks, false));
  ASSERT_FALSE(Placer->canBuildHereWithSpace(wall, UnitTypes::Terran_Supply_Depot, false));
  State->buildLooseTerranWall = 1;
  State->wallTile = wall;
  State->expansionFrame = 0;
  for (UnitType type : {UnitTypes::Terran_Barracks, UnitTypes::Terran_Supply_Depot})
  {
    const TilePosition site = Placer->getBuildLocation(TilePositions::None, type, 0);
    ASSERT_NE(site, TilePositions::None) << type.getName();
    EXPECT_NE(site, wall) << type.getName();
    EXPECT_TRUE(Placer->canBuildHereWithSpace(site, type, false)) << type.getName();
  }
}

// A flat map: the space test at the map's edges.
class BramixPlacerEdges : public ProductionScene
{
protected:
  BramixPlacerEdges() : ProductionScene("fixtures/open-duel") {}
};

TEST_F(BramixPlacerEdges, TheSpaceTestKeepsOffTheFirstRowAndColumnAndTheLastTwoColumns)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot;
  const int last = State->mapWidth - 1;
  // The game allows a depot at every tile tested, so only the space test's edge rule differs.
  auto allowed = [&](std::initializer_list<TilePosition> tiles) {
    for (TilePosition tile : tiles)
    {
      if (!Placer->canBuildHere(depot, tile))
        return false;
      for (int x = std::max(0, tile.x() - 1); x <= std::min(last, tile.x() + 3); ++x)
        for (int y = std::max(0, tile.y() - 1); y <= tile.y() + 2; ++y)
          if (!Broodwar->isBuildable(x, y) || !isWalkableTile(nullptr, x, y) || !Broodwar->getUnitsOnTile(x, y).empty())
            return false;
    }
    return true;
  };
  int row = 4;
  while (row < State->mapHeight - 4 &&
         !allowed({TilePosition(0, row), TilePosition(1, row), TilePosition(last - 4, row), TilePosition(last - 3, row),
                   TilePosition(last - 2, row)}))
    ++row;
  int column = 4;
  while (column < State->mapWidth - 4 && !allowed({TilePosition(column, 0), TilePosition(column, 1)}))
    ++column;
  ASSERT_LT(row, State->mapHeight - 4);
  ASSERT_LT(column, State->mapWidth - 4);
  const std::pair<TilePosition, bool> cases[] = {
      {TilePosition(0, row), false},         {TilePosition(1, row), true},
      {TilePosition(last - 4, row), true},   {TilePosition(last - 3, row), false},
      {TilePosition(last - 2, row), false},  {TilePosition(column, 0), false},
      {TilePosition(column, 1), true},
  };
  for (const auto& [tile, passes] : cases)
    EXPECT_EQ(Placer->canBuildHereWithSpace(tile, depot, false), passes) << tile.x() << ", " << tile.y();
}

TEST(BramixPlacerWithoutPointers, AnswersFalseOrNone)
{
  std::vector<std::string> traces;
  static std::vector<std::string>* sink;
  sink = &traces;
  debugLogCapture = [](const char* line) { sink->push_back(line); };
  buildingPlacer = nullptr;
  BuildingPlacer placer(nullptr, nullptr, nullptr);
  debugLogCapture = nullptr;
  EXPECT_EQ(traces, std::vector<std::string>{"Invalid arg passed in calling BuildingPlacer()!"});
  EXPECT_EQ(buildingPlacer, nullptr);
  EXPECT_EQ(placer.reservedTiles.getWidth(), 1);
  EXPECT_TRUE(placer.reservedTiles.get(3, 0));
  placer.reserveTiles(TilePosition(0, 0), 4, 4);
  placer.update();
  EXPECT_FALSE(placer.canBuildHere(UnitTypes::Terran_Barracks, TilePosition(3, 3)));
  EXPECT_FALSE(placer.buildable(TilePosition(0, 0), TerrainTest::None, false));
  EXPECT_FALSE(placer.canBuildHereWithSpace(TilePosition(3, 3), UnitTypes::Terran_Barracks, false));
  EXPECT_EQ(placer.getBuildLocation(TilePosition(3, 3), UnitTypes::Terran_Barracks, 0), TilePositions::None);
}

TEST_F(BramixPlacerEdges, ASmallBuildingsRingKeepsClearOfGroundedBuildingsThatLeaveNoRoom)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot;
  const std::pair<UnitType, bool> neighbours[] = {{UnitTypes::Terran_Command_Center, false},
                                                  {UnitTypes::Terran_Barracks, false},
                                                  {UnitTypes::Terran_Engineering_Bay, true}};
  int searchFrom = 8;
  for (const auto& [type, allowed] : neighbours)
  {
    SCOPED_TRACE(type.getName());
    // Open ground for the neighbour and, right above it, for the depot with its ring.
    TilePosition site = TilePositions::None;
    for (int y = 8; y < State->mapHeight - 8 && site == TilePositions::None; y += 5)
      for (int x = searchFrom; x < State->mapWidth - 8 && site == TilePositions::None; x += 6)
        if (Broodwar->canBuildHere(nullptr, TilePosition(x, y), type) &&
            Placer->canBuildHereWithSpace(TilePosition(x, y - 2), depot, false))
          site = TilePosition(x, y);
    ASSERT_NE(site, TilePositions::None);
    searchFrom = site.x() + 12;
    ASSERT_NE(PlaceAtTile(Me, type, site.x(), site.y()), nullptr);
    // The depot's bottom ring row is the neighbour's top row.
    EXPECT_EQ(Placer->canBuildHereWithSpace(TilePosition(site.x(), site.y() - 2), depot, false), allowed);
  }
}
TEST_F(BramixPlacerEdges, AGroundedFactoryUpToThreeColumnsLeftOfASiteRefusesItALiftedOneDoesNot)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot, factory = UnitTypes::Terran_Factory;
  // The depot's column counted from the Factory's left column (the Factory is four wide).
  const struct
  {
    int column;
    bool lifted, allowed;
  } cases[] = {{6, false, false}, {7, false, true}, {5, true, true}};
  int searchFrom = 8;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.column << (c.lifted ? " lifted" : " grounded"));
    TilePosition site = TilePositions::None;
    for (int y = 8; y < State->mapHeight - 8 && site == TilePositions::None; y += 5)
      for (int x = searchFrom; x < State->mapWidth - 12 && site == TilePositions::None; x += 6)
        if (Broodwar->canBuildHere(nullptr, TilePosition(x, y), factory) &&
            Placer->canBuildHereWithSpace(TilePosition(x + c.column, y), depot, false))
          site = TilePosition(x, y);
    ASSERT_NE(site, TilePositions::None);
    searchFrom = site.x() + 14;
    const int id = Match.placeAtTile(Me, factory, site.x(), site.y(), true);
    Match.world().unit(id).lifted = c.lifted;
    Match.step(1);
    Refresh();
    EXPECT_EQ(Placer->canBuildHereWithSpace(TilePosition(site.x() + c.column, site.y()), depot, false), c.allowed);
  }
}

// A Starport standing at the map's first column keeps a small building two columns clear of
// its right side, as it does anywhere else.
TEST_F(BramixPlacerEdges, AStarportAtTheFirstColumnKeepsASmallBuildingTwoColumnsClear)
{
  const UnitType depot = UnitTypes::Terran_Supply_Depot, starport = UnitTypes::Terran_Starport;
  int row = 8;
  auto open = [&](int y) {
    if (!Broodwar->canBuildHere(nullptr, TilePosition(0, y), starport))
      return false;
    for (int x = 4; x <= 6; ++x)
      if (!Placer->canBuildHereWithSpace(TilePosition(x, y), depot, false))
        return false;
    return true;
  };
  while (row < State->mapHeight - 8 && !open(row))
    ++row;
  ASSERT_LT(row, State->mapHeight - 8);
  ASSERT_NE(PlaceAtTile(Me, starport, 0, row), nullptr);
  for (const auto& [column, allowed] : {std::pair{4, false}, std::pair{5, false}, std::pair{6, true}})
    EXPECT_EQ(Placer->canBuildHereWithSpace(TilePosition(column, row), depot, false), allowed) << column;
}

// On open ground of the flat map, an add-on standing where a building's add-on goes.
TEST_F(BramixPlacerEdges, AnAddonThatFitsTheBuildingLetsItStandBesideItAnyOtherBlocksTheRoom)
{
  TilePosition site = TilePositions::None;
  for (int y = 8; y < State->mapHeight - 8 && site == TilePositions::None; y += 4)
    for (int x = 8; x < State->mapWidth - 12 && site == TilePositions::None; x += 4)
      if (Placer->canBuildHereWithSpace(TilePosition(x, y), UnitTypes::Terran_Factory, false) &&
          Broodwar->canBuildHere(nullptr, TilePosition(x, y), UnitTypes::Terran_Command_Center))
        site = TilePosition(x, y);
  ASSERT_NE(site, TilePositions::None);
  const UnitType buildings[] = {UnitTypes::Terran_Command_Center, UnitTypes::Terran_Factory,
                                UnitTypes::Terran_Starport, UnitTypes::Terran_Science_Facility};
  const std::pair<UnitType, UnitType> fits[] = {{UnitTypes::Terran_Command_Center, UnitTypes::Terran_Comsat_Station},
                                                {UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop},
                                                {UnitTypes::Terran_Starport, UnitTypes::Terran_Control_Tower},
                                                {UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Covert_Ops},
                                                {UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Physics_Lab}};
  for (UnitType addon : {UnitTypes::Terran_Comsat_Station, UnitTypes::Terran_Machine_Shop, UnitTypes::Terran_Control_Tower,
                         UnitTypes::Terran_Covert_Ops, UnitTypes::Terran_Physics_Lab})
  {
    const int id = Match.placeAtTile(Me, addon, site.x() + 4, site.y() + 1, true);
    Match.step(1);
    Refresh();
    for (UnitType building : buildings)
    {
      const bool fitting = std::find(std::begin(fits), std::end(fits), std::pair{building, addon}) != std::end(fits);
      EXPECT_EQ(Placer->canBuildHereWithSpace(site, building, false), fitting)
          << building.getName() << " beside a " << addon.getName();
    }
    Match.world().killUnit(id);
    Match.step(1);
    Refresh();
  }
}

// The large buildings keep a one-tile margin all round free of reserved tiles, save the two
// tiles above the right of their add-on's room; a reserved tile beyond the margin does not count.
TEST_F(BramixPlacerEdges, ALargeBuildingsMarginIsFreeOfReservedTilesSaveAboveItsAddonsRight)
{
  const UnitType types[] = {UnitTypes::Terran_Factory, UnitTypes::Terran_Command_Center, UnitTypes::Terran_Barracks,
                            UnitTypes::Terran_Bunker};
  for (UnitType type : types)
  {
    SCOPED_TRACE(type.getName());
    TilePosition site = TilePositions::None;
    for (int y = 8; y < State->mapHeight - 8 && site == TilePositions::None; y += 4)
      for (int x = 8; x < State->mapWidth - 12 && site == TilePositions::None; x += 4)
        if (Placer->canBuildHereWithSpace(TilePosition(x, y), type, false))
          site = TilePosition(x, y);
    ASSERT_NE(site, TilePositions::None);
    const bool addon = type.canBuildAddon();
    const int left = site.x() - 1, top = site.y() - 1;
    const int right = site.x() + type.tileWidth() + (addon ? 2 : 0), bottom = site.y() + type.tileHeight();
    for (int tx = left - 1; tx <= right + 1; ++tx)
      for (int ty = top - 1; ty <= bottom + 1; ++ty)
      {
        const bool margin = tx >= left && tx <= right && ty >= top && ty <= bottom;
        const bool aboveAddon = addon && ty == top && tx >= right - 1;
        Placer->reserveTiles(TilePosition(tx, ty), 1, 1);
        EXPECT_EQ(Placer->canBuildHereWithSpace(site, type, false), !margin || aboveAddon)
            << "reserved " << tx - site.x() << ", " << ty - site.y();
        Placer->freeTiles(TilePosition(tx, ty), 1, 1);
      }
  }
}
}  // namespace
