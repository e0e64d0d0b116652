// The base and border managers on Crossing: the start base recorded and put into the border, a
// Command Center under construction turning active, bases given up when their depot is gone,
// the worker count raised with the second base, the border of adjacent bases, and an island on
// Outpost.
#include "BaseScene.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace BWAPI;

namespace
{
class BramixBases : public BaseScene
{
protected:
  // A Command Center of the own player on the location's site.
  Unit* DepotAt(BWTA::BaseLocation* location, bool completed)
  {
    const TilePosition tile = location->getTilePosition();
    return PlaceAtTile(Me, UnitTypes::Terran_Command_Center, tile.x(), tile.y(), completed);
  }
  // A site neither the main nor the natural.
  BWTA::BaseLocation* AnotherSite() const
  {
    for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
      if (location != Main && location != Natural)
        return location;
    return nullptr;
  }
  // The SCVs wanted at priority 65.
  int ScvsQueued()
  {
    auto& units = Queue.items[65].units[UnitTypes::Terran_Command_Center];
    const auto found = units.find(UnitTypes::Terran_SCV);
    return found == units.end() ? 0 : found->second.absoluteCount;
  }
  // The location of the one Command Center an expansion at the frame queues at priority 70.
  BWTA::BaseLocation* ExpansionAt(int frame)
  {
    Queue.clearQueue();
    At(frame);
    Bases.expand(70);
    const auto& scvMade = Queue.items[70].units[UnitTypes::Terran_SCV];
    const auto item = scvMade.find(UnitTypes::Terran_Command_Center);
    if (item == scvMade.end() || item->second.additional.size() != 1)
      return nullptr;
    const auto [tile, count] = *item->second.additional.begin();
    for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
      if (location->getTilePosition() == tile && count == 1)
        return location;
    return nullptr;
  }
};

TEST_F(BramixBases, TheStartBaseIsRecordedOnTheFirstUpdateDivisibleByFourAndEntersTheBorder)
{
  At(1);
  Bases.update();
  EXPECT_TRUE(Bases.bases.empty());
  At(4);
  Bases.update();
  ASSERT_EQ(Bases.bases.size(), 1u);
  Base* base = Bases.getBase(Main);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->createdFrame, 4);
  EXPECT_EQ(Bases.lastSeenFrame[Main], 4);
  EXPECT_EQ(Border.ownBaseLocations, std::set<BWTA::BaseLocation*>{Main});
  EXPECT_EQ(Border.ownRegions, std::set<BWTA::Region*>{Main->getRegion()});
  EXPECT_EQ(Border.ownBorder, Main->getRegion()->getChokepoints());

  // The depot is taken at the next refresh, the base turns active on a frame divisible by 12.
  At(8);
  Bases.update();
  EXPECT_EQ(base->resourceDepot, Depot);
  EXPECT_FALSE(base->active);
  At(12);
  Bases.update();
  EXPECT_TRUE(base->active);
  EXPECT_EQ(Bases.getActiveBases(), std::set<Base*>{base});
  EXPECT_EQ(Bases.getBaseLocationOfDepot(Depot), Main);
  // Counted only once the fields near it were found rich.
  EXPECT_EQ(Bases.baseCount, 0);
  EXPECT_GE(base->getUnitsNearby().size(), 5u);
  EXPECT_GE(base->richMineralCount, 5);
  At(16);
  Bases.update();
  EXPECT_EQ(Bases.baseCount, 1);
  // Later updates record no second base for the location.
  At(20);
  Bases.update();
  EXPECT_EQ(Bases.bases.size(), 1u);
}

// An active base is counted only while five fields or more near it hold more than 200 minerals.
TEST_F(BramixBases, AnActiveBaseCountsOnlyWithFiveFieldsOfMoreThan200Minerals)
{
  // Recorded on frame 4, active on frame 12.
  for (int frame : {4, 12})
  {
    At(frame);
    Bases.update();
  }
  Base* base = Bases.getBase(Main);
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(base->active);
  const UnitGroup fields = base->getUnitsNearby();
  ASSERT_GE(fields.size(), 6u);
  for (std::size_t rich : {fields.size(), std::size_t{5}, std::size_t{4}})
  {
    for (std::size_t i = 0; i < fields.size(); ++i)
      Match.world().unit(fields[i]->getID()).resources = i < rich ? 201 : 200;
    Match.step(1);
    Refresh();
    ASSERT_EQ(base->getUnitsNearby().size(), fields.size());
    EXPECT_EQ(base->richMineralCount, rich >= 5 ? static_cast<int>(rich) : 0) << rich;
    Bases.refreshBases();
    EXPECT_EQ(Bases.baseCount, rich >= 5 ? 1 : 0) << rich;
  }
}

TEST_F(BramixBases, ACommandCenterUnderConstructionTurnsActiveBelow250FramesLeft)
{
  Unit* depot = DepotAt(Natural, false);
  ASSERT_NE(depot, nullptr);
  bwsim::UnitState& state = Match.world().unit(depot->getID());
  At(4);
  Bases.update();
  Base* base = Bases.getBase(Natural);
  ASSERT_NE(base, nullptr);
  At(8);
  Bases.update();
  EXPECT_EQ(base->resourceDepot, depot);
  for (int left : {250, 249})
  {
    state.remainingBuildTime = left;
    Match.step(1);
    At(12 * (left == 250 ? 1 : 2));
    Bases.update();
    EXPECT_EQ(base->active, left < 250) << left;
  }
}

TEST_F(BramixBases, AnUnfinishedDepotDestroyedLeavesItsBaseUntil900FramesAfterRecording)
{
  At(4);
  Bases.update();  // the start base first, so the natural's entry in the border shows
  Unit* depot = DepotAt(Natural, false);
  ASSERT_NE(depot, nullptr);
  At(8);
  Bases.update();
  Base* base = Bases.getBase(Natural);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(Border.ownBaseLocations.count(Natural), 1u);
  const TilePosition tile = Natural->getTilePosition();
  Placer->reserveTiles(tile, 4, 3);

  Bases.onRemoveUnit(depot);
  Match.world().killUnit(depot->getID());
  Match.step(1);
  EXPECT_EQ(base->resourceDepot, nullptr);
  EXPECT_FALSE(base->active);
  At(908);
  Bases.update();
  EXPECT_EQ(Bases.getBase(Natural), base);
  EXPECT_TRUE(Placer->reservedTiles.get(tile.x(), tile.y()));
  At(912);
  Bases.update();
  EXPECT_EQ(Bases.getBase(Natural), nullptr);
  EXPECT_EQ(Bases.bases.count(base), 0u);
  EXPECT_EQ(Border.ownBaseLocations.count(Natural), 0u);
  for (int dx = 0; dx < 4; ++dx)
    for (int dy = 0; dy < 3; ++dy)
      EXPECT_FALSE(Placer->reservedTiles.get(tile.x() + dx, tile.y() + dy));
  // A dropped base is still readable by whoever held it.
  EXPECT_EQ(base->baseLocation, Natural);
}

// A depot gone unannounced is noticed by the refresh: an active base with no Command Center
// near it is dropped, and an unfinished base forgets its depot on the next twelfth frame.
TEST_F(BramixBases, ARefreshDropsAnActiveBaseWithoutItsDepotAndForgetsAnUnfinishedOnesLostDepot)
{
  BWTA::BaseLocation* third = AnotherSite();
  ASSERT_NE(third, nullptr);
  Unit* finished = DepotAt(Natural, true);
  Unit* unfinished = DepotAt(third, false);
  ASSERT_NE(finished, nullptr);
  ASSERT_NE(unfinished, nullptr);
  Base* active = ActiveBase(Natural, finished);
  Bases.addBase(third, false);
  Base* building = Bases.getBase(third);
  building->resourceDepot = unfinished;
  for (Unit* depot : {finished, unfinished})
    Match.world().killUnit(depot->getID());
  Match.step(1);
  At(13);
  Bases.refreshBases();
  EXPECT_EQ(Bases.bases.count(active), 0u);
  EXPECT_EQ(Bases.getBase(Natural), nullptr);
  EXPECT_EQ(building->resourceDepot, unfinished);  // looked at only on a twelfth frame
  At(24);
  Bases.refreshBases();
  EXPECT_EQ(building->resourceDepot, nullptr);
  EXPECT_EQ(Bases.getBase(third), building);
  EXPECT_FALSE(building->active);
}

TEST_F(BramixBases, ACompletedDepotDestroyedGivesItsBaseUpAtOnceAndAnEnemyOneChangesNothing)
{
  At(4);
  Bases.update();
  Base* base = Bases.getBase(Main);
  ASSERT_NE(base, nullptr);
  base->resourceDepot = Depot;
  Unit* zerg = PlaceAt(Foe, UnitTypes::Zerg_Hatchery, Natural->getPosition().x(), Natural->getPosition().y());
  if (zerg != nullptr)
    Bases.onRemoveUnit(zerg);
  EXPECT_EQ(Bases.getBase(Main), base);
  Bases.onRemoveUnit(Depot);
  EXPECT_EQ(Bases.getBase(Main), nullptr);
  EXPECT_TRUE(Bases.bases.empty());
  EXPECT_TRUE(Border.ownBaseLocations.empty());
}

TEST_F(BramixBases, TheSecondBaseRaisesTheWorkersTo50OnlyFromTheStartTimeAndWithAtMost2400Minerals)
{
  At(4);
  Bases.update();
  const struct
  {
    int frame;
    int minerals;
    int queued;
  } cases[] = {{11996, 100, 0}, {12000, 2401, 0}, {12000, 2400, 50}};
  Unit* depot = DepotAt(Natural, true);
  ASSERT_NE(depot, nullptr);
  for (const auto& c : cases)
  {
    Queue.clearQueue();
    if (Base* natural = Bases.getBase(Natural))
    {
      Bases.bases.erase(natural);
      Bases.basesByLocation.erase(Natural);
    }
    GiveMoney(c.minerals, 0);
    Match.step(1);
    At(c.frame);
    Own->onFrame();
    Bases.update();
    ASSERT_NE(Bases.getBase(Natural), nullptr);
    EXPECT_EQ(ScvsQueued(), c.queued) << c.frame << " " << c.minerals;
  }
}

// The first base asks for no SCVs, a third or later one for 75.
TEST_F(BramixBases, AThirdBaseRaisesTheWorkersTo75AndTheFirstToNone)
{
  GiveMoney(2400, 0);
  Match.step(1);
  At(12000);
  Bases.update();
  ASSERT_NE(Bases.getBase(Main), nullptr);
  EXPECT_EQ(ScvsQueued(), 0);
  BWTA::BaseLocation* third = AnotherSite();
  ASSERT_NE(third, nullptr);
  ASSERT_NE(DepotAt(Natural, true), nullptr);
  ASSERT_NE(DepotAt(third, true), nullptr);
  At(12004);
  Bases.update();
  ASSERT_EQ(Bases.bases.size(), 3u);
  EXPECT_EQ(ScvsQueued(), 75);
}

TEST_F(BramixBases, ABaseJoinsTheBorderWithin1792PixelsOfGroundDistanceFromHome)
{
  At(4);
  Bases.update();
  BWTA::BaseLocation* third = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location != Main && location != Natural && third == nullptr)
      third = location;
  ASSERT_NE(third, nullptr);
  Unit* depot = DepotAt(third, true);
  ASSERT_NE(depot, nullptr);
  // The distance as a cache file of an earlier match would give it.
  Distances = std::make_unique<GroundDistanceCache>();
  int frame = 8;
  for (const auto& [distance, near] : {std::pair{1793, false}, std::pair{1792, true}})
  {
    if (Base* base = Bases.getBase(third))
    {
      Bases.bases.erase(base);
      Bases.basesByLocation.erase(third);
    }
    Distances->distances[Home.HomeTile][depot->getTilePosition()] = distance;
    At(frame);
    frame += 4;
    Bases.update();
    ASSERT_NE(Bases.getBase(third), nullptr);
    EXPECT_EQ(Border.ownBaseLocations.count(third), near ? 1u : 0u) << distance;
  }
}

TEST_F(BramixBases, AdjacentMainAndNaturalShareNoBorderChokepoint)
{
  BWTA::Chokepoint* between = nullptr;
  for (BWTA::Chokepoint* chokepoint : Main->getRegion()->getChokepoints())
    if (chokepoint->getRegions().first == Natural->getRegion() ||
        chokepoint->getRegions().second == Natural->getRegion())
      between = chokepoint;
  ASSERT_NE(between, nullptr) << "the natural's region lies next to the main's";
  Bases.addBase(Main, true);
  Bases.addBase(Natural, true);
  for (BWTA::Region* region : {Main->getRegion(), Natural->getRegion()})
    for (BWTA::Chokepoint* chokepoint : region->getChokepoints())
      EXPECT_EQ(Border.ownBorder.count(chokepoint), chokepoint == between ? 0u : 1u);
}

TEST_F(BramixBases, TheBorderIsRecomputedOnlyWhenTheEnemyBasesChange)
{
  Bases.addBase(Main, true);
  Border.update();  // no enemy base known: the same empty set
  EXPECT_EQ(Border.ownRegions, std::set<BWTA::Region*>{Main->getRegion()});
  // Changed behind the manager's back: an unchanged enemy set does not recompute.
  Border.ownBaseLocations.insert(Natural);
  Border.update();
  EXPECT_EQ(Border.ownRegions, std::set<BWTA::Region*>{Main->getRegion()});

  BWTA::BaseLocation* enemyStart = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getStartLocations())
    if (location != Main)
      enemyStart = location;
  ASSERT_NE(enemyStart, nullptr);
  Enemies.Bases = {enemyStart};
  Border.update();
  EXPECT_EQ(Border.enemyBaseLocations, Enemies.Bases);
  EXPECT_EQ(Border.ownRegions.count(Natural->getRegion()), 1u);
  EXPECT_EQ(Border.enemyRegions.count(enemyStart->getRegion()), 1u);
  // Own and enemy territory never meet; the border leads out of the own side only.
  for (BWTA::Region* region : Border.ownRegions)
    EXPECT_EQ(Border.enemyRegions.count(region), 0u);
  for (BWTA::Chokepoint* chokepoint : Border.ownBorder)
    EXPECT_NE(Border.ownRegions.count(chokepoint->getRegions().first) +
                  Border.ownRegions.count(chokepoint->getRegions().second),
              2u);
}

TEST_F(BramixBases, ARegionBehindASidesBaseIsItsTerritoryAndOneBothReachIsNeithers)
{
  // Crossing is a chain: main, natural, middle, then the enemy's natural and main.
  const auto across = [](BWTA::Chokepoint* chokepoint, BWTA::Region* from) {
    return chokepoint->getRegions().first == from ? chokepoint->getRegions().second : chokepoint->getRegions().first;
  };
  BWTA::BaseLocation* enemyStart = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getStartLocations())
    if (location != Main)
      enemyStart = location;
  ASSERT_NE(enemyStart, nullptr);
  ASSERT_EQ(Main->getRegion()->getChokepoints().size(), 1u);
  ASSERT_EQ(enemyStart->getRegion()->getChokepoints().size(), 1u);
  BWTA::Region* enemyNatural = across(*enemyStart->getRegion()->getChokepoints().begin(), enemyStart->getRegion());
  BWTA::BaseLocation* enemyNaturalBase = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location->getRegion() == enemyNatural)
      enemyNaturalBase = location;
  ASSERT_NE(enemyNaturalBase, nullptr);
  BWTA::Region* natural = Natural->getRegion();
  ASSERT_EQ(across(*Main->getRegion()->getChokepoints().begin(), Main->getRegion()), natural);

  Border.ownBaseLocations = {Natural};
  Enemies.Bases = {enemyNaturalBase};
  Border.update();
  EXPECT_EQ(Border.ownRegions, (std::set<BWTA::Region*>{natural, Main->getRegion()}));
  EXPECT_EQ(Border.enemyRegions, (std::set<BWTA::Region*>{enemyNatural, enemyStart->getRegion()}));
  // The border is the natural's way out to the middle, which both sides reach.
  std::set<BWTA::Chokepoint*> outward;
  for (BWTA::Chokepoint* chokepoint : natural->getChokepoints())
    if (across(chokepoint, natural) != Main->getRegion())
      outward.insert(chokepoint);
  ASSERT_FALSE(outward.empty());
  EXPECT_EQ(Border.ownBorder, outward);
}

TEST_F(BramixBases, AnExpansionSkipsSitesNearEnemyBuildingsWithABaseOrOrderedLately)
{
  expansionOrderFrames.clear();
  Bases.addBase(Main, false);
  // The nearest free site by ground, never the main that has a base.
  BWTA::BaseLocation* first = ExpansionAt(1000);
  EXPECT_EQ(first, Natural);
  EXPECT_EQ(expansionOrderFrames[Natural], 1000);
  // Ordered 2500 frames ago: another site; 2501: the same again.
  BWTA::BaseLocation* second = ExpansionAt(3500);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, Natural);
  EXPECT_NE(second, Main);
  EXPECT_EQ(ExpansionAt(3501), Natural);

  // An enemy building within 864 pixels keeps the natural out.
  const Position near = Natural->getPosition() + Position(0, 200);
  PlaceAt(Me, UnitTypes::Terran_Marine, near.x() - 40, near.y());
  ASSERT_NE(PlaceAt(Foe, UnitTypes::Protoss_Pylon, near.x(), near.y()), nullptr);
  ASSERT_LE(State->getDistanceToNearestEnemyBuilding(Natural->getPosition()), 864);
  BWTA::BaseLocation* third = ExpansionAt(10000);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, Natural);
}

// A site within 640 pixels of the walkable map centre scores far above any ground distance, so
// the nearest site is passed over while it is that central.
TEST_F(BramixBases, AnExpansionPassesOverASiteWithin640PixelsOfTheMapCentre)
{
  Bases.addBase(Main, false);
  for (const auto& [offset, natural] : {std::pair{640, false}, std::pair{641, true}})
  {
    expansionOrderFrames.clear();
    mapCenterWalkable = Natural->getPosition() + Position(offset, 0);  // as found on a map so centred
    ASSERT_EQ(Natural->getPosition().getDistance(getMapCenterWalkable()), offset);
    BWTA::BaseLocation* chosen = ExpansionAt(1000);
    ASSERT_NE(chosen, nullptr) << offset;
    EXPECT_EQ(chosen == Natural, natural) << offset;
  }
  mapCenterWalkable = Positions::Invalid;
}

TEST_F(BramixBases, ANullArgumentLeavesAManagerThatDoesNothing)
{
  BaseManager bases(State.get(), nullptr, &Home);
  ASSERT_FALSE(SceneTraces().empty());
  EXPECT_EQ(SceneTraces().back(), "Invalid arg passed in calling BaseManager()!");
  EXPECT_EQ(baseManager, &Bases);
  At(4);
  bases.update();
  bases.refreshBases();
  bases.addBase(Main, true);
  bases.onRemoveUnit(Depot);
  bases.setBaseLocationFrame(Main, -1);
  EXPECT_TRUE(bases.bases.empty());
  EXPECT_TRUE(bases.lastSeenFrame.empty());
  EXPECT_EQ(bases.getRandomBaseToScan(), nullptr);
  EXPECT_EQ(bases.getBase(Main), nullptr);
  bases.addBase(nullptr, false);
  ASSERT_FALSE(SceneTraces().empty());
  EXPECT_EQ(SceneTraces().back(), "Invalid arg passed in calling Base()!");

  BorderManager border(nullptr);
  ASSERT_FALSE(SceneTraces().empty());
  EXPECT_EQ(SceneTraces().back(), "Invalid arg passed in calling BorderManager()!");
  EXPECT_EQ(borderManager, &Border);
  border.ownBaseLocations.insert(Main);
  border.recalculateBorder();
  border.update();
  EXPECT_TRUE(border.ownRegions.empty());
  EXPECT_TRUE(border.ownBorder.empty());

  // The frame of -1 is the current one.
  At(777);
  Bases.setBaseLocationFrame(Main, -1);
  EXPECT_EQ(Bases.lastSeenFrame[Main], 777);
  Bases.setBaseLocationFrame(Main, 5);
  EXPECT_EQ(Bases.lastSeenFrame[Main], 5);
}

TEST_F(BramixBases, AScanGoesOnlyToALocationUnseenForMoreThan2400Frames)
{
  const auto scans = [&](int unseenFor) {
    for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
      Bases.setBaseLocationFrame(location, 10000 - unseenFor);
    int picked = 0;
    for (int i = 0; i < 50; ++i)
      picked += Bases.getRandomBaseToScan() != nullptr;
    return picked;
  };
  State->frame = 10000;
  EXPECT_EQ(scans(2400), 0);
  // A walk may end before its first pick (1 in 40).
  EXPECT_GE(scans(2401), 40);
}
// Outpost has an island that no chokepoint reaches.
class BramixBordersOnOutpost : public BaseScene
{
protected:
  BramixBordersOnOutpost() : BaseScene("Outpost") {}
};

TEST_F(BramixBordersOnOutpost, AnIslandNeitherSideReachesIsNeitherSidesTerritoryUntilOneHasABaseThere)
{
  BWTA::Region* island = nullptr;
  for (BWTA::Region* region : BWTA::getRegions())
    if (region->getChokepoints().empty())
      island = region;
  ASSERT_NE(island, nullptr);
  BWTA::BaseLocation* islandBase = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location->getRegion() == island)
      islandBase = location;
  ASSERT_NE(islandBase, nullptr);
  BWTA::BaseLocation* enemyStart = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getStartLocations())
    if (location != Main)
      enemyStart = location;
  ASSERT_NE(enemyStart, nullptr);

  Border.ownBaseLocations.insert(Main);
  Enemies.Bases = {enemyStart};
  Border.update();
  EXPECT_EQ(Border.ownRegions.count(Main->getRegion()), 1u);
  EXPECT_EQ(Border.enemyRegions.count(enemyStart->getRegion()), 1u);
  EXPECT_EQ(Border.ownRegions.count(island), 0u);
  EXPECT_EQ(Border.enemyRegions.count(island), 0u);

  Border.ownBaseLocations.insert(islandBase);
  Border.recalculateBorder();
  EXPECT_EQ(Border.ownRegions.count(island), 1u);
  EXPECT_EQ(Border.enemyRegions.count(island), 0u);
  Border.ownBaseLocations.erase(islandBase);
  Enemies.Bases.insert(islandBase);
  Border.update();
  EXPECT_EQ(Border.ownRegions.count(island), 0u);
  EXPECT_EQ(Border.enemyRegions.count(island), 1u);
}
}  // namespace
