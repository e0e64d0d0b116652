/*
 * Plays whole matches on small maps and checks what each player's view and event recorder report
 * about them. Most cases follow one pattern: place or kill units in the world directly, give
 * orders through the owner's view, step the match, then compare the recorded events and the view's
 * answers with the world's real state. Orders and kills show in the event log only after a step,
 * so each check of events comes after one. Unit handles stay the same objects throughout, and only
 * what they answer changes. The cases cover fog, a unit's death, gas, the end of a match, chat
 * with input, and creep.
 */
#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <string>

using namespace BWAPI;
using namespace bwsim;
using bwsim::test::Recorder;

namespace
{
// Two Terran players on the two-base map, with the recorder listening to the first one only.
// Expected event lists are therefore always from the side of `me`.
struct Duel
{
  Duel()
  {
    me = m.addPlayer({"me", Races::Terran});
    enemy = m.addPlayer({"enemy", Races::Terran});
    // Attached before the start, so the log also holds the events of the starting units; the SCV
    // test relies on its "discover", "show" and "create".
    test::attach(m, me, rec);
    m.start();
  }
  GameView& v() { return m.view(me); }

  // Declared before the match so that it is destroyed after it: the match still sends onEnd to its
  // listener while closing.
  Recorder rec;
  TestMatch m{test::twoBaseMap()};
  int me = 0, enemy = 1;
};

TEST(Fog, EnemyUnitIsShownAndHiddenAsItEntersAndLeavesSight)
{
  Duel d;
  int id = d.m.place(d.enemy, UnitTypes::Terran_Marine, 1200, 1200);
  d.m.step();
  // The view hands out a handle even for a unit it has not shown yet. The same pointer is kept
  // through showing and hiding, so the test can watch exists() flip on it.
  Unit* marine = d.v().getUnit(id);
  EXPECT_FALSE(marine->exists());
  EXPECT_TRUE(d.rec.of(id).empty());
  // The order goes through the enemy's own view, and the target lies within sight of our base, so
  // the marine walks in by itself.
  d.m.view(d.enemy).getUnit(id)->move(Position(360, 330));
  ASSERT_TRUE(test::runUntil(d.m, 600, [&] { return marine->exists(); }));
  EXPECT_EQ(d.rec.of(id), (std::vector<std::string>{"discover", "show"}));
  EXPECT_EQ(marine->getType(), UnitTypes::Terran_Marine);
  EXPECT_EQ(marine->getPlayer(), d.v().enemy());
  EXPECT_TRUE(marine->isVisible());
  EXPECT_EQ(d.v().getAllUnits().count(marine), 1u);
  EXPECT_EQ(d.v().enemy()->getUnits().count(marine), 1u);
  EXPECT_EQ(marine->getTargetPosition(), Position(360, 330));
  // Its money and its counts stay unknown to us, even of what we see.
  EXPECT_EQ(d.v().enemy()->minerals(), 0);
  // Our view gives 0 for a marine we can see, while the enemy's own view of the same match gives
  // 1.
  EXPECT_EQ(d.v().enemy()->completedUnitCount(UnitTypes::Terran_Marine), 0);
  EXPECT_EQ(d.m.view(d.enemy).self()->completedUnitCount(UnitTypes::Terran_Marine), 1);

  d.m.view(d.enemy).getUnit(id)->move(Position(1500, 1500));
  ASSERT_TRUE(test::runUntil(d.m, 600, [&] { return !marine->exists(); }));
  EXPECT_EQ(d.rec.of(id), (std::vector<std::string>{"discover", "show", "hide", "evade"}));
  // Read during hide and evade: the last seen type, owner and presence.
  EXPECT_EQ(d.rec.readings.back(), "evade:" + std::to_string(id) + ":Terran Marine:1:0");
  // Once the events are over the handle forgets everything: type and position turn Unknown, the
  // owner becomes neutral and the order target null.
  EXPECT_EQ(marine->getType(), UnitTypes::Unknown);
  EXPECT_EQ(marine->getPosition(), Positions::Unknown);
  EXPECT_TRUE(marine->getPlayer()->isNeutral());
  EXPECT_EQ(marine->getOrderTarget(), nullptr);
  EXPECT_EQ(d.v().getAllUnits().count(marine), 0u);
  EXPECT_EQ(d.v().enemy()->getUnits().count(marine), 0u);
}

TEST(Fog, APlayerNeverReadsWhatItDoesNotSee)
{
  Duel d;
  // Enemy units walking across the map, in and out of our sight.
  for (int i = 0; i < 6; ++i)
  {
    // Vulture i starts at (1800 - 60i, 200 + 250i) and heads for (100 + 40i, 1900 - 200i). For i =
    // 5 that is from (1500, 1450) to (300, 900), so the six cross the map on different lines.
    int id = d.m.place(d.enemy, UnitTypes::Terran_Vulture, 1800 - i * 60, 200 + i * 250);
    d.m.step();
    d.m.view(d.enemy).getUnit(id)->move(Position(100 + i * 40, 1900 - i * 200));
  }
  // The world holds the truth, unfiltered by sight, and serves as the reference for what the view
  // may reveal.
  const World& w = d.m.world();
  for (int f = 0; f < 500; ++f)
  {
    d.m.step();
    // First direction: whatever the view lists that is not ours must be in our sight at this very
    // frame.
    for (Unit* u : d.v().getAllUnits())
    {
      const UnitState& s = w.unit(u->getID());
      if (s.player == d.me)
        continue;
      ASSERT_TRUE(w.vision().sees(d.me, s.id, w)) << "frame " << f << " unit " << s.id;
    }
    // Second direction: the view would not list a hidden unit, so the loop goes over the world's
    // ids and asks for each handle directly.
    for (int id = 0; id < w.unitCount(); ++id)
      if (w.unit(id).player == d.enemy && !w.vision().sees(d.me, id, w))
      {
        Unit* u = d.v().getUnit(id);
        ASSERT_FALSE(u->exists());
        ASSERT_EQ(u->getType(), UnitTypes::Unknown);
        // A search right at the unit's true position must not give it away either.
        ASSERT_EQ(d.v().getUnitsInRadius(Position(w.unit(id).x(), w.unit(id).y()), 1).count(u), 0u);
      }
  }
}

TEST(Events, AUnitThatDiesInSightHidesEvadesAndIsDestroyedReadingItsLastState)
{
  Duel d;
  Unit* scv = nullptr;
  for (Unit* u : d.v().self()->getUnits())
    if (u->getType() == UnitTypes::Terran_SCV)
      scv = u;
  d.m.world().killUnit(scv->getID());
  d.m.step();
  // "create" appears here, unlike for the enemy marine, because the SCV is our own. Its death then
  // gives "hide", "evade" and "destroy" in that order.
  EXPECT_EQ(d.rec.of(scv->getID()),
            (std::vector<std::string>{"discover", "show", "create", "hide", "evade", "destroy"}));
  EXPECT_EQ(d.rec.readings.back(), "destroy:" + std::to_string(scv->getID()) + ":Terran SCV:0:0");
  EXPECT_FALSE(scv->exists());
  EXPECT_EQ(scv->getType(), UnitTypes::Unknown);
  EXPECT_TRUE(scv->getPlayer()->isNeutral());
  EXPECT_EQ(scv->getID(), scv->getID());
  // An order to a dead unit's handle is refused with an error, and the pointer itself remains
  // usable.
  EXPECT_FALSE(scv->move(Position(10, 10)));
  EXPECT_EQ(d.v().getLastError(), Errors::Unit_Not_Visible);
  // Supply is counted in half units, 2 for an SCV: the four at the start use 8, and one death
  // leaves 6.
  EXPECT_EQ(d.v().self()->supplyUsed(), 6);
}

TEST(Economy, GasFromACompletedRefineryAndTheGeyserBackWhenItDies)
{
  Duel d;
  // Set directly in the world so that the price of the Refinery plays no part.
  d.m.world().player(d.me).minerals = 1000;
  Unit* geyser = *d.v().getStaticGeysers().begin();
  std::vector<Unit*> scvs;
  for (Unit* u : d.v().self()->getUnits())
    if (u->getType() == UnitTypes::Terran_SCV)
      scvs.push_back(u);
  ASSERT_TRUE(scvs[0]->build(geyser->getTilePosition(), UnitTypes::Terran_Refinery))
      << d.v().getLastError().getName();
  // The geyser itself becomes the Refinery, so the handle taken before the build now answers as
  // the building.
  ASSERT_TRUE(test::runUntil(d.m, 400, [&] { return geyser->getType() == UnitTypes::Terran_Refinery; }));
  EXPECT_EQ(geyser->getPlayer(), d.v().self());
  // While the Refinery is still under construction gathering from it is refused; the same order is
  // accepted below once it is complete.
  EXPECT_FALSE(scvs[1]->gather(geyser));
  EXPECT_EQ(d.v().getLastError(), Errors::Incompatible_State);
  ASSERT_TRUE(test::runUntil(d.m, 1000, [&] { return geyser->isCompleted(); }));
  for (Unit* s : scvs)
    ASSERT_TRUE(s->gather(geyser));
  EXPECT_EQ(scvs[1]->getOrder(), Orders::MoveToGas);
  EXPECT_TRUE(scvs[1]->isGatheringGas());
  std::vector<Order> orders;
  for (int f = 0; f < 1500; ++f)
  {
    d.m.step();
    // Only changes of order are kept, so the list shows the stages of the trips and not 1500
    // repeated entries.
    if (orders.empty() || scvs[0]->getOrder() != orders.back())
      orders.push_back(scvs[0]->getOrder());
  }
  ASSERT_GE(orders.size(), 4u);
  EXPECT_TRUE(std::find(orders.begin(), orders.end(), Orders::HarvestGas) != orders.end());
  EXPECT_TRUE(std::find(orders.begin(), orders.end(), Orders::WaitForGas) != orders.end());
  EXPECT_TRUE(std::find(orders.begin(), orders.end(), Orders::ReturnGas) != orders.end());
  EXPECT_GT(d.v().self()->gatheredGas(), 100);
  EXPECT_EQ(d.v().self()->gatheredGas() % 8, 0);
  // Gas leaves the geyser when an SCV picks it up but counts as gathered only on delivery, so
  // loads still being carried make up the difference. With 200 delivered and two SCVs loaded, 5000
  // - 200 - 16 = 4784 remain.
  EXPECT_EQ(geyser->getResources(), 5000 - d.v().self()->gatheredGas() - (scvs[0]->isCarryingGas() ? 8 : 0) -
                                        (scvs[1]->isCarryingGas() ? 8 : 0) - (scvs[2]->isCarryingGas() ? 8 : 0) -
                                        (scvs[3]->isCarryingGas() ? 8 : 0));

  d.m.world().killUnit(geyser->getID());
  d.m.step();
  std::vector<std::string> events = d.rec.of(geyser->getID());
  // Only the last three events matter, since the earlier ones come from the start and the build.
  // The Refinery is destroyed, then the same unit passes to neutral and morphs back into a geyser.
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{"destroy", "renegade", "morph"}));
  // Searched for in the whole list, because "destroy" is not the unit's last event here.
  EXPECT_NE(d.rec.readings.end(), std::find(d.rec.readings.begin(), d.rec.readings.end(),
                                            "destroy:" + std::to_string(geyser->getID()) + ":Terran Refinery:0:0"));
  EXPECT_TRUE(geyser->exists());
  EXPECT_EQ(geyser->getType(), UnitTypes::Resource_Vespene_Geyser);
  EXPECT_TRUE(geyser->getPlayer()->isNeutral());
  EXPECT_EQ(d.v().getGeysers().count(geyser), 1u);
}

TEST(MatchEnd, LosingEveryBuildingDefeatsAndEveryModuleGetsOnEnd)
{
  Duel d;
  // The SCVs are left alive: losing the buildings alone must be enough for defeat.
  for (Unit* u : d.m.view(d.enemy).self()->getUnits())
    if (u->getType().isBuilding())
      d.m.world().killUnit(u->getID());
  d.m.step();
  EXPECT_TRUE(d.m.over());
  EXPECT_TRUE(d.v().self()->isVictorious());
  EXPECT_TRUE(d.v().enemy()->isDefeated());
  // The recorder writes "end:1" for a win and "end:0" for any other end, a draw included.
  EXPECT_EQ(d.rec.log.back(), "end:1");
}

TEST(MatchEnd, LeavingLosesAtOnceAndOthersHearOfIt)
{
  Duel d;
  d.m.view(d.me).leaveGame();
  d.m.step();
  EXPECT_EQ(d.rec.log.back(), "end:0");
  EXPECT_TRUE(d.v().self()->leftGame());
  EXPECT_TRUE(d.m.over());
  EXPECT_TRUE(d.m.view(d.enemy).self()->isVictorious());
}

// With three playing, the one who leaves hears its end at once, whatever its slot, while the
// other two play on and hear theirs only when the match ends.
TEST(MatchEnd, ALeaverHearsItsEndAtOnceWhileTheOthersPlayOn)
{
  for (const int leaver : {0, 1, 2})
  {
    SCOPED_TRACE(leaver);
    Recorder recs[3];
    TestMatch m(Terrain(40, 40));
    for (int slot = 0; slot < 3; ++slot)
    {
      // Team -1 allies a player with nobody, so after one leaves two opponents remain and the
      // match goes on.
      m.addPlayer({"p" + std::to_string(slot), Races::Terran, -1, false, false});
      test::attach(m, slot, recs[slot]);
    }
    m.start();
    m.step();
    m.view(leaver).leaveGame();
    m.step();
    ASSERT_FALSE(m.over());
    // The last log entry must be "end:0" for the leaver and something else for both others.
    for (int slot = 0; slot < 3; ++slot)
      EXPECT_EQ(recs[slot].log.back() == "end:0", slot == leaver) << slot;
  }
}

TEST(MatchEnd, ALeaveRecordOfTheNeutralSlotIsIgnored)
{
  // Only a playing slot can leave; the neutral player's record changes nothing.
  Duel d;
  // Built by hand and submitted straight to the world, so the check does not depend on a view's
  // leaveGame().
  Command leave;
  leave.player = d.m.world().neutralPlayer();
  leave.type = kCommandLeaveGame;
  d.m.world().submit(leave);
  d.m.step();
  EXPECT_FALSE(d.v().neutral()->leftGame());
  EXPECT_FALSE(d.m.over());
}

TEST(MatchEnd, TheFrameLimitEndsInADraw)
{
  Duel d;
  d.m.world().setFrameLimit(30);
  // Asks for more frames than the limit allows; the end frame must still be 30, not 100.
  d.m.step(100);
  EXPECT_TRUE(d.m.over());
  EXPECT_EQ(d.m.world().endFrame(), 30);
  EXPECT_EQ(d.rec.log.back(), "end:0");
  EXPECT_FALSE(d.m.view(d.enemy).self()->isVictorious());
}

TEST(Chat, TextChatAndInputAreDeliveredAndRecorded)
{
  // Both recorders outlive the match, which sends them onEnd when it closes.
  Recorder theirs;
  Recorder mine;
  TestMatch m(test::twoBaseMap());
  int me = m.addPlayer({"me", Races::Zerg, 0});
  int ally = m.addPlayer({"ally", Races::Terran, 0});
  int enemy = m.addPlayer({"enemy", Races::Protoss, 1});
  test::attach(m, me, mine);
  test::attach(m, enemy, theirs);
  m.start();
  GameView& v = m.view(me);
  EXPECT_TRUE(v.self()->isAlly(v.getPlayer(ally)));
  EXPECT_TRUE(v.self()->isEnemy(v.getPlayer(enemy)));
  EXPECT_EQ(v.enemy(), v.getPlayer(enemy));
  v.printf("%s %d", "hello", 7);
  v.sendText("%s", "gg");
  // The first argument limits the message to allies: the ally receives both this and "gg", the
  // enemy "gg" alone.
  v.sendTextEx(true, "%s", ":a 1 2");
  v.drawCircleMap(10, 20, 5, Colors::Blue);
  v.setScreenPosition(64, 32);
  // Stands for text typed by the player; it reaches the module as a "text" event during the next
  // step.
  m.injectText(me, "dbg");
  m.setKeyState(me, K_CONTROL, true);
  EXPECT_TRUE(v.getKeyState(K_CONTROL));
  EXPECT_FALSE(v.getMouseState(M_LEFT));
  // Each of the three buttons as the harness sets it; no other button is ever down.
  m.setMouseState(me, M_MIDDLE, true);
  EXPECT_TRUE(v.getMouseState(M_MIDDLE));
  // 3 and -1 are no valid buttons and must answer false instead of reading out of range.
  EXPECT_FALSE(v.getMouseState(M_LEFT) || v.getMouseState(M_RIGHT) || v.getMouseState(3) || v.getMouseState(-1));
  m.setMouseState(me, M_MIDDLE, false);
  m.setMouseState(me, M_LEFT, true);
  EXPECT_TRUE(v.getMouseState(M_LEFT));
  EXPECT_FALSE(v.getMouseState(M_MIDDLE));
  ASSERT_EQ(v.screen().size(), 1u);
  EXPECT_EQ(v.screen()[0].text, "hello 7");
  ASSERT_EQ(v.drawings().size(), 1u);
  EXPECT_EQ(v.drawings()[0].shape, DrawRecord::Circle);
  EXPECT_EQ(v.settings().screenX, 64);
  m.step();
  EXPECT_NE(std::find(mine.log.begin(), mine.log.end(), "text:dbg"), mine.log.end());
  EXPECT_NE(std::find(theirs.log.begin(), theirs.log.end(), "receive:gg"), theirs.log.end());
  EXPECT_EQ(std::find(theirs.log.begin(), theirs.log.end(), "receive::a 1 2"), theirs.log.end());
  EXPECT_EQ(m.view(ally).chatReceived().size(), 2u);
  EXPECT_TRUE(v.drawings().empty());  // drawings are per frame
}

TEST(Creep, SpreadsFromANewColonyAndRecedesWhenItsSourceDies)
{
  Duel d;
  TestMatch& m = d.m;
  int colony = m.placeAtTile(d.me, UnitTypes::Zerg_Creep_Colony, 40, 40);
  m.step();
  GameView& v = d.v();
  EXPECT_TRUE(v.hasCreep(40, 40));
  EXPECT_FALSE(v.hasCreep(44, 40));
  // The colony covers tiles 40 and 41, so 44 is three tiles beyond its edge and needs time to be
  // reached. Tile 52 is eleven beyond, past a colony's reach of 6, and stays bare.
  m.step(Creep::kSpreadPeriod * 6);
  EXPECT_TRUE(v.hasCreep(44, 40));
  EXPECT_FALSE(v.hasCreep(52, 40));
  m.world().killUnit(colony);
  // Creep recedes step by step: one period after the death the ground under the colony is still
  // covered, ten periods later it is gone.
  m.step(Creep::kSpreadPeriod);
  EXPECT_TRUE(v.hasCreep(41, 41));
  m.step(Creep::kSpreadPeriod * 10);
  EXPECT_FALSE(v.hasCreep(40, 40));
  EXPECT_FALSE(v.hasCreep(-1, 3));
}

// Grown in full, the creep around a depot reaches 10 tiles beside its footprint and 6 above and
// below it, around a colony 6 and 4: every tile to that reach, none further.
class CreepReach : public test::Fight
{
};

TEST_F(CreepReach, ItsSourcesSpanAroundTheFootprint)
{
  struct Case
  {
    UnitType type;
    int across, down;
    int left, top;
  };
  // Far enough apart that their creep does not meet.
  for (const Case& c : {Case{UnitTypes::Zerg_Hatchery, 10, 6, 18, 18}, Case{UnitTypes::Zerg_Creep_Colony, 6, 4, 30, 5}})
  {
    SCOPED_TRACE(c.type.getName());
    // Both sources stand in the same match, the Hatchery's creep staying while the colony's grows.
    // The first ends at row 12 and the second at row 10, which leaves row 11 bare between them.
    m.placeAtTile(foe, c.type, c.left, c.top);
    m.step(Creep::kSpreadPeriod * 24);
    GameView& v = m.view(foe);
    // The last tiles of the footprint, inclusive. A Hatchery of 4 by 3 tiles at (18, 18) ends at
    // (21, 20), so its creep must span columns 8 to 31 and rows 12 to 26.
    const int left = c.left, top = c.top, right = left + c.type.tileWidth() - 1, bottom = top + c.type.tileHeight() - 1;
    for (int x = left; x <= right; ++x)
    {
      EXPECT_TRUE(v.hasCreep(x, top - c.down)) << x;
      EXPECT_FALSE(v.hasCreep(x, top - c.down - 1)) << x;
      EXPECT_TRUE(v.hasCreep(x, bottom + c.down)) << x;
      EXPECT_FALSE(v.hasCreep(x, bottom + c.down + 1)) << x;
    }
    for (int y = top; y <= bottom; ++y)
    {
      EXPECT_TRUE(v.hasCreep(left - c.across, y)) << y;
      EXPECT_FALSE(v.hasCreep(left - c.across - 1, y)) << y;
      EXPECT_TRUE(v.hasCreep(right + c.across, y)) << y;
      EXPECT_FALSE(v.hasCreep(right + c.across + 1, y)) << y;
    }
  }
}

// Creep spreads only onto buildable ground: a column of unbuildable tiles beside a Creep Colony,
// in the rows of its footprint, stays bare while the ground on the other side is covered.
class CreepBeside : public test::Fight
{
public:
  // Static because its result is passed to the base class constructor, before this object's own
  // part exists.
  static Terrain withUnbuildableColumn()
  {
    Terrain terrain(40, 40);
    for (int ty = 0; ty < 40; ++ty)
      terrain.setBuildable(22, ty, false);
    return terrain;
  }
  CreepBeside() : Fight(withUnbuildableColumn()) {}
};

TEST_F(CreepBeside, AColonysCreepLiesOnlyOnBuildableGround)
{
  m.placeAtTile(foe, UnitTypes::Zerg_Creep_Colony, 20, 20);
  m.step(Creep::kSpreadPeriod * 12);
  GameView& v = m.view(foe);
  // The colony's creep can reach rows 16 to 25, so rows 14 to 27 cover the whole stretch with two
  // to spare at each end.
  for (int ty = 14; ty < 28; ++ty)
    EXPECT_FALSE(v.hasCreep(22, ty)) << ty;
  // Two tiles of the footprint, then one three tiles out to the left, above and below, to show
  // that the creep did grow.
  for (auto [x, y] : {std::pair{20, 20}, {21, 21}, {17, 20}, {20, 17}, {20, 24}})
    EXPECT_TRUE(v.hasCreep(x, y)) << x << "," << y;
}

// Off the map there is no creep, though the map is covered to its very edges: every tile just
// past an edge answers false, the edge tile beside it true.
class CreepOffTheMap : public test::Fight
{
};

TEST_F(CreepOffTheMap, EveryTileJustPastAnEdgeIsBare)
{
  Creep& creep = m.world().creep();
  const int size = m.world().terrain().width();
  // A square map lets the single index i below walk all four edges.
  ASSERT_EQ(m.world().terrain().height(), size);
  for (int ty = 0; ty < size; ++ty)
    for (int tx = 0; tx < size; ++tx)
      creep.set(tx, ty, true);
  GameView& v = m.view(foe);
  for (int i = 0; i < size; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_TRUE(v.hasCreep(i, 0));
    EXPECT_FALSE(v.hasCreep(i, -1));
    EXPECT_TRUE(v.hasCreep(i, size - 1));
    EXPECT_FALSE(v.hasCreep(i, size));
    EXPECT_TRUE(v.hasCreep(0, i));
    EXPECT_FALSE(v.hasCreep(-1, i));
    EXPECT_TRUE(v.hasCreep(size - 1, i));
    EXPECT_FALSE(v.hasCreep(size, i));
  }
}

// Creep lies under a Zerg building on the map's first row and column as anywhere else.
TEST(Creep, LiesUnderAZergBuildingAtTheMapsEdge)
{
  Duel d;
  TestMatch& m = d.m;
  m.placeAtTile(d.me, UnitTypes::Zerg_Creep_Colony, 0, 0);
  m.placeAtTile(d.me, UnitTypes::Zerg_Spawning_Pool, 61, 0);
  m.step();
  GameView& v = d.v();
  // All six tiles lie within the two footprints, the colony's from (0, 0) and the 3 by 2 pool's
  // from (61, 0), so one step is enough and no spreading is needed.
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {61, 0}, {63, 0}, {63, 1}})
    EXPECT_TRUE(v.hasCreep(x, y)) << x << "," << y;
}
}  // namespace
