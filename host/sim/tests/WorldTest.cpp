/*
 * Checks a match as its players see it and the world underneath: what each race starts with, which
 * events arrive in which order, what the fog hides, how units keep their identity, what area
 * queries return and whether runs repeat. The match tests add players, start, then step, and read
 * results through one player's view; units placed between steps are read back after a further
 * step. Expected values come from a table, from the world itself or from a plain scan of the
 * units. The last test works on a bare world instead, changing one field at a time and comparing
 * state hashes.
 */
#include "Fixtures.h"

#include "bwsim/UnitArena.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

using namespace BWAPI;
using namespace bwsim;
using bwsim::test::Recorder;
using bwsim::test::Fight;

namespace
{
// One race's opening. The unit count includes larvae, so Zerg's 9 are a Hatchery, 4 Drones, an
// Overlord and 3 larvae. Supply is in BWAPI's doubled units, where a worker takes 2: four workers
// make 8, and Zerg's total of 18 is 2 from the Hatchery and 16 from the Overlord.
struct StartCase
{
  Race race;
  UnitType depot;
  UnitType worker;
  int units;
  int supplyUsed;
  int supplyTotal;
};

class StartUnits : public ::testing::TestWithParam<StartCase>
{
};

// Runs once for each row of the table below. The match is started but not stepped, so all these
// values must already stand in the view at frame 0.
TEST_P(StartUnits, EachRaceStartsWithItsDepotWorkersAndFiftyMinerals)
{
  const StartCase& c = GetParam();
  TestMatch m(test::twoBaseMap());
  int me = m.addPlayer({"me", c.race});
  m.addPlayer({"enemy", Races::Terran});
  m.start();
  Player* self = m.view(me).self();
  EXPECT_EQ(static_cast<int>(self->getUnits().size()), c.units);
  EXPECT_EQ(self->completedUnitCount(c.depot), 1);
  EXPECT_EQ(self->completedUnitCount(c.worker), 4);
  EXPECT_EQ(self->minerals(), 50);
  // The opening 50 minerals count as gathered too, so this total does not begin at 0.
  EXPECT_EQ(self->gatheredMinerals(), 50);
  EXPECT_EQ(self->gas(), 0);
  EXPECT_EQ(self->supplyUsed(), c.supplyUsed);
  EXPECT_EQ(self->supplyTotal(), c.supplyTotal);
  EXPECT_EQ(self->getStartLocation(), TilePosition(8, 8));
  EXPECT_TRUE(m.view(me).isExplored(8, 8));
  if (c.race == Races::Zerg)
  {
    EXPECT_EQ(self->completedUnitCount(UnitTypes::Zerg_Overlord), 1);
    Unit* depot = nullptr;
    for (Unit* u : self->getUnits())
      if (u->getType() == c.depot)
        depot = u;
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(depot, nullptr);
    EXPECT_EQ(depot->getLarva().size(), 3u);
    EXPECT_TRUE(m.view(me).hasCreep(9, 9));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Races, StartUnits,
    ::testing::Values(StartCase{Races::Zerg, UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Drone, 9, 8, 18},
                      StartCase{Races::Terran, UnitTypes::Terran_Command_Center, UnitTypes::Terran_SCV, 5, 8, 20},
                      StartCase{Races::Protoss, UnitTypes::Protoss_Nexus, UnitTypes::Protoss_Probe, 5, 8, 18}));

// The recorder is attached before start(), which itself delivers the start event and frame 0;
// attached afterwards, it would miss them. The expected log is built from the world's own unit
// list, so it does not depend on how many units the map and the races bring.
TEST(MatchFlow, FrameZeroIsStartThenInitialEventsThenFrame)
{
  Recorder rec;
  TestMatch m(test::twoBaseMap());
  int me = m.addPlayer({"me", Races::Terran});
  m.addPlayer({"enemy", Races::Terran});
  test::attach(m, me, rec);
  m.start();
  ASSERT_FALSE(rec.log.empty());
  EXPECT_EQ(rec.log.front(), "start");
  EXPECT_EQ(rec.log.back(), "frame:0");
  // Every neutral unit and the own start units, in id order, each discover, show, create;
  // the enemy's start units are out of sight.
  std::vector<std::string> expected{"start"};
  const World& w = m.world();
  for (int id = 0; id < w.unitCount(); ++id)
  {
    if (w.unit(id).player != me && w.unit(id).player != w.neutralPlayer())
      continue;
    for (const char* e : {"discover", "show", "create"})
      expected.push_back(std::string(e) + ":" + std::to_string(id));
  }
  expected.push_back("frame:0");
  // The whole log is compared, so an extra, missing or reordered event fails as well.
  EXPECT_EQ(rec.log, expected);
  EXPECT_EQ(m.view(me).getStaticMinerals().size(), 16u);
  EXPECT_EQ(m.view(me).getStaticGeysers().size(), 2u);
  EXPECT_EQ(m.view(me).getMinerals().size(), 16u);

  // From frame 1 the fog applies: the far base's resources hide and evade.
  m.step();
  EXPECT_LT(m.view(me).getMinerals().size(), 16u);
  EXPECT_EQ(m.view(me).getStaticMinerals().size(), 16u);
  // The set is ordered by pointer and pointers ascend with ids, so its last element is the mineral
  // field created last. The checks below need that field to lie out of the player's sight.
  Unit* farField = *m.view(me).getStaticMinerals().rbegin();
  // The pointer stays usable while the unit is hidden: its current values turn unknown, but its
  // neutral owner and its initial resources can still be read.
  EXPECT_FALSE(farField->exists());
  EXPECT_EQ(farField->getType(), UnitTypes::Unknown);
  EXPECT_EQ(farField->getPosition(), Positions::Unknown);
  EXPECT_TRUE(farField->getPlayer()->isNeutral());
  EXPECT_EQ(farField->getInitialResources(), 1500);
  EXPECT_EQ(rec.of(farField->getID()), (std::vector<std::string>{"discover", "show", "create", "hide", "evade"}));

  // A unit that came later has no start values.
  const int later = m.place(me, UnitTypes::Terran_Marine, 300, 300);
  m.step();
  Unit* marine = m.view(me).getUnit(later);
  ASSERT_TRUE(marine->exists());
  EXPECT_EQ(marine->getInitialPosition(), Positions::None);
  EXPECT_EQ(marine->getInitialTilePosition(), TilePositions::None);
  EXPECT_EQ(marine->getInitialHitPoints(), 0);
  EXPECT_EQ(marine->getInitialResources(), 0);
}

// A paused step and an explicit redelivery both send the current frame again without advancing the
// count, and counting resumes at the next number once the pause ends.
TEST(MatchFlow, FramesCountUpAndPauseRedeliversTheSameFrame)
{
  Recorder rec;
  TestMatch m(test::twoBaseMap());
  int me = m.addPlayer({"me", Races::Protoss});
  m.addPlayer({"enemy", Races::Zerg});
  test::attach(m, me, rec);
  m.start();
  m.step(2);
  m.setPaused(true);
  EXPECT_TRUE(m.view(me).isPaused());
  m.step();
  m.redeliverFrame();
  m.setPaused(false);
  m.step();
  std::vector<std::string> frames;
  for (const std::string& e : rec.log)
    if (e.rfind("frame:", 0) == 0)
      frames.push_back(e);
  // Frame 2 comes three times: from step(2), from the step taken while paused and from
  // redeliverFrame().
  EXPECT_EQ(frames, (std::vector<std::string>{"frame:0", "frame:1", "frame:2", "frame:2", "frame:2", "frame:3"}));
  EXPECT_EQ(m.view(me).getLatency(), 2);
  EXPECT_EQ(m.view(me).getLatencyFrames(), 2);
}

// The world settles the real race by the time start() returns and its owner can read it, while the
// opponent reads Unknown until a unit of that player comes into view.
TEST(MatchFlow, ARandomPlayersRaceShowsOnceOneOfItsUnitsIsSeen)
{
  TestMatch m(test::twoBaseMap());
  int me = m.addPlayer({"me", Races::Terran});
  int other = m.addPlayer({"other", Races::Random});
  m.start();
  Race real = m.world().player(other).race;
  EXPECT_TRUE(real == Races::Zerg || real == Races::Terran || real == Races::Protoss);
  EXPECT_EQ(m.view(other).self()->getRace(), real);
  EXPECT_EQ(m.view(me).enemy()->getRace(), Races::Unknown);
  // The worker is placed close to the start depot at tile (8, 8), whose corner is pixel (256,
  // 256), so that the player sees it on the next step.
  m.place(other, real.getWorker(), 300, 360);
  m.step();
  EXPECT_EQ(m.view(me).enemy()->getRace(), real);
}

// Ids in the order their objects were destroyed. The list lives outside the objects so that it can
// be read after they are gone.
std::vector<int>& endedObjects()
{
  static std::vector<int> ended;
  return ended;
}

// Logs its id on destruction. A copy would log on its own destruction too, so an arena that made
// temporary copies would leave extra entries and fail the comparison.
struct Tracked
{
  explicit Tracked(int n) : id(n) {}
  ~Tracked() { endedObjects().push_back(id); }
  int id;
};

// Fills an arena to its capacity of 3 and checks that a fourth object is refused. The inner block
// ends the arena's life before the log is read; the refused object must leave no entry there.
TEST(Identity, TheArenaEndsEveryObjectItMadeOnceTheLastFirst)
{
  // The list is static and would keep entries from an earlier run of this test in the same
  // process.
  endedObjects().clear();
  {
    UnitArena<Tracked> arena(3);
    for (int id = 0; id < 3; ++id)
      arena.create(id);
    EXPECT_THROW(arena.create(3), std::length_error);
  }
  EXPECT_EQ(endedObjects(), (std::vector<int>{2, 1, 0}));
}

// Sets of Unit* iterate by address, so ascending addresses make them iterate in id order. Other
// tests here rely on this when they take the first or last element of such a set.
TEST(Identity, UnitPointersAscendInCreationOrderAndStayForTheMatch)
{
  TestMatch m(test::twoBaseMap());
  int me = m.addPlayer({"me", Races::Zerg});
  m.addPlayer({"enemy", Races::Terran});
  m.start();
  GameView& v = m.view(me);
  // Comparing neighbours is enough, since the order carries over from pair to pair.
  for (int id = 1; id < m.world().unitCount(); ++id)
    EXPECT_LT(v.unitView(id - 1), v.unitView(id));
  Unit* first = *v.getAllUnits().begin();
  EXPECT_EQ(first->getID(), 0);
  // Units made later come after every earlier one.
  int late = m.place(me, UnitTypes::Zerg_Zergling, 300, 300);
  m.step();
  EXPECT_EQ(*v.self()->getUnits().rbegin(), v.getUnit(late));
  EXPECT_EQ(v.getUnit(late)->getID(), late);
}

// Plays the same match twice with the same commands and compares a series of hashes: 20 samples,
// 50 frames apart, cover 1000 frames. The first sample that differs shows in which stretch of 50
// frames the runs parted.
TEST(Determinism, TwoRunsOfOneMatchAreIdentical)
{
  auto run = [] {
    TestMatch m(test::twoBaseMap());
    int a = m.addPlayer({"a", Races::Zerg});
    int b = m.addPlayer({"b", Races::Terran});
    m.start();
    // Both sides get work, so the runs cover movement and gathering for two races. The players are
    // visited in a fixed order, which keeps the command order the same in both runs.
    for (int p : {a, b})
      for (Unit* u : m.view(p).self()->getUnits())
        if (u->getType().isWorker())
          u->gather(*m.view(p).getMinerals().begin());
    std::vector<uint64_t> hashes;
    for (int i = 0; i < 20; ++i)
    {
      m.step(50);
      hashes.push_back(m.world().stateHash());
    }
    return hashes;
  };
  EXPECT_EQ(run(), run());
}
// The area queries (a radius, a rectangle, a tile) find exactly the units whose boxes reach into
// the area, as a scan of every unit finds them: units large and small, on the map's edges, moving
// between frames, and loaded ones (which a rectangle or a tile does not find).
TEST_F(Fight, AreaQueriesFindWhatAScanOfEveryUnitFinds)
{
  // Type and owner cycle together in the loop below: odd indices belong to the player, even ones
  // to the enemy. The player therefore gets the Ultralisks, Command Centers and Hatcheries, and of
  // these only the Ultralisks can be sent walking.
  const UnitType types[] = {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Ultralisk, UnitTypes::Terran_Marine,
                            UnitTypes::Terran_Command_Center, UnitTypes::Protoss_Carrier, UnitTypes::Zerg_Hatchery};
  uint32_t seed = 7;
  // A small generator with a fixed start, so each run draws the same numbers. The product wraps in
  // unsigned arithmetic, which is well defined, and the shift drops the low bits, which repeat
  // soonest. n must be positive; the result lies in 0 to n - 1.
  const auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  std::vector<int> movers;
  for (int i = 0; i < 90; ++i)
  {
    // Every ninth unit stands on the left edge and every eleventh on the bottom one, so some boxes
    // reach past the map; unit 0 is in the corner where both meet.
    const int x = i % 9 == 0 ? 0 : next(1280), y = i % 11 == 0 ? 1279 : next(1280);
    const int id = place(i % 2 ? me : foe, types[i % 6], x, y);
    if (!types[i % 6].isBuilding())
      movers.push_back(id);
  }
  const int bunker = place(me, UnitTypes::Terran_Bunker, 640, 640);
  const int loaded = place(me, UnitTypes::Terran_Marine, 600, 640);
  // Units are looked up through the view, so a step comes between placing the Marine and Bunker
  // and ordering the load.
  m.step();
  GameView& v = m.view(me);
  ASSERT_TRUE(v.getUnit(loaded)->load(v.getUnit(bunker)));
  for (int round = 0; round < 3; ++round)
  {
    // The first round is longer to give the Marine time to walk into the Bunker. Move orders given
    // in one round show in the positions queried in the next.
    m.step(round == 0 ? 60 : 25);
    ASSERT_TRUE(v.getUnit(loaded)->isLoaded());
    // Only the player's own units can be ordered from this view; the checks before the owner skip
    // units that are missing or no longer exist for it.
    for (int id : movers)
      if (v.getUnit(id) != nullptr && v.getUnit(id)->exists() && v.getUnit(id)->getPlayer() == v.self())
        v.getUnit(id)->move(Position(next(1280), next(1280)));
    for (int q = 0; q < 60; ++q)
    {
      // Points run from -60 to 1339 on a map of 1280 pixels, so queries also start off the map on
      // either side.
      const int x = next(1400) - 60, y = next(1400) - 60;
      // Every fifth radius is 0, which finds only boxes that contain the point itself; of the
      // others, every third may span the whole map.
      const int radius = q % 5 == 0 ? 0 : next(q % 3 == 0 ? 1500 : 200);
      const int right = x + next(300), bottom = y + next(300);
      const int tileX = next(42) - 1, tileY = next(42) - 1;  // a tile off the map holds nothing
      const bool onMap = tileX >= 0 && tileY >= 0 && tileX < 40 && tileY < 40;
      std::set<Unit*> inRadius, inRectangle, onTile;
      for (Unit* u : v.getAllUnits())
      {
        // The gap between the point and the box along one axis, 0 when the point is within its
        // span. For a box from 100 to 116 and x = 90 the terms are 0, -26 and 10, so the gap is
        // 10.
        const int dx = std::max({0, x - u->getRight(), u->getLeft() - x});
        const int dy = std::max({0, y - u->getBottom(), u->getTop() - y});
        // Straight-line distance to the nearest point of the box: gaps of 30 and 40 give 50, found
        // at radius 50 and not at 49. Loaded units are not left out here, unlike in the two tests
        // below.
        if (std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) <= radius)
          inRadius.insert(u);
        if (!u->isLoaded() && u->getLeft() <= right && x <= u->getRight() && u->getTop() <= bottom &&
            y <= u->getBottom())
          inRectangle.insert(u);
        // A tile spans 32 pixels with both ends counted: tile 12 covers 384 to 415.
        if (onMap && !u->isLoaded() && u->getLeft() <= tileX * 32 + 31 && tileX * 32 <= u->getRight() &&
            u->getTop() <= tileY * 32 + 31 && tileY * 32 <= u->getBottom())
          onTile.insert(u);
      }
      EXPECT_EQ(v.getUnitsInRadius(Position(x, y), radius), inRadius) << x << "," << y << " r " << radius;
      EXPECT_EQ(v.getUnitsInRectangle(x, y, right, bottom), inRectangle) << x << "," << y;
      EXPECT_EQ(v.getUnitsOnTile(tileX, tileY), onTile) << "tile " << tileX << "," << tileY;
    }
  }
  // Random queries may miss the loaded Marine, so its two rules are checked outright with areas
  // that cover the whole map.
  EXPECT_EQ(v.getUnitsInRectangle(0, 0, 1279, 1279).count(v.getUnit(loaded)), 0u);
  EXPECT_EQ(v.getUnitsInRadius(Position(640, 640), 2000).count(v.getUnit(loaded)), 1u);
}

// A rectangle or a radius finds a unit when it reaches the unit's box by a single pixel, and not
// when it stops a pixel short: on each side of the box.
TEST_F(Fight, AreaQueriesCountTheBoxEdgesIn)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 400, 500);
  m.step();
  GameView& v = m.view(me);
  Unit* u = v.getUnit(marine);
  const int l = u->getLeft(), t = u->getTop(), r = u->getRight(), b = u->getBottom();
  const int x = u->getPosition().x(), y = u->getPosition().y();
  struct Case
  {
    int left, top, right, bottom;
    bool found;
  };
  // Two rectangles for each side, left, right, top and bottom: the first ends on the box's edge
  // pixel, the second one pixel before it.
  const Case rectangles[] = {
      {l - 40, t, l, b, true},      {l - 40, t, l - 1, b, false}, {r, t, r + 40, b, true},
      {r + 1, t, r + 40, b, false}, {l, t - 40, r, t, true},      {l, t - 40, r, t - 1, false},
      {l, b, r, b + 40, true},      {l, b + 1, r, b + 40, false},
  };
  for (const Case& c : rectangles)
    EXPECT_EQ(v.getUnitsInRectangle(c.left, c.top, c.right, c.bottom).count(u), c.found ? 1u : 0u)
        << c.left << "," << c.top << " " << c.right << "," << c.bottom << " box " << l << "," << t << " " << r
        << "," << b;
  // Each centre is level with the unit along one axis and 10 pixels from the box along the other,
  // so radius 10 just reaches it and 9 does not.
  const std::pair<Position, int> reaches[] = {{Position(r + 10, y), 10}, {Position(l - 10, y), 10},
                                              {Position(x, t - 10), 10}, {Position(x, b + 10), 10}};
  for (const auto& [centre, radius] : reaches)
  {
    EXPECT_EQ(v.getUnitsInRadius(centre, radius).count(u), 1u) << centre.x() << "," << centre.y();
    EXPECT_EQ(v.getUnitsInRadius(centre, radius - 1).count(u), 0u) << centre.x() << "," << centre.y();
  }
}

// A tile holds the units whose box reaches into its 32 pixels: a box starting on the first pixel
// of a tile is on that tile and not on the one before it.
TEST_F(Fight, ATileHoldsTheUnitsWhoseBoxReachesIntoIt)
{
  const UnitType type = UnitTypes::Terran_Marine;
  // A unit's left edge is its centre less dimensionLeft(), so this centre puts the box's first
  // pixel exactly on the corner of tile (12, 15). The assertions below confirm it before the cases
  // depend on it.
  const int marine = place(me, type, 12 * 32 + type.dimensionLeft(), 15 * 32 + type.dimensionUp());
  m.step();
  GameView& v = m.view(me);
  Unit* u = v.getUnit(marine);
  ASSERT_EQ(u->getLeft(), 12 * 32);
  ASSERT_EQ(u->getTop(), 15 * 32);
  // The tile under the box's last pixel. It may be the starting tile itself; the cases hold either
  // way.
  const int lastX = u->getRight() / 32, lastY = u->getBottom() / 32;
  struct Case
  {
    int tileX, tileY;
    bool found;
  };
  const Case cases[] = {{12, 15, true},  {11, 15, false}, {12, 14, false},         {11, 14, false},
                        {lastX, lastY, true}, {lastX + 1, lastY, false}, {lastX, lastY + 1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(v.getUnitsOnTile(c.tileX, c.tileY).count(u), c.found ? 1u : 0u) << c.tileX << "," << c.tileY;

  // A box reaching past the map's last pixels puts nothing on the tiles beyond it.
  const int corner = place(me, type, 40 * 32 - 1, 40 * 32 - 1);
  m.step();
  Unit* c = v.getUnit(corner);
  // Without an overhang, the empty tiles checked below would prove nothing about clipping at the
  // map's edge.
  ASSERT_GT(c->getRight(), 40 * 32 - 1);
  ASSERT_GT(c->getBottom(), 40 * 32 - 1);
  EXPECT_EQ(v.getUnitsOnTile(39, 39).count(c), 1u);
  EXPECT_TRUE(v.getUnitsOnTile(40, 39).empty());
  EXPECT_TRUE(v.getUnitsOnTile(39, 40).empty());
}

}  // namespace

// The state hash covers every field it names: two worlds that differ only in one of them hash
// apart (a lockstep host compares the hashes to find where two processes part).
TEST(Determinism, StateHashTellsApartWorldsThatDifferInOneField)
{
  // One field and the change to make to it. The change must give a value other than the one the
  // fresh world holds, or the hashes would match and the case would fail.
  struct Case
  {
    const char* field;
    std::function<void(World&)> change;
  };
  // The return type is spelled out because a plain lambda would return a copy, and the changes
  // would never reach the world.
  auto unitOf = [](World& w) -> UnitState& { return w.unit(0); };
  const std::vector<Case> cases = {
      {"type", [&](World& w) { unitOf(w).type = UnitTypes::Terran_Firebat; }},
      {"player", [&](World& w) { unitOf(w).player = 1; }},
      {"x256", [&](World& w) { unitOf(w).x256 += 1; }},
      {"y256", [&](World& w) { unitOf(w).y256 += 1; }},
      {"alive", [&](World& w) { unitOf(w).alive = false; }},
      {"completed", [&](World& w) { unitOf(w).completed = false; }},
      {"hp256", [&](World& w) { unitOf(w).hp256 -= 1; }},
      {"resources", [&](World& w) { unitOf(w).resources = 8; }},
      {"order", [&](World& w) { unitOf(w).order = Orders::Move; }},
      {"orderTarget", [&](World& w) { unitOf(w).orderTarget = 1; }},
      {"orderTimer", [&](World& w) { unitOf(w).orderTimer = 3; }},
      {"remainingBuildTime", [&](World& w) { unitOf(w).remainingBuildTime = 5; }},
      {"remainingTrainTime", [&](World& w) { unitOf(w).remainingTrainTime = 5; }},
      {"queueSize", [&](World& w) { unitOf(w).queueSize = 1; }},
      {"carrying", [&](World& w) { unitOf(w).carrying = 1; }},
      {"lifted", [&](World& w) { unitOf(w).lifted = true; }},
      {"missile target", [](World& w) { w.missiles()[0].target = 1; }},
      {"missile landing", [](World& w) { w.missiles()[0].landFrame += 1; }},
      {"nuke landing", [](World& w) { w.nukes()[0].landFrame += 1; }},
      {"nuke over", [](World& w) { w.nukes()[0].over = true; }},
      {"minerals", [](World& w) { w.player(1).minerals += 1; }},
      {"gas", [](World& w) { w.player(1).gas += 1; }},
      {"gathered minerals", [](World& w) { w.player(1).gatheredMinerals += 1; }},
      {"gathered gas", [](World& w) { w.player(1).gatheredGas += 1; }},
      {"supply used 0", [](World& w) { w.player(1).supplyUsed[0] += 1; }},
      {"supply used 1", [](World& w) { w.player(1).supplyUsed[1] += 1; }},
      {"supply used 2", [](World& w) { w.player(1).supplyUsed[2] += 1; }},
  };
  // Builds the same small world on each call, never stepped, so hashes differ only by what a case
  // changes. It adds a missile and a nuke because some cases write to element 0 of those lists.
  auto made = [] {
    auto w = std::make_unique<World>(Terrain(16, 16), 3);
    w->addPlayer({"a", Races::Terran, -1, false, false});
    w->addPlayer({"b", Races::Zerg, -1, false, false});
    w->start();
    w->createUnit(UnitTypes::Terran_Marine, 0, 200, 200);
    w->createUnit(UnitTypes::Zerg_Zergling, 1, 260, 200);
    Missile missile;
    missile.target = 0;
    missile.landFrame = 12;
    w->missiles().push_back(missile);
    NukeStrike nuke;
    nuke.landFrame = 300;
    w->nukes().push_back(nuke);
    return w;
  };
  const uint64_t base = made()->stateHash();
  // The control: if two untouched worlds hashed apart, every inequality below would pass without
  // proving anything.
  EXPECT_EQ(made()->stateHash(), base);
  for (const Case& c : cases)
  {
    // A fresh world for each case, so that changes do not add up and a failure points to a single
    // field.
    auto w = made();
    c.change(*w);
    EXPECT_NE(w->stateHash(), base) << c.field;
  }
}
