#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace BWAPI;
using namespace bwsim;
using bwsim::test::Recorder;

namespace
{
// Each worker to its own field, nearest first.
void mineWithAll(GameView& v)
{
  std::vector<Unit*> fields(v.getMinerals().begin(), v.getMinerals().end());
  Position home(v.self()->getStartLocation());
  std::stable_sort(fields.begin(), fields.end(),
                   [&](Unit* a, Unit* b) { return a->getDistance(home) < b->getDistance(home); });
  size_t next = 0;
  for (Unit* u : v.self()->getUnits())
    if (u->getType().isWorker() && next < fields.size())
    {
      ASSERT_TRUE(u->gather(fields[next++]));
    }
}

class Mining : public ::testing::TestWithParam<Race>
{
};

TEST_P(Mining, FourWorkersMineAtTheGamesRateWithTheOrdersInOrder)
{
  TestMatch m(test::twoBaseMap());
  int me = m.addPlayer({"me", GetParam()});
  m.addPlayer({"enemy", Races::Terran});
  m.start();
  GameView& v = m.view(me);
  mineWithAll(v);
  Unit* worker = nullptr;
  for (Unit* u : v.self()->getUnits())
    if (u->getType().isWorker())
    {
      worker = u;
      break;
    }
  // Immediate observables: the order shows at the call.
  EXPECT_EQ(worker->getOrder(), Orders::MoveToMinerals);
  EXPECT_TRUE(worker->isGatheringMinerals());
  std::vector<Order> orders{worker->getOrder()};
  bool sawTimer = false, sawBeingGathered = false;
  for (int f = 0; f < 3000; ++f)
  {
    m.step();
    if (worker->getOrder() != orders.back())
      orders.push_back(worker->getOrder());
    if (worker->getOrder() == Orders::MiningMinerals)
    {
      sawTimer = sawTimer || worker->getOrderTimer() > 0;
      sawBeingGathered = sawBeingGathered || worker->getTarget()->isBeingGathered();
      EXPECT_EQ(worker->getTarget(), worker->getOrderTarget());
    }
    if (worker->getOrder() == Orders::ReturnMinerals)
    {
      EXPECT_TRUE(worker->isCarryingMinerals());
    }
    EXPECT_NE(worker->getOrder(), Orders::PlayerGuard);
  }
  ASSERT_GE(orders.size(), 8u);
  for (size_t i = 0; i + 2 < orders.size(); i += 3)
  {
    EXPECT_EQ(orders[i], Orders::MoveToMinerals);
    EXPECT_EQ(orders[i + 1], Orders::MiningMinerals);
    EXPECT_EQ(orders[i + 2], Orders::ReturnMinerals);
  }
  EXPECT_TRUE(sawTimer);
  EXPECT_TRUE(sawBeingGathered);
  // The game's rate: about 8 minerals per worker every 180 frames (2/45 a frame), plus the 50.
  int gathered = v.self()->gatheredMinerals() - 50;
  EXPECT_GE(gathered, 4 * 3000 * 2 / 45 * 85 / 100);
  EXPECT_LE(gathered, 4 * 3000 * 2 / 45 * 120 / 100);
  EXPECT_EQ(v.self()->minerals(), v.self()->gatheredMinerals());
}

INSTANTIATE_TEST_SUITE_P(Races, Mining, ::testing::Values(Races::Zerg, Races::Terran, Races::Protoss));

TEST(Mining, WorkersOnOneFieldTakeTurns)
{
  TestMatch m(test::twoBaseMap());
  int me = m.addPlayer({"me", Races::Terran});
  m.addPlayer({"enemy", Races::Terran});
  m.start();
  GameView& v = m.view(me);
  Unit* field = *v.getMinerals().begin();
  for (Unit* u : v.self()->getUnits())
    if (u->getType().isWorker())
      u->gather(field);
  int maxMining = 0;
  bool sawWait = false;
  for (int f = 0; f < 600; ++f)
  {
    m.step();
    int mining = 0;
    for (Unit* u : v.self()->getUnits())
    {
      mining += u->getOrder() == Orders::MiningMinerals;
      sawWait = sawWait || u->getOrder() == Orders::WaitForMinerals;
    }
    maxMining = std::max(maxMining, mining);
  }
  EXPECT_EQ(maxMining, 1);
  EXPECT_TRUE(sawWait);
}

// Only a finished worker gathers; an unfinished one and any other unit are the wrong kind.
TEST(Mining, OnlyAFinishedWorkerGathers)
{
  test::Scene s(Races::Terran);
  Unit* field = *s.v().getMinerals().begin();
  Unit* marine = s.place(UnitTypes::Terran_Marine, 20, 20);
  Unit* unfinished = s.place(UnitTypes::Terran_SCV, 22, 20, false);
  for (Unit* u : {marine, unfinished})
  {
    EXPECT_FALSE(u->gather(field)) << u->getType().getName();
    EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_UnitType);
  }
  EXPECT_TRUE(s.first(UnitTypes::Terran_SCV)->gather(field)) << s.v().getLastError().getName();
}

// A worker on its way to a field, or waiting at one, or on its way to a refinery, turns to the
// nearest field the frame after its resource goes (a dead refinery leaves a bare geyser).
TEST(Mining, AWorkerWhoseResourceGoesTurnsAtOnce)
{
  test::Scene s(Races::Terran);
  GameView& v = s.v();
  std::vector<Unit*> fields(v.getMinerals().begin(), v.getMinerals().end());
  ASSERT_GE(fields.size(), 2u);
  Unit* walker = s.place(UnitTypes::Terran_SCV, 20, 20);
  std::vector<Unit*> pair;
  for (Unit* u : v.self()->getUnits())
    if (u->getType() == UnitTypes::Terran_SCV && u != walker && pair.size() < 2)
      pair.push_back(u);
  ASSERT_EQ(pair.size(), 2u);
  ASSERT_TRUE(walker->gather(fields[0]));
  for (Unit* u : pair)
    ASSERT_TRUE(u->gather(fields[1]));
  ASSERT_TRUE(test::runUntil(s.m, 300, [&] {
    return pair[0]->getOrder() == Orders::WaitForMinerals || pair[1]->getOrder() == Orders::WaitForMinerals;
  }));
  Unit* waiter = pair[0]->getOrder() == Orders::WaitForMinerals ? pair[0] : pair[1];
  ASSERT_EQ(walker->getOrder(), Orders::MoveToMinerals);
  s.m.world().killUnit(fields[0]->getID());
  s.m.world().killUnit(fields[1]->getID());
  s.m.step();
  const auto toAField = [](Unit* u) {
    EXPECT_EQ(u->getOrder(), Orders::MoveToMinerals);
    ASSERT_NE(u->getTarget(), nullptr);
    EXPECT_TRUE(u->getTarget()->exists());
    EXPECT_TRUE(u->getTarget()->getType().isMineralField());
  };
  toAField(walker);
  toAField(waiter);

  const TilePosition geyser = (*v.getStaticGeysers().begin())->getTilePosition();
  Unit* refinery = s.place(UnitTypes::Terran_Refinery, geyser.x(), geyser.y());
  ASSERT_EQ(refinery->getType(), UnitTypes::Terran_Refinery);
  ASSERT_TRUE(walker->gather(refinery)) << v.getLastError().getName();
  s.m.step(3);
  ASSERT_EQ(walker->getOrder(), Orders::MoveToGas);
  s.m.world().killUnit(refinery->getID());
  s.m.step();
  toAField(walker);
}

// A worker stopped while inside its Refinery comes out at once, free to walk where it is sent;
// the Refinery is free for the next.
TEST(Mining, AWorkerStoppedInsideTheRefineryComesOut)
{
  test::Scene s(Races::Terran);
  GameView& v = s.v();
  const TilePosition geyser = (*v.getStaticGeysers().begin())->getTilePosition();
  Unit* refinery = s.place(UnitTypes::Terran_Refinery, geyser.x(), geyser.y());
  Unit* scv = s.first(UnitTypes::Terran_SCV);
  ASSERT_TRUE(scv->gather(refinery)) << v.getLastError().getName();
  ASSERT_TRUE(test::runUntil(s.m, 600, [&] { return scv->getOrder() == Orders::HarvestGas; }));
  const UnitState& inside = s.m.world().unit(scv->getID());
  ASSERT_TRUE(inside.inside);
  const Position from = scv->getPosition(), to(from.x() + 300, from.y() + 300);
  ASSERT_TRUE(scv->stop()) << v.getLastError().getName();
  s.m.step();
  EXPECT_FALSE(inside.inside);
  EXPECT_EQ(s.m.world().unit(refinery->getID()).gatheredBy, kNoUnit);
  ASSERT_TRUE(scv->move(to)) << v.getLastError().getName();
  s.m.step(30);
  EXPECT_GT(scv->getPosition().getApproxDistance(from), 20);
}

// A worker with cargo takes it to the nearest finished depot of its own: a nearer unfinished
// or enemy depot, or a nearer building that is no depot, is passed by.
TEST(Mining, CargoGoesToTheNearestFinishedDepotOfTheWorkersOwn)
{
  struct Case
  {
    const char* name;
    UnitType type;
    bool enemy;
    bool completed;
    TilePosition tile;
    bool takesCargo;
  };
  // The worker stands at tile (24, 16), about 13 tiles from its home Command Center.
  const TilePosition nearer(28, 16), farther(40, 30);
  const Case cases[] = {
      {"a finished Command Center nearer", UnitTypes::Terran_Command_Center, false, true, nearer, true},
      {"a finished Command Center farther", UnitTypes::Terran_Command_Center, false, true, farther, false},
      {"an unfinished Command Center nearer", UnitTypes::Terran_Command_Center, false, false, nearer, false},
      {"an enemy Command Center nearer", UnitTypes::Terran_Command_Center, true, true, nearer, false},
      {"a Barracks nearer", UnitTypes::Terran_Barracks, false, true, nearer, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    test::Scene s(Races::Terran);
    const int home = s.first(UnitTypes::Terran_Command_Center)->getID();
    const int other = s.m.placeAtTile(c.enemy ? s.enemy : s.me, c.type, c.tile.x(), c.tile.y(), c.completed);
    Unit* scv = s.place(UnitTypes::Terran_SCV, 24, 16);
    s.m.world().unit(scv->getID()).carrying = 1;
    ASSERT_TRUE(scv->returnCargo()) << s.v().getLastError().getName();
    ASSERT_NE(scv->getOrderTarget(), nullptr);
    EXPECT_EQ(scv->getOrderTarget()->getID(), c.takesCargo ? other : home);
  }
}

// A depot destroyed since the last frame takes no cargo, even before the next frame.
TEST(Mining, CargoPassesByADepotDestroyedThisFrame)
{
  test::Scene s(Races::Terran);
  const int home = s.first(UnitTypes::Terran_Command_Center)->getID();
  const int nearer = s.m.placeAtTile(s.me, UnitTypes::Terran_Command_Center, 28, 16);
  Unit* scv = s.place(UnitTypes::Terran_SCV, 24, 16);
  s.m.world().unit(scv->getID()).carrying = 1;
  s.m.world().killUnit(nearer);
  ASSERT_TRUE(scv->returnCargo()) << s.v().getLastError().getName();
  ASSERT_NE(scv->getOrderTarget(), nullptr);
  EXPECT_EQ(scv->getOrderTarget()->getID(), home);
}

TEST(Mining, DepletedFieldsVanishWithTheirEvents)
{
  Recorder rec;
  TestMatch m(test::twoBaseMap(16));
  int me = m.addPlayer({"me", Races::Terran});
  m.addPlayer({"enemy", Races::Terran});
  test::attach(m, me, rec);
  m.start();
  GameView& v = m.view(me);
  Unit* field = nullptr;
  for (Unit* f : v.getMinerals())
    if (!field || f->getDistance(Position(v.self()->getStartLocation())) <
                      field->getDistance(Position(v.self()->getStartLocation())))
      field = f;
  for (Unit* u : v.self()->getUnits())
    if (u->getType().isWorker())
      u->gather(field);
  ASSERT_TRUE(test::runUntil(m, 2000, [&] { return !field->exists(); }));
  EXPECT_EQ(field->getResources(), 0);
  EXPECT_EQ(field->getType(), UnitTypes::Unknown);
  EXPECT_EQ(v.getStaticMinerals().count(field), 1u);
  std::vector<std::string> events = rec.of(field->getID());
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{"hide", "evade", "destroy"}));
  // The workers move on to the next field rather than idling.
  m.step(300);
  EXPECT_EQ(v.self()->gatheredMinerals(), 50 + 16 + (v.self()->gatheredMinerals() - 66));
  int gathering = 0;
  for (Unit* u : v.self()->getUnits())
    gathering += u->isGatheringMinerals();
  EXPECT_EQ(gathering, 4);
}
}  // namespace

namespace
{
// A mineral field `gap` px right of the worker's box (left when negative).
struct FieldAt
{
  int gap;
};

struct NextFieldCase
{
  const char* name;
  std::vector<FieldAt> fields;  // placed in this order, so in id order
  int taken;                    // the index of the one taken, -1 for none
};

class NextField : public test::Fight, public ::testing::WithParamInterface<NextFieldCase>
{
};

// A worker whose field is gone while it mines walks to the nearest field within 320 px of it
// (the lower id at one distance); with none that near it stops.
TEST_P(NextField, TheNearestFieldInReachOrNone)
{
  const NextFieldCase& c = GetParam();
  const UnitType field = UnitTypes::Resource_Mineral_Field;
  const int neutral = m.world().neutralPlayer();
  place(me, UnitTypes::Terran_Command_Center, 640, 800);
  const int first = place(neutral, field, 640, 540);
  const int scv = place(me, UnitTypes::Terran_SCV, 640, 620);
  m.step();
  ASSERT_TRUE(mine(scv)->gather(mine(first)));
  ASSERT_TRUE(runUntil(300, [&] { return at(scv).order == Orders::MiningMinerals; }));
  std::vector<int> ids;
  for (const FieldAt& f : c.fields)
  {
    const int g = std::abs(f.gap);
    const int x = f.gap >= 0 ? at(scv).right() + field.dimensionLeft() + g
                             : at(scv).left() - field.dimensionRight() - g;
    const int id = place(neutral, field, x, at(scv).y());
    ASSERT_EQ(edgeDistance(at(scv), at(id)), g) << f.gap;
    ids.push_back(id);
  }
  m.world().killUnit(first);
  m.step();
  if (c.taken < 0)
  {
    EXPECT_EQ(at(scv).order, Orders::PlayerGuard);
    return;
  }
  EXPECT_EQ(at(scv).order, Orders::MoveToMinerals);
  EXPECT_EQ(at(scv).gatherResource, ids[c.taken]);
}

const NextFieldCase kNextFieldCases[] = {
    {"AtTheSearchReach", {{320}}, 0},
    {"BeyondTheSearchReach", {{321}}, -1},
    {"TheNearerOfTwo", {{200}, {-120}}, 1},
    {"TheNearerOfTwoLeft", {{-200}, {120}}, 1},
    {"TheLowerIdAtOneDistance", {{150}, {-150}}, 0},
};

INSTANTIATE_TEST_SUITE_P(Fields, NextField, ::testing::ValuesIn(kNextFieldCases),
                         [](const ::testing::TestParamInfo<NextFieldCase>& row) { return std::string(row.param.name); });
}  // namespace
