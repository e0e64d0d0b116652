// Supply, the enemy bases known at the start, the border and the own bases, in simulated
// matches on the shipped maps.
#include "OstrevanMatch.h"

#include "economy/BaseManager.h"
#include "economy/BorderManager.h"
#include "economy/InformationManager.h"
#include "production/BuildOrderManager.h"

#include <BWTA.h>

#include <algorithm>

using namespace BWAPI;

namespace
{
// getManager returns a more general type; the cast is right only because the key matches the
// class.
BuildOrderManager& queue(OstrevanMatch& m)
{
  return *static_cast<BuildOrderManager*>(m.module->getManager(ostrevan::AIModule::BuildOrderManagerKey));
}

// The number queued for one tile at one priority. Zero stands both for no item of this type and
// for an item without an entry for the tile.
int additionalAt(OstrevanMatch& m, int priority, UnitType type, TilePosition tile)
{
  const UnitItem* item = queue(m).findItem(priority, type);
  if (item == nullptr)
    return 0;
  auto found = item->additional.find(tile);
  return found == item->additional.end() ? 0 : found->second;
}

TEST(Supply, ADepotIsQueuedAtTheTopWhenWhatProducersCouldUseReachesThePlannedSupply)
{
  // Supply used 22 or 30, planned 36 (a Command Center and a Depot); four Barracks can each
  // start a Marine within the horizon (4 each), unless one is busy beyond it.
  const struct
  {
    // BWAPI counts supply doubled, so 15 Marines use 30 and 11 use 22. With four free Barracks the
    // rows reach 30 + 16 = 46 and 22 + 16 = 38, both at least 36. With one busy, 22 + 12 = 34
    // stays below, so no Depot is due.
    int marines;
    bool oneBusy;
    int depots;
  } rows[] = {{15, false, 1}, {11, false, 1}, {11, true, 0}};
  for (const auto& row : rows)
  {
    // No starting units: an SCV or a finished Command Center more would shift the supply sums
    // these rows depend on.
    OstrevanMatch m(bwsim::Terrain(64, 64), false);
    const int center = m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, 50, 50, false);
    m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, 50, 5);
    m.match.placeAtTile(m.me, UnitTypes::Terran_Supply_Depot, 40, 40);
    int barracks = -1;
    // The Barracks stand at x = 5, 11, 17 and 23. After the loop the variable holds the id of the
    // last, which is the one left unfinished when a row wants one busy.
    for (int i = 0; i < 4; ++i)
      barracks = m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 5 + 6 * i, 20, !(row.oneBusy && i == 3));
    for (int i = 0; i < row.marines; ++i)
      m.match.place(m.me, UnitTypes::Terran_Marine, 300 + 20 * i, 1200);
    // The Command Center, unfinished beyond the horizon, adds no SCV to the demand.
    m.match.world().unit(center).remainingBuildTime = 5000;
    // Far more than the 120 frames stepped below, so this Barracks stays busy for the whole run.
    if (row.oneBusy)
      m.match.world().unit(barracks).remainingBuildTime = 5000;
    m.match.start();
    ASSERT_EQ(m.self()->supplyUsed(), 2 * row.marines);
    // Stays -1 if no Depot is ever queued, as the third row expects.
    int queuedAt = -1;
    // The condition is false on purpose: all 120 frames run, so a Depot queued again by a later
    // check would show in the count.
    m.runUntil(120, [&] {
      if (queuedAt < 0 && queue(m).findItem(1000, UnitTypes::Terran_Supply_Depot) != nullptr)
        queuedAt = m.match.world().frame();
      return false;
    });
    const UnitItem* item = queue(m).findItem(1000, UnitTypes::Terran_Supply_Depot);
    const int depots = item ? item->remaining(0) : 0;
    EXPECT_EQ(depots, row.depots) << row.marines << " Marines" << (row.oneBusy ? ", one busy" : "");
    if (row.depots > 0)
    {
      EXPECT_EQ(queuedAt, 26) << "the first check, 26 frames after the start";
    }
  }
}

// Each match has its own block, so the first has ended before the second starts. Both are read
// through the same static instance().
TEST(EnemyBases, OnCrossingTheOtherStartIsKnownOnQuadrantNothingUnseen)
{
  {
    OstrevanMatch m(shippedMap("Crossing"));
    m.match.start();
    // A copy, because the own start is erased from it and BWTA's set must stay whole.
    std::set<BWTA::BaseLocation*> others = BWTA::getStartLocations();
    others.erase(BWTA::getStartLocation(m.self()));
    EXPECT_EQ(InformationManager::instance()->enemyBases, others);
  }
  {
    OstrevanMatch m(shippedMap("Quadrant"));
    m.match.start();
    EXPECT_TRUE(InformationManager::instance()->enemyBases.empty());
    // Quadrant has four starts; the own one is ruled out, which leaves three.
    EXPECT_EQ(InformationManager::instance()->possibleEnemyStarts.size(), 3u);
  }
}

// Seen at the start: an enemy depot adds its nearest base location; until an enemy base is
// found, any enemy building in a region of one base location finds that one; once one is
// found (on Crossing, the other start), a building that is no depot adds nothing.
TEST(EnemyBases, AnEnemyBuildingInSightAtTheStartFindsABase)
{
  // One row for each way a building can be judged: a depot, another building while no enemy base
  // is found, and another building once one is.
  const struct
  {
    const char* map;
    UnitType type;
  } rows[] = {{"Quadrant", UnitTypes::Terran_Command_Center},
              {"Quadrant", UnitTypes::Terran_Supply_Depot},
              {"Crossing", UnitTypes::Terran_Supply_Depot}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(std::string(row.map) + ", " + row.type.getName());
    OstrevanMatch m(shippedMap(row.map));
    // Five tiles below the own Command Center, in its sight.
    ASSERT_FALSE(m.match.world().terrain().starts.empty());
    // The module's player is added first and takes the first start, so starts[0] is its own. The
    // building has to stand there before start(), because the test is about what is seen at that
    // moment.
    const auto start = m.match.world().terrain().starts[0];
    const int building = m.match.placeAtTile(m.foe, row.type, start.x, start.y + 5);
    m.match.start();
    Unit* seen = m.match.unit(m.me, building);
    ASSERT_TRUE(seen->isVisible());
    BWTA::BaseLocation* home = BWTA::getStartLocation(m.self());
    std::set<BWTA::BaseLocation*> expected;
    if (row.type.isResourceDepot())
      expected = {BWTA::getNearestBaseLocation(seen->getTilePosition())};
    else if (std::string(row.map) == "Crossing")
    {
      // The other start was already found from the map alone, so the Supply Depot must leave the
      // set as it was.
      expected = BWTA::getStartLocations();
      expected.erase(home);
    }
    else
    {
      // These two checks secure what the rule rests on: the building lies in the region of the own
      // start, and that region has a single base location. The rule then names that location as
      // the enemy's, although it is the own start.
      ASSERT_EQ(BWTA::getRegion(seen->getTilePosition()), home->getRegion());
      ASSERT_EQ(home->getRegion()->getBaseLocations().size(), 1u);
      expected = {home};
    }
    EXPECT_EQ(InformationManager::instance()->enemyBases, expected);
    EXPECT_TRUE(InformationManager::instance()->enemyBaseFound);
  }
}

// Starts a real match on Crossing so that BWTA and the managers are set up. Tests then either feed
// the border chosen bases through recalculate, or step the match and watch the module keep it up
// to date.
class Border : public ::testing::Test
{
protected:
  Border() : m(shippedMap("Crossing"))
  {
    m.match.start();
    border = BorderManager::instance();
  }
  // Replaces both inputs and recalculates at once, without a frame in between. Don't step the
  // match before reading the result: an update takes in the known enemy bases again and would
  // overwrite the ones chosen here.
  void recalculate(std::set<BWTA::BaseLocation*> own, std::set<BWTA::BaseLocation*> enemy)
  {
    border->ownBaseLocations = own;
    border->knownEnemyBases = enemy;
    border->recalculateBorder();
  }

  OstrevanMatch m;
  BorderManager* border = nullptr;
};

TEST_F(Border, ABaseAloneHasEveryChokepointOfItsRegionAsBorder)
{
  // Any base whose region has two chokepoints will do; the last one found is used. A location may
  // have no region, so that is tested first.
  BWTA::BaseLocation* chosen = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location->getRegion() && location->getRegion()->getChokepoints().size() == 2)
      chosen = location;
  ASSERT_NE(chosen, nullptr) << "a base in a region with two chokepoints";
  // With no enemy base given, nothing contests the region, so the result depends on the chosen
  // base alone.
  recalculate({chosen}, {});
  EXPECT_EQ(border->ownBorder, chosen->getRegion()->getChokepoints());
  EXPECT_EQ(border->ownRegions, std::set<BWTA::Region*>{chosen->getRegion()});
}

TEST_F(Border, TheChokepointBetweenTwoOwnRegionsIsNoBorder)
{
  BWTA::BaseLocation* home = BWTA::getStartLocation(m.self());
  BWTA::Chokepoint* between = nullptr;
  BWTA::BaseLocation* neighbour = nullptr;
  for (BWTA::Chokepoint* choke : home->getRegion()->getChokepoints())
  {
    // A chokepoint joins two regions in no fixed order; this picks the one that is not home's.
    BWTA::Region* other = choke->getRegions().first == home->getRegion() ? choke->getRegions().second
                                                                         : choke->getRegions().first;
    if (!other->getBaseLocations().empty())
    {
      // Both are set together, so the chokepoint and the neighbour belong to each other even when
      // several regions qualify and the last one wins.
      between = choke;
      neighbour = *other->getBaseLocations().begin();
    }
  }
  ASSERT_NE(neighbour, nullptr);
  recalculate({home, neighbour}, {});
  EXPECT_EQ(border->ownBorder.count(between), 0u);
  // The expected border is the union of both regions' chokepoints without the shared one. That one
  // is in the neighbour's set as well, so skipping it in the loop is not enough and it is erased
  // at the end.
  std::set<BWTA::Chokepoint*> expected = neighbour->getRegion()->getChokepoints();
  for (BWTA::Chokepoint* choke : home->getRegion()->getChokepoints())
    if (choke != between)
      expected.insert(choke);
  expected.erase(between);
  EXPECT_EQ(border->ownBorder, expected);
}

TEST_F(Border, RegionsReachedFromBothSidesBelongToNeither)
{
  BWTA::BaseLocation* home = BWTA::getStartLocation(m.self());
  std::set<BWTA::BaseLocation*> enemy = BWTA::getStartLocations();
  enemy.erase(home);
  // With one enemy start the two sides are even, one base each, and (*enemy.begin()) below is sure
  // to exist.
  ASSERT_EQ(enemy.size(), 1u);
  recalculate({home}, enemy);
  EXPECT_EQ(border->ownRegions, std::set<BWTA::Region*>{home->getRegion()});
  EXPECT_EQ(border->enemyRegions, std::set<BWTA::Region*>{(*enemy.begin())->getRegion()});
  EXPECT_EQ(border->ownBorder, home->getRegion()->getChokepoints()) << "the main's way out to the neutral ground";
  // More than the two main regions exist, so there is neutral ground and the checks above have
  // something to leave out.
  EXPECT_GT(BWTA::getRegions().size(), 2u);
}

TEST_F(Border, TheEnemyBasesKnownAreTakenInAtTheNextUpdate)
{
  // No recalculate here: the module's own update has to bring the bases from the
  // InformationManager to the border.
  m.match.step();
  const std::set<BWTA::BaseLocation*> known = InformationManager::instance()->enemyBases;
  ASSERT_EQ(known.size(), 1u) << "on Crossing the other start";
  EXPECT_EQ(border->knownEnemyBases, known);
  EXPECT_EQ(border->enemyRegions, std::set<BWTA::Region*>{(*known.begin())->getRegion()});
}

TEST_F(Border, ALostBaseLeavesTheBorderAtOnce)
{
  // Its depot is found by the check at frame 231.
  ASSERT_TRUE(m.runUntil(300, [&] { return !baseManager(m).getActiveBases().empty(); }));
  BWTA::BaseLocation* home = BWTA::getStartLocation(m.self());
  // The finding of the depot must have put the base into the border first; otherwise the empty
  // sets expected below would prove nothing.
  ASSERT_EQ(border->ownBaseLocations, std::set<BWTA::BaseLocation*>{home});
  ASSERT_FALSE(border->ownBorder.empty());
  Unit* center = nullptr;
  for (Unit* unit : m.self()->getUnits())
    if (unit->getType() == UnitTypes::Terran_Command_Center)
      center = unit;
  ASSERT_NE(center, nullptr);
  m.match.world().killUnit(center->getID());
  // A single step, since the loss has to take effect when the destruction is reported and not at a
  // later periodic check.
  m.match.step();
  EXPECT_TRUE(border->ownBaseLocations.empty());
  EXPECT_TRUE(border->ownBorder.empty());
  // The base object is gone, not just inactive. A depot lost before it is finished is treated
  // otherwise: there the base stays, without a depot.
  EXPECT_EQ(baseManager(m).getBase(home), nullptr);
  // The workers' next rebalance runs without the dropped base.
  m.match.step(125);
  EXPECT_TRUE(baseManager(m).getActiveBases().empty());
}

TEST(Bases, ExpansionsTakeGasFirstNeverIslandsOrTheStartAndQueueTheirBuildings)
{
  OstrevanMatch m(shippedMap("Quadrant"));
  m.match.start();
  BaseManager& bases = baseManager(m);
  BWTA::BaseLocation* home = BWTA::getStartLocation(m.self());
  // Flags gathered over all expansions. The first two show that the map offers both kinds of
  // location, without which the order check would pass emptily; the third is set if gas is chosen
  // after a mineral-only location.
  bool sawTwoGeysers = false, sawMineralOnly = false, gasAfterMineralOnly = false;
  // Each call chooses one more location and queues its buildings, until none is left and it
  // returns null.
  for (BWTA::BaseLocation* location = bases.expand(); location != nullptr; location = bases.expand())
  {
    const TilePosition tile = location->getTilePosition();
    EXPECT_NE(location, home);
    EXPECT_FALSE(location->isIsland());
    EXPECT_EQ(additionalAt(m, 100, UnitTypes::Terran_Command_Center, tile), 1);
    // Taken before the step at the end of the loop, while the screen still shows what this
    // expand() call said. That step also clears the lines, so a message about one location is not
    // held against the next.
    const std::vector<std::string> lines = [&] {
      std::vector<std::string> text;
      for (const bwsim::TextRecord& line : m.match.view(m.me).screen())
        text.push_back(line.text);
      return text;
    }();
    const bool said = std::count(lines.begin(), lines.end(), "Expanding to location without gas.") > 0;
    if (location->isMineralOnly())
    {
      sawMineralOnly = true;
      EXPECT_TRUE(said);
      EXPECT_EQ(additionalAt(m, 100, UnitTypes::Terran_Refinery, tile), 0);
    }
    else
    {
      // Since sawMineralOnly is set in the other branch, this turns true just when a mineral-only
      // location came in an earlier round.
      gasAfterMineralOnly = gasAfterMineralOnly || sawMineralOnly;
      // One Refinery for each geyser, so a location with two geysers has two queued under the same
      // tile.
      EXPECT_EQ(additionalAt(m, 100, UnitTypes::Terran_Refinery, tile), static_cast<int>(location->getGeysers().size()));
      sawTwoGeysers = sawTwoGeysers || location->getGeysers().size() == 2;
    }
    m.match.step();
  }
  EXPECT_TRUE(sawTwoGeysers);
  EXPECT_TRUE(sawMineralOnly);
  EXPECT_FALSE(gasAfterMineralOnly) << "a location with gas comes before every mineral-only one";
  // The start is left out because it was not added by expand(). The total needed is one more than
  // the geysers of the other bases: with expansions of 2, 1 and 0 geysers it would be 4.
  int geysers = 0;
  for (Base* base : bases.getAllBases())
    if (base->baseLocation != home)
      geysers += static_cast<int>(base->baseLocation->getGeysers().size());
  EXPECT_EQ(bases.getRefineryNeeded(), 1 + geysers);
}
TEST(Bases, OnOutpostTheIslandIsNeverChosen)
{
  OstrevanMatch m(shippedMap("Outpost"));
  m.match.start();
  int islands = 0;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    islands += location->isIsland();
  // Without an island on the map the test would show nothing.
  ASSERT_GE(islands, 1);
  std::set<BWTA::BaseLocation*> chosen;
  for (BWTA::BaseLocation* location = baseManager(m).expand(); location != nullptr; location = baseManager(m).expand())
  {
    EXPECT_FALSE(location->isIsland());
    EXPECT_NE(location, BWTA::getStartLocation(m.self()));
    chosen.insert(location);
  }
  // The set drops repeats, so a location chosen twice, or one passed over, makes the sum fall
  // short. The 1 is the own start.
  EXPECT_EQ(chosen.size() + islands + 1, BWTA::getBaseLocations().size()) << "every other location, once";
}

// Crosses the check frame in two parts: at 230 nothing may have happened yet, and the one step to
// 231 must bring both the depot and the active state.
TEST(Bases, ANearlyFinishedDepotActivatesItsBaseAtTheCheckAt231)
{
  OstrevanMatch m(shippedMap("Crossing"), false);
  ASSERT_GE(m.match.world().terrain().starts.size(), 2u);
  const auto start = m.match.world().terrain().starts[0];
  const auto enemyStart = m.match.world().terrain().starts[1];
  const int center = m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, start.x, start.y, false);
  m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, enemyStart.x, enemyStart.y);
  // At frame 231 about 9 of the 240 frames remain, so the Command Center is still unfinished at
  // the check but close to done.
  m.match.world().unit(center).remainingBuildTime = 240;
  m.match.start();
  Base* base = baseManager(m).getBase(BWTA::getStartLocation(m.self()));
  ASSERT_NE(base, nullptr) << "an own depot on the location's tile makes it a base";
  m.runUntil(230, [] { return false; });
  ASSERT_EQ(m.match.world().frame(), 230);
  EXPECT_FALSE(base->active);
  EXPECT_EQ(base->resourceDepot, nullptr);
  m.match.step();
  EXPECT_EQ(base->resourceDepot, m.unit(center));
  EXPECT_FALSE(m.unit(center)->isCompleted());
  EXPECT_TRUE(base->active);
  // Lost unfinished, it only leaves its base without a depot.
  m.match.world().killUnit(center);
  m.match.step();
  // The same object as before, so the base was kept and not dropped and made anew. Its location
  // stays among the border's own bases too.
  EXPECT_EQ(baseManager(m).getBase(BWTA::getStartLocation(m.self())), base);
  EXPECT_EQ(base->resourceDepot, nullptr);
  EXPECT_EQ(BorderManager::instance()->ownBaseLocations.count(BWTA::getStartLocation(m.self())), 1u);
}

TEST(Bases, ADepotMoreThan600PxFromTheLocationIsNotTaken)
{
  // The two sides of the limit: 600 px is still taken, 601 no longer.
  for (int beyond : {0, 1})
  {
    OstrevanMatch m(shippedMap("Crossing"), false);
    const auto enemyStart = m.match.world().terrain().starts[1];
    m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, enemyStart.x, enemyStart.y);
    // A provisional place; the location to test against is known only after expand(), and the unit
    // is moved then.
    const int center = m.match.place(m.me, UnitTypes::Terran_Command_Center, 100, 100);
    m.match.start();
    BWTA::BaseLocation* location = baseManager(m).expand();
    ASSERT_NE(location, nullptr);
    // The location's top left corner in pixels, which is the point the distance is measured from.
    const Position corner(location->getTilePosition().x() * 32, location->getTilePosition().y() * 32);
    // Its left edge 600 or 601 px right of the point.
    m.match.world().setPosition(center, corner.x() + 1000, corner.y());
    const int left = m.match.world().unit(center).left();
    // setPosition sets the centre, but the left edge matters, so the excess measured in the trial
    // position is taken off. If the edge lies 58 px left of the centre, the trial puts it at 942;
    // for 600 the excess is 342, the centre goes to 658 and the edge to 600.
    m.match.world().setPosition(center, corner.x() + 1000 - (left - corner.x() - 600 - beyond), corner.y());
    ASSERT_EQ(m.match.world().unit(center).left() - corner.x(), 600 + beyond);
    // Runs to the check that looks for depots; the limit of 300 leaves room for it.
    ASSERT_TRUE(m.runUntil(300, [&] { return m.match.world().frame() == 231; }));
    Base* base = baseManager(m).getBase(location);
    // expand() made the base in both rounds, so it exists even at 601 px. Only its depot tells the
    // two apart.
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->resourceDepot, beyond ? nullptr : m.unit(center)) << (beyond ? "601" : "600") << " px";
  }
}
} // namespace
